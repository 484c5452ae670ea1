#!/usr/bin/env bash
# The sweep example (examples/sweep) as a Slurm job array on a single-node Slurm of the
# test's own, against the Octave flavour of the plug-ins and the +ringmech layer in
# OCTAVE_DIR (the build's octave/ folder):
#   1. case 3 of the list asks for an unknown coefficient; serial and parcellfun runs of
#      that list and of the corrected list agree bit for bit;
#   2. an array of 8 tasks on that list: the gather reports case 3 failed, by index, and
#      the other 7 results equal both runs bit for bit;
#   3. case 3 corrected, task 3 alone run again: the table is complete and all 8 results
#      equal both runs of the corrected list bit for bit;
#   4. the whole array submitted again: every task finds its case finished and keeps its
#      result file unchanged; the corrected list as 3 tasks of 3 cases each
#      (SWEEP_CASES_PER_TASK=3, --cpus-per-task=2, batched on 2 threads): all 8 results
#      equal both runs bit for bit;
#   5. the Octave package (scripts/package) installed into a temporary prefix (pkg install
#      -local under a HOME of the test's own) and the array run on the corrected list with
#      RINGMECH_PATH unset, from a folder holding the sweep functions: every task loads the
#      package (pkg load ringmech), and all 8 results equal both runs bit for bit.
# Needs root (slurmd runs the tasks) and Debian's slurm-wlm and munge (scripts/setup):
# skipped visibly without them, failed when CI=true. Builds nothing.
#
#   run_slurm_test.sh OCTAVE_DIR SOURCE_DIR
set -euo pipefail
octave_dir=$1
source_dir=$2
here=$source_dir/tests/slurm
sweep_dir=$source_dir/examples/sweep

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: the Slurm test cannot run: $1; CI=true requires it." >&2
    exit 1
  fi
  echo "SKIPPED: the Slurm test: $1."
  exit 0
}
[ -n "$octave_dir" ] || skip "the Octave flavour of the plug-ins was not built"
[ "$(id -u)" -eq 0 ] || skip "it needs root (slurmd runs the tasks, as SlurmUser=root)"
for tool in octave-cli munge unmunge munged mungekey slurmctld slurmd sbatch squeue sinfo scancel; do
  command -v "$tool" >/dev/null ||
    skip "$tool not found (scripts/setup installs Debian's slurm-wlm and munge)"
done
[ -f "$octave_dir/+ringmech/relax.m" ] || {
  echo "FAILED: no +ringmech layer in $octave_dir; build the project first." >&2
  exit 1
}

