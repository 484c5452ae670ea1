function test_setup_reference()
% RING_SETUP against the m-code reference, bit for bit, on the generated table of radii,
% amplitudes, widths, uniform values and pairs (all 18 results); then what the other
% plug-ins make of its ring: RING_MEASURE gives the same measures, RING_FORCES evaluates
% and projects it as the reference does, and a negative aRadius gives the same profiles.
cases = ring_setup_cases(4242);
names = {'ax', 'ay', 'bx', 'by', 'aLength', 'aLengthCopy', 'profile0', 'profile1', ...
         'uniform0', 'bLength', 'profile2', 'uniform1', 'latLength', 'uniform2', ...
         'cellArea', 'uniform3', 'enclosedArea', 'pairOut'};
nq = 0;
results = cell(numel(cases), 18);
for c = 1:numel(cases)
  k = cases{c};
  args = cellfun(@(a) a * 1, k.args, 'UniformOutput', false);
  [results{c, :}] = RING_SETUP(args{:});
  want = ref_setup(k.args{:});
  for q = 1:18
    nq = nq + ring_check([k.name ': ' names{q}], results{c, q}, want.(names{q}));
  end
  for q = 1:9
    ring_check(sprintf('%s: argument %d after the call', k.name, q), args{q}, k.args{q});
  end
end

% The measures of the new ring are those RING_MEASURE gives for its positions.
slot = [5, 10, 13, 15, 17];
for c = 1:numel(cases)
  r = results(c, :);
  m = cell(1, 5);
  [m{:}] = RING_MEASURE(r{1} * 1, r{2} * 1, r{3} * 1, r{4} * 1);
  for q = 1:5
    nq = nq + ring_check([cases{c}.name ': RING_MEASURE ' names{slot(q)}], m{q}, r{slot(q)});
  end
end

% RING_FORCES on the new ring with coefficients a user would form from its results.
c = find(strcmp(cellfun(@(k) k.name, cases, 'UniformOutput', false), 'radii 1 and 0.8'));
r = cell2struct(results(c, :), names, 2);
st = struct('ax', r.ax, 'ay', r.ay, 'bx', r.bx, 'by', r.by);
lat = [r.latLength(80), r.latLength(1:79)];
p = struct('aTension', r.profile0, 'aStiff1', r.uniform0, 'aRest1', r.aLength, ...
           'aStiff2', r.uniform1, 'aRest2', r.aLengthCopy, 'latStiff1', r.profile1, ...
           'latRest1', lat, 'latStiff2', r.uniform2, 'latRest2', lat, ...
           'bStiff', r.uniform3, 'bTension', r.profile2, 'bRest', r.bLength, ...
           'cellStiff', r.profile1, 'cellRest', r.cellArea, 'enclCoef', r.pairOut, ...
           'enclRest', r.enclosedArea, 'aRadiusMax', 2, 'bRadiusMax', 2);
[f, out] = ring_forces_call(st, p, 0);
want = ref_evaluate(st, p);
proj = ref_project(st, p);
for q = {'fax', 'fay', 'fbx', 'fby', 'energy'}
  nq = nq + ring_check(['RING_FORCES on the new ring: ' q{1}], f.(q{1}), want.(q{1}));
end
for q = {'ax', 'ay', 'bx', 'by'}
  nq = nq + ring_check(['RING_FORCES on the new ring: projected ' q{1}], out.(q{1}), proj.(q{1}));
end
if typecast(out.ax(1), 'uint64') ~= 0 || ~(out.bx(1) < 0)
  error('ringtest:mismatch', ['the projection must set ax(0) of the new ring to +0 and ' ...
        'keep bx(0) negative; got %s and %s'], num2hex(out.ax(1)), num2hex(out.bx(1)));
end

% A negative aRadius gives bit for bit the profiles of its absolute value.
neg = find(strcmp(cellfun(@(k) k.name, cases, 'UniformOutput', false), 'aRadius -1.3'));
pos = find(strcmp(cellfun(@(k) k.name, cases, 'UniformOutput', false), 'aRadius 1.3'));
for q = [7, 8, 11]
  nq = nq + ring_check(['aRadius -1.3 against 1.3: ' names{q}], results{neg, q}, results{pos, q});
end
fprintf('test_setup_reference: %d setups, %d quantities bit for bit\n', numel(cases), nq);
end
