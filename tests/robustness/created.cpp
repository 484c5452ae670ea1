#include "created.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "mex.h"

namespace {
thread_local long created = 0;
std::atomic<bool> bound{false};

using Create = mxArray *(*)(mwSize, mwSize, mxComplexity);

Create hostCreate()
{
    static const Create next = [] {
        auto f = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "mxCreateDoubleMatrix"));
        if (!f) {
            std::fprintf(stderr, "the stand-in host's mxCreateDoubleMatrix is not found\n");
            std::abort();
        }
        return f;
    }();
    return next;
}
}  // namespace

extern "C" mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag)
{
    ++created;
    bound = true;
    return hostCreate()(m, n, flag);
}

namespace ringtest {
long createdArrays() { return created; }
bool creationHookBound() { return bound; }
}  // namespace ringtest
