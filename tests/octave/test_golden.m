function test_golden()
% TEST_GOLDEN  The Octave flavour of the plug-ins against the golden file of bits.
%   Reads matlab/+ringmech/golden.txt, calls each case's plug-in with the case's arguments
%   and compares every result and every argument after the call with the file, bit for bit
%   (+0 and -0 differ, any two NaNs are equal). Lists every case and quantity that differs,
%   then fails; otherwise prints how many cases and quantities agree.
file = fullfile(getenv('RINGMECH_SOURCE_DIR'), 'matlab', '+ringmech', 'golden.txt');
cases = golden_cases(file);
problems = {};
quantities = 0;
for c = 1:numel(cases)
  k = cases{c};
  args = k.in;
  results = cell(1, numel(k.out));
  try
    [results{:}] = feval(k.plugin, args{:});
  catch err
    problems{end + 1} = sprintf('case %s (%s): the call failed: %s', k.name, k.plugin, err.message);
    continue;
  end
  for q = 1:numel(k.out)
    problems = compare(problems, k, sprintf('result %d (%s)', q, k.outNames{q}), ...
                       results{q}, k.out{q});
  end
  for a = 1:numel(args)
    want = k.in0{a};
    label = sprintf('argument %d (%s) after the call', a, k.inNames{a});
    if ~isempty(k.after{a})
      want = k.after{a};
    end
    problems = compare(problems, k, label, args{a}, want);
  end
  quantities = quantities + numel(k.out) + sum(~cellfun(@isempty, k.after));
end
if ~isempty(problems)
  fprintf(2, '%s\n', problems{:});
  error('ringtest:golden', '%d quantities differ from the golden file %s', numel(problems), file);
end
fprintf('golden file: %d cases, %d quantities, every one bit-identical\n', numel(cases), quantities);
end

function problems = compare(problems, k, label, got, want)
% Appends a line naming the case and the quantity unless got equals want bit for bit.
if ~isa(got, 'double') || ~isreal(got) || ~isequal(size(got), size(want))
  problems{end + 1} = sprintf('case %s (%s): %s is %s %s, golden double %s', k.name, ...
                              k.plugin, label, class(got), mat2str(size(got)), mat2str(size(want)));
  return;
end
g = got(:);
w = want(:);
same = strcmp(cellstr(num2hex(g)), cellstr(num2hex(w))) | (isnan(g) & isnan(w));
if ~all(same)
  e = find(~same, 1);
  problems{end + 1} = sprintf('case %s (%s): %s differs in %d element(s); element %d is %s, golden %s', ...
                              k.name, k.plugin, label, sum(~same), e, num2hex(g(e)), num2hex(w(e)));
end
end

function cases = golden_cases(file)
% The cases of the golden file: name, plug-in, arguments as passed (in, and a copy in0),
% results (out) and written arguments after the call (after, empty where not written).
lines = strsplit(fileread(file), char(10));
if ~strcmp(strtrim(lines{1}), 'golden 1')
  error('ringtest:golden', '%s is not a golden file of format 1', file);
end
cases = {};
for n = 2:numel(lines)
  t = strsplit(strtrim(lines{n}), ' ');
  switch t{1}
    case 'case'
      k = struct('name', t{2}, 'plugin', t{3});
      k.in = {}; k.in0 = {}; k.inNames = {}; k.out = {}; k.outNames = {}; k.after = {};
    case {'in', 'out', 'after'}
      index = str2double(t{2});
      rows = str2double(t{5});
      columns = str2double(t{6});
      values = reshape(hex2num(char(t(7:end))), rows, columns);
      if strcmp(t{1}, 'in')
        k.in{index} = values;
        k.in0{index} = values * 1;
        k.inNames{index} = t{3};
        k.after{index} = [];
      elseif strcmp(t{1}, 'out')
        k.out{index} = values;
        k.outNames{index} = t{3};
      else
        k.after{index} = values;
      end
    case 'end'
      cases{end + 1} = k;
  end
end
end
