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

% The three rings of bench/bench_ring.h, built the same way: positions, the coefficients in
% the force plug-ins' argument order (5 to 22) and the step length.
function rings = bench_rings()
[ax, ay, bx, by, aLength, aCopy, tension, ~, u0, bLength, ~, u1, latLength, u2, ...
 cellArea, u3, enclosed, pair] = RING_SETUP(1, 0.8, [1.5, 0, 0], [1, 1, 1], 3, 2, 0.3, ...
                                            300, [1, 0]);
t = 6.283185307179586 * (0:79) / 80;
a = 1 + 0.01 * sin(3 * t);  b = 1 - 0.015 * cos(2 * t);
latRest = latLength([80, 1:79]);
none = zeros(1, 80);
bench = struct('name', 'bench', 'ax', ax .* a, 'ay', ay .* a, 'bx', bx .* b, 'by', by .* b, ...
               'stepLength', 5e-4);
bench.coef = {tension, u0, aLength, none, aCopy, u1, latRest, none, latRest, none, u2, ...
              bLength, u3, cellArea, pair, enclosed, 1, 1};

% limits: radius limits below the ring's radii, the ring projected onto them once.
limits = bench;
limits.name = 'limits';
limits.coef([17, 18]) = {0.85, 0.78};
[ax, ay, bx, by] = deal(bench.ax * 1, bench.ay * 1, bench.bx * 1, bench.by * 1);
[~, ~, ~, ~, ~] = RING_FORCES(ax, ay, bx, by, limits.coef{:}, 0);  % projects arguments 1 to 4 in place
[limits.ax, limits.ay, limits.bx, limits.by] = deal(ax, ay, bx, by);

% barrier: five B nodes of each window pushed just across their nearest lateral edge's line.
barrier = bench;
barrier.name = 'barrier';
barrier.stepLength = 1e-12;
state = 2024;  % a 32-bit linear congruential generator, exact in doubles
for window = 1:2
  for count = 1:5
    [state, u] = next_random(state);
    first = 16 + 30 * (window - 1);
    i = first + floor(u * 19);          % 0-based node
    k = i - 1 + 2 * (window - 1);       % its nearest lateral edge: behind it, or ahead
    [state, u] = next_random(state);  along = 0.5 + 0.4 * u;
    [state, u] = next_random(state);  d = 0.004 * u;
    lx = barrier.bx(k + 1) - barrier.ax(k + 1);  ly = barrier.by(k + 1) - barrier.ay(k + 1);
    len = sqrt(lx * lx + ly * ly);
    across = d * (3 - 2 * window);      % left of A[k] -> B[k] behind the node, right ahead
    barrier.bx(i + 1) = barrier.ax(k + 1) + along * lx - across * (ly / len);
    barrier.by(i + 1) = barrier.ay(k + 1) + along * ly + across * (lx / len);
  end
end
rings = {bench, limits, barrier};
end

function [state, u] = next_random(state)
state = mod(state * 69069 + 1, 4294967296);
u = state / 4294967296;
end
