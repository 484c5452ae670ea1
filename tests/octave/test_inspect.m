function test_inspect()
% ringmech.inspect against a small m-code check of each field, on rings built to show it: a
% ring relaxed until it stalls (it drifts: its net force is not zero), a ring with a
% collapsed B-edge and a folded A-edge, one with a B node pushed across a lateral edge's
% line (an active barrier pair) and one pressed against both radius limits and the
% half-plane rule; then the printed summary.
[ring, coef] = ring_demo();
[stalled, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', 5000, 'Halvings', 4);
check('stalled', stalled, coef, info.stepLength);
s = ringmech.inspect(stalled, coef, 'StepLength', info.stepLength);
expect(abs(s.netForce(2)) > 0.1, 'the stalled ring''s net force is %s', mat2str(s.netForce));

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

text = evalc('ringmech.inspect(stalled, coef)');
expect(~isempty(strfind(text, 'net force')) && ~isempty(strfind(text, 'residual')), ...
       'the summary: %s', text);
fprintf('test_inspect: every field on 6 rings against the m-code check\n');
end

% Every field of ringmech.inspect against its formula written here, bit for bit, from the
% layer's forces and measures (themselves checked against the m-code reference elsewhere).
function s = check(label, ring, coef, h)
s = ringmech.inspect(ring, coef, 'StepLength', h);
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
ok = isequal(size(got), size(want)) && ...
     all(typecast(got(:), 'uint64') == typecast(want(:), 'uint64') | (isnan(got(:)) & isnan(want(:))));
expect(ok, '%s: %s is %s, expected %s', label, name, mat2str(got, 17), mat2str(want, 17));
end

function expect(condition, varargin)
if ~condition
  error('test_inspect:failed', varargin{:});
end
end
