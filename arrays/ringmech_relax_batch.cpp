// ringmech_relax_batch: ringmech_relax on many rings, one ring per column. Takes the same 25
// arguments as 80 x N positions, coefficients of one column per ring or one column for every
// ring, and 1 x N or 1 x 1 step lengths, step counts and energies; relaxes copies of every
// ring through relaxRings (several rings at once, one per vector lane) and returns N columns
// of results, each column what ringmech_relax returns for that ring alone, bit for bit.
// Nothing of the caller's is written.
//   [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] =
//       ringmech_relax_batch(ax, ay, bx, by, <18 coefficients>, stepLength, stepCount, energy)
#include "binding.h"

RING_API_VERSION

namespace {
RING_ENTRY_POSITIONS(ringmech_relax_batch)

// Rings handed to relaxRings at a time: the records live on the stack (the plug-ins allocate
// nothing of their own), and a group this long keeps every lane busy but at its end.
constexpr size_t GROUP = 128;

// Column j of argument k: its own, or its only one when it has a single column.
const double *columnOf(const mxArray *const prhs[], double *const *in, int k, size_t j)
{
    return mxGetN(prhs[k]) == 1 ? in[k] : in[k] + j * mxGetM(prhs[k]);
}
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    const size_t rings = checkBatchCall(ringmech_relax_batch_INTERFACE, nlhs, nrhs, prhs);

    for (int k = IN_ax; k <= IN_by; ++k) createCopy(plhs, OUT_ax + k, prhs[k]);
    for (int slot = OUT_fax; slot <= OUT_fby; ++slot) createResult(plhs, slot, RING_NODES, rings);
    for (int slot = OUT_energy; slot <= OUT_steps; ++slot) createResult(plhs, slot, 1, rings);

    double *out[OUT_COUNT], *in[IN_COUNT];
    takePointers(OUT_COUNT, plhs, out, IN_COUNT, prhs, in);

    RingRelaxation group[GROUP];
    for (size_t first = 0; first < rings; first += GROUP) {
        const int count = static_cast<int>(rings - first < GROUP ? rings - first : GROUP);
        for (int g = 0; g < count; ++g) {
            const size_t j = first + g, node = j * RING_NODES;
            const double *coefficients[RING_COEFFICIENT_COUNT];
            for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
                coefficients[c] = columnOf(prhs, in, IN_aTension + c, j);
            out[OUT_energy][j] = *columnOf(prhs, in, IN_energy, j);
            group[g] = {{out[OUT_ax] + node, out[OUT_ay] + node, out[OUT_bx] + node, out[OUT_by] + node},
                        ringParametersFrom(coefficients),
                        *columnOf(prhs, in, IN_stepLength, j),
                        *columnOf(prhs, in, IN_stepCount, j),
                        out[OUT_energy] + j,
                        {out[OUT_fax] + node, out[OUT_fay] + node, out[OUT_fbx] + node,
                         out[OUT_fby] + node, nullptr},
                        out[OUT_accepted] + j,
                        out[OUT_steps] + j};
        }
        relaxRings(group, count);
    }
}
