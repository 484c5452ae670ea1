function test_sweep_batch()
% sweep_batch against sweep_serial, bit for bit (classes, sizes, field names and every bit
% pattern of every result), on 1, 2 and 7 threads, for two case lists:
%   - examples/sweep/cases.csv: every case in one batch;
%   - a list of many groups and failures: cases of several batches (Halvings, Energy,
%     ForceTolerance with CheckEvery given or not, an option in lower case, a whole
%     profile as a coefficient), cases that end with 0 steps, by the tolerance and at a
%     rejected step, and cases that fail or cannot be batched: an unknown coefficient,
%     a coefficient of the wrong size, a NaN coefficient (the last step is rejected), a
%     negative step length among good cases of its batch (the batch is refused as a
%     whole), a vector of steps, an integer class, an empty list and a matrix-shaped list;
%     and balances among them (Method 'balance', the field's name and the word in any
%     case): batches of their own beside the relaxations' that end balanced, at a fold
%     and at the step limit, with Steps, Tolerance and MinEdge per case and the barrier a
%     word shared by a batch ('conservative' and 'Conservative' apart), and cases that
%     must run alone: a Method that names no run, an option of the other run (Halvings
%     for a balance, Barrier for a relaxation), a number for the barrier, a word for
%     the steps.
source = getenv('RINGMECH_SOURCE_DIR');
sweep = fullfile(source, 'examples', 'sweep');
addpath(sweep);
cleanup = onCleanup(@() rmpath(sweep));

% Each list with the cases that must run alone (through sweep_case): all others batched.
[mixed, alone] = mixed_cases();
lists = {'cases.csv', sweep_read_cases(fullfile(sweep, 'cases.csv')), zeros(1, 0)
         'groups and failures', mixed, alone};
