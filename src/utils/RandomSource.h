// The program's pseudo-random generator as a small interface, so that whatever
// draws random values (relative primes, problem variables) can be given a
// seeded generator in tests and a freshly seeded one in a real run.
#pragma once

#include <cstdint>
#include <memory>

class TRandomSource {
public:
    virtual ~TRandomSource() = default;

    // A uniform integer in 0 .. Range - 1. Range must be at least 1; a smaller
    // range raises RangeError rather than inventing a value.
    virtual int Random(int Range) = 0;

    // A uniform real in [0, 1).
    virtual double RandomReal() = 0;
};

// The default generator: a Mersenne twister that can be seeded for
// reproducible runs, or seeded from the system's entropy source.
class TMersenneRandomSource : public TRandomSource {
public:
    TMersenneRandomSource(); // seeded from std::random_device
    explicit TMersenneRandomSource(uint32_t Seed);
    ~TMersenneRandomSource() override;

    void Seed(uint32_t Seed);
    void Randomize(); // a fresh seed from std::random_device

    int Random(int Range) override;
    double RandomReal() override;

private:
    struct Engine;
    std::unique_ptr<Engine> FEngine;
};

// The process-wide generator for callers that have no generator of their own
// handed to them; seeded once from the system's entropy source.
TRandomSource &DefaultRandomSource();
