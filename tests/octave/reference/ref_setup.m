function r = ref_setup(aRadius, bRadius, profileAmp, profileWidth, ...
                       uniformValue0, uniformValue1, uniformValue2, uniformValue3, pairIn)
% REF_SETUP  The initial circular ring, its profiles, uniform arrays and measures.
%   r = REF_SETUP(...) takes the nine arguments of RING_SETUP and returns a struct with one
%   field per result, named as the results are (ax, ay, bx, by, aLength, aLengthCopy, ...).
PI = 3.14159265359;          % the setup's value of pi
aRadius = aRadius(1); bRadius = bRadius(1);
ax = zeros(1, 80); ay = zeros(1, 80); bx = zeros(1, 80); by = zeros(1, 80);
profile0 = zeros(1, 80); profile1 = zeros(1, 80); profile2 = zeros(1, 80);
uniform0 = zeros(1, 80); uniform1 = zeros(1, 80);
uniform2 = zeros(1, 80); uniform3 = zeros(1, 80);
for i = 0:79
  I = i + 1;
  t = (2 * i) * PI;
  if i == 0
    c = -1.0341155355510722e-13;
    s = -1;
  else
    theta = t / 80 - 1.570796326795;
    c = cos(theta);
    s = sin(theta);
  end
  ax(I) = aRadius * c;
  ay(I) = aRadius * s;
  bx(I) = bRadius * c;
  by(I) = bRadius * s;
  sc = (aRadius * t) / 79 + aRadius * (-PI);
  u = sc / profileWidth(1);
  profile0(I) = ref_exp(-(u * u) * 0.5) * profileAmp(1);
  u = sc / profileWidth(2);
  profile1(I) = ref_exp(-(u * u) * 0.5) * profileAmp(2);
  if profileWidth(3) > 0
    u = sc / profileWidth(3);
    profile2(I) = ref_exp(-(u * u) * 0.5) * profileAmp(3);
  else
    profile2(I) = profileAmp(3);
  end
  uniform0(I) = uniformValue0(1);
  uniform1(I) = uniformValue1(1);
  uniform2(I) = uniformValue2(1);
  uniform3(I) = uniformValue3(1);
end
pairOut = [pairIn(1), pairIn(2)];
m = ref_measure(struct('ax', ax, 'ay', ay, 'bx', bx, 'by', by));
r = struct('ax', ax, 'ay', ay, 'bx', bx, 'by', by, ...
           'aLength', m.aLength, 'aLengthCopy', m.aLength, ...
           'profile0', profile0, 'profile1', profile1, 'uniform0', uniform0, ...
           'bLength', m.bLength, 'profile2', profile2, 'uniform1', uniform1, ...
           'latLength', m.latLength, 'uniform2', uniform2, 'cellArea', m.cellArea, ...
           'uniform3', uniform3, 'enclosedArea', m.enclosedArea, 'pairOut', pairOut);
end
