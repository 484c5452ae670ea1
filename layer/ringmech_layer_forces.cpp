// ringmech_layer_forces: the compiled body of ringmech.forces, which raises `failure` when it
// is not empty. Evaluates and projects copies of the ring: nothing of the caller's is written.
//   [forces, energy, projected, failure] = ringmech_layer_forces(ring, coef)
#include <stdint.h>
#include <string.h>

#include "api_version.h"
#include "arrays.h"
#include "checks.h"
#include "interfaces.h"
#include "reports.h"

RING_API_VERSION

using namespace layer;

namespace {

// A copy of a coordinate as ringmech.forces has always made it (x * 1): the same bits, but a
// signalling NaN comes back quiet, as the multiplication returns it.
void copyCoordinates(double *to, const double *from)
{
    memcpy(to, from, RING_NODES * sizeof(double));
    for (int k = 0; k < RING_NODES; ++k)
        if (to[k] != to[k]) {
            uint64_t bits;
            memcpy(&bits, &to[k], sizeof bits);
            bits |= uint64_t{1} << 51;
            memcpy(&to[k], &bits, sizeof bits);
        }
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_forces_INTERFACE.resultCount, [&](mxArray **out) {
        const char *caller = "ringmech.forces";
        if (nrhs != 2)
            refuse("argumentCount", caller, "needs a ring and a coefficient set; received %s.",
                   counted(nrhs, "argument").c_str());
        const Ring ring = checkRing(caller, prhs[0]);
        Coefficients c;
        checkCoefficientStruct(caller, prhs[1], c);

        mxArray *coordinates[4], *f[4];
        double *positions[4];
        for (int k = 0; k < 4; ++k) {
            coordinates[k] = newMatrix(mxGetM(ring.field[k]), mxGetN(ring.field[k]));
            positions[k] = mxGetPr(coordinates[k]);
            copyCoordinates(positions[k], ring.data[k]);
            f[k] = newMatrix(mxGetM(ring.field[0]), mxGetN(ring.field[0]));
        }
        mxArray *energy = newMatrix(1, 1);
        const RingState state = ringStateOf(positions);
        const RingParameters parameters = parametersOf(c);
        evaluateRing(state, parameters, {mxGetPr(f[0]), mxGetPr(f[1]), mxGetPr(f[2]), mxGetPr(f[3]), mxGetPr(energy)});
        projectRing(state, parameters);

        static const char *const names[] = {"fax", "fay", "fbx", "fby"};
        mxArray *forces = newStruct(names, 4);
        for (int k = 0; k < 4; ++k) setField(forces, names[k], f[k]);
        out[0] = forces;
        out[1] = energy;
        out[2] = ringLike(prhs[0], coordinates);
    });
}
