function [files, log] = build_plugins(outdir)
%BUILD_PLUGINS  Build the four plug-ins with this host's own mex.
%   BUILD_PLUGINS builds RING_FORCES, RING_RELAX, RING_MEASURE and RING_SETUP from
%   plugins/ and model/ into the folder of this file, beside their help files, so that
%   addpath of this folder makes them callable. Run it from MATLAB or from Octave.
%   BUILD_PLUGINS(OUTDIR) builds into the folder OUTDIR instead (created if missing).
%   FILES = BUILD_PLUGINS(...) returns the paths of the four built files.
%   [FILES, LOG] = BUILD_PLUGINS(...) also returns the compiler commands that Octave's
%   mkoctfile ran (empty under MATLAB).
%
%   Each plug-in is compiled from plugins/NAME.cpp, plugins/binding.cpp and every
%   model/*.cpp, with contraction into fused multiply-adds and fast-math switched off:
%   the plug-ins agree bit for bit only if every operation is rounded on its own.
%     MATLAB: mex -R2017b (target API 7.3) for RING_FORCES and RING_RELAX, and
%             mex -R2018a (target API 8.0) for RING_MEASURE and RING_SETUP; MATLAB's mex
%             links its own version file and reports the release that built the file.
%     Octave: mkoctfile --mex, with CXXFLAGS set for the build and XTRA_CXXFLAGS without
%             the -fopenmp that some distributions' mkoctfile adds.
%   An error is raised when a compilation fails or a plug-in file is missing afterwards.
%
%   Example:
%     addpath(fullfile(pwd, 'matlab'));   % from the project's top folder
%     build_plugins;
%
%   See also RING_FORCES, RING_RELAX, RING_MEASURE, RING_SETUP, mex, mkoctfile.

here = fileparts(mfilename('fullpath'));
root = fileparts(here);
if nargin < 1
  outdir = here;
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end
pluginDir = fullfile(root, 'plugins');
modelDir = fullfile(root, 'model');
listing = dir(fullfile(modelDir, '*.cpp'));
modelSources = cellfun(@(f) fullfile(modelDir, f), sort({listing.name}), ...
                       'UniformOutput', false);
if isempty(modelSources)
  error('build_plugins:noSources', 'No model sources found in %s.', modelDir);
end

names = {'RING_FORCES', 'RING_RELAX', 'RING_MEASURE', 'RING_SETUP'};
isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
if isOctave
  % mkoctfile takes its compiler flags from these environment variables; restore them
  % afterwards.
  restore = onCleanup(@() restoreEnvironment({'CXXFLAGS', 'XTRA_CXXFLAGS'}, ...
                                             {getenv('CXXFLAGS'), getenv('XTRA_CXXFLAGS')}));
  setenv('CXXFLAGS', '-O2 -std=c++17 -ffp-contract=off -fno-fast-math');
  setenv('XTRA_CXXFLAGS', '-pthread');
end

files = cell(1, numel(names));
log = '';
for k = 1:numel(names)
  name = names{k};
  sources = [{fullfile(pluginDir, [name, '.cpp']), fullfile(pluginDir, 'binding.cpp')}, ...
             modelSources];
  files{k} = fullfile(outdir, [name, '.', mexext]);
  fprintf('build_plugins: %s\n', files{k});
  if isOctave
    args = [{'--mex', '-v', ['-I', pluginDir], ['-I', modelDir]}, sources, ...
            {'-o', files{k}}];
    if isunix && ~ismac
      % Export exactly mexFunction and mexfilerequiredapiversion.
      args{end + 1} = ['-Wl,--version-script=', fullfile(pluginDir, 'exports.map')];
    end
    [output, status] = mkoctfile(args{:});
    log = [log, output, sprintf('\n')];   %#ok<AGROW>
    if status ~= 0
      error('build_plugins:failed', 'Building %s failed:\n%s', name, output);
    end
  else
    if any(strcmp(name, {'RING_FORCES', 'RING_RELAX'}))
      api = '-R2017b';
    else
      api = '-R2018a';
    end
    if ispc
      flags = 'COMPFLAGS=$COMPFLAGS /fp:strict';
    else
      flags = 'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math';
    end
    mex(api, flags, ['-I', pluginDir], ['-I', modelDir], '-outdir', outdir, ...
        '-output', name, sources{:});
  end
  if ~exist(files{k}, 'file')
    error('build_plugins:missing', 'The build of %s left no file %s.', name, files{k});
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
