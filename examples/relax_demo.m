% RELAX_DEMO  Relax a ring with the compiled plug-ins and draw it to relax_demo.png.
%   Builds a circular ring with RING_SETUP (contour A of radius 1 outside contour B of
%   radius 0.8), forms the coefficients from the new ring's own measures, with a Gaussian
%   tension on the top of contour A, and relaxes it with RING_RELAX in chunks of steps,
%   printing one line per chunk. A rejected step halves the step length, down to a floor and
%   for a bounded number of halvings. The relaxed ring is measured with RING_MEASURE, and
%   relax_demo.png in the current folder shows the initial and the relaxed ring side by side
%   and the energy against the step.
%
%   Needs the compiled plug-ins on the path, e.g. addpath('build/octave') in Octave. Runs
%   headless: in Octave the picture is drawn with gnuplot.
%
%   See also RING_SETUP, RING_RELAX, RING_MEASURE, RING_FORCES.

% ---- The initial ring and the coefficient profiles -------------------------------------
tensionPeak = 1.5;          % tension of contour A at the top of the ring
tensionWidth = 1;           % width of the Gaussian tension profile
edgeStiffness = 3;          % springs on the edges of contour A
innerTension = 0.3;         % tension of contour B, which keeps it taut
lateralStiffness = 2;       % springs on the lateral edges between the contours
cellStiffness = 300;        % cell areas
enclosedStiffness = 1;      % area enclosed by contour B

% Profile 0 is the tension of contour A, a Gaussian centred on the top of the ring. The
% four uniform arrays are the stiffnesses and the tension of contour B, and the pair is
% the enclosed-area term.
[ax, ay, bx, by, aLength, aLengthCopy, aTension, ~, aStiff1, bLength, ~, latStiff1, ...
 latLength, bTension, cellArea, cellStiff, enclosedArea, enclCoef] = ...
    RING_SETUP(1, 0.8, [tensionPeak, 0, 0], [tensionWidth, 1, 1], edgeStiffness, ...
               lateralStiffness, innerTension, cellStiffness, [enclosedStiffness, 0]);

% Every spring and area rests at the initial ring's own measure, so the tension alone
% drives the relaxation. latLength(k) is lateral edge k + 1: rotate it so that element k
% belongs to lateral edge k, as the lateral coefficients are indexed.
latRest = latLength([80, 1:79]);
none = zeros(1, 80);
coefficients = {aTension, aStiff1, aLength, none, aLengthCopy, latStiff1, latRest, ...
                none, latRest, none, bTension, bLength, cellStiff, cellArea, enclCoef, ...
                enclosedArea, 1, 1};   % ..., enclRest, aRadiusMax, bRadiusMax

% RING_RELAX overwrites ax, ay, bx, by and energy in place; keep copies of the initial ring
% made with x * 1 (a new array that keeps -0), not with a plain assignment, which would
% share the storage and change with the relaxed ring.
ax0 = ax * 1;  ay0 = ay * 1;  bx0 = bx * 1;  by0 = by * 1;

% ---- Relaxation in chunks ----------------------------------------------------------------
stepLength = 0.005;         % initial step length
minStepLength = 1e-5;       % floor for the halvings
maxHalvings = 4;            % at most this many halvings in the whole run
maxSteps = 100000;          % at most this many steps in all
targets = [1; 2; 5] * 10 .^ (0:5);
targets = targets(:).';     % chunks end at 1, 2, 5, 10, 20, 50, ... steps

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
  saved = {ax * 1, ay * 1, bx * 1, by * 1, energy * 1};
  [fax, fay, fbx, fby, accepted] = RING_RELAX(ax, ay, bx, by, coefficients{:}, used, ...
                                              chunk, energy);
  if accepted
    steps = steps + chunk;
  else
    % A rejected step ended the chunk early. To learn how many steps it accepted, replay
    % the chunk from the saved ring one step per call: one-step calls, each given the
    % ring and energy the previous one left, run exactly like one call of many steps and
    % end on the same ring, bit for bit.
    [ax, ay, bx, by, energy] = saved{:};
    accepted = 1;
    while accepted
      [fax, fay, fbx, fby, accepted] = RING_RELAX(ax, ay, bx, by, coefficients{:}, used, ...
                                                  1, energy);
      steps = steps + accepted;
    end
  end
  clear saved;
  history(end + 1, :) = [steps, energy];   %#ok<AGROW>
  fprintf('%8d  %-20.15g  %8d  %11.4g  %9.3f\n', steps, energy, accepted, used, toc(started));
  if accepted == 0
    % The ring stays where the rejected step evaluated it, and its energy is the next
    % threshold, so the next chunk goes on from there with a shorter step. A ring whose
    % energy or forces are not finite is rejected again whatever the step.
    if ~isfinite(energy) || ~all(isfinite([fax(:); fay(:); fbx(:); fby(:)]))
      why = 'the ring''s energy or forces are not finite, so every step is rejected';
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
[aLength1, bLength1, latLength1, cellArea1, enclosedArea1] = RING_MEASURE(ax, ay, bx, by);
fprintf('Enclosed area %.6f -> %.6f; cell areas %.6f..%.6f -> %.6f..%.6f\n', ...
        enclosedArea, enclosedArea1, min(cellArea), max(cellArea), min(cellArea1), ...
        max(cellArea1));
fprintf('Contour A length %.6f -> %.6f; lateral edges %.6f..%.6f -> %.6f..%.6f\n', ...
        sum(aLength), sum(aLength1), min(latLength), max(latLength), min(latLength1), ...
        max(latLength1));

% ---- The picture -------------------------------------------------------------------------
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('visible', 'off', 'position', [0, 0, 1500, 500]);
closed = @(v) [v(:); v(1)];
rings = {{ax0, ay0, bx0, by0, 'initial ring'}, ...
         {ax, ay, bx, by, sprintf('relaxed ring after %d steps', steps)}};
for k = 1:2
  r = rings{k};
  subplot(1, 3, k);
  plot(closed(r{1}), closed(r{2}), 'b-', closed(r{3}), closed(r{4}), 'r-');
  hold on;
  plot([r{1}(:), r{3}(:)].', [r{2}(:), r{4}(:)].', '-', 'color', [0.6, 0.6, 0.6]);
  hold off;
  axis equal;
  axis([-1.1, 1.1, -1.1, 1.1]);
  title(r{5});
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
