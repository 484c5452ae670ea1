#!/usr/bin/env bash
# Installs the Octave package as a user does and checks it. scripts/package writes the
# tarball (sources only); a fresh octave-cli, with pkg's prefix and both package lists in
# a temporary folder (so that not even a root install touches the machine's own list),
# installs it; every compile line of that build carries -ffp-contract=off and
# -fno-fast-math and none -fopenmp, and each plug-in exports exactly its two entry points.
# A second fresh octave-cli runs the installed examples (check_examples.m: the demo draws
# into the current folder, the sweep runs as a job array's tasks) and the README's first
# run as written; a third loads the
# package and checks it (check_installed.m: help, which, the layer, results bit for bit
# equal to build/octave's), then uninstalls it, after which nothing of the package remains
# under the prefix.
set -euo pipefail
src=${RINGMECH_SOURCE_DIR:?}
built=${RINGMECH_OCTAVE_DIR:?}
octave=${OCTAVE_CLI:-octave-cli}
here=$src/tests/package
fail() { echo "FAILED package_install: $*" >&2; exit 1; }
run() { "$octave" --no-gui --norc --no-history --eval "$1"; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
version=$(head -n 1 "$src/VERSION")
"$src/scripts/package" "$tmp/dist"
tarball=$tmp/dist/ringmech-$version.tar.gz
if tar tzf "$tarball" | grep -E '\.(o|mex|oct|so|dll|dylib|a|exe)$'; then
  fail "the tarball holds build products (above)"
fi

# What build/octave gives for the table of calls.
run "addpath('$built', '$src/tests/octave'); rows = ring_build_table(); save('-binary', '$tmp/expected', 'rows');"

# Installation, in a fresh session that sees the temporary folder only. pkg runs make
# with as many jobs as OMP_NUM_THREADS allows.
prefix="pkg('prefix', '$tmp/share', '$tmp/lib'); pkg('local_list', '$tmp/local_list'); pkg('global_list', '$tmp/global_list');"
echo ">> pkg install -verbose $tarball"
if ! OMP_NUM_THREADS=4 run "$prefix pkg('install', '-verbose', '$tarball');" 2>&1 | tee "$tmp/install.log"; then
  fail "pkg install failed"
fi

# The build's compile and link lines (mkoctfile --verbose prints them).
sources=$(tar tzf "$tarball" | grep -c -E '/src/(gateway|plugins|arrays|layer|model)/[^/]+\.cpp$')
compiler='^\S*(g|c|clang)\+\+ '
compiles=$(grep -c -E "$compiler(.* )?-c " "$tmp/install.log" || true)
[ "$compiles" -eq "$sources" ] || fail "$compiles compile lines for $sources sources"
while IFS= read -r line; do
  [[ $line == *-ffp-contract=off* && $line == *-fno-fast-math* && $line != *-fopenmp* ]] ||
    fail "compile line without -ffp-contract=off or -fno-fast-math, or with -fopenmp: $line"
done < <(grep -E "$compiler(.* )?-c " "$tmp/install.log")
links=$(grep -E "$compiler.*-o \S+\.mex( |$)" "$tmp/install.log" | grep -v -E ' -c ' || true)
[ -n "$links" ] || fail "no link line in the install log"
while IFS= read -r line; do
  [[ $line == *--version-script=* && $line != *-fopenmp* ]] ||
    fail "link line without the export list, or with -fopenmp: $line"
done <<<"$links"
for mex in "$tmp"/lib/ringmech-"$version"/*/*.mex; do
  symbols=$(nm -D --defined-only "$mex" | awk '$2 ~ /^[TtWw]$/ { print $3 }' | sort | tr '\n' ' ')
  [ "$symbols" = "mexFunction mexfilerequiredapiversion " ] || fail "$mex exports: $symbols"
done

# The installed examples (the demo, the sweep as a job array's tasks) and the README's first
# run, in a fresh session.
run "$prefix addpath('$here', '$src/tests/octave'); check_examples('$tmp/work', '$src');"

# Loading, checking and uninstalling, in another fresh session.
run "$prefix addpath('$here', '$src/tests/octave'); check_installed('$version', '$tmp/expected', '$src');"
left=$(find "$tmp/share" "$tmp/lib" -mindepth 1)
[ -z "$left" ] || fail "left under the prefix after pkg uninstall: $left"
[ ! -s "$tmp/global_list" ] && [ ! -s "$tmp/local_list" ] || fail "a package list still names a package"
echo "package_install: ringmech $version installed, checked and uninstalled; nothing left under the prefix"
