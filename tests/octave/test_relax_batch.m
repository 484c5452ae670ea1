function test_relax_batch()
% ringmech.relax on struct arrays of rings and of coefficient sets against ringmech.relax on
% each ring alone, bit for bit: rings that end every way (step limit, rejected after
% halvings, tolerance, a step that moves nothing, a non-finite energy) with per-ring step
% lengths, limits and energies, on 1, 2 and 7 threads; runs of several slices; one ring
% under many coefficient sets; shapes and extra fields; elements that fail their checks
% while the others run, with one warning that a user can turn off; and nothing of the
% caller's changed.
[ring, coef] = ring_demo();
still = coef;                       % no forces at all: the first step moves nothing
for name = fieldnames(still).'
  still.(name{1}) = 0 * still.(name{1});
end
still.aRadiusMax = 1;
still.bRadiusMax = 1;
growing = still;                    % the enclosed area pushed outwards without limit
growing.enclCoef = [0, 1];
growing.aRadiusMax = Inf;
growing.bRadiusMax = Inf;

rings = repmat(ring, 1, 7);
for k = 1:7
  rings(k).ax = ring.ax * (1 + 0.003 * k);
end
sets = [coef, coef, coef, still, growing, coef, coef];
h = [0.005, 0.004, 0.003, 0.005, 0.5, 0.001, 0.002];
steps = [5000, 100, 3000, 1e6, Inf, 0, 2500];
energy = [Inf, Inf, Inf, Inf, Inf, 2, -1];
before = {rings, sets};
outcomes = {};
for threads = [1, 2, 7]
  [got, info] = ringmech.relax(rings, sets, 'StepLength', h, 'Steps', steps, 'Energy', energy, ...
                               'Halvings', 2, 'Threads', threads);
  outcomes{end + 1} = {got, info};   %#ok<AGROW>
  for k = 1:7
    [want, wantInfo] = ringmech.relax(rings(k), sets(k), 'StepLength', h(k), 'Steps', steps(k), ...
                                      'Energy', energy(k), 'Halvings', 2);
    expect(same(got(k), want) && same(rmfield(info(k), 'error'), wantInfo) && isempty(info(k).error), ...
           'ring %d on %d threads differs from its run alone (%s)', k, threads, wantInfo.stop);
  end
end
stops = {outcomes{1}{2}.stop};
for s = {'steps', 'rejected', 'stationary', 'nonfinite'}
  expect(any(strcmp(stops, s{1})), 'no ring of the batch ends ''%s'': %s', s{1}, strjoin(stops, ', '));
end
expect(same(outcomes{1}, outcomes{2}) && same(outcomes{1}, outcomes{3}), ...
       'the number of threads changed a result');
expect(isequal({rings, sets}, before), 'the batch changed the caller''s rings or sets');

% The same batch as a ring set (a ring per column) under a set whose values hold a column per
% ring: one ring set and a 1x7 info back, each ring's column and report its run's bits.
set = struct();
for name = fieldnames(coef).'
  values = {sets.(name{1})};
  set.(name{1}) = zeros(max(cellfun('prodofsize', values)), 7);
  for k = 1:7
    set.(name{1})(:, k) = values{k}(:);
  end
end
ringSet = struct();
for c = {'ax', 'ay', 'bx', 'by'}
  ringSet.(c{1}) = reshape([rings.(c{1})], 80, 7);
end
[got, info] = ringmech.relax(ringSet, set, 'StepLength', h, 'Steps', steps, 'Energy', energy, ...
                             'Halvings', 2, 'Threads', 2);
expect(isequal(size(got), [1, 1]) && isequal(size(got.ax), [80, 7]) && ...
       isequal(size(info), [1, 7]), 'a ring set came back as %s of %s, info %s', ...
       mat2str(size(got)), mat2str(size(got(1).ax)), mat2str(size(info)));
[want, wantInfo] = outcomes{1}{:};
for k = 1:7
  forces = info(k).forces;
  wantForces = wantInfo(k).forces;
  for c = {'ax', 'ay', 'bx', 'by'; 'fax', 'fay', 'fbx', 'fby'}
    expect(same(got.(c{1})(:, k), want(k).(c{1})(:)) && ...
           same(forces.(c{2}), wantForces.(c{2})(:)), 'ring %d of the ring set: %s or %s differ', ...
           k, c{1}, c{2});
  end
  expect(same(rmfield(info(k), 'forces'), rmfield(wantInfo(k), 'forces')), ...
         'ring %d of the ring set: its report differs', k);
end

% A tolerance and runs of several slices (two rings: 32768 steps each per slice).
starts = [ring, rings(2)];
lengths = [1e-5, 0.005];
[got, info] = ringmech.relax(starts, coef, 'StepLength', lengths, 'Steps', 100000, ...
                             'ForceTolerance', 0.05, 'CheckEvery', 37, 'Halvings', 3);
for k = 1:2
  [want, wantInfo] = ringmech.relax(starts(k), coef, 'StepLength', lengths(k), 'Steps', 100000, ...
                                    'ForceTolerance', 0.05, 'CheckEvery', 37, 'Halvings', 3);
  expect(same(got(k), want) && same(rmfield(info(k), 'error'), wantInfo), ...
         'ring %d of the tolerance batch differs from its run alone', k);
