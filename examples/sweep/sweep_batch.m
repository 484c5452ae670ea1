function [results, alone] = sweep_batch(cases, threads)
%SWEEP_BATCH  Run every case of a sweep, the cases' rings as batches on threads.
%   results = SWEEP_BATCH(cases) runs every case of the case list cases (a struct array,
%   e.g. from SWEEP_READ_CASES) and returns what SWEEP_SERIAL returns, bit for bit: the
%   same struct array, results(k) the result of case k (see SWEEP_CASE). Instead of one
%   case after another, it relaxes all the cases that ask for a relaxation in one call of
%   ringmech.relax, and balances all those that ask for a balance in one call of
%   ringmech.balance: batches of rings that the compiled code spreads over threads.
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
%     - the cases that ask for the same run (Method) and give the same options, and the
%       same values of those options the run takes one value of for all its rings, run
%       in one call: a relaxation's StepLength, Steps and Energy, a balance's
%       StepLength, Steps, Tolerance and MinEdge may differ from case to case
%       (Halvings, ForceTolerance, CheckEvery and Barrier may not);
%     - a relaxation's energy and residual come from one more call, a single step from
%       each relaxed ring at the step length its run ended with: the evaluation and the
%       step that ringmech.forces and ringmech.inspect make, the same bits; a balance
%       reports its own (info.energy, info.residual);
%     - ringmech.measure measures every ring of a call in one call;
%     - the results are made from those arrays, field by field for all the cases.
%   A case that a batch cannot take as it comes (see SWEEP_COLUMNS: a Method that names
%   no run, an option value that is neither a real double scalar nor a word, a word
%   where the run takes one value per ring, a coefficient value of another class or
%   size, a name that is none of these) runs on its own through SWEEP_CASE, so that a
%   failed case is the same result as there: ok false, with the identifier and message
%   of its error. So does a relaxation whose last step is rejected. A call that the run
%   refuses (a negative step length in one case, an option of the other run, say) is
%   split in halves, and they again, until each part runs or is a single case, which
%   then runs on its own. [results, alone] = SWEEP_BATCH(...) also returns which cases
%   ran on their own (a logical array of the size of cases).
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
[coef, values, given, fit, method, words] = sweep_columns(base, cases);
columns = struct('relax', perRing(base.options, 'relax'), ...
                 'balance', perRing(base.options, 'balance'));
fit = fit & ~wordPerRing(method, words, columns);
alone = ~fit;   % the cases that run through sweep_case
parts = {};     % the results, a struct array per batch and one per case run alone,
order = [];     % of the cases in this order
queue = groups(find(fit), method, values, given, words, columns);
while ~isempty(queue)
  index = queue{end};
  queue(end) = [];
  try
    [records, ran] = batch(index, method{index(1)}, cases, base, coef, ...
                           {values, given, words, columns}, threads);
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

function in = perRing(options, run)
% Which of the options the run takes one value per ring of (the others, one for all).
if strcmp(run, 'balance')
  in = ismember(options, {'StepLength', 'Steps', 'Tolerance', 'MinEdge'});
else
  in = ismember(options, {'StepLength', 'Steps', 'Energy'});
end
end

function bad = wordPerRing(method, words, columns)
% The rows that give a word for an option their run takes one value per ring of.
bad = false(size(method));
if isempty(words)
  return;
end
wordy = ~cellfun('isempty', words);
for run = fieldnames(columns).'
  in = strcmp(method, run{1});
  bad(in) = any(wordy(in, columns.(run{1})), 2).';
end
end

function queue = groups(index, method, values, given, words, columns)
% The cases index in groups that one call can take, a cell of index rows: the same run and
% options given, and the same bits (or words) of the options its run takes one value of.
queue = {};
for run = reshape(unique(method(index)), 1, [])
  in = index(strcmp(method(index), run{1}));
  shared = find(~columns.(run{1}));
  bits = reshape(typecast(reshape(values(in, shared).', [], 1), 'uint32'), ...
                 2 * numel(shared), []).';
  codes = zeros(numel(in), numel(shared) * ~isempty(words));
  for j = 1:size(codes, 2)
    w = words(in, shared(j));
    none = cellfun('isempty', w);
    if ~all(none)
      w(none) = {''};
      [~, ~, codes(:, j)] = unique(w);
    end
  end
  [~, ~, group] = unique([double(given(in, :)), double(bits), codes], 'rows');
  for g = 1:max([group(:); 0])
    queue{end + 1} = in(group == g);   %#ok<AGROW>
  end
end
end

function [records, ran] = batch(index, run, cases, base, coef, options, threads)
% Cases index of the run 'relax' or 'balance' as one batch: records, the results of those
% that ran (a struct array), and ran, which they are (a rejected last step leaves its case
% to run alone). options: {values, given, words, columns} of SWEEP_COLUMNS. Raises what
% the run raises, and sweep:batchElement when the base ring is not a struct of ax, ay, bx
% and by or a ring or set failed its checks.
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
[values, given, words, columns] = options{:};
if ~isempty(words)
  words = words(index, :);
end
options = [{'Threads', threads}, optionList(base.options, values(index, :), ...
           given(index, :), words, columns.(run))];
if strcmp(run, 'balance')
  [ended, info] = ringmech.balance(rings, set, options{:});
else
  [ended, info] = ringmech.relax(rings, set, options{:});
end
if isfield(info, 'error') && ~all(cellfun('isempty', {info.error}))
  error('sweep:batchElement', 'A ring or coefficient set of the batch failed its checks.');
end
if strcmp(run, 'balance')
  energy = [info.energy];
  residual = [info.residual];
  ran = true(1, numel(index));
else
  [energy, residual, ran] = stepped(ended, set, info, threads);
end
measure = ringmech.measure(ended);
records = [];
if any(ran)
  records = resultsOf(index(ran), cases(index(ran)), ring, ended, info(ran), ...
                      energy(ran), residual(ran), measure, ran);
end
end

function [energy, residual, ran] = stepped(relaxed, set, info, threads)
% The energy (ringmech.forces) and the residual (ringmech.inspect) of each relaxed ring:
% one step from it evaluates it and moves it to P(x + h F). ran: the rings whose step
% was taken (a rejected one leaves its case to run alone).
h = [info.stepLength];
[moved, step] = ringmech.relax(relaxed, set, 'StepLength', h, 'Steps', 1, 'Threads', threads);
ran = strcmp({step.stop}, 'steps') | strcmp({step.stop}, 'stationary');
residual = zeros(1, numel(h));
unknown = false(1, numel(h));
for c = {'ax', 'ay', 'bx', 'by'}
  d = abs(moved.(c{1}) - relaxed.(c{1}));
  residual = max(residual, max(d, [], 1));   % exact: the largest of all 320
  unknown = unknown | any(isnan(d), 1);
end
residual(unknown) = NaN;
residual = residual ./ h;
energy = [step.energy];
end

function list = optionList(names, values, given, words, perRing)
% Name-value pairs of the options of cases that give the same ones: those of perRing one
% value per case, the others the first case's (the same for all), a word as given (words
% {} when none is).
list = {};
for j = find(given(1, :))
  if perRing(j)
    list = [list, names(j), {values(:, j).'}];   %#ok<AGROW>
  elseif ~isempty(words) && ~isempty(words{1, j})
    list = [list, names(j), words(1, j)];   %#ok<AGROW>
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
