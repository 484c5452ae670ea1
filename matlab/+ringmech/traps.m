function varargout = traps(varargin)
%ringmech.traps  What the in-place traps do on this host.
%   ringmech.traps() runs each row of the table of in-place traps of RING_FORCES and
%   RING_RELAX that runs alike in MATLAB and Octave (a copy, a view, snapshots, a
%   function's argument, numbers written in a function's code, a copied cell array, a
%   range, x0 * 1, one array as two arguments) on a sample ring, through the plug-ins on
%   the path. For each row it prints what the raw plug-in did to the caller's variables
%   (and to numbers written in the code), next to what GNU Octave 7.3 does, and whether
%   the layer (ringmech.forces, ringmech.relax), used the same way, left every variable
%   as it was and returned what the plug-in returns on fresh copies, bit for bit. It
%   reports and never raises an error over what a host does: a MATLAB user can run it and
%   send the output, with the release, to the developers. It takes about 0.1 s in
%   Octave 7.3 here.
%
%   Some rows write into numbers written in a function's code, and a host may keep such a
%   number changed for the rest of the session. So ringmech.traps writes the functions of
%   the table into a folder of its own under tempdir, runs them from there, and clears
%   and deletes them afterwards, also after an error.
%
%   report = ringmech.traps() also returns a struct array, one element per row, with
%   fields name, label, questions (a cell array of text), answers and octave (logical
%   rows: this host's answers and GNU Octave 7.3's), layer (true when the layer behaved
%   as described) and layerText (what differed, or ''); a row whose raw column could not
%   run has empty answers and its error in layerText.
%
%   Errors: ringmech:tempFolder (no folder of its own could be made or written under
%   tempdir), ringmech:argumentCount.
%
%   Example:
%     report = ringmech.traps();
%     sameAsOctave = arrayfun(@(r) isequal(r.answers, r.octave), report)
%
%   See also ringmech.forces, ringmech.relax, RING_FORCES, RING_RELAX.

caller = 'ringmech.traps';
if nargout > 1
  ringmech.internal.outputs(caller, 1, nargout);
end
if nargin > 0
  ringmech.internal.fail('argumentCount', caller, 'takes no arguments; received %s.', ...
                         ringmech.internal.count(nargin, 'argument'));
end

% The copy of the table, under a name of its own, in a folder of its own.
folder = tempname(tempdir);
[made, message] = mkdir(folder);
if ~made
  ringmech.internal.fail('tempFolder', caller, ['cannot make the folder %s for the copy ', ...
                         'of its table: %s'], folder, message);
end
[~, suffix] = fileparts(folder);
name = ['ringmech_traps_', regexprep(suffix, '\W', '_')];
text = fileread(fullfile(fileparts(mfilename('fullpath')), '+internal', 'trapTable.m'));
firstLine = regexp(text, '^[^\n]*', 'match', 'once');
text = [strrep(firstLine, 'trapTable', name), text(numel(firstLine) + 1:end)];
file = fullfile(folder, [name, '.m']);
fid = fopen(file, 'w');
if fid < 0
  rmdir(folder);
  ringmech.internal.fail('tempFolder', caller, 'cannot write the copy of its table, %s.', ...
                         file);
end
fwrite(fid, text);
fclose(fid);
addpath(folder);
cleanup = onCleanup(@() removeCopy(folder, file, name));

[rows, ring, coef, args] = feval(name);
if exist('OCTAVE_VERSION', 'builtin')
  host = ['GNU Octave ', OCTAVE_VERSION];
else
  host = ['MATLAB ', version];
end
fprintf('ringmech.traps: the in-place traps on %s, plug-ins in %s\n', host, ...
        fileparts(which('RING_FORCES')));
fprintf('ringmech.traps: the table runs from a copy in %s, removed afterwards\n', folder);
report = struct('name', {}, 'label', {}, 'questions', {}, 'answers', {}, 'octave', {}, ...
                'layer', {}, 'layerText', {});
for r = 1:numel(rows)
  row = rows(r);
  fprintf('%2d. %s\n', r, row.label);
  questions = {};
  answers = false(1, 0);
  layerText = '';
  try
    observed = row.raw(ring, args);
    questions = observed(:, 1).';
    answers = logical([observed{:, 2}]);
  catch err
    layerText = ['the raw plug-in''s column failed: ', err.message];
  end
  for q = 1:numel(questions)
    fprintf('    raw plug-in: %s: %s (Octave 7.3: %s)\n', questions{q}, yesNo(answers(q)), ...
            yesNo(row.octave(q)));
  end
  layer = false;
  if isempty(layerText)
    try
      row.layer(ring, coef, args);
      layer = true;
    catch err
      layerText = err.message;
    end
  end
  if layer
    fprintf(['    layer: no variable changed; every result as the plug-in''s on fresh ', ...
             'copies, bit for bit\n']);
  else
    fprintf('    layer: NOT AS DESCRIBED: %s\n', layerText);
  end
  report(end + 1) = struct('name', row.name, 'label', row.label, 'questions', {questions}, ...
                           'answers', answers, 'octave', row.octave, 'layer', layer, ...
                           'layerText', layerText);   %#ok<AGROW>
end
asOctave = 0;
for r = 1:numel(report)
  asOctave = asOctave + isequal(report(r).answers, report(r).octave);
end
fprintf(['ringmech.traps: %d of %d rows as in Octave 7.3; the layer as described in %d ', ...
         'of %d\n'], asOctave, numel(report), sum([report.layer]), numel(report));
if nargout > 0
  varargout{1} = report;
end
end

function text = yesNo(answer)
if answer
  text = 'yes';
else
  text = 'no';
end
end

% Clears the copy of the table from memory and deletes it and its folder.
function removeCopy(folder, file, name)
clear(name);
rmpath(folder);
if exist(file, 'file')
  delete(file);
end
if exist(folder, 'dir')
  rmdir(folder);
end
end
