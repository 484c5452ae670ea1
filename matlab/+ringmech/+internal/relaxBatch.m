function [rings, info] = relaxBatch(ring, report, trace, arguments)
%relaxBatch  Internal to the ringmech layer: a relaxed batch as ringmech.relax returns it.
%   [rings, info] = ringmech.internal.relaxBatch(ring, report, trace, arguments) takes
%   what ringmech_layer_relax returned at the end of a batch run for the arguments of
%   ringmech.relax (a cell array): the relaxed rings (a ring set, or a struct of the rings'
%   ax, ay, bx, by, one column per ring), the report of every ring, one column each, and
%   the trace of the run (with a column `ring`), or []. It returns the rings in the form
%   they were given (a ring set, or the struct array given with every ring's coordinates
%   in place, each field shaped as given) and info, a struct array of the reports, both
%   of the batch's size. A ring or set that failed its checks keeps its ring as given, and
%   its report holds the error.
%
%   Example:
%     [ring, info, run] = ringmech_layer_relax(rings, coef, 'StepLength', h, 'Steps', n);
%     [rings, info] = ringmech.internal.relaxBatch(ring, run.report, [], {rings, coef});

given = arguments{1};
n = numel(report.steps);
failed = report.failed ~= 0;
set = numel(given) == 1 && ndims(given.ax) == 2 && size(given.ax, 1) == 80 && ...
      size(given.ax, 2) > 1;
if set
  rings = ring;
  shape = [1, n];
  rowsLike = false(1, n);
else
  shape = size(given);
  if numel(given) == 1
    shape = size(arguments{2});
    given = repmat(given, shape);
  end
  rowsLike = cellfun('size', {given.ax}, 1) == 1;
  rings = given;
  for name = {'ax', 'ay', 'bx', 'by'}
    columns = byRing(ring.(name{1}), cellfun('size', {given.(name{1})}, 1) == 1);
    [rings(~failed).(name{1})] = columns{~failed};
  end
end

% The reports: forces shaped like each ring's ax; a failed ring's forces [] and its error.
f = report.forces;
forces = num2cell(struct('fax', byRing(f.fax, rowsLike), 'fay', byRing(f.fay, rowsLike), ...
                         'fbx', byRing(f.fbx, rowsLike), 'fby', byRing(f.fby, rowsLike)));
forces(failed) = {[]};
errors = cell(1, n);
errors(failed) = num2cell(report.failures);
stops = regexp(report.stopNames, ',', 'split');
fields = {'steps', num2cell(report.steps), 'accepted', num2cell(report.accepted), ...
          'energy', num2cell(report.energy), 'forces', forces, ...
          'maxForce', num2cell(report.maxForce), 'stepLength', num2cell(report.stepLength), ...
          'halvings', num2cell(report.halvings), 'converged', num2cell(report.converged ~= 0), ...
          'stop', stops(report.stop)};
if ~isempty(trace)
  fields(end + 1:end + 2) = {'trace', byRingTrace(trace, n)};
end
info = struct(fields{:}, 'error', errors);
if ~set   % a ring set comes back whole, one struct
  rings = reshape(rings, shape);
end
info = reshape(info, shape);
end

% The columns of m (80 x n) as a 1 x n cell, each a column, or a row where rows(k).
function c = byRing(m, rows)
if all(rows)
  c = num2cell(m.', 2).';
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
