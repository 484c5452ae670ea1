// ringmech_layer_inspect: the compiled body of ringmech.inspect, which raises `failure` when it
// is not empty. What state a ring is in, from the model's inspection (inspectRing), and what
// holds it back, term by term (ringTerms).
//   [state, failure] = ringmech_layer_inspect(ring, coef, 'StepLength', h, 'Terms', true)
#include <math.h>

#include <vector>

#include "api_version.h"
#include "arrays.h"
#include "checks.h"
#include "interfaces.h"
#include "layer_tables.h"
#include "options.h"
#include "reports.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.inspect";
RING_LAYER_TABLES(ringmech_layer_inspect)

// A barrier pair counts as active from 1 % of the barrier's amplitude on: x / (1 + x) >= 0.01,
// that is s >= -ln 99.
const double ACTIVE_PAIR = -4.5951198501345898;

mxArray *rowOf(const std::vector<double> &values)
{
    mxArray *a = newMatrix(1, values.size());
    double *p = mxGetPr(a);
    for (size_t k = 0; k < values.size(); ++k) p[k] = values[k];
    return a;
}

// The nodes (numbered from 1) whose flag is set.
mxArray *nodesOf(const double *flags)
{
    std::vector<double> nodes;
    for (int k = 0; k < RING_NODES; ++k)
        if (flags[k] != 0.0) nodes.push_back(k + 1);
    return rowOf(nodes);
}

// Calls visit(p, node, edge) for every barrier pair p in the order of the inspection's pairS,
// with its node and lateral edge numbered from 1.
template <class Visit>
void eachPair(Visit visit)
{
    for (int window = 1, p = 0; window <= 2; ++window) {
        const int first = window == 1 ? RING_WINDOW1_FIRST : RING_WINDOW2_FIRST;
        const int last = window == 1 ? RING_WINDOW1_LAST : RING_WINDOW2_LAST;
        for (int i = first; i <= last; ++i)
            for (int o = 1; o <= RING_WINDOW_EDGES; ++o, ++p)
                visit(p, i + 1.0, (window == 1 ? i - o : i + o) + 1.0);
    }
}

// n rows of `columns` values, given row by row.
mxArray *rowsOf(const std::vector<double> &values, int columns)
{
    const size_t n = values.size() / columns;
    mxArray *a = newMatrix(n, columns);
    for (size_t r = 0; r < n; ++r)
        for (int col = 0; col < columns; ++col) mxGetPr(a)[r + col * n] = values[columns * r + col];
    return a;
}

#define INSPECT_NAMES(list) {list(RING_FIELD_NAME) nullptr}
const char *const TERMS[] = INSPECT_NAMES(ringmech_layer_inspect_TERMS_FIELDS);
const char *const TERM[] = INSPECT_NAMES(ringmech_layer_inspect_TERM_FIELDS);
const char *const BARRIER[] = INSPECT_NAMES(ringmech_layer_inspect_BARRIER_FIELDS);
const char *const TOTAL[] = INSPECT_NAMES(ringmech_layer_inspect_TOTAL_FIELDS);
const char *const LIMITS[] = INSPECT_NAMES(ringmech_layer_inspect_LIMITS_FIELDS);
const char *const SHORTEST[] = INSPECT_NAMES(ringmech_layer_inspect_SHORTEST_FIELDS);
#undef INSPECT_NAMES

template <size_t N>
mxArray *structOf(const char *const (&names)[N])
{
    return newStruct(names, static_cast<int>(N - 1));
}

// A struct of `names` whose first four fields are a term's figures.
template <size_t N>
mxArray *figuresOf(const char *const (&names)[N], double maxForce, const double net[2], double energy,
                   double tilde)
{
    mxArray *s = structOf(names);
    setField(s, "maxForce", newScalar(maxForce));
    setField(s, "netForce", rowOf({net[0], net[1]}));
    setField(s, "energy", newScalar(energy));
    setField(s, "tilde", newScalar(tilde));
    return s;
}

