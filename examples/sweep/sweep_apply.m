function [coef, values] = sweep_apply(base, rows)
%SWEEP_APPLY  A sweep's base model with the overrides of case rows applied.
%   [coef, values] = SWEEP_APPLY(base, rows) applies the rows of a case list (a struct
%   array, see SWEEP_READ_CASES) to the base model base (see SWEEP_BASE). Each field of
%   a row that is not empty overrides the base: a field named as an option of
%   ringmech.relax (StepLength, Steps, Halvings, Energy, ForceTolerance, CheckEvery;
%   in any case, as ringmech.relax matches them) sets that option, any other field
%   replaces the coefficient of its name (a name that is not a coefficient is left for
%   ringmech.coefficients to refuse). An empty field keeps the base value.
%     coef      a struct array of the size of rows: coef(k) is base.coef with row k's
%               coefficients, not yet checked.
%     values    a numel(rows)-by-6 cell array: values{k, j} the value of option
%               base.options{j} for row k, [] where it is not given.
%   The rows must leave the same fields empty (one row always does). SWEEP_CASE applies
%   its row so, the values as given, for ringmech.coefficients and ringmech.relax to check;
%   SWEEP_COLUMNS applies the rows of a whole case list at once, as columns of one
%   coefficient set (SWEEP_BATCH).
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     [coef, values] = sweep_apply(sweep_base(), cases(2));
%     coef = ringmech.coefficients(coef);   % checked: refuses an unknown name
%
%   See also SWEEP_BASE, SWEEP_CASE, SWEEP_COLUMNS, SWEEP_BATCH.

n = numel(rows);
coef = repmat(base.coef, size(rows));
values = repmat(base.values, n, 1);
names = fieldnames(rows);
for k = 1:numel(names)
  given = {rows.(names{k})};
  if n == 0 || isempty(given{1})
    continue;
  end
  option = find(strcmpi(names{k}, base.options));   % as ringmech.relax matches them
  if isempty(option)
    [coef.(names{k})] = given{:};
  else
    values(:, option) = given(:);
  end
end
end
