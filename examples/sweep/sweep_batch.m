function [results, alone] = sweep_batch(cases, threads)
%SWEEP_BATCH  Run every case of a sweep, relaxing the cases' rings as batches on threads.
%   results = SWEEP_BATCH(cases) runs every case of the case list cases (a struct array,
%   e.g. from SWEEP_READ_CASES) and returns what SWEEP_SERIAL returns, bit for bit: the
%   same struct array, results(k) the result of case k (see SWEEP_CASE). Instead of one
%   case after another, it relaxes all the cases in one call of ringmech.relax, a batch
%   of rings that the compiled code spreads over threads.
%   results = SWEEP_BATCH(cases, threads) shares each batch among that many threads of
%   this MATLAB or Octave process (default 1): at most the cores the process may use,
%   e.g. nproc in Octave, feature('numcores') in MATLAB, or the --cpus-per-task of a
%   Slurm task (SWEEP_TASK does so).
%
%   What runs, stage by stage over all the cases, each stage a few calls whatever the
%   number of cases:
%     - the base model (SWEEP_BASE) is built once, and the rows are applied to it as
%       columns (SWEEP_COLUMNS): one ring set of a ring per case, one coefficient set
%       whose every overridden coefficient holds a column per case;
%     - the cases that give the same options, and Halvings, ForceTolerance and
%       CheckEvery the same values, are relaxed in one call (StepLength, Steps and Energy
%       one value per case): all the cases of a list that leaves those to the base;
%     - the energy and the residual of every relaxed ring come from one more call, a
%       single step from each at the step length its run ended with: the evaluation and
%       the step that ringmech.forces and ringmech.inspect make, the same bits;
%     - ringmech.measure measures every relaxed ring in one call;
%     - the results are made from those arrays, field by field for all the cases.
%   A case that a batch cannot take as it comes (see SWEEP_COLUMNS: an option value that
%   is not a real double scalar, a coefficient value of another class or size, a name
%   that is neither) runs on its own through SWEEP_CASE, so that a failed case is the
%   same result as there: ok false, with the identifier and message of its error. So
%   does a case whose last step is rejected. A call that ringmech.relax refuses (a
%   negative step length in one case, say) is split in halves, and they again, until
%   each part runs or is a single case, which then runs on its own. [results, alone] =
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
%   See also SWEEP_SERIAL, SWEEP_CASE, SWEEP_COLUMNS, SWEEP_PARALLEL, SWEEP_TASK.

if nargin < 2
  threads = 1;
end
if ~isnumeric(threads) || ~isscalar(threads) || ~isreal(threads) || ~(threads >= 1) || ...
    isinf(threads) || threads ~= fix(threads)
  error('sweep:threads', 'The number of threads must be a whole number >= 1; received %s.', ...
        described(threads));
end
base = sweep_base();
[coef, values, given, fit] = sweep_columns(base, cases);
alone = ~fit;   % the cases that run through sweep_case
parts = {};     % the results, a struct array per batch and one per case run alone,
order = [];     % of the cases in this order
queue = groups(find(fit), values, given);
while ~isempty(queue)
  index = queue{end};
  queue(end) = [];
  try
    [records, ran] = batch(index, cases, base, coef, values, given, threads);
  catch err
    if ~strncmp(err.identifier, 'ringmech:', 9) && ~strcmp(err.identifier, 'sweep:batchElement')
      rethrow(err);   % not a refusal: a fault of this code, raised as it is
    end
    if numel(index) > 1   % refused: each half on its own
      half = floor(numel(index) / 2);
      queue(end + 1:end + 2) = {index(half + 1:end), index(1:half)};
    else
      alone(index) = true;
    end
    continue;
  end
  if any(ran)
    parts{end + 1} = records;   %#ok<AGROW>
    order = [order, index(ran)];   %#ok<AGROW>
  end
  alone(index(~ran)) = true;
end
for k = find(alone)
  parts{end + 1} = sweep_case(cases(k), k);   %#ok<AGROW>
  order(end + 1) = k;   %#ok<AGROW>
end
results = [parts{:}];
[~, position] = sort(order);
results = reshape(results(position), size(cases));
alone = reshape(alone, size(cases));
end

