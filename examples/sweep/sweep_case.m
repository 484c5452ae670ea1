function result = sweep_case(row, index)
%SWEEP_CASE  Run one case of a sweep from its row alone.
%   result = SWEEP_CASE(row, index) builds the sweep's base model afresh, applies the
%   overrides in row (one element of a case list: see SWEEP_READ_CASES), relaxes the
%   ring with ringmech.relax or balances it with ringmech.balance, as the row asks, and
%   measures the ring the run ended with. Nothing but row and index enters the case, and
%   the +ringmech layer never writes its callers' arrays, so a case gives the same bits
%   whether it runs serially (SWEEP_SERIAL), in parallel workers (SWEEP_PARALLEL) or as a
%   task of a cluster job array (SWEEP_TASK), in any order.
%
%   The base model is the demo's (examples/relax_demo.m): contour A of radius 1 around
%   contour B of radius 0.8, a Gaussian tension of peak 0.75 and width 1 on the top of
%   contour A, springs of stiffness 3 on the A-edges, 1 on the B-edges and 2 on the
%   lateral edges, a tension of 0.3 on contour B, cell stiffness 300, enclosed-area
%   stiffness 1, every spring and area resting at the initial ring's own measure, radius
%   limits 1 and 1; relaxed with StepLength 0.005, Steps 20000 and Halvings 4, or
%   balanced with the defaults of ringmech.balance (SWEEP_BASE).
%
%   Fields of row, each a value or [] (keep the base value):
%     Method        the run: 'relax' (ringmech.relax, the default) or 'balance'
%                   (ringmech.balance), in any case; anything else fails the case with
%                   sweep:method (see SWEEP_METHOD).
%     aTension ... bRadiusMax   a coefficient of ringmech.coefficients; the value
%                   replaces the base coefficient (a scalar applies to all 80 elements
%                   where the coefficient has 80).
%     StepLength, Steps         an option of either run (for a balance, Steps counts
%                   its method steps).
%     Halvings, Energy, ForceTolerance, CheckEvery
%                   an option of ringmech.relax.
%     Tolerance, MinEdge, Barrier ('specified' or 'conservative')
%                   an option of ringmech.balance.
%   An option of the other run fails the case: the run refuses it. Any other field is
%   handed to ringmech.coefficients, which refuses it.
%
%   result, a struct (see SWEEP_RECORD):
%     index       the case's index, as given.
%     inputs      row, as given.
%     ok          true when the case ran without error (whatever way its run ended: see
%                 stop).
%     identifier, message
%                 the identifier and message of the error that stopped the case; ''
%                 when ok. The error is not raised again: a failed case is a result.
%     ring        the ring the run ended with (fields ax, ay, bx, by).
%     energy      its energy (ringmech.forces; for a balance info.energy, the same).
%     steps       the steps of the run (info.steps): accepted steps of a relaxation,
%                 method steps of a balance.
%     stop        how the run ended (info.stop). A relaxation: 'tolerance', 'steps',
%                 'rejected', 'stationary' or 'nonfinite'; a 'rejected' run stalled and
%                 its ring is not in balance (maxForce and residual say how far). A
%                 balance: 'balanced' (within its tolerance, and stable), 'fold',
%                 'collapse', 'drift', 'unstable', 'nonfinite' or 'steps' (see
%                 ringmech.balance).
%     maxForce    the largest force component when it ended (info.maxForce).
%     residual    how far the ring is from a balance of its constraints: for a
%                 relaxation ringmech.inspect's residual at the run's last step length,
%                 for a balance info.residual (the same, of the forces it balanced: with
%                 Barrier 'conservative' they include the barrier's reaction).
%     measure     ringmech.measure of the ring.
%     info        the info struct of the run.
%   Every result field is empty unless ok.
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     r = sweep_case(cases(2), 2);
%     fprintf('case %d: %d steps, %s, energy %.15g\n', r.index, r.steps, r.stop, r.energy);
%
%   See also SWEEP_READ_CASES, SWEEP_METHOD, SWEEP_SERIAL, SWEEP_BATCH, SWEEP_PARALLEL,
%   SWEEP_TASK, SWEEP_GATHER, SWEEP_BASE, SWEEP_APPLY.

result = sweep_record(index, row);
try
  [ring, coef, method, options] = caseModel(row);
  if strcmp(method, 'balance')
    [ring, info] = ringmech.balance(ring, coef, options{:});
    energy = info.energy;
    residual = info.residual;
  else
    [ring, info] = ringmech.relax(ring, coef, options{:});
    [~, energy] = ringmech.forces(ring, coef);
    state = ringmech.inspect(ring, coef, 'StepLength', info.stepLength);
    residual = state.residual;
  end
  measure = ringmech.measure(ring);
catch err
  result.identifier = err.identifier;
  result.message = err.message;
  return;
end
result.ok = true;
result.ring = ring;
result.energy = energy;
result.steps = info.steps;
result.stop = info.stop;
result.maxForce = info.maxForce;
result.residual = residual;
result.measure = measure;
result.info = info;
end

function [ring, coef, method, options] = caseModel(row)
% The base model with the row's overrides: the initial ring, the checked coefficients, the
% run ('relax' or 'balance') and its options.
base = sweep_base();
[coef, values, method] = sweep_apply(base, row);
coef = ringmech.coefficients(coef);
ring = base.ring;
method = method{1};
options = {};
for k = 1:numel(base.options)
  if ~isempty(values{k})
    options = [options, base.options(k), values(k)];   %#ok<AGROW>
  end
end
end
