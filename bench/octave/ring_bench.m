function ring_bench(pluginDir, emptyDir)
% RING_BENCH  RING_RELAX in octave-cli beside vectorized m-code and an empty MEX file.
%   RING_BENCH(pluginDir, emptyDir) times, on each of the three rings of the C++ benchmarks
%   (bench/bench_ring.h: bench, limits, barrier), RING_RELAX per step in calls of 1000 steps
%   and a vectorized m-code step (RING_STEP_MCODE, checked against RING_FORCES first, plus the
%   move and the projection), and on the bench ring the per-call cost of a 0-step call
%   (argument checks included) against bench_empty_mex, which only creates the five results
%   and takes every data pointer. Each figure is the best of several rounds, the kinds of call
%   compared taking turns. It prints the figures, the ratios and each ring's energy as a bit
%   pattern (the same as ring_bench's energy_bits_* in C++).
%
%   octave-cli --no-gui --norc --no-history --eval ...
%     "addpath('bench/octave'); ring_bench('build/octave', 'build/bench/octave')"
addpath(pluginDir, emptyDir);
rings = bench_rings();

% ---- 0-step calls against the empty MEX file, on the bench ring ------------------------------
r = rings{1};
[ax, ay, bx, by] = deal(r.ax * 1, r.ay * 1, r.bx * 1, r.by * 1);
energy = Inf;
n = 20000;
best_call = Inf;  best_empty = Inf;
for pass = 1:10  % the best of ten rounds of each, interleaved
  started = tic;
  for k = 1:n
    [f1, f2, f3, f4, f5] = RING_RELAX(ax, ay, bx, by, r.coef{:}, r.stepLength, 0, energy);
  end
  best_call = min(best_call, toc(started) / n);
  started = tic;
  for k = 1:n
    [f1, f2, f3, f4, f5] = bench_empty_mex(ax, ay, bx, by, r.coef{:}, r.stepLength, 0, energy);
  end
  best_empty = min(best_empty, toc(started) / n);
end

% ---- Each ring: RING_RELAX in calls of 1000 steps, and the m-code step ----------------------
printf('%-8s %18s %14s %10s  %s\n', 'ring', 'RING_RELAX/step', 'm-code/step', 'speed-up', 'energy bits');
for k = 1:numel(rings)
  r = rings{k};
  c = ring_mcode_terms(r.coef);
  % The m-code agrees with RING_FORCES to rounding (the check keeps the comparison honest).
  [E, FX, FY] = ring_step_mcode([r.ax; r.bx], [r.ay; r.by], c);
  [fax, fay, fbx, fby] = deal(FX(1, :), FY(1, :), FX(2, :), FY(2, :));
  [ax, ay, bx, by] = deal(r.ax * 1, r.ay * 1, r.bx * 1, r.by * 1);
  [gax, gay, gbx, gby, energy] = RING_FORCES(ax, ay, bx, by, r.coef{:}, 0);
  scale = max(abs([gax, gay, gbx, gby]));
  if abs(E - energy) > 1e-9 * abs(energy) || max(abs([fax - gax, fay - gay, fbx - gbx, fby - gby])) > 1e-9 * scale
    error('ring_bench: the m-code step does not agree with RING_FORCES on the %s ring', r.name);
  end
  plugin_step = Inf;  mcode_step = Inf;
  for pass = 1:5  % the best of five rounds of each, interleaved
    elapsed = 0;
    for call = 1:40
      [ax, ay, bx, by] = deal(r.ax * 1, r.ay * 1, r.bx * 1, r.by * 1);  % fresh arrays
      energy = Inf;
      started = tic;
      [~, ~, ~, ~, accepted] = RING_RELAX(ax, ay, bx, by, r.coef{:}, r.stepLength, 1000, energy);
      elapsed = elapsed + toc(started);
      if accepted ~= 1
        error('ring_bench: a step was rejected on the %s ring', r.name);
      end
    end
    plugin_step = min(plugin_step, elapsed / (40 * 1000));
    mcode_step = min(mcode_step, mcode_steps(r, c, 100));
  end
  halves = typecast(RING_FORCES_energy(r), 'uint32');  % low half first
  bits = sprintf('%08x%08x', halves(2), halves(1));
  printf('%-8s %15.3f us %11.1f us %9.0fx  %s\n', r.name, plugin_step * 1e6, mcode_step * 1e6, ...
         mcode_step / plugin_step, bits);
end
printf('RING_RELAX, 0-step call:      %8.3f us per call\n', best_call * 1e6);
printf('empty MEX file, same call:    %8.3f us per call\n', best_empty * 1e6);
printf('0-step call / empty call:     %8.2f\n', best_call / best_empty);
end

% Time per m-code step over `steps` steps from the ring's start: the evaluation, the check of
% the energy, the move and the projection, on the ring kept as X = [ax; bx], Y = [ay; by].
function t = mcode_steps(r, c, steps)
X = [r.ax; r.bx];  Y = [r.ay; r.by];
h = r.stepLength;
threshold = Inf;
started = tic;
for k = 1:steps
  [E, FX, FY] = ring_step_mcode(X, Y, c);
  if E > threshold || isnan(E)
    error('ring_bench: an m-code step was rejected on the %s ring', r.name);
  end
  threshold = E;
  X = X + FX * h;  Y = Y + FY * h;
  % Nodes beyond their contour's radius limit move onto it along their ray (only when some
  % node may be beyond: r^2 above the squared limit, less a margin for the rounding); then
  % contour A's half-plane rule.
  R2 = X .* X + Y .* Y;
  if any(R2(:) > c.beyondBound(:))
    f = min(1, c.radiusMax ./ sqrt(R2));  X = X .* f;  Y = Y .* f;
  end
  ax = X(1, :);
  wrong = (ax < 0 & c.leftHalf) | (ax > 0 & c.rightHalf);
  if any(wrong)
    X(1, wrong) = 0;
  end
end
t = toc(started) / steps;
end

% The energy RING_FORCES gives the ring's start.
function energy = RING_FORCES_energy(r)
[ax, ay, bx, by] = deal(r.ax * 1, r.ay * 1, r.bx * 1, r.by * 1);
[~, ~, ~, ~, energy] = RING_FORCES(ax, ay, bx, by, r.coef{:}, 0);
end
