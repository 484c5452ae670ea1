// The tests' one generator of pseudo-random numbers (splitmix64): the same sequence on every
// machine for the same seed and stream.
#ifndef RINGMECH_TESTS_SUPPORT_RANDOM_H
#define RINGMECH_TESTS_SUPPORT_RANDOM_H

#include <cstdint>

namespace ringtest {

// Streams keep apart the sequences of the families of test rings that share seeds; each
// family keeps the sequence its rings were made with.
enum : std::uint64_t {
    FAMILY_STREAM = 0x632BE59BD9B4E019ull,  // the kernel tests' generated rings, the exponential's sweeps
    FIXTURE_STREAM = 1,                     // the perturbed rings and default coefficients
    ARGUMENT_STREAM = 7,                    // the robustness tests' and fuzzer's default arguments
};

class Random {
public:
    explicit Random(std::uint64_t seed, std::uint64_t stream = FAMILY_STREAM)
        : state_(seed * 0x9E3779B97F4A7C15ull + stream)
    {
    }
    std::uint64_t bits()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(bits() >> 11) * 0x1p-53; }  // [0, 1)
    double jitter() { return uniform() * 2.0 - 1.0; }                        // [-1, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int index(int count) { return static_cast<int>(bits() % static_cast<std::uint64_t>(count)); }
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

}  // namespace ringtest

#endif
