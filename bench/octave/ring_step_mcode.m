function [E, FX, FY] = ring_step_mcode(X, Y, c)
% RING_STEP_MCODE  Energy and forces of a ring in vectorized m-code, for comparison.
%   [E, FX, FY] = RING_STEP_MCODE(X, Y, c) evaluates the ring model the way a careful MATLAB
%   or Octave user writes it without the plug-ins: the ring kept as two 2 x 80 arrays, X =
%   [ax; bx] and Y = [ay; by] (contour A in row 1, contour B in row 2), whole-array operations
%   on both contours at once, index vectors for the neighbours, the crossing barrier as arrays
%   of node/edge pairs gathered onto their nodes by a matrix product, and everything that
%   depends on the coefficients alone formed once beforehand by RING_MCODE_TERMS (c is its
%   result). FX and FY hold the forces in the same layout. In m-code each operation costs
%   about a microsecond whatever it does to 80 numbers, so the step is written in as few
%   operations as it can be. The results agree with RING_FORCES to rounding, not bit for bit:
%   the sums are formed in another order.
nx = c.next;  pv = c.prev;
Xn = X(:, nx);  Yn = Y(:, nx);  Xp = X(:, pv);  Yp = Y(:, pv);
DX = Xn - X;  DY = Yn - Y;
L = sqrt(DX .* DX + DY .* DY);             % A-edges, B-edges
LA = L(1, :);  LB = L(2, :);

% A-edges: tension (quadratic below the short-edge threshold) and two springs.
tf = c.aTension;  te = LA .* tf;
thr = c.shortEdge;
short = thr > LA;
if any(short)
  tf(short) = te(short) ./ thr(short);
  te(short) = tf(short) .* LA(short);
end
d1 = LA - c.aRest1;  d2 = LA - c.aRest2;
sd1 = c.aStiff1 .* d1;  sd2 = c.aStiff2 .* d2;  % each spring's force over 2, energy over d
KA = (2 * (sd1 + sd2) + tf) ./ LA;
% B-edges: spring (divided by the length twice) and tension.
dB = LB - c.bRest;
bT = c.bTension;
sdB = c.bStiff .* dB;
KB = (2 * sdB ./ LB + bT) ./ LB;
% Lateral edges (A[i] -> B[i]): two springs.
lateral = c.lateral;                       % [-1, 1]: B minus A
dlx = lateral * X;  dly = lateral * Y;
LL = sqrt(dlx .* dlx + dly .* dly);
e1 = LL - c.latRest1;  e2 = LL - c.latRest2;
se1 = c.latStiff1 .* e1;  se2 = c.latStiff2 .* e2;
KL = 2 * (se2 + se1) ./ LL;
G = [KA; KB];
GX = DX .* G;  GY = DY .* G;               % force shares of the contour edges
% Each node: its edge's start share, the end share of the edge before it, and its lateral
% edge's (with the sign of its contour).
contourSign = c.contourSign;
FX = GX - GX(:, pv) + contourSign .* (dlx .* KL);
FY = GY - GY(:, pv) + contourSign .* (dly .* KL);

% Cell areas and the enclosed area, from the quarter terms of the edges.
Q = 0.25 * (DY .* (Xn + X) - DX .* (Yn + Y));
tL = 0.25 * (dly .* (c.both * X) - dlx .* (c.both * Y));
cellArea = c.aMinusB * Q + tL(nx) - tL;
S = sum(Q(2, :));

% Crossing barrier: B[I] against lateral edge K, on the pair's side.
I = c.pairNode;  K = c.pairEdge;
Lx = dlx(K);  Ly = dly(K);  Lk = LL(K);
s = c.pairSlope .* (Lx .* (Y(2, I) - Y(1, K)) - Ly .* (X(2, I) - X(1, K))) ./ Lk;
x = exp(s);
x1 = x + 1;
share = c.amp * x ./ x1;
g = c.pairSlopeAmp .* x ./ (x1 .* x1) ./ Lk;  % with the pair's side
pairEnergy = sum(share);
if ~isfinite(pairEnergy + sum(g)) && c.ampFinite  % past the exponential's range: saturated
  share(~isfinite(share) & isfinite(s)) = c.amp;
  g(~isfinite(g) & isfinite(s)) = 0;
  pairEnergy = sum(share);
end

% Cells, the enclosed area's terms and the energy.
dA = cellArea - c.cellRest;
w = dA .* c.cellStiff;  wp = w(pv);
dS = S - c.enclRest;
enclCoef = c.enclCoef;
E = sum(te + sd1 .* d1 + sd2 .* d2 + sdB .* dB + LB .* bT + se2 .* e2 + se1 .* e1 + w .* dA) ...
    + pairEnergy + enclCoef(1) * dS * dS + c.enclConstant;
% The cells' shares on both contours at once (the other contour's coordinates Xo, Yo), the
% enclosed area's and the barrier's on contour B.
Xo = X([2, 1], :);  Yo = Y([2, 1], :);
onlyB = c.onlyB;
k = (0.5 * dS * enclCoef(1) + enclCoef(2)) * onlyB;
FX = FX - c.halfSign .* (wp .* (Yo - Yp) + w .* (Yn - Yo)) - k .* (Yn - Yp) + onlyB .* ((g .* Ly) * c.pairGather);
FY = FY + c.halfSign .* (wp .* (Xo - Xp) + w .* (Xn - Xo)) + k .* (Xn - Xp) - onlyB .* ((g .* Lx) * c.pairGather);
end
