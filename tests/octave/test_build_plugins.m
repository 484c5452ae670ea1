function test_build_plugins()
% build_plugins under Octave: it builds every compiled entry of entries.txt (the four
% plug-ins, the array entries and the layer's entries) into a fresh folder with mkoctfile, every compile line carries -ffp-contract=off and no -fopenmp,
% each entry's source its target API,
% every model source is compiled, each file exports exactly the two entry points, and
% every result and in-place argument of the five agrees bit for bit with the CMake-built
% ones on a table of rings (perturbed, projected, barrier-active, saturated, NaN
% coordinates).
% The folder then holds the whole product: with it first on the path, help works for
% every plug-in, "See also" and Contents.m name only what is on the path, every file
% of the +ringmech layer is there and ringmech.version gives the number of VERSION.
% build_plugins clears each compiled entry before building it (Windows cannot replace a
% loaded MEX file): the CMake-built ones loaded before the build are no longer mapped into
% this process afterwards (read from /proc/self/maps, where there is one).
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
[names, folders, apis] = ring_entries(root);
layerEntries = strcmp(folders, 'layer');
cmakeDir = fileparts(which('RING_FORCES'));
outdir = tempname();
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() remove_folder(outdir));

% build_plugins lives beside the help files, which must not shadow the built plug-ins:
% its folder goes to the end of the path, and only while it runs.
% The same calls through the CMake-built plug-ins first, which loads all five.
expected = ring_build_table();
loaded = mapped(cmakeDir, names);
expect(isempty(loaded) || all(ismember(names(~layerEntries), loaded)), ...
       'only %s of the CMake-built plug-ins are mapped', strjoin(loaded, ', '));
matlabDir = fullfile(root, 'matlab');
addpath(matlabDir, '-end');
[files, log] = build_plugins(outdir);
rmpath(matlabDir);
stillLoaded = mapped(cmakeDir, names);
expect(isempty(stillLoaded), 'build_plugins left %s loaded', strjoin(stillLoaded, ', '));

for k = 1:numel(names)
  expect(strcmp(files{k}, fullfile(outdir, [names{k}, '.', mexext])) && ...
         exist(files{k}, 'file') ~= 0, 'build_plugins did not build %s', files{k});
end
lines = strsplit(log, sprintf('\n'));
compiles = lines(~cellfun(@isempty, regexp(lines, '\s-c\s')));
models = dir(fullfile(root, 'model', '*.cpp'));
library = dir(fullfile(root, 'layer', '*.cpp'));
library = numel(library) - sum(layerEntries);
balance = dir(fullfile(root, 'layer', 'balance*.cpp'));
% A plug-in or array entry: its source, the binding and the model (an array entry the
% balance too); a layer entry: its source, the layer's library and the model.
expect(numel(compiles) == sum(~layerEntries) * (2 + numel(models)) + ...
                          sum(strcmp(folders, 'arrays')) * numel(balance) + ...
                          sum(layerEntries) * (1 + library + numel(models)), ...
       '%d compile lines for %d plug-ins and %d layer entries', numel(compiles), ...
       sum(~layerEntries), sum(layerEntries));
for k = 1:numel(compiles)
  expect(~isempty(strfind(compiles{k}, '-ffp-contract=off')) && ...
         isempty(strfind(compiles{k}, '-fopenmp')), ...
         'compile line without -ffp-contract=off or with -fopenmp: %s', compiles{k});
end
% Each entry's own source is compiled for its target API of entries.txt.
for k = 1:numel(names)
  api = strrep(apis{k}, '.', '');
  own = compiles(~cellfun(@isempty, strfind(compiles, [filesep, names{k}, '.cpp'])));
  expect(numel(own) == 1 && ~isempty(strfind(own{1}, ['-DRINGMECH_TARGET_API=', api])), ...
         '%s is not compiled for API %s: %s', names{k}, api, strjoin(own, ' | '));
end
[status, nm] = system(sprintf('nm -D --defined-only "%s"', files{1}));
if status == 0
  symbols = regexp(nm, '\s[TtWw]\s(\S+)', 'tokens');
  symbols = sort(cellfun(@(t) t{1}, symbols, 'UniformOutput', false));
  expect(isequal(symbols, {'mexFunction', 'mexfilerequiredapiversion'}), ...
         'RING_FORCES exports %s', strjoin(symbols, ', '));
end

% The calls through the fresh plug-ins.
addpath(outdir);
clear(names{:});
for k = 1:numel(names)
  expect(strcmp(which(names{k}), files{k}), '%s resolves to %s, not to the fresh build', ...
         names{k}, which(names{k}));
end
got = ring_build_table();
ring_check_help({outdir});
layer = dir(fullfile(matlabDir, '+ringmech'));
layer = setdiff({layer(~[layer.isdir]).name}, {'version.m.in', 'version.m'});
internal = dir(fullfile(matlabDir, '+ringmech', '+internal', '*.m'));
layer = [layer, strcat('+internal/', {internal.name})];
for k = 1:numel(layer)
  expect(exist(fullfile(outdir, '+ringmech', layer{k}), 'file') ~= 0, ...
         'build_plugins did not copy +ringmech/%s', layer{k});
end
expect(strcmp(ringmech.doc(), fullfile(outdir, 'doc', 'model.md')), ...
       'ringmech.doc gives "%s", not the copy beside the built layer', ringmech.doc());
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
if isempty(loaded)
  fprintf('SKIPPED the check that build_plugins clears loaded plug-ins: no /proc/self/maps\n');
end
fprintf('test_build_plugins: %d compiled entries built by build_plugins, %d arrays bit for bit\n', ...
        numel(names), size(expected, 1));
end

% ---- Helpers ---------------------------------------------------------------------------

% Equal bit patterns, or both NaN: which NaN survives an operation depends on operand order.
function same = same_bits(a, b)
same = isequal(size(a), size(b)) && isa(a, 'double') && isa(b, 'double') && ...
       all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64') | (isnan(a(:)) & isnan(b(:))));
end

% The plug-ins of `names` in `folder` that are mapped into this process ({} without
% /proc/self/maps).
function loaded = mapped(folder, names)
loaded = {};
if ~exist('/proc/self/maps', 'file')
  return;
end
maps = fileread('/proc/self/maps');
for k = 1:numel(names)
  if ~isempty(strfind(maps, fullfile(folder, [names{k}, '.', mexext])))
    loaded{end + 1} = names{k};   %#ok<AGROW>
  end
end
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
