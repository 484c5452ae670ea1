function test_variant()
% ringmech.variant: the variant the compiled code runs is one this CPU runs, the widest of
% them unless RINGMECH_KERNEL narrowed it; a fresh session with RINGMECH_KERNEL naming a
% narrower variant runs that one, and one with a name that is no variant runs the widest,
% with the warning on standard error; ringmech.selftest prints the variant and reports it.
v = ringmech.variant();
expect(iscellstr(v.available) && ~isempty(v.available) && ...
       any(strcmp(v.chosen, v.available)) && strcmp(v.widest, v.available{end}), ...
       'ringmech.variant gives chosen %s, widest %s of %s', v.chosen, v.widest, ...
       strjoin(v.available, ', '));
if isempty(getenv('RINGMECH_KERNEL'))
  expect(strcmp(v.chosen, v.widest), 'without RINGMECH_KERNEL %s runs, not %s', v.chosen, v.widest);
end
[report, printed] = selftest_report();
expect(strcmp(report.variant, v.chosen) && ~isempty(strfind(printed, ...
       sprintf('kernel variant: %s (this CPU runs %s)', v.chosen, strjoin(v.available, ', ')))), ...
       'ringmech.selftest printed:\n%s', printed);

% Fresh sessions with RINGMECH_KERNEL set: the narrowest lane variant, and a name that is none.
octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
folder = fileparts(which('ringmech_layer_variant'));
cases = {v.available{1}, v.available{1}, ''
         'no_such_variant', v.widest, 'RINGMECH_KERNEL=no_such_variant ignored'};
for k = 1:size(cases, 1)
  [setting, want, warned] = cases{k, :};
  command = sprintf(['RINGMECH_KERNEL=%s "%s" --no-gui --norc --no-history --eval ', ...
                     '"addpath(''%s''); v = ringmech.variant(); disp(v.chosen)" 2>&1'], ...
                    setting, octave, folder);
  [status, output] = system(command);
  lines = strsplit(strtrim(output), sprintf('\n'));
  expect(status == 0 && strcmp(strtrim(lines{end}), want) && ...
         (isempty(warned) || ~isempty(strfind(output, warned))), ...
         'RINGMECH_KERNEL=%s: status %d, output:\n%s', setting, status, output);
end
expect(strcmp(lasterr_identifier(@() ringmech.variant(1)), 'ringmech:argumentCount'), ...
       'ringmech.variant(1) is not refused with ringmech:argumentCount');
end

function [report, printed] = selftest_report()
report = [];
printed = evalc('[~, report] = ringmech.selftest();');
end

function id = lasterr_identifier(call)
id = '';
try
  call();
catch err
  id = err.identifier;
end
end

function expect(condition, varargin)
if ~condition
  error('test_variant:failed', varargin{:});
end
end
