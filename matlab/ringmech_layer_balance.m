function varargout = ringmech_layer_balance(varargin)
%ringmech_layer_balance  The compiled body of ringmech.balance, which the layer calls.
%   [ring, info, run] = ringmech_layer_balance(ring, coef, name, value, ...)
%   takes the arguments of ringmech.balance (one ring, a ring set or a struct array of
%   rings; one coefficient set or a struct array of sets), checks them and balances the
%   rings in compiled code, in slices of a bounded number of method steps. While the run
%   goes on, run is the unfinished run, handed back for the next slice with
%   [ring, info, run] = ringmech_layer_balance(run, ring). When it has ended, ring is
%   the ring (or rings) the run ended with and run is [] with info the report of one
%   ring, or run.report the report of a batch, one column per ring. A refused call gives
%   run a refusal (a struct with fields message and identifier, which ringmech.balance
%   raises with error(run)). Call ringmech.balance.
%
%   Example:
%     help ringmech.balance
%
%   See also ringmech.balance.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_layer_balance:notBuilt', ['The compiled entry %s.%s was not found. Build it with ', ...
      'build_plugins (in the matlab folder) or scripts/build (into build/octave), and ', ...
      'put the folder that holds it on the path.'], 'ringmech_layer_balance', mexext);
