// The golden cases: fixed calls of the plug-ins with every argument (golden.cpp writes and
// checks them), and what each plug-in takes and returns.
#ifndef RINGMECH_GOLDEN_CASES_H
#define RINGMECH_GOLDEN_CASES_H

#include <string>
#include <vector>

#include "golden_file.h"

namespace ringgolden {

// What each plug-in takes and returns, from interfaces.h: argument names, result names,
// arguments written.
struct Signature {
    std::string plugin;
    std::vector<std::string> arguments, results;
    std::vector<int> written;  // from 0
};
const Signature *signatureOf(const std::string &plugin);  // null for an unknown name

// The golden cases, in the file's order.
std::vector<Case> goldenCases();

}  // namespace ringgolden

#endif
