function sweep_task(caseFile, index, resultDir, perTask, threads)
%SWEEP_TASK  Run a case of a sweep (or a range of cases) as a task of a job array.
%   SWEEP_TASK(caseFile, index, resultDir) runs case index of the case list in
%   caseFile (a CSV file read by SWEEP_READ_CASES, or a MAT file holding the struct
%   array cases) with SWEEP_CASE and saves the result as the variable result in
%   SWEEP_RESULT_FILE(resultDir, index), with save -v7 (a MAT file that MATLAB and
%   Octave both read). It saves under a temporary name in resultDir first and then
%   renames, so the result file is never half-written: it holds a whole result or does
%   not exist. sweep.sbatch calls it once per task of a Slurm job array.
%
%   SWEEP_TASK(caseFile, index, resultDir, perTask, threads) runs a range of cases in
%   one task: task index runs cases (index-1)*perTask+1 to index*perTask (those the list
%   has) with SWEEP_BATCH, their rings relaxed or balanced in batches on that many
%   threads, and saves each case's result in its own file as above. perTask 1 (the
%   default) is one case per task, run by SWEEP_CASE; threads (default 1) should be the
%   task's CPUs (sweep.sbatch passes Slurm's --cpus-per-task). The results are the same
%   bits either way.
%
%   A case that finished earlier from the same row is not run again: its result file
%   is kept and the task only says so. A failed case (ok false) is saved too, and then
%   the task raises sweep:caseFailed (after saving every case of its range), so that its
%   process exits with a failure status; a later task for the same index, after the row
%   has been corrected, runs it again and replaces the file.
%
%   Example:
%     sweep_task('cases.csv', 3, 'results');
%     load(sweep_result_file('results', 3));   % the variable result
%     sweep_task('cases.csv', 2, 'results', 4, 4);  % cases 5 to 8, on 4 threads
%
%   See also SWEEP_CASE, SWEEP_BATCH, SWEEP_GATHER, SWEEP_RESULT_FILE.

if nargin < 4
  perTask = 1;
end
if nargin < 5
  threads = 1;
end
if ~isnumeric(index) || ~isscalar(index) || index < 1 || index ~= fix(index)
  error('sweep:taskIndex', 'The task index must be a positive whole number, not %s.', ...
        mat2str(index));
end
if ~isnumeric(perTask) || ~isscalar(perTask) || ~(perTask >= 1) || isinf(perTask) || ...
    perTask ~= fix(perTask)
  error('sweep:casesPerTask', ['The cases per task must be a positive whole number, ', ...
        'not %s.'], mat2str(perTask));
end
[~, ~, extension] = fileparts(caseFile);
if strcmpi(extension, '.csv')
  cases = sweep_read_cases(caseFile);
else
  loaded = load(caseFile, 'cases');
  cases = loaded.cases;
end
first = (index - 1) * perTask + 1;
if first > numel(cases)
  if perTask == 1
    error('sweep:taskIndex', 'Task %d: the case list %s has only %d cases.', index, ...
          caseFile, numel(cases));
  end
  error('sweep:taskIndex', ['Task %d of %d cases each: the case list %s has only %d ', ...
        'cases.'], index, perTask, caseFile, numel(cases));
end
indices = first:min(index * perTask, numel(cases));
run = false(size(indices));
for k = 1:numel(indices)
  file = sweep_result_file(resultDir, indices(k));
  if finishedEarlier(file, cases(indices(k)))
    fprintf('case %d: finished earlier from the same row, kept %s\n', indices(k), file);
  else
    run(k) = true;
  end
end
indices = indices(run);
if isempty(indices)
  return;
end

if perTask == 1
  results = sweep_case(cases(indices), indices);
else
  fprintf('cases %s: run as a batch on %d threads\n', strtrim(sprintf('%d ', indices)), ...
          threads);
  results = sweep_batch(cases(indices), threads);
  for k = 1:numel(indices)
    results(k).index = indices(k);   % the batch numbered its cases from 1
  end
end
if ~exist(resultDir, 'dir')
  [~, ~] = mkdir(resultDir);   % several tasks may make it at once
end
failed = zeros(1, 0);
for k = 1:numel(indices)
  result = results(k);
  file = saveResult(resultDir, indices(k), result);
  if result.ok
    fprintf('case %d: %d steps, energy %.17g, saved to %s\n', indices(k), result.steps, ...
            result.energy, file);
  else
    if numel(indices) > 1
      fprintf('case %d failed (%s): %s (saved to %s)\n', indices(k), result.identifier, ...
              result.message, file);
    end
    failed(end + 1) = k;   %#ok<AGROW>
  end
end
if numel(indices) == 1 && ~isempty(failed)
  error('sweep:caseFailed', 'case %d failed (%s): %s (saved to %s)', indices, ...
        results.identifier, results.message, sweep_result_file(resultDir, indices));
elseif ~isempty(failed)
  error('sweep:caseFailed', '%d of the task''s cases failed: %s', numel(failed), ...
        sprintf('%d ', indices(failed)));
end
end

function file = saveResult(resultDir, index, result)
% Saves result as the variable result in its result file, under a temporary name first.
file = sweep_result_file(resultDir, index);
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
