function given = options(caller, names, arguments, before)
%options  Internal to the ringmech layer: reads name-value options.
%   given = ringmech.internal.options(caller, names, arguments, before) reads the cell
%   array arguments as pairs of an option name (text, matched to names without regard to
%   case) and a value, and returns a struct with one field per option given, under its
%   name as spelled in names; a later pair overrides an earlier one. before is the number
%   of arguments the caller took ahead of the options, for the positions in its errors:
%   ringmech:badOptions for an odd count or a name that is not text, ringmech:unknownOption
%   for a name not in names.
%
%   Example:
%     given = ringmech.internal.options('ringmech.relax', {'StepLength', 'Steps'}, ...
%                                       {'steps', 100}, 2);   % given.Steps is 100

given = struct();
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
  given.(names{match}) = arguments{k + 1};
end
end
