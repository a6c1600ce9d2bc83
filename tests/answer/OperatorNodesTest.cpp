// Literals, mixed numbers, lists, binary and unary operators, parentheses and
// ordered pairs: values, form questions, markup, folding and the tree
// contracts.
#include "ExprBuilders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

// Turns an array Variant into a vector so that a whole result can be compared at once. The
// conversion drops element types and formatting, so tests that care about those look at the
// elements themselves.
std::vector<double> doubles(const Variant &V)
{
    std::vector<double> out;
    for (const Variant &e : V.AsArray())
        out.push_back(e.ToDouble());
    return out;
}

} // namespace

// --- Tree contracts -----------------------------------------------------------

TEST(ExprTree, ChildAccessOutOfBounds)
{
    const QString outOfBounds = QStringLiteral("Expression index out of bounds");
    // A literal is a leaf with a count of zero, so even index 0 is out of bounds, for reading and
    // for writing.
    TZynExprPtr l = num(3);
    EXPECT_EQ(l->GetChildCount(), 0);
    EXPECT_EQ(errorOf([&] { l->GetChild(0); }), outOfBounds);
    EXPECT_EQ(errorOf([&] { l->SetChild(0, num(1)); }), outOfBounds);

    TZynExprPtr b = add(num(1), num(2));
    EXPECT_EQ(b->GetChildCount(), 2);
    // Index 2 equals the count and is the first one out of range. The negative index is tested as
    // well, since a check of the upper bound alone would let it through.
    EXPECT_EQ(errorOf([&] { b->GetChild(2); }), outOfBounds);
    EXPECT_EQ(errorOf([&] { b->GetChild(-1); }), outOfBounds);
    b->SetChild(1, num(5));
    // The node works from its current children: after the replacement it is 1 + 5.
    EXPECT_EQ(b->Evaluate().ToDouble(), 6);

    TZynExprPtr u = neg(num(1));
    EXPECT_EQ(errorOf([&] { u->GetChild(1); }), outOfBounds);
}

TEST(ExprTree, ListChildPositions)
{
    TZynExprPtr l = list(num(1), num(2));
    l->SetChild(0, num(7));                 // replaces
    l->SetChild(2, num(9));                 // appends at the count
    // The list went from [1,2] to [7,2] and then to [7,2,9].
    EXPECT_EQ(l->GetTreeText(), QStringLiteral("List[7,2,9]"));
    // A list grows only at its end. Position 5 would leave a gap after three elements, so it is
    // refused, and the count below shows that the refused call added nothing.
    EXPECT_EQ(errorOf([&] { l->SetChild(5, num(1)); }), QStringLiteral("Can not add expression at position 5"));
    EXPECT_EQ(l->GetChildCount(), 3);
}

TEST(ExprTree, CloneEqualsSourceAndIsIndependent)
{
    // The source mixes binary, unary, list, pair, parenthesis, symbol and literal nodes, so that
    // one clone goes through the copying of each of them.
    TZynExprPtr source = add(mul(num(2), sym("x", Variant(3))),
                             list(pair(num(1), neg(num(2))), dvd(num(1), num(4)), paren(num(5))));
    TZynExprPtr copy = source->Clone();
    EXPECT_TRUE(copy->Equals(source.get()));
    // Equality is answered by the node that is asked, so both directions are checked.
    EXPECT_TRUE(source->Equals(copy.get()));
    EXPECT_EQ(copy->GetTreeText(), source->GetTreeText());
    // The copy is destroyed before the source is read again. If the two shared children, the
    // markup below would be read from freed nodes.
    copy.reset();
    EXPECT_EQ(source->GetMarkup(true), QStringLiteral("2x+(1,-2),@DIV{1;4},(5)"));

    // The operands are the same and only the operator differs, which is enough to make the nodes
    // unequal.
    EXPECT_FALSE(add(num(1), num(2))->Equals(sub(num(1), num(2)).get()));
    EXPECT_FALSE(num(1)->Equals(nullptr));
}

