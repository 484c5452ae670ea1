function trace = recordedRings(caller, info)
%recordedRings  Internal to the ringmech layer: the trace of a run recorded with rings.
%   trace = ringmech.internal.recordedRings(caller, info) returns info.trace when info is
%   the info of one ringmech.relax run made with 'RecordEvery' and 'RecordRings', true
%   (trace fields step, energy and ax, ay, bx, by of 80 rows, a column per record), and
%   raises ringmech:badInfo otherwise: for a batch's struct array it says to give one
%   element.
%
%   Example:
%     trace = ringmech.internal.recordedRings('ringmech.animate', info);

if isstruct(info) && numel(info) ~= 1
  verb = 'give';
  if strcmp(caller, 'ringmech.animate')
    verb = 'animate';
  end
  ringmech.internal.fail('badInfo', caller, ['info is a %s struct array, the info of a ', ...
                         'batch; %s one element, info(k), the info of one run recorded ', ...
                         'with ''RecordRings''.'], ...
                         regexprep(sprintf('%dx', size(info)), 'x$', ''), verb);
end
fields = {'step', 'energy', 'ax', 'ay', 'bx', 'by'};
if ~isstruct(info) || ~isfield(info, 'trace') || ~isstruct(info.trace) || ...
   numel(info.trace) ~= 1 || ~all(isfield(info.trace, fields))
  ringmech.internal.fail('badInfo', caller, ['info holds no recorded rings: give the ', ...
                         'info of ringmech.relax(..., ''RecordEvery'', k, ''RecordRings'', ', ...
                         'true); received %s.'], ringmech.internal.received(info));
end
trace = info.trace;
n = numel(trace.step);
rings = {trace.ax, trace.ay, trace.bx, trace.by};
if n == 0 || ~all(cellfun(@(c) isa(c, 'double') && isequal(size(c), [80, n]), rings))
  ringmech.internal.fail('badInfo', caller, ['info.trace holds no rings, or rings that ', ...
                         'are not 80 x %d doubles, one column per record.'], n);
end
end
