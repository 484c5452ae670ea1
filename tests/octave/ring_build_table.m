function rows = ring_build_table()
% RING_BUILD_TABLE  Every result and in-place argument of a fixed series of calls.
%   rows = RING_BUILD_TABLE() calls the plug-ins on the path, and ringmech_relax when it
%   is there, and returns their results and, after each call, its arguments, as rows
%   {label, array}: three setups and, on four rings (perturbed, beyond the radius limits
%   and the half-plane rule, across the barrier windows with one node saturating, NaN
%   and Inf coordinates), RING_FORCES, RING_RELAX and ringmech_relax at two step lengths,
%   and RING_MEASURE; ringmech_relax_batch, when it is there, on the four rings at once;
%   ringmech_balance, when it is there, three method steps on each ring with each barrier;
%   then, where the +ringmech layer is on the path, every result of
%   ringmech.setup, ringmech.forces, ringmech.relax (plain, with halvings, with a force
%   tolerance) and ringmech.measure on one of these rings. Two builds agree when their
%   tables agree bit for bit (ring_check).
rows = cell(0, 2);
setups = {{1, 0.8, [1.5, 0.3, 2], [1, 0.4, 0.7], 3, 2, 0.3, 300, [1, 0]}, ...
          {-1.3, 0.2, [1, 1, 1], [0, -2, 0], -1, 0, 1e-3, 5, [NaN, -0]}, ...
          {0, 2, [0.5, 0.5, 0.5], [NaN, 1, -1], 0, 0, 0, 0, [1, 2]}};
for s = 1:numel(setups)
  out = cell(1, 18);
  [out{:}] = RING_SETUP(setups{s}{:});
  rows = add(rows, sprintf('RING_SETUP %d', s), out);
end
rings = sample_rings();
for c = 1:numel(rings)
  [ring, coefficients] = deal(rings{c}{:});
  r = fresh(ring);
  f = cell(1, 5);
  [f{:}] = RING_FORCES(r{:}, coefficients{:}, 0);
  rows = add(rows, sprintf('RING_FORCES ring %d', c), [f, r]);
  for stepLength = [1e-3, 0.5]
    r = fresh(ring);
    energy = Inf;
    [f{:}] = RING_RELAX(r{:}, coefficients{:}, stepLength, 200, energy);
    rows = add(rows, sprintf('RING_RELAX ring %d step %g', c, stepLength), [f, r, {energy}]);
    if exist('ringmech_relax', 'file') == 3
      r = fresh(ring);
      energy = Inf;
      h = cell(1, 11);
      [h{:}] = ringmech_relax(r{:}, coefficients{:}, stepLength, 200, energy);
      rows = add(rows, sprintf('ringmech_relax ring %d step %g', c, stepLength), ...
                 [h, r, {energy}]);
    end
  end
  [f{:}] = RING_MEASURE(ring{:});
  rows = add(rows, sprintf('RING_MEASURE ring %d', c), f);
end
if exist('ringmech_relax_batch', 'file') == 3
  rows = batch_rows(rows, rings);
end
if exist('ringmech_balance', 'file') == 3   % a few method steps on each ring, both barriers
  for c = 1:numel(rings)
    for barrier = [0, 1]
      r = rings{c}{1};
      b = cell(1, 20);
      [b{:}] = ringmech_balance(r{:}, rings{c}{2}{:}, 1e-8, 0.005, 3, 1e-4, barrier);
      rows = add(rows, sprintf('ringmech_balance ring %d barrier %d', c, barrier), b);
    end
  end
end
if ~isempty(which('ringmech.relax'))
  rows = layer_rows(rows, rings{1});
end
end

% ringmech_relax_batch on the rings as columns, sharing one column of each coefficient,
% each ring at its own step length.
function rows = batch_rows(rows, rings)
columns = @(k) cell2mat(cellfun(@(r) r{1}{k}(:), rings, 'UniformOutput', false));
positions = arrayfun(columns, 1:4, 'UniformOutput', false);
coefficients = cellfun(@(v) v(:), rings{1}{2}, 'UniformOutput', false);
h = cell(1, 11);
[h{:}] = ringmech_relax_batch(positions{:}, coefficients{:}, [1e-3, 0.5, 1e-3, 0.5], 200, Inf);
rows = add(rows, 'ringmech_relax_batch', h);
end

% The layer on the first ring, each struct's fields in the order of their names.
function rows = layer_rows(rows, sample)
names = {'aTension', 'aStiff1', 'aRest1', 'aStiff2', 'aRest2', 'latStiff1', 'latRest1', ...
         'latStiff2', 'latRest2', 'bStiff', 'bTension', 'bRest', 'cellStiff', 'cellRest', ...
         'enclCoef', 'enclRest', 'aRadiusMax', 'bRadiusMax'};
