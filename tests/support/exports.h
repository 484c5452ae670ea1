// The names a shared library file exports, read from the file itself: the dynamic symbol
// table of an ELF file (Linux) or the export directory of a PE file (Windows), in portable
// C++ on any host. Mach-O files (macOS) are recognised but not read.
#ifndef RINGMECH_TESTS_SUPPORT_EXPORTS_H
#define RINGMECH_TESTS_SUPPORT_EXPORTS_H

#include <set>
#include <string>

namespace ringtest {

struct ExportTable {
    std::string format;           // "ELF", "PE", "Mach-O", or empty when not recognised
    bool read = false;            // the names below are the file's exports
    std::string error;            // why not, when !read
    std::set<std::string> names;  // exported names; PE exports without a name as "#ordinal N"
};

// ELF: the defined global and weak symbols of default or protected visibility in .dynsym.
// PE: the names of the export directory, and every export reachable only by ordinal.
ExportTable exportsOf(const std::string &path);

}  // namespace ringtest

#endif
