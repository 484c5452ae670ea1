function [rings, info] = runBatch(caller, ring, report, trace, arguments)
%runBatch  Internal to the ringmech layer: a batch's end as ringmech.relax or .balance returns it.
%   [rings, info] = ringmech.internal.runBatch(caller, ring, report, trace, arguments)
%   takes what the compiled entry of caller (such as 'ringmech.relax') returned at the end
%   of a batch run for its arguments (a cell array): the rings (a ring set, or a struct of
%   the rings' ax, ay, bx, by, one column per ring), the report of every ring, one column
%   each, and the trace of the run (with a column `ring`), or []. It returns the rings in
%   the form they were given (a ring set, or the struct array given with every ring's
%   coordinates in place, each field shaped as given) and info, a struct array of the
%   reports, both of the batch's size. The report names its fields (report.fields) and says
%   how each is given (layer/reports.h): the same code serves every kind of run. A ring or
%   set that failed its checks keeps its ring as given, and its report holds the error; one
%   warning, ringmech:batchFailures, says how many failed and the first few of them.
%
%   Example:
%     [ring, info, run] = ringmech_layer_relax(rings, coef, 'StepLength', h, 'Steps', n);
%     [rings, info] = ringmech.internal.runBatch('ringmech.relax', ring, run.report, [], ...
%                                                {rings, coef});

given = arguments{1};
n = numel(report.failed);
failed = report.failed ~= 0;
if isfield(report, 'rows')   % a struct array of rings, or one ring for many sets
  shape = size(given);
  if numel(given) == 1
    shape = size(arguments{2});
    given = repmat(given, shape);
  end
  rows = report.rows ~= 0;
  if size(rows, 2) < n
    rows = repmat(rows, 1, n);
  end
  rings = given;
  names = {'ax', 'ay', 'bx', 'by'};
  for c = 1:4
    columns = byRing(ring.(names{c}), rows(c, :));
    if any(failed)
      [rings(~failed).(names{c})] = columns{~failed};
    else
      [rings.(names{c})] = columns{:};
    end
  end
  rowsLike = rows(1, :);
  rings = reshape(rings, shape);
else   % a ring set: it comes back whole
  rings = ring;
  shape = [1, n];
  rowsLike = false(1, n);
end

% The reports, field by field; a failed ring's error.
names = regexp(report.fields, ',', 'split');
flags = regexp(report.logicals, ',', 'split');
fields = cell(1, 2 * numel(names));
for f = 1:numel(names)
  fields(2 * f - 1:2 * f) = {names{f}, byField(report, names{f}, n, failed, rowsLike, flags)};
end
if ~isempty(trace)
  fields(end + 1:end + 2) = {'trace', byRingTrace(trace, n)};
end
errors = cell(1, n);
if any(failed)
  errors(failed) = num2cell(report.failures);
end
info = reshape(struct(fields{:}, 'error', errors), shape);
if any(failed)
  warnFailures(caller, find(failed), report.failures, n);
end
end

% Each ring's value of one field of the report, a 1 x n cell: a stop by its name; a value
% some rings have ([] for the others); the forces, shaped like each ring's ax ([] for a
% failed ring); a flag (a field named in flags) as true or false; else each ring's column,
% as a row.
function values = byField(report, name, n, failed, rowsLike, flags)
v = report.(name);
if strcmp(name, 'stop')
  stops = regexp(report.stopNames, ',', 'split');
  values = stops(v);
elseif isstruct(v) && isfield(v, 'at')
  values = cell(1, n);
  values(v.at) = num2cell(v.values);
elseif isstruct(v)
  parts = fieldnames(v).';
  for p = 1:numel(parts)
    parts{2, p} = byRing(v.(parts{1, p}), rowsLike);
  end
  values = num2cell(struct(parts{:}));
  values(failed) = {[]};
elseif any(strcmp(name, flags))
  values = num2cell(v ~= 0);
elseif size(v, 1) == 1
  values = num2cell(v);
else   % a pair or more per ring: each ring's column as a row
  values = reshape(num2cell(v.', 2), 1, []);
end
end

% One warning for a batch's failed rings: how many, and the first few with their errors.
function warnFailures(caller, which, failures, n)
shown = min(numel(which), 3);
parts = cell(1, shown);
for k = 1:shown
  parts{k} = sprintf('ring %d: %s', which(k), regexprep(failures(k).message, '\.$', ''));
end
more = '';
if numel(which) > shown
  more = sprintf('; and %d more', numel(which) - shown);
end
warning('ringmech:batchFailures', ['%s: %d of %d rings failed their checks ', ...
        'and did not run (info(k).stop is ''error'', info(k).error the error): %s%s.'], ...
        caller, numel(which), n, strjoin(parts, '; '), more);
end

% The columns of m (80 x n) as a 1 x n cell, each a column, or a row where rows(k).
function c = byRing(m, rows)
if all(rows)
  c = reshape(num2cell(reshape(m, 1, size(m, 1), []), [1, 2]), 1, []);
else
  c = num2cell(m, 1);
  for k = find(rows)
    c{k} = c{k}.';
  end
end
end

% Each ring's part of the trace (its rows, and its rings' columns), without the column ring.
function t = byRingTrace(trace, n)
names = fieldnames(trace);
names(strcmp(names, 'ring')) = [];
t = cell(1, n);
for k = 1:n
  mine = trace.ring == k;
  part = struct();
  for j = 1:numel(names)
    v = trace.(names{j});
    if any(strcmp(names{j}, {'ax', 'ay', 'bx', 'by'}))
      part.(names{j}) = v(:, mine);
    else
      part.(names{j}) = v(mine);
    end
  end
  t{k} = part;
end
end
