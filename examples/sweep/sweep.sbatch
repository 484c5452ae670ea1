#!/bin/bash
# A sweep as a Slurm job array: task k runs case k of a case list with sweep_task and
# keeps its result in RESULTS/case_00000k.mat. Submit one task per case, from the folder
# the paths are relative to:
#
#   export RINGMECH_PATH=/path/to/build/octave:/path/to/examples/sweep
#   sbatch --array=1-8 sweep.sbatch cases.csv results
#
# RINGMECH_PATH lists the folders to add to the path (the plug-ins with the +ringmech
# layer, and these sweep functions), separated by ':'; sbatch passes the environment on to
# the tasks. A task whose case finished earlier from the same row does nothing, so the
# same command runs again only what is missing or failed; --array=3,5 runs just those.
# Afterwards, in Octave or MATLAB: [results, missing, failed] = sweep_gather('results', 8)
#
#SBATCH --job-name=ringmech-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:30:00
#SBATCH --output=sweep_%A_%a.out
set -eu
: "${SLURM_ARRAY_TASK_ID:?submit with --array=1-N, one task per case}"
[ $# -eq 2 ] || { echo "usage: sbatch --array=1-N sweep.sbatch CASES RESULTS" >&2; exit 2; }
export SWEEP_CASES="$1" SWEEP_RESULTS="$2"

# The paths reach the m-code through the environment, never inside the code it runs.
octave-cli --no-gui --norc --no-history --eval "
  if ~isempty(getenv('RINGMECH_PATH')), addpath(getenv('RINGMECH_PATH')); end
  sweep_task(getenv('SWEEP_CASES'), str2double(getenv('SLURM_ARRAY_TASK_ID')), ...
             getenv('SWEEP_RESULTS'));"

# MATLAB instead of Octave (untested here): the same code after matlab -batch.
#   matlab -batch "if ~isempty(getenv('RINGMECH_PATH')), addpath(getenv('RINGMECH_PATH')); end; sweep_task(getenv('SWEEP_CASES'), str2double(getenv('SLURM_ARRAY_TASK_ID')), getenv('SWEEP_RESULTS'))"
