function st = ring_push(st, i, k, depth)
% RING_PUSH  Moves B[i] to a signed distance from the line of lateral edge k.
%   st = RING_PUSH(st, i, k, depth), with 0-based node numbers, keeps the foot of B[i] on
%   the line through A[k] -> B[k] and sets its distance so that depth > 0 lies on the side
%   the crossing barrier pushes back from (left of the line for i < 40, right for i >= 40)
%   and depth < 0 on the ordinary side.
I = i + 1; K = k + 1;
Lx = st.bx(K) - st.ax(K);
Ly = st.by(K) - st.ay(K);
Lk = sqrt(Lx * Lx + Ly * Ly);
t = ((st.bx(I) - st.ax(K)) * Lx + (st.by(I) - st.ay(K)) * Ly) / (Lk * Lk);
d = depth;
if i >= 40
  d = -depth;
end
st.bx(I) = st.ax(K) + t * Lx - d * Ly / Lk;
st.by(I) = st.ay(K) + t * Ly + d * Lx / Lk;
end
