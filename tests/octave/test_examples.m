function test_examples()
% The examples run as a user runs them, each in a fresh folder: relax_demo prints the
% figures of its trace (the energy and step length of the steps it shows: those its chunks
% of calls printed before it relaxed in one call), how it stopped and the measures of the
% relaxed ring, and draws its picture; staged_tension relaxes its 21 stages, the enclosed
% area falling at every stage, says how each ended, and draws its picture; the sweep's
% cases record how they ended, and its summary groups them.
examples = fullfile(getenv('RINGMECH_SOURCE_DIR'), 'examples');
addpath(examples);
here = pwd();
work = tempname();
mkdir(work);
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
cleanup = onCleanup(@() leave(here, work));
cd(work);

text = evalc('relax_demo');
% The energy of each step shown, bit for bit what the chunks of the earlier demo printed.
expected = {
  '       1  5.21414165464693            0.005'
  '       2  5.21160509431977            0.005'
  '       5  5.20437552880388            0.005'
  '      10  5.19324019034468            0.005'
  '      20  5.17282523895105            0.005'
  '      50  5.11657345124172            0.005'
  '     100  5.03089814975444            0.005'
  '     200  4.887574767852              0.005'
  '     500  4.63557642602101            0.005'
  '    1000  4.47269168927735            0.005'
  '    1444  4.44282170401895            0.005'
  '    1445  4.44282184134173           0.0025'
  '    1446  4.44282199667794          0.00125'
  '    1447  4.44282209595124         0.000625'
  '    1448  4.44282215098156        0.0003125'
  'a step was rejected again after 4 halvings of the step length: the energy no longer falls along the forces.'
  'The rejected step''s energy: 4.4428221798442'
  'net force [-2.33169e-14, 0.188848]'
  'Enclosed area 2.008553 -> 1.458117; cell areas 0.014123..0.014123 -> 0.005091..0.014251'
  'Contour A length 6.281571 -> 5.452268; lateral edges 0.200000..0.200000 -> 0.197402..0.212177'};
for k = 1:numel(expected)
  expect(~isempty(strfind(text, expected{k})), 'relax_demo did not print "%s":\n%s', ...
         expected{k}, text);
end
expect(exist(fullfile(work, 'relax_demo.png'), 'file') ~= 0, 'relax_demo drew no picture');

text = evalc('staged_tension');
rows = regexp(text, '\n\s*(\d+)\s+[\d.]+\s+(\d+)\s+\S+\s+([\d.]+)\s+(\w+)', 'tokens');
area = cellfun(@(r) str2double(r{3}), rows);
ended = cellfun(@(r) r{4}, rows, 'UniformOutput', false);
expect(numel(rows) == 21 && all(diff(area) < 0), ...
       'staged_tension: %d stages, enclosed areas %s', numel(rows), mat2str(area, 7));
expect(all(ismember(ended, {'steps', 'tolerance', 'rejected', 'stationary', 'nonfinite'})), ...
       'staged_tension: stages ended %s', strjoin(ended, ', '));
expect(exist(fullfile(work, 'staged_tension.png'), 'file') ~= 0, ...
       'staged_tension drew no picture');
% The sweep example's cases, serially: each records how it ended, its largest force and the
% residual of its ring; each tension relaxed stalls and balanced balances; the summary
% groups them, balanced first.
addpath(fullfile(examples, 'sweep'));
cases = sweep_read_cases(fullfile(examples, 'sweep', 'cases.csv'));
results = sweep_serial(cases);
text = evalc('counts = sweep_summary(results);');
asked = strcmp({cases.Method}, 'balance');
expect(all([results.ok]) && counts.balanced == 4 && counts.rejected == 4 && ...
       isequal(strcmp({results.stop}, 'balanced'), asked) && ...
       all([results(asked).residual] <= 1e-8) && all([results(~asked).residual] > 1e-4) && ...
       isequal([results.maxForce], arrayfun(@(r) r.info.maxForce, results(:).')), ...
       'the sweep''s cases: %s', text);
expect(~isempty(strfind(text, 'in all: 4 balanced, 4 stalled')) && ...
       strfind(text, '4 balanced') < strfind(text, '4 stalled'), ...
       'sweep_summary printed:\n%s', text);
fprintf(['test_examples: relax_demo prints its figures, staged_tension its %d stages, ', ...
         'the sweep''s %d cases their ends\n'], numel(rows), numel(results));
end

function leave(here, work)
cd(here);
rmdir(work, 's');
end

function expect(condition, varargin)
if ~condition
  error('test_examples:failed', varargin{:});
end
end
