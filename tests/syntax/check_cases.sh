#!/usr/bin/env bash
# Runs scripts/check-mcode on each snippet of a table and checks what it reports. Each line
# of the table is what must be reported (a piece of the finding's text) or "ok" (nothing),
# a tab, and the snippet, with "\n" between its lines; lines starting with # are notes.
# A bad snippet must give exactly one finding, that one; a good one none.
#   tests/syntax/check_cases.sh scripts/check-mcode tests/syntax/cases.txt
set -euo pipefail
checker=$1
table=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cases=0
failed=0
while IFS=$'\t' read -r expect snippet; do
  [[ -z "$expect" || "$expect" == \#* ]] && continue
  cases=$((cases + 1))
  printf '%s\n' "${snippet//\\n/$'\n'}" >"$dir/case.m"
  status=0
  out=$(perl "$checker" "$dir/case.m") || status=$?
  findings=$(grep -c "^$dir/case.m:" <<<"$out" || true)
  if [ "$expect" = ok ]; then
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
      echo "FAILED: a good snippet was reported: $snippet"
      echo "$out"
      failed=$((failed + 1))
    fi
  elif [ "$status" -ne 1 ] || [ "$findings" -ne 1 ] || ! grep -qF -- "$expect" <<<"$out"; then
    echo "FAILED: expected exactly one finding of [$expect] for: $snippet"
    echo "$out"
    failed=$((failed + 1))
  fi
done <"$table"
if [ "$failed" -ne 0 ]; then
  echo "check_cases: $failed of $cases snippets FAILED"
  exit 1
fi
echo "check_cases: $cases snippets, each reported as expected"
