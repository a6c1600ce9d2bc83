/*
 * Formats numbers and computes lengths, band corners, angles and powers from the arguments alone,
 * with no state kept between calls. Special values are sorted out before the general formula runs,
 * and arguments a function refuses end in an exception. The band corners take their length from
 * the checked integer hypotenuse, so an overflow there leaves the list untouched.
 */
#include "platform/GraphMath.h"

#include "platform/DoublePtList.h"
#include "utils/Error.h"
#include "platform/FloatChecks.h"

#include <cmath>
#include <cstdint>
#include <numbers>

QString FloatToTrimmedStr(double X)
{
    if (std::isnan(X))
        return QStringLiteral("NAN");
    if (std::isinf(X))
        return X > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (std::abs(X) < 1e-6)
        return QStringLiteral("0");
    QString s = QString::number(X, 'f', 4);
    // Stopping at the point saves the zeros before it: 100.0000 loses four zeros and the point and
    // stays 100, not 1.
    while (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))) {
        const bool point = s.endsWith(QLatin1Char('.'));
        s.chop(1);
        if (point)
            break;
    }
    // A small negative number that rounds to zero is zero, not "-0".
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    return s;
}

double IntHypot(int A, int B)
{
    std::int32_t a2, b2, sum;
    // 46340 squared still fits in 32 bits, 46341 squared does not.
    if (__builtin_mul_overflow(A, A, &a2) || __builtin_mul_overflow(B, B, &b2) ||
        __builtin_add_overflow(a2, b2, &sum))
        throw IntOverflowError(QStringLiteral("Integer overflow"));
    return std::sqrt(double(sum));
}

void AddThickLineCorners(QPoint P1, QPoint P2, int Width, TDoublePtList &List)
{
    const double len = IntHypot(P2.x() - P1.x(), P2.y() - P1.y());
    const double h = (Width - 1) / 2.0;
    double ux = 0, uy = 0;
    // With P1 equal to P2 the direction stays zero and all four corners fall on P1.
    if (std::abs(len) > 1e-12) {
        ux = (P2.x() - P1.x()) / len;
        uy = (P2.y() - P1.y()) / len;
    }
    const double nx = uy, ny = -ux;
    List.AddXY(P1.x() + h * nx, P1.y() + h * ny);
    List.AddXY(P2.x() + h * nx, P2.y() + h * ny);
    List.AddXY(P2.x() - h * nx, P2.y() - h * ny);
    List.AddXY(P1.x() - h * nx, P1.y() - h * ny);
}

double VectorAngle(double DY, double DX)
{
    constexpr double pi = std::numbers::pi;
    if (DX == 0) {
        if (DY > 0)
            return pi / 2;
        if (DY < 0)
            return 3 * pi / 2;
        return 0;
    }
    // The arc tangent covers only the right half, so the left half adds pi: DY 1, DX -1 gives
    // -pi/4 + pi = 3 pi/4.
    const double a = std::atan(DY / DX);
    if (DX > 0)
        return DY < 0 ? a + 2 * pi : a;
    return a + pi;
}

double ArcCosViaTan(double X)
{
    if (X == 0)
        RaiseFloatZeroDivide();
    if (std::abs(X) > 1)
        RaiseFloatInvalidOp();
    return std::atan(std::sqrt(1 - X * X) / X);
}

double PowerOf(double Base, double Exponent)
{
    if (std::abs(Exponent) <= 1e9) {
        const double n = std::nearbyint(Exponent);
        // Only this branch takes a negative base. 2 to the power -3 divides 1 by 2 three times,
        // giving 0.125.
        if (std::abs(n - Exponent) < 1e-6 && std::abs(n) <= 100) {
            double r = 1;
            const int count = int(std::abs(n));
            for (int i = 0; i < count; ++i)
                r = n > 0 ? r * Base : CheckedDivide(r, Base);
            return CheckFloatResult(r, Base);
        }
    }
    if (Base == 0)
        return 0;
    if (Base < 0 || std::isnan(Base) || std::isnan(Exponent))
        RaiseFloatInvalidOp();
    return CheckFloatResult(std::exp(Exponent * std::log(Base)), Base, Exponent);
}

void RectFromPoints(QPoint P1, QPoint P2, TRect &Rect)
{
    Rect = TRect{std::min(P1.x(), P2.x()), std::min(P1.y(), P2.y()), std::max(P1.x(), P2.x()),
                 std::max(P1.y(), P2.y())};
}

double MinFloat(double A, double B)
{
    return A < B ? A : B;
}
