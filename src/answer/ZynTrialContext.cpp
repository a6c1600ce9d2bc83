/*
 * Keeps a stack of contexts for each thread, linked through FOuter: the constructor puts a context
 * on top and the destructor brings back the one below. Noted magnitudes raise the scale of the top
 * context only, and the real-trial checks read its flag; without a context, both do nothing.
 */
#include "answer/ZynTrialContext.h"

#include "answer/Variant.h"
#include "answer/ZynExpr.h"
#include "platform/FloatChecks.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

thread_local TZynTrialContext *tCurrent = nullptr;

// The magnitude of a number; nothing for other values.
std::optional<double> magnitude(const Variant &V)
{
    switch (V.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Double:
    case Variant::Type::ZynData:
        return std::fabs(V.ToDouble());
    case Variant::Type::Complex:
        return std::abs(V.complexValue());
    default:
        return std::nullopt;
    }
}

bool dependsOnSymbols(const TZynExpr &Node)
{
    if (Node.Is(TZynExprClass::SymbolicVar))
        return true;
    for (int i = 0; i < Node.GetChildCount(); ++i)
        if (const TZynExpr *child = Node.GetChild(i); child && dependsOnSymbols(*child))
            return true;
    return false;
}

} // namespace

// The flag is initialised before the body replaces tCurrent, so it still sees the enclosing
// context; without one it is false.
TZynTrialContext::TZynTrialContext(std::optional<bool> RealTrial)
    : FOuter(tCurrent), FRealTrial(RealTrial.value_or(tCurrent && tCurrent->FRealTrial))
{
    tCurrent = this;
}

TZynTrialContext::~TZynTrialContext()
{
    // Contexts must therefore end in reverse order of creation, on the thread that made them.
    tCurrent = FOuter;
}

void TZynTrialContext::NoteSum(const Variant &A, const Variant &B)
{
    // Two Integers are skipped whatever their size; whole Doubles must pass the 2^53 test below.
    if (!tCurrent || (A.type() == Variant::Type::Integer && B.type() == Variant::Type::Integer))
        return;
    const std::optional<double> a = magnitude(A);
    const std::optional<double> b = magnitude(B);
    if (!a || !b)
        return;
    // Whole numbers below 2^53 (as typed, say) add exactly.
    constexpr double kExact = 9007199254740992.0;
    const auto whole = [](const Variant &V, double M) { return !V.isComplex() && M < kExact && V.ToDouble() == std::trunc(V.ToDouble()); };
    if (whole(A, *a) && whole(B, *b))
        return;
    // For 0.5 + 2 this notes 2.
    NoteMagnitude(std::max(*a, *b));
}

void TZynTrialContext::NoteMagnitude(double Magnitude)
{
    // An infinite magnitude would make the scale useless for good, as it never shrinks.
    if (tCurrent && std::isfinite(Magnitude))
        tCurrent->FScale = std::max(tCurrent->FScale, Magnitude);
}

bool TZynTrialContext::InRealTrial()
{
    return tCurrent && tCurrent->FRealTrial;
}

void TZynTrialContext::LeftTheReals(const TZynExpr &Node)
{
    if (InRealTrial() && dependsOnSymbols(Node))
        RaiseFloatInvalidOp();
}

bool TZynTrialContext::IsNegativeReal(const Variant &V)
{
    switch (V.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Double:
    case Variant::Type::ZynData:
        return V.ToDouble() < 0;
    default:
        return false;
    }
}

void TZynTrialContext::CheckRealPower(const TZynExpr &Node, const Variant &Base, const Variant &Exponent)
{
    if (!InRealTrial() || !IsNegativeReal(Base) || !magnitude(Exponent) || Exponent.isComplex())
        return;
    const double y = Exponent.ToDouble();
    // A base of -8 with exponent 0.5 leaves the reals, with 3 it does not; an infinite or NaN
    // exponent counts as not whole.
    if (!std::isfinite(y) || y != std::trunc(y))
        LeftTheReals(Node);
}
