%RING_SETUP  Initial circular ring, coefficient profiles and measures.
%   [ax, ay, bx, by, aLength, aLengthCopy, profile0, profile1, uniform0, bLength, ...
%    profile2, uniform1, latLength, uniform2, cellArea, uniform3, enclosedArea, ...
%    pairOut] = RING_SETUP(aRadius, bRadius, profileAmp, profileWidth, ...
%                          uniformValue0, uniformValue1, uniformValue2, ...
%                          uniformValue3, pairIn)
%   places contour A on a circle of radius aRadius and contour B on a circle of radius
%   bRadius about the origin, node i of both at the same angle, fills three Gaussian
%   profiles and four uniform arrays over the 80 positions of the ring, copies pairIn,
%   and measures the new ring as RING_MEASURE does. All 18 results must be requested.
%
%   Arguments (real double arrays; only the elements listed are read):
%     aRadius, bRadius  1 element each: radii of contour A and contour B.
%     profileAmp        3 elements: amplitude of profile k-1 in element k.
%     profileWidth      3 elements: width of profile k-1 in element k.
%     uniformValue0 ... uniformValue3
%                       1 element each: the value of uniform0 ... uniform3.
%     pairIn            2 elements, copied to pairOut.
%
%   Results, all rows:
%     ax, ay, bx, by    1x80: the ring. Node 1 lies at the bottom (angle near -pi/2) and
%                       the nodes run counter-clockwise, 2*pi/80 apart. The angles use
%                       3.14159265359 for pi, so ax(1) and bx(1) are -1.03e-13 times
%                       the radius, not 0: the first projection by RING_FORCES or
%                       RING_RELAX sets ax(1) to 0 (half-plane rule). The cosines and
%                       sines of the 80 node angles come from a table of 80 pairs built
%                       into the plug-in, not from the C library, so every platform
%                       gives the same bits.
%     aLength, bLength, latLength, cellArea, enclosedArea
%                       the measures of the ring, bit for bit those of RING_MEASURE
%                       (latLength(i) is lateral edge i+1).
%     aLengthCopy       1x80: the same values as aLength.
%     profile0, profile1
%                       1x80: profileAmp(k)*exp(-(s/profileWidth(k))^2/2), where s runs
%                       in 79 equal steps from -pi*aRadius at node 1 to +pi*aRadius at
%                       node 80, so the peak lies between nodes 40 and 41, next to
%                       the top of the ring (node 41). With a finite amplitude, a width
%                       of 0 gives 0 everywhere (NaN when aRadius is 0).
%     profile2          1x80: the same with element 3, if profileWidth(3) > 0;
%                       otherwise profileAmp(3) everywhere.
%     uniform0 ... uniform3
%                       1x80: uniformValue0 ... uniformValue3 everywhere.
%     pairOut           1x2: a copy of pairIn.
%
%   Errors:
%     "Incorrect number of input arguments."   unless there are exactly 9 arguments.
%     "Incorrect number of output arguments."  unless exactly 18 results are requested.
%         These two carry no identifier; the argument count is checked first.
%     RING_SETUP:invalidArgument  an argument is not a real, full (not sparse) double
%         array with the elements listed above (1, 1, 3, 3, 1, 1, 1, 1, 2), e.g.
%         "Argument 3 (profileAmp) must be a real double array with at least 3
%         elements."
%   After any of these errors no result exists.
%
%   Example:
%     [ax, ay, bx, by, aLength, aLengthCopy, tension, ~, stiffness, bLength, ~, ~, ...
%      latLength, ~, cellArea, ~, enclosedArea, ~] = ...
%         RING_SETUP(1, 0.8, [1.5, 0, 0], [1, 1, 1], 3, 0, 0, 0, [0, 0]);
%     % a ring of radii 1 and 0.8, a Gaussian tension of peak 1.5 at the top of the
%     % ring, a uniform stiffness of 3 and the rest lengths and areas of the new ring
%
%   See also RING_FORCES, RING_RELAX, RING_MEASURE.

% This file holds the help; the compiled plug-in beside it takes precedence when called.
error('RING_SETUP:notBuilt', ['The compiled plug-in RING_SETUP.%s was not found. ', ...
      'Build it with build_plugins (in the matlab folder) or scripts/build (into ', ...
      'build/octave), and put the folder that holds it on the path.'], mexext);
