function [E, fax, fay, fbx, fby] = ring_step_mcode(ax, ay, bx, by, c)
% RING_STEP_MCODE  Energy and forces of a ring in vectorized m-code, for comparison.
%   [E, fax, fay, fbx, fby] = RING_STEP_MCODE(ax, ay, bx, by, c) evaluates the ring model the
%   way a careful MATLAB or Octave user writes it without the plug-ins: whole-array operations
%   on both contours at once (row 1 contour A, row 2 contour B), index vectors for the
%   neighbours, the crossing barrier as arrays of node/edge pairs gathered onto the nodes by a
%   matrix product, and everything that depends on the coefficients alone formed once
%   beforehand by RING_MCODE_TERMS (c is its result). In m-code each operation costs about a
%   microsecond whatever it does to 80 numbers, so the step is written in as few operations as
%   it can be. The results agree with RING_FORCES to rounding, not bit for bit: the sums are
%   formed in another order.
nx = c.next;  pv = c.prev;
X = [ax; bx];  Y = [ay; by];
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
KA = (c.aStiff1Twice .* d1 + c.aStiff2Twice .* d2 + tf) ./ LA;
% B-edges: spring (divided by the length twice) and tension.
dB = LB - c.bRest;
bT = c.bTension;
KB = (c.bStiffTwice .* dB ./ LB + bT) ./ LB;
% Lateral edges: two springs.
dlx = bx - ax;  dly = by - ay;
LL = sqrt(dlx .* dlx + dly .* dly);
e1 = LL - c.latRest1;  e2 = LL - c.latRest2;
KL = (c.latStiff2Twice .* e2 + c.latStiff1Twice .* e1) ./ LL;
G = [KA; KB];
GX = DX .* G;  GY = DY .* G;               % force shares of the contour edges
% Each node: its edge's start share, the end share of the edge before it, and its lateral
% edge's (with the sign of its contour).
FX = GX - GX(:, pv) + c.contourSign .* (dlx .* KL);
FY = GY - GY(:, pv) + c.contourSign .* (dly .* KL);

% Cell areas and the enclosed area, from the quarter terms of the edges.
Q = 0.25 * (DY .* (Xn + X) - DX .* (Yn + Y));
tL = 0.25 * (dly .* (bx + ax) - dlx .* (by + ay));
cellArea = c.contourSign(:).' * Q + tL(nx) - tL;
S = sum(Q(2, :));

% Crossing barrier: node I against lateral edge K, on the pair's side.
I = c.pairNode;  K = c.pairEdge;
Lx = dlx(K);  Ly = dly(K);  Lk = LL(K);
s = c.pairSlope .* (Lx .* (by(I) - ay(K)) - Ly .* (bx(I) - ax(K))) ./ Lk;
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
E = sum(te + c.aStiff1 .* d1 .* d1 + c.aStiff2 .* d2 .* d2 + c.bStiff .* dB .* dB + LB .* bT ...
        + c.latStiff2 .* e2 .* e2 + c.latStiff1 .* e1 .* e1 + w .* dA) + pairEnergy ...
    + enclCoef(1) * dS * dS + c.enclConstant;
% The cells' shares on both contours at once (the other contour's coordinates Xo, Yo), the
% enclosed area's on contour B, the barrier's on contour B.
Xo = X([2, 1], :);  Yo = Y([2, 1], :);
FX = FX - c.halfSign .* (wp .* (Yo - Yp) + w .* (Yn - Yo)) - (0.5 * dS * enclCoef(1) + enclCoef(2)) * c.onlyB .* (Yn - Yp);
FY = FY + c.halfSign .* (wp .* (Xo - Xp) + w .* (Xn - Xo)) + (0.5 * dS * enclCoef(1) + enclCoef(2)) * c.onlyB .* (Xn - Xp);
fax = FX(1, :);  fay = FY(1, :);
fbx = FX(2, :) + (g .* Ly) * c.pairGather;
fby = FY(2, :) - (g .* Lx) * c.pairGather;
end
