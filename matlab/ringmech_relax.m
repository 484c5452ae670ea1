%RINGMECH_RELAX  Compiled helper of ringmech.relax: RING_RELAX on copies.
%   [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ...
%       ringmech_relax(ax, ay, bx, by, aTension, ..., bRadiusMax, stepLength, ...
%                      stepCount, energy)
%   takes the 25 arguments of RING_RELAX and runs the same descent, bit for bit, on
%   copies of the ring and the energy: it writes none of its arguments. It serves
%   ringmech.relax, which is the interface to use (help ringmech.relax).
%
%   Results:
%     ax, ay, bx, by      the relaxed ring: copies of the arguments, each shaped like its
%                         argument with all its elements, elements 1 to 80 relaxed.
%     fax, fay, fbx, fby  forces of the last evaluated ring, shaped like ax, as RING_RELAX.
%     energy              1x1: the energy RING_RELAX leaves in its energy argument.
%     accepted            1x1: 1 unless a step was rejected, then 0.
%     steps               1x1: the number of accepted steps, those that moved the ring.
%
%   Errors: "Incorrect number of input arguments." unless there are exactly 25 arguments,
%   then "Incorrect number of output arguments." unless exactly 11 results are requested;
%   ringmech_relax:invalidArgument for an argument RING_RELAX would refuse as
%   RING_RELAX:invalidArgument. Arguments may share storage, since none is written.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1, 0, 0]);
%     m = ringmech.measure(s.ring);
%     args = {s.profile0, 3 * ones(1, 80), s.aLength, zeros(1, 80), s.aLength, ...
%             2 * ones(1, 80), m.lateral, zeros(1, 80), m.lateral, zeros(1, 80), ...
%             0.3 * ones(1, 80), s.bLength, 300 * ones(1, 80), s.cellArea, [1, 0], ...
%             s.enclosedArea, 1, 1};
%     r = s.ring;
%     [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ...
%         ringmech_relax(r.ax, r.ay, r.bx, r.by, args{:}, 0.005, 100, Inf);
%     % r is unchanged; ax, ay, bx, by hold the ring after steps = 100 accepted steps
%
%   See also ringmech.relax, RING_RELAX.

% This file holds the help; the compiled helper beside it takes precedence when called.
error('ringmech_relax:notBuilt', ['The compiled helper ringmech_relax.%s was not found. ', ...
      'Build it with build_plugins (in the matlab folder) or scripts/build (into ', ...
      'build/octave), and put the folder that holds it on the path.'], mexext);
