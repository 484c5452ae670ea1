function varargout = animate(varargin)
%ringmech.animate  An animated GIF of a run recorded with its rings.
%   ringmech.animate(info, file) writes the animated GIF file (a character row or a
%   string scalar, replaced if it exists) of the run whose info ringmech.relax returned
%   with 'RecordEvery', k and 'RecordRings', true: one frame per recorded ring, drawn as
%   ringmech.plot draws it (both contours and the lateral edges, in fixed axes that hold
%   every frame's ring), titled with its step and the energy of that step (as
%   info.trace records them), looping for ever. It draws headless, into an invisible
%   figure that it closes afterwards; in Octave with the gnuplot toolkit when that is
%   there (about a quarter of a second per frame here), without changing the toolkit of
%   your other figures.
%   ringmech.animate(info, file, name, value, ...) sets options (names in any case):
%     'Frames'  default 50: the most frames, chosen evenly among the recorded rings,
%               the first and the last one always (a whole number >= 1; 1 draws the
%               last ring).
%     'Delay'   default 0.1: the seconds between frames, 0 to 655 (a GIF holds them in
%               hundredths).
%   rows = ringmech.animate(...) also returns the rows of info.trace drawn, one per frame
%   (ringmech.traceRing(info, rows(j)) is the ring of frame j).
%
%   Errors: ringmech:badInfo (info is not one run's info with recorded rings: for a batch,
%   animate one element, info(j)), ringmech:badFile (file is not text, or cannot be
%   written), ringmech:badOption, ringmech:badOptions, ringmech:unknownOption,
%   ringmech:argumentCount.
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
%     [~, info] = ringmech.relax(s.ring, coef, 'StepLength', 0.005, 'Steps', 1000, ...
%                                'RecordEvery', 100, 'RecordRings', true);
%     file = [tempname(), '.gif'];
%     rows = ringmech.animate(info, file, 'Frames', 4, 'Delay', 0.5);   % rows 1, 4, 7, 10
%     delete(file);
%
%   See also ringmech.relax, ringmech.traceRing, ringmech.plot.

caller = 'ringmech.animate';
if nargin < 2
  ringmech.internal.fail('argumentCount', caller, ['needs the info of a run and a file, ', ...
                         'then options; received %s.'], ringmech.internal.count(nargin, ...
                         'argument'));
end
if nargout > 1
  ringmech.internal.outputs(caller, 1, nargout);
end
trace = ringmech.internal.recordedRings(caller, varargin{1});
file = varargin{2};
if isa(file, 'string') && numel(file) == 1
  file = char(file);
end
if ~ischar(file) || size(file, 1) ~= 1 || isempty(file)
  ringmech.internal.fail('badFile', caller, ['the file must be named by a character row ', ...
                         'or a string scalar; received %s.'], ringmech.internal.received(file));
end
[frames, delay] = readOptions(caller, varargin(3:end));
n = numel(trace.step);
rows = 1:n;
if n > frames
  rows = round(linspace(1, n, frames));   % distinct: their spacing exceeds 1
end
writeFrames(caller, trace, rows, file, delay);
if nargout > 0
  varargout{1} = rows;
end
end

function [frames, delay] = readOptions(caller, arguments)
[values, given] = ringmech.internal.options(caller, {'Frames', 'Delay'}, arguments, 2);
frames = 50;
delay = 0.1;
if given(1)
  frames = values{1};
  if ~(isa(frames, 'double') && isreal(frames) && numel(frames) == 1 && frames >= 1 && ...
       frames == fix(frames) && ~isinf(frames))
    ringmech.internal.fail('badOption', caller, ['''Frames'' must be a whole number ', ...
                           '>= 1; received %s.'], ringmech.internal.received(values{1}));
  end
end
if given(2)
  delay = values{2};
  if ~(isa(delay, 'double') && isreal(delay) && numel(delay) == 1 && delay >= 0 && ...
       delay <= 655)
    ringmech.internal.fail('badOption', caller, ['''Delay'' must be a number of seconds ', ...
                           'from 0 to 655; received %s.'], ringmech.internal.received(values{2}));
  end
end
end

% Each chosen row's ring drawn into an invisible figure, printed to a PNG file, read back,
% put on the GIF's colours and written as the next frame of the file.
function writeFrames(caller, trace, rows, file, delay)
x = [trace.ax(:, rows); trace.bx(:, rows)];
y = [trace.ay(:, rows); trace.by(:, rows)];
centre = [max(x(:)) + min(x(:)), max(y(:)) + min(y(:))] / 2;
half = 0.55 * max([max(x(:)) - min(x(:)), max(y(:)) - min(y(:)), eps]);
limits = [centre(1) - half, centre(1) + half, centre(2) - half, centre(2) + half];
figure_ = headlessFigure();
closing = onCleanup(@() close(figure_));
png = [tempname(), '.png'];
removing = onCleanup(@() deleteIfThere(png));
mode = {'LoopCount', Inf};   % the first frame starts the file, the others are appended
for j = 1:numel(rows)
  clf(figure_);
  axes('Parent', figure_);
  ring = struct('ax', trace.ax(:, rows(j)), 'ay', trace.ay(:, rows(j)), ...
                'bx', trace.bx(:, rows(j)), 'by', trace.by(:, rows(j)));
  ringmech.plot(ring);
  axis(limits);
  title(sprintf('step %d, energy %.10g', trace.step(rows(j)), trace.energy(rows(j))));
  print(figure_, '-dpng', '-r100', png);
  frame = gifIndices(imread(png));
  if j == 1
    shape = size(frame);
  end
  framed = 215 * ones(shape, 'uint8');   % every frame of the first one's size, on white
  h = min(shape(1), size(frame, 1));
  w = min(shape(2), size(frame, 2));
  framed(1:h, 1:w) = frame(1:h, 1:w);
  try
    imwrite(framed, gifColours(), file, 'gif', 'DelayTime', delay, mode{:});
  catch err
    ringmech.internal.fail('badFile', caller, 'cannot write %s: %s', file, err.message);
  end
  mode = {'WriteMode', 'append'};
end
end

% An invisible figure of 480 x 480 pixels at 100 dpi; in Octave drawn by gnuplot when it is
% there, which needs no display (the toolkit of later figures stays as it was).
function figure_ = headlessFigure()
toolkit = '';
if exist('OCTAVE_VERSION', 'builtin') && any(strcmp(available_graphics_toolkits(), 'gnuplot'))
  toolkit = graphics_toolkit();
  warned = warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
figure_ = figure('Visible', 'off', 'PaperUnits', 'inches', 'PaperPosition', [0, 0, 4.8, 4.8]);
if ~isempty(toolkit)
  graphics_toolkit(toolkit);
  warning(warned);
end
end

% The GIF's 216 colours: every red, green and blue of 0, 0.2, ..., 1.
function map = gifColours()
[b, g, r] = ndgrid(0:5, 0:5, 0:5);
map = [r(:), g(:), b(:)] / 5;
end

% An RGB image of uint8 on the GIF's colours: the nearest level of each component.
function indices = gifIndices(rgb)
if size(rgb, 3) == 1
  rgb = repmat(rgb, [1, 1, 3]);
end
level = round(double(rgb(:, :, 1:3)) * 5 / 255);
indices = uint8(level(:, :, 1) * 36 + level(:, :, 2) * 6 + level(:, :, 3));
end

function deleteIfThere(file)
if exist(file, 'file')
  delete(file);
end
end
