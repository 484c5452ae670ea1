function varargout = selftest(varargin)
%ringmech.selftest  Check the plug-ins on the path against the golden file.
%   ringmech.selftest() runs every case of the golden file shipped with the layer
%   (+ringmech/golden.txt: fixed calls of RING_SETUP, RING_FORCES, RING_RELAX,
%   RING_MEASURE, ringmech_relax, ringmech_relax_batch and ringmech_balance with the
%   arguments, the results
%   and the arguments written in place that this release computes on every platform)
%   through the plug-ins on the path. It compares every result and every argument after the call with the file, bit
%   for bit (+0 and -0 differ, any two NaNs are equal), prints the kernel variant the
%   compiled code runs (ringmech.variant), "N of M cases bit-identical" and, for each
%   case that differs, the case and each quantity that differs. Run it once after building or installing ringmech on a new machine, host or
%   compiler.
%
%   ok = ringmech.selftest() also returns true when every case is bit-identical, else
%   false.
%   [ok, report] = ringmech.selftest() also returns a struct:
%     file          the golden file read.
%     plugins       the file that RING_FORCES resolves to.
%     variant       the kernel variant the compiled code runs (ringmech.variant), or ''
%                   when that cannot be asked.
%     cases         the number of cases; identical, how many of them are bit-identical.
%     quantities    the number of results and arguments compared.
%     differences   a struct array, one element per quantity that differs (or call that
%                   failed), with fields caseName, plugin, quantity and text (the line
%                   printed for it).
%   ringmech.selftest(file) reads another golden file of the same format, named by a
%   character row or a string scalar.
%
%   Errors: ringmech:badGoldenFile (the file cannot be read or is not a golden file),
%   ringmech:argumentCount. A plug-in that is missing or fails is reported as a case that
%   differs, not raised.
%
%   Example:
%     ok = ringmech.selftest();   % prints "63 of 63 cases bit-identical" when all agree
%
%   See also ringmech.version, RING_SETUP, RING_FORCES, RING_RELAX, RING_MEASURE.

caller = 'ringmech.selftest';
if nargout > 2
  ringmech.internal.outputs(caller, 2, nargout);
end
if nargin > 1
  ringmech.internal.fail('argumentCount', caller, ['takes at most one argument, the ', ...
                         'golden file; received %s.'], ringmech.internal.count(nargin, 'argument'));
end
if nargin < 1
  file = fullfile(fileparts(mfilename('fullpath')), 'golden.txt');
else
  file = varargin{1};
end
if isa(file, 'string') && numel(file) == 1
  file = char(file);
end
if ~ischar(file) || size(file, 1) ~= 1
  ringmech.internal.fail('badGoldenFile', caller, ['the golden file must be named by a ', ...
                         'character row or a string scalar; received %s.'], ...
                         ringmech.internal.received(file));
end
cases = readGolden(caller, file);

differences = struct('caseName', {}, 'plugin', {}, 'quantity', {}, 'text', {});
identical = 0;
quantities = 0;
for c = 1:numel(cases)
  k = cases{c};
  before = numel(differences);
  args = k.in;
  results = cell(1, numel(k.out));
  try
    [results{:}] = feval(k.plugin, args{:});
    called = true;
  catch err
    differences = note(differences, k, 'the call', sprintf('the call failed: %s', err.message));
    called = false;
  end
  if called
    for q = 1:numel(k.out)
      differences = compare(differences, k, sprintf('result %d (%s)', q, k.outNames{q}), ...
                            results{q}, k.out{q});
    end
    for a = 1:numel(args)
      want = k.unchanged{a};
      if ~isempty(k.after{a})
        want = k.after{a};
      end
      differences = compare(differences, k, ...
                            sprintf('argument %d (%s) after the call', a, k.inNames{a}), ...
                            args{a}, want);
    end
  end
  quantities = quantities + numel(k.out) + numel(args);
  if numel(differences) == before
    identical = identical + 1;
  end
end

fprintf('ringmech.selftest: %s against the plug-ins in %s\n', file, pluginFolder());
try
  v = ringmech.variant();
  variant = v.chosen;
  fprintf('kernel variant: %s (this CPU runs %s)\n', variant, strjoin(v.available, ', '));
catch err
  variant = '';
  fprintf('kernel variant: unknown (%s)\n', err.message);
end
fprintf('%d of %d cases bit-identical\n', identical, numel(cases));
for d = 1:numel(differences)
  fprintf('  %s\n', differences(d).text);
end
ok = identical == numel(cases);
if nargout > 0
  varargout{1} = ok;
end
if nargout > 1
  varargout{2} = struct('file', file, 'plugins', which('RING_FORCES'), 'variant', variant, ...
                        'cases', numel(cases), 'identical', identical, ...
                        'quantities', quantities, 'differences', differences);
