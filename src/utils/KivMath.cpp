#include "utils/KivMath.h"

#include "utils/Error.h"
#include "utils/RandomSource.h"

#include <QString>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// The 1229 primes below 10 000, built once at compile time.
constexpr int PrimeCount = 1229;

constexpr std::array<int32_t, PrimeCount> MakePrimeTable()
{
    std::array<bool, 10000> composite{};
    std::array<int32_t, PrimeCount> primes{};
    int n = 0;
    for (int i = 2; i < 10000; ++i) {
        if (composite[i])
            continue;
        primes[n++] = i;
        for (int j = i * i; j < 10000; j += i)
            composite[j] = true;
    }
    return primes;
}

constexpr std::array<int32_t, PrimeCount> PrimeTable = MakePrimeTable();
static_assert(PrimeTable[PrimeCount - 1] == KivMaxTablePrime, "the table ends at the last prime below 10 000");

// At most this many factors are collected (no 32-bit number has more than 31).
constexpr int MaxPrimeFactors = 100;

const QString ZeroDivideMessage = QStringLiteral("Floating point division by zero");
const QString InvalidOpMessage = QStringLiteral("Invalid floating point operation");
const QString OverflowMessage = QStringLiteral("Floating point overflow");

// A real rounded (ties to even) to a 32-bit integer; values outside the 32-bit
// range (and NaN) are a range error, never a wrapped value.
int32_t RoundToInt32(double X)
{
    double r = std::nearbyint(X);
    if (!(r >= double(INT32_MIN) && r <= double(INT32_MAX)))
        throw RangeError(QStringLiteral("The number %1 is outside the 32-bit integer range.").arg(X, 0, 'g', 17));
    return int32_t(r);
}

int32_t TruncToInt32(double X)
{
    double r = std::trunc(X);
    if (!(r >= double(INT32_MIN) && r <= double(INT32_MAX)))
        throw RangeError(QStringLiteral("The number %1 is outside the 32-bit integer range.").arg(X, 0, 'g', 17));
    return int32_t(r);
}

// Powers of ten: exact up to 10^22 in a double, so a value divided by 10^k
// for small k is the nearest double to the decimal value.
double Power10(int N)
{
    return std::pow(10.0, double(N));
}

} // namespace

bool FloatEquals(double A, double B, double Eps)
{
    if (std::isinf(A) || std::isinf(B))
        return std::isinf(A) && std::isinf(B) && A * B > 0;
    if (Eps == 0)
        // The signed minimum is deliberate: negative numbers compare with the
        // absolute tolerance, and stored answers were checked that way.
        Eps = std::max(1e-8, std::min(A, B) * 1e-8);
    return std::fabs(A - B) <= Eps;
}

double SignificantEpsilon(double X)
{
    double ax = std::fabs(X);
    if (ax < 1e-10)
        return 1e-10;
    // An infinity or NaN has no size to round at (its logarithm is no
    // integer); no epsilon leaves it as it is for the caller to refuse.
    if (!std::isfinite(ax))
        return 0;
    return Power10(int(std::ceil(std::log10(ax))) - 14);
}

double RoundToPower10(double X, int N)
{
    if (!std::isfinite(X))
        throw InvalidOpError(InvalidOpMessage);
    const double p = Power10(N);
    if (std::isinf(p))
        throw FloatOverflowError(OverflowMessage);
    if (p == 0)
        throw ZeroDivideError(ZeroDivideMessage);
    // For negative N divide by the exact power rather than multiply by its
    // inexact reciprocal, so 268 hundredths come back as the double nearest 2.68.
    const bool exactDivisor = N < 0 && N >= -22;
    const long double c = exactDivisor ? (long double)X * (long double)Power10(-N) : (long double)X / p;
    if (!std::isfinite(c))
        throw FloatOverflowError(OverflowMessage);
    // A quotient that is already whole stays as it is: at 14 and more digits
    // the epsilon below reaches 1 and would otherwise move whole numbers.
    if (std::trunc(c) == c)
        return double(X);
    const long double lifted = std::fabs(c) + 0.5L + SignificantEpsilon(double(c));
    if (lifted >= 9.2233720368547758e18L)
        throw InvalidOpError(InvalidOpMessage);
    long double t = (long double)(int64_t)lifted;
    if (X < 0)
        t = -t;
    return exactDivisor ? double(t) / Power10(-N) : double(t * p);
}

