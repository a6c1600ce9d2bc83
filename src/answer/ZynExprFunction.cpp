/*
 * Evaluates function calls and compares, rewrites, folds and writes them, all steered by a kind
 * code and an ordered argument list. Evaluate computes the arguments, spreads an array in the
 * first one over its elements and hands plain values to Apply, which sends the trigonometric,
 * hyperbolic, exponential and root kinds to complex arithmetic and simplifies afterwards.
 * RealValue is a shortcut for a few kinds on real arguments and has to agree with that path; where
 * it cannot, it answers false. FRAC2MNUM evaluates to a plain quotient, while its canonical form
 * and its markup share one split into whole part and remainder.
 */
#include "answer/ZynExprFunction.h"

#include "answer/ArrayHelpers.h"
#include "answer/ProblemContext.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprMixedNum.h"
#include "answer/ZynTrialContext.h"
#include "answer/ZynVariantType.h"
#include "platform/FloatChecks.h"
#include "utils/KivMath.h"

#include <cmath>
#include <complex>
#include <limits>

using Complex = std::complex<double>;

TZynExprFunction::TZynExprFunction(uint8_t Kind, std::vector<TZynExprPtr> Args)
    : TZynExpr(TZynExprClass::Function), FKind(Kind)
{
    // Each argument passes through AddArgument, so null entries are dropped here as well.
    for (TZynExprPtr &arg : Args)
        AddArgument(std::move(arg));
}

TZynExprFunction::TZynExprFunction(uint8_t Kind, TZynExprPtr Arg)
    : TZynExpr(TZynExprClass::Function), FKind(Kind)
{
    AddArgument(std::move(Arg));
}

TZynExprFunction::TZynExprFunction(uint8_t Kind, TZynExprPtr Arg1, TZynExprPtr Arg2, TZynExprPtr Arg3)
    : TZynExpr(TZynExprClass::Function), FKind(Kind)
{
    // Null arguments are skipped, so trailing ones can be left out. A null in the middle would
    // move the later arguments forward by one position.
    AddArgument(std::move(Arg1));
    AddArgument(std::move(Arg2));
    AddArgument(std::move(Arg3));
}

void TZynExprFunction::AddArgument(TZynExprPtr Arg)
{
    if (Arg)
        FArgs.push_back(std::move(Arg));
}

QString TZynExprFunction::KindName(uint8_t Kind)
{
    static const char *const names[] = {
        "abs", "sin", "cos", "tan", "arcsin", "arccos", "arctan", "exp", "log", "sqrt", "ln",
        "floor", "ceil", "logx", "rtx", "gcf", "div", "mod", "min", "max", "perm", "comb",
        "simpab", "simpba", "gcs", "gcsr", "lcm", "trunc", "round", "fact", "divx", "sec",
        "csc", "cot", "arcsec", "arccsc", "arccot", "IfThen", "FillArray", "SubArray",
        "Frac2Mnum", "EqCase", "NEqCase", "sinh", "cosh", "tanh", "csch", "sech", "coth",
        "arcsinh", "arccosh", "arctanh", "arccsch", "arcsech", "arccoth",
    };
    // The assertion guards the number of names, not their order. A new kind needs its name at the
    // position equal to its code.
    static_assert(sizeof names / sizeof names[0] == fnLastKind + 1);
    return Kind <= fnLastKind ? QLatin1String(names[Kind]) : QStringLiteral("function%1").arg(Kind);
}

// ---------------------------------------------------------------------------
// Values

