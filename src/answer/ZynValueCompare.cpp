// The value side of the evaluator: the comparison of a response's value with
// a correct answer's, the checks that rules make on the numbers of a
// response once the values agree, and the random trials for answers with
// free symbols.
#include "answer/ZynValueCompare.h"

#include "answer/ProblemContext.h"
#include "answer/ZynEvaluator.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynOrderedPairData.h"
#include "answer/ZynTrialContext.h"
#include "answer/ZynTrialProgram.h"
#include "utils/Error.h"
#include "answer/ZynEvalExceptions.h"
#include "utils/KivMath.h"
#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// Tolerances of value equality: relative to the values, and relative to the
// magnitude of what their computations combined.
constexpr double kRelativeTolerance = 1e-9;
constexpr double kCancellationTolerance = 1e-12;

// The value as a real number, for the number kinds that hold one.
bool realValue(const Variant &V, double &X)
{
    switch (V.type()) {
    case Variant::Type::Integer: X = double(V.intValue()); return true;
    case Variant::Type::Double: X = V.doubleValue(); return true;
    case Variant::Type::ZynData: X = V.zynData().Number; return true;
    default: return false;
    }
}

bool numberKind(const Variant &V)
{
    switch (V.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Double:
    case Variant::Type::ZynData:
    case Variant::Type::Complex:
        return true;
    default:
        return false;
    }
}

bool closeEnough(double A, double B, double Magnitude, double Scale)
{
    if (!std::isfinite(A) || !std::isfinite(B))
        return A == B;
    return std::fabs(A - B) <= std::max(kRelativeTolerance * Magnitude, kCancellationTolerance * Scale);
}

// The operand of a leading unary operator, or the node itself.
const TZynExpr *withoutUnary(const TZynExpr *Node)
{
    return Node->Is(TZynExprClass::Unary) ? Node->GetChild(0) : Node;
}

bool isDivision(const TZynExpr *Node)
{
    return TZynExprBinary::IsBinaryOp(Node, TZynExprBinary::opDivide);
}

double numberOf(const TZynExpr *Node)
{
    return Node->Evaluate().ToDouble();
}

bool isWhole(double X)
{
    return std::fabs(X - std::trunc(X)) <= 1e-6;
}

const QString kNumDenMessage = QStringLiteral(
    "please check the numerator and denominator of your fraction.  It is not in the required form.");
const QString kReducedMessage = QStringLiteral("make sure your answer is simplified and entered in a fully-reduced form.");

// A response component that rule reducednum accepts: a number, a fully
// reduced fraction of integers, or a proper mixed number in lowest terms.
bool isReducedNumber(const TZynExpr *C)
{
    if (C->Is(TZynExprClass::Literal))
        return true;
    if (isDivision(C)) {
        const TZynExpr *n = C->GetChild(0);
        const TZynExpr *d = C->GetChild(1);
        return n->IsInteger() && d->IsInteger() && std::fabs(numberOf(d)) != 1 && Gcd(numberOf(n), numberOf(d)) == 1;
    }
    if (C->Is(TZynExprClass::MixedNum)) {
        const TZynExpr *w = C->GetChild(0);
        const TZynExpr *n = C->GetChild(1);
        const TZynExpr *d = C->GetChild(2);
        if (!w->IsInteger() || !n->IsInteger() || !d->IsInteger())
            return false;
        const double num = numberOf(n), den = numberOf(d);
        return den != 1 && Gcd(num, den) == 1 && den > num && den > 0 && num > 0;
    }
    return false;
}

} // namespace

bool ZynNumbersMatch(double A, double B, double Scale)
{
    return closeEnough(A, B, std::max(std::fabs(A), std::fabs(B)), Scale);
}

