function rings = bench_rings()
% BENCH_RINGS  The three rings of bench/bench_ring.h, built the same way: positions, the
%   coefficients in the force plug-ins' argument order (5 to 22) and the step length, from
%   RING_SETUP and RING_FORCES on the path (ring_bench.m, relax_variants.m).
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
