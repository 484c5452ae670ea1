function test_measure_reference()
% RING_MEASURE against the m-code reference, bit for bit, on every ring of the generated
% table (rows, columns and longer arrays as arguments); the arguments stay untouched.
cases = ring_force_cases(20261);
nq = 0;
for c = 1:numel(cases)
  k = cases{c};
  args = ring_args(k.st, k.p, k.shape);
  args = args(1:4);
  args0 = cellfun(@(a) a * 1, args, 'UniformOutput', false);
  [aLength, bLength, latLength, cellArea, enclosedArea] = RING_MEASURE(args{:});
  want = ref_measure(k.st);
  nq = nq + ring_check([k.name ': aLength'], aLength, want.aLength);
  nq = nq + ring_check([k.name ': bLength'], bLength, want.bLength);
  nq = nq + ring_check([k.name ': latLength'], latLength, want.latLength);
  nq = nq + ring_check([k.name ': cellArea'], cellArea, want.cellArea);
  nq = nq + ring_check([k.name ': enclosedArea'], enclosedArea, want.enclosedArea);
  for q = 1:4
    ring_check(sprintf('%s: argument %d after the call', k.name, q), args{q}, args0{q});
  end
end
fprintf('test_measure_reference: %d rings, %d quantities bit for bit\n', numel(cases), nq);
end
