#!/usr/bin/env bash
# Runs a source checker (scripts/check-portable, scripts/check-mcode) on each snippet of a
# table and checks what it reports. Each line of the table is what must be reported (a piece
# of the finding's text) or "ok" (nothing), a tab, the file the snippet is written to
# (relative, as the checker takes it from the top folder), a tab, and the snippet, with "\n"
# between its lines; lines starting with # are notes. A bad snippet must give exactly one
# finding, that one; a good one none.
#   tests/support/check_cases.sh scripts/check-portable tests/portability/cases.txt
set -euo pipefail
checker=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
table=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cases=0
failed=0
while IFS=$'\t' read -r expect file snippet; do
  [[ -z "$expect" || "$expect" == \#* ]] && continue
  cases=$((cases + 1))
  rm -rf "${dir:?}"/*
  mkdir -p "$dir/$(dirname "$file")"
  printf '%s\n' "${snippet//\\n/$'\n'}" >"$dir/$file"
  status=0
  out=$(cd "$dir" && perl "$checker" "$file") || status=$?
  findings=$(grep -c "^$file:" <<<"$out" || true)
  if [ "$expect" = ok ]; then
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
      echo "FAILED: a good snippet in $file was reported: $snippet"
      echo "$out"
      failed=$((failed + 1))
    fi
  elif [ "$status" -ne 1 ] || [ "$findings" -ne 1 ] || ! grep -qF -- "$expect" <<<"$out"; then
    echo "FAILED: expected exactly one finding of [$expect] in $file for: $snippet"
    echo "$out"
    failed=$((failed + 1))
  fi
done <"$table"
if [ "$failed" -ne 0 ]; then
  echo "check_cases: $failed of $cases snippets FAILED"
  exit 1
fi
echo "check_cases: $cases snippets, each reported as expected"
