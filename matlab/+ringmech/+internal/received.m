function text = received(value)
%received  Internal to the ringmech layer: a short description of a value for its errors.
%   text = ringmech.internal.received(value) describes value as an error message shows
%   what it received: "the double -1", "the text 'Stepz'", "a 1x79 double array",
%   "a 1x80 complex double array", "a 1x1 struct with fields ax, ay".
%
%   Example:
%     ringmech.internal.received(zeros(1, 79))   % 'a 1x79 double array'

if ischar(value) && size(value, 1) == 1
  text = sprintf('the text ''%s''', value);
elseif isa(value, 'string') && numel(value) == 1
  text = sprintf('the string "%s"', char(value));
elseif (isnumeric(value) || islogical(value)) && numel(value) == 1 && isreal(value) && ...
       ~issparse(value)
  text = sprintf('the %s %.15g', class(value), double(value));
else
  dims = sprintf('%dx', size(value));
  kind = class(value);
  if isnumeric(value) && ~isreal(value)
    kind = ['complex ', kind];
  end
  if issparse(value)
    kind = ['sparse ', kind];
  end
  if isstruct(value)
    text = sprintf('a %s struct', dims(1:end - 1));
    names = fieldnames(value);
    if ~isempty(names)
      text = [text, ' with fields ', sprintf('%s, ', names{:})];
      text = text(1:end - 2);
    end
  elseif isnumeric(value) || islogical(value) || ischar(value)
    text = sprintf('a %s %s array', dims(1:end - 1), kind);
  else
    text = sprintf('a %s %s', dims(1:end - 1), kind);
  end
end
end
