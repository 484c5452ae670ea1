function [m, varargout] = measure(varargin)
%ringmech.measure  Lengths, cell areas and enclosed area of a ring.
%   m = ringmech.measure(ring) measures ring (a struct with fields ax, ay, bx, by, each
%   a real double vector of 80 elements) with RING_MEASURE and returns a struct:
%     aLength       1x80: length of A-edge k, from node k to node k+1 of contour A.
%     bLength       1x80: length of B-edge k.
%     latLength     1x80: element k is the length of lateral edge k+1, as RING_MEASURE
%                   returns it (element 80: lateral edge 1).
%     cellArea      1x80: signed area of cell k, positive when its nodes run
%                   counter-clockwise.
%     enclosedArea  1x1: signed area enclosed by contour B.
%     lateral       1x80: element k is the length of lateral edge k (node k of contour A
%                   to node k of contour B), latLength([80, 1:79]): indexed as the
%                   lateral coefficients latRest1 and latRest2.
%   Every value equals, bit for bit, the one RING_MEASURE returns (and that RING_FORCES
%   computes for the same ring). Nothing of the caller's is changed.
%
%   Errors: ringmech:badRing, ringmech:argumentCount.
%
%   Example:
%     s = ringmech.setup(1, 0.8);
%     m = ringmech.measure(s.ring);
%     m.enclosedArea   % 40 * 0.8^2 * sin(2*pi/80), about 2.0086
%
%   See also ringmech.setup, ringmech.plot, RING_MEASURE.

if nargout > 1
  ringmech.internal.outputs('ringmech.measure', 1, nargout);
end
[m, failure] = ringmech_layer_measure(varargin{:});
if ~isempty(failure)   % refused: once more if MATLAB string scalars were the cause
  [m, failure] = ringmech.internal.retry(@ringmech_layer_measure, failure, varargin);
  if ~isempty(failure)
    error(failure);
  end
end
end
