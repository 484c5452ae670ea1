function file = sweep_result_file(resultDir, index)
%SWEEP_RESULT_FILE  The file that holds the result of one case of a sweep.
%   file = SWEEP_RESULT_FILE(resultDir, index) is resultDir/case_000007.mat for case 7:
%   the name SWEEP_TASK writes and SWEEP_GATHER reads.
%
%   See also SWEEP_TASK, SWEEP_GATHER.

file = fullfile(resultDir, sprintf('case_%06d.mat', index));
end
