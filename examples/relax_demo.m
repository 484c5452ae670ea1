% RELAX_DEMO  Relax a ring with the ringmech layer and draw it to relax_demo.png.
%   Builds a circular ring with ringmech.setup (contour A of radius 1 outside contour B of
%   radius 0.8), forms the coefficients from the new ring's own measures, with a Gaussian
%   tension on the top of contour A, and relaxes it with one call of ringmech.relax: a
%   rejected step halves the step length, at most 4 times, and the trace records the
%   energy of every step, printed at steps 1, 2, 5, 10, ... and after the first halving.
%   ringmech.inspect prints what state the relaxed ring is in (its residual, net force,
%   shortest edges). The relaxed ring is measured with ringmech.measure, and
%   relax_demo.png in the current folder shows the initial and the relaxed ring side by
%   side (ringmech.plot) and the energy against the step.
%
%   Needs the plug-ins and the +ringmech layer on the path: pkg load ringmech, or in a CMake
%   build addpath('build/octave'). ringmech.examples() says where this file is installed;
%   run it by name with that folder on the path, from the folder the picture should go to.
%   Runs headless: in Octave the picture is drawn with gnuplot.
%
%   See also ringmech.setup, ringmech.coefficients, ringmech.relax, ringmech.measure,
%   ringmech.plot.

% ---- The initial ring and the coefficients -------------------------------------------------
tensionPeak = 1.5;          % tension of contour A at the top of the ring
tensionWidth = 1;           % width of the Gaussian tension profile
edgeStiffness = 3;          % springs on the edges of contour A
innerTension = 0.3;         % tension of contour B, which keeps it taut
lateralStiffness = 2;       % springs on the lateral edges between the contours
cellStiffness = 300;        % cell areas
enclosedStiffness = 1;      % area enclosed by contour B

% Profile 0 is the tension of contour A, a Gaussian centred on the top of the ring.
s = ringmech.setup(1, 0.8, 'ProfileAmp', [tensionPeak, 0, 0], ...
                   'ProfileWidth', [tensionWidth, 1, 1]);
initial = s.ring;

% Every spring and area rests at the initial ring's own measure, so the tension alone
% drives the relaxation. m.lateral(k) is lateral edge k, as the lateral coefficients are
% indexed.
m = ringmech.measure(initial);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', edgeStiffness, ...
    'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLength, ...
    'latStiff1', lateralStiffness, 'latRest1', m.lateral, 'latStiff2', 0, ...
    'latRest2', m.lateral, 'bStiff', 0, 'bTension', innerTension, 'bRest', s.bLength, ...
    'cellStiff', cellStiffness, 'cellRest', s.cellArea, ...
    'enclCoef', [enclosedStiffness, 0], 'enclRest', s.enclosedArea, ...
    'aRadiusMax', 1, 'bRadiusMax', 1);

% ---- Relaxation ----------------------------------------------------------------------------
% One run: a rejected step halves the step length (at most 4 times) and the run goes on from
% the ring it rejected; the trace records the energy of every step.
started = tic;
[ring, info] = ringmech.relax(initial, coef, 'StepLength', 0.005, 'Steps', 100000, ...
                              'Halvings', 4, 'RecordEvery', 1);
seconds = toc(started);
t = info.trace;
steps = info.steps;

% The energy at steps 1, 2, 5, 10, 20, 50, ... and from the last step before the first
% halving on.
shown = [1; 2; 5] * 10 .^ (0:5);
halved = find(t.stepLength < t.stepLength(1), 1);
shown = union(shown(:), t.step(max(halved - 1, 1):end));
shown = shown(ismember(shown, t.step));
fprintf('%8s  %-20s  %11s\n', 'step', 'energy', 'step length');
for k = shown(:).'
  fprintf('%8d  %-20.15g  %11.4g\n', t.step(k), t.energy(k), t.stepLength(k));
end
switch info.stop
  case 'rejected'
    why = sprintf(['a step was rejected again after %d halvings of the step length: ', ...
                   'the energy no longer falls along the forces'], info.halvings);
  case 'nonfinite'
    why = 'the ring''s energy or forces are not finite';
  case 'stationary'
    why = 'a step moved no node';
  otherwise
    why = sprintf('reached %d steps', steps);
end
fprintf('Stopped after %d steps (%.3f s): %s.\n', steps, seconds, why);
if info.accepted == 0
  fprintf('The rejected step''s energy: %.15g\n', info.energy);
end

% What state the relaxed ring is in: where the descent stalled (not a balance: the barrier
% pushes contour B alone, so the ring's net force is not zero).
ringmech.inspect(ring, coef, 'StepLength', info.stepLength);

% ---- Measures of the initial and the relaxed ring ------------------------------------
m1 = ringmech.measure(ring);
fprintf('Enclosed area %.6f -> %.6f; cell areas %.6f..%.6f -> %.6f..%.6f\n', ...
        m.enclosedArea, m1.enclosedArea, min(m.cellArea), max(m.cellArea), ...
        min(m1.cellArea), max(m1.cellArea));
fprintf('Contour A length %.6f -> %.6f; lateral edges %.6f..%.6f -> %.6f..%.6f\n', ...
        sum(m.aLength), sum(m1.aLength), min(m.latLength), max(m.latLength), ...
        min(m1.latLength), max(m1.latLength));

% ---- The picture -------------------------------------------------------------------------
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('visible', 'off', 'position', [0, 0, 1500, 500]);
rings = {initial, ring};
titles = {'initial ring', sprintf('relaxed ring after %d steps', steps)};
for k = 1:2
  subplot(1, 3, k);
  ringmech.plot(rings{k});
  axis([-1.1, 1.1, -1.1, 1.1]);
  title(titles{k});
  xlabel('blue: contour A, red: contour B, grey: lateral edges');
end
subplot(1, 3, 3);
semilogx(t.step, t.energy, 'k-');
grid on;
xlabel('step');
ylabel('energy');
title('energy against the step');
picture = fullfile(pwd, 'relax_demo.png');
print(figure_, '-dpng', '-r100', picture);
close(figure_);
fprintf('Picture: %s\n', picture);
