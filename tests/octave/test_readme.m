function test_readme()
% The README as a newcomer reads it: its first run, read from README.md, runs against this
% build and draws its picture, and every claim in its comments holds (ring_readme_run); it
% stays within 200 lines; every script it names exists and runs, every page it links
% exists, every ringmech function it names resolves, and its table of functions lists
% every function of the layer.
source = getenv('RINGMECH_SOURCE_DIR');
readme = fullfile(source, 'README.md');
text = fileread(readme);
work = tempname();
mkdir(work);
here = pwd();
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() leave(here, work));
cd(work);
claims = ring_readme_run(readme, false);
expect(numel(claims) >= 2 && exist(fullfile(work, 'first_run.png'), 'file'), ...
       'the first run claims %d things and drew %s', numel(claims), ...
       strjoin(cellstr(ls(work)), ', '));
cd(here);

lines = numel(strfind(text, sprintf('\n')));
expect(lines <= 200, 'README.md has %d lines; a newcomer''s page has at most 200', lines);
scripts = unique(regexp(text, '\<scripts/[a-z-]+', 'match'));
for k = 1:numel(scripts)
  [status, ~] = system(sprintf('test -x "%s"', fullfile(source, scripts{k})));
  expect(status == 0, 'README.md names %s, which is not an executable script', scripts{k});
end
pages = regexp(text, '\]\(([^)#]+)', 'tokens');
pages = unique(cellfun(@(p) p{1}, pages, 'UniformOutput', false));
for k = 1:numel(pages)
  expect(exist(fullfile(source, pages{k}), 'file') ~= 0, ...
         'README.md links %s, which is not there', pages{k});
end
named = unique(regexp(text, '\<ringmech\.[a-z][A-Za-z]*', 'match'));
for k = 1:numel(named)
  expect(~isempty(which(named{k})), 'README.md names %s, which does not resolve', named{k});
end
layer = dir(fullfile(fileparts(which('ringmech.relax')), '*.m'));
for k = 1:numel(layer)
  [~, name] = fileparts(layer(k).name);
  if ~strcmp(name, 'Contents')
    expect(~isempty(strfind(text, sprintf('| `ringmech.%s` |', name))), ...
           'the README''s table of functions does not list ringmech.%s', name);
  end
end
fprintf('test_readme: the first run ran (%s), %d lines, %d scripts, %d pages, %d functions\n', ...
        strjoin(claims, ', '), lines, numel(scripts), numel(pages), numel(named));
end

function leave(here, work)
cd(here);
rmdir(work, 's');
end

function expect(condition, varargin)
if ~condition
  error('test_readme:failed', varargin{:});
end
end