double TruncToPower10(double X, int N)
{
    const double p = Power10(N);
    if (std::isinf(p))
        throw FloatOverflowError(OverflowMessage);
    if (p == 0)
        throw ZeroDivideError(ZeroDivideMessage);
    if (!std::isfinite(X))
        throw InvalidOpError(InvalidOpMessage);
    if (N < 0 && N >= -22) {
        const double q = Power10(-N);
        return double(std::trunc((long double)X * q) / q);
    }
    return std::trunc(X / p) * p;
}

double Factorial(double X)
{
    const double n = std::nearbyint(X);
    if (!(n >= 0 && n <= 65))
        throw RangeError(QStringLiteral("Factorial parameter out of range."));
    double result = 1;
    for (int i = 2; i <= int(n); ++i)
        result *= i;
    return result;
}

int32_t Gcd(double A, double B)
{
    const int32_t a = RoundToInt32(A);
    const int32_t b = RoundToInt32(B);
    if (std::fabs(A - a) > 1e-9 || std::fabs(B - b) > 1e-9 || a == 0 || b == 0)
        return 0;
    int64_t x = std::llabs(int64_t(a));
    int64_t y = std::llabs(int64_t(b));
    while (y != 0) {
        const int64_t r = x % y;
        x = y;
        y = r;
    }
    if (x > INT32_MAX)
        throw RangeError(QStringLiteral("The greatest common divisor 2147483648 is outside the 32-bit integer range."));
    return int32_t(x);
}

double Lcm(double A, double B)
{
    const int32_t g = Gcd(A, B);
    if (g == 0)
        throw ZeroDivideError(ZeroDivideMessage);
    return std::fabs(A * B / g);
}

double Permutations(double N, double R)
{
    return Factorial(N) / Factorial(N - R);
}

double Combinations(double N, double R)
{
    return Factorial(N) / (Factorial(N - R) * Factorial(R));
}

double DivideByGcd(double A, double B)
{
    const int32_t g = Gcd(A, B);
    return g == 0 ? A : A / g;
}

int PrimeFactors(int32_t N, TPrimeList &List)
{
    List.clear();
    if (N == 0)
        return 0;
    if (N == INT32_MIN)
        throw RangeError(QStringLiteral("Cannot find the prime factors of -2147483648: the number is outside the supported range."));
    int32_t c = N < 0 ? -N : N;
    List.reserve(MaxPrimeFactors);
    int cursor = 0;
    while (PrimeTable[cursor] < c && int(List.size()) < MaxPrimeFactors) {
        const int32_t d = PrimeTable[cursor];
        if (c % d == 0) {
            List.push_back(d);
            c /= d;
        } else if (++cursor == PrimeCount) {
            throw RangeError(QStringLiteral("Cannot find the prime factors of %1: it has a prime factor above %2.")
                                 .arg(N).arg(KivMaxTablePrime));
        }
    }
    if (c != 1) {
        // The loop stops at the cursor's prime equal to the rest; the factor
        // limit cannot be reached by a 32-bit number.
        if (PrimeTable[cursor] != c)
            throw RangeError(QStringLiteral("Cannot find the prime factors of %1: too many factors.").arg(N));
        List.push_back(c);
    }
    return int(List.size());
}

int32_t RoundIfNearInteger(double X)
{
    const double r = std::nearbyint(X);
    if (std::fabs(X - r) <= 1e-8)
        return RoundToInt32(X);
    return TruncToInt32(X);
}

double SquareFactorRoot(double X)
{
    if (std::fabs(X) > 1e8)
        return 0;
    TPrimeList factors;
    const int count = PrimeFactors(RoundIfNearInteger(std::fabs(X)), factors);
    double root = 1;
    std::vector<bool> used(size_t(count), false);
    for (int i = 1; i < count; ++i) {
        if (factors[i] == factors[i - 1] && !used[i] && !used[i - 1]) {
            root *= factors[i];
            used[i] = used[i - 1] = true;
        }
    }
    return root;
}

double SquareFreePart(double X)
{
    const double root = SquareFactorRoot(X);
    if (root == 0)
        throw ZeroDivideError(ZeroDivideMessage);
    return X / (root * root);
}

void ReduceFraction(double &Num, double &Den)
{
    if (Den == 0)
        return;
    const int32_t g = Gcd(Den, Num);
    if (g != 0) {
        Num /= g;
        Den /= g;
    }
}

