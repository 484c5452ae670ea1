#!/bin/bash
# A sweep as a Slurm job array: task k runs case k of a case list with sweep_task and
# keeps its result in RESULTS/case_00000k.mat. Submit one task per case, from the folder
# the paths are relative to:
#
#   export RINGMECH_PATH=/path/to/build/octave:/path/to/examples/sweep
#   sbatch --array=1-8 sweep.sbatch cases.csv results
#
# RINGMECH_HOST chooses the host: octave (the default) runs octave-cli, matlab runs
# matlab -batch with one computational thread of its own (the threads of a batch, below,
# are the plug-ins' own); any other value is refused. RINGMECH_PATH, when set, lists the
# folders to add to the path (the plug-ins with the +ringmech layer, and these sweep
# functions), separated by ':'. Without it Octave
# loads the installed package (pkg load ringmech) and MATLAB keeps its own path, and the
# sweep functions are found in the folder the job was submitted from, where each task
# starts. sbatch passes the environment on to the tasks. A task whose case finished
# earlier from the same row does nothing, so the same command runs again only what is
# missing or failed; --array=3,5 runs just those.
#
# SWEEP_CASES_PER_TASK=N (default 1) gives each task a range of N cases instead: task k
# runs cases (k-1)*N+1 to k*N with sweep_batch, their rings relaxed or balanced in batches
# (one per run and set of options they share) on as many threads as the task has CPUs
# (Slurm's --cpus-per-task), each case's result in its own file as before. For 1000 cases
# on tasks of 8 CPUs:
#
#   SWEEP_CASES_PER_TASK=100 sbatch --array=1-10 --cpus-per-task=8 sweep.sbatch cases.csv results
#
# The results are the same bits either way. To run given cases again, one per task:
# SWEEP_CASES_PER_TASK=1 sbatch --array=3,5 ...
# Afterwards, in Octave or MATLAB: [results, missing, failed] = sweep_gather('results', 8)
#
#SBATCH --job-name=ringmech-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:30:00
#SBATCH --output=sweep_%A_%a.out
set -eu
host=${RINGMECH_HOST:-octave}
case $host in
  octave | matlab) ;;
  *) echo "sweep.sbatch: RINGMECH_HOST must be octave or matlab, not '$host'" >&2; exit 2 ;;
esac
: "${SLURM_ARRAY_TASK_ID:?submit with --array=1-N, one task per case}"
[ $# -eq 2 ] || { echo "usage: sbatch --array=1-N sweep.sbatch CASES RESULTS" >&2; exit 2; }
per_task=${SWEEP_CASES_PER_TASK:-1}
threads=${SLURM_CPUS_PER_TASK:-1}
for value in "$per_task" "$threads"; do
  case $value in
    '' | *[!0-9]* | 0*)
      echo "sweep.sbatch: SWEEP_CASES_PER_TASK and SLURM_CPUS_PER_TASK must be positive whole numbers, not '$per_task' and '$threads'" >&2
      exit 2 ;;
  esac
done
export SWEEP_CASES="$1" SWEEP_RESULTS="$2" SWEEP_PER_TASK="$per_task" SWEEP_THREADS="$threads"

# The same m-code for both hosts. The paths reach it through the environment, never inside
# the code it runs.
code="if ~isempty(getenv('RINGMECH_PATH')), addpath(getenv('RINGMECH_PATH'));"
code+=" elseif exist('OCTAVE_VERSION', 'builtin'), pkg('load', 'ringmech'); end;"
code+=" sweep_task(getenv('SWEEP_CASES'), str2double(getenv('SLURM_ARRAY_TASK_ID')),"
code+=" getenv('SWEEP_RESULTS'), str2double(getenv('SWEEP_PER_TASK')),"
code+=" str2double(getenv('SWEEP_THREADS')));"
if [ "$host" = matlab ]; then
  exec matlab -singleCompThread -batch "$code"
fi
exec octave-cli --no-gui --norc --no-history --eval "$code"