TEST(ExprTree, TreeText)
{
    EXPECT_EQ(add(num(2), mul(num(3), sym("x")))->GetTreeText(), QStringLiteral("Add[2,Multiply[3,x]]"));
    EXPECT_EQ(neg(num(1))->GetTreeText(), QStringLiteral("Minus[1]"));
    EXPECT_EQ((std::make_unique<TZynExprUnary>(TZynExprUnary::opNot, lit(true)))->GetTreeText(),
              QStringLiteral("Not[True]"));
    EXPECT_EQ(pair(num(1), num(2.5))->GetTreeText(), QStringLiteral("Pair[1,2.5]"));
    // Parentheses write their content in infix form, (1+x), and not in the bracketed form Add[1,x]
    // of the other nodes.
    EXPECT_EQ(paren(add(num(1), sym("x")))->GetTreeText(), QStringLiteral("(1+x)"));
    TZynExprMixedNum m(num(2), num(3), num(4));
    EXPECT_EQ(m.GetTreeText(), QStringLiteral("Mnum[2,3,4]"));
    // The order follows the operator codes 0 to 8, because the loop uses the code as the index. A
    // new operator needs its name at the matching place.
    const char *names[] = {"Add", "Subtract", "Multiply", "Divide", "Power", "Mod", "Nroot", "Or", "And"};
    for (uint8_t op = 0; op <= 8; ++op)
        EXPECT_EQ(bin(op, num(1), num(2))->GetTreeText(), QLatin1String(names[op]) + QLatin1String("[1,2]"));
}

// --- Evaluation ---------------------------------------------------------------

TEST(BinaryNode, EvaluatesWithComplexPowerAndSimplifies)
{
    const Variant root2 = power(num(2), num(0.5))->Evaluate();
    // A power is allowed to be complex, so a real root has to come back as a plain Double. The
    // ASSERT guards the doubleValue() below, which reads the stored double.
    ASSERT_EQ(root2.type(), Variant::Type::Double);
    EXPECT_DOUBLE_EQ(root2.doubleValue(), std::sqrt(2.0));
    EXPECT_TRUE(power(num(-4), num(0.5))->Evaluate().isComplex());
    // The cube root of -8 stays complex; the real root -2 is not chosen, although the exponent is
    // 1/3.
    EXPECT_TRUE(power(neg(num(8)), dvd(num(1), num(3)))->Evaluate().isComplex());
    EXPECT_EQ(power(num(2), num(3))->Evaluate().doubleValue(), 8);
    // The first operand is the number under the root and the second is the degree: the cube root
    // of 8 is 2.
    EXPECT_DOUBLE_EQ(bin(TZynExprBinary::opNroot, num(8), num(3))->Evaluate().ToDouble(), 2);
    EXPECT_EQ(bin(TZynExprBinary::opMod, num(7), num(3))->Evaluate().ToDouble(), 1);
    EXPECT_EQ(bin(TZynExprBinary::opAnd, lit(true), lit(false))->Evaluate().boolValue(), false);
    EXPECT_EQ(bin(TZynExprBinary::opOr, lit(true), lit(false))->Evaluate().boolValue(), true);
    // The known codes end at 8, so 9 has to raise an error and not return a value.
    EXPECT_EQ(errorOf([] { bin(9, num(1), num(2))->Evaluate(); }), QStringLiteral("invalid floating point operation"));
    EXPECT_EQ(errorOf([] { dvd(num(1), num(0))->Evaluate(); }), QStringLiteral("Floating point division by zero"));
}

TEST(BinaryNode, CombinesArraysElementByElement)
{
    // A scalar is combined with each element of the list.
    EXPECT_EQ(doubles(add(list(num(1), num(2), num(3)), num(10))->Evaluate()), (std::vector<double>{11, 12, 13}));
    // The shorter list does not cut the result: 1 + 10, 2 + 20, and then the 3, which has no
    // partner, is kept as it is.
    EXPECT_EQ(doubles(add(list(num(1), num(2), num(3)), list(num(10), num(20)))->Evaluate()),
              (std::vector<double>{11, 22, 3}));
    // The scalar stays on the left, giving 10 - 1 and 10 - 2, which matters for operators that
    // don't commute.
    EXPECT_EQ(doubles(sub(num(10), list(num(1), num(2)))->Evaluate()), (std::vector<double>{9, 8}));
    // Each element gets its own type: the root of 4 is a Double, while the root of -4 next to it
    // is complex.
    const Variant roots = power(list(num(4), num(-4)), num(0.5))->Evaluate();
    EXPECT_EQ(roots.AsArray()[0].type(), Variant::Type::Double);
    EXPECT_TRUE(roots.AsArray()[1].isComplex());
}

