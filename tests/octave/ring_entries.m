function [names, folders, apis] = ring_entries(root)
% RING_ENTRIES  The compiled entries of entries.txt in the source tree at root.
%   [names, folders, apis] = ring_entries(root) returns, in the order of the file, each
%   entry's name, its source folder ('plugins', 'arrays' or 'layer') and its target API
%   ('7.3' or '8.0'), each a cell row, so that the tests never list the entries by hand.
lines = regexp(fileread(fullfile(root, 'entries.txt')), '\r?\n', 'split');
lines = lines(~cellfun(@isempty, regexp(lines, '^[A-Za-z]', 'once')));
words = regexp(lines, '\s+', 'split');
names = cellfun(@(w) w{1}, words, 'UniformOutput', false);
folders = cellfun(@(w) w{2}, words, 'UniformOutput', false);
apis = cellfun(@(w) w{3}, words, 'UniformOutput', false);
end
