function relax_batch_bench(pluginDir, rounds)
% RELAX_BATCH_BENCH  What ringmech.relax costs the host for one ring and for 1000.
%   RELAX_BATCH_BENCH(pluginDir, rounds) times ringmech.relax of 0 steps (so that the
%   figures are the host's cost alone: checks, arrays in and out, m-code) on the demo's
%   ring: one ring; 1000 rings as a struct array, each with its own coefficient set (a
%   struct array of sets), and under one set; and 1000 rings as a ring set (one struct,
%   80 x 1000 fields) under one set. Each figure is the best of `rounds` rounds (default
%   10), the cases taking turns. Run it against two builds in alternating processes to
%   compare them:
%     octave-cli --no-gui --norc --eval "addpath('bench/octave'); relax_batch_bench('build/octave')"
if nargin < 2
  rounds = 10;
end
addpath(pluginDir);
[ring, coef] = demo_ring();
n = 1000;
rings = repmat(ring, 1, n);
sets = repmat(coef, 1, n);
for k = 1:n
  sets(k).bTension = coef.bTension * (1 + k / n);   % each set its own
end
cases = {
  'one ring, 0 steps (us)', 1e6, 200, @() ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', 0)
  '1000 rings, 1000 sets (ms)', 1e3, 1, @() ringmech.relax(rings, sets, 'StepLength', 0.005, 'Steps', 0)
  '1000 rings, one set (ms)', 1e3, 1, @() ringmech.relax(rings, coef, 'StepLength', 0.005, 'Steps', 0)
};
if ring_sets_accepted()
  set = struct('ax', repmat(ring.ax(:), 1, n), 'ay', repmat(ring.ay(:), 1, n), ...
               'bx', repmat(ring.bx(:), 1, n), 'by', repmat(ring.by(:), 1, n));
  cases(end + 1, :) = {'ring set of 1000, one set (ms)', 1e3, 1, ...
                       @() ringmech.relax(set, coef, 'StepLength', 0.005, 'Steps', 0)};
end
best = inf(size(cases, 1), 1);
for r = 1:rounds
  for c = 1:size(cases, 1)
    [~, scale, repeat, call] = cases{c, :};
    tic;
    for k = 1:repeat
      [~, ~] = call();
    end
    best(c) = min(best(c), toc / repeat * scale);
  end
end
for c = 1:size(cases, 1)
  printf('%-32s %8.2f\n', cases{c, 1}, best(c));
end
end

function [ring, coef] = demo_ring()
s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0]);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, 'latStiff2', 0, ...
    'latRest2', m.lateral, 'bStiff', 0, 'bTension', 0.3, 'bRest', s.bLength, 'cellStiff', 300, ...
    'cellRest', s.cellArea, 'enclCoef', [1, 0], 'enclRest', s.enclosedArea, 'aRadiusMax', 1, ...
    'bRadiusMax', 1);
ring = s.ring;
end

% Whether these plug-ins take a ring set (a release before it refuses one).
function ok = ring_sets_accepted()
[~, ~, ~, failure] = deal([]);
try
  s = demo_ring();
  ok = true;
  ringmech.relax(struct('ax', zeros(80, 2), 'ay', zeros(80, 2), 'bx', zeros(80, 2), ...
                        'by', zeros(80, 2)), demo_coef(), 'StepLength', 1, 'Steps', 0);
catch
  ok = false;
end
end

function coef = demo_coef()
[~, coef] = demo_ring();
end
