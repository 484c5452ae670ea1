function test_layer_errors()
% Every ringmech: error of the layer, from each function that raises it: the identifier, a
% message that starts with the function's name and says what was received, and no change
% to any caller variable. Then the forms the layer accepts next to them: option names in
% any case, a later option overriding an earlier one, string scalars as names (with a
% stand-in of MATLAB's string class).
[ring, coef] = ring_demo();
before = {ring, coef};
short = ring;
short.ay = ring.ay(1:79);
complexRing = ring;
complexRing.bx = ring.bx + 1i;
noBy = rmfield(ring, 'by');
noRest = rmfield(coef, 'enclRest');
pairs = [fieldnames(coef).'; struct2cell(coef).'];
relax = @(varargin) ringmech.relax(ring, coef, varargin{:});
with = @(name, value) with_value(pairs, name, value);
% Runs recorded with and without their rings, a batch's info, and a folder that holds the
% examples already.
[~, recorded] = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20, ...
                               'RecordEvery', 10, 'RecordRings', true);
[~, unrecorded] = ringmech.relax(ring, coef, 'StepLength', 1e-3, 'Steps', 20, ...
                                 'RecordEvery', 10);
[~, batch] = ringmech.relax([ring, ring], coef, 'StepLength', 1e-3, 'Steps', 20);
work = tempname();
if exist('OCTAVE_VERSION', 'builtin')
  confirm_recursive_rmdir(false);
end
removeWork = onCleanup(@() rmdir(work, 's'));
copied = ringmech.examples(fullfile(work, 'copy'));   %#ok<NASGU>
fclose(fopen(fullfile(work, 'a_file'), 'w'));

