function [f, cellArea, S] = ref_evaluate(st, p)
% REF_EVALUATE  Energy and forces of a ring, one rounded operation at a time.
%   f = REF_EVALUATE(st, p) takes a ring st (fields ax, ay, bx, by, 1x80 each) and its
%   coefficients p (one field per coefficient array) and returns f with fields fax, fay,
%   fbx, fby (1x80) and energy. [f, cellArea, S] also returns the cell areas and the
%   enclosed area of the area pass. Node, edge and cell numbers are 0-based in the
%   comments; array element k+1 holds number k.
%
%   Scalar loops only, every formula in its written order: no vectorised sums, no
%   reassociation, so each operation is one IEEE double rounding.
ax = st.ax; ay = st.ay; bx = st.bx; by = st.by;
aTension = p.aTension; aStiff1 = p.aStiff1; aRest1 = p.aRest1;
aStiff2 = p.aStiff2; aRest2 = p.aRest2;
latStiff1 = p.latStiff1; latRest1 = p.latRest1;
latStiff2 = p.latStiff2; latRest2 = p.latRest2;
bStiff = p.bStiff; bTension = p.bTension; bRest = p.bRest;
cellStiff = p.cellStiff; cellRest = p.cellRest;
enclCoef = p.enclCoef; enclRest = p.enclRest(1);

% Clear.
fax = zeros(1, 80); fay = zeros(1, 80); fbx = zeros(1, 80); fby = zeros(1, 80);
cellArea = zeros(1, 80);
E = 0;
S = 0;
amp = 5000 * cellStiff(1);
ampFinite = isfinite(amp);

% First loop: edges, lateral springs, areas, crossing barrier.
for i = 0:79
  I = i + 1;                 % element of number i
  N = mod(i + 1, 80) + 1;    % element of number n = (i + 1) mod 80

  % A-edge i: tension and two springs.
  dax = ax(N) - ax(I);
  day = ay(N) - ay(I);
  LA = sqrt(dax * dax + day * day);
  thr = 0.06 * aRest2(I);
  if thr > LA
    tf = (aTension(I) * LA) / thr;
    te = ((aTension(I) * LA) * LA) / thr;
  else
    tf = aTension(I);
    te = LA * aTension(I);
  end
  E = E + te;
  d1 = LA - aRest1(I);
  d2 = LA - aRest2(I);
  KA = (((aStiff1(I) + aStiff1(I)) * d1 + (aStiff2(I) + aStiff2(I)) * d2) + tf) / LA;
  E = ((aStiff1(I) * d1) * d1 + (aStiff2(I) * d2) * d2) + E;
  fax(N) = fax(N) - dax * KA;
  fay(N) = fay(N) - KA * day;
  fax(I) = dax * KA + fax(I);
  fay(I) = KA * day + fay(I);

  % B-edge i: spring and tension (the spring part is divided by LB twice).
  dbx = bx(N) - bx(I);
  dby = by(N) - by(I);
  LB = sqrt(dbx * dbx + dby * dby);
  dB = LB - bRest(I);
  KB = (((bStiff(I) + bStiff(I)) * dB) / LB + bTension(I)) / LB;
  fbx(N) = fbx(N) - dbx * KB;
  fby(N) = fby(N) - KB * dby;
  fbx(I) = dbx * KB + fbx(I);
  fby(I) = KB * dby + fby(I);
  E = ((bStiff(I) * dB) * dB + LB * bTension(I)) + E;

  % Lateral edge n, with the coefficients of edge n.
  dlx = bx(N) - ax(N);
  dly = by(N) - ay(N);
  LL = sqrt(dlx * dlx + dly * dly);
  e1 = LL - latRest1(N);
  e2 = LL - latRest2(N);
  KL = ((latStiff2(N) + latStiff2(N)) * e2 + (latStiff1(N) + latStiff1(N)) * e1) / LL;
  fax(N) = fax(N) + dlx * KL;
  fay(N) = fay(N) + KL * dly;
  fbx(N) = fbx(N) - dlx * KL;
  fby(N) = fby(N) - KL * dly;
  E = ((latStiff2(N) * e2) * e2 + (latStiff1(N) * e1) * e1) + E;

  % Area pass, iteration i: quarter terms of A-edge i, B-edge i, lateral edge n.
  tA = (day * (ax(N) + ax(I))) * 0.25 - (dax * (ay(N) + ay(I))) * 0.25;
  tB = (dby * (bx(N) + bx(I))) * 0.25 - (dbx * (by(N) + by(I))) * 0.25;
  tL = (dly * (bx(N) + ax(N))) * 0.25 - (dlx * (by(N) + ay(N))) * 0.25;
  cellArea(N) = cellArea(N) - tL;
  S = S + tB;
  cellArea(I) = (tA + (tL + cellArea(I))) - tB;

  % Crossing barrier of B[i] against three lateral edges (no wrap-around).
  if i >= 16 && i <= 34
    ks = [i - 1, i - 2, i - 3];
    window = 1;
  elseif i >= 46 && i <= 64
    ks = [i + 1, i + 2, i + 3];
    window = 2;
  else
    ks = [];
    window = 0;
  end
  for k = ks
    K = k + 1;
    Lx = bx(K) - ax(K);
    Ly = by(K) - ay(K);
    Lk = sqrt(Lx * Lx + Ly * Ly);
    c = Lx * (by(I) - ay(K)) - Ly * (bx(I) - ax(K));
    d = c / Lk;
    if window == 1
      s = d * 500;
    else
      s = (-d) * 500;
    end
    x = ref_exp(s);
    share = (x * amp) / (x + 1);
    g = (((500 * amp) * x) / (1 + x)) / (x + 1);
    % Past the exponential's range the written quotients are inf/inf; their limits are
    % amp for the energy share and 0 for the force, each replaced on its own.
    if isfinite(s) && ampFinite
      if ~isfinite(share)
        share = amp;
      end
      if ~isfinite(g)
        g = 0;
      end
    end
    E = E + share;
    if window == 1
      fbx(I) = (g * Ly) / Lk + fbx(I);
      fby(I) = ((-g) * Lx) / Lk + fby(I);
    else
      fbx(I) = ((-g) * Ly) / Lk + fbx(I);
      fby(I) = (g * Lx) / Lk + fby(I);
    end
  end
