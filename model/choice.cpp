// The setting that narrows the dispatch's choice: RINGMECH_KERNEL, read once per process
// (ringKernelChosen), may name a lane variant narrower than the widest this CPU runs, for a
// CPU that slows its clock on 512-bit code or for comparing variants through the plug-ins.
// Kept apart from dispatch.cpp so that the CPU query there needs no C library.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "variants.h"

RingKernel ringKernelFromSetting(const char *setting, RingKernel widest, char *warning, int size)
{
    if (size > 0) warning[0] = '\0';
    if (setting == nullptr || setting[0] == '\0') return widest;
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (kernel != RING_KERNEL_REFERENCE && ringKernelAvailable(kernel) &&
            std::strcmp(setting, ringKernelName(kernel)) == 0)
            return kernel;
    }
    char offered[64] = "";
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (kernel == RING_KERNEL_REFERENCE || !ringKernelAvailable(kernel)) continue;
        if (offered[0] != '\0') std::strncat(offered, ", ", sizeof offered - std::strlen(offered) - 1);
        std::strncat(offered, ringKernelName(kernel), sizeof offered - std::strlen(offered) - 1);
    }
    if (size > 0)
        std::snprintf(warning, static_cast<std::size_t>(size),
                      "ringmech:kernelSetting: RINGMECH_KERNEL=%.40s ignored: this CPU runs %s; running %s\n",
                      setting, offered, ringKernelName(widest));
    return widest;
}

namespace ringkernel {

RingKernel chosenByEnvironment(RingKernel widest)
{
    char warning[256];
    const RingKernel kernel = ringKernelFromSetting(std::getenv("RINGMECH_KERNEL"), widest, warning, sizeof warning);
    if (warning[0] != '\0') std::fputs(warning, stderr);
    return kernel;
}

}  // namespace ringkernel
