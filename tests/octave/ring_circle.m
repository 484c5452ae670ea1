function st = ring_circle(ra, rb, radial, angular)
% RING_CIRCLE  A perturbed circular ring about the origin, node 0 at the bottom.
%   st = RING_CIRCLE(ra, rb, radial, angular) places A[i] near radius ra and B[i] near
%   radius rb at angles near -pi/2 + 2*pi*i/80 (counter-clockwise). Each radius is scaled
%   by 1 + radial*v and each angle shifted by angular*v times the angle step, with v drawn
%   from ring_rng in (-1, 1), separately for A and B.
step = 2 * pi / 80;
th = -pi / 2 + step * (0:79);
v = 2 * ring_rng(320) - 1;
thA = th + angular * step * v(1:80);
thB = th + angular * step * v(81:160);
rA = ra * (1 + radial * v(161:240));
rB = rb * (1 + radial * v(241:320));
st = struct('ax', rA .* cos(thA), 'ay', rA .* sin(thA), ...
            'bx', rB .* cos(thB), 'by', rB .* sin(thB));
end
