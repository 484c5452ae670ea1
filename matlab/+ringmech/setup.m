function [s, varargout] = setup(varargin)
%ringmech.setup  A circular ring, its profiles and measures.
%   s = ringmech.setup(aRadius, bRadius) places contour A on a circle of radius aRadius
%   and contour B on a circle of radius bRadius about the origin with RING_SETUP (node 1
%   at the bottom, nodes counter-clockwise) and returns every result under its own name.
%   s = ringmech.setup(aRadius, bRadius, name, value, ...) sets options (names in any
%   case):
%     'ProfileAmp'    1x3, default [0, 0, 0]: amplitudes of profile0, profile1, profile2.
%     'ProfileWidth'  1x3, default [1, 1, 1]: their widths.
%     'Uniform'       1x4, default [0, 0, 0, 0]: the values of uniform0 ... uniform3.
%     'Pair'          1x2, default [0, 0]: copied to pairOut.
%
%   The struct s holds:
%     ring          the new ring: a struct with fields ax, ay, bx, by (1x80 each).
%     aLength, bLength, latLength, cellArea, enclosedArea
%                   its measures, as ringmech.measure gives them (latLength(k) is lateral
%                   edge k+1; ringmech.measure(s.ring).lateral is indexed by the edge).
%     aLengthCopy   the same values as aLength.
%     profile0, profile1
%                   1x80 Gaussian profiles over the ring, ProfileAmp(j) times
%                   exp(-(t/ProfileWidth(j))^2/2), where t runs in 79 equal steps from
%                   -pi*aRadius at node 1 to +pi*aRadius at node 80 (peak at the top).
%     profile2      the same with element 3 if ProfileWidth(3) > 0, otherwise
%                   ProfileAmp(3) everywhere.
%     uniform0, uniform1, uniform2, uniform3
%                   1x80: Uniform(1) ... Uniform(4) everywhere.
%     pairOut       1x2: Pair.
%   Every array equals, bit for bit, the matching result of RING_SETUP (help RING_SETUP
%   has the details). The profiles and uniform arrays are there to build coefficients
%   from (ringmech.coefficients); doc/model.md says what each coefficient does
%   (ringmech.doc() prints where it is).
%
%   Errors: ringmech:badRadius (aRadius or bRadius not a real double scalar),
%   ringmech:badOption, ringmech:badOptions, ringmech:unknownOption,
%   ringmech:argumentCount.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0], 'Uniform', [3, 2, 0.3, 300]);
%     max(s.profile0)    % about 1.5, at the top of the ring
%     s.ring.ay(41)      % 1: node 41 is the top of contour A
%
%   See also ringmech.coefficients, ringmech.measure, ringmech.plot, RING_SETUP.

if nargout > 1
  ringmech.internal.outputs('ringmech.setup', 1, nargout);
end
[s, failure] = ringmech_layer_setup(varargin{:});
if ~isempty(failure)   % refused: once more if MATLAB string scalars were the cause
  [s, failure] = ringmech.internal.retry(@ringmech_layer_setup, failure, varargin);
  if ~isempty(failure)
    error(failure);
  end
end
end
