/*
 * Searches for a root from two starting points, replacing the older point in each round. Solve
 * evaluates the function only through Call, which stops on infinities and NaN before they enter
 * the step.
 */
#include "answer/ZynNewtonRamson.h"

#include "platform/FloatChecks.h"

#include <cmath>

TZynNewtonRamson::TZynNewtonRamson(TFunction Function)
    : FFunction(std::move(Function))
{
}

double TZynNewtonRamson::Call(double X) const
{
    const double f = FFunction(X);
    if (!std::isfinite(f))
        RaiseFloatInvalidOp();
    return f;
}

double TZynNewtonRamson::Solve(double Start, double Step) const
{
    auto awayFromZero = [](double X) { return X == 0 ? 1e-8 : X; };
    const auto constantPoint = [] {
        return TarnwellError(QStringLiteral("Newton-Ramson algorithm reached a constant function point"));
    };

    double x0 = awayFromZero(Start);
    double x1 = awayFromZero(x0 + Step);
    double f0 = Call(x0);
    double f1 = Call(x1);
    int count = 0;
    while (std::fabs(f1) > 0.005) {
        // Equal values would divide by zero in the secant step.
        if (f0 == f1)
            throw constantPoint();
        // For f(x) = x - 4 with the points 1 and 2, the values are -3 and -2, and the new point is
        // 2.5, where the full secant step would reach 4.
        const double x2 = awayFromZero(CheckFloatResult(x0 - 0.5 * f0 * (x0 - x1) / (f0 - f1), x0, x1));
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = Call(x2);
        if (++count >= 1000)
            throw TarnwellError(QStringLiteral("Newton-Ramson algorithm reached 1000 iterations"));
        if (f0 == f1)
            throw constantPoint();
    }
    return x1;
}
