function u = ring_rng(arg, seed)
% RING_RNG  Deterministic uniform numbers for the test tables, the same on every host.
%   RING_RNG('seed', s) restarts the stream from the integer s (1 <= s < 2^31 - 1).
%   u = RING_RNG(n) returns a 1 x n row of numbers in (0, 1).
%   A multiplicative congruential generator (modulus 2^31 - 1, multiplier 16807) whose
%   products stay below 2^53, so the stream is exact in double arithmetic.
persistent x
if ischar(arg)
  x = mod(floor(seed), 2147483646) + 1;
  return;
end
if isempty(x)
  x = 1;
end
u = zeros(1, arg);
for k = 1:arg
  x = mod(16807 * x, 2147483647);
  u(k) = x / 2147483647;
end
end
