function sweep_task(caseFile, index, resultDir)
%SWEEP_TASK  Run one case of a sweep as a task of a job array and keep its result.
%   SWEEP_TASK(caseFile, index, resultDir) runs case index of the case list in
%   caseFile (a CSV file read by SWEEP_READ_CASES, or a MAT file holding the struct
%   array cases) with SWEEP_CASE and saves the result as the variable result in
%   SWEEP_RESULT_FILE(resultDir, index), with save -v7 (a MAT file that MATLAB and
%   Octave both read). It saves under a temporary name in resultDir first and then
%   renames, so the result file is never half-written: it holds a whole result or does
%   not exist. sweep.sbatch calls it once per task of a Slurm job array.
%
%   A case that finished earlier from the same row is not run again: its result file
%   is kept and the task only says so. A failed case (ok false) is saved too, and then
%   the task raises sweep:caseFailed, so that its process exits with a failure status;
%   a later task for the same index, after the row has been corrected, runs it again
%   and replaces the file.
%
%   Example:
%     sweep_task('cases.csv', 3, 'results');
%     load(sweep_result_file('results', 3));   % the variable result
%
%   See also SWEEP_CASE, SWEEP_GATHER, SWEEP_RESULT_FILE.

if ~isnumeric(index) || ~isscalar(index) || index < 1 || index ~= fix(index)
  error('sweep:taskIndex', 'The task index must be a positive whole number, not %s.', ...
        mat2str(index));
end
[~, ~, extension] = fileparts(caseFile);
if strcmpi(extension, '.csv')
  cases = sweep_read_cases(caseFile);
else
  loaded = load(caseFile, 'cases');
  cases = loaded.cases;
end
if index > numel(cases)
  error('sweep:taskIndex', 'Task %d: the case list %s has only %d cases.', index, ...
        caseFile, numel(cases));
end
row = cases(index);
file = sweep_result_file(resultDir, index);
if finishedEarlier(file, row)
  fprintf('case %d: finished earlier from the same row, kept %s\n', index, file);
  return;
end

result = sweep_case(row, index);
if ~exist(resultDir, 'dir')
  [~, ~] = mkdir(resultDir);   % several tasks may make it at once
end
[~, suffix] = fileparts(tempname);
temporary = fullfile(resultDir, sprintf('tmp_case_%06d_%s.mat', index, suffix));
try
  save(temporary, 'result', '-v7');
  moveInto(temporary, file);
catch err
  if exist(temporary, 'file')
    delete(temporary);
  end
  rethrow(err);
end
if result.ok
  fprintf('case %d: %d steps, energy %.17g, saved to %s\n', index, result.steps, ...
          result.energy, file);
else
  error('sweep:caseFailed', 'case %d failed (%s): %s (saved to %s)', index, ...
        result.identifier, result.message, file);
end
end

function done = finishedEarlier(file, row)
% True when file holds a successful result of this very row.
done = false;
if ~exist(file, 'file')
  return;
end
try
  loaded = load(file, 'result');
  done = loaded.result.ok && isequaln(loaded.result.inputs, row);
catch
  done = false;   % unreadable: run the case again and replace the file
end
end

function moveInto(source, target)
% Renames source to target, replacing target: one rename on the same file system.
if exist('OCTAVE_VERSION', 'builtin')
  [status, message] = rename(source, target);
  ok = status == 0;
else
  [ok, message] = movefile(source, target, 'f');
end
if ~ok
  error('sweep:save', 'Cannot rename %s to %s: %s', source, target, message);
end
end
