function test_relax_reference()
% RING_RELAX against the m-code reference, bit for bit, on the generated table of calls:
% the force results, the flag, and the positions and energy that the call overwrites;
% then chaining, a continued descent after a rejection, and a step of length 0 against
% RING_FORCES.
cases = ring_relax_cases(31337);
nq = 0;
for c = 1:numel(cases)
  k = cases{c};
  [st, f, e, acc, steps] = ref_relax(k.st, k.p, k.stepLength, k.stepCount, k.energy);
  if steps ~= k.steps || acc ~= k.accepted
    error('ringtest:generator', '%s: built for %d steps, accepted %d; the reference runs %d, %d', ...
          k.name, k.steps, k.accepted, steps, acc);
  end
  nq = nq + compare(k.name, k, st, f, e, acc);
end
ncalls = numel(cases);

% Chaining: three calls of one step equal one call of three steps.
k = cases{strcmp(cellfun(@(c) c.name, cases, 'UniformOutput', false), ...
                 '20 steps with the radius limits active')};
[f3, out3, e3, acc3] = ring_relax_call(k.st, k.p, k.stepLength, 3, Inf);
st = k.st; e = Inf;
for r = 1:3
  [f1, st, e, acc1] = ring_relax_call(st, k.p, k.stepLength, 1, e);
end
nq = nq + same_call('three calls of one step', f1, st, e, acc1, f3, out3, e3, acc3);
k.stepCount = 3; k.energy = Inf;
[st, f, e, acc] = ref_relax(k.st, k.p, k.stepLength, k.stepCount, k.energy);
nq = nq + compare('one call of three steps', k, st, f, e, acc);
ncalls = ncalls + 4;

% After a rejection the returned ring and energy pass the next call's first check.
k = cases{strcmp(cellfun(@(c) c.name, cases, 'UniformOutput', false), ...
                 'step length 0.03: the energy rises at step 2')};
[~, out, e] = ring_relax_call(k.st, k.p, k.stepLength, k.stepCount, k.energy);
k.st = out; k.energy = e; k.stepLength = 1e-3; k.stepCount = 1;
[st, f, e, acc] = ref_relax(k.st, k.p, k.stepLength, k.stepCount, k.energy);
if acc ~= 1
  error('ringtest:mismatch', 'the reference rejects the continued descent');
end
nq = nq + compare('continued after a rejection', k, st, f, e, acc);
ncalls = ncalls + 2;

% One step of length 0 evaluates and projects exactly as RING_FORCES does.
k = cases{1};
[fr, outr, er, accr] = ring_relax_call(k.st, k.p, 0, 1, Inf);
[ff, outf] = ring_forces_call(k.st, k.p, 0);
nq = nq + same_call('one step of length 0 and RING_FORCES', fr, outr, er, accr, ...
                    ff, outf, ff.energy, 1);
ncalls = ncalls + 2;
fprintf('test_relax_reference: %d table cases and 3 cross-checks, %d calls, %d quantities bit for bit\n', ...
        numel(cases), ncalls, nq);
end

function n = compare(name, k, st, f, e, acc)
% The plug-in's call of case k against the reference's outcome.
[gf, gout, ge, gacc, args0, after] = ring_relax_call(k.st, k.p, k.stepLength, ...
                                                     k.stepCount, k.energy, k.shape);
zero = zeros(size(args0{1}));
n = 0;
fields = {'fax', 'fay', 'fbx', 'fby'};
for q = 1:4
  n = n + ring_check([name ': ' fields{q}], gf.(fields{q}), ring_expect(zero, f.(fields{q})));
end
fields = {'ax', 'ay', 'bx', 'by'};
for q = 1:4
  n = n + ring_check([name ': ' fields{q}], gout.(fields{q}), ...
                     ring_expect(args0{q}, st.(fields{q})));
end
n = n + ring_check([name ': energy'], ge, e);
n = n + ring_check([name ': accepted'], gacc, acc);
for q = 5:24
  ring_check(sprintf('%s: argument %d after the call', name, q), after{q}, args0{q});
end
end

function n = same_call(name, fa, sa, ea, acca, fb, sb, eb, accb)
% Two plug-in calls that must agree in every force, position, energy and flag.
n = 0;
fields = {'fax', 'fay', 'fbx', 'fby'};
for q = 1:4
  n = n + ring_check([name ': ' fields{q}], fa.(fields{q}), fb.(fields{q}));
end
fields = {'ax', 'ay', 'bx', 'by'};
for q = 1:4
  n = n + ring_check([name ': ' fields{q}], sa.(fields{q}), sb.(fields{q}));
end
n = n + ring_check([name ': energy'], ea, eb);
n = n + ring_check([name ': accepted'], acca, accb);
end
