function [coef, values, method] = sweep_apply(base, rows)
%SWEEP_APPLY  A sweep's base model with the overrides of case rows applied.
%   [coef, values, method] = SWEEP_APPLY(base, rows) applies the rows of a case list (a
%   struct array, see SWEEP_READ_CASES) to the base model base (see SWEEP_BASE). Each
%   row asks for a run, ringmech.relax or ringmech.balance, by its field Method (see
%   SWEEP_METHOD; base.method where it names none), and each other field of a row that
%   is not empty overrides the base: a field named as one of base.options (StepLength,
%   Steps, Halvings, Energy, ForceTolerance, CheckEvery, Tolerance, MinEdge, Barrier; in
%   any case, as the layer matches them) sets that option, any other field replaces the
%   coefficient of its name (a name that is not a coefficient is left for
%   ringmech.coefficients to refuse). An empty field keeps the base value.
%     coef      a struct array of the size of rows: coef(k) is base.coef with row k's
%               coefficients, not yet checked.
%     values    a numel(rows)-by-9 cell array: values{k, j} the value of option
%               base.options{j} for row k, [] where it is not given: the row's, or else
%               the base value of its run (base.values.relax or base.values.balance).
%     method    a cell array of the size of rows: 'relax' or 'balance' for each row.
%   An option the row's run does not take is passed on all the same, for that run to
%   refuse. A row whose Method names neither run is refused with sweep:method. The rows
%   must leave the same fields empty (one row always does). SWEEP_CASE applies its row
%   so, the values as given, for ringmech.coefficients and the run to check;
%   SWEEP_COLUMNS applies the rows of a whole case list at once, as columns of one
%   coefficient set (SWEEP_BATCH).
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     [coef, values, method] = sweep_apply(sweep_base(), cases(2));
%     coef = ringmech.coefficients(coef);   % checked: refuses an unknown name
%
%   See also SWEEP_BASE, SWEEP_METHOD, SWEEP_CASE, SWEEP_COLUMNS, SWEEP_BATCH.

n = numel(rows);
method = sweep_method(base, rows);
bad = find(cellfun('isempty', method), 1);
if ~isempty(bad)
  which = sprintf('row %d', bad);
  if n == 1
    which = 'the case';
  end
  error('sweep:method', ['Method must be ''relax'' or ''balance'' (or empty: ''%s''); ', ...
        '%s gives %s.'], base.method, which, described(rows(bad)));
end
coef = repmat(base.coef, size(rows));
values = cell(n, numel(base.options));
for k = 1:n
  values(k, :) = base.values.(method{k});
end
names = fieldnames(rows);
for k = 1:numel(names)
  given = {rows.(names{k})};
  if n == 0 || isempty(given{1}) || strcmpi(names{k}, 'Method')
    continue;
  end
  option = find(strcmpi(names{k}, base.options));   % as the layer matches them
  if isempty(option)
    [coef.(names{k})] = given{:};
  else
    values(:, option) = given(:);
  end
end
end

function text = described(row)
% The row's Method, for the error message.
v = [];
for name = reshape(fieldnames(row), 1, [])
  if strcmpi(name{1}, 'Method') && ~isempty(row.(name{1}))
    v = row.(name{1});   % the last one given, as SWEEP_METHOD reads them
  end
end
if ischar(v) || isa(v, 'string')
  text = sprintf('''%s''', char(v));
else
  text = sprintf('a %s of size %s', class(v), mat2str(size(v)));
end
end