TEST(UnaryNode, Evaluates)
{
    EXPECT_EQ(neg(num(3))->Evaluate().ToDouble(), -3);
    EXPECT_EQ(std::make_unique<TZynExprUnary>(TZynExprUnary::opNot, lit(true))->Evaluate().boolValue(), false);
    EXPECT_EQ(errorOf([] { std::make_unique<TZynExprUnary>(2, num(1))->Evaluate(); }),
              QStringLiteral("invalid unary operation"));
}

TEST(OtherNodes, Evaluate)
{
    // The value is whole part plus fraction: 2 + 3/4.
    EXPECT_EQ(TZynExprMixedNum(num(2), num(3), num(4)).Evaluate().ToDouble(), 2.75);
    EXPECT_EQ(paren(num(5))->Evaluate().ToDouble(), 5);
    // The parts of a pair are evaluated too, so the sum in second place becomes 2.
    const Variant p = pair(num(1), add(num(1), num(1)))->Evaluate();
    ASSERT_TRUE(p.isOrderedPair());
    EXPECT_EQ(p.ToString(), QStringLiteral("(1,2)"));
    // The value text works without a value: x is unassigned here and is given by its name.
    const Variant texts = list(num("1,000", 1000), sym("x"))->GetValueText();
    EXPECT_EQ(texts.AsArray()[0].ToString(), QStringLiteral("@CNUM{1000}")); // the markup
    EXPECT_EQ(texts.AsArray()[1].ToString(), QStringLiteral("x"));
}

// --- Form questions -----------------------------------------------------------

TEST(FormQuestions, Fractions)
{
    // The three answers are independent. Simple concerns the shape, integer the two parts, and
    // reduced needs whole parts with no common factor.
    struct Case {
        TZynExprPtr e;
        bool simple, integer, reduced;
    };
    // 2/4 is not reduced because its Gcd is 2. A minus in the numerator makes a fraction no longer
    // simple, while a minus in front of the whole fraction passes the questions on to it. A pair
    // holding 1/2 answers yes to the first two questions and no to the third.
    Case cases[] = {
        {dvd(num(1), num(4)), true, true, true},
        {dvd(num(2), num(4)), true, true, false},
        {dvd(num(0), num(5)), true, true, false}, // Gcd(0, 5) is 0
        {dvd(num(1.5), num(3)), true, false, false},
        {dvd(sym("x"), num(3)), true, false, false},
        {dvd(neg(num(1)), num(3)), false, true, true},
        {neg(dvd(num(1), num(3))), true, true, true},
        {add(num(1), num(4)), false, false, false},
        {pair(dvd(num(1), num(2)), num(3)), true, true, false},
    };
    for (const Case &c : cases) {
        // The tree text is printed on failure, since the rows have no names of their own.
        EXPECT_EQ(c.e->IsSimpleFraction(), c.simple) << c.e->GetTreeText().toStdString();
        EXPECT_EQ(c.e->IsIntegerFraction(), c.integer) << c.e->GetTreeText().toStdString();
        EXPECT_EQ(c.e->IsReducedFraction(), c.reduced) << c.e->GetTreeText().toStdString();
    }
}