namespace {

[[noreturn]] void raiseNotImplemented()
{
    throw TarnwellError(QStringLiteral("function not yet implemented"));
}

bool isFinite(Complex Z)
{
    // Both parts must be finite; one infinite or NaN part spoils the number.
    return std::isfinite(Z.real()) && std::isfinite(Z.imag());
}

bool isNaN(Complex Z)
{
    return std::isnan(Z.real()) || std::isnan(Z.imag());
}

// The result of a function that overflows for large arguments (exp, sinh,
// cosh): infinity out of a finite argument is an overflow.
Complex checkGrowth(Complex R, Complex Z)
{
    // NaN is tested before infinity because a number with one part of each is invalid, not
    // overflowed. Bad input passes through quietly: a NaN argument may give NaN and an infinite
    // one may give infinity, while exp(1000) raises an overflow.
    if (isNaN(R)) {
        if (!isNaN(Z))
            RaiseFloatInvalidOp();
    } else if (!isFinite(R) && isFinite(Z)) {
        RaiseFloatOverflow();
    }
    return R;
}

// The result of a function with poles (logarithms, inverse tangents):
// infinity out of a finite argument is a division by zero.
Complex checkPole(Complex R, Complex Z)
{
    // Same order of tests as in checkGrowth; the difference is the error raised for infinity.
    if (isNaN(R)) {
        if (!isNaN(Z))
            RaiseFloatInvalidOp();
    } else if (!isFinite(R) && isFinite(Z)) {
        RaiseFloatZeroDivide();
    }
    return R;
}

Complex cdiv(Complex A, Complex B)
{
    // Zero divisors are caught before the division so that 0/0 raises an invalid operation and any
    // other numerator a division by zero.
    if (B == Complex(0, 0)) {
        if (A == Complex(0, 0))
            RaiseFloatInvalidOp();
        RaiseFloatZeroDivide();
    }
    return checkGrowth(A / B, A);
}

Complex cln(Complex Z)
{
    if (Z == Complex(0, 0))
        RaiseFloatZeroDivide();
    return checkPole(std::log(Z), Z);
}

Complex complexFunction(uint8_t Kind, Complex z)
{
    using F = TZynExprFunction;
    const Complex one(1, 0);
    switch (Kind) {
    case F::fnSin: return checkGrowth(std::sin(z), z);
    case F::fnCos: return checkGrowth(std::cos(z), z);
    case F::fnTan: return checkPole(std::tan(z), z);
    // The reciprocal functions are quotients of sine and cosine, so a pole shows up as a zero
    // divisor in cdiv. Cotangent is cos/sin, not 1/tan.
    case F::fnSec: return cdiv(one, checkGrowth(std::cos(z), z));
    case F::fnCsc: return cdiv(one, checkGrowth(std::sin(z), z));
    case F::fnCot: return cdiv(checkGrowth(std::cos(z), z), checkGrowth(std::sin(z), z));
    case F::fnArcSin: return checkPole(std::asin(z), z);
    case F::fnArcCos: return checkPole(std::acos(z), z);
    case F::fnArcTan: return checkPole(std::atan(z), z);
    // The inverse reciprocal functions take the reciprocal first: arcsec(2) is acos(0.5). An
    // argument of 0 raises in cdiv before the library function is reached.
    case F::fnArcSec: return checkPole(std::acos(cdiv(one, z)), z);
    case F::fnArcCsc: return checkPole(std::asin(cdiv(one, z)), z);
    // As the arctangent of the reciprocal, this gives -pi/4 for -1, so negative arguments have
    // negative results.
    case F::fnArcCot: return checkPole(std::atan(cdiv(one, z)), z);
    case F::fnSinh: return checkGrowth(std::sinh(z), z);
    case F::fnCosh: return checkGrowth(std::cosh(z), z);
    case F::fnTanh: return checkPole(std::tanh(z), z);
    case F::fnCsch: return cdiv(one, checkGrowth(std::sinh(z), z));
    case F::fnSech: return cdiv(one, checkGrowth(std::cosh(z), z));
    case F::fnCoth: return cdiv(checkGrowth(std::cosh(z), z), checkGrowth(std::sinh(z), z));
    case F::fnArcSinh: return checkPole(std::asinh(z), z);
    case F::fnArcCosh: return checkPole(std::acosh(z), z);
    case F::fnArcTanh: return checkPole(std::atanh(z), z);
    case F::fnArcCsch: return checkPole(std::asinh(cdiv(one, z)), z);
    case F::fnArcSech: return checkPole(std::acosh(cdiv(one, z)), z);
    case F::fnArcCoth: return checkPole(std::atanh(cdiv(one, z)), z);
    case F::fnExp: return checkGrowth(std::exp(z), z);
    case F::fnSqrt: return checkPole(std::sqrt(z), z);
    case F::fnLn: return cln(z);
    default: raiseNotImplemented();
    }
}

bool isComplexFamily(uint8_t Kind)
{
    using F = TZynExprFunction;
    // The ranges rely on the order of the kind codes. A kind inserted inside one of them is sent
    // to complexFunction and raises there unless it gets its own case. The base 10 logarithm lies
    // outside and is handled in Apply.
    return (Kind >= F::fnSin && Kind <= F::fnExp) || Kind == F::fnSqrt || Kind == F::fnLn
           || (Kind >= F::fnSec && Kind <= F::fnArcCot) || (Kind >= F::fnSinh && Kind <= F::fnArcCoth);
}

// A double as a 32-bit integer value.
Variant int32Value(double X)
{
    // The finite test is needed for NaN, which compares false with both limits. The callers pass
    // values already rounded to whole numbers, so the conversion drops no fraction.
    if (!std::isfinite(X) || X < std::numeric_limits<int32_t>::min() || X > std::numeric_limits<int32_t>::max())
        throw RangeError(QStringLiteral("%1 is outside the range of 32-bit integers").arg(X));
    return int(X);
}

} // namespace

