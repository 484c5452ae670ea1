function [ring, info, varargout] = relax(varargin)
%ringmech.relax  Relax a ring on copies, counting the steps.
%   [ring, info] = ringmech.relax(ring, coef, 'StepLength', h, 'Steps', n) runs up to n
%   descent steps of RING_RELAX on ring (a struct with fields ax, ay, bx, by, each a
%   real double vector of 80 elements) under the coefficient set coef (a struct of the 18
%   coefficients, see ringmech.coefficients), on copies: nothing of the caller's is
%   changed, and the relaxed ring is returned as a new ring (other fields of ring kept).
%
%   Each step evaluates the energy and forces of the ring, compares the energy with that
%   of the step before (the first step with 'Energy'), moves every node by the step
%   length times its force and projects the ring onto its limits, as RING_RELAX does. A
%   step whose energy is higher (or NaN, or whose forces are not all finite) is rejected:
%   the ring stays as that step evaluated it. An accepted step is one that moved the ring.
%
%   Options (names in any case):
%     'StepLength'      required: the step length, a positive finite scalar.
%     'Steps'           required: the most accepted steps in all, a whole number >= 0 or
%                       Inf (then only a rejected step, or the tolerance, ends the run).
%     'Energy'          the energy the first step must not exceed; default Inf. Pass
%                       info.energy of the previous run to continue its descent exactly.
%     'Halvings'        default 0: when a call of RING_RELAX ends at a rejected step and
%                       fewer halvings than this were made, halve the step length and go
%                       on from the returned ring and energy. The first step after it
%                       re-evaluates the same ring, passes and moves with the new length,
%                       and counts as accepted.
%     'ForceTolerance'  default none: relax in calls of at most 'CheckEvery' steps and
%                       stop once the largest force component a call returns is at most
%                       this. Those forces belong to the last evaluated ring, which is
%                       one step behind the returned ring when the call ended normally.
%     'CheckEvery'      default 100, only with 'ForceTolerance': steps per call.
%     'RecordEvery'     default none: record every k-th accepted step, and the last one,
%                       in info.trace (a whole number k >= 1).
%     'RecordRings'     default false, only with 'RecordEvery': record the ring after each
%                       recorded step too. Not with 'Steps', Inf.
%     'TimeLimit'       default Inf: end the run between two slices once this many
%                       seconds have passed since it began, info.stop 'time' (at most one
%                       slice later: about a tenth of a second, a few seconds for a large
%                       batch on few threads). The ring and report are those of a run of
%                       the steps made.
%     'Progress'        default false: print a line between slices, at most about once a
%                       second, of where the run stands (steps, energy and largest force
%                       of one ring, or the rings finished of a batch, and the time).
%   With the default options the result is exactly one call of RING_RELAX: the returned
%   ring, forces and energy equal, bit for bit, those RING_RELAX leaves in copies of the
%   same arrays. One exception: a step that leaves every coordinate bit for bit unchanged
%   would repeat for ever, so the run ends there, that step counted ('stationary' below).
%
%   The relaxation runs in compiled code, in slices of about 65000 steps: Ctrl-C stops a
%   long run (even one with 'Steps', Inf) between two slices, and nothing of the caller's
%   has changed then; the run prints where it stood. The slices do not change the result.
%
%   [rings, info] = ringmech.relax(rings, coef, ...) relaxes a batch: rings a struct array
%   of rings under one coefficient set, or one ring under a struct array of sets, or as
%   many rings as sets (element k under set k). Each ring runs exactly as it would alone,
%   bit for bit, whatever the batch and the threads; rings and info come back as struct
%   arrays of the batch's size. In a batch, 'StepLength', 'Steps' and 'Energy' may give
%   one value per ring (a vector with one element per ring), 'RecordEvery' gives each
%   ring its own info(k).trace, and
%     'Threads'         default 1: the rings are shared among this many threads of this
%                       MATLAB or Octave process. Use at most the cores the process may
%                       use (in a Slurm job, its --cpus-per-task); worker processes
%                       (parfor, parcellfun) that each run a batch should keep 1.
%   A ring or coefficient set that fails its checks fails its element alone: that ring
%   comes back as given, with info.stop 'error' and info.error the error (a struct of
%   message and identifier, for error(info(k).error)); info.error is [] for the others.
%   One warning, ringmech:batchFailures, says how many failed and the first few
%   (warning('off', 'ringmech:batchFailures') turns it off).
%
%   The fast form: [set, info] = ringmech.relax(set, coef, ...) takes a ring set, one
%   struct whose fields ax, ay, bx, by are each 80 x N, ring k in column k, and returns a
%   ring set (its other fields kept), with info a 1 x N struct array. coef may then give a
%   coefficient one value per ring: a matrix of its elements' rows and N columns (80 x N
%   for a per-node coefficient, 2 x N for enclCoef, 1 x N for the others). A ring set and
%   such a set cost the host a few arrays per call however many rings they hold, where a
%   struct array costs it every field of every ring; ringmech.measure takes a ring set
%   too.
%
%   info is a struct:
%     steps       the number of accepted steps, exactly.
%     accepted    1 unless the last call of RING_RELAX ended at a rejected step, then 0.
%     energy      the energy of the last evaluated ring (as RING_RELAX leaves it in its
%                 energy argument; the 'Energy' given when no step ran).
%     forces      a struct with fields fax, fay, fbx, fby: the forces of that ring (all
%                 zero when no step ran).
%     maxForce    the largest absolute force component there (NaN if any is NaN).
%     stepLength  the step length the run ended with.
%     halvings    the number of halvings made.
%     converged   true when 'ForceTolerance' was given and met.
%     stop        how the run ended: 'steps' (the step limit), 'tolerance' (met),
%                 'rejected' (a rejected step, after any halvings), 'stationary' (a step
%                 moved nothing), 'nonfinite' (a rejected step whose energy or a force
%                 was NaN or infinite) or 'time' (still going when 'TimeLimit' passed);
%                 in a batch also 'error' (see above). 'tolerance' wins over the others,
%                 'stationary' over 'steps'; 'time' ends only a run that no other ending
%                 has ended by then.
%     trace       with 'RecordEvery' only: a struct of n x 1 columns step, energy,
%                 maxForce and stepLength, one row per recorded step: the energy and the
%                 largest force component of the ring that step evaluated (what info
%                 reports for a run ending there) and the step length that moved it; with
%                 'RecordRings', also ax, ay, bx, by (80 x n): the ring after that step.
%   After a normal end the forces and energy belong to the ring before the last move;
%   after a rejection all three describe the returned ring. Going on with 'Energy',
%   info.energy continues a run exactly after every end but 'rejected' and 'nonfinite':
%   there it goes on from the ring whose energy rose, as RING_RELAX leaves it. The model
%   behind the energy and forces, and why a descent stalls at rejected steps rather than
%   settling, is described in doc/model.md (ringmech.doc() prints where it is).
%
%   Errors: ringmech:badRing, ringmech:badCoefficients, ringmech:coefficientNames,
%   ringmech:badCoefficient, ringmech:missingOption, ringmech:badOption,
%   ringmech:badOptions, ringmech:unknownOption, ringmech:argumentCount,
%   ringmech:badBatch (as many rings as sets, or one of them one), ringmech:badRun (an
%   unfinished run handed back changed). Warning: ringmech:batchFailures.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0]);
%     m = ringmech.measure(s.ring);
%     coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 3, ...
%         'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, ...
%         'latRest1', m.lateral, 'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, ...
%         'bTension', 0.3, 'bRest', s.bLength, 'cellStiff', 300, ...
%         'cellRest', s.cellArea, 'enclCoef', [1, 0], 'enclRest', s.enclosedArea, ...
%         'aRadiusMax', 1, 'bRadiusMax', 1);
%     [ring, info] = ringmech.relax(s.ring, coef, 'StepLength', 0.005, 'Steps', 5000, ...
%                                   'Halvings', 4);
%     % info.steps is about 1450: the run stops at a rejected step after 4 halvings
%     [~, t] = ringmech.relax(s.ring, coef, 'StepLength', 0.005, 'Steps', 1000, ...
%                             'RecordEvery', 10);
%     % t.trace.step is 10, 20, ... and the last step; t.trace.energy the energy there
%     [ring, info] = ringmech.relax(ring, coef, 'StepLength', info.stepLength, ...
%                                   'Steps', 10, 'Energy', info.energy);   % goes on
%     rings = repmat(s.ring, 1, 8);
%     [rings, infos] = ringmech.relax(rings, coef, 'StepLength', 0.005 ./ (1:8), ...
%                                     'Steps', 2000, 'Threads', 4);   % a batch of 8
%     set = struct('ax', repmat(s.ring.ax(:), 1, 100), 'ay', repmat(s.ring.ay(:), 1, 100), ...
%                  'bx', repmat(s.ring.bx(:), 1, 100), 'by', repmat(s.ring.by(:), 1, 100));
%     [set, infos] = ringmech.relax(set, coef, 'StepLength', 0.005, 'Steps', 2000, ...
%                                   'Threads', 4);   % 100 rings as one ring set
%
%   See also ringmech.forces, ringmech.coefficients, ringmech.setup, RING_RELAX.

if nargout > 2
  ringmech.internal.outputs('ringmech.relax', 2, nargout);
end
[ring, info, run] = ringmech_layer_relax(varargin{:});
if isempty(run)   % one ring, relaxed in one slice
  return;
end
[ring, info] = ringmech.internal.runRest(@ringmech_layer_relax, 'ringmech.relax', ring, info, ...
                                         run, varargin);
end
