function ring_run_test(name)
% RING_RUN_TEST  Runs one file of the Octave suite and exits non-zero on its first failure.
%   RING_RUN_TEST(name) runs the %!test blocks of file name.m when it has any (through
%   Octave's test), and otherwise calls the file itself (a function without arguments or
%   a script), which raises an error at its first failed assertion.
file = which(name);
if isempty(file)
  fprintf(2, 'FAILED %s: no such test file on the path\n', name);
  exit(1);
end
try
  if ~isempty(regexp(fileread(file), '^%!(test|assert|error|fail|warning)', 'once', 'lineanchors'))
    [npass, ntotal] = test(name, 'quiet', stdout);
    if npass ~= ntotal
      error('ringtest:failed', '%d of %d blocks failed', ntotal - npass, ntotal);
    end
    fprintf('%s: %d blocks passed\n', name, ntotal);
  else
    eval([name ';']);
  end
catch err
  fprintf(2, 'FAILED %s: %s\n', name, err.message);
  for s = reshape(err.stack, 1, [])
    fprintf(2, '    in %s at line %d\n', s.name, s.line);
  end
  exit(1);
end
end
