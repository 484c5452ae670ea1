function [values, given] = options(caller, names, arguments, before)
%options  Internal to the ringmech layer: reads name-value options.
%   [values, given] = ringmech.internal.options(caller, names, arguments, before) reads
%   the cell array arguments as pairs of an option name (text, matched to names without
%   regard to case) and a value. values{k} is the value given for names{k} ([] if none)
%   and given(k) whether it was given; a later pair overrides an earlier one. before is
%   the number of arguments the caller took ahead of the options, for the positions in
%   its errors: ringmech:badOptions for an odd count or a name that is not text,
%   ringmech:unknownOption for a name not in names.
%
%   Example:
%     [values, given] = ringmech.internal.options('ringmech.relax', ...
%         {'StepLength', 'Steps'}, {'steps', 100}, 2);   % values{2} is 100

values = cell(1, numel(names));
given = false(1, numel(names));
if mod(numel(arguments), 2) ~= 0
  ringmech.internal.fail('badOptions', caller, ['options come in name-value pairs; ', ...
                         'received %s after the first %d.'], ...
                         ringmech.internal.count(numel(arguments), 'argument'), before);
end
for k = 1:2:numel(arguments)
  name = arguments{k};
  if isa(name, 'string') && numel(name) == 1
    name = char(name);
  end
  if ~ischar(name) || size(name, 1) ~= 1
    ringmech.internal.fail('badOptions', caller, ['argument %d must be an option name ', ...
                           'such as ''%s''; received %s.'], before + k, names{1}, ...
                           ringmech.internal.received(arguments{k}));
  end
  match = find(strcmpi(name, names), 1);
  if isempty(match)
    list = sprintf('%s, ', names{:});
    ringmech.internal.fail('unknownOption', caller, ['unknown option ''%s'' (argument ', ...
                           '%d); the options are %s.'], name, before + k, list(1:end - 2));
  end
  values{match} = arguments{k + 1};
  given(match) = true;
end
end
