function test_sweep_summary()
% sweep_summary on a table of made-up results, one or more of each kind of ending: the
% groups come balanced, converged, stalled, the other endings of a run or a balance, an
% unknown ending, failed, each under what its ending means; each case that ran shows its
% largest force and residual (a fold its cell, a collapse its edge, as ringmech.balance's
% info names them), each failed case its message, identifier and parameters; counts has a
% field per ending, info.stop's values as they are, balanced first.
addpath(fullfile(getenv('RINGMECH_SOURCE_DIR'), 'examples', 'sweep'));
rows = {
  % stop ('' for a failed case), largest force, residual
  'rejected', 0.25, 0.125
  'balanced', 1e-9, 2e-10
  'steps', 0.5, 0.375
  'rejected', 0.75, 0.625
  'tolerance', 1e-4, 3e-5
  'fold', 2, 3
  'someday', 4, 5
  '', [], []
  '', [], []
  'collapse', 6, 7};
results = [];
for k = 1:size(rows, 1)
  r = sweep_record(k, struct('bTension', 0.1 * k, 'cellStiff', 300, 'Steps', []));
  if isempty(rows{k, 1})
    r.identifier = sprintf('ringmech:case%d', k);
    r.message = sprintf('the message of case %d', k);
  else
    r.ok = true;
    [r.stop, r.maxForce, r.residual] = rows{k, :};
  end
  results = [results, r];   %#ok<AGROW>
end
results(9).inputs = [];
results(6).info = struct('edge', [], 'cell', 12);
results(10).info = struct('edge', struct('kind', 'lateral', 'index', 41, 'length', 9.5e-5), ...
                          'cell', []);
text = evalc('counts = sweep_summary(results);');
headings = {'1 balanced: a balance: the residual within the tolerance, and stable', ...
            '1 converged: ', '2 stalled: the energy no longer falls along the forces', ...
            '1 at the step limit: ', '1 folded: no balance: ', '1 collapsed: no balance: ', ...
            '1 ended ''someday'': ', '2 failed: '};
at = cellfun(@(h) firstAt(text, h), headings);
expect(all(at > 0) && issorted(at), 'the groups are missing or out of order:\n%s', text);
for k = find(~cellfun('isempty', rows(:, 1)))'
  expect(~isempty(regexp(text, sprintf('\\n\\s+%d\\s+%s\\s+%s', k, num2str(rows{k, 2}), ...
         num2str(rows{k, 3})), 'once')), 'case %d is not listed with its force and residual:\n%s', ...
         k, text);
end
expect(~isempty(regexp(text, '\n\s+6\s+2\s+3\s+cell 12\n', 'once')) && ...
       ~isempty(regexp(text, '\n\s+10\s+6\s+7\s+lateral edge 41, length 9.5e-05\n', ...
                       'once')), 'the fold''s cell or the collapse''s edge is missing:\n%s', text);
expect(firstAt(text, '    1  0.25') < firstAt(text, '    4  0.75') && ...
       firstAt(text, '2 stalled') < firstAt(text, '    1  0.25'), ...
       'the stalled cases are not under their heading, in order:\n%s', text);
expect(firstAt(text, ['case 8: the message of case 8 (ringmech:case8)', sprintf('\n'), ...
       '      parameters: bTension = 0.8, cellStiff = 300']) > 0 && ...
       firstAt(text, 'parameters: none given') > firstAt(text, 'case 9: the message of case 9'), ...
       'the failed cases lack their message, identifier or parameters:\n%s', text);
expect(firstAt(text, ['in all: 1 balanced, 1 converged, 2 stalled, 1 at the step limit, ', ...
       '1 folded, 1 collapsed, 1 ended ''someday'', 2 failed']) > 0, ...
       'the last line reads otherwise:\n%s', text);
names = fieldnames(counts);
expect(counts.balanced == 1 && counts.tolerance == 1 && counts.rejected == 2 && ...
       counts.steps == 1 && counts.fold == 1 && counts.collapse == 1 && counts.someday == 1 && ...
       counts.failed == 2 && counts.nonfinite == 0 && counts.stationary == 0 && ...
       strcmp(names{1}, 'balanced'), 'counts: %s', disp_(counts));
text = evalc('none = sweep_summary(results([]));');
expect(~isempty(strfind(text, 'in all: none')) && none.rejected == 0, ...
       'an empty sweep: %s', text);
fprintf('test_sweep_summary: %d cases in %d groups, in order\n', numel(results), ...
        numel(headings));
end

function at = firstAt(text, piece)
at = strfind(text, piece);
if isempty(at)
  at = 0;
else
  at = at(1);
end
end

function text = disp_(value)
text = evalc('disp(value)');
end

function expect(condition, varargin)
if ~condition
  error('test_sweep_summary:failed', varargin{:});
end
end