// Works on single values; spreading over arrays is done by Evaluate. Missing arguments arrive as
// 0. Min and max are not handled here, because they take any number of arguments, and would raise.
Variant TZynExprFunction::Apply(uint8_t Kind, const Variant &A, const Variant &B, const Variant &C)
{
    // A periodic function reduces its argument: its result near a zero is
    // exact only at the scale of the argument.
    if ((Kind >= fnSin && Kind <= fnTan) || (Kind >= fnSec && Kind <= fnCot))
        TZynTrialContext::NoteMagnitude(std::abs(A.ToComplex()));
    if (isComplexFamily(Kind))
        return complexFunction(Kind, A.ToComplex());
    switch (Kind) {
    case fnAbs:
        // The absolute value of a complex number is its modulus. It can overflow even when both
        // parts are finite, hence the check.
        if (A.isComplex())
            return CheckFloatResult(std::abs(A.complexValue()), 0);
        return std::fabs(A.ToDouble());
    // The logarithm goes through the complex one, so a negative argument gives a complex result
    // and 0 raises.
    case fnLog: return cdiv(cln(A.ToComplex()), Complex(std::log(10.0), 0));
    // The base comes first: logx(2, 8) is ln 8 / ln 2 = 3. Base 1 makes the divisor 0 and raises
    // in cdiv.
    case fnLogX: return cdiv(cln(B.ToComplex()), cln(A.ToComplex()));
    // The index comes first and the radicand second, the reverse of the binary root operator:
    // rtx(3, 8) is 8 ^ (1/3).
    case fnRtx: return VarComplexPower(B, VarBinaryOp(Variant(1), A, VariantOp::Divide));
    case fnFloor: {
        const double x = A.ToDouble();
        // The small allowance lets a value just below a whole number through rounding error, such
        // as 2.9999999999999996, count as 3 instead of dropping to 2.
        return int32Value(std::floor(x + SignificantEpsilon(x)));
    }
    case fnCeil: {
        const double x = A.ToDouble();
        // Mirrors the floor: the allowance is subtracted, so a value a rounding error above 3
        // stays 3.
        return int32Value(std::ceil(x - SignificantEpsilon(x)));
    }
    case fnGcf: return int(Gcd(A.ToDouble(), B.ToDouble()));
    case fnDiv: return VarBinaryOp(A, B, VariantOp::IntDivide);
    case fnMod: return VarBinaryOp(A, B, VariantOp::Modulus);
    case fnPerm: return Permutations(A.ToDouble(), B.ToDouble());
    case fnComb: return Combinations(A.ToDouble(), B.ToDouble());
    case fnSimpAB: return DivideByGcd(A.ToDouble(), B.ToDouble());
    // Same helper as the line above with the operands swapped, so the pair yields the two sides of
    // a reduced fraction.
    case fnSimpBA: return DivideByGcd(B.ToDouble(), A.ToDouble());
    case fnGcs: return SquareFactorRoot(A.ToDouble());
    case fnGcsr: return SquareFreePart(A.ToDouble());
    case fnLcm: return Lcm(A.ToDouble(), B.ToDouble());
    case fnTrunc: return TruncToPower10(A.ToDouble(), B.ToInt32());
    case fnRound: return RoundToPower10(A.ToDouble(), B.ToInt32());
    case fnFact: return Factorial(A.ToDouble());
    case fnDivX: return VarBinaryOp(A, B, VariantOp::Divide);
    // Evaluate has already computed both branches, so an error in the branch not chosen is still
    // raised. Without a third argument the false case gives 0.
    case fnIfThen: return A.ToBool() ? B : C;
    case fnFillArray: return FillArray(A.ToInt32(), B, C.ToDouble());
    case fnSubArray: return SubArray(A, B.ToInt32(), C.ToInt32());
    // As a value this is the ordinary quotient. The split into whole part and remainder matters
    // just for the canonical form and the markup.
    case fnFrac2Mnum: return VarBinaryOp(A, B, VariantOp::Divide);
    // Compares the text of both values, so this is not a numeric comparison.
    case fnEqCase: return A.ToString() == B.ToString();
    case fnNEqCase: return A.ToString() != B.ToString();
    default: raiseNotImplemented();
    }
}

namespace {

// Beyond this real part the complex exponential scales its argument and
// rounds otherwise than the real one: (DBL_MAX_EXP - 1) ln 2, whole.
constexpr double kComplexExpScaling = 709;

} // namespace

