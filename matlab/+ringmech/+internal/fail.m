function fail(mnemonic, caller, format, varargin)
%fail  Internal to the ringmech layer: raises ringmech:MNEMONIC with a message.
%   ringmech.internal.fail(mnemonic, caller, format, ...) raises the error
%   ringmech:<mnemonic> whose message is the caller's name, a colon and the formatted text,
%   e.g. "ringmech.relax: 'Steps' must be ...".
%
%   Example:
%     ringmech.internal.fail('badOption', 'ringmech.relax', 'received %d', 3)

error(['ringmech:', mnemonic], '%s', sprintf(['%s: ', format], caller, varargin{:}));
end
