function ring_bench(pluginDir, emptyDir)
% RING_BENCH  RING_RELAX in octave-cli beside vectorized m-code and an empty MEX file.
%   RING_BENCH(pluginDir, emptyDir) times, on the perturbed circular ring of the C++
%   benchmarks: RING_RELAX per step in calls of 1000 steps; the per-call cost of a 0-step
%   call (argument checks included) against bench_empty_mex, which only creates the five
%   results and takes every data pointer; and a vectorized m-code step (RING_STEP_MCODE plus
%   the move and the projection). Each figure is the best of several rounds, the two kinds
%   of 0-step call taking turns. It prints the figures and the ratios.
%
%   octave-cli --no-gui --norc --no-history --eval ...
%     "addpath('bench/octave'); ring_bench('build/octave', 'build/bench/octave')"
addpath(pluginDir, emptyDir);

% ---- The ring ------------------------------------------------------------------------------
[ax, ay, bx, by, aLength, aCopy, tension, ~, u0, bLength, ~, u1, latLength, u2, ...
 cellArea, u3, enclosed, pair] = RING_SETUP(1, 0.8, [1.5, 0, 0], [1, 1, 1], 3, 2, 0.3, ...
                                            300, [1, 0]);
t = 2 * pi * (0:79) / 80;
a = 1 + 0.01 * sin(3 * t);  b = 1 - 0.015 * cos(2 * t);
ax0 = ax .* a;  ay0 = ay .* a;  bx0 = bx .* b;  by0 = by .* b;
latRest = latLength([80, 1:79]);
none = zeros(1, 80);
coef = {tension, u0, aLength, none, aCopy, u1, latRest, none, latRest, none, u2, ...
        bLength, u3, cellArea, pair, enclosed, 1, 1};
stepLength = 5e-4;

% ---- 0-step calls against the empty MEX file ---------------------------------------------------
ax = ax0 * 1;  ay = ay0 * 1;  bx = bx0 * 1;  by = by0 * 1;  energy = Inf;
n = 20000;
best_call = Inf;  best_empty = Inf;
for pass = 1:10  % the best of ten rounds of each, interleaved
  started = tic;
  for r = 1:n
    [f1, f2, f3, f4, f5] = RING_RELAX(ax, ay, bx, by, coef{:}, stepLength, 0, energy);
  end
  best_call = min(best_call, toc(started) / n);
  started = tic;
  for r = 1:n
    [f1, f2, f3, f4, f5] = bench_empty_mex(ax, ay, bx, by, coef{:}, stepLength, 0, energy);
  end
  best_empty = min(best_empty, toc(started) / n);
end

% ---- RING_RELAX, calls of 1000 steps ---------------------------------------------------------
% The best of several rounds, so that other work on the machine shows as little as it can.
rounds = 5;
calls = 40;
steps = 1000;
plugin_step = Inf;
for pass = 1:rounds
  elapsed = 0;
  for r = 1:calls
    ax = ax0 * 1;  ay = ay0 * 1;  bx = bx0 * 1;  by = by0 * 1;  energy = Inf;  % fresh arrays
    started = tic;
    [~, ~, ~, ~, accepted] = RING_RELAX(ax, ay, bx, by, coef{:}, stepLength, steps, energy);
    elapsed = elapsed + toc(started);
    if accepted ~= 1
      error('ring_bench: a step was rejected');
    end
  end
  plugin_step = min(plugin_step, elapsed / (calls * steps));
end

% ---- The vectorized m-code step ---------------------------------------------------------------
names = {'aTension', 'aStiff1', 'aRest1', 'aStiff2', 'aRest2', 'latStiff1', 'latRest1', ...
         'latStiff2', 'latRest2', 'bStiff', 'bTension', 'bRest', 'cellStiff', 'cellRest', ...
         'enclCoef', 'enclRest', 'aRadiusMax', 'bRadiusMax'};
c = cell2struct(coef(:), names(:), 1);
c.next = [2:80, 1];  c.prev = [80, 1:79];
w1 = 16:34;  w2 = 46:64;
c.pairNode = [w1, w1, w1, w2, w2, w2] + 1;                         % 1-based nodes
c.pairEdge = [w1 - 1, w1 - 2, w1 - 3, w2 + 1, w2 + 2, w2 + 3] + 1;  % 1-based lateral edges
c.pairSide = [ones(1, 57), -ones(1, 57)];
left = 1:40;  right = 41:80;

% The m-code agrees with RING_FORCES to rounding (the check keeps the comparison honest).
[E, fax, fay, fbx, fby] = ring_step_mcode(ax0, ay0, bx0, by0, c);
ax = ax0 * 1;  ay = ay0 * 1;  bx = bx0 * 1;  by = by0 * 1;
[gax, gay, gbx, gby, energy] = RING_FORCES(ax, ay, bx, by, coef{:}, 0);
scale = max(abs([gax, gay, gbx, gby]));
if abs(E - energy) > 1e-9 * abs(energy) || max(abs([fax - gax, fay - gay, fbx - gbx, fby - gby])) > 1e-9 * scale
  error('ring_bench: the m-code step does not agree with RING_FORCES');
end

mcode_steps = 100;
mcode_step = Inf;
for pass = 1:3
  ax = ax0 * 1;  ay = ay0 * 1;  bx = bx0 * 1;  by = by0 * 1;
  threshold = Inf;
  started = tic;
  for r = 1:mcode_steps
    [E, fax, fay, fbx, fby] = ring_step_mcode(ax, ay, bx, by, c);
    if E > threshold || isnan(E)
      error('ring_bench: an m-code step was rejected');
    end
    threshold = E;
    ax = ax + fax * stepLength;  ay = ay + fay * stepLength;
    bx = bx + fbx * stepLength;  by = by + fby * stepLength;
    rA = sqrt(ax .^ 2 + ay .^ 2);  out = rA > c.aRadiusMax;
    ax(out) = c.aRadiusMax ./ rA(out) .* ax(out);  ay(out) = c.aRadiusMax ./ rA(out) .* ay(out);
    rB = sqrt(bx .^ 2 + by .^ 2);  out = rB > c.bRadiusMax;
    bx(out) = c.bRadiusMax ./ rB(out) .* bx(out);  by(out) = c.bRadiusMax ./ rB(out) .* by(out);
    ax(left(ax(left) < 0)) = 0;  ax(right(ax(right) > 0)) = 0;
  end
  mcode_step = min(mcode_step, toc(started) / mcode_steps);
end

printf('RING_RELAX, 1000-step calls:  %8.3f us per step  (%.0f steps/s)\n', ...
       plugin_step * 1e6, 1 / plugin_step);
printf('vectorized m-code step:       %8.1f us per step\n', mcode_step * 1e6);
printf('speed-up per step:            %8.0f x\n', mcode_step / plugin_step);
printf('RING_RELAX, 0-step call:      %8.3f us per call\n', best_call * 1e6);
printf('empty MEX file, same call:    %8.3f us per call\n', best_empty * 1e6);
printf('0-step call / empty call:     %8.2f\n', best_call / best_empty);
end
