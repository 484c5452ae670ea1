function test_help()
% The help files beside the built plug-ins and array entries: help shows them while a call
% runs the compiled file; each example in them runs; Contents lists their H1 lines; each
% body, found without its plug-in, says that the plug-in was not built. The same for the
% +ringmech layer's help texts. (test_traps checks every claim of the in-place warning.)
names = {'RING_FORCES', 'RING_RELAX', 'RING_MEASURE', 'RING_SETUP', 'ringmech_relax', ...
         'ringmech_relax_batch', 'ringmech_balance'};
contents = fileread(fullfile(fileparts(which('RING_FORCES')), 'Contents.m'));
for k = 1:numel(names)
  name = names{k};
  [~, ~, ext] = fileparts(which(name));
  expect(strcmp(ext, ['.', mexext]), '%s resolves to %s, not the compiled plug-in', ...
         name, which(name));
  text = evalc(sprintf('help %s', name));
  h1 = regexp(text, [upper(name), '  ([^\n]*)'], 'tokens', 'once');
  expect(~isempty(h1), 'help %s shows no H1 line:\n%s', name, text);
  expect(listed(contents, name, h1{1}), 'Contents does not list %s with its H1 line "%s"', ...
         name, h1{1});
  expect(~isempty(strfind(text, 'See also')), 'help %s has no See also line', name);
  expect(~isempty(strfind(text, [name, ':invalidArgument'])), ...
         'help %s does not name %s:invalidArgument', name, name);
  run_example(name, text);
end

% A call of RING_RELAX runs the plug-in: one step of step length 0 evaluates and projects
% the ring exactly as RING_FORCES does.
[ring, coefficients] = sample_ring();
fa_ring = fresh(ring);
[fa{1:5}] = RING_FORCES(fa_ring{:}, coefficients{:}, 0);
r = fresh(ring);
energy = Inf;
[fr{1:5}] = RING_RELAX(r{:}, coefficients{:}, 0, 1, energy);
for q = 1:4
  expect(same_bits(fa{q}, fr{q}) && same_bits(r{q}, fa_ring{q}), ...
         'RING_RELAX(..., 0, 1, Inf) differs from RING_FORCES in result or argument %d', q);
end
expect(same_bits(energy, fa{5}) && fr{5} == 1, ...
       'RING_RELAX(..., 0, 1, Inf) gives another energy or flag than RING_FORCES');

% Each help file's body, reached when no compiled plug-in comes first on the path.
alone = tempname();
mkdir(alone);
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() rmdir(alone, 's'));
for k = 1:numel(names)
  copyfile(which([names{k}, '.m']), alone);
end
addpath(alone);
for k = 1:numel(names)
  try
    feval(names{k});
    expect(false, '%s.m ran without the plug-in and raised no error', names{k});
  catch err
    expect(strcmp(err.identifier, [names{k}, ':notBuilt']) && ...
           ~isempty(strfind(err.message, 'build_plugins')), ...
           '%s.m without its plug-in raised %s: %s', names{k}, err.identifier, err.message);
  end
end
rmpath(alone);

check_layer_help(contents);
fprintf('test_help: %d help texts of plug-ins and %d of the layer shown, their examples run\n', ...
        numel(names), numel(layer_names()));
end

% ---- The +ringmech layer ------------------------------------------------------------------

function names = layer_names()
names = {'ringmech.setup', 'ringmech.coefficients', 'ringmech.forces', 'ringmech.relax', ...
         'ringmech.balance', 'ringmech.measure', 'ringmech.inspect', 'ringmech.plot', 'ringmech.traceRing', ...
         'ringmech.animate', 'ringmech.selftest', 'ringmech.traps', 'ringmech.doc', ...
         'ringmech.version', 'ringmech.help', 'ringmech.examples'};
end

% help ringmech.NAME shows each layer function's text: its H1 line is in Contents, it names
% its ringmech: errors, has an example that runs, and those that describe the model's terms
% point to doc/model.md. Then the overview (check_overview).
function check_layer_help(contents)
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');   % ringmech.plot's example draws into an invisible figure
  confirm_recursive_rmdir(false);   % ringmech.examples' example removes its copy
end
names = layer_names();
for k = 1:numel(names)
  name = names{k};
  text = evalc(sprintf('help %s', name));
  h1 = regexp(text, [regexptranslate('escape', name), '  ([^\n]*)'], 'tokens', 'once');
  expect(~isempty(h1), 'help %s shows no H1 line:\n%s', name, text);
  expect(listed(contents, name, h1{1}), 'Contents does not list %s with its H1 line "%s"', ...
         name, h1{1});
  expect(~isempty(strfind(text, 'See also')), 'help %s has no See also line', name);
  expect(~isempty(strfind(text, 'ringmech:')), 'help %s names no ringmech: error', name);
  run_example(name, text);
end
for name = {'ringmech.setup', 'ringmech.coefficients', 'ringmech.forces', 'ringmech.relax', ...
            'ringmech.balance', 'ringmech.inspect', 'RING_FORCES', 'RING_RELAX'}
  expect(~isempty(strfind(evalc(sprintf('help %s', name{1})), 'doc/model.md')), ...
         'help %s does not point to doc/model.md', name{1});
