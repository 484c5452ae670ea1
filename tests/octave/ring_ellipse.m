function st = ring_ellipse()
% RING_ELLIPSE  A perturbed elliptic ring (semi-axes 1.3 and 0.7 for contour A, 1.0 and
%   0.45 for contour B) centred at (0.25, -0.15), node 0 at the bottom, counter-clockwise.
st = ring_circle(1, 1, 0.02, 0.2);
st.ax = 0.25 + 1.3 * st.ax;  st.ay = -0.15 + 0.7 * st.ay;
st.bx = 0.25 + 1.0 * st.bx;  st.by = -0.15 + 0.45 * st.by;
end
