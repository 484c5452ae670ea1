function test_layer()
% The +ringmech layer against the raw plug-ins, bit for bit, on fresh copies: ringmech.setup,
% .coefficients, .forces, .measure and .relax with its default options over the generated
% tables of rings and calls; info.steps against a replay of one-step RING_RELAX calls on
% rings rejected early, late and never; a halving run and tolerance runs checked step by
% step against the same replay; every way a run ends, the trace and runs of many slices
% against the replay and RING_RELAX; then shapes, extra fields, scalar coefficients, a
% changed coefficient, the m-code table of coefficients against the compiled one,
% ringmech.coefficients() and ringmech.plot. The layer refuses what RING_SETUP and
% RING_FORCES take as they come but no study can mean: radii that are not finite and
% positive, contour B not inside contour A (ringmech:badRadius), radius limits that are NaN
% or not positive (ringmech:badCoefficient); those rows of the tables expect the refusal.
nq = 0;
nq = nq + check_setup();
nq = nq + check_forces_and_measure();
nq = nq + check_relax_default();
nq = nq + check_steps();
nq = nq + check_halving();
nq = nq + check_tolerance();
nq = nq + check_ends();
nq = nq + check_trace();
nq = nq + check_slices();
check_details();
fprintf('test_layer: %d quantities bit for bit against the plug-ins and the replay\n', nq);
end

% ---- The layer against the plug-ins -------------------------------------------------------

function nq = check_setup()
names = {'ax', 'ay', 'bx', 'by', 'aLength', 'aLengthCopy', 'profile0', 'profile1', ...
         'uniform0', 'bLength', 'profile2', 'uniform1', 'latLength', 'uniform2', ...
         'cellArea', 'uniform3', 'enclosedArea', 'pairOut'};
