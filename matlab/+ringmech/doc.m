function varargout = doc(varargin)
%ringmech.doc  Where the description of the model, doc/model.md, is.
%   ringmech.doc() prints the full path of model.md, the description of the ring model
%   (every energy term and its force, the barrier, the projection, the relaxation, the
%   coefficients, what ringmech.inspect reports) that the help texts refer to as
%   doc/model.md. file = ringmech.doc() returns it instead ('' if it is not there).
%   It lies in the folder doc/ beside the +ringmech folder wherever ringmech is built or
%   installed (the Octave package, build_plugins' folder, a CMake build), and in doc/ at
%   the top of the source tree. When model.md is not there, it says so (and raises no
%   error).
%
%   Errors: ringmech:argumentCount (an argument, or more than one output).
%
%   Example:
%     file = ringmech.doc();   % e.g. .../ringmech-1.2.0/doc/model.md
%     % edit(file), or open it in a browser or a Markdown viewer
%
%   See also ringmech.relax, ringmech.inspect, ringmech.coefficients.

if nargin > 0
  ringmech.internal.fail('argumentCount', 'ringmech.doc', 'takes no arguments; received %s.', ...
                         ringmech.internal.count(nargin, 'argument'));
end
if nargout > 1
  ringmech.internal.outputs('ringmech.doc', 1, nargout);
end
layer = fileparts(mfilename('fullpath'));   % the +ringmech folder
above = fileparts(layer);
candidates = {fullfile(above, 'doc', 'model.md'), ...              % built or installed
              fullfile(fileparts(above), 'doc', 'model.md')};      % the source tree
found = '';
for k = 1:numel(candidates)
  if exist(candidates{k}, 'file')
    found = candidates{k};
    break;
  end
end
if nargout > 0
  varargout{1} = found;
elseif isempty(found)
  fprintf('model.md was not found beside %s\n', layer);
else
  fprintf('%s\n', found);
end
end
