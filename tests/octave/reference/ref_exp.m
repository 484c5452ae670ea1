function y = ref_exp(x)
% REF_EXP  The exponential of the reference model (scalar in, scalar out).
%   Every exponential of the reference (the crossing barrier and the setup's Gaussians)
%   goes through this one function, so that it can follow the plug-ins' own exponential.
y = exp(x);
end
