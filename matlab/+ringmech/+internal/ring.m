function [ax, ay, bx, by] = ring(caller, ring)
%ring  Internal to the ringmech layer: checks a ring and returns its four arrays.
%   [ax, ay, bx, by] = ringmech.internal.ring(caller, ring) returns the fields of ring, a
%   scalar struct with fields ax, ay, bx and by, each a real double vector of 80
%   elements; anything else raises ringmech:badRing. The arrays are returned as they are,
%   not copied.
%
%   Example:
%     s = ringmech.setup(1, 0.8);
%     [ax, ay, bx, by] = ringmech.internal.ring('ringmech.measure', s.ring);

if ~isstruct(ring) || numel(ring) ~= 1 || ~all(isfield(ring, {'ax', 'ay', 'bx', 'by'}))
  ringmech.internal.fail('badRing', caller, ['the ring must be a struct with fields ax, ', ...
                         'ay, bx and by, 80 elements each; received %s.'], ...
                         ringmech.internal.received(ring));
end
ax = ring.ax;
ay = ring.ay;
bx = ring.bx;
by = ring.by;
if ~(isa(ax, 'double') && isa(ay, 'double') && isa(bx, 'double') && isa(by, 'double') && ...
     numel(ax) == 80 && numel(ay) == 80 && numel(bx) == 80 && numel(by) == 80 && ...
     isvector(ax) && isvector(ay) && isvector(bx) && isvector(by) && ...
     isreal(ax) && isreal(ay) && isreal(bx) && isreal(by) && ...
     ~issparse(ax) && ~issparse(ay) && ~issparse(bx) && ~issparse(by))
  names = {'ax', 'ay', 'bx', 'by'};
  values = {ax, ay, bx, by};
  for k = 1:4
    v = values{k};
    if ~(isa(v, 'double') && numel(v) == 80 && isvector(v) && isreal(v) && ~issparse(v))
      ringmech.internal.fail('badRing', caller, ['ring.%s must be a real double vector ', ...
                             'of 80 elements; received %s.'], names{k}, ...
                             ringmech.internal.received(v));
    end
  end
end
end
