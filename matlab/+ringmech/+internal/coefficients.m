function [coef, values] = coefficients(caller, arguments, before)
%coefficients  Internal to the ringmech layer: checks a coefficient set.
%   [coef, values] = ringmech.internal.coefficients(caller, arguments, before) reads the
%   cell array arguments, either one struct or name-value pairs, as the 18 coefficients
%   (names as in ringmech.coefficients, matched exactly), and returns them as a struct in
%   the order RING_FORCES takes them, each per-edge or per-cell coefficient a 1x80 row
%   (a scalar expanded), and as a 1x18 cell array in that order. before is the number of
%   arguments the caller took ahead of these, for the positions in its errors.
%   Errors: ringmech:badCoefficients (neither a struct nor name-value pairs),
%   ringmech:coefficientNames (every unknown, repeated and missing name in one message),
%   ringmech:badCoefficient (a value of the wrong class or size).
%
%   Example:
%     [coef, values] = ringmech.internal.coefficients('ringmech.relax', {coef}, 1);

[names, counts] = ringmech.internal.coefficientTable();
if numel(arguments) == 1 && isstruct(arguments{1}) && numel(arguments{1}) == 1
  given = fieldnames(arguments{1}).';
  values = struct2cell(arguments{1}).';
elseif numel(arguments) == 1
  ringmech.internal.fail('badCoefficients', caller, ['the coefficients must be a struct ', ...
                         'or name-value pairs (see ringmech.coefficients); received %s.'], ...
                         ringmech.internal.received(arguments{1}));
else
  if mod(numel(arguments), 2) ~= 0
    ringmech.internal.fail('badCoefficients', caller, ['the coefficients come as one ', ...
                           'struct or as name-value pairs; received %s.'], ...
                           ringmech.internal.count(numel(arguments), 'argument'));
  end
  given = arguments(1:2:end);
  values = arguments(2:2:end);
  for k = 1:numel(given)
    if isa(given{k}, 'string') && numel(given{k}) == 1
      given{k} = char(given{k});
    end
    if ~ischar(given{k}) || size(given{k}, 1) ~= 1
      ringmech.internal.fail('badCoefficients', caller, ['argument %d must be a ', ...
                             'coefficient name such as ''aTension''; received %s.'], ...
                             before + 2 * k - 1, ringmech.internal.received(given{k}));
    end
  end
end

if isequal(given, names)
  where = 1:numel(names);   % a set made by ringmech.coefficients: the fields in order
else
  [known, where] = ismember(names, given);
  if ~all(known) || numel(given) ~= numel(names)
    unknown = given(~ismember(given, names));
    [~, first] = unique(given);
    repeated = unique(given(setdiff(1:numel(given), first)));
    missing = names(~known);
    parts = {};
    if ~isempty(unknown)
      parts{end + 1} = ['unknown ', listed(unknown)];
    end
    if ~isempty(repeated)
      parts{end + 1} = ['given more than once ', listed(repeated)];
    end
    if ~isempty(missing)
      parts{end + 1} = ['missing ', listed(missing)];
    end
    ringmech.internal.fail('coefficientNames', caller, ['the 18 coefficients must each ', ...
                           'be given once by name; %s (ringmech.coefficients() lists ', ...
                           'them).'], strjoin(parts, '; '));
  end
end
values = values(where);

% Quick path: every value already a real full double row of its own length.
if ~(all(cellfun('isclass', values, 'double')) && all(cellfun('isreal', values)) && ...
     isequal(cellfun('size', values, 1), ones(1, 18)) && ...
     isequal(cellfun('size', values, 2), counts) && ~any(cellfun(@issparse, values)))
  for k = 1:numel(names)
    v = values{k};
    n = numel(v);
    if ~(isa(v, 'double') && isreal(v) && ~issparse(v) && ...
         (n == counts(k) || (n == 1 && counts(k) == 80)) && (n == 1 || isvector(v)))
      if counts(k) == 80
        shape = 'a scalar or a vector of 80 elements';
      elseif counts(k) == 2
        shape = 'a vector of 2 elements';
      else
        shape = 'a scalar';
      end
      ringmech.internal.fail('badCoefficient', caller, ['coefficient %s must be a real ', ...
                             'double, %s; received %s.'], names{k}, shape, ...
                             ringmech.internal.received(v));
    end
    if n == 1 && counts(k) == 80
      values{k} = repmat(v, 1, 80);
    else
      values{k} = reshape(v, 1, n);
    end
  end
end
coef = cell2struct(values, names, 2);
end

function text = listed(list)
text = sprintf('%s, ', list{:});
text = text(1:end - 2);
end
