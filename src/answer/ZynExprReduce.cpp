/*
 * Wraps one expression so that it is shown with its numbers folded, while its value and the
 * answers about its form come from the unfolded child. The two markup methods ask the child for a
 * folded tree on each call and store nothing. The child is used without a null check, so the
 * constructor and SetChild must be given a real node.
 */
#include "answer/ZynExprReduce.h"

TZynExprReduce::TZynExprReduce(ProblemContext *Problem, QString Format, TZynExprPtr Expr)
    : TZynExpr(TZynExprClass::Reduce), FProblem(Problem), FFormat(std::move(Format)), FExpr(std::move(Expr))
{
}

Variant TZynExprReduce::Evaluate() const
{
    return VarSimplify(FExpr->Evaluate());
}

QString TZynExprReduce::GetTreeText() const
{
    // The child is written through its markup and the format is left out, so wrappers of the same
    // child that differ only in format give the same text.
    return QLatin1String("Reduce[") + FExpr->GetMarkup(false) + QLatin1Char(']');
}

int TZynExprReduce::GetChildCount() const
{
    return 1;
}

TZynExpr *TZynExprReduce::GetChild(int Index) const
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    return FExpr.get();
}

void TZynExprReduce::SetChild(int Index, TZynExprPtr Child)
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    FExpr = std::move(Child);
}

// These questions go to the unfolded child: for REDUCE(6/4), IsReducedFraction looks at 6/4,
// although 3 over 2 is displayed.
bool TZynExprReduce::IsNumber() const { return FExpr->IsNumber(); }
bool TZynExprReduce::IsConstant() const { return FExpr->IsConstant(); }
bool TZynExprReduce::IsSimpleFraction() const { return FExpr->IsSimpleFraction(); }
bool TZynExprReduce::IsIntegerFraction() const { return FExpr->IsIntegerFraction(); }
bool TZynExprReduce::IsReducedFraction() const { return FExpr->IsReducedFraction(); }
bool TZynExprReduce::IsProductOfNumbers() const { return FExpr->IsProductOfNumbers(); }
bool TZynExprReduce::IsInteger() const { return FExpr->IsInteger(); }
bool TZynExprReduce::HasDigitGrouping() const { return FExpr->HasDigitGrouping(); }
bool TZynExprReduce::IsMixedNumber() const { return FExpr->IsMixedNumber(); }
const TZynExpr *TZynExprReduce::FindDivision() const { return FExpr->FindDivision(); }
const TZynExpr *TZynExprReduce::FindOrderedPair() const { return FExpr->FindOrderedPair(); }

bool TZynExprReduce::Equals(const TZynExpr *Other) const
{
    // The format takes no part in the comparison.
    return Other && Other->Is(TZynExprClass::Reduce)
           && FExpr->Equals(static_cast<const TZynExprReduce *>(Other)->FExpr.get());
}

bool TZynExprReduce::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Reduce)
           && FExpr->IsSimilar(static_cast<TZynExprReduce *>(Other)->FExpr.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprReduce::Canonicalize() const
{
    return FExpr->Canonicalize();
}

std::unique_ptr<TZynExpr> TZynExprReduce::Clone() const
{
    return std::make_unique<TZynExprReduce>(FProblem, FFormat, FExpr->Clone());
}

QString TZynExprReduce::GetMarkup(bool KeepRefs) const
{
    const TZynExprPtr folded = FExpr->FoldNumbers(FProblem, FFormat);
    // Folding may give no tree, which is written as empty text.
    return folded ? folded->GetMarkup(KeepRefs) : QString();
}

std::unique_ptr<TZynExpr> TZynExprReduce::GetMarkupStandIn() const
{
    return FExpr->FoldNumbers(FProblem, FFormat);
}