TEST(FormQuestions, NumbersAndTerms)
{
    TZynExprPtr minus3 = neg(num(3));
    EXPECT_TRUE(minus3->IsNumber());
    EXPECT_TRUE(minus3->IsInteger());
    EXPECT_FALSE(minus3->IsSimpleTerm());
    // The factor -1 stands first when the minus is a node of its own, and last when the literal
    // itself is negative, as the next line shows. Code that reads canonical products must accept
    // both orders.
    EXPECT_EQ(minus3->Canonicalize()->GetTreeText(), QStringLiteral("Multiply[-1,3]"));
    EXPECT_EQ(num(-3)->Canonicalize()->GetTreeText(), QStringLiteral("Multiply[3,-1]"));
    // A literal that isn't negative comes back unchanged in value, with no product around it.
    EXPECT_TRUE(num(3)->Canonicalize()->Equals(num(3).get()));

    EXPECT_FALSE(paren(num(5))->IsNumber()); // parentheses forward only two questions
    EXPECT_TRUE(paren(num(5))->IsConstant());
    EXPECT_TRUE(mul(num(2), num(3))->IsProductOfNumbers());
    EXPECT_FALSE(mul(num(2), sym("x"))->IsProductOfNumbers());
    EXPECT_FALSE(mul(num(2), sym("x"))->IsConstant());
    EXPECT_TRUE(power(sym("x"), num(2))->IsSimpleTerm());
    EXPECT_FALSE(num(-1)->IsSimpleTerm());
    EXPECT_TRUE(pair(sym("x"), num(1))->IsSimpleTerm());
    EXPECT_FALSE(pair(sym("x"), num(1))->IsNumber());
    EXPECT_TRUE(TZynExprMixedNum(num(2), num(3), num(4)).IsMixedNumber());
    // A minus sign in front does not hide the mixed number.
    EXPECT_TRUE(neg(std::make_unique<TZynExprMixedNum>(num(2), num(3), num(4)))->IsMixedNumber());

    // The answers fit a comparison with the value cut towards zero: 3.0000004 is 4e-7 away from 3
    // and passes, while 2.9999999 is cut to 2 and fails, although it is closer to a whole number.
    // Infinity is not an integer.
    const struct {
        double v;
        bool integer;
    } integers[] = {{3.0000004, true}, {-2.0000001, true}, {2.9999999, false}, {HUGE_VAL, false}};
    for (const auto &c : integers)
        EXPECT_EQ(lit(Variant(c.v))->IsInteger(), c.integer) << c.v;
    // Text is answered with false and does not raise a conversion error.
    EXPECT_FALSE(lit(Variant(QStringLiteral("abc")))->IsInteger());
}

TEST(FormQuestions, DigitGrouping)
{
    // The question is about how the number is written: 1250 without a comma fails, and 1,250
    // passes.
    EXPECT_FALSE(num("1250", 1250)->HasDigitGrouping());
    EXPECT_TRUE(num("1,250", 1250)->HasDigitGrouping());
    // Below 1000 there is nothing to group, so such numbers pass, whatever their sign or decimals.
    EXPECT_TRUE(num(999)->HasDigitGrouping());
    EXPECT_TRUE(num(-999.5)->HasDigitGrouping());
    // A plain double carries no written form with a comma, so 1250 fails here too.
    EXPECT_FALSE(lit(Variant(1250.0))->HasDigitGrouping());
    EXPECT_TRUE(sym("x")->HasDigitGrouping());
    // One ungrouped operand is enough to fail the whole expression.
    EXPECT_FALSE(add(num("1,250", 1250), num("1250", 1250))->HasDigitGrouping());
    EXPECT_FALSE(neg(num("1250", 1250))->HasDigitGrouping());
    // A pair answers no even though both of its numbers would pass on their own.
    EXPECT_FALSE(pair(num(1), num(2))->HasDigitGrouping());
    EXPECT_FALSE(TZynExprMixedNum(num("1000", 1000), num(1), num(2)).HasDigitGrouping());
}

