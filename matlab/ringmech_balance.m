%RINGMECH_BALANCE  A ring's balance over plain arrays, for the golden file.
%   [ax, ay, bx, by, fax, fay, fbx, fby, energy, stop, steps, evaluations, residual, ...
%    maxForce, netForce, moved, stable, unstableModes, edge, cell] = ...
%       ringmech_balance(ax, ay, bx, by, aTension, ..., bRadiusMax, tolerance, ...
%                        stepLength, stepLimit, minEdge, barrier)
%   takes a ring's positions and its 18 coefficients as RING_FORCES takes them, then the
%   options of ringmech.balance as scalars, and runs the balance to its end in one call, on
%   copies of the ring: it writes none of its arguments. The golden file pins its bits;
%   ringmech.balance is the interface to use (help ringmech.balance).
%
%   Options: tolerance, stepLength and minEdge as ringmech.balance takes them; stepLimit
%   the most method steps (its whole part; NaN or below 0: none; Inf: no limit, and then
%   a run that never ends does not return); barrier 1 for the conservative barrier, any
%   other value for the specified one.
%
%   Results:
%     ax, ay, bx, by      the ring the run ended with: copies of the arguments, each
%                         shaped like its argument with all its elements.
%     fax, fay, fbx, fby  its forces (with the conservative barrier, its reaction added),
%                         shaped like ax; energy its energy (1x1).
%     stop                1x1: how the run ended, as a number: 1 balanced, 2 fold,
%                         3 collapse, 4 drift, 5 unstable, 6 nonfinite, 7 steps.
%     steps, evaluations  1x1 each: the method steps and the force evaluations made.
%     residual, maxForce  1x1 each: of the ring returned (as ringmech.balance's info).
%     netForce, moved     1x2 and 1x1: its net force; how far its centroid moved.
%     stable, unstableModes  1x1 each: 1 when balanced and stable; the unstable modes.
%     edge                1x3: a collapse's edge as [kind, index, length]: kind 1 (an
%                         A-edge), 2 (a B-edge) or 3 (a lateral edge), index from 0;
%                         NaN NaN NaN for another ending.
%     cell                1x1: a fold's cell, from 0; NaN for another ending.
%
%   Errors: "Incorrect number of input arguments." unless there are exactly 27 arguments,
%   then "Incorrect number of output arguments." unless exactly 20 results are requested;
%   ringmech_balance:invalidArgument for an argument that is not a real double array with
%   at least the elements it reads. Arguments may share storage, since none is written.
%
%   Example:
%     s = ringmech.setup(1, 0.8);
%     m = ringmech.measure(s.ring);
%     n = ones(1, 80);
%     args = {0.2 * n, 3 * n, s.aLength, 0 * n, s.aLength, 2 * n, m.lateral, 0 * n, ...
%             m.lateral, n, 0.3 * n, s.bLength, 300 * n, s.cellArea, [1, 0], ...
%             s.enclosedArea, 1, 1};
%     r = s.ring;
%     out = cell(1, 20);
%     [out{:}] = ringmech_balance(r.ax, r.ay, r.bx, r.by, args{:}, 1e-8, 0.005, 1000, ...
%                                 1e-4, 0);
%     % out{10} is 1 (balanced), out{13} the residual, at most 1e-8
%
%   See also ringmech.balance, RING_FORCES.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_balance:notBuilt', ['The compiled entry ringmech_balance.%s was not found. ', ...
      'Build it with build_plugins (in the matlab folder) or scripts/build (into ', ...
      'build/octave), and put the folder that holds it on the path.'], mexext);