for l = 1:size(lists, 1)
  cases = lists{l, 2};
  serial = sweep_serial(cases);
  for threads = [1, 2, 7]
    [results, ranAlone] = sweep_batch(cases, threads);
    where = first_difference(results, serial, 'results');
    expect(isempty(where), '%s, %d threads: sweep_batch differs from sweep_serial at %s', ...
           lists{l, 1}, threads, where);
    expect(isequal(find(ranAlone(:)).', lists{l, 3}), ...
           '%s, %d threads: cases %s ran alone, expected %s', lists{l, 1}, threads, ...
           mat2str(find(ranAlone(:)).'), mat2str(lists{l, 3}));
  end
  stops = unique({serial([serial.ok]).stop});
  fprintf('%s: %d cases, %d failed, stops %s: bit for bit on 1, 2 and 7 threads\n', ...
          lists{l, 1}, numel(cases), sum(~[serial.ok]), strjoin(stops, ' '));
  if l == 1
    expect(all([serial.ok]), 'a case of cases.csv failed');
  else
    expect(all(ismember({'steps', 'tolerance', 'rejected', 'nonfinite', 'balanced', 'fold'}, ...
                        stops)), ...
           'the mixed list ends only by %s', strjoin(stops, ', '));
  end
end

% A base ring whose coordinates are columns and that has a field of its own (sweep_base as a
% user may change it): the results' rings and forces are shaped as it is and keep the field.
folder = tempname();
mkdir(folder);
removal = onCleanup(@() remove_folder(folder));
text = strrep(fileread(fullfile(sweep, 'sweep_base.m')), 'function base = sweep_base()', ...
              'function base = sweep_base_rows()');
write_file(fullfile(folder, 'sweep_base_rows.m'), text);
write_file(fullfile(folder, 'sweep_base.m'), sprintf(['function base = sweep_base()\n', ...
           'base = sweep_base_rows();\n', ...
           'for c = {''ax'', ''ay'', ''bx'', ''by''}\n', ...
           '  base.ring.(c{1}) = base.ring.(c{1})(:);\n', ...
           'end\n', ...
           'base.ring.label = ''columns'';\n', ...
           'end\n']));
addpath(folder);
cases = struct('bTension', {0.1, 0.2, 0.3, 0.4}, 'cellStiff', {[], 250, NaN, []}, ...
               'Steps', {60, 0, 60, 90});
serial = sweep_serial(cases);
[results, ranAlone] = sweep_batch(cases, 2);
rmpath(folder);
where = first_difference(results, serial, 'results');
expect(isempty(where), 'a base ring of columns: sweep_batch differs at %s', where);
expect(isequal(size(serial(1).ring.ax), [80, 1]) && isfield(serial(1).ring, 'label') && ...
       isequal(size(serial(1).info.forces.fax), [80, 1]), 'the base of columns was not used');
expect(isequal(find(ranAlone), 3), 'a base ring of columns: cases %s ran alone, expected 3', ...
       mat2str(find(ranAlone)));
fprintf('test_sweep_batch: a base ring of columns with a field of its own kept\n');

% Lists without cases, or of another shape, keep their size; a bad thread count is refused.
for shape = {zeros(0, 1), zeros(1, 0), [2, 2]}
  cases = repmat(struct('bTension', 0.2, 'Steps', 30), shape{1});
  where = first_difference(sweep_batch(cases, 2), sweep_serial(cases), 'results');
  expect(isempty(where), 'a %s case list: sweep_batch differs at %s', ...
         mat2str(size(cases)), where);
end
for bad = {0, '0'; 1.5, '1.5'; -1, '-1'; Inf, 'Inf'; NaN, 'NaN'; [1, 2], '[1, 2]'; ...
           '4', 'the text ''4'''; 1i, '1i'}.'
  try
    sweep_batch(lists{1, 2}(1:2), bad{1});
    expect(false, 'sweep_batch took %s threads', bad{2});
  catch err
    if strcmp(err.identifier, 'test_sweep_batch:failed')
      rethrow(err);
    end
    expect(strcmp(err.identifier, 'sweep:threads'), '%s threads raised %s: %s', ...
           bad{2}, err.identifier, err.message);
  end
end
fprintf('test_sweep_batch: empty and matrix-shaped lists kept; bad thread counts refused\n');
end

function [cases, alone] = mixed_cases()
% Rows of every column the sweep knows, most left empty; the steps kept small. alone: the
% rows that sweep_batch must leave to sweep_case.
s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.2, 0, 0], 'ProfileWidth', [1, 1, 1]);
rows = {
  % bTension, cellStiff, Steps, Halvings, Energy, ForceTolerance, CheckEvery, other
  % fields, and whether the row runs alone (through sweep_case)
  0.1, [], 300, [], [], [], [], {}, false                 % its batch is refused (row 6):
  0.2, [], 250, [], [], [], [], {}, false                 %   it runs in halves
  0.3, 200, 400, [], [], [], [], {}, false
  0.4, 200, 0, [], [], [], [], {}, false                  % no step: the base ring
  0.5, 200, 300, [], [], [], [], {}, false
  0.6, [], -5, [], [], [], [], {}, true                   % refused: negative steps
  0.7, [], 300, 0, [], [], [], {}, false                  % no halvings: a rejection
  0.2, [], 300, 0, [], [], [], {}, false
  0.3, [], 200, 2, 5.3, [], [], {}, false                 % a first energy to stay below
  0.4, [], 200, 2, 5.2, [], [], {}, false
  0.5, [], 20000, 4, [], 0.05, 50, {}, false              % ends by the tolerance
  0.6, [], 20000, 4, [], 0.05, 50, {}, false
  0.6, [], 20000, 4, [], 0.02, 50, {}, false
  0.3, [], 300, [], [], [], 50, {}, true                  % refused: CheckEvery alone
  0.3, [], 300, [], [], [], [], {'cellStif', 250}, true   % refused: unknown coefficient
  0.3, [], 300, [], [], [], [], {'aStiff1', [3, 3]}, true % refused: wrong size, in a
  0.4, [], 300, [], [], [], [], {'aStiff1', 2}, false     %   batch that runs
  0.3, NaN, 300, [], [], [], [], {}, true                 % NaN: every step rejected
  0.3, NaN, 300, 3, [], [], [], {}, true                  %   in a batch of one
  0.3, [], [100, 200], [], [], [], [], {}, true           % not a scalar: refused
  0.3, [], int32(100), [], [], [], [], {}, true           % another class
  0.3, [], 300, [], [], [], [], {'steps', 150}, false     % an option in lower case
  0.3, [], 300, [], [], [], [], {'aTension', s.profile0}, false   % a whole profile
  0.3, [], 300, [], [], [], [], {'StepLength', 0.004}, false
  0.4, [], 300, [], [], [], [], {'StepLength', 0.003}, false
  0.5, [], 300, 1, [], [], [], {'StepLength', -0.003}, true   % refused, and so its
  0.6, [], 300, 1, [], [], [], {'StepLength', 0.002}, false   %   batch: a batch of one
  0.3, [], [], [], [], [], [], {'Method', 'relax'}, false     % the default, named
  0.1, [], [], [], [], [], [], {'Method', 'balance'}, false   % balanced
  0.5, [], 40, [], [], [], [], {'Method', 'balance'}, false   % at the step limit
  0.3, 100, [], [], [], [], [], {'Method', 'balance'}, false  % a fold, in that batch
  0.4, [], 500, [], [], [], [], {'Method', 'balance', 'Tolerance', 1e-6, ...
                                 'MinEdge', 1e-3}, false      % options per case
  0.5, [], 600, [], [], [], [], {'Method', 'balance', 'Tolerance', 1e-9, ...
                                 'MinEdge', 1e-4}, false
  0.3, [], [], [], [], [], [], {'method', 'BALANCE'}, false   % name and word in any case
  0.2, [], [], [], [], [], [], {'Method', 'balance', 'Barrier', 'conservative'}, false
  0.6, [], 300, [], [], [], [], {'Method', 'balance', 'Barrier', 'conservative'}, false
  0.3, [], [], [], [], [], [], {'Method', 'balance', 'Barrier', 'Conservative'}, false
  0.3, [], [], [], [], [], [], {'Method', 'newton'}, true     % no such run
  0.3, [], [], 2, [], [], [], {'Method', 'balance'}, true     % refused: relax's option
  0.3, [], [], [], [], [], [], {'Barrier', 'conservative'}, true  % refused: balance's
  0.3, [], [], [], [], [], [], {'Method', 'balance', 'Barrier', 1}, true   % not a word
  0.3, [], 'ten', [], [], [], [], {'Method', 'balance'}, true  % a word for the steps
};
alone = find([rows{:, end}]);
rows = rows(:, 1:end - 1);
columns = {'bTension', 'cellStiff', 'Steps', 'Halvings', 'Energy', 'ForceTolerance', ...
           'CheckEvery'};
extra = {};
for r = 1:size(rows, 1)
  extra = union(extra, rows{r, end}(1:2:end));
end
names = [columns, extra(:).'];
values = cell(size(rows, 1), numel(names));
values(:, 1:numel(columns)) = rows(:, 1:numel(columns));
for r = 1:size(rows, 1)
  for k = 1:2:numel(rows{r, end})
    values{r, numel(columns) + find(strcmp(extra, rows{r, end}{k}))} = rows{r, end}{k + 1};
  end
end
cases = cell2struct(values, names, 2);
end

function where = first_difference(a, b, path)
% Where a and b first differ in class, size, field names or bit patterns; '' if nowhere.
where = '';
if ~strcmp(class(a), class(b)) || ~isequal(size(a), size(b))
  where = sprintf('%s (%s %s against %s %s)', path, class(a), mat2str(size(a)), ...
                  class(b), mat2str(size(b)));
elseif isstruct(a)
  names = fieldnames(a);
  if ~isequal(names, fieldnames(b))
    where = sprintf('%s (field names)', path);
    return;
  end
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
elseif isnumeric(a) && ~isempty(a)
  if ~isequal(typecast(a(:), 'uint8'), typecast(b(:), 'uint8'))
    where = sprintf('%s (values %s against %s)', path, mat2str(a, 17), mat2str(b, 17));
  end
elseif ~isequal(a, b)
  where = sprintf('%s (values)', path);
end
end

function write_file(file, text)
fid = fopen(file, 'w');
fwrite(fid, text);
fclose(fid);
end

function remove_folder(folder)
if any(strcmp(folder, strsplit(path(), pathsep())))
  rmpath(folder);
end
confirm_recursive_rmdir(false, 'local');
rmdir(folder, 's');
end

function expect(condition, varargin)
if ~condition
  error('test_sweep_batch:failed', varargin{:});
end
end
