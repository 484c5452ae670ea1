function [ring, info] = runRest(entry, caller, ring, info, run, arguments)
%runRest  Internal to the ringmech layer: the rest of a run of ringmech.relax or .balance.
%   [ring, info] = ringmech.internal.runRest(entry, caller, ring, info, run, arguments)
%   takes what the compiled entry (a function handle: @ringmech_layer_relax or
%   @ringmech_layer_balance) returned for the arguments of caller (its name, such as
%   'ringmech.relax'; the arguments a cell array) when that was not the end of one ring's
%   run: a refusal, a run that goes on, or the report of a batch. A refusal is raised
%   (after one more call when string scalars were its cause). The run goes on in slices of
%   steps, one compiled call each, so that an interrupt (Ctrl-C) stops it between two
%   slices; the trace of every slice is joined into one. A batch's report, one column per
%   ring, becomes a struct array of reports, and its rings are put back into the rings
%   given (a ring set comes back whole).
%
%   Example:
%     [ring, info, run] = ringmech_layer_relax(ring, coef, 'StepLength', h, 'Steps', Inf);
%     if ~isempty(run)
%       [ring, info] = ringmech.internal.runRest(@ringmech_layer_relax, 'ringmech.relax', ...
%                                                ring, info, run, args);
%     end

if isfield(run, 'identifier')   % refused: once more if strings were the cause
  [ring, info, run] = ringmech.internal.retry(entry, run, arguments);
  if isfield(run, 'identifier')
    error(run);
  end
  if isempty(run)
    return;
  end
end
traces = {};
ringmech.internal.runProgress('start', caller, isfield(run, 'settings') && run.settings(2) ~= 0);
stopped = onCleanup(@runStopped);   %#ok<NASGU> says where the run was if it is stopped
while isfield(run, 'state')   % an unfinished run: its next slice
  if isfield(info, 'trace')
    traces{end + 1} = info.trace;   %#ok<AGROW>
  end
  ringmech.internal.runProgress('slice', info.progress);
  [ring, info, run] = entry(run, arguments{1});
  if isfield(run, 'identifier')
    error(run);
  end
end
ringmech.internal.runProgress('end');
if isempty(run)   % one ring
  if ~isempty(traces)
    info.trace = joinTraces([traces, {info.trace}]);
  end
  return;
end
report = run.report;
if isfield(report, 'trace')
  traces{end + 1} = report.trace;
end
[ring, info] = ringmech.internal.runBatch(caller, ring, report, joinTraces(traces), arguments);
end

% An interrupted run (Ctrl-C) or one stopped by an error says where it was. (A function of
% its own: Octave 7.3 cannot parse this file with the call in an anonymous function.)
function runStopped()
ringmech.internal.runProgress('stopped');
end

% The traces of consecutive slices as one: rows of records, columns of rings.
function trace = joinTraces(traces)
if isempty(traces)
  trace = [];
  return;
end
trace = traces{1};
names = fieldnames(trace);
for k = 1:numel(names)
  parts = cellfun(@(t) t.(names{k}), traces, 'UniformOutput', false);
  if any(strcmp(names{k}, {'ax', 'ay', 'bx', 'by'}))
    trace.(names{k}) = [parts{:}];
  else
    trace.(names{k}) = vertcat(parts{:});
  end
end
end
