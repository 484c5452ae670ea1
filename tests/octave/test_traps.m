function test_traps()
% The in-place traps of RING_FORCES and RING_RELAX, one row each, with two columns: the raw
% plug-in behaves as its help warns (every claim of the warning holds in this host), and the
% +ringmech layer, used the same way, changes no caller variable and returns bit for bit what
% the plug-in returns on fresh copies of the same values. The parallel row needs Octave's
% parallel package; it is skipped visibly without it, and never when CI=true.
[ring, coef, args] = sample_ring();
rows = {
  'a copy: keep = ax',                          @copy_raw,       @copy_layer
  'a view: x0(1:80), x0(:), reshape(x0, 80, 1)', @view_raw,      @view_layer
  'snapshots of the ring per stage',            @snapshots_raw,  @snapshots_layer
  'a function relaxing its own argument',       @argument_raw,   @argument_layer
  'a number written in a function''s code',     @literal_raw,    @literal_layer
  'a copied cell array (c = ring; c{:})',       @cell_raw,       @cell_layer
  'a range (1:80) as a coordinate',             @range_raw,      @range_layer
  'parallel workers (parcellfun)',              @parallel_raw,   @parallel_layer
  'x0 * 1: a new array that keeps -0',          @times_one_raw,  @times_one_layer
  'one array as two arguments (ay = ax)',       @shared_raw,     @shared_layer
};
skipped = {};
for r = 1:size(rows, 1)
  for column = 2:3
    try
      rows{r, column}(ring, coef, args);
    catch err
      if strcmp(err.identifier, 'test_traps:skip')
        skipped{end + 1} = sprintf('%s: %s', rows{r, 1}, err.message);   %#ok<AGROW>
        break;
      end
      where = {'', 'raw plug-in', 'layer'};
      error('test_traps:failed', 'row "%s", %s column: %s', rows{r, 1}, where{column}, ...
            err.message);
    end
  end
end
fprintf('test_traps: %d traps, each shown with the raw plug-ins and closed by the layer\n', ...
        size(rows, 1) - numel(skipped));
for k = 1:numel(skipped)
  fprintf('SKIPPED %s\n', skipped{k});
end
end

% ---- Rows: the raw plug-in, then the layer ------------------------------------------------

function copy_raw(ring, ~, args)
ax = ring.ax * 1;
before = ax * 1;
keep = ax;
e = Inf;
[~, ~, ~, ~, ~] = RING_RELAX(ax, ring.ay * 1, ring.bx * 1, ring.by * 1, args{:}, 1e-3, 20, e);
expect(~same(keep, before), 'keep = ax; RING_RELAX(ax, ...) left keep unchanged');
end

function copy_layer(ring, coef, args)
keep = ring.ax;
before = ring_of(ring);
[relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20);
expect_ring('keep', struct('ax', keep, 'ay', before.ay, 'bx', before.bx, 'by', before.by), before);
expect_ring('the ring', ring, before);
expect_relax('the relaxed ring', relaxed, info, ring, args, 1e-3, 20, Inf);
[forces, energy, projected] = ringmech.forces(ring, coef);
expect_ring('the ring after ringmech.forces', ring, before);
expect_forces('ringmech.forces', forces, energy, projected, ring, args);
end

function view_raw(ring, ~, args)
views = {@(x0) x0(1:80), @(x0) x0(:), @(x0) reshape(x0, 80, 1)};
for k = 1:numel(views)
  x0 = ring.ax * 1;
  before = x0 * 1;
  x = views{k}(x0);
  [~, ~, ~, ~, ~] = RING_FORCES(x, ring.ay * 1, ring.bx * 1, ring.by * 1, args{:}, 0);
  expect(~same(x0, before), 'view %d of x0: RING_FORCES left x0 unchanged', k);
end
end

