function claims = ring_readme_run(readme, loaded)
% RING_README_RUN  Runs the README's first run, as written, and checks what it claims.
%   claims = RING_README_RUN(readme, loaded) reads the file readme (README.md), takes the
%   first matlab block after the line that opens with "<!-- first run", and runs it in a
%   workspace of its own, in the current folder, with figures invisible and drawn by
%   gnuplot (as on a machine without a display). With loaded false its "pkg load ringmech"
%   line is left out, for a build whose folder is on the path already. Then every claim in
%   its comments, written "name == value" (name a variable or field, value a number or a
%   quoted text), is checked against the workspace: a text exactly, a whole number exactly,
%   a decimal to the digits written. It returns the claims checked, one line each, and
%   raises an error on the first that fails.
text = fileread(readme);
block = regexp(text, '\n<!-- first run[^\n]*\n```matlab\n(.*?)\n```', 'tokens', 'once');
check(~isempty(block), '%s has no matlab block after a "<!-- first run" line', readme);
lines = strsplit(block{1}, sprintf('\n'));
if ~loaded
  lines = lines(cellfun('isempty', regexp(lines, '^\s*pkg load ringmech\>', 'once')));
end
code = strjoin(lines, sprintf('\n'));
kept = graphics_toolkit();
warned = warning('off', 'Octave:gnuplot-graphics');
graphics_toolkit('gnuplot');
visible = get(0, 'defaultfigurevisible');
set(0, 'defaultfigurevisible', 'off');
restore = onCleanup(@() restoreGraphics(kept, visible, warned));
claims = runBlock__(code);
end

% The block in a workspace of its own (every name here ends in __), then its claims.
function claims__ = runBlock__(code__)
evalc(code__);
claims__ = regexp(code__, ['%[^\n]*?\<([A-Za-z]\w*(?:\.\w+)*) == ', ...
                           '(''[^'']*''|-?\d+(?:\.\d+)?)'], 'tokens');
for k__ = 1:numel(claims__)
  [name__, claimed__] = claims__{k__}{:};
  value__ = eval(name__);
  if claimed__(1) == ''''
    ok__ = ischar(value__) && strcmp(value__, claimed__(2:end - 1));
  else
    digits__ = numel(regexp(claimed__, '\.(\d+)$', 'tokens', 'once'));
    if digits__ > 0
      digits__ = numel(claimed__) - find(claimed__ == '.');
    end
    ok__ = isnumeric(value__) && isscalar(value__) && ...
           abs(double(value__) - str2double(claimed__)) <= 0.5 * 10 ^ -digits__;
    if digits__ == 0
      ok__ = ok__ && double(value__) == str2double(claimed__);
    end
  end
  check(ok__, 'the README claims %s == %s; it is %s', name__, claimed__, disp_(value__));
  claims__{k__} = sprintf('%s == %s', name__, claimed__);
end
end

function text = disp_(value)
text = strtrim(evalc('disp(value)'));
end

function restoreGraphics(toolkit, visible, warned)
close all;
graphics_toolkit(toolkit);
set(0, 'defaultfigurevisible', visible);
warning(warned);
end

function check(condition, varargin)
if ~condition
  error('ring_readme_run:failed', varargin{:});
end
end