end

% Enclosed-area energy.
dS = S - enclRest;
E = (enclCoef(1) * dS) * dS + E;
E = E + enclCoef(2) * enclRest;

% Second loop: cell-area and enclosed-area forces on A[n] and B[n], energy of cell i.
for i = 0:79
  I = i + 1;
  N = mod(i + 1, 80) + 1;
  M = mod(i + 2, 80) + 1;
  wi = (cellArea(I) - cellRest(I)) * cellStiff(I);
  wn = (cellArea(N) - cellRest(N)) * cellStiff(N);
  fax(N) = fax(N) - ((wi * (by(N) - ay(I))) * 0.5 + (wn * (ay(M) - by(N))) * 0.5);
  fay(N) = fay(N) - ((wi * (ax(I) - bx(N))) * 0.5 + (wn * (bx(N) - ax(M))) * 0.5);
  fbx(N) = fbx(N) - ((wn * (ay(N) - by(M))) * 0.5 + (wi * (by(I) - ay(N))) * 0.5);
  fby(N) = fby(N) - ((wn * (bx(M) - ax(N))) * 0.5 + (wi * (ax(N) - bx(I))) * 0.5);
  dA = cellArea(I) - cellRest(I);
  E = (cellStiff(I) * dA) * dA + E;
  q = (S - enclRest) * enclCoef(1);
  fbx(N) = fbx(N) - (q * (by(M) - by(I))) * 0.5;
  fby(N) = fby(N) - (q * (bx(I) - bx(M))) * 0.5;
  fbx(N) = fbx(N) - (by(M) - by(I)) * enclCoef(2);
  fby(N) = fby(N) - (bx(I) - bx(M)) * enclCoef(2);
end

f = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby, 'energy', E);
end
