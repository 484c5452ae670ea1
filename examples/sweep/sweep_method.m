function method = sweep_method(base, rows)
%SWEEP_METHOD  The run each case of a sweep asks for: a relaxation or a balance.
%   method = SWEEP_METHOD(base, rows) reads the field Method of the case rows (a struct
%   array, see SWEEP_READ_CASES; the field's name in any case, as the options are
%   matched) and returns a cell array of the size of rows, one word per row:
%     'relax'     ringmech.relax: a descent of the energy, which stalls where the energy
%                 stops falling along the forces (info.stop 'rejected');
%     'balance'   ringmech.balance: a search for the ring where the forces vanish up to
%                 the constraints (info.stop 'balanced', or why not).
%   A row's word may be written in any case; a row that leaves Method empty, or a list
%   without the field, takes base.method (see SWEEP_BASE). A row that gives anything
%   else (another word, a number) gets '': SWEEP_APPLY refuses it with sweep:method.
%
%   Example:
%     rows = struct('Method', {'balance', [], 'Relax', 'newton'});
%     sweep_method(sweep_base(), rows)   % {'balance', 'relax', 'relax', ''}
%
%   See also SWEEP_BASE, SWEEP_APPLY, SWEEP_CASE, SWEEP_READ_CASES.

method = repmat({base.method}, size(rows));
names = fieldnames(rows);
for name = reshape(names(strcmpi(names, 'Method')), 1, [])
  given = {rows.(name{1})};
  has = ~cellfun('isempty', given);
  word = cellfun(@(v) (ischar(v) && size(v, 1) == 1) || (isa(v, 'string') && isscalar(v)), ...
                 given);
  words = lower(cellfun(@char, given(word), 'UniformOutput', false));
  words(~ismember(words, fieldnames(base.values))) = {''};
  method(has) = {''};
  method(word) = words;
end
end
