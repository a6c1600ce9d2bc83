// Formula models and model calls written in expressions: the worked values
// of every formula model, parameters written with and without "~", array
// arguments, argument counts checked when a call is parsed, and formulas that
// do not compile.
#include "LibraryProblem.h"
#include "ModelTestSupport.h"
#include "answer/ZynExpression.h"
#include "answer/ZynModelDefExpr.h"
#include "answer/ZynFormulaModels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// Runs model calls written as expression text through a real model library and compares values,
// error messages and signatures. Each test gets its own LibraryProblem, so a model registered in
// one test, or an error box it raises, cannot reach another. Evaluation goes from TZynExpression
// to the problem, which forwards argument counts and calls to its Library. Parse errors are looked
// at apart from evaluation, and a few tests build a TZynModelDefExpr directly to try formulas that
// the library does not hold.
class FormulaModels : public ::testing::Test {
protected:
    // Lets exceptions through, so a test that expects an error wraps the call in errorOf.
    Variant eval(const QString &Text)
    {
        TZynExpression e(&problem, Text);
        return e.Evaluate();
    }
    // Stops after parsing, so the argument values of a call do not matter here. An empty result
    // means that the text parsed.
    QString parseError(const QString &Text)
    {
        return errorOf([&] {
            TZynExpression e(&problem, Text);
            e.Parse();
        });
    }

    // Expressions keep working through this object, so it has to outlive each of them; as a
    // fixture member it does.
    LibraryProblem problem;
};

} // namespace

TEST_F(FormulaModels, WorkedValues)
{
    const struct {
        const char *call;
        double expected;
    } cases[] = {
        {"$Demand(2, 10,1,1,1,1,1,1,1,1, 2,1,1)", 4},           // 10/2 - 2/2
        {"$Supply(4, 1,1,1,1,1,1,1,1,1, 2,1,1)", 1.5},          // -1/2 + 4/2
        {"$CeilingPF(5, 7)", 7},
        {"$FloorPC(3, 9)", 9},
        {"$Quota(1, 40)", 40},
        {"$CeilingDemand(2, 10, 3, 1, 2)", 8},                  // (10+3-1) - 2*2
        {"$FloorDemand(2, 10, 3, 1, 2)", 8},
        {"$CeilingSupply(2, 1, 2, 3, 4)", 14},                  // (1+2+3) + 4*2
        {"$FloorSupply(2, 1, 2, 3, 4)", 14},
        {"$TaxDemand(2, 10, 0, 0, 1, 3)", 5},                   // (10-3) - 1*2
        {"$TaxSupply(2, 1, 2, 1, 3, 4)", 12},                   // (1+2-1+4) + 3*2
        {"$BudgetConstraint(4, 100, 5, 10)", 8},                // 100/10 - 5/10*4
        {"$DemandPC(2, 10,1,1,1,1, 2,1,1)", 6},                 // (10+1+1-1-1) - (2+1-1)*2
        {"$SupplyPC(9, 1,0,0,3, 1,2, 1)", 7},                   // q^2+2q-8 = 0: q = 2, *3 + 1
        {"$CostsPC(2, 1,1,1, 3, 0.5)", 14},                     // 1 + 0.5*2 + 3*2^2
        {"$MonopolyDemand(2, 1,2,3,4,5, 1.5)", 12},
        {"$MonopolyMarginalRevenue(2, 1,2,3,4,5, 1.5)", 9},
        {"$MonopolyMarginalCost(2, 1,2,3,4,5, 1.5)", 0},        // (1+2+3-4-5) + 1.5*2
        {"$Expenditure(100, 10,20,30,5,40, 0.8,0.25,0.1)", 83}, // 65 - 32 + (0.6-0.1)*100
        {"$QuotaDemand(2, 10, 1, 1, 2)", 4},                    // 10/2 - 2/2
    };
    QStringList covered;
    for (const auto &c : cases) {
        // Decimals such as 0.8 and 0.1 have no exact binary form, hence a tolerance instead of
        // plain equality.
        EXPECT_NEAR(eval(QLatin1String(c.call)).ToDouble(), c.expected, 1e-12) << c.call;
        // "$Demand(2, ..." is cut at the first "(" and loses its "$", which leaves "Demand". The
        // lookup below is case-sensitive, so a call in the table has to spell the name as the
        // library does.
        covered << QString::fromLatin1(c.call).section(QLatin1Char('('), 0, 0).mid(1);
    }
    // Every formula model of the library has its value above.
    for (const TZynFormulaModelText &text : FormulaModelTexts())
        EXPECT_TRUE(covered.contains(text.Name)) << text.Name.toStdString();
}

