function [values, coef] = coefficients(caller, arguments, before)
%coefficients  Internal to the ringmech layer: checks a coefficient set.
%   [values, coef] = ringmech.internal.coefficients(caller, arguments, before) reads the
%   cell array arguments, either one struct or name-value pairs, as the 18 coefficients
%   (names as in ringmech.coefficients, matched exactly), and returns them as a 1x18 cell
%   array in the order RING_FORCES takes them, each per-edge or per-cell coefficient a
%   1x80 row (a scalar expanded), and as a struct with the fields in that order. before is
%   the number of arguments the caller took ahead of these, for the positions in its
%   errors. Errors: ringmech:badCoefficients (neither a struct nor name-value pairs),
%   ringmech:coefficientNames (every unknown, repeated and missing name in one message),
%   ringmech:badCoefficient (a value of the wrong class or size).
%
%   Example:
%     values = ringmech.internal.coefficients('ringmech.relax', {coef}, 1);

persistent names counts   % the table, asked for once
if isempty(names)
  [names, counts] = ringmech.internal.coefficientTable();
end
if numel(arguments) == 1 && isstruct(arguments{1}) && numel(arguments{1}) == 1 && ...
   numfields(arguments{1}) == 18 && all(isfield(arguments{1}, names))
  a = arguments{1};
  % Exactly the 18 names, in any order: the values in argument order, read field by field
  % (written out, as a loop over the names costs several times as much in Octave).
  values = {a.aTension, a.aStiff1, a.aRest1, a.aStiff2, a.aRest2, a.latStiff1, ...
            a.latRest1, a.latStiff2, a.latRest2, a.bStiff, a.bTension, a.bRest, ...
            a.cellStiff, a.cellRest, a.enclCoef, a.enclRest, a.aRadiusMax, a.bRadiusMax};
else
  values = named(caller, arguments, before, names);
end

% Quick check: every value a real full double row of its own length, as ringmech.coefficients
% makes them. (Joined, one value of another shape fails; a sparse or complex one makes the
% whole row sparse or complex.)
quick = all(cellfun('isclass', values, 'double')) && all(cellfun('size', values, 1) == 1) && ...
        all(cellfun('prodofsize', values) == counts);
if quick
  joined = [values{:}];
  quick = isreal(joined) && ~issparse(joined);
end
if ~quick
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
if nargout > 1
  coef = cell2struct(values, names, 2);
end
end

% The values of a struct that does not hold exactly the 18 names, or of name-value pairs, in
% argument order; every unknown, repeated or missing name raises one error.
function values = named(caller, arguments, before, names)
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
  ringmech.internal.fail('coefficientNames', caller, ['the 18 coefficients must each be ', ...
                         'given once by name; %s (ringmech.coefficients() lists them).'], ...
                         strjoin(parts, '; '));
end
values = values(where);
end

function text = listed(list)
text = sprintf('%s, ', list{:});
text = text(1:end - 2);
end
