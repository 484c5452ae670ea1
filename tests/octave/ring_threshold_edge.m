function [st, p] = ring_threshold_edge(st, p, i, below)
% RING_THRESHOLD_EDGE  Makes A-edge i (0-based) exactly as long as its short-edge threshold
%   0.06 * aRest2, or (below = true) one unit in the last place shorter. The edge is laid
%   along x from A[i], so that its length is the exact difference of two x coordinates,
%   without springs and with a tension for which the two tension branches differ in the
%   last bit of the force coefficient.
I = i + 1; N = mod(i + 1, 80) + 1;
w = 0.06 + 0.02 * ring_rng(1);
for attempt = 1:200
  x1 = st.ax(I) + w;
  len = x1 - st.ax(I);               % exact: x1 and ax(I) are close
  target = len;
  if below
    target = len + eps(len);
  end
  r = target / 0.06;
  for c = [r, r + eps(r), r - eps(r), r + 2 * eps(r), r - 2 * eps(r)]
    if 0.06 * c == target
      st.ax(N) = x1;
      st.ay(N) = st.ay(I);
      p.aRest2(I) = c;
      % No springs on this edge, and a tension for which the two branches give force
      % coefficients that differ in the last bit, so that the wrong branch shows.
      p.aStiff1(I) = 0;
      p.aStiff2(I) = 0;
      for t = 0.01 + 0.09 * ring_rng(100)
        if (t * len) / target ~= t
          p.aTension(I) = t;
          return;
        end
      end
    end
  end
  w = w * (1 + 1e-3);
end
error('ringtest:generator', 'no rest length found for a threshold edge');
end
