function yes = ring_same(a, b)
% RING_SAME  Bit for bit: the same class, size, field names and elements, cells and structs
%   element by element, doubles by their bit patterns (+0 and -0 differ; any two NaNs are
%   equal).
yes = isequal(flat(a), flat(b));
end

% A value as a nested cell of its class, size, field names and elements (doubles as their
% bit patterns, every NaN as one).
function c = flat(v)
kind = class(v);
if isstruct(v) || iscell(v)
  names = {};
  if isstruct(v)
    names = fieldnames(v);
    v = struct2cell(v);
  end
  c = [{kind, size(v), names}, cellfun(@flat, v(:).', 'UniformOutput', false)];
elseif isa(v, 'double') && isreal(v)
  bits = typecast(full(v(:)), 'uint64');
  bits(isnan(v(:))) = intmax('uint64');
  c = {kind, size(v), bits};
else
  c = {kind, size(v), v};
end
end
