/*
 * Checks numeric helpers against tables of worked values, including the ends of their ranges and
 * the error type raised beyond them. The random relative prime gets the closest look, through
 * generators that stand in for the real one: one replays chosen draws, another records each range
 * asked for and the value given. A plain list-based version of the same draw serves as the
 * reference, and both must give the same result and the same record from the same seed. The record
 * matters because a single extra draw would shift whatever the generator hands out next.
 */
#include "utils/Error.h"
#include "utils/KivMath.h"
#include "utils/RandomSource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const double Inf = std::numeric_limits<double>::infinity();

// Hands out scripted draws; once the script is used up, always Fallback
// (clamped to the range asked for).
class ScriptedRandom : public TRandomSource {
public:
    // First answers 0 and Last answers Range - 1, the two ends of what a draw may return.
    enum Fallback { First, Last };
    explicit ScriptedRandom(Fallback fallback, std::deque<int> script = {})
        : FFallback(fallback), FScript(std::move(script)) {}
    // The count covers scripted and fallback draws alike. A scripted value is cut to the range
    // only from above, so 5 asked with Range 3 gives 2, while a negative entry would pass through.
    int Random(int Range) override
    {
        ++draws;
        if (!FScript.empty()) {
            const int v = FScript.front();
            FScript.pop_front();
            return std::min(v, Range - 1);
        }
        return FFallback == First ? 0 : Range - 1;
    }
    double RandomReal() override { return 0; }
    int draws = 0;

private:
    Fallback FFallback;
    std::deque<int> FScript;
};

} // namespace

