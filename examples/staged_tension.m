% STAGED_TENSION  Raise the tension of a few cells in 20 stages and follow the enclosed area.
%   Builds the ring of relax_demo (radii 1 and 0.8, springs and areas resting at the new
%   ring's own measures) with a small uniform tension on contour A and relaxes it (stage
%   0), then raises the tension of the six A-edges at the top of the ring (edges 38 to 43)
%   in 20 equal stages. Each stage relaxes the ring left by the stage before with
%   ringmech.relax (halving the step length after a rejected step, up to 4 times) and
%   records the ring, the steps it took and the area enclosed by contour B. It prints one
%   line per stage, with how its run ended (info.stop: 'rejected' when a step was
%   rejected after the last halving, 'steps' at the step limit), and draws
%   staged_tension.png in the current folder: the rings of stages 0, 10 and 20 in one
%   axes (ringmech.plot with a colour and a line style per stage), and the enclosed area
%   against the stage.
%
%   The ring of each stage is kept in rings{stage + 1}: the layer returns new arrays and
%   never writes the caller's, so every kept ring stays as it was.
%
%   Needs the plug-ins and the +ringmech layer on the path: pkg load ringmech, or in a CMake
%   build addpath('build/octave'). ringmech.examples() says where this file is installed;
%   run it by name with that folder on the path, from the folder the picture should go to.
%   Runs headless: in Octave the picture is drawn with gnuplot.
%
%   See also relax_demo, ringmech.relax, ringmech.coefficients, ringmech.measure.

% ---- The ring and its coefficients ----------------------------------------------------------
baseTension = 0.2;          % tension of every A-edge at stage 0
topTension = 2.2;           % tension of the raised edges at the last stage
raised = 38:43;             % the A-edges at the top of the ring
stages = 20;

s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', baseTension, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, 'bTension', 0.3, ...
    'bRest', s.bLength, 'cellStiff', 300, 'cellRest', s.cellArea, 'enclCoef', [1, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 1, 'bRadiusMax', 1);

% ---- The stages -------------------------------------------------------------------------------
rings = cell(1, stages + 1);
area = zeros(1, stages + 1);
steps = zeros(1, stages + 1);
fprintf('%5s  %8s  %6s  %-18s  %13s  %s\n', 'stage', 'tension', 'steps', 'energy', ...
        'enclosed area', 'ended (info.stop)');
fprintf('%5s  %8s  %6s  %-18s  %13.6f\n', '', '', '', '(the new ring)', m.enclosedArea);
ring = s.ring;
for stage = 0:stages
  coef.aTension(raised) = baseTension + (topTension - baseTension) * stage / stages;
  % The coefficients changed, so the last stage's energy is no threshold for this one: each
  % stage starts from Energy Inf (the default).
  [ring, info] = ringmech.relax(ring, coef, 'StepLength', 0.005, 'Steps', 20000, ...
                                'Halvings', 4);
  rings{stage + 1} = ring;
  measured = ringmech.measure(rings{stage + 1});
  area(stage + 1) = measured.enclosedArea;
  steps(stage + 1) = info.steps;
  fprintf('%5d  %8.3f  %6d  %-18.12g  %13.6f  %s\n', stage, coef.aTension(raised(1)), ...
          info.steps, info.energy, area(stage + 1), info.stop);
end
fprintf('Enclosed area %.6f at stage 0, %.6f at stage %d; %d steps in all.\n', area(1), ...
        area(end), stages, sum(steps));

% ---- The picture ------------------------------------------------------------------------------
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('visible', 'off', 'position', [0, 0, 1000, 500]);
% The rings of three stages in one axes, each in a colour and line style of its own.
shown = [0, 10, 20];
colours = {'k', 'b', 'r'};
styles = {':', '--', '-'};
subplot(1, 2, 1);
hold on;
contours = [];
for k = 1:numel(shown)
  h = ringmech.plot(rings{shown(k) + 1}, 'Color', colours{k}, 'LineStyle', styles{k});
  contours = [contours, h.contourA];   %#ok<AGROW>
end
hold off;
axis([-1.1, 1.1, -1.1, 1.1]);
legend(contours, arrayfun(@(n) sprintf('stage %d', n), shown, 'UniformOutput', false));
title('the rings of stages 0, 10 and 20');
subplot(1, 2, 2);
plot(0:stages, area, 'k-o');
grid on;
xlabel('stage');
ylabel('area enclosed by contour B');
title(sprintf('tension of A-edges %d-%d: %g to %g', raised(1), raised(end), baseTension, ...
              topTension));
picture = fullfile(pwd, 'staged_tension.png');
print(figure_, '-dpng', '-r100', picture);
close(figure_);
fprintf('Picture: %s\n', picture);