TEST_F(FormulaModels, BareLetterAndTildeNameTheSameParameter)
{
    TZynModelDefExpr tilde(QStringLiteral("TaxDemandT"), QStringLiteral("DS0,A0,A1,A2,B,T"),
                           QStringLiteral("(~A0+~A1-~A2-~T)-~B*~DS0"));
    // Arguments bind by position: DS0=2, A0=10, A1=0, A2=0, B=1, T=3, so the formula gives
    // (10+0-0-3) - 1*2 = 5.
    const Variant args = arr({n(2), n(10), n(0), n(0), n(1), n(3)});
    EXPECT_EQ(tilde.Evaluate(args).ToDouble(), 5);
    EXPECT_EQ(problem.Library.CallModel(QStringLiteral("TaxDemand"), args).ToDouble(), 5);
    // Parameter names ignore case.
    TZynModelDefExpr lower(QStringLiteral("Lower"), QStringLiteral("Price,Q"), QStringLiteral("~price*q"));
    EXPECT_EQ(lower.Evaluate(arr({n(3), n(4)})).ToDouble(), 12);
}

TEST_F(FormulaModels, ArrayArgumentsGiveArrays)
{
    // The result has one element for each element of the list, although the value 7 does not
    // depend on it.
    EXPECT_EQ(doubles(eval(QStringLiteral("$CeilingPF([1,2,3], 7)"))), (std::vector<double>{7, 7, 7}));
    // Only DS0 varies and the plain numbers are reused for each element: 7-0, 7-1, 7-2.
    EXPECT_EQ(doubles(eval(QStringLiteral("$TaxDemand([0,1,2], 10, 0, 0, 1, 3)"))), (std::vector<double>{7, 6, 5}));
}

TEST_F(FormulaModels, SupplyPCOutsideItsDomain)
{
    // E = 0 divides by zero: 0/0 when F > 0, a finite number over 0 when F < 0.
    EXPECT_TRUE(errorOf([&] { eval(QStringLiteral("$SupplyPC(9, 1,0,0,3, 0,2, 1)")); })
                    .endsWith(QLatin1String("Invalid floating point operation")));
    // With E = 0 the root of the discriminant is 2 for either sign of F. The numerator -F + 2 is
    // then 0 for F = 2 but 4 for F = -2, which is why the two messages differ.
    EXPECT_TRUE(errorOf([&] { eval(QStringLiteral("$SupplyPC(9, 1,0,0,3, 0,-2, 1)")); })
                    .endsWith(QLatin1String("division by zero")));
    // A negative discriminant takes the complex square root: F = 0, E = 1,
    // G0 = 1, x = 0 gives sqrt(-4) / 2 = i.
    const Variant v = eval(QStringLiteral("$SupplyPC(0, 1,0,0,1, 1,0, 0)"));
    // Ends the test here if the result is real, before its complex parts are read.
    ASSERT_TRUE(v.isComplex());
    EXPECT_NEAR(v.complexValue().real(), 0, 1e-12);
    EXPECT_NEAR(v.complexValue().imag(), 1, 1e-12);
}

TEST_F(FormulaModels, CallsKeepTheirOwnArguments)
{
    EXPECT_EQ(eval(QStringLiteral("$Quota(1, 40) + $Quota(1, 2)")).ToDouble(), 42);
    // The inner call runs while the outer one is still collecting arguments. It gives 5, which
    // becomes the first argument outside: (10+0-0) - 1*5 = 5.
    EXPECT_EQ(eval(QStringLiteral("$CeilingDemand($TaxDemand(2,10,0,0,1,3), 10, 0, 0, 1)")).ToDouble(), 5);
    // A call that fails leaves no arguments behind for the next one.
    EXPECT_FALSE(errorOf([&] { eval(QStringLiteral("$BudgetConstraint(1, 1, 1, 0)")); }).isEmpty());
    // This is the same model object that has just failed, so leftover arguments would show up
    // here: 100/10 - 5/10*4 = 8.
    EXPECT_EQ(eval(QStringLiteral("$BudgetConstraint(4, 100, 5, 10)")).ToDouble(), 8);
    // Outside a call, and for a parameter past the arguments given, a
    // parameter is 0.
    TZynModelDefExpr model(QStringLiteral("Two"), QStringLiteral("a,b"), QStringLiteral("~a+~b+1"));
    EXPECT_EQ(model.Evaluate(arr({n(5)})).ToDouble(), 6);
    EXPECT_EQ(model.Evaluate(Variant()).ToDouble(), 1);
}

