function test_mex_arguments()
% The options build_plugins gives MATLAB's mex, chosen from the selected C++ compiler as
% mex.getCompilerConfigurations('C++', 'Selected') describes it, for each target API:
% Visual C++ gets COMPFLAGS with /std:c++17 /fp:strict, g++ (Linux), MinGW64 (Windows) and
% Clang (Xcode, or any other) get CXXFLAGS with -std=c++17 -ffp-contract=off -fno-fast-math
% -pthread and LDFLAGS with -pthread;
% any other compiler, no compiler and an unknown API are refused, naming what was found.
% The chooser is private to build_plugins (matlab/private), so a copy of it is called here.
% The descriptions are those MATLAB reports (Name, Manufacturer, ShortName), as structs.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
folder = tempname();
mkdir(folder);
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() rmdir(folder, 's'));
copyfile(fullfile(root, 'matlab', 'private', 'mex_arguments.m'), folder);
addpath(folder);

msvc = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:strict'};
gnu = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off -fno-fast-math -pthread', ...
       'LDFLAGS=$LDFLAGS -pthread'};
rows = {
  % Name, Manufacturer, ShortName, the flags
  'Microsoft Visual C++ 2019',         'Microsoft', 'MSVCPP160',   msvc
  'Microsoft Visual C++ 2022',         'Microsoft', 'MSVCPP170',   msvc
  'MinGW64 Compiler (C++)',            'GNU',       'mingw64-g++', gnu
  'Xcode Clang++',                     'Apple',     'Clang++',     gnu
  'g++',                               'GNU',       'g++',         gnu
  'Clang++ (a compiler of its own)',   'LLVM',      'clang++',     gnu
};
for r = 1:size(rows, 1)
  compiler = struct('Name', rows{r, 1}, 'Manufacturer', rows{r, 2}, 'ShortName', rows{r, 3}, ...
                    'Language', 'C++');
  for api = {'R2017b', 'R2018a'}
    args = mex_arguments(api{1}, compiler);
    expect(isequal(args, [{['-', api{1}]}, rows{r, 4}]), '%s, %s: mex gets %s', rows{r, 1}, ...
           api{1}, strjoin(args, ' | '));
  end
end
% The choice follows the compiler alone (not ispc): a Manufacturer is enough.
expect(isequal(mex_arguments('R2017b', struct('Manufacturer', 'GNU')), [{'-R2017b'}, gnu]), ...
       'a description with only its Manufacturer is not read');

refused = {
  % the API, the compiler, pieces of the message
  'R2017b', struct('Name', 'Intel oneAPI 2024 for C++', 'Manufacturer', 'Intel', ...
                   'ShortName', 'INTELCPP24'), 'build_plugins:compiler', ...
            {'''Intel oneAPI 2024 for C++''', 'Manufacturer ''Intel''', 'ShortName ''INTELCPP24''', 'mex -setup C++'}
  'R2018a', struct('Name', 'x', 'Manufacturer', '', 'ShortName', ''), 'build_plugins:compiler', ...
            {'''x''', 'Manufacturer (none)'}
  'R2017b', [], 'build_plugins:compiler', {'No C++ compiler is selected', 'mex -setup C++'}
  'R2019a', struct('Name', 'g++', 'Manufacturer', 'GNU', 'ShortName', 'g++'), 'build_plugins:api', ...
            {'R2017b or R2018a', '''R2019a'''}
  '-R2017b', struct('Name', 'g++', 'Manufacturer', 'GNU', 'ShortName', 'g++'), 'build_plugins:api', ...
            {'''-R2017b'''}
};
for r = 1:size(refused, 1)
  [api, compiler, id, pieces] = refused{r, :};
  try
    args = mex_arguments(api, compiler);
    expect(false, 'row %d: accepted, giving %s', r, strjoin(args, ' | '));
  catch err
    if strcmp(err.identifier, 'test_mex_arguments:failed')
      rethrow(err);
    end
    expect(strcmp(err.identifier, id), 'row %d: %s (%s), expected %s', r, err.identifier, ...
           err.message, id);
    for p = 1:numel(pieces)
      expect(~isempty(strfind(err.message, pieces{p})), 'row %d: the message lacks "%s": %s', ...
             r, pieces{p}, err.message);
    end
  end
end
fprintf(['test_mex_arguments: %d compiler descriptions at both APIs, %d refusals\n'], ...
        size(rows, 1), size(refused, 1));
end

function expect(condition, varargin)
if ~condition
  error('test_mex_arguments:failed', varargin{:});
end
end