// True means Result holds the value. False means the caller must use the full evaluation, because
// the result is complex, an error or of a kind not covered; Result is then left unchanged.
bool TZynExprFunction::RealValue(uint8_t Kind, double X, double &Result)
{
    if (Kind == fnAbs) {
        Result = std::fabs(X);
        return true;
    }
    // On a real argument the complex sine, cosine and square root, and the
    // complex exponential below its scaling point, take the real function's
    // value times the cosine or hyperbolic cosine of a zero imaginary part:
    // the real function gives the same bits at a fraction of the cost. The
    // complex square root gives +0 where the real one gives -0. The tangent
    // and the logarithm take routes of their own on the complex side.
    if (std::isfinite(X)) {
        switch (Kind) {
        case fnSin: Result = std::sin(X); return true;
        case fnCos: Result = std::cos(X); return true;
        case fnExp:
            // Larger arguments leave the switch and take the complex route below, which also turns
            // an overflow into false.
            if (X <= kComplexExpScaling) {
                Result = std::exp(X);
                return true;
            }
            break;
        case fnSqrt:
            // A negative argument falls through to the complex root, whose imaginary part makes
            // the method answer false: the root of -4 is 2i.
            if (X >= 0) {
                Result = std::fabs(std::sqrt(X));
                return true;
            }
            break;
        default: break;
        }
    }
    // The complex functions of Apply, on the same complex argument.
    const Complex z(X, 0);
    Complex r;
    switch (Kind) {
    case fnSin: r = std::sin(z); break;
    case fnCos: r = std::cos(z); break;
    case fnTan: r = std::tan(z); break;
    case fnExp: r = std::exp(z); break;
    case fnSqrt: r = std::sqrt(z); break;
    case fnLn:
        // Zero is refused before the logarithm is taken, as Apply would raise for it. A negative
        // argument is refused further down, because its logarithm has the imaginary part pi.
        if (X == 0)
            return false;
        r = std::log(z);
        break;
    default: return false;
    }
    // Apply raises for what is not finite, and simplifies as VarSimplify
    // does.
    if (!isFinite(r) || !(std::fabs(r.imag()) <= 1e-12))
        return false;
    Result = r.real();
    return true;
}

Variant TZynExprFunction::MinMax() const
{
    // Every argument, an array contributing its elements (one level).
    VariantArray values;
    // Elements of an array argument join the other values in one list. An array inside an array is
    // not opened.
    for (const TZynExprPtr &arg : FArgs) {
        Variant v = arg->Evaluate();
        if (v.isArray())
            values.insert(values.end(), v.AsArray().begin(), v.AsArray().end());
        else
            values.push_back(std::move(v));
    }
    // Reached when the arguments are all empty arrays, since Evaluate refuses a call without
    // arguments.
    if (values.empty())
        throw TarnwellError(QStringLiteral("%1 of an empty list").arg(GetName()));
    // A single complex value switches the whole comparison to moduli, as complex numbers have no
    // order. The winner is still returned as it was: max(-5, 3i) compares 5 with 3 and returns -5.
    const bool byModulus = std::any_of(values.begin(), values.end(), [](const Variant &v) { return v.isComplex(); });
    const VariantRel better = FKind == fnMin ? VariantRel::LT : VariantRel::GT;
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        // The comparison is strict, so the first of several equal values is kept.
        const bool replaces = byModulus
                                  ? VarCompare(Variant(std::abs(values[i].ToComplex())),
                                               Variant(std::abs(values[best].ToComplex())), better)
                                  : VarCompare(values[i], values[best], better);
        if (replaces)
            best = i;
    }
    return values[best];
}

Variant TZynExprFunction::Evaluate() const
{
    // An unknown kind is refused before anything is evaluated.
    if (FKind > fnLastKind)
        raiseNotImplemented();
    if (FArgs.empty())
        throw TarnwellError(QStringLiteral("Function %1 has no arguments").arg(GetName()));
    // Handled before the fixed arguments below because MinMax evaluates the full argument list
    // itself; going on would evaluate the first three for nothing.
    if (FKind == fnMin || FKind == fnMax)
        return VarSimplify(MinMax());

    const Variant a = FArgs[0]->Evaluate();
    // Apply takes three values, so absent ones are filled with 0. Arguments beyond the third are
    // ignored.
    const Variant b = FArgs.size() > 1 ? FArgs[1]->Evaluate() : Variant(0);
    const Variant c = FArgs.size() > 2 ? FArgs[2]->Evaluate() : Variant(0);
    if (TZynTrialContext::InRealTrial())
        CheckRealTrial(a, b);
    // An array as first argument gives an array of the same length, with b and c used unchanged
    // for each element. SubArray is excluded because it needs the array as a whole.
    if (a.isArray() && FKind != fnSubArray) {
        VariantArray mapped;
        mapped.reserve(a.AsArray().size());
        for (const Variant &element : a.AsArray())
            mapped.push_back(VarSimplify(Apply(FKind, element, b, c)));
        return Variant::FromArray(std::move(mapped));
    }
    return VarSimplify(Apply(FKind, a, b, c));
}

