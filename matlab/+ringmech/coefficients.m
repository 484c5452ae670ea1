function [coef, varargout] = coefficients(varargin)
%ringmech.coefficients  The 18 coefficients of a ring, by name.
%   coef = ringmech.coefficients('aTension', v1, 'aStiff1', v2, ...) takes all 18
%   coefficients as name-value pairs, names matched exactly, and returns them as a struct
%   with one field per name, in the order RING_FORCES takes them.
%   coef = ringmech.coefficients(s) does the same with a struct s of the 18 fields, such
%   as a coefficient set changed since it was made.
%   ringmech.coefficients() prints each name, its size and what it does.
%
%   Every coefficient must be a real double. aTension to cellRest (one value per A-edge,
%   B-edge, lateral edge or cell, numbered 1 to 80) take 80 elements or a scalar, which
%   expands to 80 equal elements; enclCoef takes 2 elements; enclRest, aRadiusMax and
%   bRadiusMax take one. The result holds each coefficient as a row (1x80, 1x2 or 1x1).
%   A ring's energy and forces, and what each coefficient does in them, are described in
%   doc/model.md (ringmech.doc() prints where it is).
%
%   ringmech.forces and ringmech.relax take such a struct and check it the same way at
%   every call, so a coefficient changed in it (coef.aTension(40) = 2) takes effect at
%   the next call.
%
%   Errors:
%     ringmech:coefficientNames  every unknown, repeated and missing name, in one message.
%     ringmech:badCoefficient    a value that is not a real double of the size above.
%     ringmech:badCoefficients   the arguments are neither one struct nor name-value pairs.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0]);
%     m = ringmech.measure(s.ring);
%     coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 3, ...
%         'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, ...
%         'latRest1', m.lateral, 'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, ...
%         'bTension', 0.3, 'bRest', s.bLength, 'cellStiff', 300, ...
%         'cellRest', s.cellArea, 'enclCoef', [1, 0], 'enclRest', s.enclosedArea, ...
%         'aRadiusMax', 1, 'bRadiusMax', 1);
%     coef.aStiff1(1:3)   % 3 3 3
%
%   See also ringmech.setup, ringmech.forces, ringmech.relax, RING_FORCES.

if nargout > 1
  ringmech.internal.outputs('ringmech.coefficients', 1, nargout);
end
if nargin == 0 && nargout == 0
  [names, counts, meanings] = ringmech.internal.coefficientTable();
  fprintf('The 18 coefficients of a ring (all required; k = 1..80):\n');
  for k = 1:numel(names)
    if counts(k) == 80
      shape = '80 or 1';
    else
      shape = sprintf('%d', counts(k));
    end
    fprintf('  %-10s  %-7s  %s\n', names{k}, shape, meanings{k});
  end
  fprintf('A scalar given for an 80-element coefficient expands to 80 equal elements.\n');
  return;
end
[coef, failure] = ringmech_layer_coefficients(varargin{:});
if ~isempty(failure)   % refused: once more if MATLAB string scalars were the cause
  [coef, failure] = ringmech.internal.retry(@ringmech_layer_coefficients, failure, varargin);
  if ~isempty(failure)
    error(failure);
  end
end
end
