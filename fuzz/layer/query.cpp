// Reading host arrays (query.h).
#include "query.h"

#include <cmath>
#include <cstring>

namespace fuzz {

// Answers questions about a host array's class, shape, text and elements for the generators and
// the oracle. The predicates build on realDouble and oneStruct, which accept null and answer
// false, so callers test with these before using the readers that go straight to the array. Name
// lookup is built the same way, nameIndex on sameName.
const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};

bool realDouble(const mxArray *a) { return a && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }
bool realScalar(const mxArray *a) { return realDouble(a) && mxGetNumberOfElements(a) == 1; }
bool realMatrix(const mxArray *a, std::size_t rows, std::size_t columns)
{
    return realDouble(a) && mxGetM(a) == rows && mxGetN(a) == columns;
}
bool emptyDouble(const mxArray *a) { return realMatrix(a, 0, 0); }
// Has no null test, so it belongs after a check such as realDouble. An empty 1x0 array counts as a
// vector.
bool vectorShape(const mxArray *a) { return mxGetM(a) == 1 || mxGetN(a) == 1; }
bool whole(double x) { return x < INF && std::floor(x) == x; }
double valueOf(const mxArray *a) { return mxGetPr(a)[0]; }

Values valuesOf(const mxArray *a)
{
    const double *p = mxGetPr(a);
    return Values(p, p + mxGetNumberOfElements(a));
}

bool identical(const Values &a, const Values &b)
{
    // Comparing bytes tells 0.0 from -0.0, which == would call equal. Empty vectors skip memcmp,
    // as their data() may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
bool identical(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool oneStruct(const mxArray *a) { return a && mxIsStruct(a) && mxGetNumberOfElements(a) == 1; }
const mxArray *fieldOf(const mxArray *s, const char *name) { return mxGetField(s, 0, name); }
const mxArray *fieldOf(const mxArray *s, const std::string &name) { return mxGetField(s, 0, name.c_str()); }

std::vector<std::string> fieldNames(const mxArray *s)
{
    std::vector<std::string> names;
    for (int f = 0; f < mxGetNumberOfFields(s); ++f) names.push_back(mxGetFieldNameByNumber(s, f));
    return names;
}

bool hasFields(const mxArray *s, const std::vector<std::string> &names)
{
    for (const std::string &n : names)
        if (mxGetFieldNumber(s, n.c_str()) < 0) return false;
    return true;
}

bool textRow(const mxArray *a, std::string *text)
{
    // A 1x0 char passes and gives empty text. On refusal `*text` is left as it was, so textOf
    // returns an empty string for anything that is not a char row.
    if (!a || !mxIsChar(a) || mxGetM(a) != 1) return false;
    if (text) {
        char *chars = mxArrayToString(a);
        *text = chars ? chars : "";
        // mxArrayToString allocates the text, so it is released once copied.
        mxFree(chars);
    }
    return true;
}

std::string textOf(const mxArray *a)
{
    std::string text;
    textRow(a, &text);
    return text;
}

bool sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size()) return false;
    // Folds ASCII letters only, so the locale plays no part: 'A' is 65 and becomes 97, 'a'.
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (std::size_t k = 0; k < a.size(); ++k)
        if (fold(static_cast<unsigned char>(a[k])) != fold(static_cast<unsigned char>(b[k]))) return false;
    return true;
}

int nameIndex(const std::string &name, const std::vector<std::string> &names)
{
    for (std::size_t k = 0; k < names.size(); ++k)
        if (sameName(name, names[k])) return static_cast<int>(k);
    return -1;
}

}  // namespace fuzz
