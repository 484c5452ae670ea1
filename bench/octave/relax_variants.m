function relax_variants(varargin)
% RELAX_VARIANTS  RING_RELAX per step in 1000-step calls, several builds or variants by turns.
%   RELAX_VARIANTS(label1, mexFile1, kernel1, label2, mexFile2, kernel2, ...) copies each
%   RING_RELAX.mex under a name of its own (a plug-in's choice of kernel variant is made once
%   per file and process), makes each choose its kernel variant with RINGMECH_KERNEL set to
%   `kernel` ('' for the widest the CPU runs) before its first call, checks that each gives
%   the first's bits, then times each on the three bench rings (bench_rings.m) in calls of
%   1000 steps, the files taking turns, best of seven rounds of 20 calls.
%
%   octave-cli --no-gui --norc --no-history --eval "addpath('bench/octave', 'build/octave'); ...
%     relax_variants('avx2', 'build/octave/RING_RELAX.mex', 'avx2', ...
%                    'avx512', 'build/octave/RING_RELAX.mex', '')"
if mod(nargin, 3) ~= 0 || nargin == 0
  error('relax_variants: give label, mex file and kernel for each');
end
rings = bench_rings();
dir = tempname();  mkdir(dir);  addpath(dir);
cleanup = onCleanup(@() rmpath(dir));
n = nargin / 3;
labels = varargin(1:3:end);  calls = cell(1, n);
for k = 1:n
  name = sprintf('ring_relax_%d', k);
  copyfile(varargin{3 * k - 1}, fullfile(dir, [name, '.mex']));
  setenv('RINGMECH_KERNEL', varargin{3 * k});
  calls{k} = str2func(name);
  relax_once(calls{k}, rings{1}, 1);  % the choice is made here, once for this file
end
unsetenv('RINGMECH_KERNEL');
for r = 1:numel(rings)  % every file gives the first's bits
  first = relax_once(calls{1}, rings{r}, 1000);
  for k = 2:n
    if ~isequal(num2hex(relax_once(calls{k}, rings{r}, 1000)), num2hex(first))
      error('relax_variants: %s and %s differ on the %s ring', labels{1}, labels{k}, rings{r}.name);
    end
  end
end
best = Inf(numel(rings), n);
for round = 1:7
  for r = 1:numel(rings)
    for k = 1:n
      elapsed = 0;
      for call = 1:20
        [~, t] = relax_once(calls{k}, rings{r}, 1000);
        elapsed = elapsed + t;
      end
      best(r, k) = min(best(r, k), elapsed / (20 * 1000));
    end
  end
end
printf('%-8s', 'ring');  printf(' %12s', labels{:});  printf('   (us per step, best of 7 rounds)\n');
for r = 1:numel(rings)
  printf('%-8s', rings{r}.name);  printf(' %12.3f', best(r, :) * 1e6);  printf('\n');
end
end

% One call of `steps` steps from the ring's start on fresh arrays: its results (the positions
% and forces in one row) and its time.
function [out, t] = relax_once(call, r, steps)
[ax, ay, bx, by] = deal(r.ax * 1, r.ay * 1, r.bx * 1, r.by * 1);
started = tic;
[f1, f2, f3, f4, accepted] = call(ax, ay, bx, by, r.coef{:}, r.stepLength, steps, Inf);
t = toc(started);
if accepted ~= 1
  error('relax_variants: a step was rejected on the %s ring', r.name);
end
out = [ax, ay, bx, by, f1, f2, f3, f4];
end
