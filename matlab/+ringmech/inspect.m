function [state, varargout] = inspect(varargin)
%ringmech.inspect  What state a ring is in: balance, edges, barrier.
%   state = ringmech.inspect(ring, coef) evaluates ring (a struct with fields ax, ay,
%   bx, by, each a real double vector of 80 elements) under the coefficient set coef
%   (see ringmech.coefficients) and returns what state it is in, as the model computes
%   it; ringmech.inspect(ring, coef) without an output prints a short summary.
%   state = ringmech.inspect(ring, coef, 'StepLength', h) takes one descent step of
%   length h (default 0.005) for the residual and the projection's nodes.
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
%   doc/model.md (section 5.5; ringmech.doc() prints where it is) gives each formula.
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
%     state = ringmech.inspect(ring, coef);
%     state.netForce     % not zero: the ring drifts
%
%   See also ringmech.relax, ringmech.forces, ringmech.measure.

if nargout > 1
  ringmech.internal.outputs('ringmech.inspect', 1, nargout);
end
[s, failure] = ringmech_layer_inspect(varargin{:});
if ~isempty(failure)   % refused: once more if MATLAB string scalars were the cause
  [s, failure] = ringmech.internal.retry(@ringmech_layer_inspect, failure, varargin);
  if ~isempty(failure)
    error(failure);
  end
end
if nargout > 0
  state = s;
  return;
end
h = 0.005;
for k = 3:2:numel(varargin) - 1
  if strcmpi(varargin{k}, 'StepLength')
    h = varargin{k + 1};
  end
end
fprintf('Ring state (step length %g):\n', h);
fprintf('  largest force component %.6g; net force [%.6g, %.6g]\n', s.maxForce, ...
        s.netForce(1), s.netForce(2));
fprintf('  residual %.6g (max |P(x + h*F) - x| / h)\n', s.residual);
fprintf('  the step''s projection moves %s of contour A onto its limit, %s of contour B, %s onto the y axis\n', ...
        nodes(s.limitNodesA), nodes(s.limitNodesB), nodes(s.halfPlaneNodes));
fprintf('  shortest A-edge %d: %.6g (threshold %.6g; %d A-edges below theirs)\n', ...
        s.shortestAEdge(1), s.shortestAEdge(2), s.shortestAEdge(3), s.shortAEdges);
fprintf('  shortest B-edge %d: %.6g (rest length %.6g)\n', s.shortestBEdge(1), ...
        s.shortestBEdge(2), s.shortestBEdge(3));
fprintf('  smallest cell %d: %.6g; %d negative cells\n', s.smallestCell(1), ...
        s.smallestCell(2), numel(s.negativeCells));
fprintf('  barrier: %d active pairs; the deepest: node %d with lateral edge %d, s = %.6g\n', ...
        size(s.activePairs, 1), s.deepestPair(1), s.deepestPair(2), s.deepestPair(3));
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
