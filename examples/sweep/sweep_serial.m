function results = sweep_serial(cases)
%SWEEP_SERIAL  Run every case of a sweep, one after another.
%   results = SWEEP_SERIAL(cases) runs SWEEP_CASE on every element of the case list
%   cases (a struct array, e.g. from SWEEP_READ_CASES) and returns the results as a
%   struct array of the same size: results(k) is case k. A failed case is a result with
%   ok false; see SWEEP_CASE.
%
%   Example:
%     results = sweep_serial(sweep_read_cases('cases.csv'));
%     energy = NaN(size(results));        % one element per case, NaN where it failed
%     ok = [results.ok];
%     energy(ok) = [results(ok).energy];
%     sweep_summary(results);             % how each case ended
%
%   See also SWEEP_CASE, SWEEP_SUMMARY, SWEEP_BATCH, SWEEP_PARALLEL, SWEEP_TASK.

out = cell(size(cases));
for k = 1:numel(cases)
  out{k} = sweep_case(cases(k), k);
end
results = reshape([out{:}], size(cases));
end
