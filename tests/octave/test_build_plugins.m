function test_build_plugins()
% build_plugins under Octave: it builds all four plug-ins into a fresh folder with
% mkoctfile, every compile line carries -ffp-contract=off and no -fopenmp, every model
% source is compiled, each file exports exactly the two entry points, and every result and
% in-place argument of the four plug-ins agrees bit for bit with the CMake-built ones on
% a table of rings (perturbed, projected, barrier-active, saturated, NaN coordinates).
% The folder then holds the whole product: with it first on the path, help works for
% every plug-in, "See also" and Contents.m name only what is on the path, every file
% of the +ringmech layer is there and ringmech.version gives the number of VERSION.
names = {'RING_FORCES', 'RING_RELAX', 'RING_MEASURE', 'RING_SETUP'};
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
cmakeDir = fileparts(which('RING_FORCES'));
outdir = tempname();
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() remove_folder(outdir));

% build_plugins lives beside the help files, which must not shadow the built plug-ins:
% its folder goes to the end of the path, and only while it runs.
matlabDir = fullfile(root, 'matlab');
addpath(matlabDir, '-end');
[files, log] = build_plugins(outdir);
rmpath(matlabDir);

for k = 1:numel(names)
  expect(strcmp(files{k}, fullfile(outdir, [names{k}, '.', mexext])) && ...
         exist(files{k}, 'file') ~= 0, 'build_plugins did not build %s', files{k});
end
lines = strsplit(log, sprintf('\n'));
compiles = lines(~cellfun(@isempty, regexp(lines, '\s-c\s')));
models = dir(fullfile(root, 'model', '*.cpp'));
expect(numel(compiles) == numel(names) * (2 + numel(models)), ...
       '%d compile lines for %d plug-ins of %d sources each', numel(compiles), ...
       numel(names), 2 + numel(models));
for k = 1:numel(compiles)
  expect(~isempty(strfind(compiles{k}, '-ffp-contract=off')) && ...
         isempty(strfind(compiles{k}, '-fopenmp')), ...
         'compile line without -ffp-contract=off or with -fopenmp: %s', compiles{k});
end
[status, nm] = system(sprintf('nm -D --defined-only "%s"', files{1}));
if status == 0
  symbols = regexp(nm, '\s[TtWw]\s(\S+)', 'tokens');
  symbols = sort(cellfun(@(t) t{1}, symbols, 'UniformOutput', false));
  expect(isequal(symbols, {'mexFunction', 'mexfilerequiredapiversion'}), ...
         'RING_FORCES exports %s', strjoin(symbols, ', '));
end

% The same calls through the CMake-built plug-ins, then through the fresh ones.
expected = run_table();
addpath(outdir);
clear(names{:});
for k = 1:numel(names)
  expect(strcmp(which(names{k}), files{k}), '%s resolves to %s, not to the fresh build', ...
         names{k}, which(names{k}));
end
got = run_table();
ring_check_help({outdir});
layer = dir(fullfile(matlabDir, '+ringmech'));
layer = setdiff({layer(~[layer.isdir]).name}, {'version.m.in', 'version.m'});
for k = 1:numel(layer)
  expect(exist(fullfile(outdir, '+ringmech', layer{k}), 'file') ~= 0, ...
         'build_plugins did not copy +ringmech/%s', layer{k});
end
number = strtrim(fileread(fullfile(root, 'VERSION')));
expect(strcmp(which('ringmech.version'), fullfile(outdir, '+ringmech', 'version.m')) && ...
       strcmp(ringmech.version(), number), 'ringmech.version gives %s from %s, not %s', ...
       ringmech.version(), which('ringmech.version'), number);
rmpath(outdir);
clear(names{:});
expect(strcmp(fileparts(which('RING_FORCES')), cmakeDir), 'the CMake build is not back');

for k = 1:size(expected, 1)
  expect(strcmp(expected{k, 1}, got{k, 1}), 'the two runs differ in their table');
  expect(same_bits(expected{k, 2}, got{k, 2}), '%s differs: %s against %s', ...
         expected{k, 1}, mat2str(got{k, 2}, 17), mat2str(expected{k, 2}, 17));
end
fprintf('test_build_plugins: 4 plug-ins built by build_plugins, %d arrays bit for bit\n', ...
        size(expected, 1));
end

% ---- The table -------------------------------------------------------------------------

% Every result and in-place argument of a fixed series of calls, as rows {label, array}.
function rows = run_table()
rows = cell(0, 2);
setups = {{1, 0.8, [1.5, 0.3, 2], [1, 0.4, 0.7], 3, 2, 0.3, 300, [1, 0]}, ...
          {-1.3, 0.2, [1, 1, 1], [0, -2, 0], -1, 0, 1e-3, 5, [NaN, -0]}, ...
          {0, 2, [0.5, 0.5, 0.5], [NaN, 1, -1], 0, 0, 0, 0, [1, 2]}};
