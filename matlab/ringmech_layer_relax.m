function varargout = ringmech_layer_relax(varargin)
%ringmech_layer_relax  The compiled body of ringmech.relax, which the layer calls.
%   [ring, info, run] = ringmech_layer_relax(ring, coef, name, value, ...)
%   takes the arguments of ringmech.relax (one ring, a ring set or a struct array of
%   rings; one coefficient set or a struct array of sets), checks them and relaxes the
%   rings in compiled code, in slices of a bounded number of steps. While the run goes
%   on, run is the unfinished run, handed back for the next slice with
%   [ring, info, run] = ringmech_layer_relax(run, ring), and info holds the slice's
%   trace. When it has ended, ring is the relaxed ring (or rings) and run is [] with info
%   the report of one ring, or run.report the report of a batch, one column per ring.
%   A refused call gives run a refusal (a struct with fields message and identifier,
%   which ringmech.relax raises with error(run)). Call ringmech.relax.
%
%   Example:
%     help ringmech.relax
%
%   See also ringmech.relax.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_layer_relax:notBuilt', ['The compiled entry %s.%s was not found. Build it with ', ...
      'build_plugins (in the matlab folder) or scripts/build (into build/octave), and ', ...
      'put the folder that holds it on the path.'], 'ringmech_layer_relax', mexext);
