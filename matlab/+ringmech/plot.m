function varargout = plot(ring, varargin)
%ringmech.plot  Draw a ring: both contours and the lateral edges.
%   ringmech.plot(ring) draws ring (a struct with fields ax, ay, bx, by, each a real
%   double vector of 80 elements) into the current axes: contour A as a closed blue line,
%   contour B as a closed red line and the 80 lateral edges in grey, with equal axis
%   scales. The axes' hold state is as before afterwards.
%   ringmech.plot(ring, 'Color', c, 'LineStyle', s) draws contour A in the colour c (a
%   colour name or letter: red r, green g, blue b, cyan c, magenta m, yellow y, black k,
%   white w; or an RGB triple such as [0.5, 0, 0.5]) and contour B in a shade of it
%   (halfway to white; for a light colour, whose components average 0.6 or more, halfway
%   to black), so that the two contours stay apart; 'Color', {cA, cB} (or a 2x3 matrix
%   of two RGB rows) gives each contour its own colour. 'LineStyle' draws every line in
%   the style s ('-', '--', ':' or '-.'). Either option may come alone, its name in any
%   case. So several rings drawn into one axes with hold on, the stages of a ramp say,
%   can be told apart.
%   h = ringmech.plot(...) also returns the graphics handles, a struct with fields
%   contourA, contourB and lateral (one line object each; the lateral edges are one line
%   broken by NaN between the edges).
%
%   Headless in Octave: choose the gnuplot toolkit before drawing, e.g.
%   graphics_toolkit('gnuplot'); figure('visible', 'off').
%
%   Errors: ringmech:badRing, ringmech:badOptions, ringmech:unknownOption,
%   ringmech:badOption, ringmech:argumentCount.
%
%   Example:
%     s = ringmech.setup(1, 0.8);
%     f = figure('visible', 'off');
%     h = ringmech.plot(s.ring);
%     hold on;
%     smaller = s.ring;
%     smaller.ax = 0.9 * s.ring.ax;
%     smaller.ay = 0.9 * s.ring.ay;
%     ringmech.plot(smaller, 'Color', 'k', 'LineStyle', '--');
%     hold off;
%     title('a ring, and the same ring with contour A moved in');
%     close(f);
%
%   See also ringmech.setup, ringmech.relax, plot.

caller = 'ringmech.plot';
if nargout > 1
  ringmech.internal.outputs(caller, 1, nargout);
end
if nargin < 1
  ringmech.internal.fail('argumentCount', caller, ['takes the ring and the options ', ...
                         'Color and LineStyle; received %s.'], ...
                         ringmech.internal.count(nargin, 'argument'));
end
[ax, ay, bx, by] = ringmech.internal.ring(caller, ring);
[given, isGiven] = ringmech.internal.options(caller, {'Color', 'LineStyle'}, varargin, 1);
colourA = 'b';
colourB = 'r';
if isGiven(1)
  [colourA, colourB] = contourColours(caller, given{1});
end
style = '-';
if isGiven(2)
  style = given{2};
  if isa(style, 'string') && numel(style) == 1
    style = char(style);
  end
  if ~ischar(style) || ~any(strcmp(style, {'-', '--', ':', '-.'}))
    ringmech.internal.fail('badOption', caller, ['''LineStyle'' must be ''-'', ''--'', ', ...
                           ''':'' or ''-.''; received %s.'], ...
                           ringmech.internal.received(given{2}));
  end
end
held = ishold;
contourA = plot([ax(:); ax(1)], [ay(:); ay(1)], 'Color', colourA, 'LineStyle', style);
hold on;
contourB = plot([bx(:); bx(1)], [by(:); by(1)], 'Color', colourB, 'LineStyle', style);
x = [ax(:).'; bx(:).'; NaN(1, 80)];
y = [ay(:).'; by(:).'; NaN(1, 80)];
lateral = plot(x(:), y(:), 'Color', [0.6, 0.6, 0.6], 'LineStyle', style);
if ~held
  hold off;
end
axis equal;
if nargout > 0
  varargout{1} = struct('contourA', contourA, 'contourB', contourB, 'lateral', lateral);
end
end

% The colours of contour A and contour B from 'Color': one colour (a name, a letter or an
% RGB triple) for contour A, with contour B in a shade of it; or two, one per contour.
function [colourA, colourB] = contourColours(caller, c)
if isa(c, 'string') && numel(c) == 2
  c = cellstr(c);
end
if iscell(c) && numel(c) == 2
  colourA = rgbOf(c{1});
  colourB = rgbOf(c{2});
elseif isa(c, 'double') && isreal(c) && isequal(size(c), [2, 3])
  colourA = rgbOf(c(1, :));
  colourB = rgbOf(c(2, :));
else
  colourA = rgbOf(c);
  colourB = [];
  if ~isempty(colourA) && mean(colourA) >= 0.6   % light: halfway to black
    colourB = colourA / 2;
  elseif ~isempty(colourA)                        % halfway to white
    colourB = colourA + (1 - colourA) / 2;
  end
end
if isempty(colourA) || isempty(colourB)
  ringmech.internal.fail('badOption', caller, ['''Color'' must be a colour name or ', ...
                         'letter (red r, green g, blue b, cyan c, magenta m, yellow y, ', ...
                         'black k, white w) or an RGB triple of values from 0 to 1, or ', ...
                         'two such colours, one per contour ({cA, cB} or a 2x3 matrix); ', ...
                         'received %s.'], ringmech.internal.received(c));
end
end

% A colour as an RGB row, or [] if it is none.
function rgb = rgbOf(c)
rgb = [];
names = {'red', 'green', 'blue', 'cyan', 'magenta', 'yellow', 'black', 'white'};
letters = {'r', 'g', 'b', 'c', 'm', 'y', 'k', 'w'};
values = [1, 0, 0; 0, 1, 0; 0, 0, 1; 0, 1, 1; 1, 0, 1; 1, 1, 0; 0, 0, 0; 1, 1, 1];
if isa(c, 'string') && numel(c) == 1
  c = char(c);
end
if ischar(c) && size(c, 1) == 1
  k = find(strcmpi(c, names) | strcmpi(c, letters), 1);
  if ~isempty(k)
    rgb = values(k, :);
  end
elseif isa(c, 'double') && isreal(c) && ~issparse(c) && numel(c) == 3 && ...
       all(c >= 0 & c <= 1)
  rgb = reshape(c, 1, 3);
end
end