end
expect(info(1).steps > 65536 && strcmp(info(2).stop, 'tolerance'), ...
       'the tolerance batch ran %d and %d steps (%s, %s)', info(1).steps, info(2).steps, ...
       info(1).stop, info(2).stop);

% One ring under three coefficient sets, in a 3x1 array: results 3x1; a 2x3 array of rings
% with one set: 2x3, extra fields kept; no rings: empty results.
stiffer = [coef; coef; coef];
stiffer(2).cellStiff = 600;
stiffer(3).cellStiff = 150;
[got, info] = ringmech.relax(ring, stiffer, 'StepLength', 0.005, 'Steps', 300);
expect(isequal(size(got), [3, 1]) && isequal(size(info), [3, 1]), 'sizes %s and %s', ...
       mat2str(size(got)), mat2str(size(info)));
for k = 1:3
  expect(same(got(k), ringmech.relax(ring, stiffer(k), 'StepLength', 0.005, 'Steps', 300)), ...
         'ring under set %d differs', k);
end
labelled = repmat(ring, 2, 3);
[labelled.label] = deal('a');
labelled(2, 2).label = 'b';
[got, info] = ringmech.relax(labelled, coef, 'StepLength', 0.005, 'Steps', 20, 'Threads', 4);
expect(isequal(size(got), [2, 3]) && isequal(fieldnames(got), fieldnames(labelled)) && ...
       strcmp(got(2, 2).label, 'b') && same(got(2, 2).ax, got(1, 1).ax) && all([info.steps] == 20), ...
       'a 2x3 batch of labelled rings comes back otherwise');
[got, info] = ringmech.relax(ring([]), coef, 'StepLength', 0.005, 'Steps', 20);
expect(isempty(got) && isempty(info) && isstruct(got) && isstruct(info), 'an empty batch');

% Elements that fail: a short ring and a set with a bad enclCoef fail alone; the others run.
bad = rings(1:4);
bad(2).ax = bad(2).ax(1:79);
badSets = [coef, coef, coef, coef];
badSets(3).enclCoef = [1, 2, 3];
lastwarn('');
[got, info] = ringmech.relax(bad, badSets, 'StepLength', 0.005, 'Steps', 50);
[text, id] = lastwarn();
expect(strcmp(id, 'ringmech:batchFailures') && ~isempty(strfind(text, '2 of 4 rings failed')) && ...
       ~isempty(strfind(text, 'ring 2: ringmech.relax: ring.ax')) && ...
       ~isempty(strfind(text, 'ring 3: ringmech.relax: coefficient enclCoef')) && ...
       isempty(strfind(text, '.;')) && ~strcmp(text(end-1:end), '..'), ...
       'the failed elements warned "%s" (%s)', text, id);
state = warning('off', 'ringmech:batchFailures');
lastwarn('');
[again, againInfo] = ringmech.relax(bad, badSets, 'StepLength', 0.005, 'Steps', 50);
warning(state);
expect(isempty(lastwarn()) && same(again, got) && same(againInfo, info), ...
       'the warning turned off still warns, or changes a result');
expect(strcmp(info(2).stop, 'error') && strcmp(info(2).error.identifier, 'ringmech:badRing') && ...
       ~isempty(strfind(info(2).error.message, 'ring.ax')) && isequal(got(2), bad(2)), ...
       'the short ring: %s', info(2).stop);
expect(strcmp(info(3).stop, 'error') && strcmp(info(3).error.identifier, 'ringmech:badCoefficient') && ...
       isequal(got(3), bad(3)) && info(3).steps == 0 && isnan(info(3).energy), ...
       'the bad set: %s', info(3).stop);
for k = [1, 4]
  expect(same(got(k), ringmech.relax(bad(k), coef, 'StepLength', 0.005, 'Steps', 50)) && ...
         isempty(info(k).error), 'element %d beside the failures', k);
end
fprintf('test_relax_batch: every batch bit-identical to its rings run alone\n');
end

% Bit for bit: the same class, size and fields, doubles with the same bit patterns (any two
% NaNs equal).
function yes = same(a, b)
yes = strcmp(class(a), class(b)) && isequal(size(a), size(b));
if ~yes
  return
end
if iscell(a)
  for k = 1:numel(a)
    yes = yes && same(a{k}, b{k});
  end
elseif isstruct(a)
  yes = isequal(fieldnames(a), fieldnames(b));
  names = fieldnames(a);
  for k = 1:numel(a)
    for f = 1:numel(names)
      yes = yes && same(a(k).(names{f}), b(k).(names{f}));
    end
  end
elseif isa(a, 'double')
  g = a(:);
  w = b(:);
  yes = all(typecast(g, 'uint64') == typecast(w, 'uint64') | (isnan(g) & isnan(w)));
else
  yes = isequal(a, b);
end
end

function expect(condition, varargin)
if ~condition
  error('test_relax_batch:failed', varargin{:});
end
end