coef = ringmech.coefficients(cell2struct(sample{2}(:), names(:), 1));
ring = cell2struct(sample{1}(:), {'ax'; 'ay'; 'bx'; 'by'}, 1);
s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0.3, 2], 'ProfileWidth', [1, 0.4, 0.7], ...
                   'Uniform', [3, 2, 0.3, 300], 'Pair', [1, 0]);
rows = add_struct(rows, 'ringmech.setup', s);
[forces, energy, projected] = ringmech.forces(ring, coef);
rows = add_struct(rows, 'ringmech.forces', struct('forces', forces, 'energy', energy, ...
                                                  'projected', projected));
runs = {{'StepLength', 1e-3, 'Steps', 200}, ...
        {'StepLength', 0.5, 'Steps', 200, 'Halvings', 6}, ...
        {'StepLength', 1e-3, 'Steps', 2000, 'ForceTolerance', 0.05, 'CheckEvery', 50}};
for k = 1:numel(runs)
  [relaxed, info] = ringmech.relax(ring, coef, runs{k}{:});
  rows = add_struct(rows, sprintf('ringmech.relax %d', k), ...
                    struct('ring', relaxed, 'info', info));
end
rows = add_struct(rows, 'ringmech.measure', ringmech.measure(ring));
end

% Every numeric or logical array in a struct and its nested structs, as rows.
function rows = add_struct(rows, label, value)
if isstruct(value)
  for name = sort(fieldnames(value))'
    rows = add_struct(rows, [label, '.', name{1}], value.(name{1}));
  end
elseif isnumeric(value) || islogical(value)
  rows(end + 1, :) = {label, double(value)};
end
end

function rows = add(rows, label, arrays)
for k = 1:numel(arrays)
  rows(end + 1, :) = {sprintf('%s, array %d', label, k), arrays{k}};   %#ok<AGROW>
end
end

% Rings with coefficients near their own measures, each a 1 x 2 cell {ring, coefficients}.
function rings = sample_rings()
ring = cell(1, 4);
[ring{:}, aLength, ~, ~, ~, ~, bLength, ~, ~, latLength, ~, cellArea, ~, enclosedArea, ~] = ...
    RING_SETUP(1, 0.8, [1, 0, 0], [1, 1, 1], 0, 0, 0, 0, [0, 0]);
i = 0:79;
wave = @(a, b) 1 + 0.1 * sin(a * i + b);
latRest = latLength([80, 1:79]);
coefficients = {0.2 * wave(3, 1), 3 * wave(5, 2), aLength .* wave(7, 3), wave(2, 4), ...
                aLength .* wave(11, 5), 2 * wave(13, 6), latRest .* wave(4, 7), ...
                wave(6, 8), latRest .* wave(9, 9), wave(10, 10), 0.3 * wave(12, 11), ...
                bLength .* wave(14, 12), 300 * wave(15, 13), cellArea .* wave(16, 14), ...
                [1, 0.05], 0.95 * enclosedArea, 1, 0.85};
perturbed = {ring{1} .* wave(3, 0.5), ring{2} .* wave(3, 0.5), ring{3} .* wave(4, 1), ...
             ring{4} .* wave(4, 1)};
rings = {{perturbed, coefficients}};

% Beyond both radius limits and across the half-plane rule.
wide = fresh(perturbed);
wide{1} = wide{1} * 1.2 - 0.05;
wide{2} = wide{2} * 1.2;
wide{3} = wide{3} * 1.1;
rings{end + 1} = {wide, coefficients};

% Nodes of contour B across the lateral edges of the barrier windows: 21 just across
% lateral edge 20 (window 1), 60 far across lateral edge 61 (window 2), so far that the
% barrier saturates.
crossed = fresh(perturbed);
crossed = across(crossed, 21, 20, 0.004);
crossed = across(crossed, 60, 61, -2);
rings{end + 1} = {crossed, coefficients};

% A NaN in one coordinate of each contour.
broken = fresh(perturbed);
broken{1}(7) = NaN;
broken{4}(50) = Inf;
rings{end + 1} = {broken, coefficients};
end

% Moves node `node` of contour B to distance d from the line of lateral edge `edge`, on the
% left of its direction from contour A to contour B (d < 0: on its right).
function ring = across(ring, node, edge, d)
a = [ring{1}(edge), ring{2}(edge)];
u = [ring{3}(edge), ring{4}(edge)] - a;
left = [-u(2), u(1)] / norm(u);
p = a + 0.5 * u + d * left;
ring{3}(node) = p(1);
ring{4}(node) = p(2);
end

function c = fresh(c)
c = cellfun(@(v) v * 1, c, 'UniformOutput', false);
end
