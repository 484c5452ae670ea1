function n = ring_check(label, got, want)
% RING_CHECK  Bit-for-bit comparison of a plug-in's array with the expected one.
%   n = RING_CHECK(label, got, want) raises an error naming label, the first differing
%   element and both bit patterns unless got and want are real doubles of the same size
%   whose elements have equal bit patterns (+0 and -0 differ) or are both NaN (of any sign
%   or payload). Returns the number of elements compared.
if ~isa(got, 'double') || ~isreal(got)
  error('ringtest:mismatch', '%s: result is of class %s, not a real double', ...
        label, class(got));
end
if ~isequal(size(got), size(want))
  error('ringtest:mismatch', '%s: size %s, expected %s', label, ...
        mat2str(size(got)), mat2str(size(want)));
end
g = got(:);
w = want(:);
same = typecast(g, 'uint64') == typecast(w, 'uint64') | (isnan(g) & isnan(w));
if ~all(same)
  k = find(~same, 1);
  error('ringtest:mismatch', '%s: element %d is %s (%.17g), expected %s (%.17g)', ...
        label, k, num2hex(g(k)), g(k), num2hex(w(k)), w(k));
end
n = numel(g);
end