void TZynExprFunction::CheckRealTrial(const Variant &A, const Variant &B) const
{
    switch (FKind) {
    case fnSqrt:
    case fnLn:
    case fnLog:
        // These functions turn complex on a negative real argument, which a trial limited to real
        // numbers must report. The check runs before Apply because afterwards only the complex
        // result would be left.
        if (TZynTrialContext::IsNegativeReal(A))
            TZynTrialContext::LeftTheReals(*this);
        break;
    case fnLogX:
        // Both base and argument go through a logarithm, so either one being negative leaves the
        // reals.
        if (TZynTrialContext::IsNegativeReal(A) || TZynTrialContext::IsNegativeReal(B))
            TZynTrialContext::LeftTheReals(*this);
        break;
    case fnRtx:
        // The root is checked as the power it is computed as, with B as base and 1/A as exponent.
        // Complex, non-numeric and zero indexes are left to Apply, since no reciprocal can be
        // formed for this check.
        if (!A.isComplex() && A.isNumeric() && A.ToDouble() != 0)
            TZynTrialContext::CheckRealPower(*this, B, Variant(1 / A.ToDouble()));
        break;
    default:
        break;
    }
}

QString TZynExprFunction::GetTreeText() const
{
    QString s = GetName() + QLatin1Char('[');
    for (qsizetype i = 0; i < FArgs.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += FArgs[i]->GetTreeText();
    }
    return s + QLatin1Char(']');
}

// ---------------------------------------------------------------------------
// Children and form questions

int TZynExprFunction::GetChildCount() const
{
    return int(FArgs.size());
}

TZynExpr *TZynExprFunction::GetChild(int Index) const
{
    if (Index < 0 || Index >= int(FArgs.size()))
        RaiseIndexOutOfBounds();
    return FArgs[Index].get();
}

// An index equal to the current count appends, so a call can be filled in order. A larger index
// raises, because it would leave a gap of null arguments that the other methods dereference.
void TZynExprFunction::SetChild(int Index, TZynExprPtr Child)
{
    if (Index < 0)
        RaiseIndexOutOfBounds();
    if (Index < int(FArgs.size()))
        FArgs[Index] = std::move(Child);
    else if (Index == int(FArgs.size()))
        FArgs.push_back(std::move(Child));
    else
        throw RangeError(QStringLiteral("Can not add expression at position %1").arg(Index));
}

bool TZynExprFunction::HasDigitGrouping() const
{
    // A call without arguments answers true, as there is nothing to contradict it.
    return std::all_of(FArgs.begin(), FArgs.end(), [](const TZynExprPtr &a) { return a->HasDigitGrouping(); });
}

bool TZynExprFunction::Equals(const TZynExpr *Other) const
{
    if (!Other)
        return false;
    if (Other->Is(TZynExprClass::Function)) {
        const auto *o = static_cast<const TZynExprFunction *>(Other);
        // The counts must match before the loop, which indexes both lists together.
        if (o->FKind != FKind || o->FArgs.size() != FArgs.size())
            return false;
        for (qsizetype i = 0; i < FArgs.size(); ++i)
            if (!o->FArgs[i]->Equals(FArgs[i].get()))
                return false;
        return true;
    }
    // DIVX(a, b) equals the fraction a/b.
    if (FKind == fnDivX && FArgs.size() == 2 && TZynExprBinary::IsBinaryOp(Other, TZynExprBinary::opDivide)) {
        // This is the one place where the two classes are compared. The binary node's Equals hands
        // the question here, and nothing is handed back at this level, so the two cannot call each
        // other endlessly.
        const auto *o = static_cast<const TZynExprBinary *>(Other);
        return o->Left()->Equals(FArgs[0].get()) && o->Right()->Equals(FArgs[1].get());
    }
    return false;
}

// Arguments are matched position by position, and a different order is not tried. Unlike Equals, a
// DIVX call is not matched with a fraction here.
bool TZynExprFunction::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::Function))
        return false;
    auto *o = static_cast<TZynExprFunction *>(Other);
    if (o->FKind != FKind || o->FArgs.size() != FArgs.size())
        return false;
    for (qsizetype i = 0; i < FArgs.size(); ++i)
        if (!o->FArgs[i]->IsSimilar(FArgs[i].get(), MatchConstants))
            return false;
    return true;
}

bool TZynExprFunction::IsSimpleTerm() const
{
    // A call reads as one unit because its argument is delimited. Callers that still need
    // parentheses, such as a power's base, test for the function class themselves.
    return true;
}

