function [f, out, args0, after] = ring_forces_call(st, p, stepLength, shape)
% RING_FORCES_CALL  RING_FORCES on fresh copies of ring st and coefficients p.
%   [f, out, args0] = RING_FORCES_CALL(st, p, stepLength, shape) returns the five results
%   (fields fax, fay, fbx, fby, energy), the four position arrays as the call left them
%   (fields ax, ay, bx, by), a copy of the 23 arguments as they were passed and the 23
%   arguments as the call left them.
if nargin < 4
  shape = 'row';
end
args = [ring_args(st, p, shape), {stepLength * 1}];
args0 = cellfun(@(a) a * 1, args, 'UniformOutput', false);
[fax, fay, fbx, fby, energy] = RING_FORCES(args{:});
after = args;
f = struct('fax', fax, 'fay', fay, 'fbx', fbx, 'fby', fby, 'energy', energy);
out = struct('ax', args{1}, 'ay', args{2}, 'bx', args{3}, 'by', args{4});
end
