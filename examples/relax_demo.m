% RELAX_DEMO  Relax a ring and balance it with the ringmech layer; draw both to relax_demo.png.
%   Builds a circular ring with ringmech.setup (contour A of radius 1 outside contour B of
%   radius 0.8), forms the coefficients from the new ring's own measures, with a Gaussian
%   tension on the top of contour A, and looks for the shape it settles into two ways:
%     - ringmech.relax descends the energy: a rejected step halves the step length, at
%       most 4 times, and the trace records every step (the energy printed at steps 1,
%       2, 5, 10, ... and after the first halving). It stalls where the energy stops
%       falling along the forces, which are not its exact negative gradient
%       (doc/model.md, section 2.8): not a balance. ringmech.inspect says what state
%       the stalled ring is in, term by term, with its verdict.
%     - ringmech.balance looks for the ring where the forces vanish up to the
%       constraints, and finds it: 'balanced' and stable. Its residual at every method
%       step comes from runs of 0, 1, 2, ... steps from the same start: a run is
%       deterministic, so the run of k steps ends where the whole run stood after k.
%   The rings are measured with ringmech.measure, and relax_demo.png in the current
%   folder shows the stalled ring, the balanced ring (ringmech.plot), the descent's
%   largest force and the balance's residual against the step.
%
%   Needs the plug-ins and the +ringmech layer on the path: pkg load ringmech, or in a CMake
%   build addpath('build/octave'). ringmech.examples() says where this file is installed;
%   run it by name with that folder on the path, from the folder the picture should go to.
%   Runs headless: in Octave the picture is drawn with gnuplot.
%
%   See also ringmech.setup, ringmech.coefficients, ringmech.relax, ringmech.balance,
%   ringmech.inspect, ringmech.measure, ringmech.plot.

% ---- The initial ring and the coefficients -------------------------------------------------
tensionPeak = 0.75;         % tension of contour A at the top of the ring
tensionWidth = 1;           % width of the Gaussian tension profile
edgeStiffness = 3;          % springs on the edges of contour A
innerStiffness = 1;         % springs on the edges of contour B
innerTension = 0.3;         % tension of contour B, which keeps it taut
lateralStiffness = 2;       % springs on the lateral edges between the contours
cellStiffness = 300;        % cell areas
enclosedStiffness = 1;      % area enclosed by contour B

% Profile 0 is the tension of contour A, a Gaussian centred on the top of the ring.
s = ringmech.setup(1, 0.8, 'ProfileAmp', [tensionPeak, 0, 0], ...
                   'ProfileWidth', [tensionWidth, 1, 1]);
initial = s.ring;

% Every spring and area rests at the initial ring's own measure, so the tension alone
% drives the ring. m.lateral(k) is lateral edge k, as the lateral coefficients are indexed.
m = ringmech.measure(initial);
coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', edgeStiffness, ...
    'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLength, ...
    'latStiff1', lateralStiffness, 'latRest1', m.lateral, 'latStiff2', 0, ...
    'latRest2', m.lateral, 'bStiff', innerStiffness, 'bTension', innerTension, ...
    'bRest', s.bLength, 'cellStiff', cellStiffness, 'cellRest', s.cellArea, ...
    'enclCoef', [enclosedStiffness, 0], 'enclRest', s.enclosedArea, ...
    'aRadiusMax', 1, 'bRadiusMax', 1);

% ---- The descent: ringmech.relax -------------------------------------------------------------
% One run: a rejected step halves the step length (at most 4 times) and the run goes on from
% the ring it rejected; the trace records the energy of every step.
started = tic;
[stalled, info] = ringmech.relax(initial, coef, 'StepLength', 0.005, 'Steps', 100000, ...
                                 'Halvings', 4, 'RecordEvery', 1);
seconds = toc(started);
t = info.trace;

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
if strcmp(info.stop, 'rejected')
  why = sprintf(['a step was rejected again after %d halvings of the step length: ', ...
                 'the energy no longer falls along the forces'], info.halvings);
