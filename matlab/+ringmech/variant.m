function [v, varargout] = variant(varargin)
%ringmech.variant  Which kernel variant the compiled code runs on this CPU.
%   v = ringmech.variant() returns a struct:
%     chosen      the variant every operation of the model runs: 'avx512', 'avx2',
%                 'sse2' (x86-64), 'neon' (aarch64) or 'scalar'.
%     widest      the widest variant this CPU and operating system run. chosen is
%                 narrower only when the environment variable RINGMECH_KERNEL asked for
%                 it before the plug-ins were first called (for a CPU that slows its
%                 clock on 512-bit code, say); a name that is not a variant this CPU
%                 runs is ignored with one warning on standard error.
%     available   every variant this CPU runs, a cell row, narrowest first.
%   Every variant gives the same bits; the choice changes only the speed
%   (doc/performance.md). Each compiled file asks the CPU once, at its first call.
%
%   Errors: ringmech:argumentCount.
%
%   Example:
%     v = ringmech.variant();
%     fprintf('kernel variant: %s\n', v.chosen);
%
%   See also ringmech.selftest, ringmech.version.

if nargout > 1
  ringmech.internal.outputs('ringmech.variant', 1, nargout);
end
[v, failure] = ringmech_layer_variant(varargin{:});
if ~isempty(failure)
  error(failure);
end
v.available = regexp(v.available, ',', 'split');
end