TEST_F(FormulaModels, SignatureAndArgumentCount)
{
    // The cast gives null both for an unknown name and for a model that is not a formula, so one
    // assertion covers both. The library keeps ownership of the model.
    const TZynModelDefExpr *tax = dynamic_cast<TZynModelDefExpr *>(problem.Library.FindModel(QStringLiteral("$taxdemand")));
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->ArgCount(), 6);
    // The signature shows the registered spelling, not the lower-case name used for the lookup.
    EXPECT_EQ(tax->GetSignature(), "$TaxDemand(DS0,A0,A1,A2,B,T)");
    EXPECT_EQ(problem.Library.FindModel(QStringLiteral("SupplyPC"))->GetSignature(),
              "$SupplyPC(YCoordsS,G0,G1,G2,G3,E,F,Production)");
}

TEST_F(FormulaModels, LibraryRegistersFormulaModelsFirstAndAllCompile)
{
    // Nothing has been evaluated yet: an error found while the library was being built would have
    // arrived here through the callback that LibraryProblem passes in.
    EXPECT_TRUE(problem.ErrorBoxes.isEmpty()) << problem.ErrorBoxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problem.Log.isEmpty());
    const auto &texts = FormulaModelTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        // Position i in the library has to match position i in the texts, so a native model
        // registered earlier would break this cast.
        auto *model = dynamic_cast<TZynModelDefExpr *>(problem.Library.Model(int(i)));
        ASSERT_NE(model, nullptr) << i;
        EXPECT_EQ(model->Name(), texts[i].Name);
        EXPECT_FALSE(model->IsCompiled()) << "the check's tree is discarded";
        EXPECT_TRUE(model->ErrorText().isEmpty());
    }
    // The 20 formula models with worked values above plus the 24 native ones. Adding a model of
    // either kind changes this number.
    EXPECT_EQ(problem.Library.ModelCount(), 44);
}

TEST_F(FormulaModels, UndeclaredParameterFailsAtRegistrationThenAnswersZero)
{
    auto owned = std::make_unique<TZynModelDefExpr>(QStringLiteral("Broken"), QStringLiteral("x,y"),
                                                    QStringLiteral("~x+~z"));
    // Taken before the move: ownership passes to the library, but the object stays where it is, so
    // the reference remains valid.
    TZynModelDefExpr &broken = *owned;
    problem.Library.Register(std::move(owned));
    // Reports through the error box and the log instead of throwing.
    problem.Library.CheckFormulaModel(broken);

    ASSERT_EQ(problem.ErrorBoxes.size(), 1);
    EXPECT_TRUE(problem.ErrorBoxes[0].startsWith(
        QLatin1String("Error model definition Broken - Parameter z does not exist in model Broken near column ")))
        << problem.ErrorBoxes[0].toStdString();
    EXPECT_EQ(problem.Log, problem.ErrorBoxes);
    // The second round shows that the answer stays the same once the failure is known. The type is
    // checked too, so a floating-point 0 would not pass.
    for (int call = 0; call < 2; ++call) {
        const Variant v = eval(QStringLiteral("$Broken(1, 2)"));
        EXPECT_EQ(v.type(), Variant::Type::Integer);
        EXPECT_EQ(v.intValue(), 0);
    }
}

TEST_F(FormulaModels, SyntaxErrorOfAFormula)
{
    TZynModelDefExpr bad(QStringLiteral("Bad"), QStringLiteral("x,y"), QStringLiteral("~x+*~y"));
    // The constructor accepts the bad formula; the error appears only when the first evaluation
    // parses it.
    const QString first = errorOf([&] { bad.Evaluate(arr({n(1), n(2)})); });
    // The message gives a column one less than ErrorColumn, so 4 for the 5 expected below.
    EXPECT_EQ(first, QStringLiteral("Model Bad(x,y): ~x+*~y\r\ninvalid FactorPower near column %1").arg(bad.ErrorColumn() - 1));
    EXPECT_EQ(bad.ErrorText(), first);
    EXPECT_EQ(bad.ErrorColumn(), 5) << "the column of the \"*\"";
    // Failed once, it answers 0 without parsing again.
    EXPECT_EQ(bad.Evaluate(arr({n(1), n(2)})).ToDouble(), 0);
}

