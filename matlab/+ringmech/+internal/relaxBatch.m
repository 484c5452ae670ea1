function [ring, info] = relaxBatch(arguments)
%relaxBatch  Internal to the ringmech layer: ringmech.relax for a batch of rings.
%   [ring, info] = ringmech.internal.relaxBatch(arguments) takes the arguments of
%   ringmech.relax (a cell array) whose ring or coefficient set is a struct array, runs
%   the compiled batch slice after slice, so that an interrupt (Ctrl-C) stops it between
%   two slices, and returns struct arrays of the size of the larger of the two. Each
%   slice returns the rings that ended in it and their positions in the batch; the rings
%   that go on come back packed, to be handed in again with the same rings.
%
%   Example:
%     [ring, info] = ringmech.internal.relaxBatch({rings, coef, 'StepLength', h, 'Steps', n});

[ring, info, ended, run, failure] = ringmech_layer_relax_batch(arguments{:});
if ~isempty(failure)   % refused: once more if strings were the cause
  [ring, info, ended, run, failure] = ringmech.internal.retry(@ringmech_layer_relax_batch, ...
                                                              failure, arguments);
  if ~isempty(failure)
    error(failure);
  end
end
if ~isempty(run)   % the rest in further slices, each adding the rings that ended in it
  rings = {ring};
  infos = {info};
  positions = {ended};
  while ~isempty(run)
    [ring, info, ended, run, failure] = ringmech_layer_relax_batch(run, arguments{1});
    if ~isempty(failure)
      error(failure);
    end
    rings{end + 1} = ring;   %#ok<AGROW>
    infos{end + 1} = info;   %#ok<AGROW>
    positions{end + 1} = ended;   %#ok<AGROW>
  end
  [~, order] = sort([positions{:}]);
  ring = [rings{:}];
  info = [infos{:}];
  ring = ring(order);
  info = info(order);
end
shape = size(arguments{1});
if numel(arguments{1}) == 1
  shape = size(arguments{2});
end
ring = reshape(ring, shape);
info = reshape(info, shape);
end
