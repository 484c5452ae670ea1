function [ring, info] = relax(ring, coef, varargin)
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
%   With the default options the result is exactly one call of RING_RELAX: the returned
%   ring, forces and energy equal, bit for bit, those RING_RELAX leaves in copies of the
%   same arrays.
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
%   After a normal end the forces and energy belong to the ring before the last move;
%   after a rejection all three describe the returned ring. The model behind the energy
%   and forces, and why a descent stalls at rejected steps rather than settling, is
%   described in doc/model.md.
%
%   Errors: ringmech:badRing, ringmech:badCoefficients, ringmech:coefficientNames,
%   ringmech:badCoefficient, ringmech:missingOption, ringmech:badOption,
%   ringmech:badOptions, ringmech:unknownOption, ringmech:argumentCount.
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
%     [ring, info] = ringmech.relax(ring, coef, 'StepLength', info.stepLength, ...
%                                   'Steps', 10, 'Energy', info.energy);   % goes on
%
%   See also ringmech.forces, ringmech.coefficients, ringmech.setup, RING_RELAX.

caller = 'ringmech.relax';
if nargin < 2
  ringmech.internal.fail('argumentCount', caller, ['needs a ring, a coefficient set and ', ...
                         'the options StepLength and Steps; received %s.'], ...
                         ringmech.internal.count(nargin, 'argument'));
end
[ax, ay, bx, by] = ringmech.internal.ring(caller, ring);
if ~isstruct(coef) || numel(coef) ~= 1
  ringmech.internal.fail('badCoefficients', caller, ['the coefficients must be a struct ', ...
                         'of the 18 names (see ringmech.coefficients); received %s.'], ...
                         ringmech.internal.received(coef));
end
values = ringmech.internal.coefficients(caller, {coef}, 1);
[given, isGiven] = ringmech.internal.options(caller, {'StepLength', 'Steps', 'Energy', ...
    'Halvings', 'ForceTolerance', 'CheckEvery'}, varargin, 2);
[h, limit, energy, allowed, tolerance, every] = given{:};

% The options, each checked (written out: this runs at every call).
if ~isGiven(1) || ~isGiven(2)
  names = {'StepLength', 'Steps', 'Energy', 'Halvings', 'ForceTolerance', 'CheckEvery'};
  ringmech.internal.fail('missingOption', caller, ['the options ''StepLength'' and ', ...
                         '''Steps'' are required; received %s.'], listed(names(isGiven)));
end
if ~(isa(h, 'double') && numel(h) == 1 && isreal(h) && ~issparse(h) && h > 0 && h < Inf)
  bad('StepLength', 'a positive finite real double scalar', h);
end
if ~(isa(limit, 'double') && numel(limit) == 1 && isreal(limit) && ~issparse(limit) && ...
     limit >= 0 && (limit == round(limit) || limit == Inf))
  bad('Steps', 'a whole number >= 0 or Inf', limit);
end
if ~isGiven(3)
  energy = Inf;
elseif ~(isa(energy, 'double') && numel(energy) == 1 && isreal(energy) && ~issparse(energy))
  bad('Energy', 'a real double scalar', energy);
end
if ~isGiven(4)
  allowed = 0;
elseif ~(isa(allowed, 'double') && numel(allowed) == 1 && isreal(allowed) && ...
         ~issparse(allowed) && allowed >= 0 && allowed < Inf && allowed == round(allowed))
  bad('Halvings', 'a whole number >= 0', allowed);
end
if isGiven(5) && ~(isa(tolerance, 'double') && numel(tolerance) == 1 && isreal(tolerance) ...
                   && ~issparse(tolerance) && tolerance >= 0)
  bad('ForceTolerance', 'a real double scalar >= 0', tolerance);
end
if ~isGiven(6)
  every = 100;
elseif ~isGiven(5)
  ringmech.internal.fail('badOption', caller, ['''CheckEvery'' applies only together ', ...
                         'with ''ForceTolerance'', which was not given.']);
elseif ~(isa(every, 'double') && numel(every) == 1 && isreal(every) && ~issparse(every) && ...
         every > 0 && every < Inf && every == round(every))
  bad('CheckEvery', 'a whole number > 0', every);
end

% The descent: calls of ringmech_relax (RING_RELAX on copies, with the count of accepted
% steps), each going on from the ring and energy the previous one returned.
done = 0;
halvings = 0;
converged = false;
while true
  chunk = limit - done;
  if isGiven(5)
    chunk = min(chunk, every);
  end
  [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, moved] = ...
      ringmech_relax(ax, ay, bx, by, values{:}, h, chunk, energy);
  done = done + moved;
  if isGiven(5) && chunk > 0
    f = abs([fax(:); fay(:); fbx(:); fby(:)]);
    if max(f) <= tolerance && ~any(isnan(f))
      converged = true;
      break;
    end
  end
  if accepted == 0 && halvings < allowed
    h = h / 2;
    halvings = halvings + 1;
  elseif accepted == 0 || done >= limit
    break;
  end
end

ring.ax = ax;
ring.ay = ay;
ring.bx = bx;
ring.by = by;
if nargout > 1
  % The largest absolute force component, NaN when any is NaN (max alone would skip it).
  f = abs([fax(:); fay(:); fbx(:); fby(:)]);
  maxForce = max(f);
  if any(isnan(f))
    maxForce = NaN;
  end
  info = struct('steps', done, 'accepted', accepted, 'energy', energy, ...
                'forces', struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby), ...
                'maxForce', maxForce, 'stepLength', h, 'halvings', halvings, ...
                'converged', converged);
end
end

function bad(name, what, value)
ringmech.internal.fail('badOption', 'ringmech.relax', '''%s'' must be %s; received %s.', ...
                       name, what, ringmech.internal.received(value));
end

function text = listed(names)
if isempty(names)
  text = 'no options';
else
  text = sprintf('''%s'', ', names{:});
  text = ['only ', text(1:end - 2)];
end
end
