/*
 * Does arithmetic and comparison for variants that hold a number together with its display text.
 * An operand of another kind passes through PromoteLeft or PromoteRight, which fall back on
 * CastFrom, before BinaryOp or Compare sees the pair. Both demand a formatted number on the right
 * and a string or formatted number on the left, so a complex operand kept by promotion ends there
 * as an invalid operation.
 */
#include "answer/ZynVariantType.h"

#include "platform/FloatChecks.h"

#include <cmath>

Variant VarZynDataCreate(const QString &Text, double X)
{
    TZynData d;
    d.Number = X;
    d.SetFormatted(Text);
    return Variant(d);
}

Variant VarZynDataCreateInt(int N, const QString &Text)
{
    return VarZynDataCreate(Text, double(N));
}

bool VarIsZynData(const Variant &V)
{
    return V.isZynData();
}

Variant TZynVariantType::CastFrom(const Variant &V)
{
    if (V.isZynData())
        return V;
    TZynData d;
    if (V.isString())
        d.SetText(V.stringValue());
    else
        d.SetNumber(V.ToDouble());
    return Variant(d);
}

Variant TZynVariantType::PromoteLeft(const Variant &Left, VariantOp Op, bool Comparison)
{
    // With any other operator the string falls through to CastFrom and takes part as a number.
    if (Left.isString() && (Comparison || Op == VariantOp::Add))
        return Left;
    if (Left.isComplex())
        return Left;
    return CastFrom(Left);
}

Variant TZynVariantType::PromoteRight(const Variant &Right)
{
    if (Right.isOrderedPair())
        throw VariantInvalidOpError();
    if (Right.isComplex())
        return Right;
    return CastFrom(Right);
}

namespace {

// trunc(X) as a 64-bit integer; beyond that range the conversion is invalid.
int64_t truncToInt64(double X)
{
    const double t = std::trunc(X);
    // The limit lies just under 2^63 (about 9.223e18), since casting a double outside the int64_t
    // range is undefined; isfinite stops NaN, which would pass the magnitude test.
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18)
        RaiseFloatInvalidOp();
    return int64_t(t);
}

} // namespace

Variant TZynVariantType::BinaryOp(const Variant &Left, const Variant &Right, VariantOp Op)
{
    if (!Right.isZynData())
        throw VariantInvalidOpError();
    if (Left.isString()) {
        if (Op == VariantOp::Add)
            return Left.stringValue() + Right.zynData().Formatted();
        throw VariantInvalidOpError();
    }
    if (!Left.isZynData())
        throw VariantInvalidOpError();
    const double a = Left.zynData().Number;
    const double b = Right.zynData().Number;
    switch (Op) {
    case VariantOp::Add: return CheckFloatResult(a + b, a, b);
    case VariantOp::Subtract: return CheckFloatResult(a - b, a, b);
    case VariantOp::Multiply: return CheckFloatResult(a * b, a, b);
    case VariantOp::Divide: return CheckedDivide(a, b);
    // Here the quotient is truncated, so 7.5 by 2.5 gives 3; modulus truncates the operands first
    // and gives 7 % 2 = 1.
    case VariantOp::IntDivide: return truncToInt64(CheckedDivide(a, b));
    case VariantOp::Modulus: {
        const int64_t x = truncToInt64(a), y = truncToInt64(b);
        // A divisor such as 0.5 has already become 0 and raises here too.
        if (y == 0)
            throw ZeroDivideError(QStringLiteral("Division by zero"));
        return y == -1 ? int64_t(0) : x % y;
    }
    default:
        throw VariantInvalidOpError();
    }
}

Variant TZynVariantType::Negate(const Variant &V)
{
    return -V.zynData().Number;
}

bool TZynVariantType::Compare(const Variant &Left, const Variant &Right, VariantRel Rel)
{
    if (!Right.isZynData())
        throw VariantInvalidOpError();
    int c = 0;
    if (Left.isString()) {
        c = QString::compare(Left.stringValue(), Right.zynData().Formatted(), Qt::CaseSensitive);
    } else if (Left.isZynData()) {
        const double a = Left.zynData().Number;
        const double b = Right.zynData().Number;
        // Equal within a relative 1e-12 of the smaller magnitude, so exactly
        // equal only when either is 0.
        if (std::fabs(a - b) <= std::min(std::fabs(a), std::fabs(b)) * 1e-12 || a == b)
            c = 0;
        else
            c = a < b ? -1 : 1;
    } else {
        throw VariantInvalidOpError();
    }
    // Numbers within the tolerance have c = 0, so 0.1 + 0.2 against 0.3 satisfies LE and GE but
    // neither LT nor GT.
    switch (Rel) {
    case VariantRel::EQ: return c == 0;
    case VariantRel::NE: return c != 0;
    case VariantRel::LT: return c < 0;
    case VariantRel::LE: return c <= 0;
    case VariantRel::GT: return c > 0;
    case VariantRel::GE: return c >= 0;
    }
    return false;
}
