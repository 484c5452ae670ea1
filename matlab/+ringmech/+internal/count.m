function text = count(n, noun)
%count  Internal to the ringmech layer: "1 argument", "2 arguments", for its errors.
%   text = ringmech.internal.count(n, noun) is n and noun, with an s unless n is 1.
%
%   Example:
%     ringmech.internal.count(3, 'argument')   % '3 arguments'

if n == 1
  text = sprintf('%d %s', n, noun);
else
  text = sprintf('%d %ss', n, noun);
end
end
