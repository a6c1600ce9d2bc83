#include "utils/RandomSource.h"

#include "platform/Error.h"

#include <random>

struct TMersenneRandomSource::Engine {
    std::mt19937 gen;
};

TMersenneRandomSource::TMersenneRandomSource() : m_engine(std::make_unique<Engine>())
{
    Randomize();
}

TMersenneRandomSource::TMersenneRandomSource(uint32_t Seed) : m_engine(std::make_unique<Engine>())
{
    m_engine->gen.seed(Seed);
}

TMersenneRandomSource::~TMersenneRandomSource() = default;

void TMersenneRandomSource::Seed(uint32_t Seed)
{
    m_engine->gen.seed(Seed);
}

void TMersenneRandomSource::Randomize()
{
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    m_engine->gen.seed(seq);
}

int TMersenneRandomSource::Random(int Range)
{
    if (Range < 1)
        throw RangeError(QStringLiteral("Random range must be at least 1 (got %1).").arg(Range));
    std::uniform_int_distribution<int> dist(0, Range - 1);
    return dist(m_engine->gen);
}

double TMersenneRandomSource::RandomReal()
{
    // generate_canonical may return exactly 1.0 through rounding on some
    // libraries; the interval promised is half-open.
    for (;;) {
        double r = std::generate_canonical<double, 53>(m_engine->gen);
        if (r < 1.0)
            return r;
    }
}

TRandomSource &DefaultRandomSource()
{
    static TMersenneRandomSource source;
    return source;
}
