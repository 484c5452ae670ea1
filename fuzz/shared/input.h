// The fuzzers' input, read front to back; a byte past its end reads as 0, so that every
// input, the empty one included, is a valid call.
#ifndef RINGMECH_FUZZ_SHARED_INPUT_H
#define RINGMECH_FUZZ_SHARED_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : p_(data), n_(size) {}
    unsigned byte()
    {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    double raw()
    {
        std::uint64_t b = 0;
        for (int k = 0; k < 8; ++k) b = (b << 8) | byte();
        double v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }

private:
    const std::uint8_t *p_;
    std::size_t n_;
};

#endif
