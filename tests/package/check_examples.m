function check_examples(work, source)
% CHECK_EXAMPLES  Runs the installed examples in a fresh session, as a user of the package.
%   CHECK_EXAMPLES(work, source) runs after pkg prefix, local_list and global_list point at
%   the test's folder: after pkg load ringmech, ringmech.examples() names the package's
%   examples/ folder, which holds what examples/examples.txt of the source tree lists,
%   byte for byte; the demo, run from there in the folder work, draws relax_demo.png
%   into work and nothing into the package; ringmech.examples copies the examples into
%   work/study; and there the sweep runs as the tasks of a job array would (sweep_task
%   for each case of its case list, sweep_gather), every case finishing with the results
%   of sweep_serial, bit for bit. Last the README's first run runs as written, pkg load
%   ringmech included, and every claim of its comments holds (ring_readme_run).
pkg('load', 'ringmech');
installed = pkg('list', 'ringmech');
folder = ringmech.examples();
fprintf('>> ringmech.examples()\n%s', evalc('ringmech.examples()'));
check(strcmp(folder, fullfile(installed{1}.dir, 'examples')), ...
      'ringmech.examples() gives %s, outside the package %s', folder, installed{1}.dir);
files = ringmech.internal.exampleFiles(fullfile(source, 'examples'));
check(isequal(ringmech.internal.exampleFiles(folder), files), ...
      'the package''s examples are %s; examples.txt lists %s', ...
      strjoin(ringmech.internal.exampleFiles(folder), ', '), strjoin(files, ', '));
for k = 1:numel(files)
  check(strcmp(fileread(fullfile(folder, files{k})), ...
               fileread(fullfile(source, 'examples', files{k}))), ...
        'the package''s %s differs from the source tree''s', files{k});
end

mkdir(work);
cd(work);
addpath(folder);
fprintf('>> cd %s; addpath(ringmech.examples()); relax_demo\n', work);
text = evalc('relax_demo');
rmpath(folder);
fprintf('%s', regexprep(text, '(^|\n)([^\n]{0,6}\d[^\n]*\n){10,}', '$1   ... (the steps)\n'));
check(exist(fullfile(work, 'relax_demo.png'), 'file') ~= 0, 'relax_demo drew no picture');
check(~exist(fullfile(folder, 'relax_demo.png'), 'file'), 'relax_demo drew into the package');

study = fullfile(work, 'study');
fprintf('>> ringmech.examples(''%s'')\n%s', study, evalc('ringmech.examples(study)'));
cd(fullfile(study, 'sweep'));
cases = sweep_read_cases('cases.csv');
for k = 1:numel(cases)
  evalc('sweep_task(''cases.csv'', k, ''results'')');
end
fprintf('>> sweep_task(''cases.csv'', k, ''results''), k = 1..%d; sweep_gather\n', numel(cases));
text = evalc('[results, missing, failed] = sweep_gather(''results'', numel(cases));');
fprintf('%s', text);
check(isempty(missing) && isempty(failed), 'the sweep lost or failed cases:\n%s', text);
serial = sweep_serial(cases);
check(isequaln(rmfield(results, 'info'), rmfield(serial, 'info')), ...
      'the tasks'' results differ from sweep_serial''s');
fprintf('the installed sweep: %d cases as tasks, equal to sweep_serial bit for bit\n', ...
        numel(cases));

% The README's first run as written, pkg load included, and the claims of its comments.
cd(work);
claims = ring_readme_run(fullfile(source, 'README.md'), true);
check(exist(fullfile(work, 'first_run.png'), 'file') ~= 0, 'the README''s first run drew nothing');
fprintf('>> the README''s first run\nit ran: %s\n', strjoin(claims, ', '));
end

function check(condition, varargin)
if ~condition
  error('check_examples:failed', varargin{:});
end
end
