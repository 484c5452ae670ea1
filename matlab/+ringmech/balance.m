function [ring, info, varargout] = balance(varargin)
%ringmech.balance  Balance a ring: where its forces vanish, or why not.
%   [ring, info] = ringmech.balance(ring, coef) looks for a balance of ring (a struct with
%   fields ax, ay, bx, by, each a real double vector of 80 elements) under the coefficient
%   set coef (a struct of the 18 coefficients, see ringmech.coefficients): a ring where
%   the model's forces vanish up to its constraints (the radius limits and the half-plane
%   rule). It works on copies, so nothing of the caller's changes, and returns the ring the
%   run ended with (other fields of ring kept) and info, which says how the run ended and,
%   when it could not balance the ring, why. ringmech.relax descends the energy and stalls
%   where that energy stops falling along the forces; this run looks for the forces'
%   zero itself (doc/model.md, section 9; ringmech.doc() prints where it is).
%
%   The method: pseudo-transient continuation on the flow dx/dt = F, each step solving
%   (I/dt - J) d = G on the free coordinates, with the constraints the forces press on
%   held as equations and J, the forces' derivative, from central differences; dt grows
%   while the residual falls, so that the last steps are Newton's. A step that would break
%   the ring is tried again with dt a quarter as long, down to the step length h: what a
%   step that short still meets ends the run.
%
%   Stability: at the tolerance the run asks whether every small disturbance of the ring
%   dies out under the linearised flow J. It is stable when the symmetric part of -J is
%   positive definite (up to a shift of 1e-7 times J's largest diagonal entry, so that
%   exactly neutral modes, such as a rotation along a limit circle, do not count), or
%   else when no growing direction is found by power iteration of the flow's implicit
%   step (I - tau J)^-1 on a ladder of five step lengths tau. A growing direction makes
%   the balance a saddle: the run kicks the ring along it and goes on, and ends
%   'unstable' after four kicks.
%
%   The residual is ringmech.inspect's: max |P(x + h F) - x| / h, with P the projection
%   onto the constraints and h the step length; the step x + h F also says which
%   constraint each node presses on. All arithmetic runs in a fixed order, so a balance
%   has the same bits on every platform, kernel variant and number of threads.
%
%   Options (names in any case):
%     'Tolerance'   default 1e-8: the residual at which the run tests the stability (a
%                   finite real double scalar >= 0).
%     'StepLength'  default 0.005: h, of the residual and of the constraints read from
%                   x + h F; also the first and the shortest dt (positive, finite).
%     'Steps'       default 1000: the most method steps (a whole number >= 0); a method
%                   step is an accepted step or a kick off a saddle.
%     'MinEdge'     default 1e-4: an edge shorter than this ends the run as a collapse
%                   (a finite real double scalar >= 0).
%     'Barrier'     'specified' (default): the plug-ins' forces, whose barrier pushes a
%                   node of contour B off a lateral edge and nothing back; or
%                   'conservative': with the barrier's reaction on that edge's nodes
%                   (the whole gradient of the barrier's energy), so that no net force is
%                   left to the limits. Compare the two to see what the reaction does.
%     'TimeLimit'   default Inf: end the run between two slices once this many seconds
%                   have passed since it began, info.stop 'time'.
%     'Progress'    default false: print a line between slices, at most about once a
%                   second, of where the run stands.
%     'Threads'     default 1: in a batch, the rings are shared among this many threads
%                   of this process (as in ringmech.relax: use at most the cores the
%                   process may use).
%   The run goes in slices of about 256 method steps (about a tenth of a second): Ctrl-C
%   stops it between two slices, and nothing of the caller's has changed then. The slices
%   do not change the result.
%
%   [rings, info] = ringmech.balance(rings, coef, ...) balances a batch, in every form
%   ringmech.relax takes one: a struct array of rings, one ring under a struct array of
%   sets, as many rings as sets, or a ring set (fields 80 x N, the fast form), with coef
%   one set for all, a set with a column per ring, or a struct array of sets. Each ring's
%   bits are those of its run alone, whatever the batch and the threads. 'Tolerance',
%   'StepLength', 'Steps' and 'MinEdge' may give one value per ring. A ring or set that
%   fails its checks fails alone: its ring comes back as given, info(k).stop is 'error'
%   and info(k).error the error; one warning, ringmech:batchFailures, says how many.
%
%   info is a struct (a struct array for a batch):
%     steps          the method steps made.
%     evaluations    the force evaluations made (those of J's differences included).
%     stop           how the run ended (below).
%     residual       the residual of the ring returned (NaN for a run that never
%                    evaluated it: 'time' before its first slice, or 'error').
%     maxForce       its largest absolute force component (NaN if any is NaN).
%     netForce       [x, y]: the sum of its forces over the 160 nodes.
%     energy         its energy, as RING_FORCES computes it.
%     forces         a struct with fields fax, fay, fbx, fby: the forces the run
%                    balanced (with 'conservative', the barrier's reaction included),
%                    shaped like ring.ax.
%     stable         true when the ring is balanced and stable.
%     unstableModes  at a stability test that found growth, the negative eigenvalues of
%                    the symmetric part; else 0.
%     edge           for a collapse, a struct of kind ('A', 'B' or 'lateral'), index
%                    (from 1, as the edge's coefficients count it: aTension(index),
%                    bRest(index), latRest1(index)) and length; else [].
%     cell           for a fold, the cell whose area would turn negative (from 1); else [].
%     moved          how far the ring's centroid moved from the start's.
%     error          in a batch only: [] or the element's error.
%
%   How a run ends, info.stop:
%     'balanced'   the residual within 'Tolerance', and stable.
%     'fold'       a step no longer than h would turn a cell area negative (or the start
%                  has one); info.cell names it.
%     'collapse'   an edge is shorter than 'MinEdge': a step no longer than h made it so,
%                  or the start has one; info.edge names it.
%     'drift'      the ring's centroid moved further than the ring's size (its largest
%                  node distance from its centroid at the start): a net force that
%                  nothing takes carries it away.
%     'unstable'   at the tolerance but unstable, after four kicks (or a kick that would
%                  break the ring): the ring returned is the saddle.
%     'nonfinite'  a force or the energy is NaN or infinite: at the start, or after a
%                  step no longer than h.
%     'steps'      'Steps' method steps were made.
%     'time'       still going when 'TimeLimit' passed.
%     'error'      in a batch only: the element failed its checks and never ran.
%   Each ends with the state where it stopped. Within a step the order is: the start
%   ring's checks (nonfinite, then collapse, then fold), the step limit, the tolerance
%   (balanced or a kick, unstable after the last), then what the step meets (nonfinite,
%   collapse, fold) and last the drift of the ring taken; 'time' ends only a run that no
%   other ending has ended by then.
%
%   Errors: ringmech:badRing, ringmech:badCoefficients, ringmech:coefficientNames,
%   ringmech:badCoefficient, ringmech:badOption, ringmech:badOptions,
%   ringmech:unknownOption, ringmech:argumentCount, ringmech:badBatch (as many rings as
%   sets, or one of them one), ringmech:badRun (an unfinished run handed back changed),
%   with the words of ringmech.relax. Warning: ringmech:batchFailures.
%
%   Example:
%     s = ringmech.setup(1, 0.8);                 % the staged ramp's ring, stage 0
%     m = ringmech.measure(s.ring);
%     rest = {'aRest1', s.aLength, 'aRest2', s.aLength, 'latRest1', m.lateral, ...
%             'latRest2', m.lateral, 'bRest', s.bLength, 'cellRest', s.cellArea, ...
%             'enclRest', s.enclosedArea};
%     coef = ringmech.coefficients(rest{:}, 'aTension', 0.2, 'aStiff1', 3, 'aStiff2', 0, ...
%         'latStiff1', 2, 'latStiff2', 0, 'bStiff', 1, 'bTension', 0.3, 'cellStiff', 300, ...
%         'enclCoef', [1, 0], 'aRadiusMax', 1, 'bRadiusMax', 1);
%     [ring, info] = ringmech.balance(s.ring, coef);
%     % info.stop is 'balanced', info.stable true, info.residual at most 1e-8
%     coef.aTension(38:43) = 1.2;                 % six edges pulled harder
%     [next, more] = ringmech.balance(ring, coef, 'Barrier', 'conservative');
%     % from that balance to the next; more.netForce is about 0
%     rings = repmat(ring, 1, 4);
%     [rings, infos] = ringmech.balance(rings, coef, 'MinEdge', [1e-4, 1e-3, 1e-2, 0.05], ...
%                                       'Threads', 2);   % a batch of 4, one MinEdge each
%
%   See also ringmech.relax, ringmech.inspect, ringmech.coefficients, ringmech.forces.

ringmech.internal.outputs('ringmech.balance', 2, nargout);
[ring, info, run] = ringmech_layer_balance(varargin{:});
if ~isempty(run)   % refused, or more than one ring's run of one slice
  [ring, info] = ringmech.internal.runRest(@ringmech_layer_balance, 'ringmech.balance', ...
                                           ring, info, run, varargin);
end
end
