function base = sweep_base()
%SWEEP_BASE  The base model of a sweep, before any case's overrides.
%   base = SWEEP_BASE() builds the sweep's base model: the demo's ring (contour A of
%   radius 1 around contour B of radius 0.8) and its coefficient set (see SWEEP_CASE),
%   with the default options of its relaxation. It depends on nothing but this file,
%   so every case may start from a base of its own (SWEEP_CASE) or many cases from one
%   (SWEEP_BATCH) and get the same bits. base is a struct:
%     ring      the initial ring (fields ax, ay, bx, by).
%     coef      the 18 coefficients as given, not yet checked by ringmech.coefficients
%               (a scalar stays a scalar).
%     options   the options of ringmech.relax a case may set: StepLength, Steps,
%               Halvings, Energy, ForceTolerance, CheckEvery (a 1-by-6 cell array).
%     values    their base values, [] where the option is not given (1-by-6).
%
%   Example:
%     base = sweep_base();
%     coef = ringmech.coefficients(base.coef);
%     [ring, info] = ringmech.relax(base.ring, coef, 'StepLength', 0.005, 'Steps', 100);
%
%   See also SWEEP_APPLY, SWEEP_COLUMNS, SWEEP_CASE, SWEEP_BATCH.

s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0], 'ProfileWidth', [1, 1, 1]);
m = ringmech.measure(s.ring);
coef = struct('aTension', s.profile0, 'aStiff1', 3, 'aRest1', s.aLength, 'aStiff2', 0, ...
              'aRest2', s.aLength, 'latStiff1', 2, 'latRest1', m.lateral, ...
              'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, 'bTension', 0.3, ...
              'bRest', s.bLength, 'cellStiff', 300, 'cellRest', s.cellArea, ...
              'enclCoef', [1, 0], 'enclRest', s.enclosedArea, 'aRadiusMax', 1, ...
              'bRadiusMax', 1);
base = struct('ring', s.ring, 'coef', coef);
base.options = {'StepLength', 'Steps', 'Halvings', 'Energy', 'ForceTolerance', 'CheckEvery'};
base.values = {0.005, 20000, 4, [], [], []};
end
