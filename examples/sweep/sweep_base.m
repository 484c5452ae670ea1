function base = sweep_base()
%SWEEP_BASE  The base model of a sweep, before any case's overrides.
%   base = SWEEP_BASE() builds the sweep's base model: the demo's ring (contour A of
%   radius 1 around contour B of radius 0.8) and its coefficient set (see SWEEP_CASE),
%   with the runs a case may ask for and their base options. It depends on nothing but
%   this file, so every case may start from a base of its own (SWEEP_CASE) or many cases
%   from one (SWEEP_BATCH) and get the same bits. base is a struct:
%     ring      the initial ring (fields ax, ay, bx, by).
%     coef      the 18 coefficients as given, not yet checked by ringmech.coefficients
%               (a scalar stays a scalar).
%     method    the run of a case that names none (its Method, see SWEEP_METHOD):
%               'relax' (ringmech.relax).
%     options   the options a case may set, of either run: StepLength, Steps, Halvings,
%               Energy, ForceTolerance, CheckEvery (ringmech.relax), Tolerance, MinEdge,
%               Barrier (ringmech.balance); each run refuses the options of the other
%               (a 1-by-9 cell array).
%     values    a struct with a field per run, relax and balance: the base values of the
%               options for that run (1-by-9), [] where the option is not given: relax
%               with StepLength 0.005, Steps 20000 and Halvings 4, balance with the
%               defaults of ringmech.balance.
%
%   Example:
%     base = sweep_base();
%     coef = ringmech.coefficients(base.coef);
%     [ring, info] = ringmech.balance(base.ring, coef);   % info.stop is 'balanced'
%
%   See also SWEEP_APPLY, SWEEP_COLUMNS, SWEEP_METHOD, SWEEP_CASE, SWEEP_BATCH.

s = ringmech.setup(1, 0.8, 'ProfileAmp', [0.75, 0, 0], 'ProfileWidth', [1, 1, 1]);
m = ringmech.measure(s.ring);
coef = struct('aTension', s.profile0, 'aStiff1', 3, 'aRest1', s.aLength, 'aStiff2', 0, ...
              'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
              'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 1, 'bTension', 0.3, ...
              'bRest', s.bLength, 'cellStiff', 300, 'cellRest', s.cellArea, ...
              'enclCoef', [1, 0], 'enclRest', s.enclosedArea, 'aRadiusMax', 1, ...
              'bRadiusMax', 1);
base = struct('ring', s.ring, 'coef', coef, 'method', 'relax');
base.options = {'StepLength', 'Steps', 'Halvings', 'Energy', 'ForceTolerance', ...
                'CheckEvery', 'Tolerance', 'MinEdge', 'Barrier'};
base.values = struct('relax', {{0.005, 20000, 4, [], [], [], [], [], []}}, ...
                     'balance', {cell(1, 9)});
end
