// Similar form: the canonical trees (subtraction, division and negation
// turned into sums, products and powers) and the comparison that pairs the
// terms of sums and the factors of products in any order.
#include "answer/ZynExprParserX.h"

#include <gtest/gtest.h>

namespace {

TZynExprPtr parse(const char *Text)
{
    QString prepared = QString::fromUtf8(Text);
    // The closing bars must be marked before the text is handed over, because the parser tells
    // them from opening ones by the "?".
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    // The mode has to be set before Execute(), which does the parsing.
    parser.EquivalenceMode = true;
    parser.Execute();
    // The parser ends with this function, so the result is taken out of it and lives on with the
    // caller.
    return parser.TakeResult();
}

bool similar(const char *A, const char *R, bool MatchConstants)
{
    // The parsed tree is gone after this statement; only the canonical one is kept for the
    // comparison.
    const TZynExprPtr a = parse(A)->Canonicalize();
    const TZynExprPtr r = parse(R)->Canonicalize();
    return a->IsSimilar(r.get(), MatchConstants);
}

} // namespace

TEST(SimilarForm, CanonicalTrees)
{
    // A minus becomes a factor of -1 and a division a power: "2/x" turns into 2 times x to the
    // power -1 times 1. If the divisor is already a power, its exponent is multiplied instead, so
    // "x/y^2" gives y to the power 2 times -1, with no power inside a power. A factor of 1 is
    // dropped.
    const char *const cases[][2] = {
        {"3", "3"},
        {"x-3", "Add[x,Multiply[3,-1]]"},
        {"x-(-3)", "Add[x,Multiply[-1,Multiply[Multiply[1,-1],3]]]"},
        {"x-y", "Add[x,Multiply[-1,y]]"},
        {"-x", "Multiply[-1,x]"},
        {"1/x", "Power[x,Multiply[-1,1]]"},
        {"2/x", "Multiply[2,Power[x,Multiply[-1,1]]]"},
        {"x/(-y)", "Multiply[x,Multiply[-1,Power[y,Multiply[-1,1]]]]"},
        {"x/y^2", "Multiply[x,Power[y,Multiply[2,-1]]]"},
        {"1/y^2", "Power[y,Multiply[2,-1]]"},
        {"x*1", "x"},
        {"1*x", "x"},
        {"x^(y-1)", "Power[x,Add[y,Multiply[1,-1]]]"},
        {"(2,x-1)", "TZynExprOrderedPair"},
        {"y=x-1", "EQ[y,Add[x,Multiply[1,-1]]]"},
    };
    for (const auto &c : cases) {
        const TZynExprPtr tree = parse(c[0]);
        const QString before = tree->GetTreeText();
        const TZynExprPtr canon = tree->Canonicalize();
        // An expected text that starts with "TZynExpr" marks the pair, which is checked by its
        // class instead of its tree text.
        if (QByteArray(c[1]).startsWith("TZynExpr"))
            EXPECT_TRUE(canon->Is(TZynExprClass::OrderedPair)) << c[0];
        else
            EXPECT_EQ(canon->GetTreeText(), QString::fromUtf8(c[1])) << c[0];
        // The source tree is left as it was.
        EXPECT_EQ(tree->GetTreeText(), before) << c[0];
    }
    // A canonical relation is no longer an equation of the equivalence check.
    EXPECT_TRUE(parse("y=x")->IsEquation());
    EXPECT_FALSE(parse("y=x")->Canonicalize()->IsEquation());
}

TEST(SimilarForm, Similarity)
{
    // Plain is the result expected without matching constants, WithConstants the one with it.
    struct Case {
        const char *A, *R;
        bool Plain, WithConstants;
    };
    // Matching constants lets products of numbers agree by value: "2*3*x" equals "6x" since 2
    // times 3 is 6, but not "7x". Nothing is expanded or simplified, so "2(x+1)" differs from
    // "2x+2" and "x+0" from "x". Lists in square brackets match in any order, while pairs in
    // parentheses and the two sides of an equation must keep theirs.
    const Case cases[] = {
        {"x+1", "1+x", true, true},
        {"x-1", "-1+x", true, true},
        {"2x", "x*2", true, true},
        {"x/2", "x*(1/2)", true, true},
        {"x/2", "0.5x", false, true},
        {"2*3*x", "6x", false, true},
        {"2*3*x", "7x", false, false},
        {"-x", "(-1)*x", true, true},
        {"-x", "x*(-1)", true, true},
        {"-(-x)", "x", false, false}, // a product compares only with a binary node
        {"-(-x)", "(-1)(-1)x", true, true},
        {"-2x", "2*(-x)", true, true},
        {"2(x+1)", "2x+2", false, false},
        {"x+0", "x+y-y", false, false},
        {"x+0", "0+x", true, true},
        {"x+0", "x", false, false},
        {"x", "x+0", false, false},
        {"a+b+c", "c+a+b", true, true},
        {"a+b+c", "b+c+a", true, true},
        {"a+b+c", "a+b", false, false},
        {"a+b+c", "a+b+c+0", true, true},
        {"a+a+b", "a+b+b", false, false},
        {"x^2", "x^2", true, true},
        {"x^2", "2^x", false, false},
        {"x-y", "y-x", false, false},
        {"y=2x+1", "y=1+2x", true, true},
        {"y=2x+1", "2x+1=y", false, false},
        {"[x+1,2]", "[2,1+x]", true, true},
        {"(x+1,2)", "(1+x,2)", true, true},
        {"(x+1,2)", "(2,1+x)", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(similar(c.A, c.R, false), c.Plain) << c.A << " / " << c.R;
        // Both checks print the same two texts, so the added word tells which of them failed.
        EXPECT_EQ(similar(c.A, c.R, true), c.WithConstants) << c.A << " / " << c.R << " (constants)";
    }
}