bool ZynValuesMatch(const Variant &A, const Variant &B, double Scale)
{
    if (A.isArray() && B.isArray()) {
        const VariantArray &a = A.AsArray();
        const VariantArray &b = B.AsArray();
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!ZynValuesMatch(a[i], b[i], Scale))
                return false;
        return true;
    }
    if (A.isOrderedPair() && B.isOrderedPair())
        return ZynValuesMatch(A.pairData().Item1, B.pairData().Item1, Scale)
               && ZynValuesMatch(A.pairData().Item2, B.pairData().Item2, Scale);
    if (!numberKind(A) || !numberKind(B))
        return VarEquals(A, B);
    if (A.type() == Variant::Type::Integer && B.type() == Variant::Type::Integer)
        return A.intValue() == B.intValue();
    double a, b;
    if (realValue(A, a) && realValue(B, b))
        return closeEnough(a, b, std::max(std::fabs(a), std::fabs(b)), Scale);
    const std::complex<double> ca = A.ToComplex();
    const std::complex<double> cb = B.ToComplex();
    const double modulus = std::max(std::abs(ca), std::abs(cb));
    return closeEnough(ca.real(), cb.real(), modulus, Scale) && closeEnough(ca.imag(), cb.imag(), modulus, Scale);
}

// ---------------------------------------------------------------------------
// The evaluator's value comparison

void TZynEvaluator::LogFailure(const QString &First, const TZynExpr *A, const TZynExpr *R, const Variant &Va,
                               const Variant &Vr) const
{
    if (!LogWanted())
        return;
    const auto text = [](const Variant &V) {
        try {
            return V.ToString();
        } catch (const TarnwellError &) {
            return Variant::TypeName(V.type());
        }
    };
    FProblem->DebugLog(First);
    FProblem->DebugLog(QStringLiteral("v1 Type: %1,  v2 Type: %2").arg(int(Vr.type())).arg(int(Va.type())));
    FProblem->DebugLog(QStringLiteral("Correct  Expr: ") + A->GetTreeText() + QStringLiteral("  {") + text(Va)
                        + QLatin1Char('}'));
    FProblem->DebugLog(QStringLiteral("Response Expr: ") + R->GetTreeText() + QStringLiteral("  {") + text(Vr)
                        + QLatin1Char('}'));
}

int TZynEvaluator::CompareValues(const TZynExpr *A, const TZynExpr *R, const QString &Mask)
{
    Variant vr, va;
    TZynTrialContext context;
    try {
        vr = R->Evaluate();
    } catch (const std::exception &e) {
        throw TZynTryAgainException(ExceptionMessage(e));
    }
    try {
        va = A->Evaluate();
    } catch (const std::exception &e) {
        // Without symbols no other trial gives the answer another value.
        if (!FTrialMode)
            throw TZynAnswerFaultException(ExceptionMessage(e));
        throw TZynTryAgainException(ExceptionMessage(e));
    }
    const double scale = context.CancellationScale();

    try {
        // The answer is compared at the precision of its mask.
        if (Rule == arNumeric && !Mask.trimmed().isEmpty()) {
            const QString shown = FormatNumberFor(FProblem, Mask, va.ToDouble());
            va = FProblem ? FProblem->ParseNumber(shown) : ParseNumberText(shown, currDollar);
        }

        for (;;) {
            if (Rule >= arReducedNum && Rule <= arNoDecimalEquiv && std::fabs(Tolerance) > 1e-12) {
                if (!(std::fabs(vr.ToDouble() - va.ToDouble()) <= Tolerance + 1e-10))
                    return resIncorrect;
                break;
            }
            double x, y;
            if (realValue(vr, x) && realValue(va, y) && std::isinf(x) && std::isinf(y) && (x > 0) == (y > 0))
                break;
            if (FTrialMode) {
                const Variant p = VarBinaryOp(vr, Variant(FTrialFactor), VariantOp::Multiply);
                if (ZynValuesMatch(p, va, scale))
                    break;
                // An equation may have been written with its sides swapped
                // (its value is left minus right): the first trial decides
                // the sign for all.
                if (FTrialNumber == 0 && FTrialFactor == 1 && A->IsEquation()) {
                    FTrialFactor = -1;
                    continue;
                }
                LogFailure(QStringLiteral("***Failed Monte Carlo Check***"), A, R, va, vr);
                return resIncorrect;
            }
            if (ZynValuesMatch(vr, va, scale))
                break;
            LogFailure(QStringLiteral("***Failed Check Expression***"), A, R, va, vr);
            return resIncorrect;
        }

        CheckValueRules(A, R);
        return resCorrect;
    } catch (const TZynBadFormException &) {
        throw;
    } catch (const std::exception &e) {
        Log(QStringLiteral("Exception Occured while doing monte carlo"));
        Log(ExceptionMessage(e));
        return resIncorrect;
    }
}

