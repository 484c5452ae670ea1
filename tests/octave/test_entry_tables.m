function test_entry_tables()
% The help of every layer function against its entry's table in gateway/layer_tables.h,
% read here line by line: every option the compiled entry reads is named in the help as
% 'Name', every refusal identifier it may raise as ringmech:mnemonic, and every field of
% its result appears in the help as a word. So the help cannot fall behind what the entry
% does, nor name an option that is gone.
header = fileread(fullfile(getenv('RINGMECH_SOURCE_DIR'), 'gateway', 'layer_tables.h'));
header = regexprep(header, '\\\s*\n', ' ');   % each macro on one line
entries = regexp(header, '#define (ringmech_layer_[a-z]+)_OPTIONS\(X\)', 'tokens');   % every entry has one
entries = unique(cellfun(@(t) t{1}, entries, 'UniformOutput', false));
expect(numel(entries) >= 7, 'only %d entries found in layer_tables.h', numel(entries));
checked = 0;
for k = 1:numel(entries)
  entry = entries{k};
  name = ['ringmech.', entry(numel('ringmech_layer_') + 1:end)];
  text = get_help_text(name);
  expect(~isempty(text), '%s has no help text', name);
  options = listed(header, entry, 'OPTIONS');
  for o = 1:numel(options)
    expect(~isempty(strfind(text, ['''', options{o}, ''''])), 'help %s does not name ''%s''', ...
           name, options{o});
  end
  refusals = listed(header, entry, 'REFUSALS');
  for r = 1:numel(refusals)
    expect(~isempty(strfind(text, ['ringmech:', refusals{r}])), ...
           'help %s does not name ringmech:%s', name, refusals{r});
  end
  fields = listed(header, entry, 'FIELDS');
  for f = 1:numel(fields)
    expect(~isempty(regexp(text, ['\<', fields{f}, '\>'], 'once')), ...
           'help %s does not name the field %s', name, fields{f});
  end
  checked = checked + numel(options) + numel(refusals) + numel(fields);
end
fprintf('test_entry_tables: %d options, refusals and fields of %d entries named in their help\n', ...
        checked, numel(entries));
end

% The first argument of each X(...) of the macro ENTRY_WHAT(X), or {} when it lists its
% items another way (the coefficients' fields are ring.h's list).
function items = listed(header, entry, what)
items = {};
line = regexp(header, ['#define ', entry, '_', what, '\(X\)([^\n]*)'], 'tokens', 'once');
if isempty(line)
  return;
end
found = regexp(line{1}, 'X\((\w+)', 'tokens');
items = cellfun(@(t) t{1}, found, 'UniformOutput', false);
end

function expect(condition, varargin)
if ~condition
  error('test_entry_tables:failed', varargin{:});
end
end
