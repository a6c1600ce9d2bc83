// The native models of the library: worked values, argument errors with
// their exact texts, and the faults that must raise instead of giving
// infinity, NaN or an input array back.
#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modeltest;

namespace {

// Each TEST_F gets its own fixture object, so each test starts with a fresh model manager and
// nothing carries over. Value checks go through call(), and checks of a fault go through error(),
// which runs the same call and hands back the text of what was raised.
class NativeModels : public ::testing::Test {
protected:
    // CallModel takes one array Variant holding the whole argument list, so arr() wraps the
    // arguments once more. {nums({1, 2, 3})} is therefore one argument that is an array, while
    // {n(1), n(2)} is two scalar arguments.
    Variant call(const char *Name, std::initializer_list<Variant> Args)
    {
        return library.CallModel(QLatin1String(Name), arr(Args));
    }
    // The lambda delays the call until errorOf runs it, so the exception is raised where its text
    // can be taken. The model's result is dropped. Tests that don't fix the wording only ask for a
    // text that isn't empty.
    QString error(const char *Name, std::initializer_list<Variant> Args)
    {
        return errorOf([&] { call(Name, Args); });
    }

    TZynModelManager library;
};

} // namespace

TEST_F(NativeModels, Accumulate)
{
    // Running totals: 1, then 1 + 2 = 3, then 3 + 3 = 6.
    EXPECT_EQ(doubles(call("Accumulate", {nums({1, 2, 3})})), (std::vector<double>{1, 3, 6}));
    // An empty array is valid input and gives an empty array, not an error.
    EXPECT_EQ(call("Accumulate", {nums({})}).AsArray().size(), 0u);
    // The first element is taken as it is; the totals are values added.
    const Variant first = call("Accumulate", {arr({n(1.5)})}).AsArray()[0];
    // A conversion to a plain double would lose the formatted number, so the type is checked here
    // and not the value.
    EXPECT_TRUE(first.isZynData());
    EXPECT_EQ(error("Accumulate", {n(3)}), "Accumulate expects array as argument");
}