TEST_F(FormulaModels, ArgumentCountsAreCheckedWhenACallIsParsed)
{
    // Writes a call with the numbers 1 to Count, for example "$PV(1,2,3)" for PV and 3.
    auto call = [](const QString &Name, int Count) {
        QStringList args;
        for (int i = 0; i < Count; ++i)
            args << QString::number(i + 1);
        return QLatin1Char('$') + Name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    for (int i = 0; i < problem.Library.ModelCount(); ++i) {
        const QString name = problem.Library.Model(i)->Name();
        // Zero or more is an exact count; a negative count -k means at least k arguments. This
        // local hides the helper n() inside the loop.
        const int n = problem.Library.Model(i)->ArgCount();
        if (n >= 0) {
            EXPECT_EQ(parseError(call(name, n)), QString()) << name.toStdString();
            EXPECT_EQ(parseError(call(name, n + 1)),
                      QStringLiteral("Model $%1 expected %2 arguments.  Only %3 arguments specified").arg(name).arg(n).arg(n + 1));
            // With a count of 1, one argument fewer would be an empty list, which fails with a
            // different message.
            if (n > 1)
                EXPECT_EQ(parseError(call(name, n - 1)),
                          QStringLiteral("Model $%1 expected %2 arguments.  Only %3 arguments specified").arg(name).arg(n).arg(n - 1));
        } else {
            EXPECT_EQ(parseError(call(name, -n)), QString()) << name.toStdString();
            // A minimum has no matching maximum, so five extra arguments still parse.
            EXPECT_EQ(parseError(call(name, -n + 5)), QString()) << name.toStdString();
            if (-n > 1)
                EXPECT_EQ(parseError(call(name, -n - 1)),
                          QStringLiteral("Model $%1 requires a minimum of %2 argument(s).  Only %3 arguments specified")
                              .arg(name).arg(-n).arg(-n - 1));
        }
    }
    EXPECT_EQ(parseError(QStringLiteral("$frequency(1,2)")),
              "Model $frequency requires a minimum of 3 argument(s).  Only 2 arguments specified");
    // No model takes no arguments: an empty list is no call at all.
    EXPECT_FALSE(parseError(QStringLiteral("$Mean()")).isEmpty());
    // An unknown name has the count 0, so the parser reports a wrong count before any call could
    // say that the model does not exist.
    EXPECT_EQ(parseError(QStringLiteral("$NoSuchModel(1)")),
              "Model $NoSuchModel expected 0 arguments.  Only 1 arguments specified");
}

TEST_F(FormulaModels, NativeModelsThroughExpressions)
{
    EXPECT_EQ(eval(QStringLiteral("$Median(3,1,2)")).ToDouble(), 2);
    // The list is flattened into the other values: (1+2+3)/3 = 2, whereas averaging 1.5 and 3
    // would give 2.25.
    EXPECT_EQ(eval(QStringLiteral("$MEAN([1,2],3)")).ToDouble(), 2);
    EXPECT_EQ(doubles(eval(QStringLiteral("$OrderD(1,[3,2])"))), (std::vector<double>{3, 2, 1}));
    // The first two arguments are the bounds 1 and 2, and both count as inside: of 0, 1, 1.5, 2, 3
    // the middle three match.
    EXPECT_EQ(eval(QStringLiteral("$Frequency(1,2,0,1,1.5,2,3)")).ToDouble(), 3);
    // Numbers keep their written form, so the first comma of the result belongs to 1,250 and 2.50
    // keeps its zero.
    EXPECT_EQ(eval(QStringLiteral("$List(@CNUM{1250}, 2.50, [3])")).ToString(), "1,250,2.50,3");
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("$PV(0.1, 2, 100)")).ToDouble(), 100 / 1.1 + 100 / 1.21);
    // Demand falls from (0,10) to (10,0) and supply rises from (0,0) to (10,10), so the curves
    // cross at (5,5).
    const QString curves = QStringLiteral("([0,10],[10,0],[0,10],[0,10])");
    EXPECT_EQ(doubles(eval(QLatin1String("$EquilibriumSD") + curves)),
              doubles(eval(QLatin1String("$MarketEquilibriumPC") + curves)));
    // One model's array result serves as an argument of another, and each of the two cost
    // coordinates gets the price 5.
    EXPECT_EQ(doubles(eval(QStringLiteral("$MarginalRevenuePC([1,2], $MarketEquilibriumPC") + curves + QLatin1Char(')'))),
              (std::vector<double>{5, 5}));
    EXPECT_TRUE(errorOf([&] { eval(QStringLiteral("$Correlation([1,1],[2,3])")); })
                    .endsWith(QLatin1String("Data array 1 has zero standard deviation")));
}
