/*
 * Fits a natural cubic spline through stored points and evaluates it on demand. Adding or sorting
 * points, or changing the kind, marks the coefficients stale; the next ValueAt or Coefficients
 * call runs recompute, which also settles whether the data is usable and which way x runs. ValueAt
 * then has findInterval pick a cubic, and that search relies on the direction recompute left
 * behind. Points stay in the order they were added, so unsorted data needs SortPoints before it is
 * evaluated.
 */
#include "graphframe/KivDataSpline.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Shared by recompute and findInterval, so that the steps treated as vertical strokes are the same
// ones the search moves back over.
constexpr double kZeroStep = 1e-12;

} // namespace

void TKivDataSpline::AddPoint(const TKivGraphPt &Pt)
{
    FX.push_back(Pt.X);
    FY.push_back(Pt.Y);
    FStale = true;
}

TKivGraphPt TKivDataSpline::GetPoint(int Index) const
{
    if (Index < 0 || Index >= Count())
        return TKivGraphPt{};
    return GraphPt(FX[std::size_t(Index)], FY[std::size_t(Index)]);
}

void TKivDataSpline::SetSplineKind(std::uint8_t Kind)
{
    if (Kind == FSplineKind)
        return;
    FSplineKind = Kind;
    FStale = true;
}

void TKivDataSpline::SortPoints()
{
    auto before = [this](int a, int b) {
        const double xa = FX[std::size_t(a)], xb = FX[std::size_t(b)];
        if (std::abs(xa - xb) <= 1e-8)
            return FY[std::size_t(a)] < FY[std::size_t(b)];
        return xa < xb;
    };
    // A shell sort: with fewer than three points the first gap is 0 and
    // nothing moves.
    const int n = Count();
    // The gap halves down to 1, for ten points 4, 2, 1, and the last pass is a plain insertion
    // sort that settles the order. Both arrays are swapped together to keep x and y paired.
    for (int gap = (n - 1) / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i - gap; j >= 0 && before(j + gap, j); j -= gap) {
                std::swap(FX[std::size_t(j)], FX[std::size_t(j + gap)]);
                std::swap(FY[std::size_t(j)], FY[std::size_t(j + gap)]);
            }
        }
    }
    FStale = true;
}

