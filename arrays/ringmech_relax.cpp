// ringmech_relax: RING_RELAX on copies, for ringmech.relax. Takes RING_RELAX's 25 arguments,
// relaxes copies of the ring and the energy and returns them with the forces, the flag and
// the number of accepted steps; nothing of the caller's is written (so no argument needs
// storage of its own).
//   [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] =
//       ringmech_relax(ax, ay, bx, by, <18 coefficients>, stepLength, stepCount, energy)
#include "binding.h"

RING_API_VERSION

namespace {
RING_ENTRY_POSITIONS(ringmech_relax)
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    checkCall(ringmech_relax_INTERFACE, nlhs, nrhs, prhs);

    for (int k = IN_ax; k <= IN_by; ++k) createCopy(plhs, OUT_ax + k, prhs[k]);
    const size_t rows = mxGetM(prhs[IN_ax]), columns = mxGetN(prhs[IN_ax]);
    for (int slot = OUT_fax; slot <= OUT_fby; ++slot) createResult(plhs, slot, rows, columns);
    for (int slot = OUT_energy; slot <= OUT_steps; ++slot) createResult(plhs, slot, 1, 1);

    double *out[OUT_COUNT], *in[IN_COUNT];
    takePointers(OUT_COUNT, plhs, out, IN_COUNT, prhs, in);
    out[OUT_energy][0] = in[IN_energy][0];

    relaxRing(ringStateAt(out + OUT_ax), ringParametersAt(in), in[IN_stepLength][0],
              in[IN_stepCount][0], out[OUT_energy],
              {out[OUT_fax], out[OUT_fay], out[OUT_fbx], out[OUT_fby], nullptr},
              out[OUT_accepted], out[OUT_steps]);
}
