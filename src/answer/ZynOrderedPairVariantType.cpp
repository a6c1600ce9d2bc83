/*
 * Gives ordered pairs their conversions, text form, arithmetic and comparison. The Promote methods
 * bring the operands into the forms that BinaryOp accepts: text or a pair on the left, and a pair
 * or a Double on the right. Combinations without a meaning raise an invalid operation error.
 * CastFrom is the common way in for the item accessors and the promotions, so these also take text
 * with a comma.
 */
#include "answer/ZynOrderedPairVariantType.h"

#include "answer/ZynOrderedPairData.h"

Variant VarOrderedPairCreate(const Variant &X, const Variant &Y)
{
    return Variant::FromOrderedPair(X, Y);
}

bool VarIsOrderedPair(const Variant &V)
{
    return V.isOrderedPair();
}

Variant VarOrderedPairItem1(const Variant &V)
{
    return TZynOrderedPairVariantType::CastFrom(V).pairData().Item1;
}

Variant VarOrderedPairItem2(const Variant &V)
{
    return TZynOrderedPairVariantType::CastFrom(V).pairData().Item2;
}

Variant TZynOrderedPairVariantType::CastFrom(const Variant &V)
{
    if (V.isOrderedPair())
        return V;
    if (!V.isString())
        throw VariantCastError(Variant::TypeName(V.type()), Variant::TypeName(Variant::Type::OrderedPair));
    // The split is at the first comma and both halves stay text, without trimming or removal of
    // brackets: "3,4,5" gives the items "3" and "4,5".
    const QString &s = V.stringValue();
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma < 0)
        throw ConvertError(QStringLiteral("Can not convert %1 to an ordered pair").arg(s));
    return Variant::FromOrderedPair(s.left(comma), s.mid(comma + 1));
}

QString TZynOrderedPairVariantType::Text(const Variant &Pair)
{
    const TZynOrderedPairData &p = Pair.pairData();
    return QLatin1Char('(') + p.Item1.ToString() + QLatin1Char(',') + p.Item2.ToString() + QLatin1Char(')');
}

Variant TZynOrderedPairVariantType::PromoteLeft(const Variant &Left, VariantOp Op, bool Comparison)
{
    // Text on the left of an addition stays text so that BinaryOp can append the pair to it; cast
    // to a pair, it would be refused there.
    if (!Comparison && Op == VariantOp::Add && Left.isString())
        return Left;
    return CastFrom(Left);
}

Variant TZynOrderedPairVariantType::PromoteRight(const Variant &Right, VariantOp Op, bool Comparison)
{
    if (Right.isZynData())
        throw VariantInvalidOpError();
    // The factor of a multiplication must become a Double, the only type BinaryOp scales by. For a
    // comparison Op is not consulted.
    if (!Comparison && Op == VariantOp::Multiply)
        return Right.ToDouble();
    return CastFrom(Right);
}

Variant TZynOrderedPairVariantType::BinaryOp(const Variant &Left, const Variant &Right, VariantOp Op)
{
    if (Right.isOrderedPair()) {
        if (Left.isString() && Op == VariantOp::Add)
            return Left.stringValue() + Text(Right);
        throw VariantInvalidOpError();
    }
    // Scaling works on each item separately: (2,3) times 4 gives (8,12). The pair must be on the
    // left, since a pair on the right has already raised above.
    if (Right.type() == Variant::Type::Double && Left.isOrderedPair() && Op == VariantOp::Multiply) {
        const TZynOrderedPairData &p = Left.pairData();
        return Variant::FromOrderedPair(VarBinaryOp(p.Item1, Right, VariantOp::Multiply),
                                        VarBinaryOp(p.Item2, Right, VariantOp::Multiply));
    }
    throw VariantInvalidOpError();
}

bool TZynOrderedPairVariantType::Compare(const Variant &Left, const Variant &Right, VariantRel Rel)
{
    if (!Right.isOrderedPair())
        throw VariantInvalidOpError();
    // Text is compared with the written form "(x,y)" of the pair, case-sensitively, and here all
    // six relations have a result.
    if (Left.isString()) {
        const int c = QString::compare(Left.stringValue(), Text(Right), Qt::CaseSensitive);
        switch (Rel) {
        case VariantRel::EQ: return c == 0;
        case VariantRel::NE: return c != 0;
        case VariantRel::LT: return c < 0;
        case VariantRel::LE: return c <= 0;
        case VariantRel::GT: return c > 0;
        case VariantRel::GE: return c >= 0;
        }
    }
    // Two pairs are equal when both items are equal. They have no order, so the relations other
    // than EQ and NE fall through to the error at the end.
    if (Left.isOrderedPair()) {
        const TZynOrderedPairData &a = Left.pairData();
        const TZynOrderedPairData &b = Right.pairData();
        const bool same = VarEquals(a.Item1, b.Item1) && VarEquals(a.Item2, b.Item2);
        if (Rel == VariantRel::EQ)
            return same;
        if (Rel == VariantRel::NE)
            return !same;
    }
    throw VariantInvalidOpError();
}