std::unique_ptr<TZynExpr> TZynExprFunction::Clone() const
{
    std::vector<TZynExprPtr> args;
    args.reserve(FArgs.size());
    for (const TZynExprPtr &a : FArgs)
        args.push_back(a->Clone());
    return std::make_unique<TZynExprFunction>(FKind, std::move(args));
}

// ---------------------------------------------------------------------------
// FRAC2MNUM as a mixed number

namespace {

// A value that holds an integer, compared in single precision with a
// relative 1e-4: "ordinal" names the parameter in the message.
double integerParameter(const Variant &V, const char *Ordinal)
{
    const QString message = QStringLiteral("%1 parameter of Frac2Mnum must be an integer").arg(QLatin1String(Ordinal));
    double x = 0;
    // A value that cannot be converted to a number gets the same message as one that is not whole,
    // naming the parameter at fault.
    try {
        x = V.ToDouble();
    } catch (const TarnwellError &) {
        throw TarnwellError(message);
    }
    const float single = float(x);
    const double t = std::trunc(double(single));
    // 3.0002 differs from 3 by 0.0002, within 3 * 0.0001, and passes. 0.5 truncates to 0, which
    // leaves no tolerance, and fails. A value just under a whole number passes only if single
    // precision already rounds it up, since truncation goes toward zero.
    if (!std::isfinite(t) || std::fabs(double(single) - t) > std::min(std::fabs(double(single)), std::fabs(t)) * 0.0001)
        throw TarnwellError(message);
    // The value is returned unrounded; MixedNumberForm rounds it.
    return x;
}

TZynExprPtr integerLiteral(int64_t N)
{
    return std::make_unique<TZynExprLiteral>(Variant(N));
}

} // namespace

// The three outputs are assigned at the very end, so they keep their old values when an argument
// is refused.
void TZynExprFunction::MixedNumberForm(int64_t &Whole, int64_t &Remainder, int64_t &Denominator) const
{
    if (FArgs.size() < 2)
        throw TarnwellError(QStringLiteral("Second parameter of Frac2Mnum must be an integer"));
    const double num = integerParameter(FArgs[0]->Evaluate(), "First");
    const double den = integerParameter(FArgs[1]->Evaluate(), "Second");
    // Without a third argument the fraction is not reduced.
    bool reduce = false;
    if (FArgs.size() > 2) {
        try {
            reduce = FArgs[2]->Evaluate().ToBool();
        } catch (const TarnwellError &) {
            throw TarnwellError(QStringLiteral("Third parameter of Frac2Mnum must evaluate to true or false"));
        }
    }
    // Rounding removes the small deviation integerParameter tolerates. The range check keeps both
    // numbers within 32 bits, so the 64-bit arithmetic below cannot overflow.
    const int64_t n = int32Value(std::nearbyint(num)).intValue();
    int64_t d = int32Value(std::nearbyint(den)).intValue();
    if (d == 0)
        throw ZeroDivideError(QStringLiteral("Division by zero"));
    // Integer division truncates toward zero and the remainder takes the sign of n: 7/3 gives 2
    // and 1, while -7/3 gives -2 and -1.
    const int64_t whole = n / d;
    int64_t remainder = n - whole * d;
    if (reduce) {
        // Reducing touches the remainder and denominator, not the whole part: 10/4 splits into 2
        // and 2/4, which becomes 1/2. The test for 0 protects the divisions.
        const int32_t g = Gcd(double(remainder), double(d));
        if (g != 0) {
            remainder /= g;
            d /= g;
        }
    }
    Whole = whole;
    Remainder = remainder;
    Denominator = d;
}