nq = 0;
cases = ring_setup_cases(4242);
for c = 1:numel(cases)
  a = cases{c}.args;
  want = cell(1, 18);
  [want{:}] = RING_SETUP(a{:});
  call = @() ringmech.setup(a{1}, a{2}, 'ProfileAmp', a{3}, 'ProfileWidth', a{4}, ...
                            'Uniform', [a{5:8}], 'Pair', a{9});
  if ~(a{1} > 0 && a{1} < Inf && a{2} > 0 && a{2} < a{1})
    expect_refused(cases{c}.name, call, 'ringmech:badRadius');
    continue;
  end
  s = call();
  for q = 1:18
    if q <= 4
      got = s.ring.(names{q});
    else
      got = s.(names{q});
    end
    nq = nq + ring_check([cases{c}.name, ': ', names{q}], got, want{q});
  end
  expect(isequal(fieldnames(s).', [{'ring'}, names(5:end)]), 'ringmech.setup fields: %s', ...
         strjoin(fieldnames(s).', ', '));
end
% The defaults: amplitudes 0, widths 1, uniform values 0, pair 0.
want = cell(1, 18);
[want{:}] = RING_SETUP(1.5, 0.5, [0, 0, 0], [1, 1, 1], 0, 0, 0, 0, [0, 0]);
s = ringmech.setup(1.5, 0.5);
for q = 5:18
  nq = nq + ring_check(['defaults: ', names{q}], s.(names{q}), want{q});
end
end

function nq = check_forces_and_measure()
nq = 0;
cases = ring_force_cases(2718);
for c = 1:numel(cases)
  k = cases{c};
  if strcmp(k.shape, 'long')
    continue;   % the layer takes rings of exactly 80 nodes
  end
  ring = as_ring(k.st, k.shape);
  if ~limits_taken(k.p)
    expect_refused(k.name, @() ringmech.coefficients(k.p), 'ringmech:badCoefficient');
    continue;
  end
  coef = ringmech.coefficients(k.p);
  before = ring_copy(ring);
  [forces, energy, projected] = ringmech.forces(ring, coef);
  [f, out] = ring_forces_call(k.st, k.p, 0, k.shape);
  nq = nq + same_forces([k.name, ': ringmech.forces'], forces, f);
  nq = nq + ring_check([k.name, ': energy'], energy, f.energy);
  nq = nq + same_ring([k.name, ': projected'], projected, out);
  m = ringmech.measure(ring);
  want = cell(1, 5);
  [want{:}] = RING_MEASURE(k.st.ax * 1, k.st.ay * 1, k.st.bx * 1, k.st.by * 1);
  fields = {'aLength', 'bLength', 'latLength', 'cellArea', 'enclosedArea'};
  for q = 1:5
    nq = nq + ring_check([k.name, ': ', fields{q}], m.(fields{q}), want{q});
  end
  nq = nq + ring_check([k.name, ': lateral'], m.lateral, want{3}([80, 1:79]));
  same_ring([k.name, ': the ring after the layer'], ring, before);
end
end

% With the default options ringmech.relax is one RING_RELAX call on copies; calls the layer
% refuses (a step length not positive and finite, a step count not whole) are refused with
% ringmech:badOption.
function nq = check_relax_default()
nq = 0;
cases = ring_relax_cases(31337);
refused = 0;
for c = 1:numel(cases)
  k = cases{c};
  if strcmp(k.shape, 'long')
    continue;
  end
  ring = as_ring(k.st, k.shape);
  if ~limits_taken(k.p)
    expect_refused(k.name, @() ringmech.coefficients(k.p), 'ringmech:badCoefficient');
    continue;
  end
  coef = ringmech.coefficients(k.p);
  valid = k.stepLength > 0 && isfinite(k.stepLength) && ...
          (k.stepCount == Inf || (k.stepCount >= 0 && k.stepCount == round(k.stepCount)));
  if ~valid
    try
      ringmech.relax(ring, coef, 'StepLength', k.stepLength, 'Steps', k.stepCount, ...
                     'Energy', k.energy);
      expect(false, '%s: the layer accepted step length %g, steps %g', k.name, ...
             k.stepLength, k.stepCount);
    catch err
      expect(strcmp(err.identifier, 'ringmech:badOption'), '%s: %s', k.name, err.message);
    end
    refused = refused + 1;
    continue;
  end
  before = ring_copy(ring);
  [relaxed, info] = ringmech.relax(ring, coef, 'StepLength', k.stepLength, ...
                                   'Steps', k.stepCount, 'Energy', k.energy);
  [f, out, energy, accepted] = ring_relax_call(k.st, k.p, k.stepLength, k.stepCount, ...
                                               k.energy, k.shape);
  nq = nq + same_ring([k.name, ': ring'], relaxed, out);
  nq = nq + same_forces([k.name, ': forces'], info.forces, f);
  nq = nq + ring_check([k.name, ': energy'], info.energy, energy);
  nq = nq + ring_check([k.name, ': accepted'], info.accepted, accepted);
  want = replay(ring, coef, k.stepLength, k.stepCount, k.energy, 0, [], 100);
  nq = nq + ring_check([k.name, ': steps'], info.steps, want.steps);
  expect(info.stepLength == k.stepLength && info.halvings == 0 && ~info.converged, ...
         '%s: stepLength, halvings or converged changed', k.name);
  same_ring([k.name, ': the ring after the layer'], ring, before);
end
expect(refused >= 5, 'only %d table calls were refused by the layer', refused);
end

% ---- info.steps, halvings and the tolerance against the replay ----------------------------

% Rings rejected early (at the first step, and at the second, where the projection raises
% the energy), late (after about 1450 steps) and never.
function nq = check_steps()
nq = 0;
[demo, coef] = demo_ring();
[sample, sampleCoef] = sample_ring();
runs = {
  'rejected at the first step', sample, sampleCoef, 1e-3, 20, 0.1
  'rejected at the second step', sample, sampleCoef, 1e-3, 20, Inf
  'rejected late', demo, coef, 0.005, 5000, Inf
  'never rejected', demo, coef, 0.005, 300, Inf
  'never rejected, no steps', demo, coef, 0.005, 0, 7.5
};
stepsSeen = zeros(1, size(runs, 1));
for r = 1:size(runs, 1)
  [label, ring, c, h, n, e] = runs{r, :};
  [relaxed, info] = ringmech.relax(ring, c, 'StepLength', h, 'Steps', n, 'Energy', e);
  want = replay(ring, c, h, n, e, 0, [], 100);
  nq = nq + same_outcome(label, relaxed, info, want);
  stepsSeen(r) = info.steps;
end
expect(stepsSeen(1) == 0 && stepsSeen(2) == 1 && stepsSeen(3) > 1000 && stepsSeen(3) < 5000 ...
       && stepsSeen(4) == 300 && stepsSeen(5) == 0, 'the runs took %s steps', ...
       mat2str(stepsSeen));
end

% Halvings: the demo's ring, rejected about step 1444 and again after each halving. For
% every step count up to the end, the run of that many steps equals the replay after that
% many accepted steps.
function nq = check_halving()
[ring, coef] = demo_ring();
[~, states] = replay(ring, coef, 0.005, Inf, Inf, 4, [], 100);
final = states{end};
expect(final.halvings == 4 && final.accepted == 0 && final.stepLength == 0.005 / 16, ...
       'the halving replay ended with %d halvings, accepted %d', final.halvings, final.accepted);
nq = 0;
for k = 1:final.steps + 1
  [relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', k, ...
                                   'Halvings', 4);
  want = states{min(k, numel(states))};
  if k > final.steps
    want = final;
  end
  nq = nq + same_outcome(sprintf('halvings, %d steps', k), relaxed, info, want);
end
end

% Tolerances: met after a few checks, at every step, never (the halvings end the run), Inf
% (met at the first check) and exactly the largest force of the second check (met there:
% "at most"); for several step counts, each against the replay of the same options.
function nq = check_tolerance()
[ring, coef] = demo_ring();
nq = 0;
[~, states] = replay(ring, coef, 0.005, 100, Inf, 0, [], 100);
exact = states{100}.maxForce;
runs = {0.05, 50, 0; 0.05, 7, 0; 0.05, 1, 0; 1e-6, 100, 2; Inf, 30, 0; exact, 50, 0};
for r = 1:size(runs, 1)
  [tolerance, every, halvings] = runs{r, :};
  want = replay(ring, coef, 0.005, Inf, Inf, halvings, tolerance, every);
  ends = want.steps;
  for n = unique([1, every - 1, every, every + 1, 2 * every + 3, ends - 1, ends, ends + 1, Inf])
    if n < 1
      continue;
    end
    [relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', n, ...
                                     'Halvings', halvings, 'ForceTolerance', tolerance, ...
                                     'CheckEvery', every);
    expected = replay(ring, coef, 0.005, n, Inf, halvings, tolerance, every);
    label = sprintf('tolerance %g, every %d, halvings %d, %g steps', tolerance, every, ...
                    halvings, n);
    nq = nq + same_outcome(label, relaxed, info, expected);
  end
  expect(want.converged == (tolerance >= 0.05 || tolerance == exact), ...
         'tolerance %g: converged %d', tolerance, want.converged);
  expect(tolerance ~= exact || (want.steps == 100 && want.maxForce == exact), ...
         'the tolerance equal to a largest force was not met there');
end
end

% ringmech.relax's rules, walked one step at a time: every call of RING_RELAX takes one
% step, on copies, from the ring and energy the previous one left (one-step calls chain
% exactly like one call of many steps). The layer's calls end after `limit` accepted steps
% in all, or after `every` of them when a tolerance is given; after each such call the
% tolerance is checked on the forces it returned, and a rejection halves the step length
% while halvings are left. A step that leaves every coordinate's bits as they were ends
% the run. Returns the outcome, and the outcome after each accepted step.
function [out, states] = replay(ring, coef, h, limit, energy, allowed, tolerance, every)
args = struct2cell(coef).';
r = ring_copy(ring);
zero = zeros(size(ring.ax));
f = struct('fax', zero, 'fay', zero, 'fbx', zero, 'fby', zero);
e = energy * 1;
done = 0;
halvings = 0;
converged = false;
states = {};
while true
  chunk = limit - done;
  if ~isempty(tolerance)
    chunk = min(chunk, every);
  end
  moved = 0;
  accepted = 1;
  still = false;
  while moved < chunk
    before = ring_copy(r);
    [fax, fay, fbx, fby, accepted] = RING_RELAX(r.ax, r.ay, r.bx, r.by, args{:}, h, 1, e);
    f = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby);
    if accepted == 0
      break;
    end
    moved = moved + 1;
    done = done + 1;
    states{end + 1} = outcome(r, f, e, 1, done, h, halvings, false);   %#ok<AGROW>
    still = same_bits(before, r);
    if still
      break;
    end
  end
  if still
    converged = ~isempty(tolerance) && largest(f) <= tolerance;
    break;
  end
  if ~isempty(tolerance) && chunk > 0 && largest(f) <= tolerance
    converged = true;
    break;
  end
  if accepted == 0 && halvings < allowed
    h = h / 2;
    halvings = halvings + 1;
  elseif accepted == 0 || done >= limit
    break;
  end
end
out = outcome(r, f, e, accepted, done, h, halvings, converged);
if converged
  out.stop = 'tolerance';
elseif still
  out.stop = 'stationary';
elseif accepted == 0 && (~isfinite(e) || ~isfinite(largest(f)))
  out.stop = 'nonfinite';
elseif accepted == 0
  out.stop = 'rejected';
else
  out.stop = 'steps';
end
states{end + 1} = out;
end

% Every coordinate with the same bits (+0 and -0 differ).
% Whether the layer takes the radius limits of a coefficient table: each positive (Inf too).
function taken = limits_taken(p)
taken = all(p.aRadiusMax(:) > 0) && all(p.bRadiusMax(:) > 0);
end

% A call the layer must refuse with `identifier`.
function expect_refused(label, call, identifier)
try
  call();
  got = '';
catch err
  got = err.identifier;
end
expect(strcmp(got, identifier), '%s: refused with "%s", not %s', label, got, identifier);
end

function same = same_bits(a, b)
same = true;
for n = {'ax', 'ay', 'bx', 'by'}
  same = same && isequal(typecast(a.(n{1})(:), 'uint64'), typecast(b.(n{1})(:), 'uint64'));
end
end

function o = outcome(r, f, e, accepted, steps, h, halvings, converged)
o = struct('ring', ring_copy(r), 'forces', f, 'energy', e * 1, 'accepted', accepted, ...
           'steps', steps, 'stepLength', h, 'halvings', halvings, 'converged', converged, ...
           'maxForce', largest(f), 'stop', 'steps');
end

function m = largest(f)
v = abs([f.fax(:); f.fay(:); f.fbx(:); f.fby(:)]);
m = max(v);
if any(isnan(v))
  m = NaN;
end
end

function nq = same_outcome(label, relaxed, info, want)
nq = same_ring([label, ': ring'], relaxed, want.ring);
nq = nq + same_forces([label, ': forces'], info.forces, want.forces);
fields = {'energy', 'accepted', 'steps', 'stepLength', 'halvings', 'maxForce'};
for q = 1:numel(fields)
  nq = nq + ring_check([label, ': ', fields{q}], info.(fields{q}), want.(fields{q}));
end
expect(isequal(info.converged, want.converged), '%s: converged %d, expected %d', label, ...
       info.converged, want.converged);
expect(strcmp(info.stop, want.stop), '%s: stop %s, expected %s', label, info.stop, want.stop);
end

% ---- How a run ends, the trace, runs of many slices -----------------------------------------

% Every end against the replay: the step limit, the tolerance, a rejection after halvings, a
% rejection of a non-finite step, and a step that moves nothing (the ring with every force
% coefficient 0, where 1.0.0 counted every step of the limit; a ring of lateral springs,
% still after 22 steps; the same within a tolerance).
function nq = check_ends()
nq = 0;
[demo, coef] = demo_ring();
[still, stillCoef] = still_ring();
[drifting, driftCoef] = drifting_ring(1, Inf);
zero = stillCoef;
zero.latStiff1(:) = 0;
runs = {
  'steps', demo, coef, 0.005, 300, 0, []
  'tolerance', demo, coef, 0.005, Inf, 0, 0.05
  'rejected', demo, coef, 0.005, Inf, 2, []
  'nonfinite', drifting, driftCoef, 0.5, Inf, 2, []
  'stationary', demo, zero, 0.005, 1e6, 0, []
  'stationary', still, stillCoef, 0.2, Inf, 0, []
  'stationary', still, stillCoef, 0.2, Inf, 0, 1e-20
  'tolerance', still, stillCoef, 0.2, Inf, 0, 1e-3
};
for r = 1:size(runs, 1)
  [stop, ring, c, h, n, halvings, tolerance] = runs{r, :};
  options = {'StepLength', h, 'Steps', n, 'Halvings', halvings};
  if ~isempty(tolerance)
    options = [options, {'ForceTolerance', tolerance, 'CheckEvery', 30}];
  end
  [relaxed, info] = ringmech.relax(ring, c, options{:});
  want = replay(ring, c, h, n, Inf, halvings, tolerance, 30);
  label = sprintf('run %d (%s)', r, stop);
  nq = nq + same_outcome(label, relaxed, info, want);
  expect(strcmp(info.stop, stop), '%s ended %s', label, info.stop);
end
% The ring that no force moves: 1.0.0 reported all 10^6 steps.
[~, info] = ringmech.relax(demo, zero, 'StepLength', 0.005, 'Steps', 1e6);
expect(info.steps <= 2 && strcmp(info.stop, 'stationary'), ...
       'a ring that nothing moves took %d steps and ended %s', info.steps, info.stop);
end

% The trace: every k-th accepted step and the last, each row what a run ending at that step
% reports (and the ring after it), on the demo's ring through its four halvings and on rings
% that end otherwise.
function nq = check_trace()
nq = 0;
[demo, coef] = demo_ring();
[still, stillCoef] = still_ring();
runs = {demo, coef, 0.005, 5000, 4, 7; demo, coef, 0.005, 300, 0, 100; ...
        demo, coef, 0.005, 300, 0, 1; still, stillCoef, 0.2, Inf, 0, 5; ...
        demo, coef, 0.005, 0, 0, 3};
for r = 1:size(runs, 1)
  [ring, c, h, n, halvings, k] = runs{r, :};
  rings = isfinite(n);
  options = {'StepLength', h, 'Steps', n, 'Halvings', halvings, 'RecordEvery', k};
  if rings
    options = [options, {'RecordRings', true}];
  end
  [~, info] = ringmech.relax(ring, c, options{:});
  [want, states] = replay(ring, c, h, n, Inf, halvings, [], 100);
  steps = [k:k:want.steps, want.steps];
  steps = unique(steps(steps >= 1));
  t = info.trace;
  label = sprintf('trace %d', r);
  expect(isequal(t.step, steps(:)), '%s: steps %s, expected %s', label, mat2str(t.step.'), ...
         mat2str(steps));
  for j = 1:numel(steps)
    s = states{steps(j)};
    nq = nq + ring_check(sprintf('%s, step %d: energy', label, steps(j)), t.energy(j), s.energy);
    nq = nq + ring_check(sprintf('%s, step %d: maxForce', label, steps(j)), t.maxForce(j), ...
                         s.maxForce);
    nq = nq + ring_check(sprintf('%s, step %d: stepLength', label, steps(j)), ...
                         t.stepLength(j), s.stepLength);
    if rings
      got = struct('ax', t.ax(:, j).', 'ay', t.ay(:, j).', 'bx', t.bx(:, j).', ...
                   'by', t.by(:, j).');
      nq = nq + same_ring(sprintf('%s, step %d: ring', label, steps(j)), got, s.ring);
    end
  end
  expect(rings == isfield(t, 'ax') && size(t.energy, 2) == 1, '%s: the fields', label);
end
[~, info] = ringmech.relax(demo, coef, 'StepLength', 0.005, 'Steps', 10);
expect(~isfield(info, 'trace'), 'a run without RecordEvery has a trace');
end

% Runs longer than one slice (65536 steps) give the bits of one RING_RELAX call on copies;
% their trace is joined across the slices.
function nq = check_slices()
nq = 0;
[ring, coef] = drifting_ring(1e-7, Inf);
args = struct2cell(coef).';
for n = [65535, 65536, 65537, 200000]
  [relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', n, ...
                                   'RecordEvery', 50000);
  [f, out, energy, accepted] = ring_relax_call(ring, coef, 0.005, n, Inf);
  label = sprintf('%d steps', n);
  nq = nq + same_ring([label, ': ring'], relaxed, out);
  nq = nq + same_forces([label, ': forces'], info.forces, f);
  nq = nq + ring_check([label, ': energy'], info.energy, energy);
  expect(accepted == 1 && info.steps == n && strcmp(info.stop, 'steps') && ...
         isequal(info.trace.step, unique([50000:50000:n, n]).'), ...
         '%s: %d steps, %s, trace %s', label, info.steps, info.stop, mat2str(info.trace.step));
end
end

% A ring of lateral springs a little longer at rest than its lateral edges, nothing else:
% it relaxes until its steps round to nothing (with step length 0.2, at step 22).
function [ring, coef] = still_ring()
s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
z = zeros(1, 80);
coef = ringmech.coefficients('aTension', z, 'aStiff1', z, 'aRest1', s.aLength, ...
    'aStiff2', z, 'aRest2', s.aLength, 'latStiff1', 1, 'latRest1', m.lateral * 1.01, ...
    'latStiff2', z, 'latRest2', m.lateral, 'bStiff', z, 'bTension', z, 'bRest', s.bLength, ...
    'cellStiff', z, 'cellRest', s.cellArea, 'enclCoef', [0, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 2, 'bRadiusMax', 2);
ring = s.ring;
end

% Only the linear enclosed-area term: a constant energy and contour B pushed outwards at
% every step, for ever (until it overflows, if `rate` is large).
function [ring, coef] = drifting_ring(rate, limit)
[ring, coef] = still_ring();
coef.latStiff1(:) = 0;
coef.enclCoef = [0, rate];
coef.aRadiusMax = limit;
coef.bRadiusMax = limit;
end

% ---- Details ---------------------------------------------------------------------------------

function check_details()
[ring, coef] = demo_ring();
args = struct2cell(coef).';

% Columns stay columns; other fields of the ring are kept; forces take ring.ax's shape.
col = struct('ax', ring.ax(:), 'ay', ring.ay(:), 'bx', ring.bx, 'by', ring.by(:), ...
             'label', 'mine');
[relaxed, info] = ringmech.relax(col, coef, 'StepLength', 0.005, 'Steps', 10);
expect(isequal(size(relaxed.ax), [80, 1]) && isequal(size(relaxed.bx), [1, 80]) && ...
       isequal(size(info.forces.fbx), [80, 1]) && strcmp(relaxed.label, 'mine'), ...
       'shapes or extra fields of the ring were not kept');
[f, out] = ring_relax_call(ring, coef, 0.005, 10, Inf);
same_ring('a ring of columns', struct('ax', relaxed.ax.', 'ay', relaxed.ay.', ...
          'bx', relaxed.bx, 'by', relaxed.by.'), out);
[~, ~, projected] = ringmech.forces(col, coef);
expect(strcmp(projected.label, 'mine') && isequal(size(projected.ay), [80, 1]), ...
       'ringmech.forces did not keep the ring''s shapes and fields');

% A scalar coefficient expands to 80 equal elements; a column becomes a row; a struct of
% the 18 names in any order gives the same set.
given = [fieldnames(coef).'; args];
given(2, 2) = {3};               % aStiff1
given(2, 7) = {coef.latRest1(:)};
c1 = ringmech.coefficients(given{:});
expect(isequal(c1.aStiff1, repmat(3, 1, 80)) && isequal(c1.latRest1, coef.latRest1), ...
       'a scalar or a column was not made a row of 80');
shuffled = cell2struct(given(2, end:-1:1), given(1, end:-1:1), 2);
c2 = ringmech.coefficients(shuffled);
expect(isequal(fieldnames(c2), fieldnames(coef)) && isequal(c2, c1), ...
       'a shuffled struct gave another set');

% A coefficient changed in the struct takes effect at the next call.
[~, e1] = ringmech.forces(ring, coef);
changed = coef;
changed.aTension(40) = 2;
[~, e2] = ringmech.forces(ring, changed);
a = args;
a{1} = changed.aTension;
[~, ~, ~, ~, e3] = RING_FORCES(ring.ax * 1, ring.ay * 1, ring.bx * 1, ring.by * 1, a{:}, 0);
expect(e1 ~= e2 && same(e2, e3), 'a changed coefficient had no effect');

% The layer's m-code table of coefficients is the compiled entries' table: the same names in
% the same order, each of the same size (a scalar for each 80-element one, which the
% compiled table expands; the others given whole, which it takes only at its own size).
[tnames, tcounts] = ringmech.internal.coefficientTable();
tvalues = arrayfun(@(n) ones(1, n * (n < 80) + (n == 80)), tcounts, 'UniformOutput', false);
pairs = [tnames; tvalues];
compiled = ringmech.coefficients(pairs{:});
expect(isequal(fieldnames(compiled).', tnames) && ...
       isequal(cellfun(@numel, struct2cell(compiled)).', tcounts), ...
       'coefficientTable differs from the compiled table of coefficients');

% ringmech.coefficients() lists every name with its size.
text = evalc('ringmech.coefficients()');
names = fieldnames(coef);
for k = 1:numel(names)
  expect(~isempty(regexp(text, ['\n\s+', names{k}, '\s+(80 or 1|2|1)\s+\S'], 'once')), ...
         'ringmech.coefficients() does not list %s:\n%s', names{k}, text);
end

% ringmech.plot draws both closed contours and the lateral edges, and keeps the hold state.
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
fig = figure('visible', 'off');
cleanup = onCleanup(@() close(fig));
h = ringmech.plot(ring);
expect(isequal(row(get(h.contourA, 'xdata')), [ring.ax, ring.ax(1)]) && ...
       isequal(row(get(h.contourB, 'ydata')), [ring.by, ring.by(1)]), 'the contours drawn differ');
x = row(get(h.lateral, 'xdata'));
expect(numel(x) == 240 && isequal(x(1:3:end), ring.ax) && isequal(x(2:3:end), ring.bx) && ...
       all(isnan(x(3:3:end))), 'the lateral edges drawn differ');
expect(~ishold, 'ringmech.plot left hold on');
hold on;
ringmech.plot(ring);
expect(ishold && numel(get(gca, 'children')) == 6, 'ringmech.plot with hold on');
end

% ---- Rings -----------------------------------------------------------------------------------

% The demo's ring and coefficients: radii 1 and 0.8, a Gaussian tension on top of contour A.
function [ring, coef] = demo_ring()
s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0], 'Uniform', [3, 2, 0.3, 300], ...
                   'Pair', [1, 0]);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', s.uniform0, ...
    'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLengthCopy, 'latStiff1', s.uniform1, ...
    'latRest1', m.lateral, 'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, ...
    'bTension', s.uniform2, 'bRest', s.bLength, 'cellStiff', s.uniform3, ...
    'cellRest', s.cellArea, 'enclCoef', s.pairOut, 'enclRest', s.enclosedArea, ...
    'aRadiusMax', 1, 'bRadiusMax', 1);
ring = s.ring;
end

% Radii 1 and 0.8 with contour A past its limit 0.9: the first step's projection raises the
% energy, so the second step is rejected.
function [ring, coef] = sample_ring()
s = ringmech.setup(1, 0.8, 'ProfileAmp', [0.1, 0, 0]);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 1, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 1, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0, 'bRest', s.bLength, ...
    'cellStiff', 1, 'cellRest', s.cellArea, 'enclCoef', [0.1, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 0.9, 'bRadiusMax', 2);
ring = s.ring;
end

% A generated ring (fields 1x80) in the shape of its table case: rows, or columns.
function ring = as_ring(st, shape)
ring = ring_copy(st);
if strcmp(shape, 'column')
  fields = {'ax', 'ay', 'bx', 'by'};
  for k = 1:4
    ring.(fields{k}) = ring.(fields{k})(:);
  end
end
end

function r = ring_copy(r)
r = struct('ax', r.ax * 1, 'ay', r.ay * 1, 'bx', r.bx * 1, 'by', r.by * 1);
end

function n = same_ring(label, got, want)
fields = {'ax', 'ay', 'bx', 'by'};
n = 0;
for k = 1:4
  n = n + ring_check([label, ' ', fields{k}], got.(fields{k}), want.(fields{k}));
end
end

function n = same_forces(label, got, want)
fields = {'fax', 'fay', 'fbx', 'fby'};
n = 0;
for k = 1:4
  n = n + ring_check([label, ' ', fields{k}], got.(fields{k}), want.(fields{k}));
end
end

function v = row(v)
v = v(:).';
end

function yes = same(a, b)
yes = isequal(size(a), size(b)) && all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64'));
end

function expect(condition, varargin)
if ~condition
  error('test_layer:failed', varargin{:});
end
end
