function [ring, info] = relaxBatch(arguments)
%relaxBatch  Internal to the ringmech layer: ringmech.relax for a batch of rings.
%   [ring, info] = ringmech.internal.relaxBatch(arguments) takes the arguments of
%   ringmech.relax (a cell array) whose ring or coefficient set is a struct array, runs
%   the compiled batch slice after slice, so that an interrupt (Ctrl-C) stops it between
%   two slices, and returns struct arrays of the size of the larger of the two.
%
%   Example:
%     [ring, info] = ringmech.internal.relaxBatch({rings, coef, 'StepLength', h, 'Steps', n});

[ring, info, run, failure] = ringmech_layer_relax_batch(arguments{:});
if ~isempty(failure)   % refused: once more if strings were the cause
  [ring, info, run, failure] = ringmech.internal.retry(@ringmech_layer_relax_batch, failure, arguments);
  if ~isempty(failure)
    error(failure);
  end
end
while ~isempty(run)
  index = run.index;
  [slice, sliceInfo, run, failure] = ringmech_layer_relax_batch(run);
  if ~isempty(failure)
    error(failure);
  end
  ring(index) = slice;
  info(index) = sliceInfo;
end
shape = size(arguments{1});
if numel(arguments{1}) == 1
  shape = size(arguments{2});
end
ring = reshape(ring, shape);
info = reshape(info, shape);
end