end
end

function folder = pluginFolder()
% The folder of the plug-in RING_FORCES resolves to, or a note that it is not on the path.
where = which('RING_FORCES');
if isempty(where)
  folder = '(none: RING_FORCES is not on the path)';
else
  folder = fileparts(where);
end
end

function differences = compare(differences, k, quantity, got, want)
% Notes the quantity unless got equals want bit for bit (any two NaNs are equal).
if ~isa(got, 'double') || ~isreal(got) || issparse(got) || ~isequal(size(got), size(want))
  differences = note(differences, k, quantity, sprintf('%s is %s %s, golden double %s', ...
                     quantity, class(got), sizeText(size(got)), sizeText(size(want))));
  return;
end
g = got(:);
w = want(:);
same = typecast(g, 'uint64') == typecast(w, 'uint64') | (isnan(g) & isnan(w));
if ~all(same)
  e = find(~same, 1);
  differences = note(differences, k, quantity, ...
                     sprintf('%s differs in %d of %d elements; element %d is %s, golden %s', ...
                             quantity, sum(~same), numel(same), e, num2hex(g(e)), num2hex(w(e))));
end
end

function differences = note(differences, k, quantity, text)
differences(end + 1) = struct('caseName', k.name, 'plugin', k.plugin, 'quantity', quantity, ...
                              'text', sprintf('case %s (%s): %s', k.name, k.plugin, text));
end

function text = sizeText(dims)
text = sprintf('%dx', dims);
text = text(1:end - 1);
end

function cases = readGolden(caller, file)
% The cases of a golden file: name, plug-in, the arguments to pass (in), a second copy of
% them (unchanged), their names, the results (out) and the arguments after the call (after,
% empty where the argument is not written). A line is a keyword and its fields: 'case NAME
% PLUGIN', 'in', 'out' or 'after' with INDEX NAME double ROWS COLUMNS and the elements' bit
% patterns, 'end'; lines starting with % are notes.
try
  text = fileread(file);
catch err
  ringmech.internal.fail('badGoldenFile', caller, 'cannot read %s: %s', file, err.message);
end
lines = regexp(text, '\r?\n', 'split');
if isempty(lines) || ~strcmp(strtrim(lines{1}), 'golden 1')
  ringmech.internal.fail('badGoldenFile', caller, ['%s is not a golden file: its first ', ...
                         'line is not ''golden 1''.'], file);
end
cases = {};
k = [];
for n = 2:numel(lines)
  line = strtrim(lines{n});
  if isempty(line) || line(1) == '%'
    continue;
  end
  t = regexp(line, '\s+', 'split');
  bad = '';
  switch t{1}
    case 'case'
      if numel(t) ~= 3 || ~isempty(k)
        bad = 'a case line needs a name and a plug-in, after the end of the case before';
      else
        k = struct('name', t{2}, 'plugin', t{3});
        k.in = {}; k.unchanged = {}; k.inNames = {}; k.out = {}; k.outNames = {}; k.after = {};
      end
    case {'in', 'out', 'after'}
      index = str2double(t{min(2, end)});
      rows = str2double(t{min(5, end)});
      columns = str2double(t{min(6, end)});
      if isempty(k) || numel(t) < 6 || ~strcmp(t{4}, 'double') || ...
         ~all(isfinite([index, rows, columns])) || index < 1 || ...
         numel(t) ~= 6 + rows * columns || ~all(cellfun(@numel, t(7:end)) == 16)
        bad = 'a quantity line needs INDEX NAME double ROWS COLUMNS and 16 hex digits per element';
      else
        values = reshape(hex2num(char(t(7:end))), rows, columns);
        switch t{1}
          case 'in'
            k.in{index} = values;
            k.unchanged{index} = reshape(hex2num(char(t(7:end))), rows, columns);
            k.inNames{index} = t{3};
            if numel(k.after) < index
              k.after{index} = [];
            end
          case 'out'
            k.out{index} = values;
            k.outNames{index} = t{3};
          otherwise
            k.after{index} = values;
        end
      end
    case 'end'
      if isempty(k)
        bad = 'an end line outside a case';
      else
        cases{end + 1} = k;
        k = [];
      end
    otherwise
      bad = sprintf('unknown keyword ''%s''', t{1});
  end
  if ~isempty(bad)
    ringmech.internal.fail('badGoldenFile', caller, '%s, line %d: %s.', file, n, bad);
  end
end
if ~isempty(k) || isempty(cases)
  ringmech.internal.fail('badGoldenFile', caller, '%s ends inside a case or holds none.', file);
end
end
