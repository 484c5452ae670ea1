function [E, fax, fay, fbx, fby] = ring_step_mcode(ax, ay, bx, by, c)
% RING_STEP_MCODE  Energy and forces of a ring in vectorized m-code, for comparison.
%   [E, fax, fay, fbx, fby] = RING_STEP_MCODE(ax, ay, bx, by, c) evaluates the ring model the
%   way a MATLAB user writes it without the plug-ins: whole-array operations, index vectors
%   for the neighbours, and the crossing barrier as arrays of node/edge pairs. c is a struct
%   of the coefficients (the fields of RING_FORCES's arguments 5 to 22) and of the index
%   vectors made by RING_STEP_INDICES. The results agree with RING_FORCES to rounding, not
%   bit for bit: the sums are formed in another order.
nx = c.next; pv = c.prev;

% A-edges: tension (quadratic below the short-edge threshold) and two springs.
dax = ax(nx) - ax;  day = ay(nx) - ay;
LA = sqrt(dax .^ 2 + day .^ 2);
thr = 0.06 * c.aRest2;
short = thr > LA;
tf = c.aTension;
te = LA .* c.aTension;
tf(short) = c.aTension(short) .* LA(short) ./ thr(short);
te(short) = c.aTension(short) .* LA(short) .^ 2 ./ thr(short);
d1 = LA - c.aRest1;  d2 = LA - c.aRest2;
KA = (2 * c.aStiff1 .* d1 + 2 * c.aStiff2 .* d2 + tf) ./ LA;
E = sum(te) + sum(c.aStiff1 .* d1 .^ 2 + c.aStiff2 .* d2 .^ 2);
gx = dax .* KA;  gy = day .* KA;
fax = gx - gx(pv);  fay = gy - gy(pv);

% B-edges: spring (divided by the length twice) and tension.
dbx = bx(nx) - bx;  dby = by(nx) - by;
LB = sqrt(dbx .^ 2 + dby .^ 2);
dB = LB - c.bRest;
KB = (2 * c.bStiff .* dB ./ LB + c.bTension) ./ LB;
E = E + sum(c.bStiff .* dB .^ 2 + LB .* c.bTension);
gx = dbx .* KB;  gy = dby .* KB;
fbx = gx - gx(pv);  fby = gy - gy(pv);

% Lateral edges: two springs.
dlx = bx - ax;  dly = by - ay;
LL = sqrt(dlx .^ 2 + dly .^ 2);
e1 = LL - c.latRest1;  e2 = LL - c.latRest2;
KL = (2 * c.latStiff2 .* e2 + 2 * c.latStiff1 .* e1) ./ LL;
E = E + sum(c.latStiff2 .* e2 .^ 2 + c.latStiff1 .* e1 .^ 2);
fax = fax + dlx .* KL;  fay = fay + dly .* KL;
fbx = fbx - dlx .* KL;  fby = fby - dly .* KL;

% Cell areas and the enclosed area.
tA = 0.25 * (day .* (ax(nx) + ax) - dax .* (ay(nx) + ay));
tB = 0.25 * (dby .* (bx(nx) + bx) - dbx .* (by(nx) + by));
tL = 0.25 * (dly .* (bx + ax) - dlx .* (by + ay));
cellArea = tA + tL(nx) - tB - tL;
S = sum(tB);

% Crossing barrier: node I against lateral edge K, side sg.
I = c.pairNode;  K = c.pairEdge;  sg = c.pairSide;
amp = 5000 * c.cellStiff(1);
Lx = dlx(K);  Ly = dly(K);  Lk = LL(K);
s = sg .* (Lx .* (by(I) - ay(K)) - Ly .* (bx(I) - ax(K))) ./ Lk * 500;
x = exp(s);
share = amp * x ./ (x + 1);
g = 500 * amp * x ./ (x + 1) .^ 2;
if isfinite(amp)
  share(~isfinite(share) & isfinite(s)) = amp;
  g(~isfinite(g) & isfinite(s)) = 0;
end
E = E + sum(share);
fbx = fbx + accumarray(I(:), sg(:) .* g(:) .* Ly(:) ./ Lk(:), [80, 1]).';
fby = fby - accumarray(I(:), sg(:) .* g(:) .* Lx(:) ./ Lk(:), [80, 1]).';

% Enclosed-area terms and cells.
dS = S - c.enclRest;
E = E + c.enclCoef(1) * dS ^ 2 + c.enclCoef(2) * c.enclRest;
dA = cellArea - c.cellRest;
w = dA .* c.cellStiff;
E = E + sum(c.cellStiff .* dA .^ 2);
wp = w(pv);
fax = fax - 0.5 * (wp .* (by - ay(pv)) + w .* (ay(nx) - by));
fay = fay - 0.5 * (wp .* (ax(pv) - bx) + w .* (bx - ax(nx)));
fbx = fbx - 0.5 * (w .* (ay - by(nx)) + wp .* (by(pv) - ay));
fby = fby - 0.5 * (w .* (bx(nx) - ax) + wp .* (ax - bx(pv)));
q = dS * c.enclCoef(1);
fbx = fbx - (0.5 * q + c.enclCoef(2)) * (by(nx) - by(pv));
fby = fby - (0.5 * q + c.enclCoef(2)) * (bx(pv) - bx(nx));
end
