function test_relax_forms()
% ringmech.relax in the forms that cost the host nothing per ring, and over long runs: a
% ring set (fields 80 x N) under one set and under a set of one column per ring gives each
% ring's run alone, bit for bit, and a ring set back; RecordEvery and RecordRings in a
% batch give each ring the trace of its run alone, over several slices too; 'TimeLimit'
% ends a run between slices as 'time', with the bits of a run of the same steps;
% 'Progress' prints where a long run stands; a radius limit per ring that is not positive
% fails the rings of that set alone.
[ring, coef] = ring_demo();
n = 5;
scale = 1 + 0.002 * (1:n);
set = struct('ax', ring.ax(:) * scale, 'ay', ring.ay(:) * scale, 'bx', ring.bx(:) * scale, ...
             'by', ring.by(:) * scale, 'label', 'mine');
alone = @(k, c, varargin) ringmech.relax(struct('ax', set.ax(:, k), 'ay', set.ay(:, k), ...
    'bx', set.bx(:, k), 'by', set.by(:, k)), c, 'StepLength', 0.005, varargin{:});

% One set for all, and one column per ring of bTension and enclRest.
packed = coef;
packed.bTension = coef.bTension(:) * (1 + 0.1 * (1:n));
packed.enclRest = coef.enclRest * (1 + 0.01 * (1:n));
for form = {coef, packed}
  [got, info] = ringmech.relax(set, form{1}, 'StepLength', 0.005, 'Steps', 300, 'Threads', 2);
  expect(isequal(fieldnames(got), fieldnames(set)) && strcmp(got.label, 'mine') && ...
         isequal(size(got.ax), [80, n]) && isequal(size(info), [1, n]), 'a ring set comes back otherwise');
  for k = 1:n
    c = form{1};
    c.bTension = c.bTension(:, min(k, end)).';
    c.enclRest = c.enclRest(min(k, end));
    [want, wantInfo] = alone(k, c, 'Steps', 300);
    expect(same(got.ax(:, k), want.ax) && same(got.by(:, k), want.by) && ...
           same(rmfield(info(k), 'error'), wantInfo), 'ring %d of the ring set differs from its run alone', k);
  end
end

% Traces in a batch: every step with its ring, in slices of 4096 recorded rings in all, and
% every 7th step without rings.
for every = [1, 7]
  [~, info] = ringmech.relax(set, coef, 'StepLength', 0.005, 'Steps', 1200, 'RecordEvery', every, ...
                             'RecordRings', every == 1, 'Threads', 3);
  for k = 1:n
    [~, wantInfo] = alone(k, coef, 'Steps', 1200, 'RecordEvery', every, 'RecordRings', every == 1);
    expect(same(info(k).trace, wantInfo.trace), 'ring %d''s trace (every %d) differs from its run alone', ...
           k, every);
  end
end
expect(numel(info(1).trace.step) > 1200 / 7 - 1, 'the trace every 7th step is short');

% A time limit: a run without end stops within a slice of the limit, as a run of its steps.
growing = coef;
for name = fieldnames(growing).'
  growing.(name{1}) = 0 * growing.(name{1});
end
growing.enclCoef = [0, 1e-7];
growing.aRadiusMax = Inf;
growing.bRadiusMax = Inf;
for batch = {ring, repmat(ring, 1, 3)}
  t = tic;
  [got, info] = ringmech.relax(batch{1}, growing, 'StepLength', 1e-4, 'Steps', Inf, 'TimeLimit', 0.5);
  seconds = toc(t);
  expect(seconds >= 0.5 && seconds < 2 && all(strcmp({info.stop}, 'time')), ...
         'a run with a time limit of 0.5 s ended after %.2f s, %s', seconds, strjoin({info.stop}, ', '));
  [want, wantInfo] = ringmech.relax(ring, growing, 'StepLength', 1e-4, 'Steps', info(1).steps);
  expect(same(got(1), want) && info(1).energy == wantInfo.energy && same(info(1).forces, wantInfo.forces), ...
         'the run stopped by time differs from a run of its %d steps', info(1).steps);
end

