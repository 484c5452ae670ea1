// The examples' rings and coefficient sets (examples/relax_demo.m, examples/staged_tension.m):
// the setup's ring of radii 1 and 0.8, every spring and area resting at its own measures.
#include "rings.h"

namespace ringtest {
namespace {

// setupRing(1, 0.8) with a Gaussian of peak `peak` and width 1 as the tension of contour A,
// and the examples' coefficients (bStiff 0).
RingCase exampleCase(double peak)
{
    const int N = RING_NODES;
    RingCase r;
    Values aLength(N), aCopy(N), tension(N), p1(N), p2(N), u0(N), u1(N), u2(N), u3(N), bLength(N),
        latLength(N), cellArea(N), pair(2);
    double enclosed = 0.0;
    const double amp[3] = {peak, 0.0, 0.0}, width[3] = {1.0, 1.0, 1.0}, pairIn[2] = {0.0, 0.0};
    setupRing(1.0, 0.8, amp, width, 0.0, 0.0, 0.0, 0.0, pairIn,
              {r.state(), {aLength.data(), bLength.data(), latLength.data(), cellArea.data(), &enclosed},
               aCopy.data(), tension.data(), p1.data(), p2.data(), u0.data(), u1.data(), u2.data(),
               u3.data(), pair.data()});
    r.aTension = tension;
    for (int k = 0; k < N; ++k) {
        r.aStiff1[k] = 3.0;
        r.latStiff1[k] = 2.0;
        r.latRest1[k] = r.latRest2[k] = latLength[(k + N - 1) % N];  // lateral edge k
        r.bTension[k] = 0.3;
        r.cellStiff[k] = 300.0;
    }
    r.aRest1 = r.aRest2 = aLength;
    r.bRest = bLength;
    r.cellRest = cellArea;
    r.enclCoef = {1.0, 0.0};
    r.enclRest = {enclosed};
    r.aRadiusMax = {1.0};
    r.bRadiusMax = {1.0};
    return r;
}

}  // namespace

RingCase demoCase()
{
    RingCase r = exampleCase(1.5);
    r.label = "demo";
    return r;
}

RingCase rampCase(double bStiff)
{
    RingCase r = exampleCase(0.0);
    r.label = "ramp";
    for (int k = 0; k < RING_NODES; ++k) r.aTension[k] = 0.2, r.bStiff[k] = bStiff;
    return r;
}

void rampStage(Coefficients &c, int stage, double top)
{
    for (int k = RAMP_FIRST_EDGE; k <= RAMP_LAST_EDGE; ++k) c.aTension[k] = 0.2 + (top - 0.2) * stage / RAMP_STAGES;
}

}  // namespace ringtest
