/*
 * Computes present values, rates of return and a loan term from a list of arguments. Each Evaluate
 * unpacks and converts its arguments first, so a bad one is reported before any calculation
 * starts. PV adds up its terms directly; the other models write their equation as a function that
 * is zero at the answer and pass it to TZynNewtonRamson with a starting point. Those functions
 * capture their inputs and may be called repeatedly during one Solve.
 */
#include "answer/ZynFinanceModels.h"

#include "answer/ZynNewtonRamson.h"
#include "platform/FloatChecks.h"

#include <cmath>

namespace {

// Base^Exponent with the floating-point faults raised.
double power(double Base, double Exponent)
{
    // Caught before std::pow, which would return an infinity: a monthly rate of -1 in Months519
    // with a positive number of years ends here.
    if (Base == 0 && Exponent < 0)
        RaiseFloatZeroDivide();
    return CheckFloatResult(std::pow(Base, Exponent), Base, Exponent);
}

// X rounded to Digits decimal places, exact halves to even.
double roundTo(double X, int Digits)
{
    // The value is scaled, rounded to a whole number and scaled back: 0.126825 to 4 digits becomes
    // 1268.25, then 1268, then 0.1268.
    const double scale = std::pow(10.0, Digits);
    return std::nearbyint(X * scale) / scale;
}

} // namespace

// ---------------------------------------------------------------------------
// PV

TZynModelPV::TZynModelPV()
    : TZynModelDef(QStringLiteral("PV"), 3)
{
}

QString TZynModelPV::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(rate,periods,payment)");
}

Variant TZynModelPV::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const double rate = Argument(args, 0).ToDouble();
    const int periods = Argument(args, 1).ToInt32();
    const Variant &payment = Argument(args, 2);
    // An array must have exactly one payment per period, which keeps the index in the loop within
    // bounds; a scalar is reused for each period.
    if (payment.isArray() && int64_t(payment.AsArray().size()) != periods)
        throw TarnwellError(QStringLiteral("Payment argument to PV needs to be scalar or an array sized to periods"));
    if (periods > MaxPeriods)
        throw RangeError(QStringLiteral("PV can sum at most %1 periods, not %2").arg(MaxPeriods).arg(periods));

    // With a scalar payment and zero or negative periods the loop does not run and this integer 0
    // is the result.
    Variant result(int64_t(0));
    for (int i = 1; i <= periods; ++i) {
        const Variant &c = payment.isArray() ? payment.AsArray()[size_t(i - 1)] : payment;
        // The first payment is already discounted by one period: at rate 0.1, two payments of 100
        // give 90.91 + 82.64, about 173.55.
        const Variant term = VarBinaryOp(c, Variant(power(1 + rate, i)), VariantOp::Divide);
        result = VarBinaryOp(result, term, VariantOp::Add);
    }
    return result;
}

// ---------------------------------------------------------------------------
// IRRannuity

TZynModelIRR_annuity::TZynModelIRR_annuity()
    : TZynModelDef(QStringLiteral("IRRannuity"), 3)
{
}

QString TZynModelIRR_annuity::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(IV,a,n)");
}

Variant TZynModelIRR_annuity::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const double iv = ReadDouble(args, 0, QStringLiteral("First argument of IRRannuity should be a value equal to initial value of investment"));
    const double a = ReadDouble(args, 1, QStringLiteral("Second argument of IRRannuity should be a value equal to an anuuity"));
    const int n = ReadInteger(args, 2, QStringLiteral("Third argument of IRRannuity should be integer equal to number of annuities"));
    // The gap between the initial value and the discounted payments. For IV 100, a 60 and n 2 it
    // is about -4.13 at r = 0.1 and reaches zero near r = 0.1307.
    const TZynNewtonRamson solver([=](double r) {
        return iv - a * (1 - std::pow(1 + r, -n)) / r;
    });
    // This model takes no guess from its arguments, so the search starts from a fixed 1 percent.
    return solver.Solve(0.01, 0.05);
}

// ---------------------------------------------------------------------------
// IRRvariableCF

TZynModelIRR_variableCF::TZynModelIRR_variableCF()
    : TZynModelDef(QStringLiteral("IRRvariableCF"), 3)
{
}

QString TZynModelIRR_variableCF::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(cf,n,guessI)");
}

namespace {

// An argument counts as missing when the list is too short or the value is empty or null; the
// length test must come first, as the others index the list.
bool isMissing(const VariantArray &Args, int Index)
{
    return size_t(Index) >= Args.size() || Args[size_t(Index)].isEmpty() || Args[size_t(Index)].isNull();
}

} // namespace

