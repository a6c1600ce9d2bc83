// Explicit checks for the floating-point faults that must stop a computation:
// an invalid operation, a division by zero and an overflow raise an error
// with its message; underflow and lost precision are let through. C++
// arithmetic yields NaN or infinity silently, and a NaN compared quietly
// could make a wrong answer pass, so every computation whose fault must
// surface goes through these.
#pragma once

#include "utils/Error.h"

#include <cmath>

[[noreturn]] inline void RaiseFloatZeroDivide()
{
    throw ZeroDivideError(QStringLiteral("Floating point division by zero"));
}
[[noreturn]] inline void RaiseFloatInvalidOp()
{
    throw InvalidOpError(QStringLiteral("Invalid floating point operation"));
}
[[noreturn]] inline void RaiseFloatOverflow()
{
    throw FloatOverflowError(QStringLiteral("Floating point overflow"));
}

// R is the result of an operation on A and B: NaN out of numbers is an
// invalid operation, infinity out of finite numbers an overflow.
inline double CheckFloatResult(double R, double A, double B)
{
    if (std::isnan(R)) {
        if (!std::isnan(A) && !std::isnan(B))
            RaiseFloatInvalidOp();
    } else if (std::isinf(R) && std::isfinite(A) && std::isfinite(B)) {
        RaiseFloatOverflow();
    }
    return R;
}

inline double CheckFloatResult(double R, double A)
{
    return CheckFloatResult(R, A, 0.0);
}

// A / B with the hardware's faults: 0/0 and inf/inf are invalid, a finite
// non-zero number over zero is a division by zero.
inline double CheckedDivide(double A, double B)
{
    if (B == 0) {
        if (A == 0 || std::isnan(A))
            RaiseFloatInvalidOp();
        if (std::isfinite(A))
            RaiseFloatZeroDivide();
    }
    return CheckFloatResult(A / B, A, B);
}
