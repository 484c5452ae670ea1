% RELAX_DEMO  Relax a ring with the ringmech layer and draw it to relax_demo.png.
%   Builds a circular ring with ringmech.setup (contour A of radius 1 outside contour B of
%   radius 0.8), forms the coefficients from the new ring's own measures, with a Gaussian
%   tension on the top of contour A, and relaxes it with ringmech.relax in chunks of steps,
%   printing one line per chunk. A rejected step halves the step length, down to a floor and
%   for a bounded number of halvings. The relaxed ring is measured with ringmech.measure, and
%   relax_demo.png in the current folder shows the initial and the relaxed ring side by side
%   (ringmech.plot) and the energy against the step.
%
%   Needs the plug-ins and the +ringmech layer on the path, e.g. addpath('build/octave') in
%   Octave. Runs headless: in Octave the picture is drawn with gnuplot.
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

% ---- Relaxation in chunks ----------------------------------------------------------------
stepLength = 0.005;         % initial step length
minStepLength = 1e-5;       % floor for the halvings
maxHalvings = 4;            % at most this many halvings in the whole run
maxSteps = 100000;          % at most this many steps in all
targets = [1; 2; 5] * 10 .^ (0:5);
targets = targets(:).';     % chunks end at 1, 2, 5, 10, 20, 50, ... steps

ring = initial;
energy = Inf;               % the first step passes whatever its energy
history = zeros(0, 2);      % [steps, energy] after every chunk
halvings = 0;
steps = 0;                  % accepted steps, each a move of the ring
why = sprintf('reached %d steps', maxSteps);
started = tic;
fprintf('%8s  %-20s  %8s  %11s  %9s\n', 'steps', 'energy', 'accepted', 'step length', ...
        'seconds');
while steps < maxSteps
  chunk = min(targets(find(targets > steps, 1)), maxSteps) - steps;
  used = stepLength;
  % info.steps counts the steps that moved the ring; a rejected step ends the chunk early.
  [ring, info] = ringmech.relax(ring, coef, 'StepLength', used, 'Steps', chunk, ...
                                'Energy', energy);
  steps = steps + info.steps;
  energy = info.energy;
  history(end + 1, :) = [steps, energy];   %#ok<AGROW>
  fprintf('%8d  %-20.15g  %8d  %11.4g  %9.3f\n', steps, energy, info.accepted, used, ...
          toc(started));
  if info.accepted == 0
    % The ring stays where the rejected step evaluated it, and its energy is the next
    % threshold, so the next chunk goes on from there with a shorter step. A ring whose
    % energy is NaN or whose forces are not finite is rejected again whatever the step;
    % one whose energy is infinite would pass as its own threshold, but nothing useful
    % follows from it either, so the demo stops there too.
    if ~isfinite(energy) || ~isfinite(info.maxForce)
      why = 'the ring''s energy or forces are not finite';
      break;
    end
    if halvings == maxHalvings || stepLength / 2 < minStepLength
      why = sprintf(['a step was rejected again after %d halvings of the step length: ', ...
                     'the energy no longer falls along the forces'], halvings);
      break;
    end
    stepLength = stepLength / 2;
    halvings = halvings + 1;
  end
end
fprintf('Stopped: %s.\n', why);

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
semilogx(history(:, 1), history(:, 2), 'k-o');
grid on;
xlabel('step');
ylabel('energy');
title('energy against the step');
picture = fullfile(pwd, 'relax_demo.png');
print(figure_, '-dpng', '-r100', picture);
close(figure_);
fprintf('Picture: %s\n', picture);
