#!/usr/bin/env bash
# The CPU query links on macOS: none of its symbols comes from the compiler runtime.
# model/dispatch.cpp (the variant chosen once per process through ringCpuFacts of
# model/platform.h) is compiled with clang for x86_64-apple-macos11 and arm64-apple-macos11,
# with the compiler's own headers alone (-nostdlibinc: no macOS SDK is needed), and llvm-nm
# lists each object's undefined symbols. Each must be the model's own, the C++ ABI's
# (___cxa_*, ___gxx_personality_v0, __Unwind_*) or the stack protector's (___stack_chk_*);
# anything else, such as the compiler runtime's ___cpu_model, fails. The x86-64 object must
# ask the CPU itself (cpuid and xgetbv instructions), and a canary asking through
# __builtin_cpu_supports must be caught.
#   tests/portability/macos_cpu_query.sh CLANGXX LLVM_NM LLVM_OBJDUMP MODEL_DIR
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 CLANGXX LLVM_NM LLVM_OBJDUMP MODEL_DIR" >&2
  exit 2
fi
clangxx=$1 nm=$2 objdump=$3 model=$4
for tool in "$clangxx" "$nm" "$objdump"; do
  if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "FAILED: $tool not found, and CI=true requires this check (scripts/setup installs it)"
      exit 1
    fi
    echo "SKIPPED: the macOS CPU query check needs clang++, llvm-nm and llvm-objdump (scripts/setup)"
    exit 0
  fi
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
allowed='^(__ZN10ringkernel|___cxa_|___gxx_personality_v0$|__Unwind_|___stack_chk_)'

# compile TARGET SOURCE OBJECT
compile() {
  "$clangxx" -target "$1" -std=c++17 -O2 -ffp-contract=off -fno-fast-math -nostdlibinc \
    -I "$model" -c "$2" -o "$3"
}
# The undefined symbols of OBJECT that are not allowed, one a line.
foreign() { "$nm" -u -j "$1" | grep -Ev "$allowed" || true; }

failed=0
printf 'bool query() { __builtin_cpu_init(); return __builtin_cpu_supports("avx2"); }\n' >"$dir/canary.cpp"
compile x86_64-apple-macos11 "$dir/canary.cpp" "$dir/canary.o"
canary=$(foreign "$dir/canary.o")
if [ -z "$canary" ]; then
  echo "FAILED: the canary's query through __builtin_cpu_supports was not caught"
  failed=1
else
  echo "the check catches the canary's: $(tr '\n' ' ' <<<"$canary")"
fi

for target in x86_64-apple-macos11 arm64-apple-macos11; do
  object=$dir/dispatch-$target.o
  if ! compile "$target" "$model/dispatch.cpp" "$object"; then
    echo "FAILED: model/dispatch.cpp does not compile for $target with the compiler's own headers alone"
    failed=1
    continue
  fi
  bad=$(foreign "$object")
  if [ -n "$bad" ]; then
    echo "FAILED: model/dispatch.cpp for $target needs symbols from outside the model and the C++ runtime:"
    sed 's/^/  /' <<<"$bad"
    failed=1
  else
    echo "$target: $("$nm" -u -j "$object" | wc -l) undefined symbols, all the model's or the C++ runtime's"
  fi
done
object=$dir/dispatch-x86_64-apple-macos11.o
asks=""
[ -f "$object" ] && asks=$("$objdump" -d "$object" | { grep -Eo '\b(cpuid|xgetbv)\b' || true; } | sort -u | tr '\n' ' ')
if [ "$asks" != "cpuid xgetbv " ]; then
  echo "FAILED: model/dispatch.cpp for x86_64-apple-macos11 does not ask the CPU with cpuid and xgetbv (found: ${asks:-nothing})"
  failed=1
fi
exit $failed