TEST(FormQuestions, FindDivisionAndPair)
{
    TZynExprPtr e = add(num(2), dvd(sym("x"), num(3)));
    const TZynExpr *d = e->FindDivision();
    ASSERT_NE(d, nullptr);
    // The search returns the node inside the tree and not a copy, so the pointer is valid only as
    // long as the tree is.
    EXPECT_EQ(d, e->GetChild(1));
    // Not looked for inside parentheses or function arguments.
    EXPECT_EQ(add(num(2), paren(dvd(sym("x"), num(3))))->FindDivision(), nullptr);
    EXPECT_EQ(mul(num(2), fn(TZynExprFunction::fnSin, dvd(sym("x"), num(3))))->FindDivision(), nullptr);

    // The search for a pair goes through the minus and the product. The search for a division goes
    // further, into the pair, and finds the 1/2 there.
    TZynExprPtr p = neg(mul(num(2), pair(num(1), dvd(num(1), num(2)))));
    const TZynExpr *found = p->FindOrderedPair();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->Is(TZynExprClass::OrderedPair));
    EXPECT_TRUE(p->FindDivision()->Is(TZynExprClass::Binary));
    // If nothing is found the result is null, so callers have to test it.
    EXPECT_EQ(num(1)->FindOrderedPair(), nullptr);
}

TEST(FormQuestions, EqualityRules)
{
    // Literals compare by value: a formatted 2 equals a plain 2.
    EXPECT_TRUE(num(2)->Equals(lit(Variant(2)).get()));
    // Unary nodes do not compare their operators.
    EXPECT_TRUE(neg(num(1))->Equals(std::make_unique<TZynExprUnary>(TZynExprUnary::opNot, num(1)).get()));
    // A fraction equals DIVX of the same parts, asked either way.
    TZynExprPtr fraction = dvd(sym("a"), sym("b"));
    // The call to DIVX is a function node and the fraction a binary node, so each class needs its
    // own rule for the other. That is why both directions are checked.
    auto divx = fn(TZynExprFunction::fnDivX, sym("a"), sym("b"));
    EXPECT_TRUE(fraction->Equals(divx.get()));
    EXPECT_TRUE(divx->Equals(fraction.get()));
    EXPECT_FALSE(mul(sym("a"), sym("b"))->Equals(fn(TZynExprFunction::fnDivX, sym("a"), sym("b")).get()));
    // Equality of lists depends on the order; IsSimilar, tested below, is the looser question.
    EXPECT_FALSE(list(num(1), num(2))->Equals(list(num(2), num(1)).get()));
}

TEST(FormQuestions, ListSimilarityIgnoresOrder)
{
    // The second list is a permutation of the first and writes the symbol in upper case, and
    // neither difference counts.
    TZynExprPtr a = list(num(1), sym("x"), num(3));
    TZynExprPtr b = list(num(3), num(1), sym("X"));
    EXPECT_TRUE(a->IsSimilar(b.get(), false));
    TZynExprPtr c = list(num(1), num(1), num(3));
    EXPECT_FALSE(a->IsSimilar(c.get(), false));
    // An element can be matched only once: the first 1 takes the only 1 on the other side, and the
    // second 1 is left with the 2.
    EXPECT_FALSE(list(num(1), num(1))->IsSimilar(list(num(1), num(2)).get(), false));
    EXPECT_TRUE(pair(num(1), num(2))->IsSimilar(pair(num(1), num(2)).get(), false));
    // The places in a pair have a meaning, so unlike a list it is not similar to its swapped form.
    EXPECT_FALSE(pair(num(1), num(2))->IsSimilar(pair(num(2), num(1)).get(), false));
}

// --- Markup -------------------------------------------------------------------

