// The model library: lookup by name, argument counts, signatures, calls of
// models that do not exist, and the registration order.
#include "ModelTestSupport.h"
#include "answer/ZynModelDef.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace modeltest;

// Tests the model library on its own, without an expression or a problem behind it. Each test
// builds its own TZynModelManager, finds or calls models by name with hand-made argument arrays,
// and reads failures from the exception messages. The counts checked here are the ones that
// LibraryProblem passes on when an expression asks for a model's arity.
TEST(ModelLibrary, FindsModelsIgnoringCaseAndDollar)
{
    TZynModelManager library;
    TZynModelDef *mean = library.FindModel(QStringLiteral("Mean"));
    ASSERT_NE(mean, nullptr);
    // Comparing pointers shows that the spellings lead to one and the same model object, not to
    // equal copies.
    EXPECT_EQ(library.FindModel(QStringLiteral("$mean")), mean);
    EXPECT_EQ(library.FindModel(QStringLiteral("MEAN")), mean);
    // The whole name has to match; starting with "Mean" is not enough.
    EXPECT_EQ(library.FindModel(QStringLiteral("Meanie")), nullptr);
    EXPECT_EQ(library.FindModel(QString()), nullptr);
    // Without its "$" this is an empty name, which finds nothing.
    EXPECT_EQ(library.FindModel(QStringLiteral("$")), nullptr);
    EXPECT_DOUBLE_EQ(library.CallModel(QStringLiteral("$sUm"), arr({n(1), n(2)})).ToDouble(), 3);
}

TEST(ModelLibrary, ArgumentCounts)
{
    TZynModelManager library;
    // A positive count is exact, a negative one is a minimum, and 0 stands for an unknown name.
    // Frequency has -3 because it needs min, max and at least one value.
    const struct {
        const char *name;
        int count;
    } cases[] = {
        {"Accumulate", 1}, {"MarketEquilibriumPC", 4}, {"EquilibriumSD", 4}, {"PV", 3},
        {"IRRperpetuity", 6}, {"Months519", 3}, {"Mean", -1}, {"$List", -1},
        {"Frequency", -3}, {"Covariance", 2}, {"NormDist", 1}, {"NoSuchModel", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(library.GetModelArgCount(QLatin1String(c.name)), c.count) << c.name;
}

TEST(ModelLibrary, Signatures)
{
    TZynModelManager library;
    // Compared character by character, including the spaces in Months519. The text need not mirror
    // the argument count: Accumulate shows m0 to mn, yet its count is 1.
    const struct {
        const char *name;
        const char *signature;
    } cases[] = {
        {"Accumulate", "$Accumulate(m0,m1,...,mn)"},
        {"MarginalRevenuePC", "$MarginalRevenuePC(XCoordsCosts,MarketEquil)"},
        {"EquilibriumSD", "$EquilibriumSD(MarketDemandX,MarketDemandY,MarketSupplyX,MarketSupplyY)"},
        {"FirmEquilibriumPC", "$FirmEquilibriumPC(FirmDemandX,FirmDemandY,FirmSupplyX,FirmSupplyY)"},
        {"IRRvariableCF", "$IRRvariableCF(cf,n,guessI)"},
        {"Months519", "$Months519(principal, mdr, years)"},
        {"Median", "$Median(x1,x2....,xn)"},
        {"Frequency", "$Frequency(min,max,x1,x2....,xn)"},
        {"Correlation", "$Correlation(A1,A2)"},
        {"NormCurve", "$NormCurve(mu,sd,x)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(library.FindModel(QLatin1String(c.name))->GetSignature(), QLatin1String(c.signature));
}

TEST(ModelLibrary, UnknownModel)
{
    TZynModelManager library;
    // The message repeats the name as it was asked for, with its "$".
    EXPECT_EQ(errorOf([&] { library.CallModel(QStringLiteral("$NoSuch"), Variant()); }),
              "Model $NoSuch does not exist.");
}

TEST(ModelLibrary, MissingAndMalformedArguments)
{
    // The parser checks the count; a direct call with too few arguments gets
    // an error, never a read past the list.
    TZynModelManager library;
    // Arguments are numbered from 1: PV gets its first one, so the second is reported.
    EXPECT_EQ(errorOf([&] { library.CallModel(QStringLiteral("PV"), arr({n(0.1)})); }),
              "Model PV is missing argument 2");
    // An empty Variant counts as an argument list with nothing in it.
    EXPECT_EQ(errorOf([&] { library.CallModel(QStringLiteral("NormDist"), Variant()); }),
              "Model NormDist is missing argument 1");
    // A bare number is not an argument list, even for a model that would accept one number inside
    // an array.
    EXPECT_FALSE(errorOf([&] { library.CallModel(QStringLiteral("Sum"), n(1)); }).isEmpty());
}

TEST(ModelLibrary, NativeModelsInRegistrationOrder)
{
    TZynModelManager library;
    QStringList names;
    for (int i = 0; i < library.ModelCount(); ++i)
        names << library.Model(i)->Name();
    const QStringList natives = {
        "Accumulate", "MarginalRevenuePC", "MarketEquilibriumPC", "FirmEquilibriumPC", "EquilibriumSD",
        "PV", "IRRannuity", "IRRvariableCF", "IRRperpetuity", "Months519", "Mean", "NormCurve", "OrderA",
        "OrderD", "Median", "List", "Frequency", "StdDev", "Mode", "Sum", "Product", "Covariance",
        "Correlation", "NormDist"};
    // Keeps the start position passed to mid() below from going negative.
    ASSERT_GE(names.size(), natives.size());
    // Only the tail is compared, because the formula models are registered ahead of the native
    // ones. With 44 models the tail starts at index 20.
    EXPECT_EQ(names.mid(names.size() - natives.size()), natives);
}

TEST(ModelLibrary, RegisterRefusesATakenName)
{
    TZynModelManager library;
    // Takes "mean" while the library already holds "Mean", so the refusal has to ignore case.
    // Evaluate is never reached.
    class Twice : public TZynModelDef {
    public:
        Twice() : TZynModelDef(QStringLiteral("mean"), 1) {}
        Variant Evaluate(const Variant &) override { return 0; }
    };
    EXPECT_THROW(library.Register(std::make_unique<Twice>()), TarnwellError);
}
