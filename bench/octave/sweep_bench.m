function sweep_bench(pluginDir, rounds)
% SWEEP_BENCH  A sweep of 1000 cases of 1000 steps: serially, with parcellfun, batched.
%   SWEEP_BENCH(pluginDir) runs the same sweep, from the case list to the results, in
%   three ways, by turns, and prints the best of three rounds of each (of ROUNDS rounds
%   with SWEEP_BENCH(pluginDir, rounds)):
%     - sweep_serial: one case after another in this process;
%     - sweep_parallel with parcellfun (Octave's parallel package) on 2, 4, 8 and nproc
%       worker processes, each run starting its workers afresh;
%     - sweep_batch on 1 thread and on nproc threads.
%   The case list is the example's base model over a grid of 25 values of bTension
%   (0.05 to 0.95) and 40 of cellStiff (100 to 490), each with 'Steps' 1000 (and the
%   base's 4 halvings: a few cases stop at a rejected step a little earlier). Before
%   timing it checks that every run gives sweep_serial's results bit for bit.
%
%   octave-cli --no-gui --norc --no-history --eval ...
%     "addpath('bench/octave'); sweep_bench('build/octave')"
if nargin < 2
  rounds = 3;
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
best = Inf(size(runs, 1), 1);
for round = 1:rounds
  for r = 1:size(runs, 1)
    f = runs{r, 2};
    started = tic;
    f();
    best(r) = min(best(r), toc(started));
  end
end
parallelRows = find(strncmp(runs(:, 1), 'parcellfun', 10));
[fastest, at] = min(best(parallelRows));
printf('\nbest of %d rounds, seconds for the whole sweep:\n', rounds);
for r = 1:size(runs, 1)
  printf('  %-26s %7.3f s  %6.2f x serial  %6.2f x the best parcellfun\n', runs{r, 1}, ...
         best(r), best(1) / best(r), fastest / best(r));
end
printf('best parcellfun: %s; sweep_batch on %d threads is %.2f x faster\n', ...
       runs{parallelRows(at), 1}, cores, fastest / best(end));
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