// state.terms: what holds the ring back, term by term, and the verdict.
mxArray *termsOf(const RingState &ring, const RingParameters &p, double h)
{
    RingTerms t;
    ringTerms(ring, p, h, t);
    mxArray *terms = structOf(TERMS);
    for (int k = 0; k < RING_TERM_BARRIER; ++k) {
        const RingTermFigures &f = t.term[k];
        setField(terms, TERMS[k], figuresOf(TERM, f.maxForce, f.net, f.energy, f.tilde));
    }

    // The barrier: its forces, and the pairs that push, rows [node, lateral edge, s, force].
    const RingTermFigures &b = t.term[RING_TERM_BARRIER];
    mxArray *barrier = figuresOf(BARRIER, b.maxForce, b.net, b.energy, b.tilde);
    double s[RING_BARRIER_PAIRS], g[RING_BARRIER_PAIRS], e[RING_BARRIER_PAIRS];
    ringBarrierPairs(ring, p, s, g, e);
    std::vector<double> strong;
    eachPair([&](int k, double node, double edge) {
        if (t.strong[k] != 0.0) strong.insert(strong.end(), {node, edge, s[k], g[k]});
    });
    setField(barrier, "nodeForce", newScalar(t.barrierNode));
    setField(barrier, "strongPairs", rowsOf(strong, 4));
    setField(terms, "barrier", barrier);

    mxArray *total = figuresOf(TOTAL, t.maxForce, t.net, t.energy, t.tilde);
    setField(total, "slope", newScalar(t.slope));
    setField(total, "tildeSlope", newScalar(t.tildeSlope));
    setField(terms, "total", total);
    mxArray *limits = structOf(LIMITS);
    setField(limits, "nodes", newScalar(t.limitNodes));
    setField(limits, "carried", rowOf({t.carried[0], t.carried[1]}));
    setField(limits, "nodeForce", newScalar(t.carriedNode));
    setField(terms, "limits", limits);

    // The edge shortest against its rest length: kind '' and edge 0 when there is none.
    static const char *const kinds[] = {"", "A", "B", "lateral"};
    const int kind = t.shortestKind >= 1.0 && t.shortestKind <= 3.0 ? static_cast<int>(t.shortestKind) : 0;
    mxArray *shortest = structOf(SHORTEST);
    setField(shortest, "kind", mxCreateString(kinds[kind]));
    setField(shortest, "edge", newScalar(kind == 0 ? 0.0 : t.shortestEdge + 1.0));
    setField(shortest, "ratio", newScalar(t.shortestRatio));
    setField(shortest, "rate", newScalar(t.shortestRate));
    setField(terms, "shortest", shortest);
    setField(terms, "verdict", mxCreateString(ringVerdictName(static_cast<RingVerdict>(t.verdict))));
    return terms;
}

// The element with the smallest value, NaN left aside (the first such; element 0 when every
// value is NaN).
int smallest(const double *values)
{
    int best = -1;
    for (int k = 0; k < RING_NODES; ++k)
        if (values[k] == values[k] && (best < 0 || values[k] < values[best])) best = k;
    return best < 0 ? 0 : best;
}

// The model's inspection, into storage of its own: forces, measures and the stepped ring
// (4 x 80 each, with the energy and the enclosed area), four flags or thresholds per node, the
// pairs and four scalars.
struct Inspection {
    std::vector<double> store =
        std::vector<double>(3 * 4 * RING_NODES + 2 + 4 * RING_NODES + RING_BARRIER_PAIRS + 4);
    RingInspection in;
};

void inspect(const RingState &ring, const RingParameters &p, double h, Inspection &out)
{
    double *next = out.store.data();
    const auto take = [&](size_t n) {
        double *q = next;
        next += n;
        return q;
    };
    RingInspection &in = out.in;
    in.forces = {take(RING_NODES), take(RING_NODES), take(RING_NODES), take(RING_NODES), take(1)};
    in.measures = {take(RING_NODES), take(RING_NODES), take(RING_NODES), take(RING_NODES), take(1)};
    in.stepped = {take(RING_NODES), take(RING_NODES), take(RING_NODES), take(RING_NODES)};
    in.aLimit = take(RING_NODES);
    in.bLimit = take(RING_NODES);
    in.halfPlane = take(RING_NODES);
    in.aThreshold = take(RING_NODES);
    in.maxForce = take(1);
    in.netForce = take(2);
    in.residual = take(1);
    in.pairS = take(RING_BARRIER_PAIRS);
    inspectRing(ring, p, h, in);
}