void TZynEvaluator::CheckValueRules(const TZynExpr *A, const TZynExpr *R) const
{
    // The two parts of ordered pairs are checked one by one.
    const TZynExpr *as[2] = {A, nullptr};
    const TZynExpr *rs[2] = {R, nullptr};
    int count = 1;
    if (OrderedPairs && A->Is(TZynExprClass::OrderedPair) && R->Is(TZynExprClass::OrderedPair)) {
        as[0] = A->GetChild(0);
        as[1] = A->GetChild(1);
        rs[0] = R->GetChild(0);
        rs[1] = R->GetChild(1);
        count = 2;
    }

    for (int i = 0; i < count; ++i) {
        switch (Rule) {
        case arNoEvalFrac: {
            const TZynExpr *a = withoutUnary(as[i]);
            const TZynExpr *r = withoutUnary(rs[i]);
            if (!isDivision(a))
                break;
            if (!isDivision(r))
                throw TZynBadFormException(QStringLiteral("your answer must be a fraction."));
            // Signs do not count: -6/8 may be written 6/-8.
            const auto sameSize = [](const TZynExpr *p, const TZynExpr *q) {
                const double x = std::fabs(numberOf(p)), y = std::fabs(numberOf(q));
                return ZynValuesMatch(Variant(x), Variant(y));
            };
            if (!sameSize(a->GetChild(0), r->GetChild(0)) || !sameSize(a->GetChild(1), r->GetChild(1)))
                throw TZynBadFormException(kNumDenMessage);
            break;
        }
        case arNoReduceFrac: {
            const TZynExpr *a = as[i]->FindDivision();
            const TZynExpr *r = rs[i]->FindDivision();
            if (!a || !r)
                break;
            if (!ZynValuesMatch(a->GetChild(0)->Evaluate(), r->GetChild(0)->Evaluate())
                || !ZynValuesMatch(a->GetChild(1)->Evaluate(), r->GetChild(1)->Evaluate()))
                throw TZynBadFormException(kNumDenMessage);
            break;
        }
        case arNoDecimalEquiv:
            if (isWhole(numberOf(as[i])) && isWhole(numberOf(rs[i])))
                break;
            if (!as[i]->FindDivision() || !rs[i]->FindDivision())
                throw TZynBadFormException(
                    QStringLiteral("your answer must be in the form of a whole number, an integer, or fraction."));
            break;
        case arReducedNum:
            if (!isReducedNumber(withoutUnary(rs[i])))
                throw TZynBadFormException(kReducedMessage);
            break;
        default:
            break;
        }
    }

    if (CommaNumber == cnRequired && !R->HasDigitGrouping()) {
        const bool si = FProblem && FProblem->GetSICommaFormatting();
        const QString separator = FProblem ? FProblem->GetListSeparator() : QStringLiteral(",");
        throw TZynBadFormException(QStringLiteral("numbers equal to or greater than 1000 need to be specified with ")
                                   + (si ? QStringLiteral("spaces") : QStringLiteral("commas"))
                                   + QStringLiteral(" (for example, 1") + separator + QStringLiteral("000)."));
    }
}

// ---------------------------------------------------------------------------
// Random trials

void TZynEvaluator::SetTrialValues()
{
    // Never near 0 (no division by zero in 1/x) and never large.
    for (TZynEvalSymVar &s : FSymbols) {
        const double x = 2 * Random->RandomReal();
        s.Value = x >= 1 ? x : x - 2;
    }
}

