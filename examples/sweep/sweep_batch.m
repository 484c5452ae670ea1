function [results, alone] = sweep_batch(cases, threads)
%SWEEP_BATCH  Run every case of a sweep, relaxing the cases' rings as batches on threads.
%   results = SWEEP_BATCH(cases) runs every case of the case list cases (a struct array,
%   e.g. from SWEEP_READ_CASES) and returns what SWEEP_SERIAL returns, bit for bit: the
%   same struct array, results(k) the result of case k (see SWEEP_CASE). Instead of one
%   case after another, it relaxes many cases in one call of ringmech.relax, a batch of
%   rings that the compiled code spreads over threads.
%   results = SWEEP_BATCH(cases, threads) shares each batch among that many threads of
%   this MATLAB or Octave process (default 1): at most the cores the process may use,
%   e.g. nproc in Octave, feature('numcores') in MATLAB, or the --cpus-per-task of a
%   Slurm task (SWEEP_TASK does so).
%
%   What runs, stage by stage over all the cases:
%     - the base model (SWEEP_BASE) is built once, and the rows are applied to it column
%       by column (SWEEP_APPLY), in groups of cases that set the same fields;
%     - the cases of a group that give Halvings, ForceTolerance and CheckEvery the same
%       values are relaxed in one call, StepLength, Steps and Energy one value per case;
%     - the energy and the residual of every relaxed ring come from one more batch of a
%       single step at the step length its run ended with: the evaluation and the step
%       that ringmech.forces and ringmech.inspect make, the same bits;
%     - ringmech.measure runs once per case, since it takes one ring.
%   A case that a batch cannot take as it comes (an option value that is not a real
%   double scalar, a coefficient set or an option refused, a last step rejected) runs on
%   its own through SWEEP_CASE, so that a failed case is the same result as there: ok
%   false, with the identifier and message of its error. [results, alone] =
%   SWEEP_BATCH(...) also returns which cases ran on their own (a logical array of the
%   size of cases).
%
%   Threads or workers: the threads of one batch run in one process and share nothing
%   but the batch. Worker processes (SWEEP_PARALLEL: parcellfun in Octave, parfor in
%   MATLAB) each start a host and run whole cases; combine the two only as workers times
%   threads up to the cores, not many workers with many threads each.
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     results = sweep_batch(cases, 4);
%     isequal(results, sweep_serial(cases))   % true: the same bits
%
%   See also SWEEP_SERIAL, SWEEP_CASE, SWEEP_PARALLEL, SWEEP_TASK, SWEEP_APPLY.

if nargin < 2
  threads = 1;
end
if ~isnumeric(threads) || ~isscalar(threads) || ~isreal(threads) || ~(threads >= 1) || ...
    isinf(threads) || threads ~= fix(threads)
  error('sweep:threads', 'The number of threads must be a whole number >= 1; received %s.', ...
        described(threads));
end
n = numel(cases);
out = cell(size(cases));
alone = false(1, n);   % the cases that run through sweep_case
base = sweep_base();
perCase = [1, 2, 4];   % StepLength, Steps and Energy: one value per ring in a batch
[list, unfit] = batches(cases, base);
alone(unfit) = true;
for batch = list
  index = batch{1};
  coef = batch{2};
  values = batch{3};
  options = {'Threads', threads};
  for j = find(~cellfun('isempty', values(1, :)))
    if any(j == perCase)
      options = [options, base.options(j), {[values{:, j}]}];   %#ok<AGROW>
    else
      options = [options, base.options(j), values(1, j)];   %#ok<AGROW>
    end
  end
  try
    [ring, info] = ringmech.relax(base.ring, coef, options{:});
  catch
    alone(index) = true;   % refused as a whole: each case alone gives its own error
    continue;
  end
  [info, ok] = withoutErrors(info);
  alone(index(~ok)) = true;
  index = index(ok);
  ring = ring(ok);
  info = info(ok);
  coef = coef(ok);
  if isempty(index)
    continue;
  end
  % The energy (ringmech.forces) and the residual (ringmech.inspect) of each relaxed ring:
  % one step from it evaluates it and moves it to P(x + h F).
  h = [info.stepLength];
  try
    [stepped, step] = ringmech.relax(ring, coef, 'StepLength', h, 'Steps', 1, ...
                                     'Threads', threads);
  catch
    alone(index) = true;
    continue;
  end
  step = withoutErrors(step);
  moved = strcmp({step.stop}, 'steps') | strcmp({step.stop}, 'stationary');
  alone(index(~moved)) = true;
  d = abs(coordinates(stepped) - coordinates(ring));
  residual = max(d, [], 1);
  residual(any(isnan(d), 1)) = NaN;
  residual = residual ./ h;
  measure = cell(1, numel(index));
  for k = find(moved)
    measure{k} = ringmech.measure(ring(k));
  end
  out(index(moved)) = records(index(moved), cases(index(moved)), ring(moved), ...
                              step(moved), info(moved), residual(moved), measure(moved));