// The state struct of an inspection; its last field, terms, is added by the caller when asked for.
mxArray *stateOf(const RingInspection &in, const double *bRest, bool withTerms)
{
    const RingMeasures &m = in.measures;
    const int a = smallest(m.aLength), b = smallest(m.bLength), cell = smallest(m.cellArea);
    double belowThreshold = 0.0;
    std::vector<double> negative;
    for (int k = 0; k < RING_NODES; ++k) {
        if (in.aThreshold[k] > m.aLength[k]) belowThreshold = belowThreshold + 1.0;
        if (m.cellArea[k] < 0.0) negative.push_back(k + 1);
    }

    // The pairs as rows [node, lateral edge, s] (numbered from 1): the active ones, and
    // the deepest of all (the largest s; the first pair when every s is NaN).
    std::vector<double> active;
    double deep[3] = {0, 0, NAN};
    bool found = false;
    eachPair([&](int p, double node, double edge) {
        const double s = in.pairS[p];
        if (s >= ACTIVE_PAIR) active.insert(active.end(), {node, edge, s});
        if (p == 0 || (s == s && (!found || s > deep[2]))) {
            deep[0] = node;
            deep[1] = edge;
            deep[2] = s;
            found = found || s == s;
        }
    });

    const int fields = sizeof ringmech_layer_inspect_FIELD_NAMES / sizeof(const char *) - 1;
    mxArray *state = newStruct(ringmech_layer_inspect_FIELD_NAMES, withTerms ? fields : fields - 1);
    setField(state, "maxForce", newScalar(*in.maxForce));
    setField(state, "netForce", rowOf({in.netForce[0], in.netForce[1]}));
    setField(state, "residual", newScalar(*in.residual));
    setField(state, "limitNodesA", nodesOf(in.aLimit));
    setField(state, "limitNodesB", nodesOf(in.bLimit));
    setField(state, "halfPlaneNodes", nodesOf(in.halfPlane));
    setField(state, "shortestAEdge", rowOf({double(a + 1), m.aLength[a], in.aThreshold[a]}));
    setField(state, "shortAEdges", newScalar(belowThreshold));
    setField(state, "shortestBEdge", rowOf({double(b + 1), m.bLength[b], bRest[b]}));
    setField(state, "smallestCell", rowOf({double(cell + 1), m.cellArea[cell]}));
    setField(state, "negativeCells", rowOf(negative));
    setField(state, "activePairs", rowsOf(active, 3));
    setField(state, "deepestPair", rowOf({deep[0], deep[1], deep[2]}));
    return state;
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_inspect_INTERFACE.resultCount, [&](mxArray **out) {
        if (nrhs < 2)
            refuse("argumentCount", CALLER,
                   "needs a ring and a coefficient set, then options; received %s.",
                   counted(nrhs, "argument").c_str());
        const Ring ring = checkRing(CALLER, prhs[0]);
        Coefficients c;
        checkCoefficientStruct(CALLER, prhs[1], c);
        OptionValue options[MOST_OPTIONS];
        readTableOptions(CALLER, ringmech_layer_inspect_OPTION_ROWS, prhs + 2, nrhs - 2, 2, 0, options);
        const double h = options[0][0];             // StepLength
        const bool terms = options[1][0] != 0.0;    // Terms

        Inspection inspection;
        inspect(ringStateOf(ring.data), parametersOf(c), h, inspection);
        mxArray *state = stateOf(inspection.in, c.values[11], terms);
        if (terms) setField(state, "terms", termsOf(ringStateOf(ring.data), parametersOf(c), h));
        out[0] = state;
    });
}
