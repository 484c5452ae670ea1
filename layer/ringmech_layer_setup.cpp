// ringmech_layer_setup: the compiled body of ringmech.setup, which raises `failure` when it is
// not empty.
//   [s, failure] = ringmech_layer_setup(aRadius, bRadius, name, value, ...)
#include "interfaces.h"
#include "api_version.h"
#include "layer.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.setup";
const char *const OPTION_NAMES[] = {"ProfileAmp", "ProfileWidth", "Uniform", "Pair"};
const size_t OPTION_ELEMENTS[] = {3, 3, 4, 2};

// RING_SETUP's results after the ring, under their names.
const char *const RESULT_NAMES[] = {"ring",     "aLength",  "aLengthCopy", "profile0",
                                    "profile1", "uniform0", "bLength",     "profile2",
                                    "uniform1", "latLength", "uniform2",   "cellArea",
                                    "uniform3", "enclosedArea", "pairOut"};

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_setup_INTERFACE.resultCount, [&](mxArray **out) {
        if (nrhs < 2)
            refuse("argumentCount", CALLER, "needs aRadius and bRadius, then options; received %s.",
                   counted(nrhs, "argument").c_str());
        const char *radiusNames[] = {"aRadius", "bRadius"};
        for (int k = 0; k < 2; ++k)
            if (!isRealScalar(prhs[k]))
                refuse("badRadius", CALLER, "%s must be a real double scalar; received %s.",
                       radiusNames[k], received(prhs[k]).c_str());
        const mxArray *given[4];
        readOptions(CALLER, OPTION_NAMES, 4, prhs + 2, nrhs - 2, 2, given);
        const double defaults[4][4] = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0}};
        const double *values[4];
        for (int k = 0; k < 4; ++k) {
            const mxArray *v = given[k];
            values[k] = defaults[k];
            if (!v) continue;
            const mwSize *d = mxGetDimensions(v);
            if (!(mxIsDouble(v) && !mxIsComplex(v) && !mxIsSparse(v) &&
                  mxGetNumberOfElements(v) == OPTION_ELEMENTS[k] && mxGetNumberOfDimensions(v) == 2 &&
                  (d[0] == 1 || d[1] == 1)))
                refuse("badOption", CALLER, "'%s' must be a real double vector of %d elements; received %s.",
                       OPTION_NAMES[k], static_cast<int>(OPTION_ELEMENTS[k]), received(v).c_str());
            values[k] = mxGetPr(v);
        }

        // Results 0..17 of RING_SETUP: 16 rows of 80, the enclosed area, the pair.
        mxArray *r[18];
        double *p[18];
        for (int k = 0; k < 18; ++k) {
            r[k] = newMatrix(1, k == 16 ? 1 : k == 17 ? 2 : RING_NODES);
            p[k] = mxGetPr(r[k]);
        }
        RingSetup setup;
        setup.ring = {p[0], p[1], p[2], p[3]};
        setup.measures = {p[4], p[9], p[12], p[14], p[16]};
        setup.aLengthCopy = p[5];
        setup.profile0 = p[6];
        setup.profile1 = p[7];
        setup.uniform0 = p[8];
        setup.profile2 = p[10];
        setup.uniform1 = p[11];
        setup.uniform2 = p[13];
        setup.uniform3 = p[15];
        setup.pairOut = p[17];
        const double *uniform = values[2];
        setupRing(mxGetPr(prhs[0])[0], mxGetPr(prhs[1])[0], values[0], values[1], uniform[0],
                  uniform[1], uniform[2], uniform[3], values[3], setup);

        static const char *const ringNames[] = {"ax", "ay", "bx", "by"};
        mxArray *ring = newStruct(ringNames, 4);
        for (int k = 0; k < 4; ++k) setField(ring, ringNames[k], r[k]);
        mxArray *s = newStruct(RESULT_NAMES, 15);
        setField(s, "ring", ring);
        for (int k = 4; k < 18; ++k) setField(s, RESULT_NAMES[k - 3], r[k]);
        out[0] = s;
    });
}
