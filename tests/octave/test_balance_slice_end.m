function test_balance_slice_end()
% A balance whose step limit falls on the last step of a slice ends 'steps' like any other:
% one ring with 'Steps' 256 (one ring's slice) and 16 rings with 'Steps' 16 (each ring's
% share of a slice), none balanced by then ('Tolerance' 0), each ring with the bits of the
% same run sliced elsewhere (a batch of 3 rings: slices of 85 steps each; one ring alone).
% Known fault of the compiled run: such a slice leaves the ring running with all its steps
% made, and the next slice refuses the run as handed back changed (ringmech:badRun), so
% this test is disabled (tests/octave/CMakeLists.txt) until the run is mended.
s = ringmech.setup(1, 0.8);
m = ringmech.measure(s.ring);
coef = ringmech.coefficients('aTension', 0.2, 'aStiff1', 3, 'aRest1', s.aLength, ...
    'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
    'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0.3, ...
    'bRest', s.bLength, 'cellStiff', 300, 'cellRest', s.cellArea, 'enclCoef', [1, 0], ...
    'enclRest', s.enclosedArea, 'aRadiusMax', 1, 'bRadiusMax', 1);
% rings, steps, and the rings of the same run sliced elsewhere
cases = {1, 256, 3
         16, 16, 1};
for c = 1:size(cases, 1)
  [n, steps, other] = cases{c, :};
  [want, wantInfo] = ringmech.balance(repmat(s.ring, 1, other), coef, 'Tolerance', 0, ...
                                      'Steps', steps);
  try
    [got, info] = ringmech.balance(repmat(s.ring, 1, n), coef, 'Tolerance', 0, 'Steps', steps);
  catch err
    error('test_balance_slice_end:failed', '%d ring(s), Steps %d: %s: %s', n, steps, ...
          err.identifier, err.message);
  end
  same = all(arrayfun(@(r) isequal(typecast([r.ax, r.ay, r.bx, r.by], 'uint64'), ...
                                   typecast([want(1).ax, want(1).ay, want(1).bx, ...
                                             want(1).by], 'uint64')), got));
  expect(all(strcmp({info.stop}, 'steps')) && all([info.steps] == steps) && ...
         strcmp(wantInfo(1).stop, 'steps') && same, ...
         '%d ring(s), Steps %d: ended %s after %s steps; the same bits as sliced elsewhere: %d', ...
         n, steps, strjoin(unique({info.stop}), ', '), mat2str(unique([info.steps])), same);
end
fprintf('test_balance_slice_end: a step limit at the end of a slice ends ''steps''\n');
end

function expect(condition, varargin)
if ~condition
  error('test_balance_slice_end:failed', varargin{:});
end
end