else
  why = sprintf('info.stop is ''%s''', info.stop);
end
fprintf('The descent stopped after %d steps (%.3f s): %s.\n', info.steps, seconds, why);

% What holds the stalled ring back (not a balance: its forces have not vanished).
ringmech.inspect(stalled, coef, 'StepLength', info.stepLength);

% ---- The balance: ringmech.balance -----------------------------------------------------------
started = tic;
[balanced, found] = ringmech.balance(initial, coef);
seconds = toc(started);
fprintf(['The balance: ''%s'' after %d method steps (%d force evaluations, %.3f s), ', ...
         'residual %.3g, stable %d.\n'], found.stop, found.steps, found.evaluations, ...
        seconds, found.residual, found.stable);
state = ringmech.inspect(balanced, coef, 'Terms', true);
fprintf(['Its net force [%.4g, %.4g] is the barrier''s, which pushes contour B alone: ', ...
         'the radius limit takes [%.4g, %.4g] on %d nodes of contour A.\n'], ...
        found.netForce(1), found.netForce(2), state.terms.limits.carried(1), ...
        state.terms.limits.carried(2), numel(state.limitNodesA));
fprintf('ringmech.inspect''s verdict of the balance: %s.\n', state.terms.verdict);

% The residual after each method step: the runs of k steps from the start, k = 0, 1, 2, ...,
% as one batch of rings, each with its own step limit.
[~, partial] = ringmech.balance(repmat(initial, 1, found.steps + 1), coef, ...
                                'Steps', 0:found.steps);
residual = [partial.residual];

% ---- Measures of the three rings -------------------------------------------------------------
rings = {initial, stalled, balanced};
measures = [ringmech.measure(initial), ringmech.measure(stalled), ringmech.measure(balanced)];
fprintf('%-10s  %13s  %16s  %17s\n', '', 'enclosed area', 'contour A length', ...
        'smallest cell area');
names = {'initial', 'stalled', 'balanced'};
for k = 1:3
  fprintf('%-10s  %13.6f  %16.6f  %17.6f\n', names{k}, measures(k).enclosedArea, ...
          sum(measures(k).aLength), min(measures(k).cellArea));
end

% ---- The picture -------------------------------------------------------------------------
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('visible', 'off', 'position', [0, 0, 1000, 1000]);
titles = {sprintf('the descent''s stall after %d steps', info.steps), ...
          sprintf('the balance after %d method steps', found.steps)};
for k = 1:2
  subplot(2, 2, k);
  hold on;
  ringmech.plot(initial, 'Color', [0.6, 0.6, 0.6], 'LineStyle', ':');
  ringmech.plot(rings{k + 1});
  hold off;
  axis([-1.1, 1.1, -1.1, 1.1]);
  title(titles{k});
  xlabel('dotted: the initial ring, whose contour A lies on the radius limit');
end
subplot(2, 2, 3);
loglog(t.step, t.maxForce, 'k-');
grid on;
xlabel('step');
ylabel('largest force component');
title(sprintf('ringmech.relax: it stalls with forces of %.2g', info.maxForce));
subplot(2, 2, 4);
stallState = ringmech.inspect(stalled, coef);   % its residual at the balance's step length
steps = [0, found.steps];
semilogy(0:found.steps, residual, 'b.-', steps, [1e-8, 1e-8], 'k--', ...
         steps, stallState.residual * [1, 1], 'k:');
grid on;
xlabel('method step');
ylabel('residual');
legend('ringmech.balance', 'its tolerance, 1e-8', 'the descent''s stall');
title('ringmech.balance: the residual falls to the tolerance');
picture = fullfile(pwd, 'relax_demo.png');
print(figure_, '-dpng', '-r100', picture);
close(figure_);
fprintf('Picture: %s\n', picture);