function queue = groups(index, values, given)
% The cases index in groups that one call can take, a cell of index rows: the same options
% given, and Halvings, ForceTolerance and CheckEvery the same bits.
shared = values(index, [3, 5, 6]);
bits = double(reshape(typecast(reshape(shared.', [], 1), 'uint32'), 6, []).');
[~, ~, group] = unique([zeros(numel(index), 1), given(index, :), bits], 'rows');
queue = cell(1, max([group(:); 0]));
for g = 1:numel(queue)
  queue{g} = index(group == g);
end
end

function [records, ran] = batch(index, cases, base, coef, values, given, threads)
% Cases index relaxed as one batch: records, the results of those that ran (a struct
% array), and ran, which they are (a rejected last step leaves its case to run alone).
% Raises what ringmech.relax raises, and sweep:batchElement when the base ring is not a
% struct of ax, ay, bx and by or a ring or set failed its checks.
set = coef;
for name = fieldnames(coef).'
  if size(coef.(name{1}), 2) > 1 && ~isequal(index, 1:size(coef.(name{1}), 2))
    set.(name{1}) = coef.(name{1})(:, index);   % the cases' columns
  end
end
ring = base.ring;
rings = struct();
for c = {'ax', 'ay', 'bx', 'by'}   % a column per case: a ring set
  if ~isstruct(ring) || ~isscalar(ring) || ~isfield(ring, c{1})
    error('sweep:batchElement', 'The base ring has no field %s.', c{1});
  end
  rings.(c{1}) = repmat(ring.(c{1})(:), 1, numel(index));
end
options = [{'Threads', threads}, optionList(base.options, values(index, :), given(index, :))];
[relaxed, info] = ringmech.relax(rings, set, options{:});
if isfield(info, 'error') && ~all(cellfun('isempty', {info.error}))
  error('sweep:batchElement', 'A ring or coefficient set of the batch failed its checks.');
end
% The energy (ringmech.forces) and the residual (ringmech.inspect) of each relaxed ring:
% one step from it evaluates it and moves it to P(x + h F).
h = [info.stepLength];
[stepped, step] = ringmech.relax(relaxed, set, 'StepLength', h, 'Steps', 1, 'Threads', threads);
ran = strcmp({step.stop}, 'steps') | strcmp({step.stop}, 'stationary');
residual = zeros(1, numel(index));
unknown = false(1, numel(index));
for c = {'ax', 'ay', 'bx', 'by'}
  d = abs(stepped.(c{1}) - relaxed.(c{1}));
  residual = max(residual, max(d, [], 1));   % exact: the largest of all 320
  unknown = unknown | any(isnan(d), 1);
end
residual(unknown) = NaN;
residual = residual ./ h;
measure = ringmech.measure(relaxed);
records = [];
if any(ran)
  records = resultsOf(index(ran), cases(index(ran)), ring, relaxed, info(ran), ...
                      [step(ran).energy], residual(ran), measure, ran);
end
end

function list = optionList(names, values, given)
% Name-value pairs of the options of cases that give the same ones: StepLength, Steps and
% Energy one value per case, the others the first case's (the same for all).
list = {};
for j = find(given(1, :))
  if any(strcmpi(names{j}, {'StepLength', 'Steps', 'Energy'}))
    list = [list, names(j), {values(:, j).'}];   %#ok<AGROW>
  else
    list = [list, names(j), {values(1, j)}];   %#ok<AGROW>
  end
end
end

function out = resultsOf(index, rows, like, relaxed, info, energy, residual, measure, ran)
% The results of the cases that ran in a batch, as SWEEP_CASE fills them (a struct array):
% like is the ring they started from (the results' rings have its fields, each shaped as
% its own), relaxed the batch's relaxed rings and measure their measures (a column per
% ring), ran which of them are these cases'.
names = fieldnames(like);
fields = [names.'; cell(1, numel(names))];
for f = 1:numel(names)
  if any(strcmp(names{f}, {'ax', 'ay', 'bx', 'by'}))
    fields{2, f} = shapedLike(like.(names{f}), selected(relaxed.(names{f}), ran));
  else
    fields{2, f} = {like.(names{f})};   % another field of the ring, as given
  end
end
rings = num2cell(struct(fields{:}));
if isfield(info, 'error')
  info = rmfield(info, 'error');
end
forces = [info.forces];
names = fieldnames(forces);
fields = [names.'; cell(1, numel(names))];
for f = 1:numel(names)
  fields{2, f} = shapedLike(like.ax, [forces.(names{f})]);
end
forces = num2cell(struct(fields{:}));
[info.forces] = forces{:};
names = fieldnames(measure);
fields = [names.'; cell(1, numel(names))];
for f = 1:numel(names)
  m = reshape(measure.(names{f}), [], numel(ran));   % a column per ring, also for one ring
  fields{2, f} = num2cell(selected(m, ran).', 2).';   % rows, as for one ring
end
measures = num2cell(struct(fields{:}));
out = records(index, rows, rings, info, energy, residual, measures);
end

function m = selected(m, in)
% The columns in of m (a logical row); m itself when that is all of them.
if ~all(in)
  m = m(:, in);
end
end

function c = shapedLike(v, m)
% The columns of m as a 1-by-n cell, each shaped like the vector v (a row or a column).
if size(v, 1) == 1
  c = num2cell(m.', 2).';
else
  c = num2cell(m, 1);
end
end

function out = records(index, rows, rings, info, energy, residual, measures)
% The results as SWEEP_CASE fills them, a 1-by-n struct array; rings and measures cells.
result = sweep_record(0, []);
names = fieldnames(result);
columns = num2cell(struct2cell(result)).';   % one value for all, as struct() takes it
columns{strcmp(names, 'index')} = num2cell(index);
columns{strcmp(names, 'inputs')} = num2cell(rows(:).');
columns{strcmp(names, 'ok')} = {true};
columns{strcmp(names, 'ring')} = rings;
columns{strcmp(names, 'energy')} = num2cell(energy);
columns{strcmp(names, 'steps')} = {info.steps};
columns{strcmp(names, 'stop')} = {info.stop};
columns{strcmp(names, 'maxForce')} = {info.maxForce};
columns{strcmp(names, 'residual')} = num2cell(residual);
columns{strcmp(names, 'measure')} = measures;
columns{strcmp(names, 'info')} = num2cell(info(:).');
fields = [names.'; columns];
out = reshape(struct(fields{:}), 1, []);
end

function text = described(value)
% A short description of a value for an error message.
if (isnumeric(value) || islogical(value)) && numel(value) <= 4
  text = mat2str(value);
else
  text = sprintf('a %s of size %s', class(value), mat2str(size(value)));
end
end