// Values that agree relatively match. Values that cancelled to almost
// nothing may match at the scale of what cancelled, which the nodes note:
// the programs know a bound of it, so values apart even at that bound do
// not match, and only those between are left to the nodes. Made inside the
// loop of the trials, where a call per trial costs as much as the test.
[[gnu::always_inline]] inline TZynEvaluator::FastTrial
TZynEvaluator::RunFastTrial(const TZynTrialProgram &A, const TZynTrialProgram &R, bool Equation)
{
    // The nodes evaluate the response first: a fault of the answer counts
    // only once the response has a value.
    double va = 0, vr = 0;
    // The first trial decides most wrong responses: its runs note their
    // magnitudes as they go, so that a mismatch there needs no second run.
    const bool first = FTrialNumber == 0;
    double scales[2] = {0, 0}; // the response's, the answer's
    switch (TZynTrialProgram::RunPair(R, A, FSymbols, vr, va, first ? scales : nullptr)) {
    case TZynTrialRun::Fault: return FastTrial::Fault;
    case TZynTrialRun::GiveUp: return FastTrial::Undecided;
    case TZynTrialRun::Value: break;
    }
    if (ZynNumbersMatch(vr * FTrialFactor, va))
        return FastTrial::Match;
    const bool mayTurn = FTrialNumber == 0 && FTrialFactor == 1 && Equation;
    if (mayTurn && ZynNumbersMatch(-vr, va)) {
        FTrialFactor = -1;
        return FastTrial::Match;
    }
    // Later trials run again, now with their magnitudes (rarely wanted).
    if (!first)
        TZynTrialProgram::RunPair(R, A, FSymbols, vr, va, scales);
    const double scale = std::max(scales[1], scales[0]);
    if (ZynNumbersMatch(vr * FTrialFactor, va, scale) || (mayTurn && ZynNumbersMatch(-vr, va, scale)))
        return FastTrial::Undecided;
    // The nodes turn the sign before they find that neither way matches.
    if (mayTurn)
        FTrialFactor = -1;
    return FastTrial::Mismatch;
}

const TZynTrialProgram &TZynEvaluator::TrialProgramOf(const TZynExpr *A, TZynTrialProgram &Own)
{
    // The kept answer's symbols are the first of this check's, in the same
    // order, so its program reads the right values.
    if (FKeptAnswer && FKeptAnswer->Tree.get() == A) {
        if (!FKeptAnswer->ProgramMade) {
            FKeptAnswer->Program.Compile(A, FSymbols);
            FKeptAnswer->ProgramMade = true;
        }
        return FKeptAnswer->Program;
    }
    Own.Compile(A, FSymbols);
    return Own;
}

int TZynEvaluator::CheckMonteCarlo(const TZynExpr *A, const TZynExpr *R)
{
    struct TrialScope {
        explicit TrialScope(bool &Mode) : m(Mode) { m = true; }
        ~TrialScope() { m = false; }
        bool &m;
    } scope(FTrialMode);
    const TZynTrialContext trials(true);
    FTrialNumber = 0;
    FTrialFactor = 1;
    int failures = 0;
    int trialsLeft = 8;

    // Trials of real arithmetic and the common functions under a rule that
    // looks only at the values run as compiled programs. A match, a fault
    // and a clear mismatch are decided there; a mismatch is made again by
    // the nodes only when the log wants their account of it, and a trial the
    // programs cannot tell is made by the nodes.
    TZynTrialProgram ownProgramA, programR;
    const TZynTrialProgram *programA = nullptr;
    if (Rule <= arText && CommaNumber != cnRequired) {
        const TZynTrialProgram &a = TrialProgramOf(A, ownProgramA);
        if (a.IsCompiled() && programR.Compile(R, FSymbols))
            programA = &a;
    }
    const bool equation = A->IsEquation();

    // Values at which a tree cannot be evaluated (the root of a negative
    // number) do not use up a trial; true when too many trials failed.
    // Whether anyone reads the log is asked at the first: a check whose
    // trials all fail makes 21, and asking costs more than the rest of such
    // a trial's bookkeeping.
    bool logWanted = false;
    const auto failedTrial = [this, &failures, &logWanted] {
        if (++failures == 1)
            logWanted = LogWanted();
        if (logWanted)
            Log(QStringLiteral("**Monte Carlo exception occurred.  Trying again."));
        if (failures <= 20)
            return false;
        if (logWanted)
            Log(QStringLiteral("**Monte Carlo errors exceeded limit"));
        return true;
    };
    while (trialsLeft > 0) {
        SetTrialValues();
        if (programA) {
            const FastTrial fast = RunFastTrial(*programA, programR, equation);
            if (fast == FastTrial::Match) {
                --trialsLeft;
                ++FTrialNumber;
                continue;
            }
            if (fast == FastTrial::Fault) {
                if (failedTrial())
                    return resIncorrect;
                continue;
            }
            if (fast == FastTrial::Mismatch && !LogWanted())
                return resIncorrect;
        }
        int r;
        try {
            r = CompareValues(A, R, Format);
        } catch (const TZynTryAgainException &) {
            if (failedTrial())
                return resIncorrect;
            continue;
        }
        if (r != resCorrect)
            return r;
        --trialsLeft;
        ++FTrialNumber;
    }
    return resCorrect;
}
