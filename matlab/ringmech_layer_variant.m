function varargout = ringmech_layer_variant(varargin)
%ringmech_layer_variant  The compiled body of ringmech.variant, which the layer calls.
%   [v, failure] = ringmech_layer_variant()
%   takes the arguments of ringmech.variant, checks them and does its work in compiled
%   code; failure is [] or, when the arguments are refused, a struct with fields message
%   and identifier, which ringmech.variant raises with error(failure). Call ringmech.variant.
%
%   Example:
%     help ringmech.variant
%
%   See also ringmech.variant.

% This file holds the help; the compiled entry beside it takes precedence when called.
error('ringmech_layer_variant:notBuilt', ['The compiled entry %s.%s was not found. Build it with ', ...
      'build_plugins (in the matlab folder) or scripts/build (into build/octave), and ', ...
      'put the folder that holds it on the path.'], 'ringmech_layer_variant', mexext);
