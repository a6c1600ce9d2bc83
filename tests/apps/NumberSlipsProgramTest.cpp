// The player program meeting numbers an author writes that the answer
// language reads as something else: a tolerance written with an exponent
// ("5e-3", read as 5·e−3) is told with what it reads as, and a tolerance
// that always divides by zero is told at load and, at the check, as the
// tolerance that cannot be worked out, its answer left ungraded. Played
// alone with --review-data, as a homework item and as a test item.
#include "apps/SlipPlay.h"

namespace {

// The student types Text into the answer field Name.
std::function<void(ScriptedPlayer &, QStringList &)> typedInto(const char *Name, const char *Text)
{
    return [Name, Text](ScriptedPlayer &P, QStringList &Boxes) {
        act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &Boxes);
    };
}

// S1 typed First, S2 typed Second.
std::function<void(ScriptedPlayer &, QStringList &)> typedBoth(const char *First, const char *Second)
{
    return [First, Second](ScriptedPlayer &P, QStringList &Boxes) {
        typedInto("S1", First)(P, Boxes);
        typedInto("S2", Second)(P, Boxes);
    };
}

constexpr int Rows = 4;

class NumberSlipsProgram : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(NumberSlipsProgram, ANumberReadAsSomethingElseIsToldAndScoresAgree)
{
    const char *both = R"(<control br="0">S1</control><control br="0">S2</control>)";
    const std::vector<SlipPlay> cases{
        // Read as 5·e−3, about 10.59: told with its reading; the language
        // keeps reading it so, and the right answer is right.
        {"a tolerance written with a negative exponent",
         R"(<field name="S1" rule="numeric" tol="5e-3" maxtries="2"><solution><expr>10</expr></solution></field>)",
         R"(<control br="0">S1</control>)",
         {"W S1 tol: \"5e-3\" reads as 5\u00b7e\u22123 = 10.59; the answer language has no exponent notation (write "
          "0.005)"},
         typedInto("S1", "10"), {}, "1", "1", ""},
        {"a tolerance written with a large exponent",
         R"(<field name="S1" rule="numeric" tol="1e308" maxtries="2"><solution><expr>10</expr></solution></field>)",
         R"(<control br="0">S1</control>)",
         {"W S1 tol: \"1e308\" reads as 1\u00b7e\u00b7308 = 837.2; the answer language has no exponent notation"},
         typedInto("S1", "10"), {}, "1", "1", ""},
        // A drawn 0 under a division: told at load with the value drawn;
        // an answer right only within the tolerance cannot be checked, and
        // the box says it is the tolerance.
        {"a tolerance that divides by a variable drawn 0",
         R"(<var name="Z" type="int" format="#"><constraint><incl><expr>0</expr></incl></constraint></var>
            <field name="S1" rule="numeric" tol="1/~Z" maxtries="2"><solution><expr>10</expr></solution></field>
            <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)",
         both, {"E S1 tol: \"1/~Z\" cannot be worked out with Z = 0: "}, typedBoth("10.5", "4"),
         {"cannot be checked", "has a tolerance that cannot be worked out"}, "1", "1",
         "Question 1: One answer cannot be checked (S1: the correct answer cannot be worked out) and is left "
         "ungraded."},
        // The exact answer needs no tolerance: right, and scored.
        {"a tolerance that divides by a variable drawn 0, the exact answer given",
         R"(<var name="Z" type="int" format="#"><constraint><incl><expr>0</expr></incl></constraint></var>
            <field name="S1" rule="numeric" tol="1/~Z" maxtries="2"><solution><expr>10</expr></solution></field>
            <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)",
         both, {"E S1 tol: \"1/~Z\" cannot be worked out with Z = 0: "}, typedBoth("10", "4"), {}, "1", "1", ""},
    };
    ASSERT_EQ(cases.size(), std::size_t(Rows));
    playSlip(cases[std::size_t(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Row, NumberSlipsProgram, ::testing::Range(0, Rows));
