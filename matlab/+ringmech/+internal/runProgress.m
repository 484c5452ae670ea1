function runProgress(what, varargin)
%runProgress  Internal to the ringmech layer: where a long run stands, printed.
%   ringmech.internal.runProgress('start', caller, print) begins a run of caller (such as
%   'ringmech.relax') that goes on in slices; print true prints its progress.
%   ringmech.internal.runProgress('slice', progress) notes where it stands after a slice
%   (a struct of steps, energy, maxForce, finished, rings and seconds, from the compiled
%   entry) and, with print, prints a line at most about once a second: the steps, the
%   energy and largest force of one ring or the rings finished of a batch, and the time.
%   ringmech.internal.runProgress('end') ends the run quietly.
%   ringmech.internal.runProgress('stopped') prints where the run was, unless it ended:
%   the run's onCleanup calls it, so that an interrupted run (Ctrl-C) or one stopped by an
%   error says so before the host's own message.
%
%   Example:
%     ringmech.internal.runProgress('start', 'ringmech.relax', true);
%     stopped = onCleanup(@() ringmech.internal.runProgress('stopped'));

persistent caller print last shown running
switch what
  case 'start'
    [caller, print] = varargin{:};
    last = [];
    shown = -Inf;
    running = true;
  case 'slice'
    last = varargin{1};
    if print && last.seconds - shown >= 1
      shown = last.seconds;
      fprintf('%s: %s, %.1f s\n', caller, where(last), last.seconds);
    end
  case 'end'
    running = false;
  case 'stopped'
    if ~isempty(running) && running && ~isempty(last)
      fprintf('%s: stopped after %.1f s, %s\n', caller, last.seconds, where(last));
    end
    running = false;
end
end

% Where a run stands, in words.
function text = where(p)
if p.rings == 1
  text = sprintf('%d steps, energy %.10g, largest force %.6g', p.steps, p.energy, p.maxForce);
else
  text = sprintf('%d of %d rings finished, %d steps in all', p.finished, p.rings, p.steps);
end
end
