function [files, log] = build_plugins(outdir)
%BUILD_PLUGINS  Build the plug-ins and the layer's compiled entries with this host's mex.
%   BUILD_PLUGINS builds RING_FORCES, RING_RELAX, RING_MEASURE and RING_SETUP,
%   ringmech_relax (RING_RELAX on copies), ringmech_relax_batch (ringmech_relax on many
%   rings, one per column), ringmech_balance (a ring's balance over plain arrays), and the
%   compiled entries of the +ringmech layer (ringmech_layer_setup, _coefficients,
%   _forces, _relax, _balance, _measure, _inspect and _variant), from
%   plugins/, arrays/, layer/, gateway/ and model/ into the folder of this file, beside
%   their help files and the +ringmech layer, so that addpath of this folder makes them
%   callable.
%   Run it from MATLAB or from Octave.
%   BUILD_PLUGINS(OUTDIR) builds into the folder OUTDIR instead (created if missing)
%   and copies the help texts and the +ringmech folder there too, so that
%   addpath(OUTDIR) alone gives every function with its help, and doc/model.md and the
%   examples beside them (ringmech.doc, ringmech.examples). Either way it writes
%   Contents.m (beside the plug-ins and in +ringmech, for help ringmech) and
%   +ringmech/version.m (ringmech.version) with the number of the file VERSION.
%   FILES = BUILD_PLUGINS(...) returns the paths of the built files.
%   [FILES, LOG] = BUILD_PLUGINS(...) also returns the compiler commands that Octave's
%   mkoctfile ran (empty under MATLAB).
%
%   The entries and the target API of each are the lines of entries.txt in the top
%   folder. Each plug-in is compiled from plugins/NAME.cpp (an array entry from
%   arrays/NAME.cpp with the balance, layer/balance*.cpp), gateway/binding.cpp and every
%   model/*.cpp, each layer entry from
%   layer/NAME.cpp, the layer's other sources (layer/*.cpp but the entries) and every
%   model/*.cpp, with contraction into fused multiply-adds
%   and fast-math switched off: the plug-ins agree bit for bit only if every operation
%   is rounded on its own. A loaded entry is cleared (clear NAME) before it is built:
%   Windows cannot replace a MEX file that is loaded.
%     MATLAB: mex -R2017b for an entry of target API 7.3 (RING_FORCES, RING_RELAX,
%             the array entries and the layer's entries) and mex -R2018a for API 8.0
%             (RING_MEASURE and RING_SETUP), with the flags of the C++ compiler that
%             mex -setup C++ selected: COMPFLAGS /std:c++17 /fp:strict for Microsoft
%             Visual C++, CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math -pthread
%             (and LDFLAGS -pthread) for g++, MinGW64 and Clang; any other compiler is
%             refused with an error. MATLAB's mex links its own version file and reports
%             the release that built the file. Build again for each MATLAB release.
%     Octave: mkoctfile --mex, with CXXFLAGS set for the build and XTRA_CXXFLAGS without
%             the -fopenmp that some distributions' mkoctfile adds.
%   An error is raised when a compilation fails or a plug-in file is missing afterwards.
%
%   Example:
%     addpath(fullfile(pwd, 'matlab'));   % from the project's top folder
%     build_plugins;
%
%   See also RING_FORCES, RING_RELAX, RING_MEASURE, RING_SETUP, ringmech_relax,
%   ringmech_relax_batch, mex, mkoctfile.

here = fileparts(mfilename('fullpath'));
root = fileparts(here);
entries = readEntries(root);

if nargin < 1
  outdir = here;
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end
gatewayDir = fullfile(root, 'gateway');
modelDir = fullfile(root, 'model');
listing = dir(fullfile(modelDir, '*.cpp'));
modelSources = cellfun(@(f) fullfile(modelDir, f), sort({listing.name}), ...
                       'UniformOutput', false);
if isempty(modelSources)
  error('build_plugins:noSources', 'No model sources found in %s.', modelDir);
end

isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
if isOctave
  % mkoctfile takes its compiler flags from these environment variables; restore them
  % afterwards.
  restore = onCleanup(@() restoreEnvironment({'CXXFLAGS', 'XTRA_CXXFLAGS'}, ...
                                             {getenv('CXXFLAGS'), getenv('XTRA_CXXFLAGS')}));
  setenv('CXXFLAGS', '-O2 -std=c++17 -ffp-contract=off -fno-fast-math');
  setenv('XTRA_CXXFLAGS', '-pthread');
else
  compiler = mex.getCompilerConfigurations('C++', 'Selected');
  mexApi = {'R2017b', 'R2018a'};   % mex's option for target API 7.3 and 8.0
end

files = cell(1, size(entries, 1));
log = '';
for k = 1:size(entries, 1)
  [name, own, api] = entries{k, :};
  own = cellfun(@(f) fullfile(root, f), own, 'UniformOutput', false);
  apiDefinition = ['-DRINGMECH_TARGET_API=', strrep(api, '.', '')];
  sources = [own, modelSources];
  includes = unique([{gatewayDir, fullfile(root, 'layer'), modelDir}, ...
                     cellfun(@fileparts, own, 'UniformOutput', false)]);
  includes = strcat('-I', includes);
  files{k} = fullfile(outdir, [name, '.', mexext]);
  fprintf('build_plugins: %s\n', files{k});
  clear(name);   % a loaded MEX file cannot be replaced on Windows
  if isOctave
    args = [{'--mex', '-v', apiDefinition}, includes, sources, {'-o', files{k}}];
    % Export exactly mexFunction and mexfilerequiredapiversion, in each linker's form.
    if ispc
      args{end + 1} = ['-Wl,', fullfile(gatewayDir, 'exports.def')];
    elseif ismac
      args{end + 1} = ['-Wl,-exported_symbols_list,', fullfile(gatewayDir, 'exports.list')];
    else
      args{end + 1} = ['-Wl,--version-script=', fullfile(gatewayDir, 'exports.map')];
    end
    [output, status] = mkoctfile(args{:});
    log = [log, output, sprintf('\n')];   %#ok<AGROW>
    if status ~= 0
      error('build_plugins:failed', 'Building %s failed:\n%s', name, output);
    end
  else
    args = [mex_arguments(mexApi{strcmp(api, {'7.3', '8.0'})}, compiler), includes, ...
            {'-outdir', outdir, '-output', name}, sources];
    mex(args{:});
  end
  if ~exist(files{k}, 'file')
    error('build_plugins:missing', 'The build of %s left no file %s.', name, files{k});
  end
end

% The help texts and the layer beside the plug-ins (already there when building into
% this folder), then Contents.m and ringmech.version with the number of VERSION.
if ~isSameFolder(outdir, here)
  listing = dir(fullfile(here, '*.m'));
  for name = setdiff({listing.name}, {[mfilename, '.m'], 'Contents.m'})
    copyfile(fullfile(here, name{1}), fullfile(outdir, name{1}));
  end
  copyFolder(fullfile(here, '+ringmech'), fullfile(outdir, '+ringmech'), ...
             {'version.m.in', 'version.m', 'Contents.m'});
end
number = strtrim(fileread(fullfile(root, 'VERSION')));
if ~exist(fullfile(outdir, '+ringmech'), 'dir')
  mkdir(fullfile(outdir, '+ringmech'));
end
% The description of the model beside the layer, where ringmech.doc finds it (in the
% source tree it is found at the top).
if ~isSameFolder(outdir, here)
  if ~exist(fullfile(outdir, 'doc'), 'dir')
    mkdir(fullfile(outdir, 'doc'));
  end
  copyfile(fullfile(root, 'doc', 'model.md'), fullfile(outdir, 'doc', 'model.md'));
  copyExamples(fullfile(root, 'examples'), fullfile(outdir, 'examples'));
end
% Contents.m beside the plug-ins and in +ringmech, where MATLAB's help ringmech reads it.
writeTemplate(fullfile(here, 'Contents.m.in'), fullfile(outdir, 'Contents.m'), number);
writeTemplate(fullfile(here, 'Contents.m.in'), fullfile(outdir, '+ringmech', 'Contents.m'), ...
              number);
writeTemplate(fullfile(here, '+ringmech', 'version.m.in'), ...
              fullfile(outdir, '+ringmech', 'version.m'), number);
end

% The compiled entries of the top folder's entries.txt, one row each: the name, its own
% sources (relative to the top folder: FOLDER/NAME.cpp and the folder's shared sources, the
% binding for plugins/ and arrays/ (and the balance for arrays/), the layer's library for
% layer/; every entry also links every model source) and its target API ('7.3' or '8.0').
function entries = readEntries(root)
file = fullfile(root, 'entries.txt');
binding = {fullfile('gateway', 'binding.cpp')};
listing = dir(fullfile(root, 'layer', '*.cpp'));
library = sort({listing.name});
library = library(cellfun('isempty', regexp(library, '^ringmech_layer_', 'once')));
balance = library(~cellfun('isempty', regexp(library, '^balance', 'once')));
shared = struct('plugins', {binding}, ...
                'arrays', {[binding, strcat(['layer', filesep], balance)]}, ...
                'layer', {strcat(['layer', filesep], library)});
lines = regexp(fileread(file), '\r?\n', 'split');
entries = cell(0, 3);
for k = 1:numel(lines)
  line = strtrim(lines{k});
  if isempty(line) || line(1) == '#'
    continue;
  end
  words = regexp(line, '\s+', 'split');
  if numel(words) ~= 3 || ~any(strcmp(words{2}, {'plugins', 'arrays', 'layer'})) || ...
     ~any(strcmp(words{3}, {'7.3', '8.0'}))
    error('build_plugins:entries', ...
          '%s, line %d: ''%s'' is not NAME plugins|arrays|layer 7.3|8.0.', file, k, line);
  end
  own = [{fullfile(words{2}, [words{1}, '.cpp'])}, shared.(words{2})];
  entries(end + 1, :) = {words{1}, own, words{3}};   %#ok<AGROW>
end
end

% Writes the template `from` to the file `to` with the version number in place of
% @RINGMECH_VERSION@.
function writeTemplate(from, to, number)
text = strrep(fileread(from), '@RINGMECH_VERSION@', number);
fid = fopen(to, 'w');
if fid < 0
  error('build_plugins:failed', 'Cannot write %s.', to);
end
fwrite(fid, text);
fclose(fid);
end

% Whether two existing folders are one, however their paths are spelled: a file made in
% the first shows in the second. (Changing folder to compare full paths would drop
% relative folders from Octave's path.)
function same = isSameFolder(first, second)
[~, probe] = fileparts(tempname());
probe = ['.', probe];
fclose(fopen(fullfile(first, probe), 'w'));
same = exist(fullfile(second, probe), 'file') ~= 0;
delete(fullfile(first, probe));
end

% Copies the examples that from/examples.txt lists, and the list, into the folder `to`
% (where ringmech.examples finds them beside the layer).
function copyExamples(from, to)
files = [{'examples.txt'}, ringmech.internal.exampleFiles(from)];
for k = 1:numel(files)
  folder = fileparts(fullfile(to, files{k}));
  if ~exist(folder, 'dir')
    mkdir(folder);
  end
  copyfile(fullfile(from, files{k}), fullfile(to, files{k}));
end
end

% Copies every file of folder `from` and of its subfolders into `to`, leaving out the
% files of `from` itself named in `skip`.
function copyFolder(from, to, skip)
if ~exist(to, 'dir')
  mkdir(to);
end
listing = dir(from);
for k = 1:numel(listing)
  name = listing(k).name;
  if listing(k).isdir
    if ~any(strcmp(name, {'.', '..'}))
      copyFolder(fullfile(from, name), fullfile(to, name), {});
    end
  elseif ~any(strcmp(name, skip))
    copyfile(fullfile(from, name), fullfile(to, name));
  end
end
end

function restoreEnvironment(names, values)
for k = 1:numel(names)
  if isempty(values{k})
    unsetenv(names{k});
  else
    setenv(names{k}, values{k});
  end
end
end
