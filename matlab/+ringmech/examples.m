function varargout = examples(varargin)
%ringmech.examples  Where the examples are, or copies of them to run.
%   ringmech.examples() prints the folder that holds the examples of ringmech and each
%   example in it: the demo relax_demo.m, staged_tension.m and the sweep template sweep/
%   (sweep functions, a case list and the Slurm script sweep.sbatch). They lie in a folder
%   examples/ beside the +ringmech folder wherever ringmech is built or installed (the
%   Octave package, a CMake build, build_plugins' folder), and in examples/ at the top of
%   the source tree. folder = ringmech.examples() returns the folder instead.
%   ringmech.examples(folder) copies every example into folder (made if missing), sweep/
%   and all, to run and change there; [copied, folder] = ringmech.examples(folder) also
%   returns the copied files (paths relative to folder) and the examples' folder. It
%   never overwrites a file: when any example's file already exists in folder, it copies
%   nothing and names every such file in its error.
%
%   An example writes its pictures and results into the current folder. To run one from
%   where it is installed, without copying it: addpath(ringmech.examples()), then e.g.
%   relax_demo. Run the sweep from a copy (its case list and Slurm script are meant to be
%   changed): ringmech.examples('study'), cd study/sweep, then see help sweep_serial.
%
%   Errors: ringmech:exampleExists (a file in folder has an example's name),
%   ringmech:badFolder (folder is not a character row or string scalar, or cannot be made
%   or written), ringmech:noExamples (no examples beside the layer: an incomplete
%   installation), ringmech:argumentCount.
%
%   Example:
%     ringmech.examples()                          % prints where they are
%     work = tempname();
%     copied = ringmech.examples(work);            % e.g. {'relax_demo.m', ...}
%     exist(fullfile(work, 'sweep', 'sweep.sbatch'), 'file')   % 2
%     rmdir(work, 's');
%
%   See also ringmech.help, ringmech.doc, ringmech.relax.

caller = 'ringmech.examples';
if nargin > 1
  ringmech.internal.fail('argumentCount', caller, ['takes at most one argument, the ', ...
                         'folder to copy them into; received %s.'], ...
                         ringmech.internal.count(nargin, 'argument'));
end
if nargout > 2 || (nargin == 0 && nargout > 1)
  most = 1 + (nargin > 0);
  ringmech.internal.outputs(caller, most, nargout);
end
[source, files] = exampleFolder(caller);
if nargin == 0
  if nargout > 0
    varargout{1} = source;
    return;
  end
  fprintf('The examples of ringmech are in %s:\n', source);
  fprintf('  %s\n', files{:});
  fprintf('ringmech.examples(folder) copies them into a folder of yours.\n');
  return;
end
target = targetFolder(caller, varargin{1});
taken = @(f) isfile(fullfile(target, f)) || isfolder(fullfile(target, f));
present = files(cellfun(taken, files));
if ~isempty(present)
  list = sprintf('%s, ', present{:});
  ringmech.internal.fail('exampleExists', caller, ['%s already holds %s: copied nothing ', ...
                         '(it never overwrites a file; give another folder, or move ', ...
                         'these away).'], target, list(1:end - 2));
end
for k = 1:numel(files)
  to = fullfile(target, files{k});
  sub = fileparts(to);
  if ~isfolder(sub)
    makeFolder(caller, sub);
  end
  [copied, message] = copyfile(fullfile(source, files{k}), to);
  if ~copied
    ringmech.internal.fail('badFolder', caller, 'cannot copy %s into %s: %s', files{k}, ...
                           sub, message);
  end
end
if nargout > 0
  varargout = {files, source};
else
  fprintf('Copied the %d files of the examples from %s into %s\n', numel(files), source, ...
          target);
end
end

% The folder of the examples and its files: examples/ beside the +ringmech folder (built or
% installed), else at the top of the source tree.
function [folder, files] = exampleFolder(caller)
layer = fileparts(mfilename('fullpath'));
above = fileparts(layer);
candidates = {fullfile(above, 'examples'), fullfile(fileparts(above), 'examples')};
for k = 1:numel(candidates)
  folder = candidates{k};
  files = ringmech.internal.exampleFiles(folder);
  if ~isempty(files)
    return;
  end
end
ringmech.internal.fail('noExamples', caller, ['no examples beside %s (looked for ', ...
                       'examples.txt in %s and %s): install or build ringmech again.'], ...
                       layer, candidates{:});
end

% The folder to copy into, as a character row, made if missing.
function folder = targetFolder(caller, folder)
if isa(folder, 'string') && numel(folder) == 1
  folder = char(folder);
end
if ~ischar(folder) || size(folder, 1) ~= 1 || isempty(folder)
  ringmech.internal.fail('badFolder', caller, ['the folder must be named by a character ', ...
                         'row or a string scalar; received %s.'], ...
                         ringmech.internal.received(folder));
end
if isfile(folder)
  ringmech.internal.fail('badFolder', caller, '%s is a file, not a folder.', folder);
end
if ~isfolder(folder)
  makeFolder(caller, folder);
end
end

function makeFolder(caller, folder)
[made, message] = mkdir(folder);
if ~made
  ringmech.internal.fail('badFolder', caller, 'cannot make the folder %s: %s', folder, ...
                         message);
end
end
