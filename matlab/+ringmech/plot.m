function h = plot(ring)
%ringmech.plot  Draw a ring: both contours and the lateral edges.
%   ringmech.plot(ring) draws ring (a struct with fields ax, ay, bx, by, each a real
%   double vector of 80 elements) into the current axes: contour A as a closed blue line,
%   contour B as a closed red line and the 80 lateral edges in grey, with equal axis
%   scales. The axes' hold state is as before afterwards.
%   h = ringmech.plot(ring) also returns the graphics handles, a struct with fields
%   contourA, contourB and lateral (one line object each; the lateral edges are one line
%   broken by NaN between the edges).
%
%   Headless in Octave: choose the gnuplot toolkit before drawing, e.g.
%   graphics_toolkit('gnuplot'); figure('visible', 'off').
%
%   Errors: ringmech:badRing, ringmech:argumentCount.
%
%   Example:
%     s = ringmech.setup(1, 0.8);
%     f = figure('visible', 'off');
%     h = ringmech.plot(s.ring);
%     title('initial ring');
%     close(f);
%
%   See also ringmech.setup, ringmech.relax, plot.

if nargin ~= 1
  ringmech.internal.fail('argumentCount', 'ringmech.plot', ['takes one argument, the ', ...
                         'ring; received %s.'], ringmech.internal.count(nargin, 'argument'));
end
[ax, ay, bx, by] = ringmech.internal.ring('ringmech.plot', ring);
held = ishold;
contourA = plot([ax(:); ax(1)], [ay(:); ay(1)], 'b-');
hold on;
contourB = plot([bx(:); bx(1)], [by(:); by(1)], 'r-');
x = [ax(:).'; bx(:).'; NaN(1, 80)];
y = [ay(:).'; by(:).'; NaN(1, 80)];
lateral = plot(x(:), y(:), '-', 'color', [0.6, 0.6, 0.6]);
if ~held
  hold off;
end
axis equal;
if nargout > 0
  h = struct('contourA', contourA, 'contourB', contourB, 'lateral', lateral);
end
end