function view_layer(ring, coef, args)
views = {@(x0) x0(1:80), @(x0) x0(:), @(x0) reshape(x0, 80, 1)};
for k = 1:numel(views)
  x0 = ring.ax * 1;
  before = x0 * 1;
  r = ring;
  r.ax = views{k}(x0);
  [relaxed, info] = ringmech.relax(r, coef, 'StepLength', 1e-3, 'Steps', 20);
  [forces, energy, projected] = ringmech.forces(r, coef);
  expect(same(x0, before), 'view %d of x0: the layer changed x0', k);
  expect_relax(sprintf('view %d', k), relaxed, info, r, args, 1e-3, 20, Inf);
  expect_forces(sprintf('view %d', k), forces, energy, projected, r, args);
end
end

function snapshots_raw(ring, ~, args)
r = fresh(ring);
ax = r.ax; ay = r.ay; bx = r.bx; by = r.by;
e = Inf;
snap = cell(1, 3);
for s = 1:3
  snap{s} = {ax, ay, bx, by};
  [~, ~, ~, ~, ~] = RING_RELAX(ax, ay, bx, by, args{:}, 1e-3, 20, e);
end
for s = 1:3
  expect(same(snap{s}{1}, ax) && same(snap{s}{4}, by), ...
         'snapshot %d differs from the final ring', s);
end
expect(~same(snap{1}{1}, ring.ax), 'the snapshots hold the initial ring');
end

function snapshots_layer(ring, coef, args)
r = ring;
e = Inf;
snap = cell(1, 3);
for s = 1:3
  snap{s} = r;
  [r, info] = ringmech.relax(r, coef, 'StepLength', 1e-3, 'Steps', 20, 'Energy', e);
  e = info.energy;
end
expect_ring('snapshot 1', snap{1}, ring);
want = ring;
e = Inf;
for s = 1:3
  expect_ring(sprintf('snapshot %d', s), snap{s}, want);
  [want, ~, e] = fresh_relax(want, args, 1e-3, 20, e);
end
expect_ring('the ring after three stages', r, want);
end

function argument_raw(ring, ~, args)
r = fresh(ring);
before = ring_of(r);
relax_own(r.ax, r.ay, r.bx, r.by, args);
expect(~same(r.ax, before.ax), 'a function relaxing its argument left the caller''s ring');
end

function argument_layer(ring, coef, args)
before = ring_of(ring);
relaxed = relax_own_layer(ring, coef);
expect_ring('the caller''s ring', ring, before);
want = fresh_relax(ring, args, 1e-3, 20, Inf);
expect_ring('the function''s result', relaxed, want);
end

function literal_raw(ring, ~, args)
% e = 5 and e = [5, 6] take on the new energy in the function's later runs; e = Inf, a
% function call, does not.
for form = 1:3
  first = literal_energy(form, ring, args);
  second = literal_energy(form, ring, args);
  if form < 3
    expect(first == 5 && second ~= 5, 'literal form %d: the constant kept its value', form);
  else
    expect(isinf(first) && isinf(second), 'e = Inf did not start as Inf in the second run');
  end
end
% The number 5 written in the call: after a ring of lower energy it is the threshold that
% rejects a ring of higher energy (contour A widened), still below 5.
lower = fresh(ring);
higher = struct('ax', ring.ax * 1.01, 'ay', ring.ay * 1.01, 'bx', ring.bx * 1, 'by', ring.by * 1);
[~, low] = fresh_forces(lower, args);
[~, high] = fresh_forces(higher, args);
expect(low < high && high < 5, 'the two sample energies do not lie below 5 in order');
expect(relax_with_literal(lower, args) == 1 && relax_with_literal(higher, args) == 0, ...
       'RING_RELAX(..., 5) inside a function left the constant 5 unchanged');
% energy = 1e9 in a function: the energy it returned changes in the next run, which rejects
% its first step against the energy the constant now holds (a ring within its limits, whose
% energy falls for every one of the steps).
[~, ~, start] = fresh_forces(ring, args);
[e1, accepted1] = relax_from_1e9(start, args);
kept = e1 * 1;
[~, accepted2] = relax_from_1e9(start, args);
expect(accepted1 == 1 && accepted2 == 0, 'energy = 1e9: runs accepted %d, %d', ...
       accepted1, accepted2);