TEST_F(NativeModels, MarginalRevenuePC)
{
    // The result has one entry for each x value, and each entry is the second y value: three x
    // values give 7, 7, 7, and the 5 is not used.
    EXPECT_EQ(doubles(call("MarginalRevenuePC", {nums({1, 2, 3}), nums({5, 7})})),
              (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(error("MarginalRevenuePC", {n(1), nums({5, 7})}), "MarginalRevenuePC expects first argument as array");
    EXPECT_EQ(error("MarginalRevenuePC", {nums({1}), n(7)}), "MargainalRevenuePC expects second argument to be an array.");
    // With a single y value there is no second one to read, so the model has to raise even though
    // both arguments are arrays.
    EXPECT_FALSE(error("MarginalRevenuePC", {nums({1}), nums({7})}).isEmpty()) << "no y value to read";
}

TEST_F(NativeModels, EquilibriumOfTwoLines)
{
    // The three names must agree on the same curves: demand y = 10 - x and supply y = x meet where
    // 10 - x = x, at (5, 5).
    for (const char *name : {"MarketEquilibriumPC", "EquilibriumSD", "FirmEquilibriumPC"}) {
        // The arguments are demand x, demand y, supply x, supply y, and the answer is an array of
        // the crossing's x and y.
        const Variant r = call(name, {nums({0, 10}), nums({10, 0}), nums({0, 10}), nums({0, 10})});
        EXPECT_EQ(doubles(r), (std::vector<double>{5, 5})) << name;
    }
}

TEST_F(NativeModels, EquilibriumOnPolylines)
{
    // Demand (0,10)-(4,8)-(10,0), supply y = 2 + 0.6x: the first demand
    // segment's line meets the supply only past its end; the second crosses
    // at x = 170/29.
    const Variant r = call("MarketEquilibriumPC", {nums({0, 4, 10}), nums({10, 8, 0}), nums({0, 10}), nums({2, 8})});
    // This has to be an ASSERT, because the next lines read elements 0 and 1.
    ASSERT_EQ(r.AsArray().size(), 2u);
    // The second demand segment is y = 40/3 - 4x/3. Setting it equal to 2 + 0.6x gives 34/3 =
    // 29x/15, so x = 170/29, about 5.862, which lies between 4 and 10. The first segment's line
    // would cross at 8/1.1, about 7.27, beyond its end at 4.
    EXPECT_NEAR(r.AsArray()[0].ToDouble(), 170.0 / 29, 1e-12);
    EXPECT_NEAR(r.AsArray()[1].ToDouble(), 2 + 0.6 * 170.0 / 29, 1e-12);

    // A supply segment that stops 1% short of the crossing still meets the
    // demand (the tolerance is 2% of each segment).
    const Variant near = call("EquilibriumSD", {nums({0, 10}), nums({10, 0}), nums({0, 4.95}), nums({0, 4.95})});
    // The supply ends at 4.95, and 2% of its length adds 0.099, which reaches past 5. The answer
    // is the crossing of the two lines, not the end of the supply segment.
    EXPECT_EQ(doubles(near), (std::vector<double>{5, 5}));
}

TEST_F(NativeModels, EquilibriumErrors)
{
    EXPECT_EQ(error("MarketEquilibriumPC", {nums({0, 10}), n(1), nums({0, 10}), nums({0, 10})}),
              "MarketEquilibriumPC expects all 4 arugments to be arrays");
    // The sizes are compared within each curve: here the demand has two x values and one y value,
    // and in the next check the supply has.
    EXPECT_EQ(error("EquilibriumSD", {nums({0, 10}), nums({1}), nums({0, 10}), nums({0, 10})}),
              "MarketEquilbriumPC requires x and y arrays to have same number of values.");
    EXPECT_EQ(error("FirmEquilibriumPC", {nums({0, 10}), nums({10, 0}), nums({0, 10}), nums({0})}),
              "FirmEquilbriumPC requires x and y arrays to have same number of values.");
    EXPECT_FALSE(error("FirmEquilibriumPC", {n(0), nums({10, 0}), nums({0, 10}), nums({0, 10})}).isEmpty());

    // Curves that do not cross have no equilibrium; the demand x values are
    // no answer.
    EXPECT_EQ(error("MarketEquilibriumPC", {nums({0, 10}), nums({10, 0}), nums({20, 30}), nums({0, 10})}),
              "MarketEquilibriumPC found no point where the demand and supply curves cross");
    // One point per curve passes the size check but forms no segment, so the search ends with the
    // same error as curves that miss each other.
    EXPECT_EQ(error("EquilibriumSD", {nums({0}), nums({10}), nums({0}), nums({0})}),
              "EquilibriumSD found no point where the demand and supply curves cross");
    // The argument is an array and has the right size, so the argument checks let it through; the
    // fault comes from converting its first element to a number.
    EXPECT_EQ(error("MarketEquilibriumPC", {arr({s("a"), n(1)}), nums({10, 0}), nums({0, 10}), nums({0, 10})}),
              "Could not convert variant of type (String) into type (Double)");
}

TEST_F(NativeModels, PresentValue)
{
    // The arguments are rate, number of periods and payment. A scalar payment is repeated in each
    // period: 90.909 + 82.645 = 173.554.
    EXPECT_DOUBLE_EQ(call("PV", {n(0.1), n(2), n(100)}).ToDouble(), 100 / 1.1 + 100 / 1.21);
    // An array gives each period its own payment: 90.909 + 165.289 = 256.198.
    EXPECT_DOUBLE_EQ(call("PV", {n(0.1), n(2), nums({100, 200})}).ToDouble(), 100 / 1.1 + 200 / 1.21);
    const Variant none = call("PV", {n(0.1), n(0), n(100)});
    // With no periods there is nothing to add up, and the result is the Integer 0 and not a
    // Double, so callers can't rely on the type.
    EXPECT_EQ(none.type(), Variant::Type::Integer);
    EXPECT_EQ(none.intValue(), 0);
    EXPECT_EQ(error("PV", {n(0.1), n(2), nums({100})}),
              "Payment argument to PV needs to be scalar or an array sized to periods");
    // A rate of -1 makes the discount factor 1 + rate zero.
    EXPECT_EQ(error("PV", {n(-1), n(1), n(100)}), "Floating point division by zero");
    EXPECT_FALSE(error("PV", {n(0.1), n(5e6), n(1)}).isEmpty()) << "a sum of millions of terms is refused";
}

TEST_F(NativeModels, InternalRateOfAnnuity)
{
    // The root finder stops at the first rate where |f| <= 0.005.
    const double r = call("IRRannuity", {n(100), n(30), n(4)}).ToDouble();
    // The root finder stops early, so the rate is only compared loosely. The next check puts the
    // rate back into the equation and is the tighter one: moving r by 1e-4 changes the residual by
    // about 0.02, four times the 0.005 allowed.
    EXPECT_NEAR(r, 0.0771, 1e-4);
    EXPECT_LE(std::fabs(100 - 30 * (1 - std::pow(1 + r, -4)) / r), 0.005);

    EXPECT_EQ(error("IRRannuity", {s("many"), n(30), n(4)}),
              "First argument of IRRannuity should be a value equal to initial value of investment");
    EXPECT_EQ(error("IRRannuity", {n(100), nums({30}), n(4)}),
              "Second argument of IRRannuity should be a value equal to an anuuity");
    EXPECT_EQ(error("IRRannuity", {n(100), n(30), s("four")}),
              "Third argument of IRRannuity should be integer equal to number of annuities");
    // 1e12 is a number but does not fit a 32-bit integer, and it gets the same message as text
    // that is no number.
    EXPECT_EQ(error("IRRannuity", {n(100), n(30), n(1e12)}),
              "Third argument of IRRannuity should be integer equal to number of annuities");
}

TEST_F(NativeModels, InternalRateOfCashFlow)
{
    // -100 + 60/(1+r) + 60/(1+r)^2 = 0 at r = 0.130662...
    const double r = call("IRRvariableCF", {nums({-100, 60, 60, 999}), n(3), n(0.1)}).ToDouble();
    // Only the first three flows count, as the second argument says, so the 999 must not affect
    // the rate. With v = 1 + r the equation is 100v^2 - 60v - 60 = 0, which gives v = 1.13066.
    EXPECT_NEAR(r, 0.13066, 1e-4);

    EXPECT_EQ(error("IRRvariableCF", {n(-100), n(3), n(0.1)}),
              "First argument of IRRvariableCF should be an array representing cash flow");
    // A count of 3 with only two flows would read past the array, so it is refused.
    EXPECT_EQ(error("IRRvariableCF", {nums({-100, 60}), n(3), n(0.1)}),
              "Second argument of IRRvariabeCF should be an integer larger or equal than number of payments in cash flow array");
    EXPECT_EQ(error("IRRvariableCF", {nums({-100, 60}), n(2), Variant()}),
              "Third argument of IRRvariableCF should be a value resresenting a rough guess of IRR");
}

TEST_F(NativeModels, InternalRateWithPerpetuity)
{
    // Two payments of 10, then a perpetuity from 10 growing at 2%, are worth
    // 120.6612 at 10%.
    const double iv = 10 * (1 - std::pow(1.1, -2)) / 0.1 + 10 * std::pow(1.1, -2) / 0.08;
    // The investment is built from a known rate of 10%: 17.355 for the two payments plus 103.306
    // for the perpetuity. The model has to find that rate again.
    const double r = call("IRRperpetuity", {n(iv), n(10), n(2), n(10), n(0.02), n(0.08)}).ToDouble();
    EXPECT_NEAR(r, 0.1, 1e-4);

    // Each row names the zero-based position of the argument to spoil and the message that must
    // follow.
    const struct {
        int bad;
        const char *message;
    } cases[] = {
        {0, "First argument of IRRperpetuity should be a value equal to initial value of investment"},
        {1, "Second argument of IRRperpetuity should be an anuuity value"},
        {2, "Third argument of IRRperpetuity should be integer equal to number of annuities"},
        {3, "Fourth argument of IRRperpetuity should be a perpetuity value"},
        {4, "Fifth argument of IRRperpetuity should be a value of interest rate the perpetuity can grow at"},
    };
    for (const auto &c : cases) {
        // The valid list is built anew for each row, so exactly one argument is wrong at a time.
        VariantArray args{n(iv), n(10), n(2), n(10), n(0.02), n(0.08)};
        args[size_t(c.bad)] = s("x");
        // The list is changed at run time and can't be passed as an initializer_list, so this goes
        // to CallModel directly and not through error().
        EXPECT_EQ(errorOf([&] { library.CallModel(QStringLiteral("IRRperpetuity"), Variant::FromArray(args)); }),
                  c.message);
    }
    EXPECT_FALSE(error("IRRperpetuity", {n(iv), n(10), n(2), n(10), n(0.02), Variant::Null()}).isEmpty());
}

TEST_F(NativeModels, Months519)
{
    // 10000 at 1% a month over 2 years: the annual rate rounds to 0.1268, the
    // payment to 470.73.
    const double t = call("Months519", {n(10000), n(0.01), n(2)}).ToDouble();
    const double ar = 0.1268, pay = 470.73;
    // The principal less three present values: t monthly payments, t / 12 - 1 yearly payments
    // moved back six months, and one payment at month six. The rounded rate and payment have to be
    // used: the unrounded payment of 470.7347 would shift f by about 0.1, far over the 0.005
    // allowed.
    const double f = 10000 - (pay / 0.01) * (1 - std::pow(1.01, -t))
                     - (pay / ar) * std::pow(1.01, -6) * (1 - std::pow(1 + ar, -(t / 12 - 1))) - pay * std::pow(1.01, -6);
    EXPECT_LE(std::fabs(f), 0.005);
    EXPECT_NEAR(t, 21.928, 1e-3);

    EXPECT_EQ(error("Months519", {s("x"), n(0.01), n(2)}),
              "First argument of months519 should be a value equal to principal value of investment");
    EXPECT_EQ(error("Months519", {n(10000), s("x"), n(2)}),
              "Second argument of months519 should be a value equal to monthly discount rate");
    EXPECT_EQ(error("Months519", {n(10000), n(0.01), s("x")}), "Third argument of months519 should be an integer");
    // In the annuity formula P * r / (1 - (1 + r)^-n) a zero rate gives 0 / 0, an invalid
    // operation, while zero years gives a nonzero value over 0. Hence the two different texts.
    EXPECT_EQ(error("Months519", {n(10000), n(0), n(2)}), "Invalid floating point operation");
    EXPECT_EQ(error("Months519", {n(10000), n(0.01), n(0)}), "Floating point division by zero");
}

TEST_F(NativeModels, StatisticsOfValues)
{
    // Nested arrays are flattened, so Mean of {1, 2} and 3 is 2. An even Median averages the
    // middle two, (2 + 3) / 2 = 2.5. Mode breaks ties towards the smaller value, so 9 and 4 give
    // 4. StdDev and Covariance divide by n - 1: the squared deviations 32 over 7, and -4 over 2.
    const struct {
        const char *model;
        Variant args;
        double expected;
    } cases[] = {
        {"Mean", arr({nums({1, 2}), n(3)}), 2},
        {"Mean", arr({n(2.5)}), 2.5},
        {"Median", arr({n(3), n(1), n(2)}), 2},
        {"Median", arr({n(4), n(1), n(3), n(2)}), 2.5},
        {"Median", arr({nums({7})}), 7},
        {"Mode", arr({n(1), n(2), n(2), n(3), n(3)}), 2},
        {"Mode", arr({n(3), n(1), n(3), n(1), n(1)}), 1},
        {"Mode", arr({n(9), n(4)}), 4},
        {"Sum", arr({n(1), nums({2, 3})}), 6},
        {"Sum", arr({nums({})}), 0},
        {"Product", arr({n(2), nums({3, 4})}), 24},
        {"StdDev", arr({nums({2, 4, 4, 4, 5, 5, 7, 9})}), std::sqrt(32.0 / 7)},
        {"NormCurve", arr({n(0), n(1), n(0)}), 1 / std::sqrt(2 * M_PI)},
        {"NormCurve", arr({n(10), n(2), n(12)}), std::exp(-0.5) / (2 * std::sqrt(2 * M_PI))},
        {"NormDist", arr({n(0)}), 0.5},
        {"Covariance", arr({nums({1, 2}), nums({3, 5})}), 1},
        {"Covariance", arr({nums({1, 2, 3}), nums({6, 4, 2})}), -2},
        {"Correlation", arr({nums({1, 2}), nums({3, 5})}), 1},
        {"Correlation", arr({nums({1, 2, 3}), nums({6, 4, 2})}), -1},
    };
    for (const auto &c : cases) {
        const Variant v = library.CallModel(QLatin1String(c.model), c.args);
        // A Double is required in every row, even where the sum is over an empty array.
        EXPECT_EQ(v.type(), Variant::Type::Double) << c.model;
        EXPECT_NEAR(v.ToDouble(), c.expected, 1e-12) << c.model;
    }
    // The expected value is rounded to three decimals, so it can't stand in the table with its
    // tolerance of 1e-12.
    EXPECT_NEAR(call("NormDist", {n(1.96)}).ToDouble(), 0.975, 5e-5);
}

TEST_F(NativeModels, OrderingListingCounting)
{
    EXPECT_EQ(doubles(call("OrderD", {n(1), nums({3, 2})})), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(doubles(call("OrderA", {n(3), nums({1, 2}), n(-1)})), (std::vector<double>{-1, 1, 2, 3}));
    // Sorting gives back plain doubles, not the formatted numbers that went in.
    EXPECT_TRUE(call("OrderA", {n(3), n(1)}).AsArray()[0].type() == Variant::Type::Double);

    // Arrays are flattened one level only; formatted numbers keep their text.
    EXPECT_EQ(call("List", {VarZynDataCreate(QStringLiteral("1,250"), 1250), s("abc"),
                            arr({Variant(2.5), arr({n(1), n(2)})})})
                  .ToString(),
              "1,250,abc,2.5,[1,2]");

    // The first two arguments are the bounds and the rest is data. Of 0, 1, 1.5, 2 and 3, three
    // lie within 1 to 2, as both bounds are included.
    const Variant f = call("Frequency", {n(1), n(2), n(0), n(1), n(1.5), n(2), n(3)});
    EXPECT_EQ(f.type(), Variant::Type::Integer);
    EXPECT_EQ(f.intValue(), 3);
    EXPECT_EQ(call("Frequency", {n(0), n(10), nums({-1, 5, 10, 11})}).intValue(), 2);

    const Variant one = call("Product", {nums({})});
    // The empty product is the Integer 1, whereas the product of numbers in the table above is a
    // Double.
    EXPECT_EQ(one.type(), Variant::Type::Integer);
    EXPECT_EQ(one.intValue(), 1);
}

TEST_F(NativeModels, StatisticsErrors)
{
    // Divisions by zero the formulas would make silently.
    EXPECT_EQ(error("Mean", {nums({})}), "Mean needs at least one value");
    EXPECT_EQ(error("Median", {nums({})}), "Median needs at least one value");
    EXPECT_EQ(error("Mode", {nums({})}), "Mode needs at least one value");
    // One value would make the divisor n - 1 zero.
    EXPECT_EQ(error("StdDev", {n(5)}), "StdDev needs at least two values");
    EXPECT_EQ(error("NormCurve", {n(0), n(0), n(1)}), "NormCurve needs a standard deviation other than 0");

    EXPECT_EQ(error("Mean", {n(1), s("two")}), "Could not convert variant of type (String) into type (Double)");
    // The sum 2e308 is above the largest double, about 1.8e308, and must raise instead of becoming
    // infinity.
    EXPECT_EQ(error("Sum", {n(1e308), n(1e308)}), "Floating point overflow");

    EXPECT_EQ(error("Covariance", {n(1), nums({1, 2})}), "$Covariance model expects two array arguments");
    EXPECT_EQ(error("Correlation", {nums({1, 2}), n(1)}), "$Correlation model expects two array arguments");
    EXPECT_EQ(error("Covariance", {nums({1, 2}), nums({1, 2, 3})}), "The data arrays must have same number of elements");
    EXPECT_EQ(error("Correlation", {nums({1}), nums({2})}), "The data arrays have to have at least two elements");
    // A constant array has zero deviation, which the correlation would divide by. The message
    // tells which of the two arrays it is.
    EXPECT_EQ(error("Correlation", {nums({1, 1}), nums({2, 3})}), "Data array 1 has zero standard deviation");
    EXPECT_EQ(error("Correlation", {nums({1, 2}), nums({3, 3})}), "Data array 2 has zero standard deviation");
}