TEST(Markup, OperatorsAndParentheses)
{
    // Parentheses appear only where the reading would change: x-(y-z) needs them and x-y-z does
    // not. A minus in either part of a fraction moves in front of it, and two of them cancel. The
    // fraction bar already groups its parts, so the numerator (a+1) loses its parentheses.
    const struct {
        TZynExprPtr e;
        const char *markup;
    } cases[] = {
        {sub(sym("x"), sub(sym("y"), sym("z"))), "x-(y-z)"},
        {sub(sub(sym("x"), sym("y")), sym("z")), "x-y-z"},
        {add(sym("x"), neg(num(3))), "x+(-3)"},
        {power(add(sym("a"), sym("b")), num(2)), "(a+b)@SUP{2}"},
        {power(neg(sym("x")), num(2)), "(-x)@SUP{2}"},
        {dvd(neg(sym("x")), num(2)), "-@DIV{x;2}"},
        {dvd(neg(sym("x")), neg(sym("y"))), "@DIV{x;y}"},
        {dvd(num(1), neg(sym("y"))), "-@DIV{1;y}"},
        {dvd(paren(add(sym("a"), num(1))), num(2)), "@DIV{a+1;2}"},
        {bin(TZynExprBinary::opNroot, sym("x"), num(3)), "@RT{x;3}"},
        {bin(TZynExprBinary::opMod, add(sym("a"), num(1)), num(3)), "(a+1) mod 3"},
        {bin(TZynExprBinary::opOr, sym("a"), sym("b")), "a or b"},
        {bin(TZynExprBinary::opAnd, bin(TZynExprBinary::opOr, sym("a"), sym("b")), sym("c")), "(a or b) and c"},
        {neg(neg(sym("x"))), "x"},
        {neg(add(sym("x"), num(1))), "-(x+1)"},
        {std::make_unique<TZynExprUnary>(TZynExprUnary::opNot, sym("a")), " not a"},
        {list(num(1), sym("x")), "1,x"},
        {pair(num(1), neg(num(2))), "(1,-2)"},
        {std::make_unique<TZynExprMixedNum>(num(2), num(3), num(4)), "@MNUM{2;3;4}"},
        {paren(num(5)), "(5)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.e->GetMarkup(true), QLatin1String(c.markup)) << c.markup;
}

TEST(Markup, ProductRules)
{
    // mul() gives a pointer to the base class, but the operator text belongs to the binary node,
    // hence the cast. It is valid only because a product is a TZynExprBinary.
    auto timesEntity = mul(num(2), num(3));
    static_cast<TZynExprBinary *>(timesEntity.get())->SetOpText(QStringLiteral("&times;"));
    auto timesSymbol = mul(num(2), sym("x"));
    // Without an operator text this product would be written as 2x. The upper-case entity makes
    // the sign show between a number and a symbol.
    static_cast<TZynExprBinary *>(timesSymbol.get())->SetOpText(QStringLiteral("&TIMES;"));

    // Factors are joined only if the result can't be misread: 2 and x give 2x, but 2 and 3 keep
    // the sign, since 23 would be another number. A number on the right gives x*2, or parentheses
    // after a sum. A factorial also keeps the sign, as in 3*n!.
    const struct {
        TZynExprPtr e;
        const char *markup;
    } cases[] = {
        {mul(num(2), sym("x")), "2x"},
        {mul(num(2), num(3)), "2*3"},
        {mul(sym("x"), add(sym("a"), sym("b"))), "x(a+b)"},
        {mul(add(sym("a"), sym("b")), add(sym("c"), sym("d"))), "(a+b)(c+d)"},
        {mul(add(sym("a"), sym("b")), num(2)), "(a+b)(2)"},
        {mul(sym("x"), num(2)), "x*2"},
        {mul(num(2), pi()), "2&pi;"},
        {mul(num(2), power(sym("x"), num(2))), "2x@SUP{2}"},
        {mul(power(sym("x"), num(2)), sym("y")), "x@SUP{2}*y"},
        {mul(neg(num(2)), sym("x")), "-2x"},
        {mul(num(2), neg(sym("x"))), "2*-x"},
        {mul(mul(num(2), sym("x")), sym("y")), "2xy"},
        {mul(num(3), fn(TZynExprFunction::fnSin, sym("x"))), "3sin x"},
        {mul(fn(TZynExprFunction::fnSin, sym("x")), fn(TZynExprFunction::fnCos, sym("x"))), "sin xcos x"},
        {mul(fn(TZynExprFunction::fnSin, sym("x")), add(sym("x"), num(1))), "sin x*(x+1)"},
        // A function call on the left would swallow a parenthesised factor.
        {mul(fn(TZynExprFunction::fnSin, sym("x")), paren(add(sym("x"), num(1)))), "(sin x)(x+1)"},
        {mul(num(3), fn(TZynExprFunction::fnFact, sym("n"))), "3*n!"},
        {mul(dvd(num(1), num(2)), sym("x")), "@DIV{1;2}x"},
        {std::move(timesEntity), "2&times;3"},
        {std::move(timesSymbol), "2&TIMES;x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.e->GetMarkup(true), QLatin1String(c.markup)) << c.markup;
}

TEST(Markup, LiteralsAndPowers)
{
    // The markup holds the bare digits inside @CNUM, not the comma of the text.
    EXPECT_EQ(num("1,250", 1250)->GetMarkup(true), QStringLiteral("@CNUM{1250}"));
    EXPECT_EQ(lit(Variant(2.5))->GetMarkup(true), QStringLiteral("2.5"));
    // The second argument of lit() is the literal's own markup, and it is used in place of the
    // text of the value.
    EXPECT_EQ(lit(Variant(1000.0), QStringLiteral("@CNUM{1000}"))->GetMarkup(true), QStringLiteral("@CNUM{1000}"));
    EXPECT_EQ(pi()->GetMarkup(true), QStringLiteral("&pi;"));
    EXPECT_EQ(lit(Variant(true))->GetMarkup(true), QStringLiteral("True"));

    auto squared = power(fn(TZynExprFunction::fnSin, sym("x")), num(2));
    EXPECT_EQ(squared->GetMarkup(true), QStringLiteral("(sin x)@SUP{2}"));
    // The flag only changes how the power is written: the exponent moves between the function's
    // name and its argument, and the parentheses go.
    static_cast<TZynExprBinary *>(squared.get())->SetFunctionPower(true);
    EXPECT_EQ(squared->GetMarkup(true), QStringLiteral("sin@SUP{2} x"));
    // The function-power flag is not copied.
    EXPECT_EQ(squared->Clone()->GetMarkup(true), QStringLiteral("(sin x)@SUP{2}"));
}

namespace {

// Stands in for REDUCE around an expression: its markup stand-in is the
// folded expression.
class FoldedStandIn : public TZynExpr {
public:
    // Takes over the expression and reports itself as a Reduce node, so that code asking for the
    // class treats it like one.
    explicit FoldedStandIn(TZynExprPtr Expr) : TZynExpr(TZynExprClass::Reduce), FExpr(std::move(Expr)) {}
    Variant Evaluate() const override { return FExpr->Evaluate(); }
    // Never equal to anything, not even to itself or its clone, so this class can't be used in
    // tests of equality.
    bool Equals(const TZynExpr *) const override { return false; }
    std::unique_ptr<TZynExpr> Clone() const override { return std::make_unique<FoldedStandIn>(FExpr->Clone()); }
    // The folded tree is built for each call and destroyed at the end of the statement. That is
    // fine because the markup is returned as a string of its own.
    QString GetMarkup(bool KeepRefs) const override { return GetMarkupStandIn()->GetMarkup(KeepRefs); }
    // The caller owns the returned tree. FExpr is not replaced by it, so Evaluate() keeps working
    // on the expression as it was given.
    std::unique_ptr<TZynExpr> GetMarkupStandIn() const override
    {
        return FExpr->FoldNumbers(nullptr, QStringLiteral("#.-----"));
    }

private:
    TZynExprPtr FExpr;
};

} // namespace

TEST(Markup, OperandsShowTheirStandIns)
{
    // The folded 6/4 is a fraction, which a product writes after a number
    // with its operator.
    TZynExprPtr e = mul(num(2), std::make_unique<FoldedStandIn>(dvd(num(6), num(4))));
    // Without the sign, 2 directly before the fraction 3/2 would read as a mixed number.
    EXPECT_EQ(e->GetMarkup(true), QStringLiteral("2*@DIV{3;2}"));
    TZynExprPtr s = sub(sym("x"), std::make_unique<FoldedStandIn>(sub(num(2), num(5))));
    // 2 - 5 folds to the single number -3, and a negative number after a minus needs parentheses,
    // or the two signs would run together.
    EXPECT_EQ(s->GetMarkup(true), QStringLiteral("x-(-3)"));
}

// --- Folding numbers ----------------------------------------------------------

TEST(FoldNumbers, ComputesNumberOnlySubtrees)
{
    const QString format = QStringLiteral("#.-----");
    // Whole-number fractions are reduced and not divided: 6/4 becomes 3/2 through the common
    // factor 2, and 6/3 becomes 2. A part that isn't whole gives a decimal, 1.5/4 = 0.375. Only
    // subtrees made of numbers are computed, so x stays and 2 + 3 next to it becomes 5. The format
    // also hides the binary rounding of 0.1 + 0.2. A mod is left as it stands.
    const struct {
        TZynExprPtr e;
        const char *markup;
    } cases[] = {
        {dvd(num(6), num(4)), "@DIV{3;2}"},
        {dvd(num(6), num(3)), "2"},
        {dvd(num(5), num(5)), "1"},
        {dvd(neg(num(6)), num(4)), "-@DIV{3;2}"},
        {dvd(num(1.5), num(4)), "0.375"},
        {dvd(num(0), num(5)), "0"},
        {sub(num(2), num(5)), "-3"},
        {mul(sym("x"), add(num(2), num(3))), "x*5"},
        {mul(num(1), sym("x")), "1x"},
        {power(num(2), num(10)), "1024"},
        {add(mul(num(2), num(3)), sym("y")), "6+y"},
        {add(num(0.1), num(0.2)), "0.3"},
        {bin(TZynExprBinary::opMod, num(7), num(3)), "7 mod 3"},
    };
    for (const auto &c : cases) {
        TZynExprPtr folded = c.e->FoldNumbers(nullptr, format);
        EXPECT_EQ(folded->GetMarkup(true), QLatin1String(c.markup)) << c.markup;
    }

    TZynExprPtr fraction = dvd(num(6), num(4))->FoldNumbers(nullptr, format);
    // The ASSERT makes sure that there is a numerator for the next line to read.
    ASSERT_TRUE(TZynExprBinary::IsBinaryOp(fraction.get(), TZynExprBinary::opDivide));
    // With a format given, the parts of the reduced fraction are formatted numbers too, not plain
    // doubles.
    EXPECT_TRUE(VarIsZynData(fraction->GetChild(0)->Evaluate()));
    // A negated number keeps its minus node and is not merged into a negative literal.
    EXPECT_TRUE(neg(num(1))->FoldNumbers(nullptr, format)->Is(TZynExprClass::Unary));
    // Folding computes the division and so raises the same error as Evaluate(); it does not leave
    // the fraction unfolded.
    EXPECT_EQ(errorOf([&] { dvd(num(1), num(0))->FoldNumbers(nullptr, format); }),
              QStringLiteral("Floating point division by zero"));
}

TEST(FoldNumbers, FormatsWithTheProblemOrAsPlainNumbers)
{
    // Without a format the values are plain doubles.
    TZynExprPtr plain = add(num(1000), num(234.5))->FoldNumbers(nullptr, QString());
    // An empty format string means no formatting, so the type is checked as well as the text: 1000
    // + 234.5 shows as 1234.5, without grouping.
    EXPECT_EQ(plain->Evaluate().type(), Variant::Type::Double);
    EXPECT_EQ(plain->GetMarkup(true), QStringLiteral("1234.5"));

    // The problem's formatting (here SI grouping) writes the folded numbers.
    PoundProblem problem;
    TZynExprPtr si = add(num(1000), num(234.5))->FoldNumbers(&problem, QStringLiteral("#,###.##"));
    // The grouping sign, a space here, comes from the problem, while the format fixes the two
    // decimals that turn 234.5 into 234.50.
    EXPECT_EQ(si->Evaluate().ToString(), QStringLiteral("1 234.50"));
    // Without a problem the default settings apply (grouping comma, written
    // as @CNUM in markup).
    TZynExprPtr comma = add(num(1000), num(234.5))->FoldNumbers(nullptr, QStringLiteral("#,###.##"));
    // The closing zero of the format survives in the markup, while the comma is left out of it.
    EXPECT_EQ(comma->GetMarkup(true), QStringLiteral("@CNUM{1234.50}"));
}
