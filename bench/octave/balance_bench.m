function balance_bench(pluginDir, rounds, threads)
% BALANCE_BENCH  ringmech.balance on the staged ramp, the 1.1.0 demo and a batch of 1000 rings.
%   BALANCE_BENCH(pluginDir, rounds, threads) times, through ringmech.balance in Octave:
%     - the staged ramp of 1.1.0's examples/staged_tension.m with bStiff 1 (ring
%       setup(1, 0.8), A tension 0.2, edges 38-43 raised to 0.2 + 2.0 k / 20 at stage
%       k = 0..20), each stage from the last balance: each stage's time, and the ramp's;
%     - the 1.1.0 demo (relax_demo.m's ring and coefficients): its collapse;
%     - 1000 rings of the ramp's stage 10, each its balance with every coordinate moved by
%       up to 1e-4, as a ring set on 1 thread and on `threads` (default 15), the two taking
%       turns, each ring checked against its balance alone, bit for bit.
%   Each figure is the best of `rounds` rounds (default 5). Prints the figures and checks
%   every claim it makes (balanced, stable, the edge named, the bits as alone).
%     octave-cli --no-gui --norc --eval "addpath('bench/octave'); balance_bench('build/octave')"
if nargin < 2
  rounds = 5;
end
if nargin < 3
  threads = 15;
end
addpath(pluginDir);
[start, coef] = example_ring(0, 1);

% The ramp.
stage = inf(rounds, 21);
for r = 1:rounds
  ring = start;
  for k = 0:20
    coef.aTension(38:43) = 0.2 + 2.0 * k / 20;
    t = tic;
    [ring, info] = ringmech.balance(ring, coef);
    stage(r, k + 1) = toc(t);
    check(strcmp(info.stop, 'balanced') && info.stable && info.residual <= 1e-8, ...
          'stage %d ends %s, residual %g', k, info.stop, info.residual);
    if k == 10
      ten = ring;
      tenCoef = coef;
    end
  end
end
perStage = min(stage, [], 1);
fprintf('staged ramp: 21 stages balanced and stable; per stage %.1f to %.1f ms (best of %d), ', ...
        1e3 * min(perStage), 1e3 * max(perStage), rounds);
fprintf('the ramp %.0f ms (best round %.0f ms)\n', 1e3 * sum(perStage), 1e3 * min(sum(stage, 2)));

% The demo's collapse.
[demo, demoCoef] = example_ring(1.5, 0);
best = Inf;
for r = 1:rounds
  t = tic;
  [~, info] = ringmech.balance(demo, demoCoef);
  best = min(best, toc(t));
end
check(strcmp(info.stop, 'collapse') && isstruct(info.edge), 'the demo ends %s', info.stop);
fprintf('1.1.0 demo: collapse of %s-edge %d (length %.3g) after %d steps, %d evaluations, %.1f ms\n', ...
        info.edge.kind, info.edge.index, info.edge.length, info.steps, info.evaluations, 1e3 * best);

% 1000 perturbed rings of stage 10, as a ring set, on 1 and on `threads` threads by turns.
n = 1000;
state = 12345;
set = struct('ax', [], 'ay', [], 'bx', [], 'by', []);
for name = {'ax', 'ay', 'bx', 'by'}
  moves = zeros(80, n);
  for k = 1:numel(moves)   % a fixed sequence, the same in every run
    state = mod(state * 69069 + 1, 2^32);
    moves(k) = (state / 2^32 - 0.5) * 2e-4;
  end
  set.(name{1}) = repmat(ten.(name{1})(:), 1, n) + moves;
end
seconds = inf(1, 2);
counts = [1, threads];
for r = 1:rounds
  for c = 1:2
    t = tic;
    [got, infos] = ringmech.balance(set, tenCoef, 'Threads', counts(c));
    seconds(c) = min(seconds(c), toc(t));
    outcome{c} = {got, infos};   %#ok<AGROW>
  end
end
check(isequal(outcome{1}, outcome{2}), 'the threads changed a result');
stops = {infos.stop};
for k = 1:n
  one = struct('ax', set.ax(:, k), 'ay', set.ay(:, k), 'bx', set.bx(:, k), 'by', set.by(:, k));
  [alone, aloneInfo] = ringmech.balance(one, tenCoef);
  bits = @(v) typecast(v(:), 'uint64');
  check(isequal(bits([alone.ax; alone.ay; alone.bx; alone.by]), ...
                bits([got.ax(:, k); got.ay(:, k); got.bx(:, k); got.by(:, k)])) && ...
        isequaln(aloneInfo, rmfield(infos(k), 'error')), 'ring %d differs from its balance alone', k);
end
fprintf(['1000 rings of stage 10 (moved up to 1e-4): %d balanced, %s; each as alone. ', ...
         '1 thread %.2f s (%.2f ms a ring), %d threads %.3f s (%.3f ms a ring): %.1f times\n'], ...
        sum(strcmp(stops, 'balanced')), strjoin(unique(stops), ', '), seconds(1), 1e3 * seconds(1) / n, ...
        threads, seconds(2), 1e3 * seconds(2) / n, seconds(1) / seconds(2));
end

% The ring of setup(1, 0.8) with the examples' coefficients: A tension a Gaussian of this
% peak (the 1.1.0 demo: 1.5), or 0.2 for a peak of 0 (the ramp's stage 0); bStiff as given.
function [ring, coef] = example_ring(peak, bStiff)
s = ringmech.setup(1, 0.8, 'ProfileAmp', [peak, 0, 0]);
m = ringmech.measure(s.ring);
names = {'aTension', 'aStiff1', 'aRest1', 'aStiff2', 'aRest2', 'latStiff1', 'latRest1', ...
         'latStiff2', 'latRest2', 'bStiff', 'bTension', 'bRest', 'cellStiff', 'cellRest', ...
         'enclCoef', 'enclRest', 'aRadiusMax', 'bRadiusMax'};
values = {s.profile0 + 0.2 * (peak == 0), 3, s.aLength, 0, s.aLength, 2, m.lateral, 0, ...
          m.lateral, bStiff, 0.3, s.bLength, 300, s.cellArea, [1, 0], s.enclosedArea, 1, 1};
pairs = [names; values];
coef = ringmech.coefficients(pairs{:});
ring = s.ring;
end

function check(condition, varargin)
if ~condition
  error('balance_bench:failed', varargin{:});
end
end
