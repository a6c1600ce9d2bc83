/*
 * Computes statistics from the arguments of a model call. The models over any number of values
 * flatten their arguments into the member Values, convert these to doubles where they calculate,
 * check the count where too few values have no result, and pass the list to shared helpers that
 * check the floating-point result of each step. CollectValues has to run before anything reads
 * Values, which otherwise still holds the previous call. Covariance and correlation read two
 * equally long arrays instead and use the same sum of products as the standard deviation.
 */
#include "answer/ZynStatisticsModels.h"

#include "platform/FloatChecks.h"
#include "utils/KivMath.h"

#include <QStringList>
#include <cmath>

namespace {

double checkedAdd(double A, double B)
{
    // The operands go along with the result, so that the check can see what it came from.
    return CheckFloatResult(A + B, A, B);
}

double checkedSubtract(double A, double B)
{
    return CheckFloatResult(A - B, A, B);
}

double checkedMultiply(double A, double B)
{
    return CheckFloatResult(A * B, A, B);
}

double sum(const std::vector<double> &V)
{
    double s = 0;
    for (double x : V)
        s = checkedAdd(s, x);
    return s;
}

double mean(const std::vector<double> &V)
{
    // An empty V would divide 0 by 0, so callers make sure of at least one value first.
    return CheckedDivide(sum(V), double(V.size()));
}

// The sum of (A[i] - mean A)(B[i] - mean B).
double sumOfProducts(const std::vector<double> &A, const std::vector<double> &B)
{
    // B needs at least as many elements as A, since the loop runs over A's length. For 1,2,3 and
    // 2,4,6 the means are 2 and 4, and the sum is (-1)(-2) + 0*0 + 1*2 = 4.
    const double ma = mean(A), mb = mean(B);
    double s = 0;
    for (size_t i = 0; i < A.size(); ++i)
        s = checkedAdd(s, checkedMultiply(checkedSubtract(A[i], ma), checkedSubtract(B[i], mb)));
    return s;
}

// The sample standard deviation of at least two values.
double sampleStdDev(const std::vector<double> &V)
{
    // Passing V twice gives the sum of squared deviations: 1,2,3 gives 2, divided by 2 is 1, and
    // the root is 1. The size is unsigned, so size - 1 would wrap to a huge number for an empty V.
    return std::sqrt(CheckedDivide(sumOfProducts(V, V), double(V.size() - 1)));
}

Variant doublesArray(const std::vector<double> &V)
{
    VariantArray items;
    items.reserve(V.size());
    for (double x : V)
        items.emplace_back(x);
    return Variant::FromArray(std::move(items));
}

// The text a value contributes to $List.
QString listText(const Variant &V)
{
    switch (V.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        // An empty text still takes its place in the list: 1, a null and 3 give "1,,3".
        return QString();
    // CollectValues has already opened the outer array, so only deeper ones arrive here: the
    // argument [1,[2,3]] gives "1,[2,3]". The recursion keeps the brackets at each further level.
    case Variant::Type::Array: {
        QStringList parts;
        for (const Variant &item : V.AsArray())
            parts << listText(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    default:
        // A formatted number gives its text as written, a string itself.
        return V.ToString();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The base of the models over any number of values

TZynModelVarArgs::TZynModelVarArgs(QString Name, int ArgCount)
    : TZynModelDef(std::move(Name), ArgCount)
{
}

QString TZynModelVarArgs::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(x1,x2....,xn)");
}

void TZynModelVarArgs::CollectValues(const Variant &Args)
{
    // The member outlives the call, so without this the values of earlier calls would be counted
    // again.
    Values.clear();
    for (const Variant &arg : ArgumentList(Args)) {
        // Arguments [1,2] and 3 become the three values 1, 2, 3. An array inside an array is kept
        // as one value, and an empty array adds none.
        if (arg.isArray())
            Values.insert(Values.end(), arg.AsArray().begin(), arg.AsArray().end());
        else
            Values.push_back(arg);
    }
}

std::vector<double> TZynModelVarArgs::ValuesAsDoubles() const
{
    std::vector<double> v;
    v.reserve(Values.size());
    for (const Variant &value : Values)
        v.push_back(value.ToDouble());
    return v;
}

void TZynModelVarArgs::RequireValues(size_t Have, size_t Count) const
{
    // Any Count other than 1 gets the text about two values, so a model needing more would need a
    // new message here.
    if (Have < Count)
        throw TarnwellError(Count == 1 ? QStringLiteral("%1 needs at least one value").arg(FName)
                                       : QStringLiteral("%1 needs at least two values").arg(FName));
}

TZynModelMean::TZynModelMean() : TZynModelVarArgs(QStringLiteral("Mean")) {}

Variant TZynModelMean::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    const std::vector<double> v = ValuesAsDoubles();
    // The conversion has already run, so a value that is no number is reported before a missing
    // one.
    RequireValues(v.size(), 1);
    return mean(v);
}

TZynModelStdDev::TZynModelStdDev() : TZynModelVarArgs(QStringLiteral("StdDev")) {}

Variant TZynModelStdDev::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    const std::vector<double> v = ValuesAsDoubles();
    // One value would divide by n - 1 = 0.
    RequireValues(v.size(), 2);
    return sampleStdDev(v);
}

TZynModelOrderA::TZynModelOrderA() : TZynModelVarArgs(QStringLiteral("OrderA")) {}

Variant TZynModelOrderA::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    std::vector<double> v = ValuesAsDoubles();
    // The second argument is the index of the last element. No count is required here, so it is -1
    // when there are no values.
    SortDoubles(v, int(v.size()) - 1, false);
    return doublesArray(v);
}

TZynModelOrderD::TZynModelOrderD() : TZynModelVarArgs(QStringLiteral("OrderD")) {}

Variant TZynModelOrderD::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    std::vector<double> v = ValuesAsDoubles();
    // Differs from the ascending model only in the last argument, which selects descending order.
    SortDoubles(v, int(v.size()) - 1, true);
    return doublesArray(v);
}