void TKivDataSpline::recompute()
{
    FStale = false;
    const int n = Count();
    FCoefficients.clear();
    FValid = n > 0;
    if (!FValid)
        return;
    // The direction is read from the two ends. In a rising set one backward step, as in x = 0, 2,
    // 1, 3, makes the data invalid: the coefficients stay empty and ValueAt gives NaN.
    FIncreasing = FX[std::size_t(n - 1)] > FX[0];
    if (FIncreasing)
        for (int i = 1; i < n; ++i)
            if (FX[std::size_t(i - 1)] > FX[std::size_t(i)])
                FValid = false;
    if (!FValid)
        return;
    const auto x = [this](int i) { return FX[std::size_t(i)]; };
    const auto y = [this](int i) { return FY[std::size_t(i)]; };
    FCoefficients.assign(std::size_t(n), TCoefficients{});
    std::vector<double> h(std::size_t(std::max(n - 1, 0)));
    bool zeroStep = false;
    for (int i = 0; i + 1 < n; ++i) {
        h[std::size_t(i)] = x(i + 1) - x(i);
        zeroStep = zeroStep || std::abs(h[std::size_t(i)]) <= kZeroStep;
    }
    // The system below divides by the steps, so slopes are set directly here. The sign flips after
    // an ordinary step and is kept across a zero one: x = 0, 1, 1, 2 gives B = 1e10, -1e10, -1e10,
    // 1e10.
    if (zeroStep) {
        // Nearly vertical strokes through the points.
        for (int i = 0; i < n; ++i) {
            TCoefficients &k = FCoefficients[std::size_t(i)];
            k.A = y(i);
            k.B = i == 0 ? 1e10
                         : (std::abs(h[std::size_t(i - 1)]) <= kZeroStep ? FCoefficients[std::size_t(i - 1)].B
                                                                         : -FCoefficients[std::size_t(i - 1)].B);
        }
        return;
    }
    if (n < 2) {
        FCoefficients[0].A = y(0);
        return;
    }
    // The tridiagonal system for c[0..n-2]; c[0] = 0 and c[n-1] = 0 (natural ends).
    const int rows = n - 1;
    std::vector<double> sub(std::size_t(rows), 0), diag(std::size_t(rows), 0), super(std::size_t(rows), 0),
        rhs(std::size_t(rows), 0), c(std::size_t(n), 0);
    diag[0] = 1;
    // Row i makes the slopes of neighbouring cubics agree at point i. For (0,0), (1,1), (2,0) row
    // 1 has diagonal 4 and right side -6, hence c[1] = -1.5.
    for (int i = 1; i < rows; ++i) {
        const double h0 = h[std::size_t(i - 1)], h1 = h[std::size_t(i)];
        sub[std::size_t(i)] = h0;
        diag[std::size_t(i)] = 2 * (h0 + h1);
        super[std::size_t(i)] = h1;
        rhs[std::size_t(i)] = 3 * ((y(i + 1) - y(i)) / h1 - (y(i) - y(i - 1)) / h0);
    }
    for (int i = 0; i + 1 < rows; ++i) {
        double m = diag[std::size_t(i)] == 0 ? 0 : sub[std::size_t(i + 1)] / diag[std::size_t(i)];
        if (std::abs(m) <= 1e-20)
            m = 0;
        diag[std::size_t(i + 1)] -= m * super[std::size_t(i)];
        rhs[std::size_t(i + 1)] -= m * rhs[std::size_t(i)];
    }
    // Back substitution; the last row has no following term because c[n-1] is 0.
    for (int i = rows - 1; i >= 0; --i) {
        const double next = i + 1 < rows ? super[std::size_t(i)] * c[std::size_t(i + 1)] : 0;
        c[std::size_t(i)] = diag[std::size_t(i)] == 0 ? 0 : (rhs[std::size_t(i)] - next) / diag[std::size_t(i)];
    }
    // Must run upwards, since B continues the slope at the end of the previous cubic. The same
    // three points give 1.5 t - 0.5 t^3 first, which reaches 1 at t = 1.
    for (int i = 0; i < rows; ++i) {
        TCoefficients &k = FCoefficients[std::size_t(i)];
        const double hi = h[std::size_t(i)];
        k.A = y(i);
        k.C = c[std::size_t(i)];
        k.B = i == 0 ? (y(1) - y(0)) / hi - hi * (2 * c[0] + c[1]) / 3
                     : FCoefficients[std::size_t(i - 1)].B + h[std::size_t(i - 1)] * (c[std::size_t(i - 1)] + c[std::size_t(i)]);
        k.D = (c[std::size_t(i + 1)] - c[std::size_t(i)]) / (3 * hi);
    }
}

const std::vector<TKivDataSpline::TCoefficients> &TKivDataSpline::Coefficients()
{
    if (FStale)
        recompute();
    return FCoefficients;
}

int TKivDataSpline::findInterval(double X)
{
    const int last = Count() - 2;
    if (last < 0)
        return -1;
    auto holds = [&](int i) {
        if (i < 0 || i > last)
            return false;
        const double a = FX[std::size_t(i)], b = FX[std::size_t(i + 1)];
        return FIncreasing ? a <= X && X < b : a >= X && X > b;
    };
    int found = -1;
    // Neighbouring queries tend to hit the same or an adjacent interval, so those are tried before
    // the binary search.
    for (int i : {FLastInterval, FLastInterval + 1, FLastInterval - 1}) {
        if (holds(i)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        // Below the first point the first cubic serves, beyond the last the last.
        int lo = 0, hi = last + 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            const double xm = FX[std::size_t(mid)];
            if (FIncreasing ? X >= xm : X <= xm)
                lo = mid;
            else
                hi = mid;
        }
        found = lo;
    }
    // Among coinciding points the first one's coefficients are used.
    while (found > 0 && std::abs(FX[std::size_t(found)] - FX[std::size_t(found - 1)]) <= kZeroStep)
        --found;
    FLastInterval = found;
    return found;
}

double TKivDataSpline::ValueAt(double X)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (FStale)
        recompute();
    if (!FValid)
        return nan;
    const double lastX = FX.back();
    const double tolerance = lastX == 0 || X == 0 ? 0 : 1e-12 * std::min(std::abs(lastX), std::abs(X));
    // The last point belongs to no half-open interval, and a lone point has no interval, so both
    // are answered here. If either x is 0 the match must be exact.
    if (std::abs(X - lastX) <= tolerance)
        return FY.back();
    const int i = findInterval(X);
    if (i < 0 || i >= int(FCoefficients.size()))
        return nan;
    const TCoefficients &k = FCoefficients[std::size_t(i)];
    const double t = X - FX[std::size_t(i)];
    return k.A + t * (k.B + t * (k.C + t * k.D));
}
