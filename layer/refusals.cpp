// Refusals and the descriptions of received values (refusals.h).
#include "refusals.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>

namespace layer {

void refuse(const char *mnemonic, const char *caller, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses args up, so the second pass, which writes the text, needs its own
    // copy.
    va_copy(again, args);
    // Measuring first lets the sentence have any length that fits an int; a negative n, a
    // formatting error, leaves it empty.
    const int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string sentence(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The size passed includes the terminating null, which lands on the string's own terminator.
    if (n > 0) vsnprintf(&sentence[0], sentence.size() + 1, format, again);
    va_end(again);
    throw Refusal{std::string("ringmech:") + mnemonic, std::string(caller) + ": " + sentence};
}

// runEntry calls this from its catch handler, outside the try block, so a Refusal thrown from here
// would not become the failure result.
mxArray *refusalStruct(const Refusal &refusal)
{
    static const char *const names[] = {"message", "identifier"};
    mxArray *s = newStruct(names, 2);
    setField(s, "message", mxCreateString(refusal.message.c_str()));
    setField(s, "identifier", mxCreateString(refusal.identifier.c_str()));
    return s;
}

std::string counted(int n, const char *noun)
{
    char text[64];
    snprintf(text, sizeof text, "%d %s%s", n, noun, n == 1 ? "" : "s");
    return text;
}

std::string number(double x)
{
    if (x != x) return "NaN";
    if (x == HUGE_VAL) return "Inf";
    if (x == -HUGE_VAL) return "-Inf";
    char text[40];
    // Fifteen digits print 0.1 as 0.1 and not 0.10000000000000001, at the cost that neighbouring
    // doubles can look alike: 1 + 2^-52 prints as 1.
    snprintf(text, sizeof text, "%.15g", x);
    return text;
}

std::string received(const mxArray *value)
{
    if (!value) return "an unset value";
    if (isTextRow(value)) return "the text '" + textOf(value) + "'";
    const bool numeric = mxIsNumeric(value), logical = mxIsLogical(value);
    const std::string kind = mxGetClassName(value);
    // mxGetScalar gives only the real part of a complex value, so a complex scalar is described by
    // its size and class below instead.
    if ((numeric || logical) && mxGetNumberOfElements(value) == 1 && !mxIsComplex(value) &&
        !mxIsSparse(value))
        return "the " + kind + " " + number(mxGetScalar(value));
    std::string dims;
    const mwSize *d = mxGetDimensions(value);
    for (mwSize k = 0; k < mxGetNumberOfDimensions(value); ++k) {
        if (k > 0) dims += "x";
        dims += std::to_string(static_cast<unsigned long long>(d[k]));
    }
    std::string described = kind;
    // The prefix for complex goes on before the one for sparse, so a value that is both reads
    // "sparse complex double".
    if (numeric && mxIsComplex(value)) described = "complex " + described;
    if (mxIsSparse(value)) described = "sparse " + described;
    if (mxIsStruct(value)) {
        std::string text = "a " + dims + " struct";
        const int fields = mxGetNumberOfFields(value);
        for (int k = 0; k < fields; ++k)
            text += (k == 0 ? " with fields " : ", ") + std::string(mxGetFieldNameByNumber(value, k));
        return text;
    }
    if (numeric || logical || mxIsChar(value)) return "a " + dims + " " + described + " array";
    return "a " + dims + " " + described;
}

}  // namespace layer