// Rewrites calls that have an operator equivalent, so that they can be compared with the same
// expression typed with operators. A call with an unexpected number of arguments keeps its kind
// and just has its arguments made canonical.
std::unique_ptr<TZynExpr> TZynExprFunction::Canonicalize() const
{
    switch (FKind) {
    case fnDivX:
        // A temporary division node over copies of the arguments does the rewriting, so DIVX(a, b)
        // and a/b end in the same form.
        if (FArgs.size() == 2)
            return TZynExprBinary(TZynExprBinary::opDivide, FArgs[0]->Clone(), FArgs[1]->Clone()).Canonicalize();
        break;
    // The exponent 2 ^ (1 * (-1)) is 1/2 spelled as a power, so the square root has the same shape
    // as an n-th root of index 2.
    case fnSqrt:
        if (FArgs.size() == 1) {
            // x ^ (2 ^ (1 * (-1)))
            auto exponent = std::make_unique<TZynExprBinary>(
                TZynExprBinary::opPower, integerLiteral(2),
                std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply, integerLiteral(1), integerLiteral(-1)));
            return std::make_unique<TZynExprBinary>(TZynExprBinary::opPower, FArgs[0]->Canonicalize(),
                                                    std::move(exponent));
        }
        break;
    case fnRtx:
        if (FArgs.size() == 2) {
            // x ^ (n ^ (1 * (-1))) over the arguments as written.
            auto exponent = std::make_unique<TZynExprBinary>(
                TZynExprBinary::opPower, FArgs[0]->Clone(),
                std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply, integerLiteral(1), integerLiteral(-1)));
            return std::make_unique<TZynExprBinary>(TZynExprBinary::opPower, FArgs[1]->Clone(), std::move(exponent));
        }
        break;
    case fnFrac2Mnum: {
        int64_t whole = 0, remainder = 0, d = 0;
        // This evaluates the arguments and therefore raises when they are not whole numbers or the
        // denominator is 0.
        MixedNumberForm(whole, remainder, d);
        // The remainder is tested first, so 0/3 becomes the number 0 and not a fraction. 6/3 gives
        // 2, 2/3 stays a fraction, and 7/3 gives the mixed number 2 1/3.
        if (remainder == 0)
            return integerLiteral(whole);
        if (whole == 0)
            return std::make_unique<TZynExprBinary>(TZynExprBinary::opDivide, integerLiteral(remainder),
                                                    integerLiteral(d));
        return std::make_unique<TZynExprMixedNum>(integerLiteral(whole), integerLiteral(remainder), integerLiteral(d));
    }
    default:
        break;
    }
    std::vector<TZynExprPtr> args;
    args.reserve(FArgs.size());
    for (const TZynExprPtr &a : FArgs)
        args.push_back(a->Canonicalize());
    return std::make_unique<TZynExprFunction>(FKind, std::move(args));
}

// ---------------------------------------------------------------------------
// Folding numbers

std::unique_ptr<TZynExpr> TZynExprFunction::FoldNumbers(const ProblemContext *Problem, const QString &Format) const
{
    // A square root of an integer is simplified by taking out its square factor: for 12 the factor
    // root is 2 and 12 / 4 leaves 3, so the result is 2 times the square root of 3.
    if (FKind == fnSqrt && FArgs.size() == 1) {
        TZynExprPtr folded = FArgs[0]->FoldNumbers(Problem, Format);
        if (folded->IsInteger()) {
            const double v = folded->Evaluate().ToDouble();
            const double root = SquareFactorRoot(v);
            // Above 10^8 no square factor is sought (root 0): the root stays.
            if (root != 0) {
                // Both values should be whole already; rounding removes what floating point
                // division may leave.
                const double r = std::nearbyint(root);
                const double q = std::nearbyint(v / (root * root));
                // These numbers are written with the fixed format "#" and not with the caller's
                // Format.
                auto number = [&](double X) {
                    return std::make_unique<TZynExprLiteral>(VarZynDataCreate(FormatNumberFor(Problem, QStringLiteral("#"), X), X));
                };
                // A factor root of 1 means there is nothing to take out, as for 7, so the root is
                // kept without a factor of 1 in front.
                if (std::fabs(r) < 2)
                    return std::make_unique<TZynExprFunction>(fnSqrt, number(q));
                // The root of a perfect square is the bare number; the root
                // of a negative one keeps its square root of -1.
                if (q == 1)
                    return number(r);
                return std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply, number(r),
                                                        std::make_unique<TZynExprFunction>(fnSqrt, number(q)));
            }
        }
        // Reached when the argument is not an integer or no factor was sought. The argument folded
        // above is moved into the new call.
        return std::make_unique<TZynExprFunction>(FKind, std::move(folded));
    }
    std::vector<TZynExprPtr> args;
    args.reserve(FArgs.size());
    // Other kinds keep their call and fold just the arguments, so a sine of a number is not
    // replaced by its value.
    for (const TZynExprPtr &a : FArgs)
        args.push_back(a->FoldNumbers(Problem, Format));
    return std::make_unique<TZynExprFunction>(FKind, std::move(args));
}

// ---------------------------------------------------------------------------
// Markup

namespace {

QString wrapped(const TZynExpr *Arg, bool KeepRefs)
{
    const QString s = Arg->GetMarkup(KeepRefs);
    return Arg->IsSimpleTerm() ? s : QLatin1Char('(') + s + QLatin1Char(')');
}

// The inverse-notation names of the inverse functions, or null.
const char *inverseNotationName(uint8_t Kind)
{
    using F = TZynExprFunction;
    // The null result covers functions without an inverse notation, and GetMarkup then falls back
    // to the plain name.
    switch (Kind) {
    case F::fnArcSin: return "sin@SUP{-1}";
    case F::fnArcCos: return "cos@SUP{-1}";
    case F::fnArcTan: return "tan@SUP{-1}";
    case F::fnArcSec: return "sec@SUP{-1}";
    case F::fnArcCsc: return "csc@SUP{-1}";
    case F::fnArcCot: return "cot@SUP{-1}";
    case F::fnArcSinh: return "sinh@SUP{-1}";
    case F::fnArcCosh: return "cosh@SUP{-1}";
    case F::fnArcTanh: return "tanh@SUP{-1}";
    case F::fnArcCsch: return "csch@SUP{-1}";
    case F::fnArcSech: return "sech@SUP{-1}";
    case F::fnArcCoth: return "coth@SUP{-1}";
    default: return nullptr;
    }
}

} // namespace

