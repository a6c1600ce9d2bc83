// The similar-form rule's side of the binary node: the canonical form, in
// which subtraction, division and negation have become sums, products and
// powers, and the comparison of canonical trees that treats the operands of
// flattened sums and products as multisets. So x-1 and -1+x are similar,
// 2(x+1) and 2x+2 are not.
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprLiteral.h"

#include <cmath>
#include <vector>

namespace {

TZynExprPtr literal(Variant Value)
{
    return std::make_unique<TZynExprLiteral>(std::move(Value));
}

TZynExprPtr binary(uint8_t Op, TZynExprPtr Left, TZynExprPtr Right)
{
    return std::make_unique<TZynExprBinary>(Op, std::move(Left), std::move(Right));
}

// The product (-1) * X, the literal -1 on the left.
TZynExprPtr negated(TZynExprPtr X)
{
    return binary(TZynExprBinary::opMultiply, literal(-1), std::move(X));
}

// The exponent of a reciprocal: the product (-1) * 1 of two literals.
TZynExprPtr reciprocalExponent()
{
    return binary(TZynExprBinary::opMultiply, literal(-1), literal(1));
}

// A literal equal to the integer N by variant equality.
bool isLiteral(const TZynExpr *Node, int N)
{
    if (!Node || !Node->Is(TZynExprClass::Literal))
        return false;
    try {
        return VarEquals(static_cast<const TZynExprLiteral *>(Node)->Value(), Variant(N));
    } catch (const TarnwellError &) {
        return false;
    }
}

// The operands of nested Op nodes, left before right, without the literals
// equal to Neutral (0 for sums, 1 for products). A node of another kind is
// one operand.
void flatten(TZynExpr *Node, uint8_t Op, int Neutral, std::vector<TZynExpr *> &Out)
{
    // An explicit stack: a long sum is a deep tree.
    std::vector<TZynExpr *> stack{Node};
    while (!stack.empty()) {
        TZynExpr *n = stack.back();
        stack.pop_back();
        if (TZynExprBinary::IsBinaryOp(n, Op)) {
            stack.push_back(n->GetChild(1));
            stack.push_back(n->GetChild(0));
        } else if (!isLiteral(n, Neutral)) {
            Out.push_back(n);
        }
    }
}

// Merges the factors ±1 into one sign: they leave the list, and a negative
// sign comes back as one literal -1 at the end (kept alive by Keep).
void mergeSigns(std::vector<TZynExpr *> &Factors, std::vector<TZynExprPtr> &Keep)
{
    double sign = 1;
    for (auto it = Factors.begin(); it != Factors.end();) {
        if ((*it)->Is(TZynExprClass::Literal)) {
            try {
                const double v = static_cast<TZynExprLiteral *>(*it)->Value().ToDouble();
                if (std::fabs(v) == 1) {
                    sign *= v;
                    it = Factors.erase(it);
                    continue;
                }
            } catch (const TarnwellError &) {
                // A literal without a number stays a factor.
            }
        }
        ++it;
    }
    if (sign < 0) {
        Keep.push_back(literal(-1));
        Factors.push_back(Keep.back().get());
    }
}

// Takes the constant factors that evaluate to numbers out of the list and
// returns their product.
double takeConstants(std::vector<TZynExpr *> &Factors)
{
    double product = 1.0;
    for (auto it = Factors.begin(); it != Factors.end();) {
        if ((*it)->IsConstant()) {
            try {
                product *= (*it)->Evaluate().ToDouble();
                it = Factors.erase(it);
                continue;
            } catch (const TarnwellError &) {
                // A constant that does not evaluate is compared as a factor.
            }
        }
        ++it;
    }
    return product;
}

// Equal within a relative 1e-12 of the smaller magnitude; exact when either
// is 0.
bool sameProduct(double A, double B)
{
    if (A == 0 || B == 0)
        return A == B;
    return std::fabs(A - B) <= std::min(std::fabs(A), std::fabs(B)) * 1e-12;
}

// Every own operand finds a partner among the other's, each partner used
// once; the first partner in list order is taken.
bool pairUp(const std::vector<TZynExpr *> &Mine, std::vector<TZynExpr *> Theirs, bool MatchConstants)
{
    if (Mine.size() != Theirs.size())
        return false;
    for (TZynExpr *own : Mine) {
        auto it = Theirs.begin();
        while (it != Theirs.end() && !own->IsSimilar(*it, MatchConstants))
            ++it;
        if (it == Theirs.end())
            return false;
        Theirs.erase(it);
    }
    return true;
}

} // namespace

