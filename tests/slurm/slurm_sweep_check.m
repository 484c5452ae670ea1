function slurm_sweep_check(stage)
% SLURM_SWEEP_CHECK  The Octave side of the Slurm sweep test, one stage per call.
%   The folder of the test's files is SLURM_TEST_DIR: cases_bad.csv (case 3 asks for an
%   unknown coefficient), cases_good.csv (the same list with case 3 corrected), results/
%   (the array's result files) and expected.mat.
%     'expected'  runs both lists serially and with parcellfun, checks the two runs
%                 agree bit for bit, and saves them in expected.mat.
%     'first'     after the array on cases_bad.csv: the gather reports case 3 failed and
%                 none missing, and every result equals the serial and the parcellfun run
%                 bit for bit; a copy without case 5's file reports case 5 missing.
%     'final'     after task 3 ran again on cases_good.csv: all 8 finished, every result
%                 equal bit for bit to both runs of the corrected list.
%     'batched'   after 3 tasks of 3 cases each on cases_good.csv (results_batched/):
%                 all 8 finished, every result equal bit for bit to both runs.
%     'package'   after the array ran from the installed package in package_run/: the
%                 same, for package_run/results.
folder = getenv('SLURM_TEST_DIR');
expectedFile = fullfile(folder, 'expected.mat');
resultDir = fullfile(folder, 'results');
n = 8;
switch stage
  case 'expected'
    bad = sweep_read_cases(fullfile(folder, 'cases_bad.csv'));
    good = sweep_read_cases(fullfile(folder, 'cases_good.csv'));
    assert(numel(bad) == n && numel(good) == n, 'the case lists must have %d cases', n);
    serialBad = sweep_serial(bad);
    parallelBad = sweep_parallel(bad, 4);
    serialGood = sweep_serial(good);
    parallelGood = sweep_parallel(good, 4);
    same_bits(parallelBad, serialBad, 'parcellfun against serial, list with case 3 bad');
    same_bits(parallelGood, serialGood, 'parcellfun against serial, corrected list');
    assert(isequal(find(~[serialBad.ok]), 3), 'only case 3 of the bad list must fail');
    assert(all([serialGood.ok]), 'every case of the corrected list must finish');
    % The seven unchanged rows give the same bits in both lists.
    same_bits(serialGood([1:2, 4:n]), serialBad([1:2, 4:n]), 'unchanged rows');
    fprintf('serial and parcellfun runs agree bit for bit; case 3 of the bad list: %s\n', ...
            serialBad(3).message);
    fprintf('energies: %s\n', sprintf('%.6f ', [serialGood.energy]));
    fprintf('steps:    %s\n', sprintf('%d ', [serialGood.steps]));
    save(expectedFile, 'serialBad', 'parallelBad', 'serialGood', 'parallelGood');
  case 'first'
    e = load(expectedFile);
    [results, missing, failed] = sweep_gather(resultDir, n);
    assert(isequal(failed, 3), 'the gather must report case 3 failed, reported [%s]', ...
           num2str(failed));
    assert(isempty(missing), 'the gather reported missing cases %s', num2str(missing));
    same_bits(results, e.serialBad, 'Slurm array against the serial run');
    same_bits(results, e.parallelBad, 'Slurm array against the parcellfun run');
    % A case without a result file is reported missing, by index.
    partial = fullfile(folder, 'partial');
    mkdir(partial);
    for k = [1:4, 6:n]
      copyfile(sweep_result_file(resultDir, k), partial);
    end
    [results, missing, failed] = sweep_gather(partial, n);
    assert(isequal(missing, 5) && isequal(failed, 3), ...
           'a folder without case 5 must give missing 5 and failed 3');
    assert(strcmp(results(5).identifier, 'sweep:missing') && results(5).index == 5);
    fprintf('first array: 7 results bit-identical to both runs, case 3 failed as in both\n');
  case 'final'
    e = load(expectedFile);
    [results, missing, failed] = sweep_gather(resultDir, n);
    assert(isempty(failed) && isempty(missing), 'after the re-run every case must finish');
    same_bits(results, e.serialGood, 'Slurm array against the serial run');
    same_bits(results, e.parallelGood, 'Slurm array against the parcellfun run');
    fprintf('after the re-run of task 3: 8 results bit-identical to both runs\n');
  case 'batched'
    e = load(expectedFile);
    [results, missing, failed] = sweep_gather(fullfile(folder, 'results_batched'), n);
    assert(isempty(failed) && isempty(missing), 'batched, every case must finish');
    same_bits(results, e.serialGood, 'batched Slurm tasks against the serial run');
    same_bits(results, e.parallelGood, 'batched Slurm tasks against parcellfun');
    fprintf('3 tasks of 3 cases as batches: 8 results bit-identical to both runs\n');
  case 'package'
    e = load(expectedFile);
    [results, missing, failed] = sweep_gather(fullfile(folder, 'package_run', 'results'), n);
    assert(isempty(failed) && isempty(missing), 'from the package, every case must finish');
    same_bits(results, e.serialGood, 'Slurm array from the package against the serial run');
    same_bits(results, e.parallelGood, 'Slurm array from the package against parcellfun');
    fprintf('from the installed package: 8 results bit-identical to both runs\n');
  otherwise
    error('unknown stage %s', stage);
end
end

function same_bits(a, b, what)
% Fails unless a and b hold the same classes, sizes, field names and bit patterns.
where = first_difference(a, b, '');
if ~isempty(where)
  error('%s: results differ at %s', what, where);
end
end

function where = first_difference(a, b, path)
where = '';
if ~strcmp(class(a), class(b)) || ~isequal(size(a), size(b))
  where = sprintf('%s (%s %s against %s %s)', path, class(a), mat2str(size(a)), ...
                  class(b), mat2str(size(b)));
elseif isstruct(a)
  if ~isequal(fieldnames(a), fieldnames(b))
    where = sprintf('%s (field names)', path);
    return;
  end
  names = fieldnames(a);
  for k = 1:numel(a)
    for f = 1:numel(names)
      where = first_difference(a(k).(names{f}), b(k).(names{f}), ...
                               sprintf('%s(%d).%s', path, k, names{f}));
      if ~isempty(where)
        return;
      end
    end
  end
elseif iscell(a)
  for k = 1:numel(a)
    where = first_difference(a{k}, b{k}, sprintf('%s{%d}', path, k));
    if ~isempty(where)
      return;
    end
  end
elseif isnumeric(a) || islogical(a) || ischar(a)
  if islogical(a) || ischar(a)
    same = isequal(a, b);
  else
    same = isequal(typecast(a(:), 'uint8'), typecast(b(:), 'uint8'));
  end
  if ~same
    where = sprintf('%s (values)', path);
  end
else
  where = sprintf('%s (unexpected class %s)', path, class(a));
end
end