end
expect(~isempty(strfind(contents, 'doc/model.md')), 'Contents does not point to doc/model.md');
check_overview(names);
end

% The overview beside the layer: +ringmech/Contents.m (MATLAB's help ringmech) is the
% Contents.m beside the plug-ins; ringmech.help() prints and returns its text as help
% prints it; in Octave help ringmech.Contents shows it too, while help ringmech answers that
% ringmech is not documented (as ringmech.help's help and Contents.m say of Octave 7.3).
% Beside Contents.m and help.m every file of +ringmech still resolves as ringmech.NAME and
% help is still Octave's own.
function check_overview(names)
layer = fileparts(which('ringmech.relax'));
overview = fileread(fullfile(layer, 'Contents.m'));
expect(strcmp(overview, fileread(fullfile(fileparts(layer), 'Contents.m'))), ...
       '+ringmech/Contents.m differs from the Contents.m beside the plug-ins');
printed = evalc('ringmech.help()');
text = ringmech.help();
expect(strcmp(printed, text), 'ringmech.help() prints other text than it returns');
wanted = regexprep(regexp(overview, '^(%[^\n]*\n)+', 'match', 'once'), '(^|\n)%', '$1');
expect(strcmp(text, wanted), 'ringmech.help() is not the text of Contents.m:\n%s', text);
for name = names
  expect(~isempty(regexp(text, ['\n\s+', regexptranslate('escape', name{1}), '\s+- '], ...
                         'once')), 'the overview does not list %s', name{1});
end
if exist('OCTAVE_VERSION', 'builtin')
  shown = evalc('help ringmech.Contents');
  expect(~isempty(strfind(shown, strtrim(strtok(text, sprintf('\n'))))), ...
         'help ringmech.Contents does not show the overview:\n%s', shown);
  if strcmp(OCTAVE_VERSION, '7.3.0')
    try
      evalc('help ringmech');
      expect(false, 'help ringmech in Octave 7.3 shows a text: say so in Contents.m');
    catch err
      expect(~isempty(strfind(err.message, 'not documented')), ...
             'help ringmech in Octave 7.3 fails otherwise than said: %s', err.message);
    end
  end
end
listing = [dir(fullfile(layer, '*.m')); dir(fullfile(layer, '+internal', '*.m'))];
for k = 1:numel(listing)
  [~, name] = fileparts(listing(k).name);
  if strcmp(listing(k).folder, layer)
    full = ['ringmech.', name];
  else
    full = ['ringmech.internal.', name];
  end
  expect(strcmp(which(full), fullfile(listing(k).folder, listing(k).name)), ...
         '%s resolves to "%s", not to its file', full, which(full));
end
expect(strcmp(ringmech.internal.count(2, 'ring'), '2 rings') && ...
       ~isempty(strfind(evalc('help sin'), 'sin')), ...
       'beside ringmech.help a layer call or help itself no longer works');
end

% ---- Helpers ---------------------------------------------------------------------------

% Runs the code between "Example:" and "See also" of a help text in a workspace of its own.
function run_example(name, text)
code = regexp(text, 'Example:\s*\n(.*?)\n\s*See also', 'tokens', 'once');
expect(~isempty(code), 'help %s has no example', name);
try
  eval_isolated(code{1});
catch err
  expect(false, 'the example of %s fails: %s\n%s', name, err.message, code{1});
end
end

% Contents.m has a line "%   NAME  - H1 line" (any spacing before the dash).
function yes = listed(contents, name, h1)
yes = ~isempty(regexp(contents, ['%\s+', regexptranslate('escape', name), '\s+- ', ...
                                  regexptranslate('escape', h1), '\s*(\n|$)'], 'once'));
end

function eval_isolated(code__)
eval(code__);
end

% A circular ring of radii 1 and 0.8 whose contour A reaches past its radius limit of 0.9,
% so that the projection moves it, and coefficients resting at its measures.
function [ring, coefficients] = sample_ring()
ring = cell(1, 4);
[ring{1:4}, aLength, ~, tension, ~, ~, bLength, ~, ~, latLength, ~, cellArea, ~, ...
 enclosedArea, ~] = RING_SETUP(1, 0.8, [0.1, 0, 0], [1, 1, 1], 0, 0, 0, 0, [0, 0]);
one = ones(1, 80);
latRest = latLength([80, 1:79]);
coefficients = {tension, one, aLength, 0 * one, aLength, one, latRest, 0 * one, ...
                latRest, one, 0 * one, bLength, one, cellArea, [0.1, 0], enclosedArea, ...
                0.9, 2};
end

% New arrays with the values of the cell's arrays (a copy of a cell shares its arrays).
function c = fresh(c)
c = cellfun(@(v) v * 1, c, 'UniformOutput', false);
end

function same = same_bits(a, b)
same = isequal(size(a), size(b)) && all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64'));
end

function expect(condition, varargin)
if ~condition
  error('test_help:failed', varargin{:});
end
end
