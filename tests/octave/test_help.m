function test_help()
% The help files beside the built plug-ins: help shows them while a call runs the compiled
% plug-in; each example in them runs; Contents lists their H1 lines; each body, found
% without its plug-in, says that the plug-in was not built; and every claim of the
% in-place warning holds in this host.
names = {'RING_FORCES', 'RING_RELAX', 'RING_MEASURE', 'RING_SETUP'};
contents = fileread(fullfile(fileparts(which('RING_FORCES')), 'Contents.m'));
for k = 1:numel(names)
  name = names{k};
  [~, ~, ext] = fileparts(which(name));
  expect(strcmp(ext, ['.', mexext]), '%s resolves to %s, not the compiled plug-in', ...
         name, which(name));
  text = evalc(sprintf('help %s', name));
  h1 = regexp(text, [name, '  ([^\n]*)'], 'tokens', 'once');
  expect(~isempty(h1), 'help %s shows no H1 line:\n%s', name, text);
  expect(~isempty(strfind(contents, sprintf('%-13s - %s', name, h1{1}))), ...
         'Contents does not list %s with its H1 line "%s"', name, h1{1});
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

check_in_place_warning();
fprintf('test_help: %d help texts shown, their examples run, in-place warning holds\n', ...
       numel(names));
end

% ---- The in-place warning of RING_FORCES and RING_RELAX ---------------------------------

function check_in_place_warning()
[ring, coefficients] = sample_ring();

% x = x0 shares x0's storage, and so do a slice and a reshape of x0: the call changes x0.
variants = {@(x0) x0, @(x0) x0(1:80), @(x0) reshape(x0, 80, 1)};
for k = 1:numel(variants)
  x0 = ring{1} * 1;
  before = x0 * 1;
  x = variants{k}(x0);
  r = fresh(ring);
  r{1} = x;
  [f{1:5}] = RING_FORCES(r{:}, coefficients{:}, 0);
  expect(~isequal(x0, before), 'variant %d of x = x0: RING_FORCES left x0 unchanged', k);
end

% Copying a cell array copies none of the arrays in it: the call changes both cells' arrays.
c0 = fresh(ring);
before = c0{1} * 1;
c = c0;
[f{1:5}] = RING_FORCES(c{:}, coefficients{:}, 0);
expect(~isequal(c0{1}, before), 'c = c0 of a cell array: RING_FORCES left c0{1} unchanged');

% x0 * 1 is a new array: x0 keeps its values, the copy receives the projected ring; and
% it keeps -0 where x0 + 0 gives +0.
x0 = ring{1} * 1;
before = x0 * 1;
r = fresh(ring);
r{1} = x0 * 1;
[f{1:5}] = RING_FORCES(r{:}, coefficients{:}, 0);
expect(isequal(x0, before) && ~isequal(r{1}, before), 'x0 * 1 is not a separate array');
expect(1 / (-0 * 1) < 0 && 1 / (-0 + 0) > 0, 'x * 1 does not keep -0 unlike x + 0');

% A range is converted on the way in: the writes are lost.
r = fresh(ring);
r{1} = 1:80;
[f{1:5}] = RING_FORCES(r{:}, coefficients{:}, 0);
expect(isequal(r{1}, 1:80), 'a range argument received the in-place writes');

% A number or a matrix of numbers written in a function's code and assigned to a variable
% holds the new energy in the function's later runs; Inf, a function call, does not.
for form = 1:3
  first = literal_energy(form, ring, coefficients);
  second = literal_energy(form, ring, coefficients);
  if form < 3
    expect(first == 5 && second ~= 5, 'literal form %d: the constant kept its value', form);
  else
    expect(isinf(first) && isinf(second), 'e = Inf did not start as Inf in the second run');
  end
end
% A number passed directly changes too: after a ring of lower energy, the constant 5 is
% the threshold that rejects a ring of higher energy (contour A widened), still below 5.
lower = fresh(ring);
higher = {ring{1} * 1.01, ring{2} * 1.01, ring{3} * 1, ring{4} * 1};
[f{1:5}] = RING_FORCES(lower{:}, coefficients{:}, 0);
low = f{5};
[f{1:5}] = RING_FORCES(higher{:}, coefficients{:}, 0);
expect(low < f{5} && f{5} < 5, 'the two sample energies do not lie below 5 in order');
lower = fresh(ring);
higher = {ring{1} * 1.01, ring{2} * 1.01, ring{3} * 1, ring{4} * 1};
expect(relax_with_literal(lower, coefficients) == 1 && ...
       relax_with_literal(higher, coefficients) == 0, ...
       'RING_RELAX(..., 5) inside a function left the constant 5 unchanged');

% The plug-ins refuse written arguments that share storage with another argument.
r = fresh(ring);
r{2} = r{1};
try
  [f{1:5}] = RING_FORCES(r{:}, coefficients{:}, 0);
  expect(false, 'ay = ax was accepted');
catch err
  expect(strcmp(err.identifier, 'RING_FORCES:sharedArgument'), ...
         'ay = ax raised %s: %s', err.identifier, err.message);
end
end

% The value the variable of `form` holds when the function starts, before the call that
% may overwrite it: e = 5, e = [5, 6] or e = Inf.
function before = literal_energy(form, ring, coefficients)
r = fresh(ring);
switch form
  case 1
    e = 5;
  case 2
    e = [5, 6];
  case 3
    e = Inf;
end
before = e(1) * 1;
[f{1:5}] = RING_RELAX(r{:}, coefficients{:}, 0.001, 1, e);
end

% One step with the number 5 written in the call as the energy threshold.
function accepted = relax_with_literal(r, coefficients)
[f{1:5}] = RING_RELAX(r{:}, coefficients{:}, 0.001, 1, 5);
accepted = f{5};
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
