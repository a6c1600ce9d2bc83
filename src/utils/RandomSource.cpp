/*
 * Random integers and reals come from one Mersenne twister state held behind a private pointer.
 * Both constructors seed it, so draws can follow at once, and each draw advances the same state.
 */
#include "utils/RandomSource.h"

#include "utils/Error.h"

#include <random>

struct TMersenneRandomSource::Engine {
    std::mt19937 gen;
};

TMersenneRandomSource::TMersenneRandomSource() : FEngine(std::make_unique<Engine>())
{
    Randomize();
}

TMersenneRandomSource::TMersenneRandomSource(uint32_t Seed) : FEngine(std::make_unique<Engine>())
{
    FEngine->gen.seed(Seed);
}

// Defined here because deleting the engine needs its complete type, which the header only
// declares.
TMersenneRandomSource::~TMersenneRandomSource() = default;

void TMersenneRandomSource::Seed(uint32_t Seed)
{
    FEngine->gen.seed(Seed);
}

void TMersenneRandomSource::Randomize()
{
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    FEngine->gen.seed(seq);
}

int TMersenneRandomSource::Random(int Range)
{
    if (Range < 1)
        throw RangeError(QStringLiteral("Random range must be at least 1 (got %1).").arg(Range));
    std::uniform_int_distribution<int> dist(0, Range - 1);
    return dist(FEngine->gen);
}

double TMersenneRandomSource::RandomReal()
{
    // 53 random bits from two draws (27 and 26 bits), scaled into [0, 1):
    // never 1.0, and without the logarithm that std::generate_canonical
    // computes on every call (answer checks draw many values).
    const uint64_t high = FEngine->gen() >> 5;
    // Two separate statements fix the order of the draws, so a given seed repeats the same reals.
    const uint64_t low = FEngine->gen() >> 6;
    // 67108864 is 2^26, making room for the low bits.
    return double(high * 67108864u + low) * (1.0 / 9007199254740992.0);
}

TRandomSource &DefaultRandomSource()
{
    static TMersenneRandomSource source;
    return source;
}