. "$here/slurm_cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/ringmech-slurm.XXXXXX")
chmod 711 "$work"   # munged's socket lies below: every folder on its way must be enterable
finish() {
  local status=$?
  trap - EXIT
  if [ $status -ne 0 ]; then
    cluster_show_logs || true
    for f in "$work"/sweep_*.out "$work"/package_run/sweep_*.out; do
      [ -f "$f" ] && { echo "---- $(basename "$f")"; tail -n 20 "$f"; }
    done
  fi
  cluster_stop
  rm -rf "$work"
  exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

started=$SECONDS
say() { printf '[%3d s] %s\n' $((SECONDS - started)) "$*"; }

# The example's case list with an unknown coefficient (a misspelt cellStiff) in case 3,
# and the same list corrected: the column stays, case 3's field is emptied.
awk 'NR == 1 { print $0 ",cellStif"; next } NR == 4 { print $0 ",250"; next } { print $0 "," }' \
  "$sweep_dir/cases.csv" >"$work/cases_bad.csv"
awk 'NR == 1 { print $0 ",cellStif"; next } { print $0 "," }' \
  "$sweep_dir/cases.csv" >"$work/cases_good.csv"

export SLURM_TEST_DIR=$work
export RINGMECH_PATH=$octave_dir:$sweep_dir
check() {
  octave-cli --no-gui --norc --no-history --eval \
    "addpath(getenv('RINGMECH_PATH'), getenv('SLURM_TEST_DIR_CODE')); slurm_sweep_check('$1')"
}
export SLURM_TEST_DIR_CODE=$here

say "serial and parcellfun runs of both case lists"
check expected

say "starting a single-node Slurm in $work/slurm"
mkdir "$work/slurm"
cluster_start "$work/slurm" 4

# Submits the sweep from $work on the case list in cases.csv; prints what a user sees.
submit() {
  local out
  echo "\$ sbatch --array=$1 sweep.sbatch cases.csv results"
  out=$(cd "$work" && sbatch --array="$1" "$sweep_dir/sweep.sbatch" cases.csv results)
  echo "$out"
  job=${out##* }
  echo "\$ squeue"
  squeue
}
# Waits for the job, then shows the state and exit code of each of its tasks.
finished() {
  cluster_wait "$job" 120
  say "job $job left the queue"
  echo "\$ squeue --states=all --jobs=$job --format='%.10i %.10T %.8M'"
  squeue --states=all --jobs="$job" --format='%.10i %.10T %.8M' | sort -k1,1V
}
task_state() {  # task_state JOB INDEX: the state of one task
  squeue --states=all --jobs="$1" -h -o '%K %T' | awk -v k="$2" '$1 == k { print $2 }'
}

say "array of 8 tasks, case 3 with an unknown coefficient"
cp "$work/cases_bad.csv" "$work/cases.csv"
submit 1-8
finished
first=$job
check first
for k in 1 2 3 4 5 6 7 8; do
  want=COMPLETED
  [ $k -ne 3 ] || want=FAILED
  state=$(task_state "$first" $k)
  [ "$state" = "$want" ] || { echo "task $k of job $first: $state, expected $want" >&2; exit 1; }
done

say "case 3 corrected, task 3 run again"
cp "$work/cases_good.csv" "$work/cases.csv"
submit 3
finished
[ "$(task_state "$job" 3)" = COMPLETED ] || { echo "task 3 did not complete" >&2; exit 1; }
check final

say "the whole array again: every case finished, nothing runs"
before=$(cd "$work/results" && sha256sum case_*.mat && ls -l --time-style=full-iso case_*.mat)
submit 1-8
finished
after=$(cd "$work/results" && sha256sum case_*.mat && ls -l --time-style=full-iso case_*.mat)
[ "$before" = "$after" ] || { echo "a finished result file changed" >&2; exit 1; }
kept=$({ grep -l "finished earlier from the same row" "$work"/sweep_"$job"_*.out || true; } | wc -l)
[ "$kept" -eq 8 ] || { echo "only $kept of 8 tasks found their case finished" >&2; exit 1; }
ls "$work/results"

say "the corrected list as 3 tasks of 3 cases each, batched on 2 CPUs per task"
echo "\$ SWEEP_CASES_PER_TASK=3 sbatch --array=1-3 --cpus-per-task=2 sweep.sbatch cases.csv results_batched"
out=$(cd "$work" && SWEEP_CASES_PER_TASK=3 sbatch --array=1-3 --cpus-per-task=2 \
      "$sweep_dir/sweep.sbatch" cases.csv results_batched)
echo "$out"
job=${out##* }
finished
for k in 1 2 3; do
  [ "$(task_state "$job" $k)" = COMPLETED ] || { echo "batched task $k did not complete" >&2; exit 1; }
done
batched=$({ grep -l "as a batch on 2 threads" "$work"/sweep_"$job"_*.out || true; } | wc -l)
[ "$batched" -eq 3 ] || { echo "only $batched of 3 tasks ran a batch on 2 threads" >&2; exit 1; }
check batched

say "the package installed in a temporary prefix; RINGMECH_PATH unset: pkg load ringmech"
"$source_dir/scripts/package" "$work/dist" >/dev/null
mkdir "$work/home" "$work/package_run"
export PACKAGE_TARBALL=$work/dist/ringmech-$(head -n 1 "$source_dir/VERSION").tar.gz
HOME=$work/home OMP_NUM_THREADS=4 octave-cli --no-gui --norc --no-history \
  --eval "pkg('install', '-local', getenv('PACKAGE_TARBALL'));" >/dev/null
cp "$sweep_dir"/sweep_*.m "$work/package_run/"
cp "$work/cases_good.csv" "$work/package_run/cases.csv"
echo "\$ (RINGMECH_PATH unset) sbatch --array=1-8 sweep.sbatch cases.csv results"
out=$(cd "$work/package_run" && env -u RINGMECH_PATH HOME="$work/home" \
      sbatch --array=1-8 "$sweep_dir/sweep.sbatch" cases.csv results)
echo "$out"
job=${out##* }
finished
for k in 1 2 3 4 5 6 7 8; do
  state=$(task_state "$job" $k)
  [ "$state" = COMPLETED ] || {
    tail -n 5 "$work/package_run"/sweep_"${job}"_"$k".out >&2
    echo "task $k of the package run: $state" >&2
    exit 1
  }
done
check package
say "done: 8 tasks bit-identical to the serial and parcellfun runs, case 3 reported and run again, and from the installed package"
