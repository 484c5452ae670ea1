function [forces, energy, projected, varargout] = forces(varargin)
%ringmech.forces  Energy and forces of a ring, on copies.
%   [forces, energy, projected] = ringmech.forces(ring, coef) evaluates ring (a struct
%   with fields ax, ay, bx, by, each a real double vector of 80 elements) under the
%   coefficient set coef (a struct of the 18 coefficients, see ringmech.coefficients)
%   with RING_FORCES, on copies: nothing of the caller's is changed.
%     forces     a struct with fields fax, fay, fbx, fby: the x and y force on each node
%                of contour A and contour B, shaped like ring.ax.
%     energy     the total energy of the ring.
%     projected  a new ring: ring with its nodes moved onto the radius limits aRadiusMax
%                and bRadiusMax and the half-plane rule of contour A (nodes 1 to 40 at
%                x >= 0, nodes 41 to 80 at x <= 0). Other fields of ring are kept.
%   The forces and the energy are those of the ring as given, before the projection, and
%   equal RING_FORCES's bit for bit. A force is the direction in which a node moves to
%   lower the energy; for some terms it is not the exact negative gradient of the energy
%   (doc/model.md describes every term; ringmech.doc() prints where it is).
%
%   Errors: ringmech:badRing, ringmech:badCoefficients, ringmech:coefficientNames,
%   ringmech:badCoefficient, ringmech:argumentCount.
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
%     [f, energy, projected] = ringmech.forces(s.ring, coef);
%     % energy is about 5.214; s.ring.ax(1) is -1.03e-13, projected.ax(1) is 0
%
%   See also ringmech.relax, ringmech.coefficients, RING_FORCES.

if nargout > 3
  ringmech.internal.outputs('ringmech.forces', 3, nargout);
end
[forces, energy, projected, failure] = ringmech_layer_forces(varargin{:});
if ~isempty(failure)   % refused: once more if MATLAB string scalars were the cause
  [forces, energy, projected, failure] = ringmech.internal.retry(@ringmech_layer_forces, failure, varargin);
  if ~isempty(failure)
    error(failure);
  end
end
end
