function args = ring_args(st, p, shape)
% RING_ARGS  The 22 ring and coefficient arguments of RING_FORCES / RING_RELAX as fresh arrays.
%   args = RING_ARGS(st, p, shape) returns a 1 x 22 cell: ax, ay, bx, by, then the
%   coefficients in argument order. Every element is a new array (made with x * 1, which
%   keeps -0), so the plug-ins' in-place writes reach only args. shape is
%   'row'    every per-node array 1 x 80;
%   'column' every per-node array 80 x 1 (results then come back as columns);
%   'long'   ax 1 x 100 and ay 100 x 1, elements 81 to 100 holding values that the
%            plug-ins must neither read nor change.
if nargin < 3
  shape = 'row';
end
names = ring_param_names();
args = cell(1, 22);
pos = {st.ax, st.ay, st.bx, st.by};
for k = 1:4
  args{k} = reshape(pos{k} * 1, 1, 80);
end
for k = 1:18
  args{4 + k} = reshape(p.(names{k}) * 1, 1, []);
end
switch shape
  case 'row'
  case 'column'
    for k = 1:18
      if numel(args{k}) == 80
        args{k} = reshape(args{k}, 80, 1);
      end
    end
  case 'long'
    args{1} = [args{1}, 1000 + (1:20) * 0.125];
    args{2} = [args{2}, -(1:20) * 3.5].';
  otherwise
    error('ringtest:shape', 'unknown shape %s', shape);
end
end