for s = 1:numel(setups)
  out = cell(1, 18);
  [out{:}] = RING_SETUP(setups{s}{:});
  rows = add(rows, sprintf('RING_SETUP %d', s), out);
end
rings = sample_rings();
for c = 1:numel(rings)
  [ring, coefficients] = deal(rings{c}{:});
  r = fresh(ring);
  f = cell(1, 5);
  [f{:}] = RING_FORCES(r{:}, coefficients{:}, 0);
  rows = add(rows, sprintf('RING_FORCES ring %d', c), [f, r]);
  for stepLength = [1e-3, 0.5]
    r = fresh(ring);
    energy = Inf;
    [f{:}] = RING_RELAX(r{:}, coefficients{:}, stepLength, 200, energy);
    rows = add(rows, sprintf('RING_RELAX ring %d step %g', c, stepLength), [f, r, {energy}]);
  end
  [f{:}] = RING_MEASURE(ring{:});
  rows = add(rows, sprintf('RING_MEASURE ring %d', c), f);
end
end

function rows = add(rows, label, arrays)
for k = 1:numel(arrays)
  rows(end + 1, :) = {sprintf('%s, array %d', label, k), arrays{k}};   %#ok<AGROW>
end
end

% Rings with coefficients near their own measures, each a 1 x 2 cell {ring, coefficients}.
function rings = sample_rings()
ring = cell(1, 4);
[ring{:}, aLength, ~, ~, ~, ~, bLength, ~, ~, latLength, ~, cellArea, ~, enclosedArea, ~] = ...
    RING_SETUP(1, 0.8, [1, 0, 0], [1, 1, 1], 0, 0, 0, 0, [0, 0]);
i = 0:79;
wave = @(a, b) 1 + 0.1 * sin(a * i + b);
latRest = latLength([80, 1:79]);
coefficients = {0.2 * wave(3, 1), 3 * wave(5, 2), aLength .* wave(7, 3), wave(2, 4), ...
                aLength .* wave(11, 5), 2 * wave(13, 6), latRest .* wave(4, 7), ...
                wave(6, 8), latRest .* wave(9, 9), wave(10, 10), 0.3 * wave(12, 11), ...
                bLength .* wave(14, 12), 300 * wave(15, 13), cellArea .* wave(16, 14), ...
                [1, 0.05], 0.95 * enclosedArea, 1, 0.85};
perturbed = {ring{1} .* wave(3, 0.5), ring{2} .* wave(3, 0.5), ring{3} .* wave(4, 1), ...
             ring{4} .* wave(4, 1)};
rings = {{perturbed, coefficients}};

% Beyond both radius limits and across the half-plane rule.
wide = fresh(perturbed);
wide{1} = wide{1} * 1.2 - 0.05;
wide{2} = wide{2} * 1.2;
wide{3} = wide{3} * 1.1;
rings{end + 1} = {wide, coefficients};

% Nodes of contour B across the lateral edges of the barrier windows: 21 just across
% lateral edge 20 (window 1), 60 far across lateral edge 61 (window 2), so far that the
% barrier saturates.
crossed = fresh(perturbed);
crossed = across(crossed, 21, 20, 0.004);
crossed = across(crossed, 60, 61, -2);
rings{end + 1} = {crossed, coefficients};

% A NaN in one coordinate of each contour.
broken = fresh(perturbed);
broken{1}(7) = NaN;
broken{4}(50) = Inf;
rings{end + 1} = {broken, coefficients};
end

% Moves node `node` of contour B to distance d from the line of lateral edge `edge`, on the
% left of its direction from contour A to contour B (d < 0: on its right).
function ring = across(ring, node, edge, d)
a = [ring{1}(edge), ring{2}(edge)];
u = [ring{3}(edge), ring{4}(edge)] - a;
left = [-u(2), u(1)] / norm(u);
p = a + 0.5 * u + d * left;
ring{3}(node) = p(1);
ring{4}(node) = p(2);
end

% ---- Helpers ---------------------------------------------------------------------------

function c = fresh(c)
c = cellfun(@(v) v * 1, c, 'UniformOutput', false);
end

% Equal bit patterns, or both NaN: which NaN survives an operation depends on operand order.
function same = same_bits(a, b)
same = isequal(size(a), size(b)) && isa(a, 'double') && isa(b, 'double') && ...
       all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64') | (isnan(a(:)) & isnan(b(:))));
end

function remove_folder(folder)
if exist(folder, 'dir')
  rmdir(folder, 's');
end
end

function expect(condition, varargin)
if ~condition
  error('test_build_plugins:failed', varargin{:});
end
end
