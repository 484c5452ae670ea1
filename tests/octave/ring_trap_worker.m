function out = ring_trap_worker(kind, ring, coef, args)
% RING_TRAP_WORKER  The task of one parallel worker in test_traps: relax the ring it was
%   handed by 20 steps of length 1e-3 from energy Inf and return [energy, ax].
%   out = RING_TRAP_WORKER('raw', ring, coef, args) calls RING_RELAX on the ring's own
%   arrays (args: the 18 coefficients in argument order); out = RING_TRAP_WORKER('layer',
%   ring, coef) calls ringmech.relax. A function file, since parcellfun's workers cannot
%   reach a test file's local functions.
switch kind
  case 'raw'
    ax = ring.ax;
    ay = ring.ay;
    bx = ring.bx;
    by = ring.by;
    energy = Inf;
    [~, ~, ~, ~, ~] = RING_RELAX(ax, ay, bx, by, args{:}, 1e-3, 20, energy);
    out = [energy, ax];
  case 'layer'
    [relaxed, info] = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20);
    out = [info.energy, relaxed.ax];
end
end
