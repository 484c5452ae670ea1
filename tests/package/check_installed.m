function check_installed(version, expectedFile, source)
% CHECK_INSTALLED  Checks the installed package in a fresh session, then uninstalls it.
%   CHECK_INSTALLED(version, expectedFile, source) runs after pkg prefix, local_list and
%   global_list point at the test's folder: pkg list shows ringmech VERSION; after pkg
%   load, every compiled entry of entries.txt resolves to its compiled file in the
%   package, help shows every plug-in's help and the layer's, "See also" and Contents.m
%   name only what is on the path, every file of the source tree's +ringmech folder is installed (the template of
%   version.m written out), ringmech.version gives VERSION, ringmech.selftest (where the
%   package has it)
%   finds every case bit-identical, and the table of calls (ring_build_table) equals the
%   one of build/octave in expectedFile bit for bit; after pkg uninstall, pkg list is
%   empty.
installed = pkg('list');
check(numel(installed) == 1 && strcmp(installed{1}.name, 'ringmech') && ...
      strcmp(installed{1}.version, version), 'pkg list does not show just ringmech %s', version);
pkg('load', 'ringmech');
archdir = fileparts(which('RING_RELAX'));
folders = {installed{1}.dir, archdir};
fprintf('>> pkg load ringmech  (%s, %s)\n', folders{:});

% Every compiled entry: the four plug-ins, the array entries and the layer's entries.
names = ring_entries(source);
for k = 1:numel(names)
  file = which(names{k});
  check(strcmp(file, fullfile(archdir, [names{k}, '.', mexext])), ...
        '%s resolves to %s, not to its compiled file', names{k}, file);
  fprintf('>> which %s\n%s\n', names{k}, evalc(sprintf('which %s', names{k})));
end
check(strncmp(archdir, installed{1}.archprefix, numel(installed{1}.archprefix)), ...
      'the compiled files are in %s, outside the package', archdir);

% Help: a plug-in's and the layer's, then every plug-in's, Contents.m and every
% "See also" (ring_check_help).
shown = {'RING_RELAX', 'ringmech.relax'};
for k = 1:numel(shown)
  text = evalc(sprintf('help %s', shown{k}));
  h1 = regexp(text, sprintf('\\n\\s*%s\\s+(\\S[^\\n]*)', regexprep(upper(shown{k}), '\.', '\\.')), ...
              'tokens', 'once', 'ignorecase');
  check(~isempty(h1), 'help %s shows no help text:\n%s', shown{k}, text);
  fprintf('>> help %s\n%s  %s\n   ... (%d lines)\n', shown{k}, shown{k}, h1{1}, ...
          numel(strfind(text, sprintf('\n'))));
end
ring_check_help(folders);

% What pkg describe lists resolves, and news shows this version's entry.
described = pkg('describe', '-verbose', 'ringmech');
listed = cellfun(@(c) c.functions, described{1}.provides, 'UniformOutput', false);
listed = [listed{:}];
check(numel(listed) >= numel(names) && all(~cellfun(@isempty, cellfun(@which, listed, ...
      'UniformOutput', false))), 'pkg describe lists %s', strjoin(listed, ', '));
check(~isempty(strfind(evalc('news ringmech'), sprintf('ringmech %s\n', version))), ...
      'news ringmech has no entry for %s', version);

% The layer: every file of the source's +ringmech folder, and ringmech.version.
layer = fullfile(source, 'matlab', '+ringmech');
[~, files] = system(sprintf('cd "%s" && find . -type f ! -name version.m.in', layer));
files = strsplit(strtrim(files), sprintf('\n'));
for k = 1:numel(files)
  check(exist(fullfile(installed{1}.dir, '+ringmech', files{k}), 'file') ~= 0, ...
        'the package has no +ringmech/%s', files{k});
end
% ringmech.doc finds the package's copy of doc/model.md.
check(strcmp(ringmech.doc(), fullfile(installed{1}.dir, 'doc', 'model.md')), ...
      'ringmech.doc gives "%s"', ringmech.doc());
check(strcmp(ringmech.version(), version) && ...
      strcmp(which('ringmech.version'), fullfile(installed{1}.dir, '+ringmech', 'version.m')), ...
      'ringmech.version gives %s from %s', ringmech.version(), which('ringmech.version'));
fprintf('>> ringmech.version()\nans = %s\n', ringmech.version());
if ~isempty(which('ringmech.selftest'))
  report = evalc('ringmech.selftest()');
  counts = regexp(report, '(\d+) of (\d+) cases bit-identical', 'tokens', 'once');
  check(~isempty(counts) && strcmp(counts{1}, counts{2}) && ~strcmp(counts{1}, '0'), ...
        'ringmech.selftest() reports:\n%s', report);
  fprintf('>> ringmech.selftest()\n%s', report);
end

% Every result and in-place argument against build/octave's, bit for bit.
expected = load(expectedFile);
rows = ring_build_table();
check(isequal(rows(:, 1), expected.rows(:, 1)), ...
      'the installed plug-ins give %d arrays, build/octave %d, or other ones', ...
      size(rows, 1), size(expected.rows, 1));
elements = 0;
for k = 1:size(rows, 1)
  elements = elements + ring_check(rows{k, 1}, rows{k, 2}, expected.rows{k, 2});
end
check(~isempty(which('ringmech.relax')) && any(strncmp(rows(:, 1), 'ringmech_relax', 14)) && ...
      any(strncmp(rows(:, 1), 'ringmech.relax', 14)), 'the table has no layer rows');
called = regexprep(rows(:, 1), '^(ringmech\.\w+|\S+).*', '$1');
fprintf('bit for bit equal to build/octave: %d arrays, %d elements:\n', size(rows, 1), elements);
for name = unique(called)'
  fprintf('  %-16s %3d arrays\n', name{1}, sum(strcmp(called, name{1})));
end

fprintf('>> pkg uninstall ringmech\n');
pkg('uninstall', 'ringmech');
check(isempty(pkg('list')), 'pkg list is not empty after pkg uninstall');
fprintf('>> pkg list\n(empty)\n');
end

function check(condition, varargin)
if ~condition
  error('check_installed:failed', varargin{:});
end
end
