function test_examples_folder()
% ringmech.examples, as a user of a CMake build meets it: the examples beside the layer in
% build/octave are those examples/examples.txt lists, byte for byte, and that list names
% every file of examples/ that git tracks; ringmech.examples() prints where they are; the
% demo runs from there and draws into the current folder; ringmech.examples(folder) makes
% the folder and copies them, and where a file of theirs is already there it copies
% nothing and leaves that file as it was; from the source tree (matlab/ on the path) it
% finds the top folder's examples.
source = fullfile(getenv('RINGMECH_SOURCE_DIR'), 'examples');
built = fullfile(getenv('RINGMECH_OCTAVE_DIR'), 'examples');
folder = ringmech.examples();
expect(strcmp(folder, built), 'ringmech.examples() gives %s, not %s', folder, built);
files = ringmech.internal.exampleFiles(source);
expect(isequal(ringmech.internal.exampleFiles(built), files) && numel(files) > 3, ...
       'build/octave/examples holds %s; examples.txt lists %s', ...
       strjoin(ringmech.internal.exampleFiles(built), ', '), strjoin(files, ', '));
same(source, built, files);
check_tracked(fileparts(source), files);
printed = evalc('ringmech.examples()');
expect(~isempty(strfind(printed, built)) && all(cellfun(@(f) ~isempty(strfind(printed, ...
       [' ', f])), files)), 'ringmech.examples() printed:\n%s', printed);

work = tempname();
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
here = pwd();
cleanup = onCleanup(@() leave(here, work));
% The demo from where the examples are, drawing into the current folder.
mkdir(work);
cd(work);
addpath(built);
evalc('relax_demo');
rmpath(built);
expect(exist(fullfile(work, 'relax_demo.png'), 'file') && ...
       ~exist(fullfile(built, 'relax_demo.png'), 'file'), ...
       'relax_demo run from %s did not draw relax_demo.png into the current folder', built);
% A copy into a folder that does not exist yet, two levels deep.
target = fullfile(work, 'new', 'study');
[copied, from] = ringmech.examples(target);
expect(isequal(copied, files) && strcmp(from, built), ...
       'ringmech.examples(folder) copied %s from %s', strjoin(copied, ', '), from);
same(source, target, files);
% A folder holding one of them: nothing copied, that file kept; others' files stay.
target = fullfile(work, 'taken');
mkdir(fullfile(target, 'sweep'));
write(fullfile(target, 'sweep', 'cases.csv'), 'mine');
write(fullfile(target, 'notes.txt'), 'notes');
try
  ringmech.examples(target);
  expect(false, 'ringmech.examples copied over sweep/cases.csv');
catch err
  expect(strcmp(err.identifier, 'ringmech:exampleExists') && ...
         ~isempty(strfind(err.message, fullfile('sweep', 'cases.csv'))) && ...
         isempty(strfind(err.message, 'relax_demo.m')), ...
         'ringmech.examples over one file: %s: %s', err.identifier, err.message);
end
[~, left] = system(sprintf('cd "%s" && find . -type f | sort', target));
expect(strcmp(left, sprintf('./notes.txt\n./sweep/cases.csv\n')) && ...
       strcmp(fileread(fullfile(target, 'sweep', 'cases.csv')), 'mine'), ...
       'a refused copy left in %s:\n%s or changed cases.csv', target, left);
% From the source tree: matlab/ ahead on the path, the examples at the top.
addpath(fullfile(fileparts(source), 'matlab'));
inSource = ringmech.examples();
rmpath(fullfile(fileparts(source), 'matlab'));
expect(strcmp(inSource, source), 'from the source tree ringmech.examples() gives %s', ...
       inSource);
fprintf('test_examples_folder: %d files in %s, copied, refused over one, and the source''s\n', ...
        numel(files), built);
end

% Every file that git tracks under examples/ is one that examples.txt names (skipped, and
% said, outside a git checkout).
function check_tracked(top, files)
[status, listed] = system(sprintf('git -C "%s" ls-files examples', top));
if status ~= 0
  fprintf('test_examples_folder: not a git checkout, so the list is not checked against git\n');
  return;
end
tracked = strrep(strsplit(strtrim(listed), sprintf('\n')), 'examples/', '');
tracked = setdiff(tracked, {'examples.txt'});
missing = setdiff(tracked, strrep(files, filesep, '/'));
expect(isempty(missing), 'examples/examples.txt names no pattern for %s', ...
       strjoin(missing, ', '));
end

function same(from, to, files)
for k = 1:numel(files)
  expect(exist(fullfile(to, files{k}), 'file') && ...
         strcmp(fileread(fullfile(to, files{k})), fileread(fullfile(from, files{k}))), ...
         '%s differs between %s and %s', files{k}, from, to);
end
end

function write(file, text)
fid = fopen(file, 'w');
fwrite(fid, text);
fclose(fid);
end

function leave(here, work)
cd(here);
if exist(work, 'dir')
  rmdir(work, 's');
end
end

function expect(condition, varargin)
if ~condition
  error('test_examples_folder:failed', varargin{:});
end
end
