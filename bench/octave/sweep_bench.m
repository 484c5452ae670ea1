function sweep_bench(pluginDir, rounds)
% SWEEP_BENCH  A sweep of 1000 cases of 1000 steps: serially, with parcellfun, batched.
%   SWEEP_BENCH(pluginDir) runs the same sweep, from the case list to the results, in
%   three ways, by turns, and prints the best and the median of five rounds of each (of
%   ROUNDS rounds with SWEEP_BENCH(pluginDir, rounds)):
%     - sweep_serial: one case after another in this process;
%     - sweep_parallel with parcellfun (Octave's parallel package) on 2, 4, 8 and nproc
%       worker processes, each run starting its workers afresh;
%     - sweep_batch on 1 thread and on nproc threads.
%   The case list is the example's base model over a grid of 25 values of bTension
%   (0.05 to 0.95) and 40 of cellStiff (100 to 490), each with 'Steps' 1000 (and the
%   base's 4 halvings: a few cases stop at a rejected step a little earlier). Before
%   timing it checks that every run gives sweep_serial's results bit for bit.
%
%   Where the time of sweep_batch on nproc threads goes, two ways: the calls it makes,
%   timed on the same arrays in the same rounds (SWEEP_COLUMNS; ringmech.relax of the ring
%   set, and the same call with 0 steps, the host's and the layer's part of it; the single
%   step for the energies and residuals; ringmech.measure); and sweep_batch itself under
%   Octave's profiler, as many runs again, its time split by the call tree into the
%   compiled entries (the first slice of each relaxation, the slices after it, the
%   measures), the layer's m-code around them and the sweep's own m-code: a split within
%   each run, where the calls' times, from other runs, vary more than what is left.
%
%   octave-cli --no-gui --norc --no-history --eval ...
%     "addpath('bench/octave'); sweep_bench('build/octave')"
if nargin < 2
  rounds = 5;
end
source = fileparts(fileparts(fileparts(mfilename('fullpath'))));
addpath(pluginDir, fullfile(source, 'examples', 'sweep'));
pkg load parallel
[bTension, cellStiff] = ndgrid(linspace(0.05, 0.95, 25), linspace(100, 490, 40));
cases = struct('bTension', num2cell(bTension(:)), 'cellStiff', num2cell(cellStiff(:)), ...
               'Steps', 1000);
cores = nproc;
runs = {'sweep_serial', @() sweep_serial(cases)};
for workers = unique([2, 4, 8, cores])
  runs(end + 1, :) = {sprintf('parcellfun, %d workers', workers), ...
                      @() sweep_parallel(cases, workers)};   %#ok<AGROW>
end
runs(end + 1, :) = {'sweep_batch, 1 thread', @() sweep_batch(cases, 1)};
runs(end + 1, :) = {sprintf('sweep_batch, %d threads', cores), @() sweep_batch(cases, cores)};

serial = sweep_serial(cases);
steps = [serial.steps];
printf('%d cases, %d to %d steps each (%d in all), stops: %s\n', numel(cases), ...
       min(steps), max(steps), sum(steps), strjoin(unique({serial.stop}), ', '));
for r = 2:size(runs, 1)
  same = isequal(bits(runs{r, 2}()), bits(serial));
  printf('%-26s gives sweep_serial''s results bit for bit: %d\n', runs{r, 1}, same);
  if ~same
    error('sweep_bench: %s differs from sweep_serial', runs{r, 1});
  end
end
parts = batchParts(cases, cores);
runs = [runs; parts];
seconds = zeros(size(runs, 1), rounds);
for round = 1:rounds
  for r = 1:size(runs, 1)
    f = runs{r, 2};
    started = tic;
    f();
    seconds(r, round) = toc(started);
  end
end
ways = size(runs, 1) - size(parts, 1);
printWays(runs(1:ways, 1), seconds(1:ways, :), cores);
printParts(runs(ways + 1:end, 1), seconds(ways + 1:end, :), cores);
profiled(cases, cores, rounds);
end

% The ways' seconds for the whole sweep, best (median) of the rounds, against the serial run
% (the first) and the best parcellfun run; the last way is sweep_batch on all the cores.
function printWays(names, seconds, cores)
best = min(seconds, [], 2);
middle = median(seconds, 2);
parallelRows = find(strncmp(names, 'parcellfun', 10));
[fastest, at] = min(best(parallelRows));
fastestMedian = min(middle(parallelRows));
printf('\n%d rounds by turns, seconds for the whole sweep, best (median):\n', size(seconds, 2));
for r = 1:numel(names)
  printf('  %-26s %7.3f (%7.3f) s  %6.2f x serial  %6.2f (%5.2f) x the best parcellfun\n', ...
         names{r}, best(r), middle(r), best(1) / best(r), fastest / best(r), ...
         fastestMedian / middle(r));
end
printf('best parcellfun: %s; sweep_batch on %d threads is %.2f x faster (medians %.2f x)\n', ...
       names{parallelRows(at)}, cores, fastest / best(end), fastestMedian / middle(end));
end

% The seconds of the calls of batchParts in the same rounds, ms, best (median), and the
% relaxation's own part of the batch's call (1000 steps less 0 steps, bests and medians).
function printParts(names, seconds, cores)
printf('\nthe calls sweep_batch makes on %d threads, on the same arrays, ms, best (median):\n', ...
       cores);
best = 1e3 * min(seconds, [], 2);
middle = 1e3 * median(seconds, 2);
names{end + 1} = 'the compiled relaxation (1000 steps - 0 steps)';
best(end + 1) = best(2) - best(3);
middle(end + 1) = middle(2) - middle(3);
for r = 1:numel(names)
  printf('  %-48s %7.2f (%7.2f)\n', names{r}, best(r), middle(r));
end
end

% sweep_batch under the profiler, `rounds` runs: its time by the call tree, ms, best
% (median) of the runs.
function profiled(cases, threads, rounds)
parts = {'sweep_batch in all', 'compiled relaxation entry, first slices', ...
         'compiled relaxation entry, later slices', 'compiled measures', ...
         'the layer''s m-code (relax.m, relaxRest.m, ...)', 'the sweep''s own m-code'};
ms = zeros(numel(parts), rounds);
for r = 1:rounds
  profile clear;
  profile on;
  sweep_batch(cases, threads);
  profile off;
  p = profile('info');
  names = {p.FunctionTable.FunctionName};
  top = p.Hierarchical(strcmp(names([p.Hierarchical.Index]), 'sweep_batch'));
  [first, later, measures, layer] = layerTimes(top.Children, names, false);
  ms(:, r) = 1e3 * [top.TotalTime; first; later; measures; layer - first - later - measures; ...
                    top.TotalTime - layer];
end
printf('\nsweep_batch on %d threads under the profiler, %d runs, ms, best (median):\n', ...
       threads, rounds);
for k = 1:numel(parts)
  printf('  %-48s %7.2f (%7.2f)\n', parts{k}, min(ms(k, :)), median(ms(k, :)));
end
end

% Below the nodes of a call tree: the time of the compiled relaxation entry called by
% relax.m (first) and by relaxRest.m (later), of the compiled measure, and of the layer's
% calls in all (relax and measure, all they call included). inLayer: below one already.
function [first, later, measures, layer] = layerTimes(nodes, names, inLayer)
first = 0;
later = 0;
measures = 0;
layer = 0;
for k = 1:numel(nodes)
  name = names{nodes(k).Index};
  if ~inLayer && any(strcmp(name, {'relax', 'measure'}))
    layer = layer + nodes(k).TotalTime;
  end
  if strcmp(name, 'ringmech_layer_relax')
    first = first + nodes(k).TotalTime;
  elseif strcmp(name, 'relaxRest')
    [f, ~, ~, ~] = layerTimes(nodes(k).Children, names, true);
    later = later + f;
  elseif strcmp(name, 'ringmech_layer_measure')
    measures = measures + nodes(k).TotalTime;
  else
    [f, l, m, y] = layerTimes(nodes(k).Children, names, ...
                              inLayer || any(strcmp(name, {'relax', 'measure'})));
    first = first + f;
    later = later + l;
    measures = measures + m;
    layer = layer + y;
  end
end
end

% The calls sweep_batch makes for this sweep on the same arrays, and sweep_batch itself to
% compare (each a row: name, function), on `threads` threads.
function parts = batchParts(cases, threads)
base = sweep_base();
[coef, values] = sweep_columns(base, cases);
n = numel(cases);
ring = base.ring;
rings = struct('ax', repmat(ring.ax(:), 1, n), 'ay', repmat(ring.ay(:), 1, n), ...
               'bx', repmat(ring.bx(:), 1, n), 'by', repmat(ring.by(:), 1, n));
options = {'StepLength', values(:, 1).', 'Halvings', values(1, 3), 'Threads', threads};
[relaxed, info] = ringmech.relax(rings, coef, 'Steps', values(:, 2).', options{:});
h = [info.stepLength];
parts = {'sweep_columns', @() sweep_columns(base, cases)
         'ringmech.relax of the batch, 1000 steps', ...
         @() ringmech.relax(rings, coef, 'Steps', values(:, 2).', options{:})
         'ringmech.relax of the batch, 0 steps', ...
         @() ringmech.relax(rings, coef, 'Steps', 0, options{:})
         'ringmech.relax, the single step', ...
         @() ringmech.relax(relaxed, coef, 'StepLength', h, 'Steps', 1, 'Threads', threads)
         'ringmech.measure of the relaxed ring set', @() ringmech.measure(relaxed)};
end

% Every number of the results as bit patterns, for an exact comparison with isequal.
function b = bits(value)
if isstruct(value)
  b = cellfun(@bits, struct2cell(value), 'UniformOutput', false);
elseif iscell(value)
  b = cellfun(@bits, value, 'UniformOutput', false);
elseif isfloat(value)
  b = {class(value), size(value), typecast(value(:), 'uint8')};
else
  b = {class(value), value};
end
end
