/*
 * Gives expression nodes their default behaviour: a leaf without children that answers no to
 * nearly all questions about its form. Node classes override what differs for them, and the
 * copying defaults rest on their Clone.
 */
#include "answer/TZynExpr.h"

ExprIndexError::ExprIndexError()
    : RangeError(QStringLiteral("Expression index out of bounds"))
{
}

TZynExpr::~TZynExpr() = default;

void TZynExpr::RaiseIndexOutOfBounds()
{
    throw ExprIndexError();
}

QString TZynExpr::GetTreeText() const
{
    // Indexed by the numeric value of ExprClass, so the names must stand in the order of the enum;
    // a class added there without a name here would read the wrong entry or past the end.
    static const char *const names[] = {
        "TZynExprLiteral", "TZynExprMixedNum", "TZynExprList", "TZynExprBinary",
        "TZynExprRelational", "TZynExprUnary", "TZynExprParen", "TZynExprOrderedPair",
        "TZynExprVariable", "TZynExprSymbolicVar", "TZynExprStringLiteral", "TZynExprObject",
        "TZynExprModel", "TZynExprMath", "TZynExprReduce", "TZynExprSimEq", "TZynExprFunction",
    };
    return QLatin1String(names[int(ExprClass())]);
}

int TZynExpr::GetChildCount() const
{
    return 0;
}

// No return is needed, since the raise always throws. Nodes with children must override this
// together with GetChildCount and SetChild.
TZynExpr *TZynExpr::GetChild(int) const
{
    RaiseIndexOutOfBounds();
}

void TZynExpr::SetChild(int, std::unique_ptr<TZynExpr>)
{
    RaiseIndexOutOfBounds();
}

uint8_t TZynExpr::GetFieldKind() const
{
    return 0;
}

Variant TZynExpr::GetValueText() const
{
    return GetMarkup(false);
}

bool TZynExpr::IsNumber() const { return false; }
bool TZynExpr::IsConstant() const { return false; }
bool TZynExpr::IsSimpleFraction() const { return false; }
bool TZynExpr::IsIntegerFraction() const { return false; }
bool TZynExpr::IsReducedFraction() const { return false; }
bool TZynExpr::IsProductOfNumbers() const { return false; }
bool TZynExpr::IsInteger() const { return false; }
// Yes by default, unlike the tests above: grouping is only missing where a number of 1000 or more
// is written without it, and a node that holds no such number must not spoil the result.
bool TZynExpr::HasDigitGrouping() const { return true; }

// Nodes without a looser notion of likeness fall back to strict equality, and the flag has no
// effect.
bool TZynExpr::IsSimilar(TZynExpr *Other, bool)
{
    return Equals(Other);
}

bool TZynExpr::IsSimpleTerm() const { return false; }
bool TZynExpr::IsMixedNumber() const { return false; }
bool TZynExpr::IsEquation() const { return false; }

const TZynExpr *TZynExpr::FindDivision() const { return nullptr; }
const TZynExpr *TZynExpr::FindOrderedPair() const { return nullptr; }

// Even when nothing changes the caller gets a tree of its own, which it may alter without touching
// this one.
std::unique_ptr<TZynExpr> TZynExpr::Canonicalize() const
{
    return Clone();
}

std::unique_ptr<TZynExpr> TZynExpr::FoldNumbers(const ProblemContext *, const QString &) const
{
    return Clone();
}

std::unique_ptr<TZynExpr> TZynExpr::GetMarkupStandIn() const
{
    return nullptr;
}
