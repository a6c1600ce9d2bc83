// Small numeric routines shared by the whole program: tolerant comparison of
// reals, rounding to powers of ten, factorials and combinatorics, greatest
// common divisors of reals that hold integers, prime and square factors over a
// fixed prime table, random relative primes, the normal distribution and a
// sort of reals. All are plain functions without state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class TRandomSource;

// Prime factors of a number, in ascending order with repetition.
using TPrimeList = std::vector<int32_t>;

// The largest prime of the factor table (the table holds the 1229 primes
// below 10 000).
constexpr int32_t KivMaxTablePrime = 9973;

// True when A and B differ by at most Eps. Eps 0 asks for the automatic
// tolerance max(1e-8, min(A, B) * 1e-8); the minimum is of the signed values,
// so negative numbers get 1e-8 (stored answers were checked that way). Two
// infinities are equal only when they have the same sign.
bool FloatEquals(double A, double B, double Eps = 0);

// The smallest meaningful difference at the size of X: 1e-10 for |X| < 1e-10,
// else 10^(ceil(log10 |X|) - 14).
double SignificantEpsilon(double X);

// X rounded to a multiple of 10^N, halves away from zero; a quotient just
// below a half through representation noise still rounds up. N = -2 rounds to
// hundredths. A quotient that is already whole is kept; non-finite X raises
// InvalidOpError, a power of ten beyond the doubles FloatOverflowError.
double RoundToPower10(double X, int N);

// X truncated toward zero to a multiple of 10^N.
double TruncToPower10(double X, int N);

// n! for n = X rounded (ties to even); n outside 0..65 raises RangeError
// "Factorial parameter out of range.".
double Factorial(double X);

// Greatest common divisor of two reals that hold integers: 0 when either is
// more than 1e-9 away from an integer or either is 0. Values outside the
// 32-bit integers raise RangeError.
int32_t Gcd(double A, double B);

// |A * B / Gcd(A, B)|; a Gcd of 0 raises ZeroDivideError.
double Lcm(double A, double B);

// N! / (N - R)! and N! / ((N - R)! R!), every factorial by Factorial.
double Permutations(double N, double R);
double Combinations(double N, double R);

// A / Gcd(A, B), or A when that Gcd is 0.
double DivideByGcd(double A, double B);

// Fills List with the prime factors of |N| (ascending, with repetition) and
// returns their count; 0 gives an empty list. A prime factor above the table
// or |N| = 2^31 raises RangeError. At most 100 factors are found.
int PrimeFactors(int32_t N, TPrimeList &List);

// X rounded (ties to even) when within 1e-8 of an integer, else truncated
// toward zero. Outside the 32-bit integers raises RangeError.
int32_t RoundIfNearInteger(double X);

// The root of the largest square dividing the integer |X|: 1 for 0 and 1, 6
// for 72, 0 when |X| > 10^8. Raises like PrimeFactors.
double SquareFactorRoot(double X);

// X / SquareFactorRoot(X)^2 with the sign of X (12 gives 3, -12 gives -3).
// For |X| > 10^8 the root is 0 and ZeroDivideError is raised.
double SquareFreePart(double X);

// Divides Num and Den by Gcd(Den, Num) when Den is not 0 and the Gcd is not 0.
void ReduceFraction(double &Num, double &Den);

// A random number in Min..Max, not in Excluded, whose prime factors are table
// primes that do not divide N: 1, a prime, or a product of two such primes;
// with PrimeOnly a prime only. Draws come from Random. Raises TarnwellError
// "Could not find a relative prime given the constraints." when nothing fits.
int32_t RandomRelativePrime(int32_t N, int32_t Min, int32_t Max, bool PrimeOnly,
                            const TPrimeList &Excluded, TRandomSource &Random);

// The same without raising: no value when nothing fits (the draws made are
// the same either way). For callers that only ask whether a value fits.
std::optional<int32_t> TryRandomRelativePrime(int32_t N, int32_t Min, int32_t Max, bool PrimeOnly,
                                              const TPrimeList &Excluded, TRandomSource &Random);

// The standard normal distribution function by a closed-form approximation
// (accurate to about 2e-5); NormalCdf(0) is 0.5.
double NormalCdf(double X);

// The normal density at X for the given standard deviation and mean.
double NormalPdf(double X, double StdDev, double Mean);

// Shell sort of A[0..LastIndex] in place, ascending or descending. LastIndex
// beyond the array raises RangeError.
void SortDoubles(std::vector<double> &A, int LastIndex, bool Descending);
