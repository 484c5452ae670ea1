function varargout = ringmech_layer_relax_batch(varargin)
%ringmech_layer_relax_batch  The compiled body of ringmech.relax for many rings.
%   [ring, info, ended, run, failure] = ringmech_layer_relax_batch(ring, coef, name, value, ...)
%   takes the arguments of ringmech.relax with a struct array of rings or of coefficient
%   sets, checks them and relaxes every ring in compiled code, on 'Threads' threads.
%   ring and info are 1 x e struct arrays of the rings that ended in this call, and ended
%   their positions in the batch; an element whose ring or coefficient set was refused
%   has info.stop 'error' and the refusal in info.error. failure is [] or a refusal of
%   the whole call (a struct with fields message and identifier, which ringmech.relax
%   raises with error(failure)). The batch goes in slices: run is [] once every ring
%   ended, else the rings that go on, packed; [ring, info, ended, run, failure] =
%   ringmech_layer_relax_batch(run, rings) runs the next slice, rings being the first
%   call's ring argument. Call ringmech.relax.
%
%   Example:
%     help ringmech.relax
%
%   See also ringmech.relax.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_layer_relax_batch:notBuilt', ['The compiled entry %s.%s was not found. Build it ', ...
      'with build_plugins (in the matlab folder) or scripts/build (into build/octave), and ', ...
      'put the folder that holds it on the path.'], 'ringmech_layer_relax_batch', mexext);
