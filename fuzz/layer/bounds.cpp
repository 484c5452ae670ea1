// Keeping a run short (bounds.h).
#include "bounds.h"

#include <cmath>
#include <string>

#include "entry.h"
#include "options.h"
#include "oracle.h"
#include "query.h"

namespace fuzz {

namespace {

bool hasNaN(const double *p, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k)
        if (std::isnan(p[k])) return true;
    return false;
}

// Whether ring k of `rings` (of `form`) holds a NaN in a coordinate that is a real double.
bool rejectsEveryStep(const mxArray *rings, RingForm form, std::size_t k)
{
    bool nan = false;
    for (const char *c : RING_FIELDS) {
        const mxArray *v = mxGetField(rings, form == FORM_ARRAY ? k : 0, c);
        if (!realDouble(v)) continue;
        // In a set ring k is column k, so with 80 nodes ring 2 (k = 2) starts at element 160; in
        // the other forms the element's whole coordinate belongs to the ring.
        const bool column = form == FORM_SET;
        nan = nan || hasNaN(mxGetPr(v) + (column ? k * RING_NODES : 0), column ? RING_NODES : mxGetNumberOfElements(v));
    }
    return nan;
}

}  // namespace

void bound(std::vector<Array> &args)
{
    if (!isRunEntry() || runCall(args) || !validCall(args)) return;  // a refused call runs nothing
    const mxArray *rings = args[0].get();
    std::size_t n = 0, count = 0;
    bool batch = false;
    relaxPair(rings, args[1].get(), n, batch);
    const RingForm form = ringForm(rings, count);
    // Without a batch there is one ring, whatever count relaxPair left in n.
    if (!batch) n = 1;
    std::vector<bool> rejects(n);
    bool all = true;
    for (std::size_t k = 0; k < n; ++k) {
        rejects[k] = rejectsEveryStep(rings, form, form == FORM_ONE ? 0 : k);
        all = all && rejects[k];
    }
    const double most = isEntry(BALANCE) ? MAX_BALANCE_STEPS : MAX_STEPS;
    // Options follow the ring and the set as name and value pairs, so names sit at even positions
    // from 2.
    for (std::size_t k = 2; k + 1 < args.size(); k += 2) {
        std::string name;
        const mxArray *value = args[k + 1].get();
        if (!textRow(args[k].get(), &name) || !realDouble(value)) continue;
        const std::size_t values = mxGetNumberOfElements(value);
        for (std::size_t j = 0; j < values; ++j) {
            double &x = mxGetPr(value)[j];
            // One value for all rings may stay infinite only if every ring rejects its steps; a
            // value per ring is judged by its own ring. In a relaxation of three rings where only
            // the second has a NaN, Steps of [Inf Inf 500] becomes [100 Inf 100].
            const bool endless = x == INF && (values == 1 ? all : j < n && rejects[j]);
            if (sameName(name, "Steps") && x > most && !endless) x = most;
            if (sameName(name, "Halvings") && x > MAX_HALVINGS) x = MAX_HALVINGS;
            // Zero and negative limits are left as given, and so is 60 or more; 30 becomes 0.
            if (sameName(name, "TimeLimit") && x > 0.0 && x < LONG_TIME) x = 0.0;
        }
    }
    // Appended after the loop, as a whole pair, so the names and values before it keep their
    // places.
    if (isEntry(BALANCE) && !optionValue(args, "Steps")) {
        args.push_back(Array::text("Steps"));
        args.push_back(Array::scalar(MAX_BALANCE_STEPS));
    }
}

}  // namespace fuzz
