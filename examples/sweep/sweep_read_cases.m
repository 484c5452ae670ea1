function cases = sweep_read_cases(file)
%SWEEP_READ_CASES  Read a sweep's case list from a CSV file.
%   cases = SWEEP_READ_CASES(file) reads a CSV file whose first line names the columns
%   and whose every further line is one case, and returns an N-by-1 struct array with
%   one field per column: cases(k) is the case on line k + 1. A column is one of (see
%   SWEEP_CASE):
%     Method        the run of the case: relax (ringmech.relax, the default) or balance
%                   (ringmech.balance);
%     a coefficient of ringmech.coefficients (aTension ... bRadiusMax), whose value
%                   replaces that coefficient of the sweep's base model everywhere on
%                   the ring;
%     an option of the run: StepLength, Steps (of either), Halvings, Energy,
%                   ForceTolerance, CheckEvery (ringmech.relax), Tolerance, MinEdge,
%                   Barrier (ringmech.balance).
%   An empty field gives [], which keeps the base value for that case (for Method, a
%   relaxation). Blank lines are skipped.
%
%   The fields of the columns Method and Barrier (the names in any case) are words,
%   kept as written (without quotes: balance, conservative); every other field must be
%   a number as str2double reads it (NaN and Inf included) or empty, and every line must
%   have as many fields as the first.
%
%   Example (cases.csv beside this file: four tensions, each relaxed and balanced):
%     cases = sweep_read_cases('cases.csv');
%     cases(2)      % Method 'balance', bTension 0.1
%
%   See also SWEEP_CASE, SWEEP_METHOD, SWEEP_SERIAL, SWEEP_TASK.

fid = fopen(file, 'r');
if fid < 0
  error('sweep:caseFile', 'Cannot open the case list "%s".', file);
end
lines = textscan(fid, '%s', 'Delimiter', '\n', 'Whitespace', '');
fclose(fid);
lines = strtrim(lines{1});
lineNumbers = find(~cellfun('isempty', lines));
if isempty(lineNumbers)
  error('sweep:caseFile', 'The case list "%s" is empty.', file);
end

names = strtrim(regexp(lines{lineNumbers(1)}, ',', 'split'));
for k = 1:numel(names)
  if ~isvarname(names{k})
    error('sweep:caseFile', '%s, line %d: column %d is named "%s", not a field name.', ...
          file, lineNumbers(1), k, names{k});
  end
end
if numel(unique(names)) < numel(names)
  error('sweep:caseFile', '%s, line %d: a column name appears twice.', file, ...
        lineNumbers(1));
end

words = strcmpi(names, 'Method') | strcmpi(names, 'Barrier');   % columns of words
rows = lineNumbers(2:end);
values = cell(numel(rows), numel(names));
for r = 1:numel(rows)
  fields = strtrim(regexp(lines{rows(r)}, ',', 'split'));
  if numel(fields) ~= numel(names)
    error('sweep:caseFile', '%s, line %d: %d fields, but the first line names %d columns.', ...
          file, rows(r), numel(fields), numel(names));
  end
  for k = 1:numel(names)
    if isempty(fields{k})
      values{r, k} = [];
    elseif words(k)
      values{r, k} = fields{k};
    else
      v = str2double(fields{k});
      if isnan(v) && ~strcmpi(fields{k}, 'nan')
        error('sweep:caseFile', '%s, line %d, column %s: "%s" is not a number.', file, ...
              rows(r), names{k}, fields{k});
      end
      values{r, k} = v;
    end
  end
end
cases = cell2struct(values, names, 2);
end
