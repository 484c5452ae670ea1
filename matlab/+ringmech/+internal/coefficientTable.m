function [names, counts, meanings] = coefficientTable()
%coefficientTable  Internal to the ringmech layer: the 18 coefficients of a ring.
%   [names, counts, meanings] = ringmech.internal.coefficientTable() returns the names in
%   the order RING_FORCES and RING_RELAX take them (arguments 5 to 22), the number of
%   elements of each (80, 2 or 1) and a line on what each does. Edges, cells and nodes
%   are numbered 1 to 80 as in help RING_FORCES.
%
%   Example:
%     [names, counts] = ringmech.internal.coefficientTable();   % names{1} is 'aTension'

names = {'aTension', 'aStiff1', 'aRest1', 'aStiff2', 'aRest2', 'latStiff1', 'latRest1', ...
         'latStiff2', 'latRest2', 'bStiff', 'bTension', 'bRest', 'cellStiff', 'cellRest', ...
         'enclCoef', 'enclRest', 'aRadiusMax', 'bRadiusMax'};
counts = [80 * ones(1, 14), 2, 1, 1, 1];
if nargout > 2
  meanings = {
    'tension of A-edge k, linear in its length (quadratic below 0.06*aRest2(k))'
    'stiffness of spring 1 on A-edge k'
    'rest length of spring 1 on A-edge k'
    'stiffness of spring 2 on A-edge k'
    'rest length of spring 2 on A-edge k; 0.06 times it is the short-edge threshold'
    'stiffness of spring 1 on lateral edge k (from node k of A to node k of B)'
    'rest length of spring 1 on lateral edge k'
    'stiffness of spring 2 on lateral edge k'
    'rest length of spring 2 on lateral edge k'
    'stiffness of the spring on B-edge k'
    'tension of B-edge k, linear in its length'
    'rest length of the spring on B-edge k'
    'area stiffness of cell k; 5000*cellStiff(1) is the crossing barrier''s amplitude'
    'preferred area of cell k'
    '[stiffness, linear coefficient] of the area enclosed by contour B'
    'preferred area enclosed by contour B'
    'radius limit of contour A: no node farther from the origin'
    'radius limit of contour B'}.';
end
end