% Progress: a line at most about once a second between slices, and none for a short run.
printed = evalc(['ringmech.relax(ring, growing, ''StepLength'', 1e-4, ''Steps'', Inf, ', ...
                 '''TimeLimit'', 2.5, ''Progress'', true);']);
lines = regexp(printed, 'ringmech\.relax: \d+ steps, energy \S+, largest force \S+, [\d.]+ s', 'match');
expect(numel(lines) >= 1 && numel(lines) <= 3, 'a 2.5 s run printed:\n%s', printed);
printed = evalc(['ringmech.relax(repmat(ring, 1, 4), growing, ''StepLength'', 1e-4, ''Steps'', Inf, ', ...
                 '''TimeLimit'', 1.5, ''Progress'', true, ''Threads'', 2);']);
expect(~isempty(regexp(printed, 'ringmech\.relax: 0 of 4 rings finished, \d+ steps in all', 'once')), ...
       'a batch printed:\n%s', printed);
expect(isempty(evalc('ringmech.relax(ring, coef, ''StepLength'', 0.005, ''Steps'', 10, ''Progress'', true);')), ...
       'a run of one slice printed its progress');

% A radius limit per ring that is not positive fails that set's rings alone.
limits = coef;
limits.aRadiusMax = [1, -1, 1, 1, 1];
state = warning('off', 'ringmech:batchFailures');
[~, info] = ringmech.relax(set, limits, 'StepLength', 0.005, 'Steps', 10);
warning(state);
expect(all(strcmp({info.stop}, 'error')) && ...
       ~isempty(strfind(info(1).error.message, 'aRadiusMax must be a positive radius')) && ...
       ~isempty(strfind(info(1).error.message, 'whose element 2 is -1')), ...
       'a bad radius limit per ring: %s', info(1).error.message);
% A batch's traces when its first ring fails its checks: every other ring's as alone.
failing = [set2ring(set, 1), set2ring(set, 2), set2ring(set, 3)];
failing(1).ax = failing(1).ax(1:79);
state = warning('off', 'ringmech:batchFailures');
[~, info] = ringmech.relax(failing, coef, 'StepLength', 0.005, 'Steps', 50, 'RecordEvery', 10);
warning(state);
for k = 2:3
  [~, wantInfo] = alone(k, coef, 'Steps', 50, 'RecordEvery', 10);
  expect(isfield(info, 'trace') && same(info(k).trace, wantInfo.trace), ...
         'ring %d''s trace beside a failed first ring differs from its run alone', k);
end
% ... and when every ring fails: each still has its (empty) trace.
failing(2:3) = failing(1);
state = warning('off', 'ringmech:batchFailures');
[~, info] = ringmech.relax(failing, coef, 'StepLength', 0.005, 'Steps', 50, 'RecordEvery', 10);
warning(state);
expect(isfield(info, 'trace') && all(arrayfun(@(i) isempty(i.trace.step), info)), ...
       'a batch whose every ring failed has no empty trace per ring');
fprintf('test_relax_forms: ring sets, batch traces, time limits and progress as a run alone\n');
end

% Ring k of a ring set as a ring of its own.
function r = set2ring(set, k)
r = struct('ax', set.ax(:, k), 'ay', set.ay(:, k), 'bx', set.bx(:, k), 'by', set.by(:, k));
end

% Bit for bit: the same class, size and fields, doubles with the same bit patterns (any two
% NaNs equal).
function yes = same(a, b)
yes = strcmp(class(a), class(b)) && isequal(size(a), size(b));
if ~yes
  return
end
if isstruct(a)
  yes = isequal(fieldnames(a), fieldnames(b));
  names = fieldnames(a);
  for k = 1:numel(a)
    for f = 1:numel(names)
      yes = yes && same(a(k).(names{f}), b(k).(names{f}));
    end
  end
elseif isa(a, 'double')
  yes = all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64') | (isnan(a(:)) & isnan(b(:))));
else
  yes = isequal(a, b);
end
end

function expect(condition, varargin)
if ~condition
  error('test_relax_forms:failed', varargin{:});
end
end
