%RINGMECH_RELAX_BATCH  ringmech_relax on many rings, one per column.
%   [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ...
%       ringmech_relax_batch(ax, ay, bx, by, aTension, ..., bRadiusMax, stepLength, ...
%                            stepCount, energy)
%   takes ringmech_relax's 25 arguments with one column per ring and relaxes every ring
%   on copies, several at once (one per vector lane of this CPU): column j of each result
%   is, bit for bit, what ringmech_relax returns for column j alone. It writes none of its
%   arguments.
%
%   Arguments, for N rings (N >= 0, from the columns of ax):
%     ax, ay, bx, by      80xN: the rings' positions, one ring per column.
%     aTension ... cellRest (the 14 per-node coefficients)
%                         80xN, or 80x1 for every ring.
%     enclCoef            2xN, or 2x1 for every ring.
%     enclRest, aRadiusMax, bRadiusMax, stepLength, stepCount, energy
%                         1xN, or 1x1 for every ring.
%
%   Results:
%     ax, ay, bx, by      80xN: the relaxed rings.
%     fax, fay, fbx, fby  80xN: the forces of each ring's last evaluated state.
%     energy              1xN: the energy ringmech_relax returns for each ring.
%     accepted            1xN: 1 unless a ring's last step was rejected, then 0.
%     steps               1xN: each ring's number of accepted steps.
%
%   Errors: "Incorrect number of input arguments." unless there are exactly 25 arguments,
%   then "Incorrect number of output arguments." unless exactly 11 results are requested;
%   ringmech_relax_batch:invalidArgument for an argument that is not a real double matrix
%   of those rows and columns (a 1x80 row is refused: each ring is a column). Arguments
%   may share storage, since none is written.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1, 0, 0]);
%     m = ringmech.measure(s.ring);
%     col = @(v) v(:);
%     args = {col(s.profile0), 3, col(s.aLength), 0, col(s.aLength), 2, col(m.lateral), ...
%             0, col(m.lateral), 0, 0.3, col(s.bLength), 300, col(s.cellArea), [1; 0], ...
%             s.enclosedArea, 1, 1};
%     args([2 4 6 8 10 11 13]) = cellfun(@(v) v * ones(80, 1), ...
%                                        args([2 4 6 8 10 11 13]), 'UniformOutput', false);
%     r = s.ring;
%     ax = [r.ax(:), r.ax(:)]; ay = [r.ay(:), r.ay(:)];
%     bx = [r.bx(:), r.bx(:)]; by = [r.by(:), r.by(:)];
%     [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ...
%         ringmech_relax_batch(ax, ay, bx, by, args{:}, [0.005, 0.001], [100, 50], Inf);
%     % two rings from the same start: steps is [100, 50]
%
%   See also ringmech_relax, ringmech.relax, RING_RELAX.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_relax_batch:notBuilt', ['The compiled entry ringmech_relax_batch.%s was not ', ...
      'found. Build it with build_plugins (in the matlab folder) or scripts/build (into ', ...
      'build/octave), and put the folder that holds it on the path.'], mexext);
