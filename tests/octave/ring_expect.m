function want = ring_expect(template, values)
% RING_EXPECT  template (shape and elements beyond 80 kept) with its first 80 elements
%   replaced by values, for comparing results and in-place arrays of any shape.
want = template * 1;
want(1:80) = values(1:80);
end