TZynModelMedian::TZynModelMedian() : TZynModelVarArgs(QStringLiteral("Median")) {}

Variant TZynModelMedian::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    std::vector<double> v = ValuesAsDoubles();
    RequireValues(v.size(), 1);
    SortDoubles(v, int(v.size()) - 1, false);
    // With 5 sorted values this is index 2, the middle one. With 4 it is also 2, the upper of the
    // two middle ones, so its partner is at middle - 1.
    const size_t middle = v.size() / 2;
    if (v.size() % 2)
        return v[middle];
    // For 1,3,5,9 this is (3 + 5) / 2 = 4. The check applies to the sum, before it is halved.
    return CheckFloatResult(v[middle - 1] + v[middle], v[middle - 1], v[middle]) / 2;
}

TZynModelList::TZynModelList() : TZynModelVarArgs(QStringLiteral("List")) {}

Variant TZynModelList::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    QStringList texts;
    // Reads Values directly rather than as doubles, so texts are allowed and numbers keep their
    // written form.
    for (const Variant &value : Values)
        texts << listText(value);
    return texts.join(QLatin1Char(','));
}

TZynModelFrequency::TZynModelFrequency() : TZynModelVarArgs(QStringLiteral("Frequency"), -3) {}

QString TZynModelFrequency::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(min,max,x1,x2....,xn)");
}

Variant TZynModelFrequency::Evaluate(const Variant &Args)
{
    // The bounds are taken from the arguments as passed, before any array is opened.
    const VariantArray &args = ArgumentList(Args);
    const double low = Argument(args, 0).ToDouble();
    const double high = Argument(args, 1).ToDouble();
    CollectValues(Args);
    int64_t count = 0;
    // Starting at 2 skips the bounds, which fill the first two places of Values as long as each is
    // a single value and not an array.
    for (size_t i = 2; i < Values.size(); ++i) {
        const double v = Values[i].ToDouble();
        // Both ends count: bounds 2 and 4 with the values 1,2,3,4,5 give 3. If the lower bound
        // exceeds the upper, nothing is counted.
        if (low <= v && v <= high)
            ++count;
    }
    return count;
}

TZynModelMode::TZynModelMode() : TZynModelVarArgs(QStringLiteral("Mode")) {}

Variant TZynModelMode::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    std::vector<double> v = ValuesAsDoubles();
    RequireValues(v.size(), 1);
    // Sorting puts equal values next to each other, which the search for runs below depends on.
    SortDoubles(v, int(v.size()) - 1, false);
    double best = v[0];
    size_t bestRun = 0;
    for (size_t start = 0; start < v.size();) {
        size_t end = start + 1;
        // Equality is exact, so values that differ only by rounding form separate runs.
        while (end < v.size() && v[end] == v[start])
            ++end;
        // The strict comparison keeps the earlier, smaller value on a tie: 1,2,2,3,3 has runs of
        // 1, 2 and 2, and the result is 2.
        if (end - start > bestRun) {
            bestRun = end - start;
            best = v[start];
        }
        start = end;
    }
    return best;
}

TZynModelSum::TZynModelSum() : TZynModelVarArgs(QStringLiteral("Sum")) {}

Variant TZynModelSum::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    // Without values the sum is 0, so no count is required.
    return sum(ValuesAsDoubles());
}

TZynModelProduct::TZynModelProduct() : TZynModelVarArgs(QStringLiteral("Product")) {}