TEST(FloatEquals, AutomaticToleranceUsesTheSignedMinimum)
{
    struct Case { double a, b, eps; bool equal; };
    // An eps of 0 asks for the automatic tolerance, 1e-8 times the smaller number but not below
    // 1e-8. For 1e9 that is 10, so a gap of 5 passes and 11 does not. Equal infinities need care
    // because Inf - Inf is NaN, which no tolerance comparison accepts.
    const Case cases[] = {
        {1e9, 1e9 + 5, 0, true},        // tolerance 10
        {1e9, 1e9 + 11, 0, false},
        {-1e9, -1e9 - 5, 0, false},     // negative: tolerance stays 1e-8
        {-1.0, -1.0 - 5e-9, 0, true},
        {1, 1 + 2e-8, 0, false},
        {1, 1.5, 0.5, true},
        {1, 1.6, 0.5, false},
        {Inf, Inf, 0, true},
        {-Inf, -Inf, 0, true},
        {Inf, -Inf, 0, false},
        {Inf, 1e308, 0, false},
        {5, Inf, 1e300, false},
        {std::nan(""), std::nan(""), 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatEquals(c.a, c.b, c.eps), c.equal) << c.a << " vs " << c.b << " eps " << c.eps;
}

// The result is a power of ten lying 14 digits below the number's size: 123456.78 has six digits
// before the point, which leaves 1e-8. The sign plays no part. Near zero the result stops at
// 1e-10, so 5e-11 gives the same as 0.
TEST(SignificantEpsilon, FourteenDigitsAtTheSizeOfTheNumber)
{
    EXPECT_DOUBLE_EQ(SignificantEpsilon(1), 1e-14);
    EXPECT_DOUBLE_EQ(SignificantEpsilon(123456.78), 1e-8);
    EXPECT_DOUBLE_EQ(SignificantEpsilon(-123456.78), 1e-8);
    EXPECT_DOUBLE_EQ(SignificantEpsilon(0), 1e-10);
    // No size to round at: none (FLOOR and CEIL then refuse the value).
    for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(SignificantEpsilon(x), 0) << x;
    EXPECT_DOUBLE_EQ(SignificantEpsilon(5e-11), 1e-10);
}

TEST(RoundToPower10, HalvesAwayFromZeroAndNoiseLifted)
{
    struct Case { double x; int n; double expected; };
    // The second value is the power of ten to round at, not a count of decimals: 1250 at 2 is 12.5
    // hundreds, so it becomes 1300, and -1250 becomes -1300.
    const Case cases[] = {
        {2.675, -2, 2.68},   // 267.4999... lifted over the half
        {-2.5, 0, -3},
        {2.5, 0, 3},
        {2.4, 0, 2},
        {1234.5, 2, 1200},
        {1250, 2, 1300},
        {-1250, 2, -1300},
        {0.125, -2, 0.13},
        {1.005, -2, 1.01},
        {0, -2, 0},
        {1.5e13, 0, 1.5e13},           // a whole quotient is never moved
        {123456789012345.0, 0, 123456789012345.0},
        {1e20, -2, 1e20},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundToPower10(c.x, c.n), c.expected) << c.x << " at 10^" << c.n;
}

TEST(RoundToPower10, FaultsRaiseInsteadOfGivingNaN)
{
    EXPECT_THROW(RoundToPower10(Inf, 0), InvalidOpError);
    EXPECT_THROW(RoundToPower10(std::nan(""), -2), InvalidOpError);
    // 10^400 lies beyond the largest double, about 1.8e308, and the call raises for it.
    EXPECT_THROW(RoundToPower10(1, 400), FloatOverflowError);
    // The quotient 1e400 exists only in extended precision; it is whole, so
    // the value stays.
    EXPECT_DOUBLE_EQ(RoundToPower10(1e300, -100), 1e300);
}

// Truncation drops digits without regard to sign, so -2.7 gives -2 where a floor would give -3,
// and -1999 at 10^3 gives -1000.
TEST(TruncToPower10, TowardZero)
{
    EXPECT_DOUBLE_EQ(TruncToPower10(-2.7, 0), -2);
    EXPECT_DOUBLE_EQ(TruncToPower10(2.789, -2), 2.78);
    EXPECT_DOUBLE_EQ(TruncToPower10(1999, 3), 1000);
    EXPECT_DOUBLE_EQ(TruncToPower10(-1999, 3), -1000);
}

TEST(Factorial, RoundsToEvenAndLimitsTheRange)
{
    EXPECT_DOUBLE_EQ(Factorial(0), 1);
    EXPECT_DOUBLE_EQ(Factorial(-0.4), 1);
    EXPECT_DOUBLE_EQ(Factorial(5), 120);
    EXPECT_DOUBLE_EQ(Factorial(4.5), 24); // ties to even: 4
    EXPECT_DOUBLE_EQ(Factorial(5.5), 720); // ties to even: 6
    EXPECT_GT(Factorial(65), 8.2e90);
    for (double bad : {65.6, 66.0, -0.6, -1.0, Inf, std::nan("")}) {
        try {
            Factorial(bad);
            // ADD_FAILURE records the failure without throwing or returning, so the remaining bad
            // values are still tried.
            ADD_FAILURE() << "no error for " << bad;
        } catch (const RangeError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Factorial parameter out of range."));
        }
    }
}

TEST(Combinatorics, PermutationsAndCombinations)
{
    // 5! / 3! is 120 / 6 = 20 ordered picks; dividing by 2! for the order leaves 10 combinations.
    EXPECT_DOUBLE_EQ(Permutations(5, 2), 20);
    EXPECT_DOUBLE_EQ(Combinations(5, 2), 10);
    EXPECT_DOUBLE_EQ(Combinations(52, 5), 2598960);
    EXPECT_DOUBLE_EQ(Combinations(5, 0), 1);
    EXPECT_THROW(Combinations(2, 5), RangeError); // (N - R)! of -3
    // The result would be only 70 * 69 = 4830, but 70! is beyond what Factorial accepts.
    EXPECT_THROW(Permutations(70, 2), RangeError);
}

TEST(Gcd, IntegersOnlyAndSignIgnored)
{
    struct Case { double a, b; int32_t gcd; };
    // A result of 0 means there is no divisor to give: one value is not whole, or one is zero.
    // Noise is forgiven, so 12.0000000001 counts as 12. The smallest 32-bit integer is a valid
    // argument as long as the divisor itself fits, as with 6, which gives 2.
    const Case cases[] = {
        {12, 18, 6}, {12.0000000001, 18, 6}, {12.5, 18, 0}, {0, 18, 0}, {18, 0, 0},
        {-12, 18, 6}, {-12, -18, 6}, {17, 5, 1}, {2147483647, 2147483647, 2147483647},
        {-2147483648.0, 6, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Gcd(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(Gcd, ValuesBeyondThirtyTwoBitsAreARangeError)
{
    EXPECT_THROW(Gcd(1e12, 5), RangeError);
    EXPECT_THROW(Gcd(5, -3e9), RangeError);
    EXPECT_THROW(Gcd(std::nan(""), 5), RangeError);
    EXPECT_THROW(Gcd(-2147483648.0, -2147483648.0), RangeError); // the divisor 2^31 has no 32-bit form
}

// Both functions meet the 0 that Gcd returns for a zero or fractional argument, but differently:
// Lcm raises ZeroDivideError, while DivideByGcd returns its first argument unchanged, as with
// 12.5.
TEST(Lcm, AndDivideByGcd)
{
    EXPECT_DOUBLE_EQ(Lcm(4, 6), 12);
    EXPECT_DOUBLE_EQ(Lcm(-4, 6), 12);
    try {
        Lcm(0, 6);
        ADD_FAILURE() << "Lcm(0, 6) gave a value";
    } catch (const ZeroDivideError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Floating point division by zero"));
    }
    EXPECT_THROW(Lcm(2.5, 6), ZeroDivideError);
    EXPECT_DOUBLE_EQ(DivideByGcd(12, 18), 2);
    EXPECT_DOUBLE_EQ(DivideByGcd(12.5, 18), 12.5);
}

TEST(ReduceFraction, DividesBothByTheirGcd)
{
    struct Case { double num, den, num2, den2; };
    // A sign stays on the side where it was, so 6/-8 becomes 3/-4. Pairs whose Gcd is 0, such as
    // 5/0, 2.5/5 and 0/7, come back unchanged.
    const Case cases[] = {
        {6, 8, 3, 4}, {-6, 8, -3, 4}, {6, -8, 3, -4}, {5, 0, 5, 0}, {2.5, 5, 2.5, 5}, {0, 7, 0, 7},
    };
    for (const Case &c : cases) {
        // ReduceFraction writes its results into its arguments, so it gets copies and the failure
        // text can still show the original fraction.
        double n = c.num, d = c.den;
        ReduceFraction(n, d);
        EXPECT_DOUBLE_EQ(n, c.num2) << c.num << "/" << c.den;
        EXPECT_DOUBLE_EQ(d, c.den2) << c.num << "/" << c.den;
    }
}

TEST(PrimeFactors, AscendingWithRepetition)
{
    struct Case { int32_t n; TPrimeList factors; };
    // The sign is ignored, and 0, 1 and -1 have no factors at all. 99460729 is 9973 squared, the
    // largest prime of the table taken twice.
    const Case cases[] = {
        {360, {2, 2, 2, 3, 3, 5}},
        {-9973, {9973}},
        {12, {2, 2, 3}},
        {0, {}},
        {1, {}},
        {-1, {}},
        {2, {2}},
        {99460729, {9973, 9973}},
        {1073741824, TPrimeList(30, 2)},
        {2147483646, {2, 3, 3, 7, 11, 31, 151, 331}},
    };
    for (const Case &c : cases) {
        TPrimeList list{42}; // stale content must go
        EXPECT_EQ(PrimeFactors(c.n, list), int(c.factors.size())) << c.n;
        EXPECT_EQ(list, c.factors) << c.n;
    }
}

TEST(PrimeFactors, FactorsBeyondTheTableAreARangeError)
{
    // Each of these would walk past the end of the prime table.
    for (int32_t n : {10007, -10007, 2 * 10007, 2147483647, INT32_MIN}) {
        TPrimeList list;
        EXPECT_THROW(PrimeFactors(n, list), RangeError) << n;
    }
    // The loop above already fails if 10007 raises nothing, so this block looks only at the text,
    // which must name both the number and the largest table prime.
    try {
        TPrimeList list;
        PrimeFactors(10007, list);
    } catch (const RangeError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("10007"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("9973"))) << e.what();
    }
}

TEST(RoundIfNearInteger, RoundsOnlyWhenClose)
{
    struct Case { double x; int32_t r; };
    // Only a value very close to a whole number is rounded; others are cut toward zero. So 2.7
    // gives 2, yet -2.999999999 gives -3.
    const Case cases[] = {
        {2.000000001, 2}, {2.7, 2}, {-2.7, -2}, {-2.999999999, -3}, {2.5, 2},
        {3.000000005, 3}, {2147483647.0, 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundIfNearInteger(c.x), c.r) << c.x;
    EXPECT_THROW(RoundIfNearInteger(3e9), RangeError);
    EXPECT_THROW(RoundIfNearInteger(-3e9 - 0.5), RangeError);
    EXPECT_THROW(RoundIfNearInteger(std::nan("")), RangeError);
}

TEST(SquareFactors, RootAndSquareFreePart)
{
    struct Case { double x, root, freePart; };
    // Each row satisfies x = root * root * freePart: 72 is 6 * 6 * 2. The root is positive and the
    // free part carries the sign, so -12 is 2 * 2 * -3.
    const Case cases[] = {
        {72, 6, 2}, {12, 2, 3}, {-12, 2, -3}, {1, 1, 1}, {7, 1, 7}, {64, 8, 1}, {1e8, 1e4, 1},
        {99460729, 9973, 1}, {8, 2, 2},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(SquareFactorRoot(c.x), c.root) << c.x;
        EXPECT_DOUBLE_EQ(SquareFreePart(c.x), c.freePart) << c.x;
    }
    EXPECT_DOUBLE_EQ(SquareFactorRoot(0), 1);
    // 1e8 is still factored, but 2e8 gives a root of 0 instead of an error. SquareFreePart then
    // has nothing to divide by and raises ZeroDivideError.
    EXPECT_DOUBLE_EQ(SquareFactorRoot(2e8), 0);
    EXPECT_THROW(SquareFreePart(2e8), ZeroDivideError);
    EXPECT_THROW(SquareFactorRoot(10007), RangeError);
    EXPECT_THROW(SquareFreePart(-20014), RangeError);
}

TEST(RandomRelativePrime, PrimeOnlySkipsTheFactorsOfN)
{
    // 2, 3 and 5 divide 30 and 1 is no prime: only 7 is left, whatever is drawn.
    for (auto fallback : {ScriptedRandom::First, ScriptedRandom::Last}) {
        // Trying both ends of the range makes the search discard 1 and any other unfit candidate
        // from either side before it settles on 7.
        ScriptedRandom random(fallback);
        EXPECT_EQ(RandomRelativePrime(30, 2, 10, true, {}, random), 7);
    }
}

TEST(RandomRelativePrime, DrawsFollowTheCandidateOrder)
{
    // Candidates for N = 30 up to 60: 1, 7, 11, 13, ..., 59.
    {
        // Always the first: a = 1; b = 1 (below Min), 7 (excluded), then 11.
        ScriptedRandom random(ScriptedRandom::First);
        EXPECT_EQ(RandomRelativePrime(30, 2, 60, false, {7}, random), 11);
        // One draw for a and three for b. Each rejected b costs a draw, which is why the count is
        // checked beside the value.
        EXPECT_EQ(random.draws, 4);
    }
    {
        // Always the last: a = 59; every b > 1 gives more than 60, then b = 1.
        ScriptedRandom random(ScriptedRandom::Last);
        EXPECT_EQ(RandomRelativePrime(30, 2, 60, false, {}, random), 59);
    }
    {
        // a = 7 (index 1), b = 7 (index 1): the square of a prime.
        ScriptedRandom random(ScriptedRandom::First, {1, 1});
        EXPECT_EQ(RandomRelativePrime(30, 2, 60, false, {}, random), 49);
    }
    {
        // a = 7, b = 11 gives 77, over Max; b is removed and the next draw
        // takes b = 1, so 7 itself.
        ScriptedRandom random(ScriptedRandom::First, {1, 2});
        EXPECT_EQ(RandomRelativePrime(30, 2, 60, false, {}, random), 7);
        // The script supplies a and the first b; the third draw comes from the fallback, index 0,
        // where 1 stands.
        EXPECT_EQ(random.draws, 3);
    }
}

TEST(RandomRelativePrime, SeededDrawsStayWithinTheConstraints)
{
    TMersenneRandomSource random(12345);
    // 11 is itself a candidate, whereas 49 arises only as the product 7 * 7, so the exclusion has
    // to be tested on the finished value.
    const TPrimeList excluded{11, 49};
    for (int i = 0; i < 300; ++i) {
        const int32_t v = RandomRelativePrime(2 * 3 * 10007, 2, 200, false, excluded, random);
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 200);
        EXPECT_NE(v, 11);
        EXPECT_NE(v, 49);
        // Testing against 6 is enough: 10007, the other prime factor of N, is larger than the
        // maximum of 200 and cannot divide v.
        EXPECT_EQ(std::gcd(v, 6), 1) << v;
    }
}

TEST(RandomRelativePrime, ImpossibleConstraintsRaise)
{
    struct Case { int32_t n, min, max; bool primeOnly; TPrimeList excluded; };
    // In the last row 10008 * 10008 = 100160064 is above 9973 * 9973 = 99460729, the largest
    // product of two table primes.
    const Case cases[] = {
        {30, 10, 2, false, {}},        // Min > Max
        {30, 2, 6, true, {}},          // only 1 is left and it is no prime
        {30, 2, 10, true, {7}},
        {0, 10008 * 10008, 2147483647, false, {}}, // no product of table primes is that large
    };
    for (const Case &c : cases) {
        TMersenneRandomSource random(7);
        try {
            RandomRelativePrime(c.n, c.min, c.max, c.primeOnly, c.excluded, random);
            ADD_FAILURE() << "a value for " << c.n << " in " << c.min << ".." << c.max;
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Could not find a relative prime given the constraints."));
        }
    }
}

namespace {

// A seeded generator that keeps every draw: the range asked and the value.
class RecordingRandom : public TRandomSource {
public:
    explicit RecordingRandom(uint32_t Seed) : FSource(Seed) {}
    int Random(int Range) override
    {
        // The range is logged with the value because two searches can draw the same number from
        // lists of different length, and a log of values alone would miss that.
        const int v = FSource.Random(Range);
        log.push_back({Range, v});
        return v;
    }
    double RandomReal() override { return FSource.RandomReal(); }
    std::vector<std::pair<int, int>> log;

private:
    TMersenneRandomSource FSource;
};

bool isTablePrime(int32_t v)
{
    if (v < 2 || v > KivMaxTablePrime)
        return false;
    // Trial division up to the square root suffices, since a composite v has a divisor no larger
    // than that.
    for (int32_t d = 2; d * d <= v; ++d)
        if (v % d == 0)
            return false;
    return true;
}

// The draw as a list that loses each drawn entry makes it: a first factor
// drawn from 1 and the table primes up to Max that do not divide N, then a
// second one from all of them until the product fits; with PrimeOnly the
// first alone.
std::optional<int32_t> drawnFromLists(int32_t N, int32_t Min, int32_t Max, bool PrimeOnly, const TPrimeList &Excluded,
                                      TRandomSource &Random)
{
    // An empty range returns before anything is drawn, so the log of such a case must be empty
    // too.
    if (Min > Max)
        return std::nullopt;
    // 1 is a candidate so that a single prime can result, as p * 1. It stays in the list with
    // PrimeOnly, where drawing it uses up a draw and is then refused.
    std::vector<int32_t> candidates{1};
    // Zero is divisible by every prime, so without the N == 0 test it would leave no primes; with
    // it, N = 0 rules none out.
    for (int32_t p = 2; p <= std::min(Max, KivMaxTablePrime); ++p)
        if (isTablePrime(p) && (N == 0 || N % p != 0))
            candidates.push_back(p);
    auto fits = [&](int64_t v) {
        return v >= Min && v <= Max && std::find(Excluded.begin(), Excluded.end(), v) == Excluded.end()
               && !(PrimeOnly && v == 1);
    };
    std::vector<int32_t> first = candidates;
    while (!first.empty()) {
        const int i = Random.Random(int(first.size()));
        if (PrimeOnly) {
            if (fits(first[i]))
                return first[i];
        } else {
            // The second list starts full again for every first factor. With N = 30 and Max = 60,
            // 11 fails beside 7 because 77 is too large, but it must be available again beside 1.
            std::vector<int32_t> second = candidates;
            while (!second.empty()) {
                const int j = Random.Random(int(second.size()));
                if (fits(int64_t(first[i]) * second[j]))
                    return int32_t(int64_t(first[i]) * second[j]);
                // Erasing keeps the rest in ascending order, and later indexes depend on that.
                // Filling the gap with the last entry would pick other numbers from the same
                // draws.
                second.erase(second.begin() + j);
            }
        }
        // Every failed round shortens the list by one, so the search ends after each pair has been
        // tried and returns no value.
        first.erase(first.begin() + i);
    }
    return std::nullopt;
}

} // namespace

// What is drawn, and every draw asked of the generator on the way (which the
// variables drawn after depend on), whether a value fits or none does.
TEST(RandomRelativePrime, MakesTheDrawsOfTheCandidateLists)
{
    struct Case { int32_t n, min, max; bool primeOnly; TPrimeList excluded; };
    // Several rows have no solution, which forces a full search: 77 with 7 dividing N, or a
    // maximum below 1, where 1 is the sole candidate and too large. The row 0, 4, 4 needs 2 * 2,
    // so one prime must be allowed as both factors.
    const Case cases[] = {
        {30, 2, 60, false, {}},
        {30, 2, 60, false, {7, 11, 49}},
        {0, 1001, 1001, false, {}},      // 7 * 11 * 13: no two factors make it
        {5, 1001, 1001, true, {}},
        {0, 77, 77, false, {}},          // only 7 * 11 and 11 * 7
        {0, 77, 77, false, {77}},
        {7, 77, 77, false, {}},          // 7 divides N
        {0, 1, 1, false, {}},
        {0, 1, 1, true, {}},
        {12, 2, 2, false, {}},
        {0, 4, 4, false, {}},
        {3, 500, 700, false, {}},
        {0, 900, 1000, true, {}},
        {0, 908, 910, true, {}},         // no prime in between
        {2 * 3 * 5 * 7, -40, 40, false, {1, 11}},
        {0, -10, -1, false, {}},
        {30, 10, 2, false, {}},
    };
    for (const Case &c : cases) {
        for (uint32_t seed : {1u, 2u, 3u, 99u}) {
            // Each search needs its own generator from the same seed; sharing one would start the
            // second search where the first stopped.
            RecordingRandom fast(seed), plain(seed);
            const std::optional<int32_t> got = TryRandomRelativePrime(c.n, c.min, c.max, c.primeOnly, c.excluded, fast);
            const std::optional<int32_t> want = drawnFromLists(c.n, c.min, c.max, c.primeOnly, c.excluded, plain);
            const std::string where = QStringLiteral("N %1 in %2..%3 prime only %4 seed %5")
                                          .arg(c.n).arg(c.min).arg(c.max).arg(c.primeOnly).arg(seed)
                                          .toStdString();
            EXPECT_EQ(got, want) << where;
            // The logs are compared even when neither search finds a value, because the number of
            // failed draws must agree as well.
            EXPECT_EQ(fast.log, plain.log) << where;
            // The raising form draws the same and says why nothing fits.
            RecordingRandom raising(seed);
            try {
                // When want is empty, no returned number equals it, so a value given where none
                // fits fails here. The catch branch covers the opposite case, an error although a
                // value exists.
                EXPECT_EQ(RandomRelativePrime(c.n, c.min, c.max, c.primeOnly, c.excluded, raising), want) << where;
            } catch (const TarnwellError &e) {
                EXPECT_FALSE(want) << where;
                EXPECT_EQ(e.message(), QStringLiteral("Could not find a relative prime given the constraints."));
            }
            EXPECT_EQ(raising.log, plain.log) << where;
        }
    }
}

TEST(NormalDistribution, ClosedFormAndDensity)
{
    EXPECT_DOUBLE_EQ(NormalCdf(0), 0.5);
    // The exact value is about 0.9750021, which is further from 0.97499 than the tolerance. The
    // expected number therefore belongs to the approximation used, and a more exact method would
    // fail here.
    EXPECT_NEAR(NormalCdf(1.96), 0.97499, 1e-5);
    EXPECT_NEAR(NormalCdf(-1.96), 1 - 0.97499, 1e-5);
    EXPECT_NEAR(NormalCdf(1), 0.841345, 3e-5);
    EXPECT_NEAR(NormalPdf(0, 1, 0), 0.3989422804, 1e-10);
    // The arguments are value, deviation and mean: 12 lies one deviation of 2 above 10, giving
    // 0.2419707 / 2. A deviation of 0 raises ZeroDivideError.
    EXPECT_NEAR(NormalPdf(12, 2, 10), 0.1209853623, 1e-10);
    EXPECT_THROW(NormalPdf(1, 0, 0), ZeroDivideError);
}

TEST(SortDoubles, EveryLengthBothDirections)
{
    struct Case { std::vector<double> in; int last; bool descending; std::vector<double> out; };
    // The second field is the index of the last element to sort, not a count, so an empty vector
    // goes with -1. Equal values are all kept, as the two 4s show.
    const Case cases[] = {
        {{3, 1}, 1, false, {1, 3}},
        {{1, 3, 2}, 2, true, {3, 2, 1}},
        {{5}, 0, false, {5}},
        {{}, -1, false, {}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 9, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{4, -1, 4, 2, -7, 0.5, 3}, 6, false, {-7, -1, 0.5, 2, 3, 4, 4}},
        {{3, 2, 1, 9}, 2, false, {1, 2, 3, 9}}, // only up to the last index
    };
    for (const Case &c : cases) {
        std::vector<double> a = c.in;
        SortDoubles(a, c.last, c.descending);
        EXPECT_EQ(a, c.out);
    }
    std::vector<double> a{1, 2};
    // Index 2 is one past the end of a two-element vector and must be refused before any element
    // there is touched.
    EXPECT_THROW(SortDoubles(a, 2, false), RangeError);
}

// Both generators must be asked the same things in the same order, since each draw moves its
// generator on. Random covers 0 up to but not including its range, so a range of 1 can only give
// 0, and a range of 0 or less raises RangeError.
TEST(RandomSource, SeededGeneratorsRepeatAndStayInRange)
{
    TMersenneRandomSource a(99), b(99);
    for (int i = 0; i < 100; ++i) {
        const int x = a.Random(10);
        EXPECT_EQ(x, b.Random(10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        const double r = a.RandomReal();
        EXPECT_EQ(r, b.RandomReal());
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
    EXPECT_EQ(a.Random(1), 0);
    EXPECT_THROW(a.Random(0), RangeError);
    EXPECT_THROW(a.Random(-5), RangeError);
}
