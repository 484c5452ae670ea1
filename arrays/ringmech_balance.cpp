// ringmech_balance: a ring's balance (layer/balance.h) over plain arrays, for the golden file.
// Takes a ring's positions, its 18 coefficients and the run's options as scalars, runs the
// balance to its end on copies of the positions and returns them with the forces, the energy
// and what the run found; nothing of the caller's is written. The run's scratch storage is an
// array of the host's, freed when the call returns (the entry allocates nothing of its own).
//   [ax, ay, bx, by, fax, fay, fbx, fby, energy, stop, steps, evaluations, residual, maxForce,
//    netForce, moved, stable, unstableModes, edge, cell] =
//       ringmech_balance(ax, ay, bx, by, <18 coefficients>, tolerance, stepLength, stepLimit,
//                        minEdge, barrier)
// The options as ringmech.balance takes them; a stepLimit of NaN or below 0 runs no step, a
// fractional one its whole part (Inf: no limit), a barrier of 1 is the conservative one and
// any other value the specified one. stop is a BalanceStop; edge is [kind, index, length]
// (index from 0) and cell from 0, NaN where none applies.
#include <math.h>

#include <new>

#include "balance.h"
#include "binding.h"

RING_API_VERSION

namespace {
RING_ENTRY_POSITIONS(ringmech_balance)

// The results, every one created before the run: the positions as copies of the arguments,
// the forces shaped like ax, the rest 1 x 1 but netForce (1 x 2) and edge (1 x 3); then
// the run's scratch storage, an array of the host's.
double *createResults(mxArray *plhs[], const mxArray *prhs[])
{
    for (int k = IN_ax; k <= IN_by; ++k) createCopy(plhs, OUT_ax + k, prhs[k]);
    for (int slot = OUT_fax; slot < OUT_COUNT; ++slot) {
        const bool force = slot <= OUT_fby;
        createResult(plhs, slot, force ? mxGetM(prhs[IN_ax]) : 1,
                     force ? mxGetN(prhs[IN_ax]) : slot == OUT_netForce ? 2 : slot == OUT_edge ? 3 : 1);
    }
    return mxGetPr(mxCreateDoubleMatrix(sizeof(layer::BalanceWork) / sizeof(double) + 1, 1, mxREAL));
}

// The run's options from the arguments, mended as the header says.
layer::Balance startOf(double *const *in)
{
    const double limit = in[IN_stepLimit][0];
    return layer::balanceStart(in[IN_tolerance][0], in[IN_stepLength][0], limit >= 0.0 ? floor(limit) : 0.0,
                               in[IN_minEdge][0],
                               in[IN_barrier][0] == 1.0 ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED);
}
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    checkCall(ringmech_balance_INTERFACE, nlhs, nrhs, prhs);
    double *scratch = createResults(plhs, prhs);
    double *out[OUT_COUNT], *in[IN_COUNT];
    takePointers(OUT_COUNT, plhs, out, IN_COUNT, prhs, in);
    layer::Balance b = startOf(in);
    layer::BalanceWork *work = new (scratch) layer::BalanceWork;
    const RingForces forces = {out[OUT_fax], out[OUT_fay], out[OUT_fbx], out[OUT_fby], out[OUT_energy]};
    while (b.stop == layer::BALANCE_RUNNING)
        layer::balance(ringKernelChosen(), ringStateAt(out + OUT_ax), ringParametersAt(in), forces, b, HUGE_VAL, *work);

    const double found[] = {b.stop,     b.done,      b.evaluations, b.residual,   b.maxForce,
                            b.netForceX, b.netForceY, b.moved,      b.stable,     b.unstableModes,
                            b.edgeKind,  b.edgeIndex, b.edgeLength, b.cell};
    double *to[] = {out[OUT_stop],      out[OUT_steps],    out[OUT_evaluations],   out[OUT_residual],
                    out[OUT_maxForce],  out[OUT_netForce], out[OUT_netForce] + 1,  out[OUT_moved],
                    out[OUT_stable],    out[OUT_unstableModes], out[OUT_edge],     out[OUT_edge] + 1,
                    out[OUT_edge] + 2,  out[OUT_cell]};
    for (size_t k = 0; k < sizeof found / sizeof found[0]; ++k) *to[k] = found[k];
}
