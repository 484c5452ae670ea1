#!/usr/bin/env bash
# examples/sweep/sweep.sbatch run as a task runs it (SLURM_ARRAY_TASK_ID set; no Slurm
# needed), against the Octave flavour in OCTAVE_DIR, into a results folder whose name holds
# a space and a quote:
#   - RINGMECH_HOST unset and octave: octave-cli runs the task;
#   - RINGMECH_HOST=matlab: the script runs `matlab -singleCompThread -batch CODE`; a
#     stand-in matlab on PATH checks those arguments and runs CODE in octave-cli, so the
#     MATLAB line's m-code and its quoting are those Octave just ran;
#   - any other RINGMECH_HOST is refused (exit status 2) before a host starts;
#   - SWEEP_CASES_PER_TASK=3 with SLURM_CPUS_PER_TASK=2: task 2 runs cases 4 to 6 as a
#     batch on 2 threads; counts that are not positive whole numbers are refused.
# Each case's result equals sweep_case on the same row, bit for bit.
#
#   sbatch_hosts_test.sh OCTAVE_DIR SOURCE_DIR
set -euo pipefail
octave_dir=$1
source_dir=$2
sweep_dir=$source_dir/examples/sweep
if [ -z "$octave_dir" ]; then
  [ "${CI:-}" != true ] || { echo "FAILED: the sbatch hosts test needs the Octave flavour; CI=true requires it." >&2; exit 1; }
  echo "SKIPPED: the sbatch hosts test: the Octave flavour of the plug-ins was not built."
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED sweep_sbatch_hosts: $*" >&2; exit 1; }

# The stand-in matlab: exactly -singleCompThread -batch CODE, CODE run by octave-cli.
mkdir "$tmp/bin"
cat >"$tmp/bin/matlab" <<'SCRIPT'
#!/bin/bash
printf '%s\n' "$#" "$@" >"$MATLAB_STANDIN_LOG"
[ $# -eq 3 ] && [ "$1" = -singleCompThread ] && [ "$2" = -batch ] || exit 99
exec octave-cli --no-gui --norc --no-history --eval "$3"
SCRIPT
chmod +x "$tmp/bin/matlab"
export MATLAB_STANDIN_LOG=$tmp/matlab_args

results="$tmp/res ult's"
export RINGMECH_PATH=$octave_dir:$sweep_dir
task() {  # task HOST INDEX: runs the script for case INDEX; HOST '-' leaves RINGMECH_HOST unset
  local host=$1
  (cd "$tmp" && if [ "$host" = - ]; then unset RINGMECH_HOST; else export RINGMECH_HOST=$host; fi &&
     SLURM_ARRAY_TASK_ID=$2 PATH=$tmp/bin:$PATH bash "$sweep_dir/sweep.sbatch" "$sweep_dir/cases.csv" "$results")
}

task - 1 || fail "task 1 without RINGMECH_HOST failed"
task octave 2 || fail "task 2 with RINGMECH_HOST=octave failed"
[ ! -e "$MATLAB_STANDIN_LOG" ] || fail "the Octave tasks ran matlab"
task matlab 3 || fail "task 3 with RINGMECH_HOST=matlab failed: $(cat "$MATLAB_STANDIN_LOG" 2>/dev/null)"
[ "$(head -n 3 "$MATLAB_STANDIN_LOG")" = "$(printf '3\n-singleCompThread\n-batch')" ] ||
  fail "matlab was run with: $(cat "$MATLAB_STANDIN_LOG")"
rm "$MATLAB_STANDIN_LOG"
for host in Octave matlab-batch "octave "; do
  status=0
  out=$(task "$host" 4 2>&1) || status=$?
  [ "$status" -eq 2 ] && grep -q "RINGMECH_HOST must be octave or matlab, not '$host'" <<<"$out" ||
    fail "RINGMECH_HOST='$host' gave status $status: $out"
done
[ ! -e "$MATLAB_STANDIN_LOG" ] && [ ! -e "$results/case_000004.mat" ] ||
  fail "a refused RINGMECH_HOST started a host"

# A range of cases per task: task 2 of 3 cases each runs cases 4 to 6 as a batch on the
# task's 2 CPUs; a count that is not a positive whole number is refused before a host starts.
for per_task in 0 x 03 "3 " -1; do
  status=0
  out=$(SWEEP_CASES_PER_TASK=$per_task task - 2 2>&1) || status=$?
  [ "$status" -eq 2 ] && grep -q "must be positive whole numbers" <<<"$out" ||
    fail "SWEEP_CASES_PER_TASK='$per_task' gave status $status: $out"
done
status=0
out=$(SWEEP_CASES_PER_TASK=3 SLURM_CPUS_PER_TASK=two task - 2 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "SLURM_CPUS_PER_TASK=two gave status $status: $out"
[ ! -e "$results/case_000004.mat" ] || fail "a refused count started a host"
SWEEP_CASES_PER_TASK=3 SLURM_CPUS_PER_TASK=2 task - 2 || fail "task 2 of 3 cases each failed"

CHECK_RESULTS=$results octave-cli --no-gui --norc --no-history --eval "
  addpath(getenv('RINGMECH_PATH'));
  cases = sweep_read_cases('$sweep_dir/cases.csv');
  for k = 1:6
    loaded = load(sweep_result_file(getenv('CHECK_RESULTS'), k));
    want = sweep_case(cases(k), k);
    if ~isequal(typecast([loaded.result.energy, loaded.result.ring.ax], 'uint64'), ...
                typecast([want.energy, want.ring.ax], 'uint64')) || ...
        loaded.result.steps ~= want.steps || ~isequal(loaded.result.index, k)
      error('case %d differs from sweep_case', k);
    end
  end" || fail "a task's result differs from sweep_case"
echo "sweep_sbatch_hosts: octave (default and named) and matlab (the stand-in: -singleCompThread -batch) ran their cases bit for bit, and a task of 3 cases as a batch; other hosts and counts refused"
