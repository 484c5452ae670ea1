// The projection's rules and the measures of a ring's forces, one node or one ring at a time,
// written once: the reference variant's projection, the inspection, the descent's and the
// balance's figures all use these, so that they agree bit for bit. (The lane kernels apply
// the same rules many nodes at a time, and are held to the reference's bits.)
#ifndef RINGMECH_MODEL_RULES_H
#define RINGMECH_MODEL_RULES_H

#include <cmath>
#include <initializer_list>

#include "ring.h"

// A radius limit on one node: r = |(x, y)|; beyond the limit, both coordinates times
// limit / r (from the same r). True when it applied; a NaN radius or limit leaves the node.
inline bool ringRadiusLimit(double &x, double &y, double limit)
{
    const double r = std::sqrt(x * x + y * y);
    if (!(r > limit)) return false;
    x = (limit / r) * x;
    y = (limit / r) * y;
    return true;
}

// The half-plane rule of contour A's node j: nodes 0..39 keep ax >= 0, nodes 40..79 ax <= 0,
// an ax beyond the axis set to +0. True when it applied.
inline bool ringHalfPlane(int j, double &ax)
{
    const bool outside = j < RING_NODES / 2 ? ax < 0.0 : ax > 0.0;
    if (outside) ax = 0.0;
    return outside;
}

// The largest absolute force component, NaN when any is NaN.
inline double ringLargestForce(const double *fax, const double *fay, const double *fbx, const double *fby)
{
    double largest = 0.0;
    bool nan = false;
    for (const double *f : {fax, fay, fbx, fby})
        for (int k = 0; k < RING_NODES; ++k) {
            const double a = std::fabs(f[k]);
            nan = nan || a != a;
            if (a > largest) largest = a;
        }
    return nan ? NAN : largest;
}
inline double ringLargestForce(const RingForces &f) { return ringLargestForce(f.fax, f.fay, f.fbx, f.fby); }

// The net force: fax then fbx summed in node order, fay then fby.
inline void ringNetForce(const RingForces &f, double *fx, double *fy)
{
    double x = 0.0, y = 0.0;
    for (int j = 0; j < RING_NODES; ++j) x = x + f.fax[j];
    for (int j = 0; j < RING_NODES; ++j) x = x + f.fbx[j];
    for (int j = 0; j < RING_NODES; ++j) y = y + f.fay[j];
    for (int j = 0; j < RING_NODES; ++j) y = y + f.fby[j];
    *fx = x;
    *fy = y;
}

#endif
