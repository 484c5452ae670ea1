function varargout = help(varargin)
%ringmech.help  The overview of ringmech: every function, one line each.
%   ringmech.help() prints the overview of ringmech: what each function of the layer and
%   each plug-in does, one line each, and where the model is described. It is the text of
%   the Contents.m file in the +ringmech folder, which MATLAB shows for help ringmech.
%   GNU Octave 7.3 reads no overview of a namespace (its help ringmech answers "'ringmech'
%   is not documented"), so in Octave call ringmech.help(), or help ringmech.Contents.
%   text = ringmech.help() returns the text instead of printing it.
%   help ringmech.NAME shows the help of one function, with an example.
%
%   Errors: ringmech:argumentCount (an argument, or more than one output). When
%   Contents.m is not there (a source tree that nothing was built into), it says so, or
%   returns ''.
%
%   Example:
%     ringmech.help()                    % the overview
%     text = ringmech.help();
%     isempty(strfind(text, 'ringmech.relax'))   % false: it lists ringmech.relax
%
%   See also ringmech.doc, ringmech.examples, ringmech.version.

caller = 'ringmech.help';
if nargin > 0
  ringmech.internal.fail('argumentCount', caller, ['takes no arguments (help ', ...
                         'ringmech.NAME shows one function''s help); received %s.'], ...
                         ringmech.internal.count(nargin, 'argument'));
end
if nargout > 1
  ringmech.internal.outputs(caller, 1, nargout);
end
file = fullfile(fileparts(mfilename('fullpath')), 'Contents.m');
if exist(file, 'file')
  % The leading comment block, each line without its '%' (as help prints it).
  lines = regexp(fileread(file), '\r?\n', 'split');
  last = find(~strncmp(lines, '%', 1), 1) - 1;
  if isempty(last)
    last = numel(lines);
  end
  text = sprintf('%s\n', lines{1:last});
  text = regexprep(text, '(^|\n)%', '$1');
else
  text = '';
end
if nargout > 0
  varargout{1} = text;
elseif isempty(text)
  fprintf('%s: Contents.m, the overview, was not found in %s\n', caller, fileparts(file));
else
  fprintf('%s', text);
end
end