expect(~same(e1, kept), 'energy = 1e9: the energy returned by the first run did not change');
end

function literal_layer(ring, coef, args)
[~, ~, ring] = fresh_forces(ring, args);   % within its limits, as in the raw column
[r1, info1] = relax_from_1e9_layer(ring, coef);
kept = {ring_of(r1), info1.energy * 1};
[r2, info2] = relax_from_1e9_layer(ring, coef);
expect_ring('the first run''s ring after the second run', r1, kept{1});
expect(same(info1.energy, kept{2}), 'the first run''s energy changed in the second run');
expect(info1.accepted == 1 && info2.accepted == 1, 'a run from Energy 1e9 was rejected');
expect_relax('the second run', r2, info2, ring, args, 1e-3, 20, 1e9);
end

function cell_raw(ring, ~, args)
c0 = {ring.ax * 1, ring.ay * 1, ring.bx * 1, ring.by * 1};
before = c0{1} * 1;
c = c0;
[~, ~, ~, ~, ~] = RING_FORCES(c{:}, args{:}, 0);
expect(~same(c0{1}, before), 'c = c0 of a cell array: RING_FORCES left c0{1} unchanged');
end

function cell_layer(ring, coef, args)
c0 = {ring.ax * 1, ring.ay * 1, ring.bx * 1, ring.by * 1};
before = cellfun(@(v) v * 1, c0, 'UniformOutput', false);
c = c0;
r = struct('ax', c{1}, 'ay', c{2}, 'bx', c{3}, 'by', c{4});
[relaxed, info] = ringmech.relax(r, coef, 'StepLength', 1e-3, 'Steps', 20);
[forces, energy, projected] = ringmech.forces(r, coef);
for k = 1:4
  expect(same(c0{k}, before{k}) && same(c{k}, before{k}), 'the layer changed cell %d', k);
end
expect_relax('from the cell''s arrays', relaxed, info, r, args, 1e-3, 20, Inf);
expect_forces('from the cell''s arrays', forces, energy, projected, r, args);
% A copied struct of arrays, the layer's own form of a ring, likewise.
copy = ring;
before = ring_of(ring);
[~, ~] = ringmech.relax(copy, coef, 'StepLength', 1e-3, 'Steps', 20);
expect_ring('the original of a copied ring', ring, before);
end

function range_raw(ring, ~, args)
ax = 1:80;
[~, ~, ~, ~, ~] = RING_FORCES(ax, ring.ay * 1, ring.bx * 1, ring.by * 1, args{:}, 0);
expect(isequal(ax, 1:80), 'a range argument received the in-place writes');
end

function range_layer(ring, coef, args)
r = ring;
r.ax = 1:80;
[forces, energy, projected] = ringmech.forces(r, coef);
[relaxed, info] = ringmech.relax(r, coef, 'StepLength', 1e-6, 'Steps', 2);
expect(isequal(r.ax, 1:80), 'the layer changed the range');
full_ = r;
full_.ax = (1:80) * 1;
expect_forces('a range', forces, energy, projected, full_, args);
expect(~isequal(projected.ax, 1:80), 'the projection of a range was lost');
expect_relax('a range', relaxed, info, full_, args, 1e-6, 2, Inf);
end

function parallel_raw(ring, coef, args)
load_parallel();
% Each worker gets the task's function with the ring in it once, and relaxes that ring
% again in every task it runs: which tasks share a worker decides their energies.
out = parcellfun(2, @(k) ring_trap_worker('raw', ring, coef, args), num2cell(1:6), ...
                 'UniformOutput', false, 'VerboseLevel', 0);
energies = cellfun(@(o) o(1), out);
expect(numel(unique(energies)) > 1, ...
       'six workers'' tasks on one ring gave one energy: no chaining through the ring');
