function results = sweep_parallel(cases, workers)
%SWEEP_PARALLEL  Run every case of a sweep in parallel workers on this machine.
%   results = SWEEP_PARALLEL(cases) runs SWEEP_CASE on every element of the case list
%   cases in parallel and returns the same struct array as SWEEP_SERIAL, bit for bit:
%   each case is built from its row alone, whichever worker runs it.
%   results = SWEEP_PARALLEL(cases, workers) uses at most that many workers.
%
%   Octave: parcellfun of the parallel package (pkg load parallel; Debian's
%   octave-parallel), with as many workers as nproc by default. MATLAB: parfor, with the
%   pool of the Parallel Computing Toolbox (untested here).
%
%   Example:
%     cases = sweep_read_cases('cases.csv');
%     results = sweep_parallel(cases, 4);
%     isequal(results, sweep_serial(cases))
%
%   See also SWEEP_CASE, SWEEP_SERIAL, SWEEP_TASK.

n = numel(cases);
out = cell(size(cases));
if exist('OCTAVE_VERSION', 'builtin')
  pkg load parallel
  if nargin < 2
    workers = nproc;
  end
  out(:) = parcellfun(min(workers, max(n, 1)), @sweep_case, num2cell(cases(:)), ...
                      num2cell((1:n).'), 'UniformOutput', false, 'VerboseLevel', 0);
else
  if nargin < 2
    workers = Inf;
  end
  parfor (k = 1:n, workers)
    out{k} = sweep_case(cases(k), k);
  end
end
results = reshape([out{:}], size(cases));
end
