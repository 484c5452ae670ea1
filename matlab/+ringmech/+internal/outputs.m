function outputs(caller, most, requested)
%outputs  Internal to the ringmech layer: refuses more outputs than a function returns.
%   ringmech.internal.outputs(caller, most, requested) raises ringmech:argumentCount,
%   "ringmech.forces: returns at most 3 outputs; 4 were requested.", when requested
%   (the caller's nargout) is more than most; otherwise it does nothing. A layer function
%   declares varargout (after its named outputs, left unset where it has them) and checks
%   nargout first, so that too many outputs are refused with the layer's identifier and
%   not with the host's own error.
%
%   Example:
%     if nargout > 3, ringmech.internal.outputs('ringmech.forces', 3, nargout); end

if requested > most
  ringmech.internal.fail('argumentCount', caller, 'returns at most %s; %d were requested.', ...
                         ringmech.internal.count(most, 'output'), requested);
end
end
