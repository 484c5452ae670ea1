// What every compiled entry reports to the host that loads it: its release code and target API.
#ifndef RINGMECH_GATEWAY_API_VERSION_H
#define RINGMECH_GATEWAY_API_VERSION_H

// The release code and target API a compiled entry reports, from the API of its line in
// entries.txt, which the build passes as RINGMECH_TARGET_API: 73 for API 7.3, 80 for 8.0.
// MATLAB's own build links its version file, which defines this function (mex -R2017b or
// -R2018a), so it is defined here only for the other hosts.
#ifndef MATLAB_MEX_FILE
#define RING_API_VERSION                                                                     \
    extern "C" void mexfilerequiredapiversion(unsigned int *release, unsigned int *api)     \
    {                                                                                        \
        static_assert(RINGMECH_TARGET_API == 73 || RINGMECH_TARGET_API == 80,                \
                      "entries.txt gives API 7.3 or 8.0");                                   \
        *release = RINGMECH_TARGET_API == 73 ? 0x2020A : 0x2018B;                            \
        *api = RINGMECH_TARGET_API == 73 ? 0x07300000 : 0x08000000;                          \
    }
#else
#define RING_API_VERSION
#endif

#endif