std::unique_ptr<TZynExpr> TZynExprBinary::Canonicalize() const
{
    switch (FOp) {
    case opSubtract: {
        TZynExprPtr r = FRight->Canonicalize();
        // A non-negative literal subtracted is added negated: x-3 becomes
        // x + (3 * (-1)).
        if (r->Is(TZynExprClass::Literal)) {
            TZynExprPtr minus = literal(VarNegate(static_cast<const TZynExprLiteral *>(r.get())->Value()));
            return binary(opAdd, FLeft->Canonicalize(), minus->Canonicalize());
        }
        return binary(opAdd, FLeft->Canonicalize(), negated(r->Canonicalize()));
    }
    case opMultiply: {
        TZynExprPtr l = FLeft->Canonicalize();
        if (isLiteral(l.get(), 1))
            return FRight->Canonicalize();
        TZynExprPtr r = FRight->Canonicalize();
        if (isLiteral(r.get(), 1))
            return l;
        return binary(opMultiply, std::move(l), std::move(r));
    }
    case opDivide: {
        TZynExprPtr l = FLeft->Canonicalize();
        TZynExprPtr r = FRight->Canonicalize();
        const bool overOne = isLiteral(l.get(), 1);
        // x/y^2 becomes x * y^(-2): the power's literal exponent is negated.
        if (IsBinaryOp(r.get(), opPower)) {
            auto *power = static_cast<TZynExprBinary *>(r.get());
            if (power->FRight->Is(TZynExprClass::Literal)) {
                power->FRight = literal(VarNegate(static_cast<const TZynExprLiteral *>(power->FRight.get())->Value()));
                TZynExprPtr d = r->Canonicalize();
                if (overOne)
                    return d;
                return binary(opMultiply, l->Canonicalize(), std::move(d));
            }
        }
        TZynExprPtr d;
        if (FRight->Is(TZynExprClass::Unary))
            d = negated(binary(opPower, FRight->GetChild(0)->Canonicalize(), reciprocalExponent()));
        else
            d = binary(opPower, r->Canonicalize(), reciprocalExponent());
        if (overOne)
            return d;
        return binary(opMultiply, l->Canonicalize(), std::move(d));
    }
    default:
        return binary(FOp, FLeft->Canonicalize(), FRight->Canonicalize());
    }
}

bool TZynExprBinary::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::Binary))
        return false;
    auto *o = static_cast<TZynExprBinary *>(Other);
    std::vector<TZynExpr *> mine, theirs;
    switch (FOp) {
    case opAdd:
        flatten(this, opAdd, 0, mine);
        flatten(o, opAdd, 0, theirs);
        return pairUp(mine, std::move(theirs), MatchConstants);
    case opMultiply: {
        flatten(this, opMultiply, 1, mine);
        flatten(o, opMultiply, 1, theirs);
        std::vector<TZynExprPtr> signs;
        mergeSigns(mine, signs);
        mergeSigns(theirs, signs);
        if (MatchConstants && !sameProduct(takeConstants(mine), takeConstants(theirs)))
            return false;
        return pairUp(mine, std::move(theirs), MatchConstants);
    }
    default:
        return o->FOp == FOp && FLeft->IsSimilar(o->FLeft.get(), MatchConstants)
               && FRight->IsSimilar(o->FRight.get(), MatchConstants);
    }
}
