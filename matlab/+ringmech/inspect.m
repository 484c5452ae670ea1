function [state, varargout] = inspect(varargin)
%ringmech.inspect  What state a ring is in: balance, edges, barrier.
%   state = ringmech.inspect(ring, coef) evaluates ring (a struct with fields ax, ay,
%   bx, by, each a real double vector of 80 elements) under the coefficient set coef
%   (see ringmech.coefficients) and returns what state it is in, as the model computes
%   it; ringmech.inspect(ring, coef) without an output prints a short summary.
%   state = ringmech.inspect(ring, coef, 'StepLength', h) takes one descent step of
%   length h (default 0.005) for the residual and the projection's nodes.
%   state = ringmech.inspect(ring, coef, 'Terms', true) adds state.terms: what holds the
%   ring back, term by term, and a verdict in words. A call with it takes about three
%   times as long, so it comes only when asked for ('Terms' false, the default, leaves
%   the field out); the printed summary always shows it.
%
%   The struct state holds (nodes, edges and cells numbered 1 to 80):
%     maxForce        the largest absolute force component (NaN if any is NaN).
%     netForce        [Fx, Fy]: the sums of all 160 nodes' forces. A ring whose net
%                     force is not zero drifts (the barrier pushes contour-B nodes alone).
%     residual        max |P(x + h*F) - x| / h over all 320 coordinates, P the projection:
%                     the measure of balance that respects the constraints (0 in balance).
%     limitNodesA, limitNodesB
%                     the nodes that the projection of x + h*F moves back onto the radius
%                     limit of contour A, of contour B.
%     halfPlaneNodes  the nodes of contour A it moves onto the y axis.
%     shortestAEdge   [k, length, threshold]: the shortest A-edge and its short-edge
%                     threshold 0.06*aRest2(k) (below it the tension is quadratic).
%     shortAEdges     the number of A-edges shorter than their threshold.
%     shortestBEdge   [k, length, rest length]: the shortest B-edge (no threshold).
%     smallestCell    [k, area]: the cell of smallest signed area.
%     negativeCells   the cells whose signed area is negative (folded or crossed).
%     activePairs     the barrier's pairs with s >= -log(99) (energy at least 1 % of its
%                     amplitude), one row [node, lateral edge, s] each.
%     deepestPair     the row of the pair with the largest s of all 114.
%     terms           with 'Terms' true only: a struct of the fields below.
%   Each term of the forces, under its name: aTension (A-edge tension), aSprings (A-edge
%   springs), lateral (lateral springs), bSpring (B-edge spring), bTension (B-edge
%   tension), cells (cell areas), enclosed (enclosed area) and barrier (the crossing
%   barrier), is a struct of
%       maxForce      its largest absolute force component;
%       netForce      [Fx, Fy]: the sums of its forces on all 160 nodes;
%       energy        its share of the energy E (the energy RING_FORCES returns);
%       tilde         its share of E~, the function whose minus-gradient the forces are,
%                     the barrier aside (so the barrier's tilde is 0).
%   terms.barrier also holds the barrier by its forces (activePairs and deepestPair give
%   it by its depth):
%       nodeForce     its largest force on a node (the length of [fx, fy]);
%       strongPairs   the pairs whose force exceeds 1e-3 of the largest maxForce of any
%                     term, one row [node, lateral edge, s, force] each.
%   Then the ring's own:
%     terms.total     maxForce and netForce of all forces (as above); energy E and tilde
%                     E~ (the terms' shares summed); slope, grad E . F, and tildeSlope,
%                     grad E~ . F: the rates at which E and E~ change along the forces.
%     terms.limits    nodes: how many nodes the step holds on a limit (a radius limit or
%                     the half-plane rule); carried, [Fx, Fy]: the force the limits take
%                     (on each such node the part of its force normal to the limits that
%                     hold it, all of it on a node held by both); nodeForce: the largest
%                     of those on one node.
%     terms.shortest  the edge shortest against its rest length (aRest1, bRest,
%                     latRest1): kind 'A', 'B' or 'lateral' (lateral edge k joins A(k) and
%                     B(k)), edge its number, ratio its length over its rest length, rate
%                     the rate at which its length changes along the forces (kind '' and
%                     edge 0 when no edge has a positive rest length).
%     terms.verdict   the first of these that holds:
%                     'nonfinite'   the residual, maxForce or E is NaN or infinite;
%                     'balanced'    the residual is at most 1e-8;
%                     'collapsing'  the shortest edge is below 0.25 of its rest length
%                                   and shortens along the forces (rate < 0);
%                     'drifting'    netForce less limits.carried is longer than 1e-3
%                                   of maxForce: a net force that nothing takes;
%                     'stalled'     the energy does not fall along the forces (slope
%                                   >= 0): a descent's energy test rejects its steps;
%                     'moving'      none of these: the energy falls along the forces.
%   doc/model.md (sections 5.5 and 9.6; ringmech.doc() prints where it is) gives each
%   formula.
%
%   Errors: ringmech:badRing, ringmech:badCoefficients, ringmech:coefficientNames,
%   ringmech:badCoefficient, ringmech:badOption, ringmech:badOptions,
%   ringmech:unknownOption, ringmech:argumentCount.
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
%     ringmech.inspect(ring, coef, 'StepLength', info.stepLength)   % prints a summary
%     state = ringmech.inspect(ring, coef, 'Terms', true);
%     state.netForce                 % not zero: the barrier pushes the ring
%     state.terms.barrier.netForce   % all of it
%     state.terms.verdict            % 'collapsing': B-edge 46 shortens
%
%   See also ringmech.relax, ringmech.forces, ringmech.measure.

if nargout > 1
  ringmech.internal.outputs('ringmech.inspect', 1, nargout);
end
[s, failure] = ringmech_layer_inspect(varargin{:});
if ~isempty(failure)
  s = retried(varargin, failure);
end
if nargout > 0
  state = s;
  return;
end
shown = [varargin, {'Terms', true}];   % the summary shows the terms
[s, failure] = ringmech_layer_inspect(shown{:});
if ~isempty(failure)
  s = retried(shown, failure);
end
h = 0.005;
for k = 3:2:numel(varargin) - 1   % names the call took: char rows or string scalars
  if strcmpi(char(varargin{k}), 'StepLength')
    h = varargin{k + 1};
  end
end
t = s.terms;
fprintf('Ring state (step length %g):\n', h);
fprintf('  verdict: %s\n', verdict(s));
fprintf('  largest force component %.6g; net force [%.6g, %.6g]\n', s.maxForce, ...
        s.netForce(1), s.netForce(2));
fprintf('  residual %.6g (max |P(x + h*F) - x| / h)\n', s.residual);
fprintf('  the step''s projection moves %s of contour A onto its limit, %s of contour B, %s onto the y axis\n', ...
        nodes(s.limitNodesA), nodes(s.limitNodesB), nodes(s.halfPlaneNodes));
fprintf('  the limits hold %s and take [%.4g, %.4g], at most %.4g on a node\n', ...
        ringmech.internal.count(t.limits.nodes, 'node'), t.limits.carried(1), ...
        t.limits.carried(2), t.limits.nodeForce);
fprintf('  shortest A-edge %d: %.6g (threshold %.6g; %d A-edges below theirs)\n', ...
        s.shortestAEdge(1), s.shortestAEdge(2), s.shortestAEdge(3), s.shortAEdges);
fprintf('  shortest B-edge %d: %.6g (rest length %.6g)\n', s.shortestBEdge(1), ...
        s.shortestBEdge(2), s.shortestBEdge(3));
fprintf('  smallest cell %d: %.6g; %d negative cells\n', s.smallestCell(1), ...
        s.smallestCell(2), numel(s.negativeCells));
fprintf('  barrier: %d active pairs; the deepest: node %d with lateral edge %d, s = %.6g\n', ...
        size(s.activePairs, 1), s.deepestPair(1), s.deepestPair(2), s.deepestPair(3));
fprintf(['  barrier forces: %d pairs above 1e-3 of the largest force of any term; at most ', ...
         '%.4g on a node\n'], size(t.barrier.strongPairs, 1), t.barrier.nodeForce);
fprintf(['  along the forces E changes at %.4g, E~ at %.4g (E~: the forces'' potential, ', ...
         'the barrier aside)\n'], t.total.slope, t.total.tildeSlope);
table(t);
end

function s = retried(arguments, failure)
% Refused: once more if MATLAB string scalars were the cause, else the refusal raised.
[s, failure] = ringmech.internal.retry(@ringmech_layer_inspect, failure, arguments);
if ~isempty(failure)
  error(failure);
end
end

function text = verdict(s)
% The verdict and what it rests on, in words.
t = s.terms;
switch t.verdict
  case 'balanced'
    text = sprintf('balanced: the residual %.3g is within 1e-8', s.residual);
  case 'collapsing'
    kinds = struct('A', 'A-edge', 'B', 'B-edge', 'lateral', 'lateral edge');
    text = sprintf(['collapsing: %s %d is at %.3g %% of its rest length and shortens ', ...
                    'along the forces (%.3g per unit time)'], kinds.(t.shortest.kind), ...
                   t.shortest.edge, 100 * t.shortest.ratio, t.shortest.rate);
  case 'drifting'
    loose = s.netForce - t.limits.carried;
    text = sprintf('drifting: a net force of [%.3g, %.3g] that the limits do not take', ...
                   loose(1), loose(2));
  case 'nonfinite'
    text = sprintf('nonfinite: the residual %g, the largest force component %g, the energy %g', ...
                   s.residual, s.maxForce, t.total.energy);
  case 'stalled'
    text = sprintf(['stalled: the energy does not fall along the forces (it changes at ', ...
                    '%.3g; E~ at %.3g)'], t.total.slope, t.total.tildeSlope);
  otherwise
    text = sprintf('%s: the energy falls along the forces (at %.3g): a descent can go on', ...
                   t.verdict, t.total.slope);
end
end

function table(t)
% The terms, one row each, and the whole ring's.
names = {'aTension', 'A tension'; 'aSprings', 'A springs'; 'lateral', 'lateral springs'; ...
         'bSpring', 'B spring'; 'bTension', 'B tension'; 'cells', 'cells'; ...
         'enclosed', 'enclosed area'; 'barrier', 'barrier'; 'total', 'all'};
fprintf('  %-16s %13s  %-26s %15s %15s\n', 'term', 'largest force', 'net force', ...
        'share of E', 'share of E~');
for k = 1:size(names, 1)
  f = t.(names{k, 1});
  digits = '%.6g';
  if k == size(names, 1)
    digits = '%.9g';
  end
  tilde = sprintf(digits, f.tilde);
  if k == 8
    tilde = 'none';
  end
  net = sprintf('[%.4g, %.4g]', f.netForce(1), f.netForce(2));
  fprintf('  %-16s %13.4g  %-26s %15s %15s\n', names{k, 2}, f.maxForce, net, ...
          sprintf(digits, f.energy), tilde);
end
end

function text = nodes(list)
% "no nodes", "node 3", "nodes 3, 4 and 5"
if isempty(list)
  text = 'no nodes';
elseif numel(list) == 1
  text = sprintf('node %d', list);
else
  text = sprintf('%d, ', list(1:end - 1));
  text = sprintf('nodes %s and %d', text(1:end - 2), list(end));
end
end
