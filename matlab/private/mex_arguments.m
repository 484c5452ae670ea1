function args = mex_arguments(api, compiler)
%MEX_ARGUMENTS  The options of MATLAB's mex for one compiled entry of build_plugins.
%   ARGS = MEX_ARGUMENTS(API, COMPILER) returns the first arguments of the mex call that
%   builds an entry for the target API API ('R2017b', API 7.3, or 'R2018a', API 8.0) with
%   the selected C++ compiler COMPILER, as mex.getCompilerConfigurations('C++',
%   'Selected') describes it (its Manufacturer, ShortName and Name): the API option, and
%   the compiler flags that build the kernel as C++17 with every operation rounded on its
%   own, and with the thread library that a batch of rings runs on.
%     Microsoft (Visual C++):          COMPFLAGS=$COMPFLAGS /std:c++17 /fp:strict
%     GNU (g++ on Linux, MinGW64 on Windows), Apple (Xcode Clang), any other Clang:
%                                      CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off
%                                      -fno-fast-math -pthread, LDFLAGS=$LDFLAGS -pthread
%   Another compiler, no compiler or another API raises build_plugins:compiler or
%   build_plugins:api, naming what was found.
%
%   Example:
%     cc = mex.getCompilerConfigurations('C++', 'Selected');
%     args = mex_arguments('R2017b', cc);   % {'-R2017b', 'CXXFLAGS=...', 'LDFLAGS=...'} with g++
%
%   See also build_plugins, mex.

if ~any(strcmp(api, {'R2017b', 'R2018a'}))
  error('build_plugins:api', ['The target API of a compiled entry is R2017b or R2018a, ', ...
        'not %s.'], describe(api));
end
if isempty(compiler)
  error('build_plugins:compiler', ['No C++ compiler is selected for mex: choose one with ', ...
        'mex -setup C++.']);
end
manufacturer = field(compiler, 'Manufacturer');
shortName = field(compiler, 'ShortName');
if strcmp(manufacturer, 'Microsoft')
  flags = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:strict'};
elseif any(strcmp(manufacturer, {'GNU', 'Apple'})) || ~isempty(regexpi(shortName, 'clang', 'once'))
  flags = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math -pthread', ...
           'LDFLAGS=$LDFLAGS -pthread'};
else
  error('build_plugins:compiler', ['The selected C++ compiler is %s (Manufacturer %s, ', ...
        'ShortName %s); build_plugins knows the flags of Microsoft Visual C++, GNU ', ...
        '(g++, MinGW64) and Clang (Xcode or other). Choose one of them with ', ...
        'mex -setup C++.'], describe(field(compiler, 'Name')), describe(manufacturer), ...
        describe(shortName));
end
args = [{['-', api]}, flags];
end

% A property of the compiler description as text ('' if it has none).
function value = field(compiler, name)
value = '';
if isstruct(compiler) && isfield(compiler, name)
  value = compiler.(name);
elseif isobject(compiler) && isprop(compiler, name)
  value = compiler.(name);
end
if isa(value, 'string') && numel(value) == 1
  value = char(value);
end
if ~ischar(value)
  value = '';
end
end

function text = describe(value)
if ischar(value) && ~isempty(value)
  text = ['''', value, ''''];
else
  text = '(none)';
end
end
