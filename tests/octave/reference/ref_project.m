function st = ref_project(st, p)
% REF_PROJECT  Radius limits of both contours and the half-plane rule of contour A.
%   st = REF_PROJECT(st, p) moves every node of ring st (fields ax, ay, bx, by) with
%   radius strictly above p.aRadiusMax / p.bRadiusMax onto its limit circle, then sets
%   x = +0 for contour-A nodes 0..39 with x < 0 and nodes 40..79 with x > 0.
ax = st.ax; ay = st.ay; bx = st.bx; by = st.by;
aMax = p.aRadiusMax(1);
bMax = p.bRadiusMax(1);
for j = 0:79
  J = j + 1;
  rA = sqrt(ax(J) * ax(J) + ay(J) * ay(J));
  if rA > aMax
    ax(J) = (aMax / rA) * ax(J);
    ay(J) = (aMax / rA) * ay(J);
  end
  rB = sqrt(bx(J) * bx(J) + by(J) * by(J));
  if rB > bMax
    bx(J) = (bMax / rB) * bx(J);
    by(J) = (bMax / rB) * by(J);
  end
  if j <= 39
    if ax(J) < 0
      ax(J) = 0;
    end
  else
    if ax(J) > 0
      ax(J) = 0;
    end
  end
end
st.ax = ax; st.ay = ay; st.bx = bx; st.by = by;
end