Variant TZynModelProduct::Evaluate(const Variant &Args)
{
    CollectValues(Args);
    const std::vector<double> v = ValuesAsDoubles();
    // The empty product is the integer 1, whereas any actual values give a double.
    if (v.empty())
        return int64_t(1);
    double product = 1;
    for (double x : v)
        product = checkedMultiply(product, x);
    return product;
}

// ---------------------------------------------------------------------------
// The normal distribution

TZynModelNormCurve::TZynModelNormCurve() : TZynModelDef(QStringLiteral("NormCurve"), 3) {}

QString TZynModelNormCurve::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(mu,sd,x)");
}

Variant TZynModelNormCurve::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const double mu = Argument(args, 0).ToDouble();
    const double sd = Argument(args, 1).ToDouble();
    const double x = Argument(args, 2).ToDouble();
    // Only an exact 0 is stopped here; a negative deviation goes on to the density function.
    if (sd == 0)
        throw ZeroDivideError(QStringLiteral("NormCurve needs a standard deviation other than 0"));
    const double density = NormalPdf(mu, sd, x);
    // Turns a NaN density into an invalid operation, so that it cannot pass into further
    // calculation as a value.
    if (std::isnan(density))
        RaiseFloatInvalidOp();
    return density;
}

TZynModelNormDist::TZynModelNormDist() : TZynModelDef(QStringLiteral("NormDist"), 1) {}

QString TZynModelNormDist::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(x)");
}

Variant TZynModelNormDist::Evaluate(const Variant &Args)
{
    const double x = Argument(ArgumentList(Args), 0).ToDouble();
    // Tested before the call, so a NaN argument raises an error, while infinities are passed on.
    if (std::isnan(x))
        RaiseFloatInvalidOp();
    return NormalCdf(x);
}

// ---------------------------------------------------------------------------
// Covariance and correlation

namespace {

// Two columns of equal length, in which elements with the same index belong together.
struct DataArrays {
    std::vector<double> a1, a2;
};

DataArrays readDataArrays(const VariantArray &Args, const QString &NotArraysMessage)
{
    // Arguments after the second are ignored. The shape is checked completely before any element
    // is converted, so a wrong length is reported ahead of a value that is no number.
    if (Args.size() < 2 || !Args[0].isArray() || !Args[1].isArray())
        throw TarnwellError(NotArraysMessage);
    const VariantArray &a1 = Args[0].AsArray();
    const VariantArray &a2 = Args[1].AsArray();
    if (a1.size() != a2.size())
        throw TarnwellError(QStringLiteral("The data arrays must have same number of elements"));
    // The equal lengths are already established, so testing one array covers both and keeps n - 1
    // at 1 or more for the callers.
    if (a1.size() < 2)
        throw TarnwellError(QStringLiteral("The data arrays have to have at least two elements"));
    DataArrays d;
    for (size_t i = 0; i < a1.size(); ++i) {
        d.a1.push_back(a1[i].ToDouble());
        d.a2.push_back(a2[i].ToDouble());
    }
    return d;
}

} // namespace

TZynModelCovariance::TZynModelCovariance() : TZynModelDef(QStringLiteral("Covariance"), 2) {}

QString TZynModelCovariance::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(A1,A2)");
}

Variant TZynModelCovariance::Evaluate(const Variant &Args)
{
    const DataArrays d = readDataArrays(ArgumentList(Args), QStringLiteral("$Covariance model expects two array arguments"));
    // For 1,2,3 and 2,4,6 this is 4 / 2 = 2.
    return CheckedDivide(sumOfProducts(d.a1, d.a2), double(d.a1.size() - 1));
}

TZynModelCorrelation::TZynModelCorrelation() : TZynModelDef(QStringLiteral("Correlation"), 2) {}

QString TZynModelCorrelation::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(A1,A2)");
}

Variant TZynModelCorrelation::Evaluate(const Variant &Args)
{
    const DataArrays d = readDataArrays(ArgumentList(Args), QStringLiteral("$Correlation model expects two array arguments"));
    const double s1 = sampleStdDev(d.a1);
    const double s2 = sampleStdDev(d.a2);
    // An array of equal values such as 5,5 has deviation 0, by which the result would be divided.
    if (s1 == 0)
        throw TarnwellError(QStringLiteral("Data array 1 has zero standard deviation"));
    if (s2 == 0)
        throw TarnwellError(QStringLiteral("Data array 2 has zero standard deviation"));
    const double s = sumOfProducts(d.a1, d.a2);
    // For 1,2,3 and 2,4,6 the deviations are 1 and 2, giving 4 / 1 / 2 / 2 = 1. Dividing step by
    // step avoids forming the product of both deviations, which could overflow or vanish.
    return CheckedDivide(CheckedDivide(CheckedDivide(s, s1), s2), double(d.a1.size() - 1));
}