// Writes what follows the function name. It is separate from GetMarkup because a power in function
// notation places its exponent between the name and this text.
QString TZynExprFunction::GetArgumentMarkup(bool KeepRefs) const
{
    if (FArgs.empty())
        return QString();
    if (FArgs.size() == 1) {
        const TZynExpr *arg = FArgs[0].get();
        const QString s = arg->GetMarkup(KeepRefs);
        // A parenthesised argument brings its own parentheses and would otherwise get a second
        // pair.
        if (arg->Is(TZynExprClass::Paren))
            return s;
        // The space keeps name and argument apart, as in "sin x"; an argument that is not a simple
        // term is put in parentheses instead.
        if (arg->IsSimpleTerm())
            return QLatin1Char(' ') + s;
        return QLatin1Char('(') + s + QLatin1Char(')');
    }
    QString s = QStringLiteral("(");
    for (qsizetype i = 0; i < FArgs.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += FArgs[i]->GetMarkup(KeepRefs);
    }
    return s + QLatin1Char(')');
}

QString TZynExprFunction::GetMarkup(bool KeepRefs) const
{
    // A missing argument gives empty text, so the cases without a count test can still write their
    // frame.
    const auto arg = [&](qsizetype i) { return i < FArgs.size() ? FArgs[i]->GetMarkup(KeepRefs) : QString(); };
    switch (FKind) {
    case fnAbs:
        return QLatin1String("@ABS{") + arg(0) + QLatin1Char('}');
    case fnExp:
        return QLatin1String("e@SUP{") + arg(0) + QLatin1Char('}');
    case fnSqrt:
        return QLatin1String("@RT{") + arg(0) + QLatin1Char('}');
    case fnLogX:
        // The cases that test the count leave the switch when it does not fit, and the call is
        // then written as its name with an argument list.
        if (FArgs.size() == 2)
            return QLatin1String("log@SUB{") + arg(0) + QLatin1Char('}') + wrapped(FArgs[1].get(), KeepRefs);
        break;
    case fnRtx:
        // The arguments change places, since the markup wants the radicand before the index:
        // rtx(3, 8) becomes @RT{8;3}, the same form the binary root operator writes.
        if (FArgs.size() == 2)
            return QLatin1String("@RT{") + arg(1) + QLatin1Char(';') + arg(0) + QLatin1Char('}');
        break;
    case fnFact:
        if (FArgs.size() == 1) {
            const TZynExpr *x = FArgs[0].get();
            // The sign follows the argument directly, so anything that is neither simple nor
            // parenthesised must be grouped, or it would seem to belong to the last term alone.
            if (x->Is(TZynExprClass::Paren) || x->IsSimpleTerm())
                return arg(0) + QLatin1Char('!');
            return QLatin1Char('(') + arg(0) + QLatin1String(")!");
        }
        break;
    case fnDivX:
        if (FArgs.size() == 2)
            return wrapped(FArgs[0].get(), KeepRefs) + QLatin1Char('/') + wrapped(FArgs[1].get(), KeepRefs);
        break;
    case fnFrac2Mnum: {
        int64_t whole = 0, remainder = 0, d = 0;
        // The markup shows computed numbers and not the arguments as typed, so writing it can
        // raise for arguments that are not whole numbers.
        MixedNumberForm(whole, remainder, d);
        // 10/4 without reduction is written @MNUM{2;2;4}. With no remainder the whole part stands
        // alone, and with no whole part a plain fraction is written.
        if (whole != 0 && remainder != 0)
            return QStringLiteral("@MNUM{%1;%2;%3}").arg(whole).arg(remainder).arg(d);
        if (remainder == 0)
            return QString::number(whole);
        return QStringLiteral("@DIV{%1;%2}").arg(remainder).arg(d);
    }
    default:
        break;
    }
    // The inverse notation needs the flag, exactly one argument and a kind that has such a name;
    // otherwise the ordinary name is used.
    const char *inverse = FInverseNotation && FArgs.size() == 1 ? inverseNotationName(FKind) : nullptr;
    const QString name = inverse ? QLatin1String(inverse) : GetName();
    return name + GetArgumentMarkup(KeepRefs);
}
