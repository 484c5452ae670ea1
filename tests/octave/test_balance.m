function test_balance()
% ringmech.balance through Octave against the balance alone: one ring, in one slice or in
% several, gives the ring and every field of info that the array entry ringmech_balance (the
% compiled run in one call) gives it, for each way a run ends; a balance satisfies the
% plug-ins' equations as ringmech.inspect reads them, its forces RING_FORCES' own (the
% conservative barrier's with no net force left); a batch gives each ring its run alone on
% 1, 2 and 7 threads, in slices of a few steps, as a struct array and as a ring set with a
% column per ring; elements that fail their checks fail alone; 'TimeLimit' ends a run as
% 'time' with the bits of a run of its steps; 'Progress' prints where a run stands.
[ramp0, coef0] = ramp_ring(0);
[~, coef10] = ramp_ring(10);
[demo, demoCoef] = ring_demo();
flipped = ramp0;   % cell 11's corners A(12), B(12) exchanged: its area negative
flipped.ax(12) = ramp0.bx(12);
flipped.bx(12) = ramp0.ax(12);
flipped.ay(12) = ramp0.by(12);
flipped.by(12) = ramp0.ay(12);
tiny = ramp0;      % lateral edge 6 at 1e-5 of its length
tiny.bx(6) = ramp0.ax(6) * (1 - 1e-5);
tiny.by(6) = ramp0.ay(6) * (1 - 1e-5);
free = coef0;      % no limit takes the barrier's net force
free.aRadiusMax = 1e3;
free.bRadiusMax = 1e3;
broken = ramp0;
broken.bx(31) = NaN;

% One ring against the array entry, every ending; a run of several slices too (Tolerance 0:
% it goes on at the balance until the step limit, 256 method steps a slice).
cases = {ramp0, coef0, 'specified', {}, 'balanced'
         demo, demoCoef, 'specified', {}, 'collapse'
         ramp0, coef10, 'conservative', {}, 'balanced'
         flipped, coef0, 'specified', {}, 'fold'
         tiny, coef0, 'specified', {}, 'collapse'
         ramp0, free, 'specified', {}, 'drift'
         broken, coef0, 'specified', {}, 'nonfinite'
         ramp0, coef0, 'specified', {'Steps', 3}, 'steps'
         ramp0, coef10, 'specified', {'Tolerance', 0, 'Steps', 600}, 'steps'};
for c = 1:size(cases, 1)
  [r, k, barrier, options, stop] = cases{c, :};
  [got, info] = ringmech.balance(r, k, 'Barrier', barrier, options{:});
  [want, wantInfo] = array_balance(r, k, barrier, options);
  expect(strcmp(info.stop, stop) && ring_same(got, want) && ring_same(info, wantInfo), ...
         'case %d (%s) differs from the array entry''s run, or ends %s', c, stop, info.stop);
end
expect(isequal(info.steps, 600), 'the long run made %d steps', info.steps);
[~, lateral] = ringmech.balance(tiny, coef0);
[collapsed, collapse] = ringmech.balance(demo, demoCoef);
m = ringmech.measure(collapsed);
expect(strcmp(lateral.edge.kind, 'lateral') && lateral.edge.index == 6 && ...
       strcmp(collapse.edge.kind, 'B') && collapse.edge.index == 41 && ...
       collapse.edge.length < 1e-4 && collapse.edge.length == m.bLength(41) && ...
       m.bLength(41) == min(m.bLength), ...
       'the collapses name %s %d and %s %d', lateral.edge.kind, lateral.edge.index, ...
       collapse.edge.kind, collapse.edge.index);

% A balance as the plug-ins and the inspection see it.
[ring, info] = ringmech.balance(ramp0, coef10);
[conservative, cinfo] = ringmech.balance(ramp0, coef10, 'barrier', 'CONSERVATIVE');
state = ringmech.inspect(ring, coef10);
f = ringmech.forces(ring, coef10);
expect(info.stable && state.residual == info.residual && info.residual <= 1e-8 && ...
       ring_same(f, info.forces) && norm(info.netForce) > 1e-3, ...
       'the balance is not one for the inspection (residual %g, inspect %g) or its forces differ', ...
       info.residual, state.residual);
plain = ringmech.inspect(conservative, coef10);
expect(cinfo.stable && norm(cinfo.netForce) < 1e-14 && plain.residual > 1e3 * cinfo.residual, ...
       'the conservative balance has a net force %g, or balances the plug-ins'' forces too', ...
       norm(cinfo.netForce));

% A batch: each ring its run alone, whatever the threads; per-ring options; a ring set with
% a column per ring as a struct array with a set each.
rings = [ramp0, demo, flipped, ramp0, ramp0, ramp0, tiny];
for k = [1, 4, 5, 6]
  rings(k).ax = rings(k).ax .* (1 + 1e-4 * sin((1:80) * k));
end
sets = [coef10, demoCoef, coef0, coef0, free, coef10, coef0];
steps = [1000, 1000, 1000, 1000, 1000, 5, 1000];
minEdge = [1e-4, 1e-4, 1e-4, 0.07, 1e-4, 1e-4, 1e-4];   % ring 4: every B-edge short
outcomes = {};
for threads = [1, 2, 7]
  [got, info] = ringmech.balance(rings, sets, 'Steps', steps, 'MinEdge', minEdge, 'Threads', threads);
  outcomes{end + 1} = {got, info};   %#ok<AGROW>
end
for k = 1:numel(rings)
  [want, wantInfo] = ringmech.balance(rings(k), sets(k), 'Steps', steps(k), 'MinEdge', minEdge(k));
  expect(ring_same(got(k), want) && ring_same(rmfield(info(k), 'error'), wantInfo) && isempty(info(k).error), ...
         'ring %d of the batch differs from its run alone (%s)', k, wantInfo.stop);
end
expect(ring_same(outcomes{1}, outcomes{2}) && ring_same(outcomes{1}, outcomes{3}), 'the threads changed a result');
expect(isequal({info.stop}, {'balanced', 'collapse', 'fold', 'collapse', 'drift', 'steps', 'collapse'}), ...
       'the batch ends %s', strjoin({info.stop}, ', '));
set = struct('ax', reshape([rings.ax], 80, []), 'ay', reshape([rings.ay], 80, []), ...
             'bx', reshape([rings.bx], 80, []), 'by', reshape([rings.by], 80, []), 'label', 'mine');
perRing = {'aTension', 'bStiff', 'aRadiusMax', 'bRadiusMax'};   % where the sets differ
packed = coef0;
for name = perRing
  packed.(name{1}) = cell2mat(arrayfun(@(s) s.(name{1})(:), sets, 'UniformOutput', false));
end
expect(isequal(arrayfun(@(s) rmfield(s, perRing), sets), repmat(rmfield(coef0, perRing), 1, 7)), ...
       'the sets differ in more than %s', strjoin(perRing, ', '));
[fromSet, setInfo] = ringmech.balance(set, packed, 'Steps', steps, 'MinEdge', minEdge, 'Threads', 3);
columns = @(f) structfun(@(v) v(:), f, 'UniformOutput', false);   % forces as columns
for k = 1:numel(rings)
  expect(ring_same(fromSet.ax(:, k), got(k).ax(:)) && ring_same(fromSet.by(:, k), got(k).by(:)) && ...
         ring_same(rmfield(setInfo(k), 'forces'), rmfield(info(k), 'forces')) && ...
         ring_same(setInfo(k).forces, columns(info(k).forces)), ...
         'ring %d of the ring set differs from the struct array''s', k);
end
expect(strcmp(fromSet.label, 'mine') && isequal(size(setInfo), [1, numel(rings)]), ...
       'a ring set comes back otherwise');

% Slices of a few steps (16 a ring for 20 rings on one thread) change no bit.
many = repmat(ramp0, 1, 20);
for k = 1:20
  many(k).by = ramp0.by .* (1 + 2e-4 * cos((1:80) * k));
end
[got, info] = ringmech.balance(many, coef10);
for k = [1, 7, 20]
  [want, wantInfo] = array_balance(many(k), coef10, 'specified', {});
  expect(ring_same(got(k), want) && ring_same(rmfield(info(k), 'error'), wantInfo) && info(k).steps > 16, ...
         'ring %d, run in slices, differs from its run in one call', k);
end

% Elements that fail alone, with relax's words.
bad = rings(1:3);
bad(2).ay = bad(2).ay(1:79);
badSets = sets(1:3);
badSets(3).cellStiff = 'x';
lastwarn('');
[got, info] = ringmech.balance(bad, badSets);
[text, id] = lastwarn();
expect(strcmp(id, 'ringmech:batchFailures') && ~isempty(strfind(text, 'ringmech.balance: 2 of 3 rings failed')) && ...
       ~isempty(strfind(text, 'ring 2: ringmech.balance: ring.ay must be a real double vector of 80 elements')) && ...
       ~isempty(strfind(text, 'ring 3: ringmech.balance: coefficient cellStiff')), ...
       'the failed elements warned "%s" (%s)', text, id);
expect(strcmp(info(2).stop, 'error') && strcmp(info(2).error.identifier, 'ringmech:badRing') && ...
       isequal(got(2), bad(2)) && strcmp(info(3).error.identifier, 'ringmech:badCoefficient') && ...
       isnan(info(3).residual) && info(3).steps == 0 && isempty(info(3).forces) && ...
       ring_same(got(1), ringmech.balance(bad(1), badSets(1))), 'the failed elements: %s, %s', ...
       info(2).stop, info(3).stop);

% 'TimeLimit': 0 ends every ring before it runs; a limit within a run ends it where a run of
% its steps ends.
[got, info] = ringmech.balance(rings, sets, 'TimeLimit', 0);
expect(all(strcmp({info.stop}, 'time')) && all(isnan([info.residual])) && isequal(got, rings) && ...
       all([info.steps] == 0), 'a time limit of 0 ran something: %s', strjoin({info.stop}, ', '));
[got, info] = ringmech.balance(many, coef10, 'TimeLimit', 0.05);   % a slice takes longer
timed = find(strcmp({info.stop}, 'time'), 1);
expect(~isempty(timed) && info(timed).steps > 0, 'the run with a time limit of 0.05 s: %s', ...
       strjoin(unique({info.stop}), ', '));
[want, wantInfo] = ringmech.balance(many(timed), coef10, 'Steps', info(timed).steps);
expect(ring_same(got(timed), want) && ring_same(rmfield(rmfield(info(timed), 'error'), 'stop'), rmfield(wantInfo, 'stop')), ...
       'the ring stopped by time differs from a run of its %d steps', info(timed).steps);

% 'Progress': a line between slices, of one ring or of a batch; none for one slice.
printed = evalc('ringmech.balance(ramp0, coef10, ''Tolerance'', 0, ''Steps'', 600, ''Progress'', true);');
expect(~isempty(regexp(printed, 'ringmech\.balance: \d+ steps, energy \S+, largest force \S+, [\d.]+ s', 'once')), ...
       'a run of three slices printed:\n%s', printed);
printed = evalc('ringmech.balance(many, coef10, ''Progress'', true);');
expect(~isempty(regexp(printed, 'ringmech\.balance: \d+ of 20 rings finished, \d+ steps in all', 'once')), ...
       'a batch printed:\n%s', printed);
expect(isempty(evalc('ringmech.balance(ramp0, coef0, ''Progress'', true);')), ...
       'a run of one slice printed its progress');
fprintf('test_balance: every ending, batches, ring sets, slices and time limits as the run alone\n');
end

% Stage k of the staged ramp (bStiff 1): the ring of setup(1, 0.8), A tension 0.2 and 0.2 +
% 2 k / 20 on edges 38 to 43.
function [ring, coef] = ramp_ring(k)
s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
tension = 0.2 * ones(1, 80);
tension(38:43) = 0.2 + 2 * k / 20;
coef = ringmech.coefficients('aTension', tension, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, 'latStiff2', 0, ...
    'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0.3, 'bRest', s.bLength, ...
    'cellStiff', 300, 'cellRest', s.cellArea, 'enclCoef', [1, 0], 'enclRest', s.enclosedArea, ...
    'aRadiusMax', 1, 'bRadiusMax', 1);
ring = s.ring;
end

% The ring and info ringmech.balance should give, from one call of the array entry: the
% coefficients expanded, the options (defaults but those given) as scalars, the results put
% into ringmech.balance's form.
function [ring, info] = array_balance(r, coef, barrier, options)
o = struct('Tolerance', 1e-8, 'StepLength', 0.005, 'Steps', 1000, 'MinEdge', 1e-4);
for k = 1:2:numel(options)
  o.(options{k}) = options{k + 1};
end
c = struct2cell(ringmech.coefficients(coef));
out = cell(1, 20);
[out{:}] = ringmech_balance(r.ax, r.ay, r.bx, r.by, c{:}, o.Tolerance, o.StepLength, o.Steps, ...
                            o.MinEdge, double(strcmp(barrier, 'conservative')));
ring = r;
[ring.ax, ring.ay, ring.bx, ring.by] = out{1:4};
stops = {'balanced', 'fold', 'collapse', 'drift', 'unstable', 'nonfinite', 'steps'};
edge = [];
if ~isnan(out{19}(1))
  kinds = {'A', 'B', 'lateral'};
  edge = struct('kind', kinds{out{19}(1)}, 'index', out{19}(2) + 1, 'length', out{19}(3));
end
cell_ = [];
if ~isnan(out{20})
  cell_ = out{20} + 1;
end
info = struct('steps', out{11}, 'evaluations', out{12}, 'stop', stops{out{10}}, ...
              'residual', out{13}, 'maxForce', out{14}, 'netForce', out{15}, 'energy', out{9}, ...
              'forces', struct('fax', out{5}, 'fay', out{6}, 'fbx', out{7}, 'fby', out{8}), ...
              'stable', out{17} ~= 0, 'unstableModes', out{18}, 'edge', edge, 'cell', cell_, ...
              'moved', out{16});
end

function expect(condition, varargin)
if ~condition
  error('test_balance:failed', varargin{:});
end
end
