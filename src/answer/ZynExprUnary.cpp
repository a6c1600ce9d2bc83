/*
 * Evaluates, inspects and prints a node that applies negation or NOT to one operand the node owns.
 * Evaluation runs through TryEvaluate, which hands a failed conversion back in its
 * VariantCastFailure argument, while Evaluate passes that same outcome to ValueOrRaise. Questions
 * about the number's form, and searches for a division or an ordered pair, go straight to the
 * operand whatever the operator is. The operator code is checked only when the node is evaluated;
 * the text writers treat a code other than opNot as a minus.
 */
#include "answer/ZynExprUnary.h"

#include "answer/ZynExprBinary.h"
#include "answer/ZynExprLiteral.h"

TZynExprUnary::TZynExprUnary(uint8_t Op, TZynExprPtr Operand)
    : TZynExpr(TZynExprClass::Unary), FOp(Op), FOperand(std::move(Operand))
{
}

Variant TZynExprUnary::Evaluate() const
{
    // The qualified name binds this call to the version below, so an override of TryEvaluate in a
    // derived class would not be used here.
    VariantCastFailure failure;
    Variant v = TZynExprUnary::TryEvaluate(failure);
    return ValueOrRaise(std::move(v), failure);
}

Variant TZynExprUnary::TryEvaluate(VariantCastFailure &Failure) const
{
    // The constructor stores whatever code it gets, so a bad one is caught here, before the
    // operand is evaluated, and is thrown rather than reported in Failure.
    if (FOp != opNegate && FOp != opNot)
        throw TarnwellError(QStringLiteral("invalid unary operation"));
    const Variant operand = FOperand->TryEvaluate(Failure);
    // Tested before the operator is applied, because the operand has no usable value after a
    // failure.
    if (Failure.Failed)
        return Variant();
    // Negation can fail on its own operand and reports it in the same Failure, hence the second
    // test below; NOT has no such report.
    Variant v = FOp == opNegate ? VarNegate(operand, Failure) : VarNot(operand);
    return Failure.Failed ? Variant() : VarSimplify(std::move(v));
}

QString TZynExprUnary::GetTreeText() const
{
    const QString name = FOp == opNot ? QStringLiteral("Not") : QStringLiteral("Minus");
    return name + QLatin1Char('[') + FOperand->GetTreeText() + QLatin1Char(']');
}

int TZynExprUnary::GetChildCount() const
{
    return 1;
}

TZynExpr *TZynExprUnary::GetChild(int Index) const
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    // The pointer is borrowed: the node keeps ownership.
    return FOperand.get();
}

void TZynExprUnary::SetChild(int Index, TZynExprPtr Child)
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    // The former operand is destroyed here, so pointers to it from GetChild or Operand must not be
    // used afterwards.
    FOperand = std::move(Child);
}

bool TZynExprUnary::IsNumber() const { return FOperand->IsNumber(); }
bool TZynExprUnary::IsConstant() const { return FOperand->IsConstant(); }
bool TZynExprUnary::IsSimpleFraction() const { return FOperand->IsSimpleFraction(); }
bool TZynExprUnary::IsIntegerFraction() const { return FOperand->IsIntegerFraction(); }
bool TZynExprUnary::IsReducedFraction() const { return FOperand->IsReducedFraction(); }
bool TZynExprUnary::IsProductOfNumbers() const { return FOperand->IsProductOfNumbers(); }
bool TZynExprUnary::IsInteger() const { return FOperand->IsInteger(); }
bool TZynExprUnary::HasDigitGrouping() const { return FOperand->HasDigitGrouping(); }
bool TZynExprUnary::IsMixedNumber() const { return FOperand->IsMixedNumber(); }
const TZynExpr *TZynExprUnary::FindDivision() const { return FOperand->FindDivision(); }
const TZynExpr *TZynExprUnary::FindOrderedPair() const { return FOperand->FindOrderedPair(); }

bool TZynExprUnary::Equals(const TZynExpr *Other) const
{
    // The class test has to come before the cast, and a null Other gives false.
    return Other && Other->Is(TZynExprClass::Unary)
           && static_cast<const TZynExprUnary *>(Other)->FOperand->Equals(FOperand.get());
}

bool TZynExprUnary::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Unary)
           && static_cast<TZynExprUnary *>(Other)->FOperand->IsSimilar(FOperand.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprUnary::Clone() const
{
    return std::make_unique<TZynExprUnary>(FOp, FOperand->Clone());
}

std::unique_ptr<TZynExpr> TZynExprUnary::Canonicalize() const
{
    return std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply, std::make_unique<TZynExprLiteral>(-1),
                                            FOperand->Canonicalize());
}

QString TZynExprUnary::GetMarkup(bool KeepRefs) const
{
    // A double negation (or double NOT) writes nothing.
    if (FOperand->Is(TZynExprClass::Unary) && static_cast<const TZynExprUnary *>(FOperand.get())->FOp == FOp)
        return static_cast<const TZynExprUnary *>(FOperand.get())->FOperand->GetMarkup(KeepRefs);
    QString s = FOperand->GetMarkup(KeepRefs);
    // A unary operand is not a simple term, so NOT around the negation of x is written as not
    // (-x).
    if (!FOperand->IsSimpleTerm())
        s = QLatin1Char('(') + s + QLatin1Char(')');
    return (FOp == opNot ? QStringLiteral(" not ") : QStringLiteral("-")) + s;
}
