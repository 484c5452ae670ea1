function [st, f, energy, accepted, steps] = ref_relax(st, p, stepLength, stepCount, energy)
% REF_RELAX  Bounded descent: evaluate, check the energy, move along the forces, project.
%   [st, f, energy, accepted, steps] = REF_RELAX(st, p, stepLength, stepCount, energy) returns the
%   ring, the forces of the last evaluated state (zeros if no step ran), the energy that the
%   caller's energy argument holds afterwards, the acceptance flag (1 or 0) and the number
%   of steps evaluated (a rejected step included).
%   A step is rejected, unmoved, when its energy exceeds the previous one (the first: the
%   energy passed in), when its energy is NaN or when any force component is not finite.
accepted = 1;
threshold = energy;
steps = 0;
f = struct('fax', zeros(1, 80), 'fay', zeros(1, 80), 'fbx', zeros(1, 80), ...
           'fby', zeros(1, 80), 'energy', energy);
while stepCount > steps
  steps = steps + 1;
  f = ref_evaluate(st, p);
  energy = f.energy;
  broken = isnan(energy) || ~all(isfinite([f.fax, f.fay, f.fbx, f.fby]));
  if energy > threshold || broken
    accepted = 0;
    return;
  end
  ax = st.ax; ay = st.ay; bx = st.bx; by = st.by;
  for i = 1:80
    ax(i) = ax(i) + f.fax(i) * stepLength;
    ay(i) = ay(i) + f.fay(i) * stepLength;
    bx(i) = bx(i) + f.fbx(i) * stepLength;
    by(i) = by(i) + f.fby(i) * stepLength;
  end
  st.ax = ax; st.ay = ay; st.bx = bx; st.by = by;
  st = ref_project(st, p);
  threshold = energy;
end
end