end

function parallel_layer(ring, coef, args)
load_parallel();
out = parcellfun(2, @(k) ring_trap_worker('layer', ring, coef), num2cell(1:6), ...
                 'UniformOutput', false, 'VerboseLevel', 0);
[want, ~, energy] = fresh_relax(ring, args, 1e-3, 20, Inf);
for k = 1:numel(out)
  expect(same(out{k}, [energy, want.ax]), 'task %d: energy %.17g, expected %.17g', k, ...
         out{k}(1), energy);
end
end

function times_one_raw(ring, ~, args)
x0 = ring.ax * 1;
before = x0 * 1;
x = x0 * 1;
[~, ~, ~, ~, ~] = RING_FORCES(x, ring.ay * 1, ring.bx * 1, ring.by * 1, args{:}, 0);
expect(same(x0, before) && ~same(x, before), 'x0 * 1 is not a separate array');
expect(1 / (-0 * 1) < 0 && 1 / (-0 + 0) > 0, 'x * 1 does not keep -0 unlike x + 0');
end

function times_one_layer(ring, coef, args)
% -0 at node 50 of contour A (left half): neither the half-plane rule nor the radius limit
% turns it into +0, so every copy the layer makes must keep it.
r = ring;
r.ax(50) = -0;
r.bx(50) = -0;
[relaxed, info] = ringmech.relax(r, coef, 'StepLength', 1e-3, 'Steps', 0);
expect_ring('a run of no steps', relaxed, r);
[~, ~, projected] = ringmech.forces(r, coef);
expect(1 / projected.ax(50) < 0 && 1 / projected.bx(50) < 0, 'the projection lost -0');
expect_relax('-0 in the ring', relaxed, info, r, args, 1e-3, 0, Inf);
end

function shared_raw(ring, ~, args)
r = fresh(ring);
try
  [~, ~, ~, ~, ~] = RING_FORCES(r.ax, r.ax, r.bx, r.by, args{:}, 0);
  expect(false, 'ay = ax was accepted');
catch err
  expect(strcmp(err.identifier, 'RING_FORCES:sharedArgument'), 'ay = ax raised %s: %s', ...
         err.identifier, err.message);
end
end

function shared_layer(ring, coef, args)
r = ring;
r.ay = r.ax;
before = ring_of(r);
[relaxed, info] = ringmech.relax(r, coef, 'StepLength', 1e-3, 'Steps', 20);
[forces, energy, projected] = ringmech.forces(r, coef);
expect_ring('a ring with ay = ax', r, before);
expect_relax('ay = ax', relaxed, info, fresh(r), args, 1e-3, 20, Inf);
expect_forces('ay = ax', forces, energy, projected, fresh(r), args);
end

% ---- Functions that use the plug-ins as the traps describe ---------------------------------

function relax_own(ax, ay, bx, by, args)
e = Inf;
[~, ~, ~, ~, ~] = RING_RELAX(ax, ay, bx, by, args{:}, 1e-3, 20, e);
end

function relaxed = relax_own_layer(ring, coef)
relaxed = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20);
end

% The value the variable of `form` holds when the function starts, before the call that may
% overwrite it: e = 5, e = [5, 6] or e = Inf.
function before = literal_energy(form, ring, args)
r = fresh(ring);
switch form
  case 1
    e = 5;
  case 2
    e = [5, 6];
  case 3
    e = Inf;
end
before = e(1) * 1;
[~, ~, ~, ~, ~] = RING_RELAX(r.ax, r.ay, r.bx, r.by, args{:}, 0.001, 1, e);
end

% One step with the number 5 written in the call as the energy threshold.
function accepted = relax_with_literal(r, args)
r = fresh(r);
[~, ~, ~, ~, accepted] = RING_RELAX(r.ax, r.ay, r.bx, r.by, args{:}, 0.001, 1, 5);
end

