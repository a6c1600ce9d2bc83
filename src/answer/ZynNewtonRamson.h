// The damped secant root finder that the interest-rate and payment models use:
// each step goes half the secant step from the older point, until the
// function's value is within 0.005 of zero.
#pragma once

#include <functional>

class TZynNewtonRamson {
public:
    // The function whose root is sought; the calling model binds its data.
    using TFunction = std::function<double(double X)>;

    explicit TZynNewtonRamson(TFunction Function);

    // The root found from Start and Start + Step (a point at exactly 0 is
    // moved to 1e-8). Raises "Newton-Ramson algorithm reached 1000
    // iterations", "Newton-Ramson algorithm reached a constant function
    // point" when two successive values are equal, and InvalidOpError when
    // the function gives a value that is not a finite number.
    double Solve(double Start, double Step) const;

private:
    double Call(double X) const;

    TFunction FFunction;
};
