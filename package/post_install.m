function post_install(desc)
% POST_INSTALL  Run by pkg install: copies each plug-in's help text beside it.
%   pkg install puts the m-files in the package's folder (desc.dir) and the compiled
%   plug-ins in its architecture-dependent folder, and help NAME finds the help of a
%   compiled file only beside it. The architecture-dependent folder comes first on the
%   path, so the compiled plug-in is still what a call runs.
compiled = dir(fullfile(desc.archprefix, '*', ['*.', mexext]));
for k = 1:numel(compiled)
  name = compiled(k).name(1:end - numel(mexext) - 1);
  helpFile = fullfile(desc.dir, [name, '.m']);
  if exist(helpFile, 'file')
    copyfile(helpFile, fullfile(compiled(k).folder, [name, '.m']));
  end
end
end
