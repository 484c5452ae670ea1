function cases = ring_setup_cases(seed)
% RING_SETUP_CASES  The generated table of RING_SETUP calls.
%   cases = RING_SETUP_CASES(seed) returns a cell array of structs with fields name and
%   args (the nine arguments: aRadius, bRadius, profileAmp (3), profileWidth (3),
%   uniformValue0..3, pairIn (2)). The same seed gives the same table on every host.
ring_rng('seed', seed);
cases = {};
amp = @() 0.5 + 1.5 * ring_rng(3);
width = @() 0.3 + 1.7 * ring_rng(3);
uni = @() num2cell(4 * ring_rng(4) - 2);
pair = @() 10 * ring_rng(2) - 5;

for k = 1:5
  u = ring_rng(2);
  ra = 0.3 + 2 * u(1);
  cases{end + 1} = make(sprintf('random radii %d', k), ra, ra * (0.4 + 0.5 * u(2)), ...
                        amp(), width(), uni(), pair());
end
cases{end + 1} = make('radii 1 and 0.8', 1, 0.8, [1, 2, 0.5], [0.7, 1.5, 0.4], uni(), pair());
cases{end + 1} = make('contour B outside contour A', 0.8, 1, amp(), width(), uni(), pair());
cases{end + 1} = make('equal radii', 1.25, 1.25, amp(), width(), uni(), pair());
cases{end + 1} = make('aRadius 0', 0, 0.6, amp(), width(), uni(), pair());
cases{end + 1} = make('aRadius 0, widths 0', 0, 0.6, amp(), [0, 0, 0], uni(), pair());
cases{end + 1} = make('aRadius -1.3', -1.3, 0.9, [1, 2, 3], [0.5, 0.9, 1.3], uni(), pair());
cases{end + 1} = make('aRadius 1.3', 1.3, 0.9, [1, 2, 3], [0.5, 0.9, 1.3], uni(), pair());
cases{end + 1} = make('both radii negative', -0.9, -0.7, amp(), width(), uni(), pair());
cases{end + 1} = make('radii 1e-300', 1e-300, 0.5e-300, amp(), width(), uni(), pair());
cases{end + 1} = make('radii 1e300', 1e300, 0.5e300, amp(), width(), uni(), pair());
cases{end + 1} = make('aRadius NaN, bRadius Inf', NaN, Inf, amp(), width(), uni(), pair());
cases{end + 1} = make('widths 0', 1, 0.8, amp(), [0, 0, 0], uni(), pair());
cases{end + 1} = make('widths -0', 1, 0.8, amp(), [-0, -0, -0], uni(), pair());
cases{end + 1} = make('negative widths', 1, 0.8, amp(), [-0.5, -1.2, -0.3], uni(), pair());
cases{end + 1} = make('widths NaN', 1, 0.8, amp(), [NaN, NaN, NaN], uni(), pair());
cases{end + 1} = make('widths Inf', 1, 0.8, amp(), [Inf, Inf, Inf], uni(), pair());
cases{end + 1} = make('widths 1e-300', 1, 0.8, amp(), [1e-300, 1e-300, 1e-300], uni(), pair());
cases{end + 1} = make('narrow widths: the Gaussians underflow', 1, 0.8, amp(), ...
                      [0.05, 0.08, 0.11], uni(), pair());
cases{end + 1} = make('non-finite and signed-zero amplitudes', 1, 0.8, [NaN, Inf, -0], ...
                      width(), uni(), pair());
cases{end + 1} = make('amplitudes -Inf, 0, -2 with width 2 zero', 1, 0.8, [-Inf, 0, -2], ...
                      [1, 1, 0], uni(), pair());
cases{end + 1} = make('non-finite and signed-zero uniform values and pair', 1, 0.8, ...
                      amp(), width(), {-0, NaN, Inf, -Inf}, [-0, NaN]);
end

function c = make(name, aRadius, bRadius, profileAmp, profileWidth, uniform, pairIn)
c = struct('name', name, 'args', {[{aRadius, bRadius, profileAmp, profileWidth}, ...
                                     uniform, {pairIn}]});
end
