function cases = ring_force_cases(seed)
% RING_FORCE_CASES  The generated table of rings for the force, relaxation and measure tests.
%   cases = RING_FORCE_CASES(seed) returns a cell array of structs with fields name, st
%   (ax, ay, bx, by), p (coefficients), shape (see ring_args) and stepLength (RING_FORCES
%   never reads it). The same seed gives the same table on every host. Node numbers in the
%   names are 0-based, as in the model.
ring_rng('seed', seed);
cases = {};

% Perturbed circular rings of assorted sizes.
shapes = {'row', 'row', 'row', 'row', 'row', 'row', 'row', 'row', 'column', 'long'};
steps = [0.01, 0, -1, NaN, Inf, 1e-3, 2, 0.5, 1e-4, 3];
for k = 1:10
  u = ring_rng(2);
  ra = 0.5 + 1.5 * u(1);
  rb = ra * (0.5 + 0.4 * u(2));
  st = ring_circle(ra, rb, 0.03, 0.3);
  cases{end + 1} = make(sprintf('perturbed ring %d', k), st, ring_params(st), ...
                        shapes{k}, steps(k));
end

% Rougher and shifted rings: near-crossing cells, an off-centre ellipse (radius limits
% and the half-plane rule cut in everywhere), a large ring whose barrier underflows.
for k = 1:4
  st = ring_circle(1, 0.75, 0.12, 0.9);
  cases{end + 1} = make(sprintf('rough ring %d', k), st, ring_params(st));
end
st = ring_ellipse();
cases{end + 1} = make('off-centre ellipse', st, ring_params(st));
st = ring_circle(50, 42, 0.02, 0.2);
cases{end + 1} = make('ring of radius 50', st, ring_params(st));

% Regular ring: no coefficients at all, then only the linear enclosed-area term.
st = ring_circle(1, 0.7, 0, 0);
p = ring_params(st);
names = fieldnames(p);
for k = 1:numel(names)
  p.(names{k}) = 0 * p.(names{k});
end
p.aRadiusMax = 2; p.bRadiusMax = 2;
cases{end + 1} = make('regular ring, zero coefficients', st, p);
p.enclCoef = [0, 0.3]; p.enclRest = 0.9;
cases{end + 1} = make('regular ring, linear enclosed-area term only', st, p);

% Orientation and nesting: clockwise, and contour A inside contour B (every window node
% on the crossing side; far enough out that s passes the exponential's range).
st = ring_circle(1.2, 0.9, 0.02, 0.2);
p = ring_params(st);
rev = @(v) v(end:-1:1);
cases{end + 1} = make('clockwise ring', ...
  struct('ax', rev(st.ax), 'ay', rev(st.ay), 'bx', rev(st.bx), 'by', rev(st.by)), p);
st = ring_circle(1, 3, 0.02, 0.2);
cases{end + 1} = make('contour A inside contour B, radii 1 and 3', st, ring_params(st));
st = ring_circle(1, 10, 0.02, 0.2);
cases{end + 1} = make('contour A inside contour B, radii 1 and 10', st, ring_params(st));

% Crossing barrier: B nodes pushed across (or close to) lateral lines, in the logistic band.
st = ring_circle(1, 0.8, 0.01, 0.1);
band = [20 19 0.0005; 22 21 0.004; 25 23 0.01; 28 27 -0.002; 31 30 0.03; 34 31 0.008;
        16 13 0.001; 50 51 0.001; 55 57 0.006; 60 61 0.02; 64 67 -0.001; 46 47 0.003;
        15 14 0.01; 35 34 0.01; 45 46 0.01; 65 66 0.01];
for r = 1:size(band, 1)
  st = ring_push(st, band(r, 1), band(r, 2), band(r, 3));
end
p = ring_params(st);
p.cellStiff(1) = 1;
cases{end + 1} = make('barrier band, windows and their edges', st, p);

% Crossing barrier past the exponential's range: s near 696 (the force product overflows,
% the energy share does not), beyond 709.78 (both overflow) and far beyond.
st = ring_circle(1, 0.8, 0.01, 0.1);
far = [18 17 1.392; 24 23 1.5; 30 29 3; 33 32 1.3925; 48 49 1.393; 56 57 2.5;
       62 63 1.2; 52 55 40];
for r = 1:size(far, 1)
  st = ring_push(st, far(r, 1), far(r, 2), far(r, 3));
end
p = ring_params(st);
p.cellStiff(1) = 1;
cases{end + 1} = make('barrier past the range of the exponential', st, p);
for a = [0, -0.7, Inf]
  p.cellStiff(1) = a;
  cases{end + 1} = make(sprintf('barrier past the range, cellStiff(0) = %g', a), st, p);
end
% Only the barrier acts: the signs of the zero forces show how a saturated pair adds.
names = fieldnames(p);
for k = 1:numel(names)
  p.(names{k}) = 0 * abs(p.(names{k}));
