% STAGED_TENSION  Raise the tension of a few edges in 20 stages, balancing the ring at each.
%   Builds the ring of relax_demo (radii 1 and 0.8, springs and areas resting at the new
%   ring's own measures) with a small uniform tension on contour A and balances it
%   (stage 0), then raises the tension of the six A-edges at the top of the ring (edges
%   38 to 43) in 20 equal stages, from 0.2 to 0.8. Each stage balances the ring that the
%   stage before left with ringmech.balance: a sequence of balances, each started from
%   the last, each 'balanced' and stable. Beside it the same stages run as a descent,
%   ringmech.relax from the ring its stage before left (halving the step length after a
%   rejected step, up to 4 times), which stalls at every stage short of the balance.
%   It prints one line per stage: the raised tension, the balance's method steps, its
%   residual, how it ended (info.stop), the enclosed area of the balance and the
%   descent's, and how the descent ended. staged_tension.png in the current folder shows
%   the balances of stages 0, 10 and 20 in one axes (ringmech.plot with a colour and a
%   line style per stage) and the enclosed area against the stage, of the balances and
%   of the descents.
%
%   The top tension stays at 0.8 so that the raised edges, shortened by their tension,
%   stay longer than their short-edge threshold (0.06 times their rest length, below
%   which the tension turns quadratic): the last stage prints their shortest length
%   over that threshold.
%
%   The ring of each stage is kept in rings{stage + 1}: the layer returns new arrays and
%   never writes the caller's, so every kept ring stays as it was.
%
%   Needs the plug-ins and the +ringmech layer on the path: pkg load ringmech, or in a CMake
%   build addpath('build/octave'). ringmech.examples() says where this file is installed;
%   run it by name with that folder on the path, from the folder the picture should go to.
%   Runs headless: in Octave the picture is drawn with gnuplot.
%
%   See also relax_demo, ringmech.balance, ringmech.relax, ringmech.coefficients,
%   ringmech.measure.

% ---- The ring and its coefficients ----------------------------------------------------------
baseTension = 0.2;          % tension of every A-edge at stage 0
topTension = 0.8;           % tension of the raised edges at the last stage
raised = 38:43;             % the A-edges at the top of the ring
stages = 20;

s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', baseTension, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0.3, ...
    'bRest', s.bLength, 'cellStiff', 300, 'cellRest', s.cellArea, 'enclCoef', [1, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 1, 'bRadiusMax', 1);

% ---- The stages -------------------------------------------------------------------------------
rings = cell(1, stages + 1);
area = zeros(2, stages + 1);   % the enclosed area of the balance and of the descent
fprintf('%5s  %8s  %6s  %10s  %-9s  %13s  %13s  %s\n', 'stage', 'tension', 'steps', ...
        'residual', 'balance', 'enclosed area', 'descent''s', 'descent');
fprintf('%5s  %8s  %6s  %10s  %-9s  %13.6f\n', '', '', '', '', '(new ring)', m.enclosedArea);
ring = s.ring;
relaxed = s.ring;
started = tic;
for stage = 0:stages
  coef.aTension(raised) = baseTension + (topTension - baseTension) * stage / stages;
  [ring, info] = ringmech.balance(ring, coef);
  [relaxed, descent] = ringmech.relax(relaxed, coef, 'StepLength', 0.005, 'Steps', 20000, ...
                                      'Halvings', 4);
  rings{stage + 1} = ring;
  measured = [ringmech.measure(ring), ringmech.measure(relaxed)];
  area(:, stage + 1) = [measured.enclosedArea];
  fprintf('%5d  %8.3f  %6d  %10.3g  %-9s  %13.6f  %13.6f  %s\n', stage, ...
          coef.aTension(raised(1)), info.steps, info.residual, info.stop, area(1, stage + 1), ...
          area(2, stage + 1), descent.stop);
end
fprintf(['%d stages in %.2f s. Enclosed area of the balances %.6f at stage 0, %.6f at ', ...
         'stage %d.\n'], stages + 1, toc(started), area(1, 1), area(1, end), stages);
shortest = min(measured(1).aLength(raised)) / (0.06 * min(coef.aRest2(raised)));
fprintf('The raised edges at stage %d: their shortest %.3g times its threshold.\n', stages, ...
        shortest);

% ---- The picture ------------------------------------------------------------------------------
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('visible', 'off', 'position', [0, 0, 1000, 500]);
% The balances of three stages in one axes, each in a colour and line style of its own.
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
title('the balances of stages 0, 10 and 20');
subplot(1, 2, 2);
plot(0:stages, area(1, :), 'b-o', 0:stages, area(2, :), 'k:x');
grid on;
xlabel('stage');
ylabel('area enclosed by contour B');
legend('the balances (ringmech.balance)', 'the descents'' stalls (ringmech.relax)');
title(sprintf('tension of A-edges %d-%d: %g to %g', raised(1), raised(end), baseTension, ...
              topTension));
picture = fullfile(pwd, 'staged_tension.png');
print(figure_, '-dpng', '-r100', picture);
close(figure_);
fprintf('Picture: %s\n', picture);