end
for k = find(alone)
  out{k} = sweep_case(cases(k), k);
end
results = reshape([out{:}], size(cases));
alone = reshape(alone, size(cases));
end

function [list, unfit] = batches(cases, base)
% The cases in batches that one call of ringmech.relax can take: {index, coef, values} per
% batch, index the cases' positions, coef and values as SWEEP_APPLY gives them. unfit: the
% cases whose options are not all real double scalars, left out (they run alone).
n = numel(cases);
names = fieldnames(cases);
given = false(n, numel(names));
for j = 1:numel(names)
  given(:, j) = ~cellfun('isempty', {cases.(names{j})}).';
end
list = cell(3, 0);
unfit = zeros(1, 0);
[~, ~, group] = unique([zeros(n, 1), given], 'rows');
for g = 1:max([group; 0])
  index = find(group == g).';
  [coef, values] = sweep_apply(base, cases(index));
  empty = cellfun('isempty', values);
  scalar = empty | (cellfun('isclass', values, 'double') & cellfun('isreal', values) & ...
                    cellfun('prodofsize', values) == 1 & ~cellfun(@issparse, values));
  keep = all(scalar, 2).';
  unfit = [unfit, index(~keep)];   %#ok<AGROW>
  index = index(keep);
  coef = coef(keep);
  values = values(keep, :);
  % Halvings, ForceTolerance and CheckEvery: one value per batch.
  key = zeros(numel(index), 0);
  for j = [3, 5, 6]
    if ~empty(1, j)
      key = [key, double(num2hex([values{:, j}].'))];   %#ok<AGROW>
    end
  end
  [~, ~, part] = unique([zeros(numel(index), 1), key], 'rows');
  for p = 1:max([part; 0])
    in = part == p;
    list(:, end + 1) = {index(in); coef(in); values(in, :)};   %#ok<AGROW>
  end
end
end

function [info, ok] = withoutErrors(info)
% A batch's info without its field error, and which elements ran (error empty). One ring
% under one set runs as a single ring, whose info has no field error.
ok = true(1, numel(info));
if isfield(info, 'error')
  ok = cellfun('isempty', {info.error});
  info = rmfield(info, 'error');
end
end

function x = coordinates(ring)
% The rings' coordinates, one column of 320 per ring: ax, ay, bx, by.
x = [reshape([ring.ax], 80, []); reshape([ring.ay], 80, []); ...
     reshape([ring.bx], 80, []); reshape([ring.by], 80, [])];
end

function out = records(index, rows, ring, step, info, residual, measure)
% The results of cases that ran in a batch, as SWEEP_CASE fills them (a cell per case).
result = sweep_record(0, []);
names = fieldnames(result);
columns = cell(numel(names), numel(index));
for f = 1:numel(names)
  columns(f, :) = {result.(names{f})};
end
columns(strcmp(names, 'index'), :) = num2cell(index);
columns(strcmp(names, 'inputs'), :) = num2cell(rows(:).');
columns(strcmp(names, 'ok'), :) = {true};
columns(strcmp(names, 'ring'), :) = num2cell(ring(:).');
columns(strcmp(names, 'energy'), :) = {step.energy};
columns(strcmp(names, 'steps'), :) = {info.steps};
columns(strcmp(names, 'stop'), :) = {info.stop};
columns(strcmp(names, 'maxForce'), :) = {info.maxForce};
columns(strcmp(names, 'residual'), :) = num2cell(residual);
columns(strcmp(names, 'measure'), :) = measure;
columns(strcmp(names, 'info'), :) = num2cell(info(:).');
out = num2cell(cell2struct(columns, names, 1));
end

function text = described(value)
% A short description of a value for an error message.
if (isnumeric(value) || islogical(value)) && numel(value) <= 4
  text = mat2str(value);
else
  text = sprintf('a %s of size %s', class(value), mat2str(size(value)));
end
end