std::optional<int32_t> TryRandomRelativePrime(int32_t N, int32_t Min, int32_t Max, bool PrimeOnly,
                                              const TPrimeList &Excluded, TRandomSource &Random)
{
    if (Min > Max)
        return std::nullopt;

    // The table primes that divide N are exactly its prime factors from the
    // table; testing divisibility also copes with a factor above the table.
    // Ascending: 1, then the primes.
    std::vector<int32_t> candidates{1};
    for (int32_t p : PrimeTable) {
        if (p > Max)
            break;
        if (N == 0 || N % p != 0)
            candidates.push_back(p);
    }

    TPrimeList excluded(Excluded);
    std::sort(excluded.begin(), excluded.end());
    auto acceptable = [&](int64_t v) {
        return v >= Min && v <= Max && !std::binary_search(excluded.begin(), excluded.end(), int32_t(v))
               && !(PrimeOnly && v == 1);
    };
    // Which candidate a draw takes out of those left: the draws go to the
    // generator exactly as a list that loses each drawn entry asks them. When
    // no entry left is acceptable, every draw down to the last is still made,
    // but nothing needs to be looked at (what made a hopeless draw of many
    // candidates cost the square of their count in moves).
    const auto drawAll = [&Random](std::size_t Count) {
        for (std::size_t k = Count; k > 0; --k)
            Random.Random(int(k));
    };

    std::vector<int32_t> remaining = candidates;
    if (PrimeOnly) {
        if (std::none_of(remaining.begin(), remaining.end(), acceptable)) {
            drawAll(remaining.size());
            return std::nullopt;
        }
        while (!remaining.empty()) {
            const int i = Random.Random(int(remaining.size()));
            if (acceptable(remaining[i]))
                return remaining[i];
            remaining.erase(remaining.begin() + i);
        }
        return std::nullopt;
    }

    // Whether some candidate times A is acceptable: the products rise with
    // the candidates, so only those from Min / A to Max / A are looked at.
    const auto hasPartner = [&](int64_t A) {
        auto b = std::lower_bound(candidates.begin(), candidates.end(), Min,
                                  [A](int32_t c, int32_t m) { return A * c < m; });
        for (; b != candidates.end() && A * *b <= Max; ++b)
            if (acceptable(A * *b))
                return true;
        return false;
    };
    std::vector<int32_t> others;
    others.reserve(candidates.size());
    while (!remaining.empty()) {
        const int i = Random.Random(int(remaining.size()));
        const int64_t a = remaining[i];
        if (!hasPartner(a)) {
            drawAll(candidates.size());
        } else {
            others.assign(candidates.begin(), candidates.end());
            while (!others.empty()) {
                const int j = Random.Random(int(others.size()));
                const int64_t v = a * others[j];
                if (acceptable(v))
                    return int32_t(v);
                others.erase(others.begin() + j);
            }
        }
        remaining.erase(remaining.begin() + i);
    }
    return std::nullopt;
}

int32_t RandomRelativePrime(int32_t N, int32_t Min, int32_t Max, bool PrimeOnly,
                            const TPrimeList &Excluded, TRandomSource &Random)
{
    if (const std::optional<int32_t> x = TryRandomRelativePrime(N, Min, Max, PrimeOnly, Excluded, Random))
        return *x;
    throw TarnwellError(QStringLiteral("Could not find a relative prime given the constraints."));
}

double NormalCdf(double X)
{
    const double s = X > 0 ? 1 : (X < 0 ? -1 : 0);
    const double x2 = X * X;
    const double inner = (7 * std::exp(-x2 / 2) + 16 * std::exp(-x2 * (2 - M_SQRT2))
                          + (7 + M_PI * x2 / 4) * std::exp(-x2)) / 30;
    return 0.5 + s * 0.5 * std::sqrt(1 - inner);
}

double NormalPdf(double X, double StdDev, double Mean)
{
    if (StdDev == 0)
        throw ZeroDivideError(ZeroDivideMessage);
    const double d = X - Mean;
    return std::exp(-(d * d) / (2 * StdDev * StdDev)) / (StdDev * std::sqrt(2 * M_PI));
}

void SortDoubles(std::vector<double> &A, int LastIndex, bool Descending)
{
    if (LastIndex < 0)
        return;
    if (size_t(LastIndex) >= A.size())
        throw RangeError(QStringLiteral("Sort range ends at %1 beyond the %2 elements of the array.")
                             .arg(LastIndex).arg(A.size()));
    auto outOfOrder = [Descending](double lower, double upper) {
        return Descending ? lower < upper : lower > upper;
    };
    for (int gap = (LastIndex + 1) / 2; gap > 0; gap /= 2) {
        for (int i = 0; i <= LastIndex - gap; ++i) {
            for (int j = i; j >= 0 && outOfOrder(A[j], A[j + gap]); j -= gap)
                std::swap(A[j], A[j + gap]);
        }
    }
}