rows = {
  % function, call, identifier, pieces of the message
  @() ringmech.setup(1), 'argumentCount', {'ringmech.setup:', 'received 1 argument'}
  @() ringmech.setup('1', 0.8), 'badRadius', {'aRadius', 'received the text ''1'''}
  @() ringmech.setup(1, [0.8, 0.7]), 'badRadius', {'bRadius', 'a 1x2 double array'}
  @() ringmech.setup(1, int32(1)), 'badRadius', {'bRadius', 'the int32 1'}
  @() ringmech.setup(0.8, 1), 'badRadius', {'bRadius must be smaller than aRadius', 'contour B lies inside contour A', 'aRadius 0.8 and bRadius 1'}
  @() ringmech.setup(1, 1), 'badRadius', {'smaller than aRadius', 'aRadius 1 and bRadius 1'}
  @() ringmech.setup(NaN, 0.8), 'badRadius', {'aRadius must be finite and positive', 'the double NaN'}
  @() ringmech.setup(-1, 0.8), 'badRadius', {'aRadius must be finite and positive', 'the double -1'}
  @() ringmech.setup(Inf, 0.8), 'badRadius', {'aRadius', 'the double Inf'}
  @() ringmech.setup(1, 0), 'badRadius', {'bRadius must be finite and positive', 'the double 0'}
  @() ringmech.setup(1, 0.8, 'ProfileAmp'), 'badOptions', {'pairs', 'received 1 argument after the first 2'}
  @() ringmech.setup(1, 0.8, 3, [1, 2, 3]), 'badOptions', {'argument 3', 'the double 3'}
  @() ringmech.setup(1, 0.8, 'Profile', [1, 2, 3]), 'unknownOption', {'''Profile''', 'ProfileAmp, ProfileWidth, Uniform, Pair'}
  @() ringmech.setup(1, 0.8, 'ProfileAmp', [1, 2]), 'badOption', {'''ProfileAmp''', '3 elements', 'a 1x2 double array'}
  @() ringmech.setup(1, 0.8, 'Uniform', [1, 2, 3, 4i]), 'badOption', {'''Uniform''', 'complex double'}
  @() ringmech.setup(1, 0.8, 'Pair', sparse([1, 2])), 'badOption', {'''Pair''', 'sparse double'}
  @() ringmech.coefficients(1), 'badCoefficients', {'ringmech.coefficients:', 'the double 1'}
  @() ringmech.coefficients('aTension'), 'badCoefficients', {'the text ''aTension'''}
  @() ringmech.coefficients('aTension', 1, 'aStiff1'), 'badCoefficients', {'received 3 arguments'}
  @() ringmech.coefficients(pairs{1:34}, 7, 1), 'badCoefficients', {'argument 35', 'the double 7'}
  @() ringmech.coefficients(pairs{3:end}, 'aTensoin', 1, 'aStiff1', 2), 'coefficientNames', {'unknown aTensoin', 'given more than once aStiff1', 'missing aTension'}
  @() coefficients_with_output(), 'coefficientNames', {'missing aTension, aStiff1', 'bRadiusMax'}
  @() ringmech.coefficients(noRest), 'coefficientNames', {'missing enclRest'}
  @() ringmech.coefficients(with('aRest1', ones(1, 79))), 'badCoefficient', {'coefficient aRest1', 'a scalar or a vector of 80 elements', 'a 1x79 double array'}
  @() ringmech.coefficients(with('enclCoef', 1)), 'badCoefficient', {'enclCoef', 'a vector of 2 elements', 'the double 1'}
  @() ringmech.coefficients(with('enclRest', [1, 2])), 'badCoefficient', {'enclRest', 'a scalar', 'a 1x2 double array'}
  @() ringmech.coefficients(with('aRadiusMax', -1)), 'badCoefficient', {'coefficient aRadiusMax must be a positive radius, or Inf for no limit', 'the double -1'}
  @() ringmech.coefficients(with('bRadiusMax', 0)), 'badCoefficient', {'bRadiusMax', 'positive radius', 'the double 0'}
  @() ringmech.coefficients(with('aRadiusMax', NaN)), 'badCoefficient', {'aRadiusMax', 'the double NaN'}
  @() ringmech.forces(ring, with('bRadiusMax', -Inf)), 'badCoefficient', {'ringmech.forces:', 'bRadiusMax', 'the double -Inf'}
  @() ringmech.relax(ring, with('aRadiusMax', 0), 'StepLength', 1, 'Steps', 1), 'badCoefficient', {'ringmech.relax:', 'aRadiusMax'}
  @() ringmech.inspect(ring, with('aRadiusMax', 0)), 'badCoefficient', {'ringmech.inspect:', 'aRadiusMax'}
  @() ringmech.coefficients(with('cellStiff', single(ones(1, 80)))), 'badCoefficient', {'cellStiff', 'a 1x80 single array'}
  @() ringmech.coefficients(with('bStiff', ones(8, 10))), 'badCoefficient', {'bStiff', 'a 8x10 double array'}
  @() ringmech.coefficients(with('aTension', 'x')), 'badCoefficient', {'aTension', 'the text ''x'''}
  @() ringmech.forces(ring), 'argumentCount', {'ringmech.forces:', 'received 1 argument.'}
  @() ringmech.forces(5, coef), 'badRing', {'ringmech.forces:', 'fields ax, ay, bx and by', 'the double 5'}
  @() ringmech.forces(noBy, coef), 'badRing', {'a 1x1 struct with fields ax, ay, bx'}
  @() ringmech.forces([ring, ring], coef), 'badRing', {'a 1x2 struct'}
  @() ringmech.forces(short, coef), 'badRing', {'ring.ay', '80 elements', 'a 1x79 double array'}
  @() ringmech.forces(complexRing, coef), 'badRing', {'ring.bx', 'a 1x80 complex double array'}
  @() ringmech.forces(ring, {1}), 'badCoefficients', {'ringmech.forces:', 'a 1x1 cell'}
  @() ringmech.forces(ring, noRest), 'coefficientNames', {'ringmech.forces:', 'missing enclRest'}
  @() ringmech.forces(ring, with('latRest2', [])), 'badCoefficient', {'latRest2', 'a 0x0 double array'}
  @() ringmech.relax(ring), 'argumentCount', {'ringmech.relax:', 'received 1 argument.'}
  @() ringmech.relax(short, coef, 'StepLength', 1, 'Steps', 1), 'badRing', {'ringmech.relax:', 'ring.ay'}
  @() ringmech.relax(ring, 'coef', 'StepLength', 1, 'Steps', 1), 'badCoefficients', {'the text ''coef'''}
  @() ringmech.relax(ring, noRest, 'StepLength', 1, 'Steps', 1), 'coefficientNames', {'ringmech.relax:', 'missing enclRest'}
  @() ringmech.relax(ring, with('enclCoef', [1, 2, 3]), 'StepLength', 1, 'Steps', 1), 'badCoefficient', {'enclCoef', 'a 1x3 double array'}
  @() relax(), 'missingOption', {'''StepLength'' and ''Steps'' are required', 'received no options'}
  @() relax('StepLength', 1e-3), 'missingOption', {'received only ''StepLength'''}
  @() relax('Steps', 3), 'missingOption', {'received only ''Steps'''}
  @() relax('StepLength', 1e-3, 'Steps'), 'badOptions', {'received 3 arguments after the first 2'}
  @() ringmech.selftest('a.txt', 2), 'argumentCount', {'ringmech.selftest:', 'received 2 arguments.'}
  @() ringmech.selftest(5), 'badGoldenFile', {'ringmech.selftest:', 'character row', 'the double 5'}
  @() ringmech.selftest('no_such_golden_file.txt'), 'badGoldenFile', {'cannot read no_such_golden_file.txt'}
  @() relax({'StepLength'}, 1e-3, 'Steps', 3), 'badOptions', {'argument 3', 'a 1x1 cell'}
  @() relax('Stepz', 1, 'StepLength', 1e-3), 'unknownOption', {'''Stepz'' (argument 3)', 'StepLength, Steps, Energy, Halvings, ForceTolerance, CheckEvery'}
  @() relax('StepLength', 0, 'Steps', 3), 'badOption', {'''StepLength''', 'positive finite', 'the double 0'}
  @() relax('StepLength', -1e-3, 'Steps', 3), 'badOption', {'''StepLength''', 'the double -0.001'}
  @() relax('StepLength', NaN, 'Steps', 3), 'badOption', {'''StepLength''', 'the double NaN'}
  @() relax('StepLength', Inf, 'Steps', 3), 'badOption', {'''StepLength''', 'the double Inf'}
  @() relax('StepLength', [1, 2], 'Steps', 3), 'badOption', {'''StepLength''', 'a 1x2 double array'}
  @() relax('StepLength', '1', 'Steps', 3), 'badOption', {'''StepLength''', 'the text ''1'''}
  @() relax('StepLength', 1e-3, 'Steps', 2.5), 'badOption', {'''Steps''', 'whole number >= 0 or Inf', 'the double 2.5'}
  @() relax('StepLength', 1e-3, 'Steps', -1), 'badOption', {'''Steps''', 'the double -1'}
  @() relax('StepLength', 1e-3, 'Steps', NaN), 'badOption', {'''Steps''', 'the double NaN'}
  @() relax('StepLength', 1e-3, 'Steps', int32(3)), 'badOption', {'''Steps''', 'the int32 3'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Energy', [1, 2]), 'badOption', {'''Energy''', 'a 1x2 double array'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Energy', 1i), 'badOption', {'''Energy''', 'a 1x1 complex double array'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Halvings', -1), 'badOption', {'''Halvings''', 'the double -1'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Halvings', Inf), 'badOption', {'''Halvings''', 'the double Inf'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Halvings', 1.5), 'badOption', {'''Halvings''', 'the double 1.5'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'ForceTolerance', -1), 'badOption', {'''ForceTolerance''', 'the double -1'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'ForceTolerance', NaN), 'badOption', {'''ForceTolerance''', 'the double NaN'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'ForceTolerance', 1, 'CheckEvery', 0), 'badOption', {'''CheckEvery''', 'whole number > 0', 'the double 0'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'CheckEvery', 10), 'badOption', {'''CheckEvery'' applies only together with ''ForceTolerance'''}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'RecordEvery', 0), 'badOption', {'''RecordEvery''', 'whole number >= 1', 'the double 0'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'RecordEvery', 2.5), 'badOption', {'''RecordEvery''', 'the double 2.5'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'RecordEvery', 1, 'RecordRings', 'yes'), 'badOption', {'''RecordRings''', 'true or false', 'the text ''yes'''}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'RecordRings', true), 'badOption', {'''RecordRings'' applies only together with ''RecordEvery'''}
  @() relax('StepLength', 1e-3, 'Steps', Inf, 'RecordEvery', 5, 'RecordRings', true), 'badOption', {'''RecordRings'' needs a finite ''Steps'''}
  @() resumed(ring, coef, ring, 'state', 5, 7), 'badRun', {'ringmech.relax:', 'unfinished run'}
  @() relax('StepLength', 1e-3, 'Steps', 3, 'Threads', 0), 'badOption', {'''Threads''', 'whole number >= 1', 'the double 0'}
  @() ringmech.relax([ring, ring, ring], [coef, coef], 'StepLength', 1, 'Steps', 1), 'badBatch', {'ringmech.relax:', 'received 3 rings and 2 coefficient sets'}
  @() ringmech.relax([ring, ring], coef, 'StepLength', [1, 2, 3], 'Steps', 1), 'badOption', {'''StepLength''', 'one such value per ring (2)', 'a 1x3 double array'}
  @() ringmech.relax([ring, ring], coef, 'StepLength', 1, 'Steps', [1, 2.5]), 'badOption', {'''Steps''', 'whole number', 'a 1x2 double array'}
  @() ringmech.relax([ring, ring], coef, 'StepLength', 1, 'Steps', 1, 'Threads', 1.5), 'badOption', {'''Threads''', 'the double 1.5'}
  @() ringmech.relax([ring, ring], coef, 'StepLength', [1, -1], 'Steps', 1), 'badOption', {'''StepLength''', 'a 1x2 double array, whose element 2 is -1'}
  @() ringmech.relax([ring, ring], coef, 'StepLength', 1), 'missingOption', {'received only ''StepLength'''}
  @() ringmech.relax([ring, ring], 5, 'StepLength', 1, 'Steps', 1), 'badCoefficients', {'ringmech.relax:', 'a struct array', 'the double 5'}
  @() resumed([ring, ring], coef, [ring, ring], 'positions', 7, 0.5), 'badRun', {'ringmech.relax:', 'unfinished run'}
  @() resumed([ring, ring], coef, ring, 'coef', 1, 2), 'badRun', {'ringmech.relax:', 'with the same rings'}
  @() resumed(ring, coef, [ring, ring], 'coef', 1, 1), 'badRun', {'ringmech.relax:', 'unfinished run'}
  @() ringmech.balance(ring), 'argumentCount', {'ringmech.balance:', 'needs a ring and a coefficient set; received 1 argument.'}
  @() ringmech.balance(short, coef), 'badRing', {'ringmech.balance:', 'ring.ay', 'a 1x79 double array'}
  @() ringmech.balance(ring, 'coef'), 'badCoefficients', {'ringmech.balance:', 'the text ''coef'''}
  @() ringmech.balance(ring, noRest), 'coefficientNames', {'ringmech.balance:', 'missing enclRest'}
  @() ringmech.balance(ring, with('aRadiusMax', 0)), 'badCoefficient', {'ringmech.balance:', 'aRadiusMax must be a positive radius'}
  @() ringmech.balance(ring, coef, 'Tolerance', -1), 'badOption', {'''Tolerance''', 'a finite real double scalar >= 0', 'the double -1'}
  @() ringmech.balance(ring, coef, 'Tolerance', Inf), 'badOption', {'''Tolerance''', 'the double Inf'}
  @() ringmech.balance(ring, coef, 'StepLength', 0), 'badOption', {'''StepLength''', 'positive finite', 'the double 0'}
  @() ringmech.balance(ring, coef, 'Steps', Inf), 'badOption', {'''Steps'' must be a whole number >= 0', 'the double Inf'}
  @() ringmech.balance(ring, coef, 'MinEdge', NaN), 'badOption', {'''MinEdge''', 'the double NaN'}
  @() ringmech.balance(ring, coef, 'Barrier', 'full'), 'badOption', {'''Barrier'' must be ''specified'' or ''conservative''', 'the text ''full'''}
  @() ringmech.balance(ring, coef, 'Barrier', 1), 'badOption', {'''Barrier''', 'the double 1'}
  @() ringmech.balance(ring, coef, 'Threads', 1.5), 'badOption', {'''Threads''', 'whole number >= 1', 'the double 1.5'}
  @() ringmech.balance(ring, coef, 'Tolerance'), 'badOptions', {'ringmech.balance:', 'received 1 argument after the first 2'}
  @() ringmech.balance(ring, coef, 'Halvings', 2), 'unknownOption', {'''Halvings'' (argument 3)', 'the options are Tolerance, StepLength, Steps, MinEdge, Barrier, Threads, Progress, TimeLimit.'}
  @() ringmech.balance([ring, ring, ring], [coef, coef]), 'badBatch', {'ringmech.balance:', 'received 3 rings and 2 coefficient sets'}
  @() ringmech.balance([ring, ring], coef, 'MinEdge', [1, 2, 3]), 'badOption', {'''MinEdge''', 'one such value per ring (2)', 'a 1x3 double array'}
  @() ringmech.balance([ring, ring], coef, 'Barrier', {'specified', 'conservative'}), 'badOption', {'''Barrier''', 'a 1x2 cell'}
  @() ringmech.balance([ring, ring], 5), 'badCoefficients', {'ringmech.balance:', 'a struct array', 'the double 5'}
  @() resumed_with(@ringmech_layer_balance, @ringmech_layer_balance, {}, repmat(ring, 1, 20), coef, repmat(ring, 1, 20), 'state', 3, -1), 'badRun', {'ringmech.balance:', 'unfinished run'}
  @() resumed_with(@ringmech_layer_relax, @ringmech_layer_balance, {'StepLength', 1e-7, 'Steps', 70000}, ring, coef, ring, '', 0, 0), 'badRun', {'ringmech.balance:', 'unfinished run'}
  @() outputs(@ringmech.balance, 3, ring, coef), 'argumentCount', {'ringmech.balance:', 'at most 2 outputs; 3 were'}
  @() ringmech.forces(ring, coef, 1), 'argumentCount', {'ringmech.forces:', 'received 3 arguments.'}
  @() ringmech.measure(ring, 2), 'argumentCount', {'ringmech.measure:', 'received 2 arguments'}
  @() ringmech.inspect(ring), 'argumentCount', {'ringmech.inspect:', 'received 1 argument'}
  @() ringmech.inspect(short, coef), 'badRing', {'ringmech.inspect:', 'ring.ay'}
  @() ringmech.inspect(ring, coef, 'StepLength', 0), 'badOption', {'''StepLength''', 'positive finite', 'the double 0'}
  @() ringmech.inspect(ring, coef, 'Steps', 10), 'unknownOption', {'''Steps''', 'the options are StepLength, Terms.'}
  @() ringmech.inspect(ring, coef, 'Terms', 2), 'badOption', {'''Terms''', 'true or false', 'the double 2'}
  @() ringmech.measure(), 'argumentCount', {'ringmech.measure:', 'received 0 arguments'}
  @() ringmech.measure(ones(1, 80)), 'badRing', {'ringmech.measure:', 'a 1x80 double array'}
  @() ringmech.plot(), 'argumentCount', {'ringmech.plot:', 'received 0 arguments'}
  @() ringmech.plot(struct('ax', 1)), 'badRing', {'ringmech.plot:', 'a 1x1 struct with fields ax'}
  @() ringmech.plot(struct('ax', 1), 'Color', 'k'), 'badRing', {'ringmech.plot:', 'a 1x1 struct with fields ax'}
  @() ringmech.plot(ring, 'Color'), 'badOptions', {'ringmech.plot:', 'received 1 argument after the first 1'}
  @() ringmech.plot(ring, 3, 'k'), 'badOptions', {'argument 2', 'option name such as ''Color''', 'the double 3'}
  @() ringmech.plot(ring, 'Colour', 'k'), 'unknownOption', {'''Colour'' (argument 2)', 'Color, LineStyle'}
  @() ringmech.plot(ring, 'Color', 'q'), 'badOption', {'''Color''', 'colour name or letter', 'the text ''q'''}
  @() ringmech.plot(ring, 'Color', 'k-'), 'badOption', {'''Color''', 'the text ''k-'''}
  @() ringmech.plot(ring, 'Color', [1, 0, 2]), 'badOption', {'''Color''', 'RGB triple', 'a 1x3 double array'}
  @() ringmech.plot(ring, 'Color', [1, 0]), 'badOption', {'''Color''', 'a 1x2 double array'}
  @() ringmech.plot(ring, 'Color', [NaN, 0, 0]), 'badOption', {'''Color''', 'a 1x3 double array'}
  @() ringmech.plot(ring, 'LineStyle', '*'), 'badOption', {'''LineStyle''', '''-'', ''--'', '':'' or ''-.''', 'the text ''*'''}
  @() ringmech.plot(ring, 'LineStyle', 2), 'badOption', {'''LineStyle''', 'the double 2'}
  @() ringmech.traps(1), 'argumentCount', {'ringmech.traps:', 'takes no arguments', 'received 1 argument.'}
  @() traps_without_temp_folder(), 'tempFolder', {'ringmech.traps:', 'cannot make the folder', 'for the copy of its table'}
  @() outputs(@ringmech.setup, 2, 1, 0.8), 'argumentCount', {'ringmech.setup:', 'returns at most 1 output; 2 were requested.'}
  @() outputs(@ringmech.coefficients, 2, coef), 'argumentCount', {'ringmech.coefficients:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.forces, 4, ring, coef), 'argumentCount', {'ringmech.forces:', 'returns at most 3 outputs; 4 were requested.'}
  @() outputs(@ringmech.relax, 3, ring, coef, 'StepLength', 1e-3, 'Steps', 1), 'argumentCount', {'ringmech.relax:', 'at most 2 outputs; 3 were'}
  @() outputs(@ringmech.measure, 2, ring), 'argumentCount', {'ringmech.measure:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.inspect, 2, ring, coef), 'argumentCount', {'ringmech.inspect:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.plot, 2, ring), 'argumentCount', {'ringmech.plot:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.selftest, 3), 'argumentCount', {'ringmech.selftest:', 'at most 2 outputs; 3 were'}
  @() outputs(@ringmech.traps, 2), 'argumentCount', {'ringmech.traps:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.doc, 2), 'argumentCount', {'ringmech.doc:', 'at most 1 output; 2 were'}
  @() ringmech.doc(1), 'argumentCount', {'ringmech.doc:', 'takes no arguments; received 1 argument.'}
  @() outputs(@ringmech.version, 2), 'argumentCount', {'ringmech.version:', 'at most 1 output; 2 were'}
  @() ringmech.version('x'), 'argumentCount', {'ringmech.version:', 'takes no arguments; received 1 argument.'}
  @() outputs(@ringmech.help, 2), 'argumentCount', {'ringmech.help:', 'at most 1 output; 2 were'}
  @() ringmech.help('relax'), 'argumentCount', {'ringmech.help:', 'help ringmech.NAME', 'received 1 argument.'}
  @() outputs(@ringmech.examples, 2), 'argumentCount', {'ringmech.examples:', 'at most 1 output; 2 were'}
  @() outputs(@ringmech.examples, 3, fullfile(work, 'never')), 'argumentCount', {'ringmech.examples:', 'at most 2 outputs; 3 were'}
  @() ringmech.examples(work, 2), 'argumentCount', {'ringmech.examples:', 'at most one argument', 'received 2 arguments.'}
  @() ringmech.examples(fullfile(work, 'copy')), 'exampleExists', {'ringmech.examples:', 'already holds relax_demo.m, ', 'sweep/sweep.sbatch', 'copied nothing'}
  @() ringmech.examples(5), 'badFolder', {'ringmech.examples:', 'character row or a string scalar', 'the double 5'}
  @() ringmech.examples(''), 'badFolder', {'ringmech.examples:', 'a 0x0 char array'}
  @() ringmech.examples(fullfile(work, 'a_file')), 'badFolder', {'a_file is a file, not a folder.'}
  @() ringmech.examples('/proc/ringmech_examples'), 'badFolder', {'cannot make the folder /proc/ringmech_examples'}
  @() examples_without_examples(work), 'noExamples', {'ringmech.examples:', 'no examples beside', 'examples.txt'}
  @() outputs(@ringmech.traceRing, 2, recorded, 1), 'argumentCount', {'ringmech.traceRing:', 'at most 1 output; 2 were'}
  @() ringmech.traceRing(recorded), 'argumentCount', {'ringmech.traceRing:', 'received 1 argument.'}
  @() ringmech.traceRing(unrecorded, 1), 'badInfo', {'ringmech.traceRing:', 'no recorded rings', '''RecordRings'', true'}
  @() ringmech.traceRing(batch, 1), 'badInfo', {'ringmech.traceRing:', 'a 1x2 struct array', 'give one element, info(k)'}
  @() ringmech.traceRing(5, 1), 'badInfo', {'ringmech.traceRing:', 'the double 5'}
  @() ringmech.traceRing(recorded, 0), 'badIndex', {'ringmech.traceRing:', 'whole number from 1 to 2', 'the double 0'}
  @() ringmech.traceRing(recorded, 3), 'badIndex', {'the double 3'}
  @() ringmech.traceRing(recorded, 1.5), 'badIndex', {'the double 1.5'}
  @() ringmech.traceRing(recorded, [1, NaN]), 'badIndex', {'a 1x2 double array'}
  @() ringmech.traceRing(recorded, '1'), 'badIndex', {'the text ''1'''}
  @() outputs(@ringmech.animate, 2, recorded, 'x.gif'), 'argumentCount', {'ringmech.animate:', 'at most 1 output; 2 were'}
  @() ringmech.animate(recorded), 'argumentCount', {'ringmech.animate:', 'needs the info of a run and a file', 'received 1 argument.'}
  @() ringmech.animate(batch, 'x.gif'), 'badInfo', {'ringmech.animate:', 'the info of a batch', 'animate one element, info(k)'}
  @() ringmech.animate(unrecorded, 'x.gif'), 'badInfo', {'ringmech.animate:', 'no recorded rings'}
  @() ringmech.animate(recorded, 7), 'badFile', {'ringmech.animate:', 'character row or a string scalar', 'the double 7'}
  @() ringmech.animate(recorded, 'x.gif', 'Frames', 0), 'badOption', {'''Frames''', 'whole number >= 1', 'the double 0'}
  @() ringmech.animate(recorded, 'x.gif', 'Frames', Inf), 'badOption', {'''Frames''', 'the double Inf'}
  @() ringmech.animate(recorded, 'x.gif', 'Delay', -1), 'badOption', {'''Delay''', 'from 0 to 655', 'the double -1'}
  @() ringmech.animate(recorded, 'x.gif', 'Delay', [1, 2]), 'badOption', {'''Delay''', 'a 1x2 double array'}
  @() ringmech.animate(recorded, 'x.gif', 'Frame', 2), 'unknownOption', {'''Frame'' (argument 3)', 'Frames, Delay'}
  @() ringmech.animate(recorded, 'x.gif', 'Frames'), 'badOptions', {'received 1 argument after the first 2'}
  @() ringmech.animate(recorded, '/proc/ringmech.gif', 'Frames', 1), 'badFile', {'ringmech.animate:', 'cannot write /proc/ringmech.gif'}
  @() ringmech.plot(ring, 'Color', {'k', 'q'}), 'badOption', {'''Color''', 'two such colours', 'a 1x2 cell'}
  @() ringmech.plot(ring, 'Color', {'k', 'r', 'b'}), 'badOption', {'''Color''', 'a 1x3 cell'}
  @() ringmech.plot(ring, 'Color', [1, 0, 0; 0, 2, 0]), 'badOption', {'''Color''', 'a 2x3 double array'}
};

identifiers = {};
for r = 1:size(rows, 1)
  [call, mnemonic, pieces] = rows{r, :};
  id = ['ringmech:', mnemonic];
  try
    call();
    expect(false, 'row %d (%s): no error', r, func2str(call));
  catch err
    if strcmp(err.identifier, 'test_layer_errors:failed')
      rethrow(err);
    end
    expect(strcmp(err.identifier, id), 'row %d (%s): identifier %s, expected %s: %s', r, ...
           func2str(call), err.identifier, id, err.message);
    expect(~isempty(regexp(err.message, '^ringmech\.[a-zA-Z]+: ', 'once')), ...
           'row %d: the message does not start with the function''s name: %s', r, err.message);
    for p = 1:numel(pieces)
      expect(~isempty(strfind(err.message, pieces{p})), ...
             'row %d (%s): the message lacks "%s": %s', r, func2str(call), pieces{p}, ...
             err.message);
    end
  end
  identifiers{end + 1} = id;   %#ok<AGROW>
end
expect(isequal(ring, before{1}) && isequal(coef, before{2}), 'a refused call changed a variable');
expect(~exist(fullfile(work, 'never'), 'dir') && ~exist('x.gif', 'file'), ...
       'a refused call of ringmech.examples or ringmech.animate made a folder or a file');
all_ = {'argumentCount', 'badRing', 'badCoefficients', 'coefficientNames', 'badCoefficient', ...
        'badOptions', 'unknownOption', 'missingOption', 'badOption', 'badRadius', 'badGoldenFile', ...
        'badRun', 'tempFolder', 'badBatch', 'exampleExists', 'badFolder', 'noExamples', ...
        'badInfo', 'badIndex', 'badFile'};
expect(isempty(setdiff(strcat('ringmech:', all_), identifiers)), 'an identifier has no row');
% Every identifier the layer raises: fail('...') in its m-code, refuse("...") in the sources
% of its compiled entries.
layer = fullfile(fileparts(which('ringmech_relax')), '+ringmech');
sources = layer_files(layer, '*.m');
compiled = fullfile(getenv('RINGMECH_SOURCE_DIR'), 'layer');
sources = [sources, layer_files(compiled, '*.cpp')];
text = strjoin(cellfun(@(f) fileread(f), sources, 'UniformOutput', false), ' ');
raised = [regexp(text, 'fail\(''(\w+)''', 'tokens'), regexp(text, 'refuse\("(\w+)"', 'tokens')];
raised = unique(cellfun(@(t) t{1}, raised, 'UniformOutput', false));
expect(isequal(sort(raised), sort(all_)), 'the layer raises %s; the table covers %s', ...
       strjoin(raised, ', '), strjoin(all_, ', '));

% Accepted forms: names in any case, strings, a later option over an earlier one.
[a, ia] = ringmech.relax(ring, coef, 'steplength', 1e-3, 'STEPS', 2);
[b, ib] = ringmech.relax(ring, coef, 'StepLength', 1, 'Steps', 2, 'StepLength', 1e-3);
expect(isequal(a, b) && isequal(ia, ib) && ia.steps > 0, 'option names or overrides differ');
[e, ie] = ringmech.balance(ring, coef, 'barrier', 'Conservative', 'STEPS', 2);
[g, ig] = ringmech.balance(ring, coef, 'Barrier', 'specified', 'Steps', 2, 'BARRIER', 'conservative');
[~, is] = ringmech.balance(ring, coef, 'Steps', 2);
expect(isequal(e, g) && isequal(ie, ig) && ie.steps == 2 && ~isequal(ie.forces, is.forces), ...
       'balance option names, choices or overrides differ');
% ringmech.plot's colours and styles, on the lines it draws (an invisible figure).
if exist('OCTAVE_VERSION', 'builtin')
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
f = figure('visible', 'off');
plain = ringmech.plot(ring);
hold on;
black = ringmech.plot(ring, 'color', 'black', 'LINESTYLE', '--');
purple = ringmech.plot(ring, 'Color', [0.5; 0; 0.5]);
dotted = ringmech.plot(ring, 'LineStyle', ':', 'Color', 'k', 'Color', 'g');
yellow = ringmech.plot(ring, 'Color', 'y');
pair = ringmech.plot(ring, 'Color', {'k', [0.2, 0.4, 0.6]});
rows_ = ringmech.plot(ring, 'Color', [1, 0, 0; 0, 0, 1]);
% One colour: contour B halfway to white, or for a light colour halfway to black.
drawn = {plain, [0, 0, 1], [1, 0, 0], '-'; black, [0, 0, 0], [0.5, 0.5, 0.5], '--'; ...
         purple, [0.5, 0, 0.5], [0.75, 0.5, 0.75], '-'; dotted, [0, 1, 0], [0.5, 1, 0.5], ':'; ...
         yellow, [1, 1, 0], [0.5, 0.5, 0], '-'; pair, [0, 0, 0], [0.2, 0.4, 0.6], '-'; ...
         rows_, [1, 0, 0], [0, 0, 1], '-'};
for d = 1:size(drawn, 1)
  [h, colourA, colourB, style] = drawn{d, :};
  expect(isequal(get(h.contourA, 'color'), colourA) && ...
         isequal(get(h.contourB, 'color'), colourB) && ...
         isequal(get(h.lateral, 'color'), [0.6, 0.6, 0.6]) && ...
         all(strcmp(get([h.contourA, h.contourB, h.lateral], 'linestyle'), style)), ...
         'ringmech.plot call %d drew other colours or styles', d);
end
expect(ishold, 'ringmech.plot changed the hold state');
close(f);

% String scalars as names and as the golden file (a stand-in of MATLAB's string class).
standin = fullfile(fileparts(mfilename('fullpath')), 'string_standin');
addpath(standin);
% (Made before cellfun(@string, ...) below: after it Octave 7.3 refuses the stand-in's
% constructor its own property.)
inspected = ringmech.inspect(ring, coef, string('terms'), true);
summary = evalc('ringmech.inspect(ring, coef, string(''StepLength''), 1e-3)');
[c, ic] = ringmech.relax(ring, coef, string('StepLength'), 1e-3, string('steps'), 2);
[d, id] = ringmech.relax([ring, ring], coef, string('StepLength'), 1e-3, string('steps'), 2);
[h, ih] = ringmech.balance(ring, coef, string('Barrier'), string('conservative'), 'Steps', 2);
named = pairs;
named(1, :) = cellfun(@string, pairs(1, :), 'UniformOutput', false);
fromStrings = ringmech.coefficients(named{:});
rmpath(standin);
expect(isequal(inspected, ringmech.inspect(ring, coef, 'Terms', true)) && ...
       strcmp(summary, evalc('ringmech.inspect(ring, coef, ''StepLength'', 1e-3)')), ...
       'string scalars as ringmech.inspect''s option names differ');
expect(isequal(c, a) && isequal(ic, ia), 'string scalars as option names differ');
expect(isequal(d, [a, a]) && isequal(rmfield(id, 'error'), [ia, ia]), ...
       'string scalars as option names of a batch differ');
expect(isequal(fromStrings, coef), 'string scalars as coefficient names differ');
expect(isequal(h, e) && isequal(ih, ie), 'string scalars as a balance''s option and choice differ');
fprintf('test_layer_errors: %d refused calls, %d identifiers\n', size(rows, 1), numel(all_));
end

% The 18 name-value pairs with one value replaced, as a struct.
function s = with_value(pairs, name, value)
pairs{2, strcmp(pairs(1, :), name)} = value;
s = cell2struct(pairs(2, :), pairs(1, :), 2);
end

% ringmech.traps with tempdir (TMPDIR, restored after) in /proc, where no folder can be made,
% not even by root.
function traps_without_temp_folder()
kept = getenv('TMPDIR');
restore = onCleanup(@() setenv('TMPDIR', kept));
setenv('TMPDIR', '/proc');
ringmech.traps();
end

% Calls f with n outputs.
function outputs(f, n, varargin)
out = cell(1, n);
[out{:}] = f(varargin{:});
end

% ringmech.examples from a copy of the layer in a folder with no examples beside it or above.
function examples_without_examples(work)
layer = fullfile(work, 'alone', 'inner', '+ringmech');
mkdir(layer);
copyfile(fullfile(fileparts(which('ringmech.examples')), '*'), layer);
addpath(fileparts(layer));
restore = onCleanup(@() rmpath(fileparts(layer)));
ringmech.examples();
end

function c = coefficients_with_output()
c = ringmech.coefficients();
end

function files = layer_files(folder, pattern)
files = {};
for sub = {'', '+internal'}
  listing = dir(fullfile(folder, sub{1}, pattern));
  for k = 1:numel(listing)
    files{end + 1} = fullfile(folder, sub{1}, listing(k).name);   %#ok<AGROW>
  end
end
end

function expect(condition, varargin)
if ~condition
  error('test_layer_errors:failed', varargin{:});
end
end

% An unfinished run of `given` under coef handed back to the compiled entry with `rings`,
% element k of its field `name` set to value first, the refusal raised as the layer does.
function resumed(given, coef, rings, name, k, value)
resumed_with(@ringmech_layer_relax, @ringmech_layer_relax, {'StepLength', 1e-7, 'Steps', 70000}, ...
             given, coef, rings, name, k, value);
end

% The same with the run made by the entry `first` with `options` and handed back to the
% entry `second`; no field changed when name is ''.
function resumed_with(first, second, options, given, coef, rings, name, k, value)
[~, ~, run] = first(given, coef, options{:});
if ~isfield(run, 'state')
  error('test_layer_errors:failed', 'the run ended in its first slice');
end
if ~isempty(name)
  run.(name)(k) = value;
end
[~, ~, failure] = second(run, rings);
if isfield(failure, 'identifier')
  error(failure);
end
end
