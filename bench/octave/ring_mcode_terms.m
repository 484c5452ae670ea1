function c = ring_mcode_terms(coef)
% RING_MCODE_TERMS  What RING_STEP_MCODE uses that depends on the coefficients alone.
%   c = RING_MCODE_TERMS(coef) takes the coefficients as a cell array in the order of
%   RING_FORCES's arguments 5 to 22 and returns them as a struct with the sums, products,
%   index vectors and constants the m-code step would otherwise form at every step.
names = {'aTension', 'aStiff1', 'aRest1', 'aStiff2', 'aRest2', 'latStiff1', 'latRest1', ...
         'latStiff2', 'latRest2', 'bStiff', 'bTension', 'bRest', 'cellStiff', 'cellRest', ...
         'enclCoef', 'enclRest', 'aRadiusMax', 'bRadiusMax'};
c = cell2struct(coef(:), names(:), 1);
c.next = [2:80, 1];  c.prev = [80, 1:79];
c.shortEdge = 0.06 * c.aRest2;
% Window nodes (1-based) and their pairs, three per node, nearest lateral edge first.
w1 = 16:34;  w2 = 46:64;
c.windowNodes = [w1, w2] + 1;
c.pairNode = kron(c.windowNodes, [1, 1, 1]);  % three pairs per window node, nearest edge first
c.pairEdge = [kron(w1, [1, 1, 1]) - repmat(1:3, 1, 19), kron(w2, [1, 1, 1]) + repmat(1:3, 1, 19)] + 1;
pairSign = [ones(1, 57), -ones(1, 57)];  % window 1 behind its nodes, window 2 ahead
c.pairSlope = 500 * pairSign;
c.amp = 5000 * c.cellStiff(1);
c.pairSlopeAmp = pairSign * (500 * c.amp);
c.ampFinite = isfinite(c.amp);
c.enclConstant = c.enclCoef(2) * c.enclRest;
c.pairGather = full(sparse(1:114, c.pairNode, 1, 114, 80));  % pair values onto their nodes
c.lateral = [-1, 1];  c.both = [1, 1];  c.aMinusB = [1, -1];
c.contourSign = [1; -1];
c.halfSign = [0.5; -0.5];
c.onlyB = [0; 1];
c.radiusMax = [c.aRadiusMax; c.bRadiusMax];
bound = c.radiusMax .^ 2 * (1 - 1e-12);  % a squared radius below it is not beyond the limit
bound(c.radiusMax < 0) = -Inf;             % every node is beyond a negative limit
c.beyondBound = repmat(bound, 1, 80);
% The half-plane rule's halves: contour A's x >= 0 on nodes 1..40, x <= 0 on 41..80.
c.leftHalf = [true(1, 40), false(1, 40)];
c.rightHalf = ~c.leftHalf;
end
