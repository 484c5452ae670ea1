function ring_check_help(folders)
% RING_CHECK_HELP  Checks the help of a folder of built or installed plug-ins.
%   RING_CHECK_HELP(folders) takes the folders that hold the product (a cell array:
%   the folder of the plug-ins and help texts, or an installed package's two folders)
%   and checks, on the current path, that:
%   - help NAME shows a help text for every compiled plug-in in them;
%   - every name after "See also" in their help texts and in +ringmech resolves;
%   - Contents.m opens with the name and MATLAB's "% Version" line of ringmech.version,
%     fits in 80 columns and every function it lists resolves to a file in these
%     folders; +ringmech/Contents.m beside it is the same file.
% It raises an error at the first fault.
names = {};
helpFiles = {};
contents = '';
for f = 1:numel(folders)
  mex = dir(fullfile(folders{f}, ['*.', mexext]));
  names = [names, cellfun(@(n) n(1:end - numel(mexext) - 1), {mex.name}, ...
                          'UniformOutput', false)];   %#ok<AGROW>
  m = [dir(fullfile(folders{f}, '*.m')); dir(fullfile(folders{f}, '+ringmech', '*.m'))];
  helpFiles = [helpFiles, cellfun(@(d, n) fullfile(d, n), {m.folder}, {m.name}, ...
                                  'UniformOutput', false)];   %#ok<AGROW>
  if exist(fullfile(folders{f}, 'Contents.m'), 'file')
    contents = fullfile(folders{f}, 'Contents.m');
  end
end
check(~isempty(names), 'no compiled plug-in in %s', strjoin(folders, ', '));
check(~isempty(contents), 'no Contents.m in %s', strjoin(folders, ', '));
overview = fullfile(fileparts(contents), '+ringmech', 'Contents.m');
check(exist(overview, 'file') && strcmp(fileread(overview), fileread(contents)), ...
      '%s is missing or differs from %s (help ringmech in MATLAB reads it)', overview, contents);

for k = 1:numel(names)
  check(is_in(which(names{k}), folders), '%s resolves to "%s"', names{k}, which(names{k}));
  text = get_help_text(names{k});
  check(strncmpi(strtrim(text), names{k}, numel(names{k})), ...
        'help %s shows "%s"', names{k}, strtrim(text(1:min(end, 60))));
end

for k = 1:numel(helpFiles)
  text = fileread(helpFiles{k});
  for clause = regexp(text, 'See also\s+([^.]*(\.[A-Za-z]\w*[^.]*)*)\.', 'tokens')
    for name = strtrim(strsplit(regexprep(clause{1}{1}, '[%\s]+', ' '), ','))
      check(~isempty(which(name{1})), '%s: See also %s, which is not on the path', ...
            helpFiles{k}, name{1});
    end
  end
end

lines = strsplit(fileread(contents), sprintf('\n'));
check(numel(lines) > 1 && strncmp(lines{1}, '% ringmech: ', 12) && ...
      strcmp(lines{2}, ['% Version ', ringmech.version()]), ...
      'Contents.m does not open with its name and "%% Version %s"', ringmech.version());
for k = 1:numel(lines)
  check(numel(lines{k}) <= 80, 'Contents.m line %d has %d columns', k, numel(lines{k}));
  listed = regexp(lines{k}, '^%\s+([A-Za-z][\w.]*)\s+- ', 'tokens', 'once');
  if ~isempty(listed)
    check(is_in(which(listed{1}), folders), 'Contents.m lists %s, which resolves to "%s"', ...
          listed{1}, which(listed{1}));
  end
end
end

function inside = is_in(file, folders)
inside = false;
for f = 1:numel(folders)
  inside = inside || strncmp(file, [folders{f}, filesep], numel(folders{f}) + 1);
end
end

function check(condition, varargin)
if ~condition
  error('ring_check_help:failed', varargin{:});
end
end
