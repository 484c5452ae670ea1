// ringmech_layer_variant: the compiled body of ringmech.variant, which raises `failure` when
// it is not empty: which kernel variant this file's model runs on this CPU.
//   [v, failure] = ringmech_layer_variant()
// v holds chosen (the variant every operation runs), widest (the widest this CPU runs, which
// RINGMECH_KERNEL may have narrowed to chosen) and available (every lane variant this CPU
// runs, comma-separated, narrowest first).
#include <string>

#include "api_version.h"
#include "arrays.h"
#include "interfaces.h"
#include "layer_tables.h"
#include "refusals.h"

RING_API_VERSION

using namespace layer;

namespace {
RING_LAYER_TABLES(ringmech_layer_variant)
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    (void)prhs;
    runEntry(nlhs, plhs, ringmech_layer_variant_INTERFACE.resultCount, [&](mxArray **out) {
        if (nrhs != 0)
            refuse("argumentCount", "ringmech.variant", "takes no arguments; received %s.",
                   counted(nrhs, "argument").c_str());
        std::string available;
        for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
            const RingKernel kernel = static_cast<RingKernel>(k);
            if (kernel == RING_KERNEL_REFERENCE || !ringKernelAvailable(kernel)) continue;
            available += (available.empty() ? "" : ",") + std::string(ringKernelName(kernel));
        }
        mxArray *v = newStruct(ringmech_layer_variant_FIELD_NAMES, 3);
        setField(v, "chosen", mxCreateString(ringKernelName(ringKernelChosen())));
        setField(v, "widest", mxCreateString(ringKernelName(ringKernelWidest())));
        setField(v, "available", mxCreateString(available.c_str()));
        out[0] = v;
    });
}
