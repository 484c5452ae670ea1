function [coef, values, given, fit, method, words] = sweep_columns(base, rows)
%SWEEP_COLUMNS  A sweep's base model with the overrides of many case rows, as columns.
%   [coef, values, given, fit, method, words] = SWEEP_COLUMNS(base, rows) applies the
%   rows of a case list (a struct array, see SWEEP_READ_CASES) to the base model base
%   (see SWEEP_BASE) as SWEEP_APPLY does, but as arrays that one call of ringmech.relax
%   or ringmech.balance takes for all of them: every value a row overrides holds one
%   column per row. Fields are matched as SWEEP_APPLY matches them: Method and an option
%   in any case, else a coefficient by its exact name; an empty field keeps the base
%   value.
%     coef      a coefficient set for a ring set of numel(rows) rings: a coefficient
%               that no row overrides is the base's, checked by ringmech.coefficients,
%               as a column (80, 2 or 1 elements, a scalar expanded to 80); one that a
%               row overrides is a matrix of that many rows and one column per row, the
%               base's value where a row keeps it.
%     values    numel(rows)-by-9: values(k, j) the number of option base.options{j} for
%               row k, from the row or else the base values of its run (0 where
%               given(k, j) is false or the value is a word).
%     given     numel(rows)-by-9 logical: whether option j has a value for row k.
%     fit       1-by-numel(rows) logical: the rows whose every override these arrays
%               hold as it is given: a Method that names a run, an option's value a real
%               double scalar or a word (a text row), a coefficient's a real double
%               scalar or a vector of its elements (as ringmech.coefficients takes it),
%               every name Method, an option or a coefficient (and the base values they
%               keep of the same kinds). Any other row must run on its own (SWEEP_CASE),
%               which gives its result or its error: its columns hold the base's values.
%     method    1-by-numel(rows) cell: the run of each row, 'relax' or 'balance' (see
%               SWEEP_METHOD; '' where it names neither).
%     words     numel(rows)-by-9 cell: words{k, j} the word given for option j of row k
%               (Barrier 'conservative', say; as a char row), [] where it is a number or
%               not given; {} when no row gives a word (nor the base).
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     [coef, values, given, fit, method] = sweep_columns(sweep_base(), cases);
%     size(coef.bTension)       % 80 8: one column per case
%     values(:, 2).'            % Steps: 20000 for each relaxation, 0 (not given) for each
%                               % balance, which keeps ringmech.balance's default
%
%   See also SWEEP_BASE, SWEEP_APPLY, SWEEP_METHOD, SWEEP_BATCH.

n = numel(rows);
fit = true(1, n);
method = reshape(sweep_method(base, rows), 1, []);
unknown = cellfun('isempty', method);
fit(unknown) = false;
[values, given, words, fit] = baseOptions(base, method, unknown, fit);
try
  checked = ringmech.coefficients(base.coef);
catch
  checked = struct();   % refused: no row fits, and each fails alone with that error
  fit(:) = false;
end
coef = structfun(@(v) v(:), checked, 'UniformOutput', false);
names = fieldnames(rows);
for f = 1:numel(names)
  c = {rows.(names{f})};
  has = ~cellfun('isempty', c);
  if ~any(has) || strcmpi(names{f}, 'Method')
    continue;
  end
  j = find(strcmpi(names{f}, base.options));   % as the layer matches them
  if ~isempty(j)
    [ok, scalars] = doubles(c, 1, false);
    if any(ok)
      values(ok, j) = scalars;
      given(ok, j) = true;
      if ~isempty(words)
        words(ok, j) = {[]};
      end
    end
    text = has & ~ok;   % of the others, the words
    if any(text)
      text(text) = cellfun('isclass', c(text), 'char') & cellfun('size', c(text), 1) == 1;
      if isempty(words) && any(text)
        words = cell(n, numel(base.options));
      end
      values(text, j) = 0;
      given(text, j) = true;
      words(text, j) = c(text);
      ok = ok | text;
    end
  elseif isfield(checked, names{f})
    [ok, scalars] = doubles(c, numel(checked.(names{f})), true);
    coef.(names{f}) = overridden(coef.(names{f}), c, ok, scalars);
  else
    ok = false(1, n);   % not a coefficient: ringmech.coefficients refuses the name
  end
  fit(has & ~ok) = false;
end
end

function [values, given, words, fit] = baseOptions(base, method, unknown, fit)
% The base values of each row's run (of the first run for a row that names none, unknown);
% a base value that is neither a real double scalar nor a word leaves no row of that run fit
% that keeps it (those that override it may still be).
n = numel(method);
m = numel(base.options);
values = zeros(n, m);
given = false(n, m);
words = {};   % made when a word comes
runs = fieldnames(base.values);
for r = 1:numel(runs)
  in = strcmp(method, runs{r});
  if r == 1
    in = in | unknown;
  end
  if ~any(in)
    continue;
  end
  for j = 1:m
    v = base.values.(runs{r})(j);
    if isempty(v{1})
      continue;
    elseif doubles(v, 1, false)
      values(in, j) = v{1};
    elseif ischar(v{1}) && size(v{1}, 1) == 1
      if isempty(words)
        words = cell(n, m);
      end
      words(in, j) = v;
    else
      fit(in) = false;
    end
    given(in, j) = true;
  end
end
end

function [ok, scalars] = doubles(c, count, expands)
% Which elements of the cell array c are real double scalars or (count > 1) vectors of
% count elements, not sparse; with expands, a scalar also fits a count of 80. scalars:
% the scalars of them, in a row.
k = cellfun('prodofsize', c);
shaped = k == 1 | (k == count & cellfun('ndims', c) == 2 & ...
                   (cellfun('size', c, 1) == 1 | cellfun('size', c, 2) == 1));
if count ~= 1
  shaped = shaped & (k == count | expands & count == 80);
end
ok = shaped & cellfun('isclass', c, 'double') & cellfun('isreal', c);
scalars = [c{ok & k == 1}];
if issparse(scalars)   % rare: leave the sparse ones out
  ok(ok) = ~cellfun(@issparse, c(ok));
  scalars = [c{ok & k == 1}];
end
if any(ok & k > 1)
  ok(ok & k > 1) = ~cellfun(@issparse, c(ok & k > 1));
end
end

function m = overridden(column, c, ok, scalars)
% The base's column for every row, the overrides of rows ok in their columns (scalars:
% those of the rows that give a scalar).
scalar = ok & cellfun('prodofsize', c) == 1;
if all(scalar)   % the usual case: a scalar for every row
  m = repmat(scalars, numel(column), 1);
  return;
end
m = repmat(column, 1, numel(c));
if any(scalar)
  m(:, scalar) = repmat(scalars, numel(column), 1);
end
for k = find(ok & ~scalar)
  m(:, k) = c{k}(:);
end
end
