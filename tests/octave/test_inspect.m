function test_inspect()
% ringmech.inspect against a small m-code check of each field, on rings built to show it: a
% ring relaxed until it stalls (it drifts: its net force is not zero), a ring with a
% collapsed B-edge and a folded A-edge, one with a B node pushed across a lateral edge's
% line (an active barrier pair), one pressed against both radius limits and the half-plane
% rule, and the stall under coefficients that set every term to work; its terms against
% each term evaluated alone; the demo's stall term by term as doc/model.md tabulates it;
% a ring of each verdict; then the printed summary.
[ring, coef] = ring_demo();
[stalled, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', 5000, 'Halvings', 4);
s = check('stalled', stalled, coef, info.stepLength);
expect(abs(s.netForce(2)) > 0.1, 'the stalled ring''s net force is %s', mat2str(s.netForce));
stall_terms(s.terms);

% A collapsed B-edge (nodes 11 and 12 of contour B nearly together) and a folded A-edge
% (node 41 of contour A just past node 42).
broken = ring;
broken.bx(12) = broken.bx(11) + 1e-4;
broken.by(12) = broken.by(11);
broken.ax(41) = broken.ax(42) - 1e-3;
broken.ay(41) = broken.ay(42);
s = check('collapsed and folded', broken, coef, 0.005);
expect(s.shortestBEdge(1) == 11 && s.shortestAEdge(1) == 41 && s.shortAEdges >= 1, ...
       'shortest edges %s, %s; %d short A-edges', mat2str(s.shortestAEdge), ...
       mat2str(s.shortestBEdge), s.shortAEdges);
crossed = ring;
crossed.ay(41) = 0.6;   % node 41 of contour A pulled inside contour B: its cells fold
s = check('crossed', crossed, coef, 0.005);
expect(~isempty(s.negativeCells), 'a crossed cell is not negative');

% B node 21 pushed 0.002 across the line of lateral edge 20 (window 1): s = 1.
pushed = ring;
k = 20;
lx = pushed.bx(k) - pushed.ax(k);
ly = pushed.by(k) - pushed.ay(k);
len = sqrt(lx * lx + ly * ly);
d = (lx * (pushed.by(21) - pushed.ay(k)) - ly * (pushed.bx(21) - pushed.ax(k))) / len;
pushed.bx(21) = pushed.bx(21) - ly / len * (0.002 - d);
pushed.by(21) = pushed.by(21) + lx / len * (0.002 - d);
s = check('pushed', pushed, coef, 0.005);
expect(any(s.activePairs(:, 1) == 21 & s.activePairs(:, 2) == 20) && ...
       isequal(s.deepestPair(1:2), [21, 20]) && abs(s.deepestPair(3) - 1) < 1e-9, ...
       'active pairs %s, deepest %s', mat2str(s.activePairs), mat2str(s.deepestPair));

% Pressed: limits below the ring's radii, and the setup's node 1 just left of the y axis.
pressed = coef;
pressed.aRadiusMax = 0.99;
pressed.bRadiusMax = 0.79;
s = check('pressed', ring, pressed, 0.005);
expect(numel(s.limitNodesA) == 80 && numel(s.limitNodesB) == 80 && ...
       isequal(s.halfPlaneNodes, 1), 'nodes on the limits: %d, %d, half-plane %s', ...
       numel(s.limitNodesA), numel(s.limitNodesB), mat2str(s.halfPlaneNodes));

% Every term at work: B springs (rest lengths varying, one negative, one 0), the second A
% springs with some A-edges below their threshold, the enclosed area's linear term.
every = coef;
every.bStiff = 0.5 + 0.01 * (0:79);
every.bRest([4, 6]) = [-every.bRest(4), 0];
every.aStiff2(:) = 1;
every.aRest2(1:10:80) = 2 * every.aRest1(1:10:80) / 0.06;
every.enclCoef = [1, 0.2];
s = check('every term', stalled, every, 0.005);
names = {'aTension', 'aSprings', 'lateral', 'bSpring', 'bTension', 'cells', 'enclosed', 'barrier'};
expect(all(cellfun(@(name) s.terms.(name).maxForce > 0, names)), 'a term does no work');
restless = coef;
restless.aRest1(:) = 0;
restless.bRest(:) = 0;
restless.latRest1(:) = 0;
s = ringmech.inspect(ring, restless, 'Terms', true);
expect(isempty(s.terms.shortest.kind) && s.terms.shortest.edge == 0 && ...
       s.terms.shortest.ratio == Inf && isnan(s.terms.shortest.rate), ...
       'with no rest length the shortest edge is %s', disp_(s.terms.shortest));
verdicts(ring, coef, stalled, info.stepLength);

summary(stalled, coef, info.stepLength);
fprintf('test_inspect: every field on 11 rings against the m-code checks; a ring of each verdict\n');
end

% The printed summary of the demo's stall: the verdict first, the new lines and the table.
function summary(stalled, coef, h)
text = evalc('ringmech.inspect(stalled, coef, ''StepLength'', h)');
lines = strsplit(text, sprintf('\n'));
first = '  verdict: collapsing: B-edge 46 is at 7.09 % of its rest length and shortens';
expect(strncmp(lines{2}, first, numel(first)) && ...
       ~isempty(strfind(text, 'net force')) && ~isempty(strfind(text, 'residual')) && ...
       ~isempty(strfind(text, 'the limits hold 1 node and take')) && ...
       ~isempty(strfind(text, 'E changes at 9.384e-05, E~ at -0.04852')) && ...
       ~isempty(regexp(text, 'barrier forces: 38 pairs above 1e-3 .* at most 0.1261 on', 'once')), ...
       'the summary: %s', text);
rows = {'A tension   +0.09256 ', 'A springs   +0.05442 ', 'lateral springs +0.04868 ', ...
        'B spring   +0  \[0, 0\] ', 'B tension   +0.03136 ', 'cells   +0.1186 ', ...
        'enclosed area   +0.03566 ', 'barrier   +0.1222  \[[^]]*, 0.1888\] +0.00151755 +none', ...
        'all   +0.03262  \[[^]]*, 0.1888\] +4.44282218 +4.10350749'};
for k = 1:numel(rows)
  expect(~isempty(regexp(text, ['\n  ', rows{k}], 'once')), 'the summary has no row "%s":\n%s', ...
         rows{k}, text);
end
end

% The demo's stall term by term: doc/model.md section 9.6's figures, to the printed digits
% (each value within half a unit of its last digit).
function stall_terms(t)
table = {
  'aTension', [0.0926, 5e-5; 2.33829, 5e-6; 2.33829, 5e-6]
  'aSprings', [0.0544, 5e-5; 0.13310, 5e-6; 0.13310, 5e-6]
  'lateral',  [0.0487, 5e-5; 0.00825, 5e-6; 0.00825, 5e-6]
  'bSpring',  [0, 0; 0, 0; 0, 0]
  'bTension', [0.0314, 5e-5; 1.28607, 5e-6; 1.28607, 5e-6]
  'cells',    [0.1186, 5e-5; 0.37261, 5e-6; 0.18631, 5e-6]
  'enclosed', [0.0357, 5e-5; 0.30298, 5e-6; 0.15149, 5e-6]
  'barrier',  [0.1222, 5e-5; 0.00152, 5e-6; 0, 0]
  'total',    [0.0326, 5e-5; 4.44282218, 5e-9; 4.10350749, 5e-9]};
for k = 1:size(table, 1)
  f = t.(table{k, 1});
  want = table{k, 2};
  expect(all(abs([f.maxForce; f.energy; f.tilde] - want(:, 1)) <= want(:, 2)), ...
         'the stall''s %s: maxForce %.17g, energy %.17g, tilde %.17g', table{k, 1}, ...
         f.maxForce, f.energy, f.tilde);
  if k < 8
    expect(all(abs(f.netForce) < 1e-14), 'the stall''s %s has net force %s', table{k, 1}, ...
           mat2str(f.netForce));
  else
    expect(abs(f.netForce(1)) < 1e-13 && abs(f.netForce(2) - 0.1888) <= 5e-5, ...
           'the stall''s %s has net force %s', table{k, 1}, mat2str(f.netForce));
  end
end
b = t.barrier;
expect(abs(b.nodeForce - 0.126) <= 5e-4 && size(b.strongPairs, 1) == 38 && ...
       abs(t.total.slope - 9.38e-5) <= 5e-8 && abs(t.total.tildeSlope + 0.0485) <= 5e-5 && ...
       t.limits.nodes == 1 && all(abs(t.limits.carried) < 1e-12) && ...
       strcmp(t.shortest.kind, 'B') && t.shortest.edge == 46 && ...
       abs(t.shortest.ratio - 0.07) <= 5e-3 && abs(t.shortest.rate + 0.0072) <= 5e-5 && ...
       strcmp(t.verdict, 'collapsing'), 'the stall''s terms: %s', disp_(t));
end

% A ring of each verdict.
function verdicts(ring, coef, stalled, h)
% Balanced: contour B pressed onto its limit by the enclosed area, every other term at rest
% and no barrier (its amplitude is cell 1's stiffness): the limit takes every force.
s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
held = ringmech.coefficients('aTension', 0, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0, ...
    'bRest', s.bLength, 'cellStiff', [0, 300 * ones(1, 79)], 'cellRest', s.cellArea, ...
    'enclCoef', [1, 0], 'enclRest', 1.1 * m.enclosedArea, 'aRadiusMax', 1, 'bRadiusMax', 0.8);
% Stalled: the staged ramp's first stage without the barrier, relaxed until a step is
% rejected: the energy rises along the forces, and nothing drifts.
ramp = held;
ramp.aTension(:) = 0.2;
ramp.bTension(:) = 0.3;
ramp.enclRest = m.enclosedArea;
ramp.bRadiusMax = 1;
[ramped, info] = ringmech.relax(s.ring, ramp, 'StepLength', 0.005, 'Steps', 20000, 'Halvings', 4);
% Moving: the demo's start without the barrier; drifting: with it (its tail pushes every
% node of contour B the same way, and no limit takes it).
free = coef;
free.cellStiff(1) = 0;
broken = ring;
broken.ax(3) = NaN;
cases = {   % the ring, its coefficients and step length; the m-code checks too
  'held', s.ring, held, 0.005, 'balanced', true
  'the demo''s stall', stalled, coef, h, 'collapsing', true
  'the demo''s start', ring, coef, 0.005, 'drifting', true
  'the ramp''s stall', ramped, ramp, info.stepLength, 'stalled', true
  'the demo''s start, no barrier', ring, free, 0.005, 'moving', true
  'a NaN coordinate', broken, coef, 0.005, 'nonfinite', false};
for k = 1:size(cases, 1)
  [label, r, c, step, want, checked] = cases{k, :};
  if checked
    t = check(label, r, c, step);
  else
    t = ringmech.inspect(r, c, 'StepLength', step, 'Terms', true);
  end
  text = evalc('ringmech.inspect(r, c, ''StepLength'', step)');
  expect(strcmp(t.terms.verdict, want) && ~isempty(strfind(text, ['verdict: ', want, ': '])), ...
         '%s: the verdict is %s, not %s: %s\n%s', label, t.terms.verdict, want, disp_(t), text);
end
expect(strcmp(info.stop, 'rejected'), 'the ramp ended %s', info.stop);
t = ringmech.inspect(s.ring, held, 'Terms', true);
expect(t.residual <= 1e-8 && t.terms.limits.nodes == 81 && t.terms.limits.nodeForce > 0.01, ...
       'held: residual %g, limits %s', t.residual, disp_(t.terms.limits));
end

% Every field of ringmech.inspect against its formula written here, bit for bit, from the
% layer's forces and measures (themselves checked against the m-code reference elsewhere);
% the same fields with 'Terms', and the terms (check_terms).
function s = check(label, ring, coef, h)
plain = ringmech.inspect(ring, coef, 'StepLength', h);
s = ringmech.inspect(ring, coef, 'StepLength', h, 'Terms', true);
expect(isequal(fieldnames(s), [fieldnames(plain); {'terms'}]), '%s: the fields are %s', ...
       label, strjoin(fieldnames(s)', ', '));
for name = fieldnames(plain)'
  same(label, [name{1}, ' with Terms'], s.(name{1}), plain.(name{1}));
end
[f, ~] = ringmech.forces(ring, coef);
m = ringmech.measure(ring);
F = [f.fax(:); f.fay(:); f.fbx(:); f.fby(:)];
largest = max(abs(F));
if any(isnan(F))
  largest = NaN;
end
same(label, 'maxForce', s.maxForce, largest);
net = [0, 0];
for j = 1:80, net(1) = net(1) + f.fax(j); end
for j = 1:80, net(1) = net(1) + f.fbx(j); end
for j = 1:80, net(2) = net(2) + f.fay(j); end
for j = 1:80, net(2) = net(2) + f.fby(j); end
same(label, 'netForce', s.netForce, net);
moved = struct('ax', ring.ax + f.fax * h, 'ay', ring.ay + f.fay * h, ...
               'bx', ring.bx + f.fbx * h, 'by', ring.by + f.fby * h);
[~, ~, stepped] = ringmech.forces(moved, coef);
x = [ring.ax(:); ring.ay(:); ring.bx(:); ring.by(:)];
y = [stepped.ax(:); stepped.ay(:); stepped.bx(:); stepped.by(:)];
same(label, 'residual', s.residual, max(abs(y - x)) / h);
rA = sqrt(moved.ax .* moved.ax + moved.ay .* moved.ay);
rB = sqrt(moved.bx .* moved.bx + moved.by .* moved.by);
same(label, 'limitNodesA', s.limitNodesA, find(rA > coef.aRadiusMax));
same(label, 'limitNodesB', s.limitNodesB, find(rB > coef.bRadiusMax));
ax = moved.ax;
scaled = rA > coef.aRadiusMax;
ax(scaled) = (coef.aRadiusMax ./ rA(scaled)) .* ax(scaled);
half = [ax(1:40) < 0, ax(41:80) > 0];
same(label, 'halfPlaneNodes', s.halfPlaneNodes, find(half));
threshold = 0.06 * coef.aRest2;
[~, a] = min(m.aLength);
[~, b] = min(m.bLength);
[~, c] = min(m.cellArea);
same(label, 'shortestAEdge', s.shortestAEdge, [a, m.aLength(a), threshold(a)]);
same(label, 'shortAEdges', s.shortAEdges, sum(threshold > m.aLength));
same(label, 'shortestBEdge', s.shortestBEdge, [b, m.bLength(b), coef.bRest(b)]);
same(label, 'smallestCell', s.smallestCell, [c, m.cellArea(c)]);
same(label, 'negativeCells', s.negativeCells, find(m.cellArea < 0));
rows = zeros(0, 3);
for i = 17:35   % window 1: node i with lateral edges i-1, i-2, i-3 (numbered from 1)
  for k = i - 1:-1:i - 3
    rows(end + 1, :) = [i, k, pair_s(ring, i, k, 1)];   %#ok<AGROW>
  end
end
for i = 47:65   % window 2: edges i+1, i+2, i+3
  for k = i + 1:i + 3
    rows(end + 1, :) = [i, k, pair_s(ring, i, k, -1)];   %#ok<AGROW>
  end
end
same(label, 'activePairs', s.activePairs, rows(rows(:, 3) >= -log(99), :));
[~, deepest] = max(rows(:, 3));
same(label, 'deepestPair', s.deepestPair, rows(deepest, :));
check_terms(label, ring, coef, s, f, rows);
end

% The terms against independent figures: each term evaluated alone (check_alone), the
% barrier's strong pairs and the limits' force.
function check_terms(label, ring, coef, s, f, rows)
largest = check_alone(label, ring, coef, s);
check_strong(label, coef, s.terms.barrier.strongPairs, rows, largest);
check_limits(label, ring, s, f);
end

% Each term evaluated alone through ringmech.forces (every other stiffness and tension 0;
% the barrier by cell 1's stiffness, its amplitude, with cell 1 at rest), to rounding: its
% largest force, net force and share of E; its share of E~ by its formula from
% ringmech.measure's lengths and areas. The terms add up to the forces and the energy.
% Returns the largest maxForce of any term.
function largest = check_alone(label, ring, coef, s)
t = s.terms;
m = ringmech.measure(ring);
none = coef;
for name = {'aTension', 'aStiff1', 'aStiff2', 'latStiff1', 'latStiff2', 'bStiff', ...
            'bTension', 'cellStiff', 'enclCoef'}
  none.(name{1})(:) = 0;
end
alone = none;
alone.cellStiff(1) = coef.cellStiff(1);
alone.cellRest(1) = m.cellArea(1);
[barrier, barrierEnergy] = ringmech.forces(ring, alone);
terms = {   % each term's coefficients, and its share of E~ from its share e of E
  'aTension', {'aTension'}, @(e) tilde_a(m, coef)
  'aSprings', {'aStiff1', 'aStiff2'}, @(e) e
  'lateral', {'latStiff1', 'latStiff2'}, @(e) e
  'bSpring', {'bStiff'}, @(e) tilde_b(m, coef)
  'bTension', {'bTension'}, @(e) e
  'cells', {'cellStiff'}, @(e) e / 2
  'enclosed', {'enclCoef'}, @(e) coef.enclCoef(1) * (m.enclosedArea - coef.enclRest) ^ 2 / 2 + ...
                                 2 * coef.enclCoef(2) * m.enclosedArea
  'barrier', {}, @(e) 0};
largest = max(cellfun(@(name) t.(name).maxForce, terms(:, 1)));
scale = 1e-12 * max(largest, 1);
sums = zeros(1, 3);
for j = 1:size(terms, 1)
  only = none;
  for name = terms{j, 2}
    only.(name{1}) = coef.(name{1});
  end
  [g, e] = ringmech.forces(ring, only);
  F = [g.fax; g.fay; g.fbx; g.fby];
  if strcmp(terms{j, 1}, 'cells')   % the barrier shares cell 1's coefficient
    F = F - [barrier.fax; barrier.fay; barrier.fbx; barrier.fby];
    e = e - barrierEnergy;
  elseif strcmp(terms{j, 1}, 'barrier')
    F = [barrier.fax; barrier.fay; barrier.fbx; barrier.fby];
    e = barrierEnergy;
  end
  tilde = terms{j, 3}(e);
  got = t.(terms{j, 1});
  net = [sum(F(1, :)) + sum(F(3, :)), sum(F(2, :)) + sum(F(4, :))];
  rounding = 1e-12 * (abs(e) + abs(barrierEnergy) + 1);   % the cells' share is a difference
  expect(abs(got.maxForce - max(abs(F(:)))) <= scale && all(abs(got.netForce - net) <= scale) && ...
         abs(got.energy - e) <= rounding && abs(got.tilde - tilde) <= rounding, ...
         '%s: %s is %s; alone its maxForce %.17g, net %s, energy %.17g, E~ share %.17g', label, ...
         terms{j, 1}, disp_(got), max(abs(F(:))), mat2str(net, 17), e, tilde);
  sums = sums + [got.netForce, got.energy];
end
[~, energy] = ringmech.forces(ring, coef);
rounding = 1e-12 * max(abs(energy), 1);
expect(all(abs(sums(1:2) - s.netForce) <= scale) && abs(sums(3) - energy) <= rounding && ...
       abs(t.total.energy - energy) <= rounding && ...
       same_bits(t.total.maxForce, s.maxForce) && same_bits(t.total.netForce, s.netForce), ...
       '%s: the terms add up to net %s and energy %.17g, not %s and %.17g', label, ...
       mat2str(sums(1:2), 17), sums(3), mat2str(s.netForce, 17), energy);
expect(abs(t.barrier.nodeForce - max(sqrt(barrier.fbx .^ 2 + barrier.fby .^ 2))) <= scale, ...
       '%s: the barrier''s node force is %.17g', label, t.barrier.nodeForce);
end

% E~'s A tension: t L, below the threshold t (L^2 / thr + thr) / 2.
function v = tilde_a(m, coef)
L = m.aLength;
thr = 0.06 * coef.aRest2;
below = thr > L;
v = coef.aTension .* L;
v(below) = coef.aTension(below) .* (L(below) .^ 2 ./ thr(below) + thr(below)) / 2;
v = sum(v);
end

% E~'s B spring: 2 k (L - r - r log(L / |r|)), 2 k L for r = 0.
function v = tilde_b(m, coef)
k = coef.bStiff;
r = coef.bRest;
L = m.bLength;
v = 2 * k .* L;
n = r ~= 0;
v(n) = 2 * k(n) .* (L(n) - r(n) - r(n) .* log(L(n) ./ abs(r(n))));
v = sum(v);
end

% The strong pairs from each pair's s (`rows`) and force 500 amp x / (x + 1)^2, x = exp(s),
% amp 5000 times cell 1's stiffness: those above 1e-3 of `largest`.
function check_strong(label, coef, pairs, rows, largest)
x = exp(rows(:, 3));
force = 500 * (5000 * coef.cellStiff(1)) * x ./ (x + 1) .^ 2;
strong = force > 1e-3 * largest;
expect(isequal(size(pairs), [sum(strong), 4]) && same_bits(pairs(:, 1:3), rows(strong, :)) && ...
       all(abs(pairs(:, 4) - force(strong)) <= 1e-12 * max(force)), ...
       '%s: strong pairs %s, expected %s', label, mat2str(pairs), ...
       mat2str([rows(strong, :), force(strong)]));
end

% The limits, bit for bit: on each held node its force's part normal to the limits that hold
% it, from the flags of the step (limitNodesA, limitNodesB, halfPlaneNodes), in node order.
function check_limits(label, ring, s, f)
carried = [0, 0];
largestNode = 0;
held = 0;
for j = 1:80
  onA = any(s.limitNodesA == j);
  axis = any(s.halfPlaneNodes == j);
  [carried, largestNode, held] = carry(ring.ax(j), ring.ay(j), f.fax(j), f.fay(j), onA, axis, ...
                                       carried, largestNode, held);
  [carried, largestNode, held] = carry(ring.bx(j), ring.by(j), f.fbx(j), f.fby(j), ...
                                       any(s.limitNodesB == j), false, carried, largestNode, held);
end
same(label, 'terms.limits.carried', s.terms.limits.carried, carried);
same(label, 'terms.limits.nodeForce', s.terms.limits.nodeForce, largestNode);
same(label, 'terms.limits.nodes', s.terms.limits.nodes, held);
end

function [carried, largest, held] = carry(x, y, fx, fy, radius, axis, carried, largest, held)
if radius && axis
  c = [fx, fy];
elseif radius
  r = sqrt(x * x + y * y);
  ex = x / r;
  ey = y / r;
  n = ex * fx + ey * fy;
  c = [n * ex, n * ey];
elseif axis
  c = [fx, 0];
else
  return;
end
held = held + 1;
carried = [carried(1) + c(1), carried(2) + c(2)];
largest = max(largest, sqrt(c(1) * c(1) + c(2) * c(2)));
end

% s of node i with lateral edge k, as the barrier forms it.
function s = pair_s(r, i, k, side)
Lx = r.bx(k) - r.ax(k);
Ly = r.by(k) - r.ay(k);
Lk = sqrt(Lx * Lx + Ly * Ly);
c = Lx * (r.by(i) - r.ay(k)) - Ly * (r.bx(i) - r.ax(k));
d = c / Lk;
if side > 0
  s = d * 500;
else
  s = (-d) * 500;
end
end

function same(label, name, got, want)
expect(same_bits(got, want), '%s: %s is %s, expected %s', label, name, mat2str(got, 17), ...
       mat2str(want, 17));
end

function ok = same_bits(got, want)
ok = isequal(size(got), size(want)) && ...
     all(typecast(got(:), 'uint64') == typecast(want(:), 'uint64') | (isnan(got(:)) & isnan(want(:))));
end

function text = disp_(value)
text = strtrim(evalc('disp(value)'));
end

function expect(condition, varargin)
if ~condition
  error('test_inspect:failed', varargin{:});
end
end