function [energy, accepted] = relax_from_1e9(ring, args)
r = fresh(ring);
energy = 1e9;
[~, ~, ~, ~, accepted] = RING_RELAX(r.ax, r.ay, r.bx, r.by, args{:}, 1e-3, 20, energy);
end

function [relaxed, info] = relax_from_1e9_layer(ring, coef)
[relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20, 'Energy', 1e9);
end

% ---- The plug-ins on fresh copies, and comparisons ------------------------------------------

% A circular ring of radii 1 and 0.8 whose contour A reaches past its radius limit of 0.9, so
% that the projection moves it, and coefficients resting at its measures: the ring, the
% coefficient set and its 18 values in argument order.
function [ring, coef, args] = sample_ring()
s = ringmech.setup(1, 0.8, 'ProfileAmp', [0.1, 0, 0]);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 1, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 1, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0, 'bRest', s.bLength, ...
    'cellStiff', 1, 'cellRest', s.cellArea, 'enclCoef', [0.1, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 0.9, 'bRadiusMax', 2);
args = struct2cell(coef).';
ring = s.ring;
end

function r = fresh(r)
r.ax = r.ax * 1;
r.ay = r.ay * 1;
r.bx = r.bx * 1;
r.by = r.by * 1;
end

function r = ring_of(r)
r = struct('ax', r.ax * 1, 'ay', r.ay * 1, 'bx', r.bx * 1, 'by', r.by * 1);
end

% RING_FORCES on fresh copies of the ring: forces, energy and the projected ring.
function [forces, energy, projected] = fresh_forces(ring, args)
projected = ring_of(ring);
[fax, fay, fbx, fby, energy] = RING_FORCES(projected.ax, projected.ay, projected.bx, ...
                                           projected.by, args{:}, 0);
forces = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby);
end

% RING_RELAX on fresh copies of the ring and the energy.
function [relaxed, forces, energy, accepted] = fresh_relax(ring, args, h, n, energy)
relaxed = ring_of(ring);
energy = energy * 1;
[fax, fay, fbx, fby, accepted] = RING_RELAX(relaxed.ax, relaxed.ay, relaxed.bx, ...
                                            relaxed.by, args{:}, h, n, energy);
forces = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby);
end

function expect_relax(label, relaxed, info, ring, args, h, n, energy)
[want, forces, energy, accepted] = fresh_relax(ring, args, h, n, energy);
expect_ring(label, relaxed, want);
fields = {'fax', 'fay', 'fbx', 'fby'};
for k = 1:4
  ring_check([label, ': ', fields{k}], info.forces.(fields{k}), forces.(fields{k}));
end
ring_check([label, ': energy'], info.energy, energy);
ring_check([label, ': accepted'], info.accepted, accepted);
end

function expect_forces(label, forces, energy, projected, ring, args)
[wantForces, wantEnergy, wantProjected] = fresh_forces(ring, args);
fields = {'fax', 'fay', 'fbx', 'fby'};
for k = 1:4
  ring_check([label, ': ', fields{k}], forces.(fields{k}), wantForces.(fields{k}));
end
ring_check([label, ': energy'], energy, wantEnergy);
expect_ring([label, ': projected'], projected, wantProjected);
end

function expect_ring(label, got, want)
fields = {'ax', 'ay', 'bx', 'by'};
for k = 1:4
  ring_check([label, ': ', fields{k}], got.(fields{k}), want.(fields{k}));
end
end

function yes = same(a, b)
yes = isequal(size(a), size(b)) && all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64'));
end

function load_parallel()
try
  pkg('load', 'parallel');
catch err
  if strcmp(getenv('CI'), 'true')
    error('test_traps:failed', ['pkg load parallel failed (%s); CI=true requires the ', ...
          'parallel row: install octave-parallel (scripts/setup)'], err.message);
  end
  error('test_traps:skip', 'the parallel package is not installed (%s)', err.message);
end
end

function expect(condition, varargin)
if ~condition
  error('test_traps:failed', varargin{:});
end
end
