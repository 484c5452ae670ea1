#include "exports.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace ringtest {

namespace {

// A file's bytes, read little-endian with bounds checks: a read past the end throws.
struct Bytes {
    std::vector<unsigned char> data;

    struct OutOfRange {};

    std::uint64_t le(std::uint64_t at, int width) const
    {
        if (at > data.size() || data.size() - at < static_cast<std::uint64_t>(width)) throw OutOfRange{};
        std::uint64_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | data[at + k];
        return v;
    }
    std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(le(at, 2)); }
    std::uint32_t u32(std::uint64_t at) const { return static_cast<std::uint32_t>(le(at, 4)); }
    std::uint64_t u64(std::uint64_t at) const { return le(at, 8); }
    // The zero-terminated string at `at`.
    std::string text(std::uint64_t at) const
    {
        std::string s;
        for (;; ++at) {
            if (at >= data.size()) throw OutOfRange{};
            if (data[at] == 0) return s;
            s.push_back(static_cast<char>(data[at]));
        }
    }
};

// ELF64, little-endian (x86-64 and aarch64 Linux): the dynamic symbol table, the section
// whose type is SHT_DYNSYM, and the string table it links to.
void readElf(const Bytes &f, ExportTable &t)
{
    if (f.data[4] != 2 || f.data[5] != 1) {
        t.error = "not a 64-bit little-endian ELF file";
        return;
    }
    const std::uint64_t sectionTable = f.u64(0x28);
    const std::uint16_t sectionSize = f.u16(0x3a), sections = f.u16(0x3c);
    for (std::uint16_t s = 0; s < sections; ++s) {
        const std::uint64_t h = sectionTable + static_cast<std::uint64_t>(s) * sectionSize;
        if (f.u32(h + 4) != 11) continue;  // SHT_DYNSYM
        const std::uint64_t symbols = f.u64(h + 0x18), size = f.u64(h + 0x20);
        const std::uint64_t entry = f.u64(h + 0x38);
        const std::uint64_t strings = f.u64(sectionTable + f.u32(h + 0x28) * std::uint64_t{sectionSize} + 0x18);
        if (entry < 24) throw Bytes::OutOfRange{};
        for (std::uint64_t k = 1; k < size / entry; ++k) {  // symbol 0 is the null symbol
            const std::uint64_t y = symbols + k * entry;
            const unsigned binding = static_cast<unsigned>(f.le(y + 4, 1)) >> 4;
            const unsigned visibility = static_cast<unsigned>(f.le(y + 5, 1)) & 3;
            const bool defined = f.u16(y + 6) != 0;  // SHN_UNDEF
            const bool global = binding == 1 || binding == 2 || binding == 10;  // GLOBAL, WEAK, UNIQUE
            const bool visible = visibility == 0 || visibility == 3;            // DEFAULT, PROTECTED
            if (defined && global && visible) t.names.insert(f.text(strings + f.u32(y)));
        }
        t.read = true;
        return;
    }
    t.error = "no dynamic symbol table";
}

// PE32+ or PE32 (Windows DLLs): the export directory, data directory 0 of the optional header.
void readPe(const Bytes &f, ExportTable &t)
{
    const std::uint32_t pe = f.u32(0x3c);
    if (f.u32(pe) != 0x00004550) {  // "PE\0\0"
        t.error = "an MZ file without a PE header";
        return;
    }
    const std::uint16_t sections = f.u16(pe + 6), optionalSize = f.u16(pe + 20);
    const std::uint64_t optional = pe + 24;
    const std::uint16_t magic = f.u16(optional);
    if (magic != 0x20b && magic != 0x10b) {
        t.error = "unknown optional header";
        return;
    }
    const std::uint64_t directories = optional + (magic == 0x20b ? 112 : 96);
    const std::uint32_t count = f.u32(optional + (magic == 0x20b ? 108 : 92));
    const std::uint64_t sectionTable = optional + optionalSize;
    // A relative virtual address as an offset into the file.
    auto offset = [&](std::uint32_t rva) -> std::uint64_t {
        for (std::uint16_t s = 0; s < sections; ++s) {
            const std::uint64_t h = sectionTable + 40u * s;
            const std::uint32_t address = f.u32(h + 12), virtualSize = f.u32(h + 8), rawSize = f.u32(h + 16);
            const std::uint32_t span = virtualSize > rawSize ? virtualSize : rawSize;
            if (rva >= address && rva - address < span) return f.u32(h + 20) + std::uint64_t{rva - address};
        }
        throw Bytes::OutOfRange{};
    };
    t.read = true;
    if (count == 0 || f.u32(directories) == 0) return;  // no export directory: nothing exported
    const std::uint64_t d = offset(f.u32(directories));
    const std::uint32_t base = f.u32(d + 16), functions = f.u32(d + 20), named = f.u32(d + 24);
    const std::uint32_t addresses = f.u32(d + 28), names = f.u32(d + 32), ordinals = f.u32(d + 36);
    std::vector<bool> hasName(functions, false);
    for (std::uint32_t k = 0; k < named; ++k) {
        t.names.insert(f.text(offset(f.u32(offset(names) + 4u * k))));
        const std::uint16_t index = f.u16(offset(ordinals) + 2u * k);
        if (index < functions) hasName[index] = true;
    }
    for (std::uint32_t k = 0; k < functions; ++k)
        if (!hasName[k] && f.u32(offset(addresses) + 4u * k) != 0)
            t.names.insert("#ordinal " + std::to_string(base + k));
}

}  // namespace

ExportTable exportsOf(const std::string &path)
{
    ExportTable t;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        t.error = "cannot open " + path;
        return t;
    }
    Bytes f{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    try {
        if (f.data.size() >= 64 && f.u32(0) == 0x464c457f) {  // "\x7f" "ELF"
            t.format = "ELF";
            readElf(f, t);
        } else if (f.data.size() >= 64 && f.u16(0) == 0x5a4d) {  // "MZ"
            t.format = "PE";
            readPe(f, t);
        } else if (f.data.size() >= 4 && (f.u32(0) == 0xfeedfacf || f.u32(0) == 0xfeedface ||
                                          f.u32(0) == 0xbebafeca)) {  // Mach-O, universal
            t.format = "Mach-O";
            t.error = "reading Mach-O export tables is not written";
        } else {
            t.error = "not an ELF, PE or Mach-O file";
        }
    } catch (const Bytes::OutOfRange &) {
        t.read = false;
        t.names.clear();
        t.error = "a table runs past the end of the file";
    }
    return t;
}

}  // namespace ringtest
