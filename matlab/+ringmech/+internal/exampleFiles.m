function files = exampleFiles(folder)
%exampleFiles  Internal to the ringmech layer: the example files of a folder.
%   files = ringmech.internal.exampleFiles(folder) reads folder/examples.txt, the list of
%   the examples (one file or pattern, * for any name, per line, relative to folder; lines
%   starting with # are notes), and returns the files of folder that it names, as paths
%   relative to folder (a sorted cell row, each file once). ringmech.examples and
%   build_plugins use it. A folder without examples.txt gives {}.
%
%   Example:
%     files = ringmech.internal.exampleFiles(ringmech.examples());   % {'relax_demo.m', ...}

files = {};
list = fullfile(folder, 'examples.txt');
if ~isfile(list)
  return;
end
lines = strtrim(regexp(fileread(list), '\r?\n', 'split'));
for k = 1:numel(lines)
  pattern = lines{k};
  if isempty(pattern) || pattern(1) == '#'
    continue;
  end
  sub = fileparts(pattern);
  found = dir(fullfile(folder, pattern));
  found = found(~[found.isdir]);
  for f = 1:numel(found)
    files{end + 1} = fullfile(sub, found(f).name);   %#ok<AGROW>
  end
end
files = unique(files);
end
