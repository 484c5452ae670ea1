function test_help_path()
% The help of build/octave, the folder that addpath makes the product: every plug-in's
% help shows, "See also" and Contents.m name only what is on that path (the build
% script is not), Contents.m fits in 80 columns, and ringmech.version gives the number
% of the file VERSION.
folder = getenv('RINGMECH_OCTAVE_DIR');
ring_check_help({folder});
number = strtrim(fileread(fullfile(getenv('RINGMECH_SOURCE_DIR'), 'VERSION')));
if ~strcmp(ringmech.version(), number) || ...
   ~strcmp(which('ringmech.version'), fullfile(folder, '+ringmech', 'version.m'))
  error('test_help_path:failed', 'ringmech.version gives %s from %s, not %s', ...
        ringmech.version(), which('ringmech.version'), number);
end
fprintf('test_help_path: help, See also, Contents.m and ringmech.version %s\n', number);
end