Variant TZynModelIRR_variableCF::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const Variant &cfArg = Argument(args, 0);
    if (!cfArg.isArray())
        throw TarnwellError(QStringLiteral("First argument of IRRvariableCF should be an array representing cash flow"));
    const int n = Argument(args, 1).ToInt32();
    // A longer array is accepted and its flows past the first n are ignored; a shorter one is
    // refused because the copy below reads elements 0 to n - 1.
    if (int64_t(cfArg.AsArray().size()) < n)
        throw TarnwellError(QStringLiteral("Second argument of IRRvariabeCF should be an integer larger or equal than number of payments in cash flow array"));
    if (isMissing(args, 2))
        throw TarnwellError(QStringLiteral("Third argument of IRRvariableCF should be a value resresenting a rough guess of IRR"));
    const double guess = args[2].ToDouble();

    // The flows are converted once, up front, so a value that cannot be converted fails before the
    // search and the solver's repeated calls work on plain doubles.
    std::vector<double> cf;
    for (int i = 0; i < n; ++i)
        cf.push_back(cfArg.AsArray()[size_t(i)].ToDouble());
    // The function refers to cf, which must outlive the Solve call. The first flow has exponent 0
    // and is not discounted: flows of -100 and 110 sum to zero at r = 0.1.
    const TZynNewtonRamson solver([&cf](double r) {
        double sum = 0;
        for (size_t i = 0; i < cf.size(); ++i)
            sum += cf[i] * std::pow(1 + r, -double(i));
        return sum;
    });
    return solver.Solve(guess, 0.05);
}

// ---------------------------------------------------------------------------
// IRRperpetuity

TZynModelIRR_perpetuity::TZynModelIRR_perpetuity()
    : TZynModelDef(QStringLiteral("IRRperpetuity"), 6)
{
}

QString TZynModelIRR_perpetuity::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(IV,a,n,p,prate,guessI)");
}

Variant TZynModelIRR_perpetuity::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const double iv = ReadDouble(args, 0, QStringLiteral("First argument of IRRperpetuity should be a value equal to initial value of investment"));
    const double a = ReadDouble(args, 1, QStringLiteral("Second argument of IRRperpetuity should be an anuuity value"));
    const int n = ReadInteger(args, 2, QStringLiteral("Third argument of IRRperpetuity should be integer equal to number of annuities"));
    const double p = ReadDouble(args, 3, QStringLiteral("Fourth argument of IRRperpetuity should be a perpetuity value"));
    const double prate = ReadDouble(args, 4, QStringLiteral("Fifth argument of IRRperpetuity should be a value of interest rate the perpetuity can grow at"));
    if (isMissing(args, 5))
        throw TarnwellError(QStringLiteral("Sixth argument of IRRperpetuity should be a value representing a rough guess of IRR"));
    const double guess = args[5].ToDouble();
    const TZynNewtonRamson solver([=](double r) {
        // One factor brings amounts from period n back to today, for the annuity's closed form and
        // for the perpetuity. p / (r - prate) is the perpetuity's worth at period n, its first
        // payment falling one period later: p = 5, prate = 0.02 and r = 0.07 give 100 there. That
        // formula holds only for r above prate.
        const double discount = std::pow(1 + r, -n);
        return iv - a * (1 - discount) / r - p * discount / (r - prate);
    });
    return solver.Solve(guess, 0.05);
}

// ---------------------------------------------------------------------------
// Months519

TZynModelMonth519::TZynModelMonth519()
    : TZynModelDef(QStringLiteral("Months519"), 3)
{
}

QString TZynModelMonth519::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(principal, mdr, years)");
}

Variant TZynModelMonth519::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const double principal = ReadDouble(args, 0, QStringLiteral("First argument of months519 should be a value equal to principal value of investment"));
    const double mdr = ReadDouble(args, 1, QStringLiteral("Second argument of months519 should be a value equal to monthly discount rate"));
    const int years = ReadInteger(args, 2, QStringLiteral("Third argument of months519 should be an integer"));

    // Twelve months of compounding give the yearly rate, to 4 decimals: a monthly 0.01 becomes
    // 0.1268.
    double annualRate = roundTo(power(1 + mdr, 12) - 1, 4);
    // The yearly rate is a divisor in the function below, so one that rounds to zero is replaced
    // by the smallest step of the rounding.
    if (annualRate == 0)
        annualRate = 0.0001;
    // The level payment that repays the principal in 12 * years months, to 2 decimals: 1000 at
    // 0.01 over 1 year gives 88.85.
    double payment = roundTo(CheckedDivide(principal * mdr, 1 - power(1 + mdr, -12.0 * years)), 2);
    // With a payment of zero the function below would stay at the principal for every t and have
    // no root.
    if (payment == 0)
        payment = 0.01;
    const double perMonth = CheckedDivide(payment, mdr);
    const double lump = power(1 + mdr, -6);
    // What is left of the principal after subtracting three discounted parts: monthly payments for
    // t months, yearly payments for t / 12 - 1 years brought back from month 6, and a single
    // payment at month 6. The first part uses the monthly rate, the second the yearly one, so t is
    // converted from months to years there.
    const TZynNewtonRamson solver([=](double t) {
        return principal - perMonth * (1 - std::pow(1 + mdr, -t))
               - (payment / annualRate) * lump * (1 - std::pow(1 + annualRate, -(t / 12 - 1))) - payment * lump;
    });
    // The search starts at 5 * years months, so 3 years start it at 15; the root is returned
    // unrounded and may be a fraction of a month.
    return solver.Solve(5.0 * years, 1);
}
