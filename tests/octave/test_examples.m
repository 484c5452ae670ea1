function test_examples()
% The examples run as a user runs them, each in a fresh folder: relax_demo prints the
% figures of its descent's trace (the energy and step length of the steps it shows), how
% the descent stopped and the state it stalled in, the balance it finds beside it and the
% measures of the three rings, and draws its picture; staged_tension balances its 21
% stages, each from the last, every one 'balanced' within the tolerance, the enclosed area
% falling at every stage, the descent beside it stalling, and draws its picture; the
% sweep's cases, relaxations and balances, record how they ended, and its summary groups
% them, balanced first.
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
expected = {
  '       1  3.36085995840146            0.005'
  '       2  3.36005842586636            0.005'
  '       5  3.35773307378351            0.005'
  '      10  3.35405486641235            0.005'
  '     100  3.29948070681506            0.005'
  '    1000  3.1348957727379             0.005'
  '    1563  3.12738951847434            0.005'
  '    1564  3.12738967634855           0.0025'
  '    1567  3.12738997001902        0.0003125'
  'The descent stopped after 1567 steps ('
  'a step was rejected again after 4 halvings of the step length: the energy no longer falls along the forces.'
  'net force [-1.30312e-14, 0.125988]'
  'The balance: ''balanced'' after 68 method steps (4493 force evaluations, '
  'residual 6.93e-10, stable 1.'
  'the radius limit takes [1.473e-12, 0.1626] on 8 nodes of contour A.'
  'ringmech.inspect''s verdict of the balance: balanced.'
  'initial          2.008553          6.281571           0.014123'
  'stalled          1.695747          5.821283           0.010655'
  'balanced         1.543449          5.600239           0.007777'};
for k = 1:numel(expected)
  expect(~isempty(strfind(text, expected{k})), 'relax_demo did not print "%s":\n%s', ...
         expected{k}, text);
end
expect(exist(fullfile(work, 'relax_demo.png'), 'file') ~= 0, 'relax_demo drew no picture');

text = evalc('staged_tension');
rows = regexp(text, ['\n\s*(\d+)\s+([\d.]+)\s+(\d+)\s+(\S+)\s+(\w+)\s+([\d.]+)\s+', ...
                     '([\d.]+)\s+(\w+)'], 'tokens');
column = @(j) cellfun(@(r) r{j}, rows, 'UniformOutput', false);
residual = str2double(column(4));
area = str2double(column(6));
expect(numel(rows) == 21 && all(strcmp(column(5), 'balanced')) && all(residual <= 1e-8) && ...
       all(diff(area) < 0), 'staged_tension: %d stages, %s, residuals %s, areas %s', ...
       numel(rows), strjoin(column(5), ', '), mat2str(residual, 3), mat2str(area, 7));
expect(all(ismember(column(8), {'steps', 'tolerance', 'rejected', 'stationary', 'nonfinite'})), ...
       'staged_tension: the descents ended %s', strjoin(column(8), ', '));
shortest = regexp(text, 'their shortest ([\d.]+) times its threshold', 'tokens', 'once');
expect(~isempty(shortest) && str2double(shortest{1}) > 1, ...
       'staged_tension: the raised edges fell below their threshold:\n%s', text);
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
fprintf(['test_examples: relax_demo prints its figures, staged_tension its %d balances, ', ...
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
