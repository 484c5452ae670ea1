%RING_MEASURE  Edge lengths, cell areas and enclosed area of a ring.
%   [aLength, bLength, latLength, cellArea, enclosedArea] = RING_MEASURE(ax, ay, bx, by)
%   measures the ring whose contour A has its nodes at (ax, ay) and contour B at
%   (bx, by). The arguments are real double arrays of any shape with at least 80
%   elements; elements 1 to 80 are read and nothing is written to them. Numbering as in
%   RING_FORCES: A-edge i from node i to node i+1, lateral edge i from A(i) to B(i),
%   cell i the quadrilateral A(i), A(i+1), B(i+1), B(i), node 80 followed by node 1.
%
%   Results (rows, whatever the shape of the arguments):
%     aLength       1x80: length of A-edge i.
%     bLength       1x80: length of B-edge i.
%     latLength     1x80: element i is the length of lateral edge i+1, not of lateral
%                   edge i; element 80 holds lateral edge 1. latLength([80, 1:79])
%                   is indexed like the lateral coefficients of RING_FORCES.
%     cellArea      1x80: signed area of cell i, positive when its nodes run
%                   counter-clockwise (contour A outside contour B).
%     enclosedArea  1x1: signed area enclosed by contour B.
%   Every length and area equals, bit for bit, the one that RING_FORCES and RING_RELAX
%   compute for the same positions, and those that RING_SETUP returns for its ring.
%   Coincident nodes give zero lengths; a NaN or Inf coordinate spreads to the measures
%   that use its node, with no error.
%
%   Errors:
%     "Incorrect number of input arguments."   unless there are exactly 4 arguments.
%     "Incorrect number of output arguments."  unless exactly 5 results are requested.
%         These two carry no identifier; the argument count is checked first.
%     RING_MEASURE:invalidArgument  an argument is not a real, full (not sparse) double
%         array with at least 80 elements, e.g. "Argument 3 (bx) must be a real double
%         array with at least 80 elements."
%   After any of these errors no result exists.
%
%   Example:
%     t = (0:79) * (2 * pi / 80);
%     [aLength, bLength, latLength, cellArea, enclosedArea] = ...
%         RING_MEASURE(cos(t), sin(t), 0.8 * cos(t), 0.8 * sin(t));
%     % enclosedArea is 40 * 0.8^2 * sin(2*pi/80), about 2.0086
%
%   See also RING_SETUP, RING_FORCES, RING_RELAX.

% This file holds the help; the compiled plug-in beside it takes precedence when called.
error('RING_MEASURE:notBuilt', ['The compiled plug-in RING_MEASURE.%s was not found. ', ...
      'Build it with build_plugins (in the matlab folder) or scripts/build (into ', ...
      'build/octave), and put the folder that holds it on the path.'], mexext);
