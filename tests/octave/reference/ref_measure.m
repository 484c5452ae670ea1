function m = ref_measure(st)
% REF_MEASURE  Edge lengths, signed cell areas and the signed area enclosed by contour B.
%   m = REF_MEASURE(st) returns fields aLength, bLength, latLength (element i+1: lateral
%   edge (i+1) mod 80), cellArea (1x80 each) and enclosedArea, in one pass over i = 0..79.
ax = st.ax; ay = st.ay; bx = st.bx; by = st.by;
aLength = zeros(1, 80); bLength = zeros(1, 80); latLength = zeros(1, 80);
cellArea = zeros(1, 80);
S = 0;
for i = 0:79
  I = i + 1;
  N = mod(i + 1, 80) + 1;
  dax = ax(N) - ax(I);
  day = ay(N) - ay(I);
  aLength(I) = sqrt(dax * dax + day * day);
  dbx = bx(N) - bx(I);
  dby = by(N) - by(I);
  bLength(I) = sqrt(dbx * dbx + dby * dby);
  dlx = bx(N) - ax(N);
  dly = by(N) - ay(N);
  latLength(I) = sqrt(dlx * dlx + dly * dly);
  tA = (day * (ax(N) + ax(I))) * 0.25 - (dax * (ay(N) + ay(I))) * 0.25;
  tB = (dby * (bx(N) + bx(I))) * 0.25 - (dbx * (by(N) + by(I))) * 0.25;
  tL = (dly * (bx(N) + ax(N))) * 0.25 - (dlx * (by(N) + ay(N))) * 0.25;
  cellArea(N) = cellArea(N) - tL;
  cellArea(I) = (tA + (tL + cellArea(I))) - tB;
  S = S + tB;
end
m = struct('aLength', aLength, 'bLength', bLength, 'latLength', latLength, ...
           'cellArea', cellArea, 'enclosedArea', S);
end
