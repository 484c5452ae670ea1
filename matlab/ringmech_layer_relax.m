function varargout = ringmech_layer_relax(varargin)
%ringmech_layer_relax  The compiled body of ringmech.relax, which the layer calls.
%   [ring, info] = ringmech_layer_relax(ring, coef, name, value, ...)
%   takes the arguments of ringmech.relax, checks them and does its work in compiled
%   code. When the run ended, ring is the relaxed ring and info its report; otherwise
%   ring is [] and info is a refusal (a struct with fields message and identifier, which
%   ringmech.relax raises with error(info)), or a struct with a field batch when ring or
%   coef is a struct array (ringmech.relax then relaxes the batch), or the run that goes on: a run goes in
%   slices of a bounded number of steps, info.run is handed back for the next slice,
%   [ring, info] = ringmech_layer_relax(info.run), and info.slice is the report so far.
%   Call ringmech.relax.
%
%   Example:
%     help ringmech.relax
%
%   See also ringmech.relax.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_layer_relax:notBuilt', ['The compiled entry %s.%s was not found. Build it with ', ...
      'build_plugins (in the matlab folder) or scripts/build (into build/octave), and ', ...
      'put the folder that holds it on the path.'], 'ringmech_layer_relax', mexext);
