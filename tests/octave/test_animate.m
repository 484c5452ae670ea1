function test_animate()
% Pictures of a recorded run. ringmech.traceRing gives the ring of a trace row as a ring
% struct, bit for bit the ring a run of that many steps returns. ringmech.animate writes an
% animated GIF that Octave reads back: one frame per chosen row (evenly chosen, the first
% and last always; all rows when there are fewer than 'Frames'; the last alone for 1), all
% of one size near 480 x 480, 'Delay' between frames, the frames different as the ring
% moves; it replaces an existing file and leaves no figure open.
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
end
[ring, coef] = ring_demo();
options = {'StepLength', 0.005, 'Halvings', 2};
[~, info] = ringmech.relax(ring, coef, options{:}, 'Steps', 300, 'RecordEvery', 10, ...
                           'RecordRings', true);
t = info.trace;
expect(numel(t.step) == 30, 'the trace has %d rows', numel(t.step));
for k = [1, 17, 30]
  got = ringmech.traceRing(info, k);
  alone = ringmech.relax(ring, coef, options{:}, 'Steps', t.step(k));
  expect(isequal(fieldnames(got), {'ax'; 'ay'; 'bx'; 'by'}) && isequal(size(got.ax), [1, 80]), ...
         'traceRing(info, %d) is not a ring of 1x80 rows', k);
  for f = {'ax', 'ay', 'bx', 'by'}
    expect(same(got.(f{1}), t.(f{1})(:, k)) && same(got.(f{1}), alone.(f{1})), ...
           'traceRing(info, %d).%s differs from the trace or from a run of %d steps', k, ...
           f{1}, t.step(k));
  end
end
several = ringmech.traceRing(info, [30, 1]);
expect(isequal(size(several), [1, 2]) && isequal(several(1), ringmech.traceRing(info, 30)), ...
       'traceRing(info, [30, 1]) is not the two rings in that order');

file = [tempname(), '.gif'];
fid = fopen(file, 'w');
fwrite(fid, 'not a picture');
fclose(fid);
removing = onCleanup(@() delete(file));
figures = numel(get(0, 'children'));
rows = ringmech.animate(info, file, 'Frames', 5, 'Delay', 0.2);
expect(isequal(rows, [1, 8, 16, 23, 30]), 'Frames 5 of 30 chose rows %s', mat2str(rows));
frames = check_gif(file, 5, 20);
expect(~isequal(frames(:, :, 1, 1), frames(:, :, 1, end)), 'the first and last frame are alike');
expect(numel(get(0, 'children')) == figures, 'ringmech.animate left a figure open');
[~, short] = ringmech.relax(ring, coef, options{:}, 'Steps', 300, 'RecordEvery', 100, ...
                            'RecordRings', true);
expect(isequal(ringmech.animate(short, file), 1:3), 'the default Frames did not take all 3');
check_gif(file, 3, 10);
expect(isequal(ringmech.animate(info, file, 'frames', 1), 30), 'Frames 1 is not the last row');
check_gif(file, 1, 10);
fprintf('test_animate: traceRing bit for bit, GIFs of 5, 3 and 1 frames read back\n');
end

% The GIF's frames (m x n x 1 x count) after checking their count, size and delay.
function frames = check_gif(file, count, delay)
frames_info = imfinfo(file);
expect(numel(frames_info) == count, '%s has %d frames, not %d', file, numel(frames_info), count);
sizes = [[frames_info.Width]; [frames_info.Height]];
expect(all(sizes(:) >= 470 & sizes(:) <= 490) && all(all(sizes == sizes(:, 1))), ...
       '%s: frames of %s pixels', file, mat2str(sizes));
expect(all([frames_info.DelayTime] == delay), '%s: delays %s, not %d hundredths', file, ...
       mat2str([frames_info.DelayTime]), delay);
frames = imread(file, 'Index', 'all');
expect(size(frames, 4) == count, '%s reads back as %d frames', file, size(frames, 4));
end

% The same bit patterns, element by element.
function yes = same(a, b)
yes = numel(a) == numel(b) && isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64'));
end

function expect(condition, varargin)
if ~condition
  error('test_animate:failed', varargin{:});
end
end
