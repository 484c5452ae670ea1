function p = ring_params(st)
% RING_PARAMS  Random coefficients that suit ring st (rest values near its own measures).
%   Springs and areas rest within 10 % of the ring's lengths and areas, so that forces are
%   moderate and a small step lowers the energy; a few A-edges get a rest length 2 so long
%   that the edge falls below its short-edge threshold, and a few a rest length 2 <= 0.
%   The radius limits sit within 2 % of the largest radius of each contour.
m = ref_measure(st);
near = @(v) v .* (0.9 + 0.2 * ring_rng(80));
p = struct();
p.aTension = 0.05 * ring_rng(80);
p.aStiff1 = 5 * ring_rng(80);
p.aRest1 = near(m.aLength);
p.aStiff2 = 2 * ring_rng(80);
p.aRest2 = near(m.aLength);
pick = 1 + floor(80 * ring_rng(6));
p.aRest2(pick(1:4)) = m.aLength(pick(1:4)) .* (17 + 5 * ring_rng(4));
p.aRest2(pick(5)) = 0;
p.aRest2(pick(6)) = -m.aLength(pick(6));
lat = [m.latLength(80), m.latLength(1:79)];   % element k+1: lateral edge k
p.latStiff1 = 5 * ring_rng(80);
p.latRest1 = near(lat);
p.latStiff2 = 2 * ring_rng(80);
p.latRest2 = near(lat);
p.bStiff = 5 * ring_rng(80);
p.bTension = 0.05 * ring_rng(80);
p.bRest = near(m.bLength);
p.cellStiff = 0.5 + 2 * ring_rng(80);
p.cellRest = near(m.cellArea);
p.enclCoef = [2, 0.05] .* ring_rng(2);
p.enclRest = m.enclosedArea * (0.9 + 0.2 * ring_rng(1));
rA = sqrt(st.ax .^ 2 + st.ay .^ 2);
rB = sqrt(st.bx .^ 2 + st.by .^ 2);
p.aRadiusMax = max(rA) * (0.98 + 0.04 * ring_rng(1));
p.bRadiusMax = max(rB) * (0.98 + 0.04 * ring_rng(1));
end
