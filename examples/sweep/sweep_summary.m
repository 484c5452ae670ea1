function counts = sweep_summary(results)
%SWEEP_SUMMARY  Print how the cases of a sweep ended, in words.
%   SWEEP_SUMMARY(results) prints the cases of results (a struct array from
%   SWEEP_SERIAL, SWEEP_BATCH, SWEEP_PARALLEL or SWEEP_GATHER) in groups by how each
%   ended, each group under a line that says what its ending means, balanced cases
%   first:
%     balanced    a balance (ringmech.balance, info.stop 'balanced'): the residual
%                 within the tolerance, and stable;
%     converged   a relaxation whose largest force fell to its tolerance ('tolerance');
%     stalled     a relaxation whose energy no longer falls along the forces: a step was
%                 rejected again after every halving of the step length ('rejected').
%                 The ring is not in balance; its largest force and residual say how
%                 far it is;
%   then the other endings of either run ('steps', 'stationary', 'nonfinite', 'time'),
%   those of a balance that found none ('fold', 'collapse', 'drift', 'unstable'; the
%   cell or edge named), any other value of info.stop, and last the cases that failed
%   (raised an error), each with its error's message and the parameters of its row.
%   Every case that ran is listed with its largest force component (info.maxForce) and
%   the residual of its ring (see SWEEP_CASE).
%   counts = SWEEP_SUMMARY(results) also returns the number of cases of each ending: a
%   struct with one field per value of info.stop named above, and failed (0 where none
%   ended so), in the order above, and a field for any other value of info.stop a case
%   carries.
%
%   Example:
%     results = sweep_serial(sweep_read_cases('cases.csv'));
%     counts = sweep_summary(results);   % counts.balanced, counts.rejected: 4 and 4
%
%   See also SWEEP_CASE, SWEEP_SERIAL, SWEEP_GATHER, ringmech.balance, ringmech.relax.

groups = endings();
ended = cell(1, numel(results));
for k = 1:numel(results)
  if results(k).ok
    ended{k} = results(k).stop;
  else
    ended{k} = 'failed';
  end
end
others = setdiff(unique(ended), groups(:, 1)');   % an ending not named here
named = strcat('ended ''', others(:), '''');
order = [groups(1:end - 1, :); [others(:), named, ...
         repmat({'an ending of info.stop not described here'}, numel(others), 1)]; ...
         groups(end, :)];
counts = struct();
fprintf('How the %d cases ended:\n', numel(results));
said = {};
for g = 1:size(order, 1)
  in = find(strcmp(ended, order{g, 1}));
  counts.(matlab.lang.makeValidName(order{g, 1})) = numel(in);
  if isempty(in)
    continue;
  end
  fprintf('  %d %s: %s\n', numel(in), order{g, 2}, strjoin(cellstr(order{g, 3}), ...
                                                         sprintf('\n    ')));
  if strcmp(order{g, 1}, 'failed')
    printFailed(results(in));
  else
    printRan(results(in));
  end
  said{end + 1} = sprintf('%d %s', numel(in), order{g, 2});   %#ok<AGROW>
end
if isempty(said)
  said = {'none'};
end
fprintf('  in all: %s\n', strjoin(said, ', '));
end

% The endings in the order they are listed: the value of info.stop (or 'failed'), a word
% for the group and what it means (a cell array for more than one line), in the words of
% ringmech.balance and ringmech.relax.
function groups = endings()
groups = {
  'balanced', 'balanced', 'a balance: the residual within the tolerance, and stable'
  'tolerance', 'converged', 'the largest force fell to the tolerance (ringmech.relax)'
  'rejected', 'stalled', {'the energy no longer falls along the forces', ['(a step ', ...
                          'was rejected again after every halving of the step length)']}
  'steps', 'at the step limit', 'the run made all its steps (''Steps'')'
  'stationary', 'stationary', 'a step moved no node, so no further step would'
  'nonfinite', 'not finite', 'the energy or a force became NaN or infinite'
  'time', 'out of time', 'the run was still going when its time limit passed'
  'fold', 'folded', {'no balance: a step no longer than the step length would turn a', ...
                     'cell area negative'}
  'collapse', 'collapsed', 'no balance: an edge became shorter than ''MinEdge'''
  'drift', 'drifting', {'no balance: the ring moved further than its own size, carried', ...
                        'by a net force that nothing takes'}
  'unstable', 'unstable', {'no stable balance: the residual reached the tolerance at a', ...
                           'saddle, and four kicks did not take the ring off it'}
  'failed', 'failed', 'the case raised an error'};
end

function printRan(results)
fprintf('    %5s  %-14s  %s\n', 'case', 'largest force', 'residual');
for r = results(:)'
  line = sprintf('    %5d  %-14.6g  %.6g', r.index, r.maxForce, r.residual);
  if ~isempty(where(r.info))
    line = sprintf('%-38s  %s', line, where(r.info));
  end
  fprintf('%s\n', line);
end
end

% Where a balance that found none stopped: the cell of a fold, the edge of a collapse.
function text = where(info)
text = '';
if isstruct(info) && isscalar(info) && isfield(info, 'cell') && ~isempty(info.cell)
  text = sprintf('  cell %d', info.cell);
elseif isstruct(info) && isscalar(info) && isfield(info, 'edge') && isstruct(info.edge)
  kind = [info.edge.kind, '-edge'];
  if strcmp(info.edge.kind, 'lateral')
    kind = 'lateral edge';
  end
  text = sprintf('  %s %d, length %.3g', kind, info.edge.index, info.edge.length);
end
end

function printFailed(results)
for r = results(:)'
  fprintf('    case %d: %s (%s)\n', r.index, r.message, r.identifier);
  fprintf('      parameters: %s\n', parameters(r.inputs));
end
end

% The row's parameters as text: "bTension = 0.3, cellStiff = 100".
function text = parameters(row)
text = '';
if isstruct(row) && numel(row) == 1
  for name = fieldnames(row)'
    value = row.(name{1});
    if isempty(value)
      continue;
    elseif isnumeric(value) && isscalar(value)
      value = sprintf('%.6g', value);
    elseif isnumeric(value) || islogical(value)
      value = mat2str(value, 6);
    elseif ~ischar(value)
      value = ['a ', class(value)];
    end
    text = sprintf('%s, %s = %s', text, name{1}, value);
  end
end
if isempty(text)
  text = ', none given (the base model)';
end
text = text(3:end);
end