end
p.cellStiff(1) = 1; p.aRadiusMax = 100; p.bRadiusMax = 100;
cases{end + 1} = make('barrier past the range, no other coefficient', st, p);

% Degenerate geometry.
st = ring_circle(1, 0.8, 0.02, 0.2);
p = ring_params(st);
s1 = st; s1.ax(7) = s1.ax(6); s1.ay(7) = s1.ay(6);
cases{end + 1} = make('coincident A nodes 5 and 6', s1, p);
s1 = st; s1.bx(1) = s1.bx(80); s1.by(1) = s1.by(80);
cases{end + 1} = make('coincident B nodes 79 and 0', s1, p);
s1 = st; s1.bx(1) = s1.ax(1); s1.by(1) = s1.ay(1);
cases{end + 1} = make('zero-length lateral edge 0', s1, p);
s1 = st; s1.bx(26) = s1.ax(26); s1.by(26) = s1.ay(26);
cases{end + 1} = make('zero-length lateral edge 25 in barrier window 1', s1, p);
s1 = st; s1.bx(51) = s1.ax(51); s1.by(51) = s1.ay(51);
cases{end + 1} = make('zero-length lateral edge 50 in barrier window 2', s1, p);
z = 0.3 * ones(1, 80);
cases{end + 1} = make('every node at one point', ...
  struct('ax', z, 'ay', -z, 'bx', z * 1, 'by', -z), p);

% A-edge tension exactly at its short-edge threshold, and one ulp below it.
[s1, p1] = ring_threshold_edge(st, p, 3, false);
[s1, p1] = ring_threshold_edge(s1, p1, 10, true);
cases{end + 1} = make('A-edges 3 at and 10 just below the short-edge threshold', s1, p1);

% Non-finite single coordinates and coefficients.
s1 = st; s1.ax(9) = NaN;
cases{end + 1} = make('NaN in ax(8)', s1, p);
s1 = st; s1.ay(1) = NaN;
cases{end + 1} = make('NaN in ay(0)', s1, p);
s1 = st; s1.by(23) = Inf;
cases{end + 1} = make('Inf in by(22), a barrier node', s1, p);
s1 = st; s1.bx(51) = -Inf;
cases{end + 1} = make('-Inf in bx(50), a barrier edge', s1, p);
p1 = p; p1.aTension(4) = Inf; p1.bStiff(8) = NaN; p1.latRest1(1) = -Inf; p1.cellRest(41) = NaN;
cases{end + 1} = make('non-finite coefficients', st, p1);

% Radius limits and the half-plane rule.
rA = sqrt(st.ax .^ 2 + st.ay .^ 2);
rB = sqrt(st.bx .^ 2 + st.by .^ 2);
p1 = p; p1.aRadiusMax = 0.5 * min(rA); p1.bRadiusMax = 0.5 * min(rB);
cases{end + 1} = make('radius limits inside every node', st, p1);
p1 = p; p1.aRadiusMax = 0; p1.bRadiusMax = 0;
cases{end + 1} = make('radius limits 0', st, p1);
p1 = p; p1.aRadiusMax = NaN; p1.bRadiusMax = -Inf;
cases{end + 1} = make('radius limits NaN and -Inf', st, p1);
p1 = p;
p1.aRadiusMax = sqrt(st.ax(8) * st.ax(8) + st.ay(8) * st.ay(8));
p1.bRadiusMax = sqrt(st.bx(34) * st.bx(34) + st.by(34) * st.by(34));
cases{end + 1} = make('A node 7 and B node 33 exactly on the limits', st, p1);
s1 = st;
s1.ax(1) = -1e-13; s1.ax(14) = -0; s1.ax(7) = -0.05; s1.ax(40) = -0.2;
s1.ax(41) = 1e-13; s1.ax(62) = 0.1; s1.ax(80) = 0.3; s1.ax(56) = 0;
s1.ax(11) = -3; s1.ay(11) = 0.2;
s1.bx(4) = -0.2; s1.bx(61) = 0.3;
p1 = p; p1.aRadiusMax = 1.05;
cases{end + 1} = make('half-plane rule on both halves of contour A', s1, p1);

% Extreme scales: squares overflow, and subnormal differences.
st = ring_circle(1e150, 0.8e150, 0.02, 0.2);
cases{end + 1} = make('ring of radius 1e150', st, ring_params(st));
st = ring_circle(1e-160, 0.8e-160, 0.02, 0.2);
cases{end + 1} = make('ring of radius 1e-160', st, ring_params(st));
end

function c = make(name, st, p, shape, stepLength)
if nargin < 4
  shape = 'row';
end
if nargin < 5
  stepLength = 0.25;
end
c = struct('name', name, 'st', st, 'p', p, 'shape', shape, 'stepLength', stepLength);
end
