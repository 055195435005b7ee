// Numbers in [0, 1) from a fixed seed, as the shuffle takes them: the same
// seed gives the same numbers on every machine.
#pragma once

#include <cstdint>
#include <random>

namespace support {

class Uniform {
public:
    explicit Uniform(std::uint64_t seed) : gen_(seed) {}
    // The top 53 bits of a draw: every double in [0, 1) that is a multiple of 2^-53.
    double operator()() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
    // The generator underneath, for tests that need whole numbers or compare
    // how far two sources have drawn.
    std::mt19937_64& engine() { return gen_; }

private:
    std::mt19937_64 gen_;
};

}  // namespace support
