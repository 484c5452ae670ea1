function test_forces_reference()
% RING_FORCES against the m-code reference, bit for bit, on the generated table of rings:
% the five results (forces and energy of the ring as passed) and the four position arrays
% that the call overwrites with the projected ring; every other argument stays as passed.
cases = ring_force_cases(20261);
nq = 0;
for c = 1:numel(cases)
  k = cases{c};
  [f, out, args0, after] = ring_forces_call(k.st, k.p, k.stepLength, k.shape);
  want = ref_evaluate(k.st, k.p);
  proj = ref_project(k.st, k.p);
  zero = zeros(size(args0{1}));
  fields = {'fax', 'fay', 'fbx', 'fby'};
  for q = 1:4
    nq = nq + ring_check([k.name ': ' fields{q}], f.(fields{q}), ...
                         ring_expect(zero, want.(fields{q})));
  end
  nq = nq + ring_check([k.name ': energy'], f.energy, want.energy);
  fields = {'ax', 'ay', 'bx', 'by'};
  for q = 1:4
    nq = nq + ring_check([k.name ': projected ' fields{q}], out.(fields{q}), ...
                         ring_expect(args0{q}, proj.(fields{q})));
  end
  for q = 5:23
    ring_check(sprintf('%s: argument %d after the call', k.name, q), after{q}, args0{q});
  end
end
fprintf('test_forces_reference: %d rings, %d quantities bit for bit\n', numel(cases), nq);
end
