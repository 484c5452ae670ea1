function [f, out, energy, accepted, args0, after] = ring_relax_call(st, p, stepLength, stepCount, energy, shape)
% RING_RELAX_CALL  RING_RELAX on fresh copies of ring st, coefficients p and the energy.
%   [f, out, energy, accepted, args0, after] = RING_RELAX_CALL(st, p, stepLength,
%   stepCount, energy, shape) returns the four force results (fields fax, fay, fbx, fby),
%   the position arrays and the energy argument as the call left them, the flag accepted,
%   and the 25 arguments as they were passed (a copy) and as the call left them.
if nargin < 6
  shape = 'row';
end
args = [ring_args(st, p, shape), {stepLength * 1, stepCount * 1, energy * 1}];
args0 = cellfun(@(a) a * 1, args, 'UniformOutput', false);
[fax, fay, fbx, fby, accepted] = RING_RELAX(args{:});
energy = args{25};
after = args;
f = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby);
out = struct('ax', args{1}, 'ay', args{2}, 'bx', args{3}, 'by', args{4});
end
