function varargout = traceRing(varargin)
%ringmech.traceRing  The ring of one row of a relaxation's trace.
%   ring = ringmech.traceRing(info, k) returns the ring recorded in row k of info.trace,
%   where info comes from a run of ringmech.relax with 'RecordEvery' and 'RecordRings',
%   true: a ring struct with fields ax, ay, bx, by (1x80 each, as ringmech.setup makes
%   them), the ring after the accepted step info.trace.step(k), bit for bit as recorded.
%   It can be measured, inspected, drawn or relaxed further like any ring.
%   rings = ringmech.traceRing(info, rows) with a vector of rows returns a struct array
%   of those rings (1 x numel(rows)), e.g. for a batch of ringmech.relax.
%
%   Errors: ringmech:badInfo (info is not one run's info with recorded rings: a batch's
%   info is a struct array, give one element, info(j)), ringmech:badIndex (k is not a
%   whole number from 1 to the trace's rows), ringmech:argumentCount.
%
%   Example:
%     s = ringmech.setup(1, 0.8, 'ProfileAmp', [1.5, 0, 0]);
%     m = ringmech.measure(s.ring);
%     coef = ringmech.coefficients('aTension', s.profile0, 'aStiff1', 3, ...
%         'aRest1', s.aLength, 'aStiff2', 0, 'aRest2', s.aLength, 'latStiff1', 2, ...
%         'latRest1', m.lateral, 'latStiff2', 0, 'latRest2', m.lateral, 'bStiff', 0, ...
%         'bTension', 0.3, 'bRest', s.bLength, 'cellStiff', 300, ...
%         'cellRest', s.cellArea, 'enclCoef', [1, 0], 'enclRest', s.enclosedArea, ...
%         'aRadiusMax', 1, 'bRadiusMax', 1);
%     [~, info] = ringmech.relax(s.ring, coef, 'StepLength', 0.005, 'Steps', 500, ...
%                                'RecordEvery', 100, 'RecordRings', true);
%     ring = ringmech.traceRing(info, 2);   % the ring after step info.trace.step(2), 200
%     m200 = ringmech.measure(ring);
%
%   See also ringmech.relax, ringmech.animate, ringmech.plot.

caller = 'ringmech.traceRing';
if nargin ~= 2
  ringmech.internal.fail('argumentCount', caller, ['needs the info of a run and a row ', ...
                         'of its trace; received %s.'], ringmech.internal.count(nargin, ...
                         'argument'));
end
if nargout > 1
  ringmech.internal.outputs(caller, 1, nargout);
end
trace = ringmech.internal.recordedRings(caller, varargin{1});
rows = varargin{2};
n = numel(trace.step);
if ~(isa(rows, 'double') && isreal(rows) && ~issparse(rows) && isvector(rows) && ...
     all(rows >= 1 & rows <= n & rows == fix(rows)))
  ringmech.internal.fail('badIndex', caller, ['the row must be a whole number from 1 to ', ...
                         '%d (the rows of info.trace), or a vector of them; received %s.'], ...
                         n, ringmech.internal.received(rows));
end
ring = struct('ax', {}, 'ay', {}, 'bx', {}, 'by', {});
for k = 1:numel(rows)
  r = rows(k);
  ring(k) = struct('ax', trace.ax(:, r).', 'ay', trace.ay(:, r).', ...
                   'bx', trace.bx(:, r).', 'by', trace.by(:, r).');
end
varargout{1} = ring;
end
