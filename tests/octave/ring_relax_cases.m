function cases = ring_relax_cases(seed)
% RING_RELAX_CASES  The generated table of relaxation calls.
%   cases = RING_RELAX_CASES(seed) returns a cell array of structs with fields name, st,
%   p, stepLength, stepCount, energy (the energy argument), shape (see ring_args), and the
%   outcome the case is built for: steps (steps evaluated, a rejected one included) and
%   accepted. The same seed gives the same table on every host.
ring_rng('seed', seed);
cases = {};
st = ring_circle(1, 0.8, 0.03, 0.3);
p = ring_params(st);
f0 = ref_evaluate(st, p);
e0 = f0.energy;

% Step counts: none, then ceil(stepCount) steps.
for sc = [0, -1, NaN, -Inf]
  cases{end + 1} = make(sprintf('stepCount %g', sc), st, p, 1e-3, sc, 3.25, 0, 1);
end
counts = [0.5, 1; 1.5, 2; 2, 2; 2 + eps(2), 3];
for r = 1:size(counts, 1)
  cases{end + 1} = make(sprintf('stepCount %.17g', counts(r, 1)), st, p, 1e-3, ...
                        counts(r, 1), Inf, counts(r, 2), 1);
end

% The first energy check against the energy argument.
cases{end + 1} = make('energy argument equal to the ring''s energy', st, p, 1e-3, 3, e0, 3, 1);
cases{end + 1} = make('energy argument one ulp below the ring''s energy', st, p, 1e-3, 3, ...
                      e0 - eps(e0), 1, 0);
cases{end + 1} = make('energy argument NaN', st, p, 1e-3, 2, NaN, 2, 1);
cases{end + 1} = make('energy argument -Inf', st, p, 1e-3, 2, -Inf, 1, 0);

% Later checks: a step too long, an ascent that runs until rejected, a step of zero.
cases{end + 1} = make('step length 0.03: the energy rises at step 2', st, p, 0.03, 5, Inf, 2, 0);
cases{end + 1} = make('negative step length, stepCount Inf', st, p, -1e-3, Inf, Inf, 2, 0);
cases{end + 1} = make('step length 0 on a ring within its limits', ref_project(st, p), p, ...
                      0, 3, Inf, 3, 1);

% A longer descent with both radius limits cutting into the ring, in other shapes.
s2 = ring_circle(1.1, 0.85, 0.03, 0.3);
p2 = ring_params(s2);
cases{end + 1} = make('20 steps with the radius limits active', s2, p2, 1e-3, 20, Inf, 20, 1);
cases{end + 1} = make('columns', s2, p2, 1e-3, 2, Inf, 2, 1, 'column');
cases{end + 1} = make('argument 1 of 100 elements', s2, p2, 1e-3, 2, Inf, 2, 1, 'long');

s2 = ring_ellipse();
p2 = ring_params(s2);
s2 = ref_project(s2, p2);
cases{end + 1} = make('off-centre ellipse, 30 steps against the limits', s2, p2, 3e-4, 30, ...
                      Inf, 30, 1);

% Broken steps are rejected unmoved.
s1 = st; s1.ax(9) = NaN;
cases{end + 1} = make('NaN coordinate, energy argument Inf', s1, p, 1e-3, 3, Inf, 1, 0);
cases{end + 1} = make('NaN coordinate, energy argument NaN', s1, p, 1e-3, 3, NaN, 1, 0);
s1 = st; s1.by(24) = -Inf;
cases{end + 1} = make('-Inf coordinate', s1, p, 1e-3, 3, Inf, 1, 0);
s1 = st; s1.bx(26) = s1.ax(26); s1.by(26) = s1.ay(26);
cases{end + 1} = make('zero-length lateral edge 25: NaN energy', s1, p, 1e-3, 3, Inf, 1, 0);
p1 = p; p1.aStiff1(6) = 1e308;
cases{end + 1} = make('finite energy, infinite forces', st, p1, 1e-3, 3, Inf, 1, 0);
p1 = p; p1.aRadiusMax = 0;
cases{end + 1} = make('contour A projected to the origin: NaN forces at step 2', ...
                      st, p1, 1e-3, 4, Inf, 2, 0);

% A ring whose barrier saturates: its forces are finite, so the first step is taken (the
% energy rises at the second).
s1 = st;
far = [18 17 1.392; 30 29 3; 48 49 1.393; 56 57 2.5];
for r = 1:size(far, 1)
  s1 = ring_push(s1, far(r, 1), far(r, 2), far(r, 3));
end
p1 = ring_params(s1);
p1.cellStiff(1) = 1;
cases{end + 1} = make('saturated barrier', s1, p1, 1e-6, 2, Inf, 2, 0);
end

function c = make(name, st, p, stepLength, stepCount, energy, steps, accepted, shape)
if nargin < 9
  shape = 'row';
end
c = struct('name', name, 'st', st, 'p', p, 'stepLength', stepLength, ...
           'stepCount', stepCount, 'energy', energy, 'shape', shape, ...
           'steps', steps, 'accepted', accepted);
end
