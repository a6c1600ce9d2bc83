// The nodes that reach outside the expression: variable and object
// references, symbols, strings, model calls, the math server, REDUCE, SYMEQ,
// and relations, against a small stub problem.
#include "ExprBuilders.h"
#include "StubProblem.h"
#include "answer/ZynExprObject.h"
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprRelational.h"
#include "answer/ZynExprSimEq.h"
#include "answer/ZynExprSymbolicVar.h"
#include "answer/ZynExprVariable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

// Parses short formulas and checks the value, text, tree text, markup, equality or error message
// of the resulting nodes. The parse helper gives the parser its source, problem, handlers and mode
// before running it, then passes the finished tree to the caller. The stub problem plays the host:
// tests plant variables, models and answer fields in it, and some read back what the nodes asked
// for. Nodes consult the problem and handlers again at evaluation, so the stub and captured locals
// must outlive the tree. Where an error is expected, what stands inside the errorOf lambda shows
// whether parsing or a later call raises it.
TZynExprPtr parseIn(ProblemContext *Problem, const QString &Text, const TZynExprHandlers &Handlers = {},
                    bool Equivalence = false)
{
    // The bars are marked in place, so this works on a copy of the caller's text, and it must
    // happen before the parser receives the source.
    QString prepared = Text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    // The problem and handlers have to be in place before Execute, because model argument counts
    // and object references are already checked during parsing. A null problem is accepted here.
    parser.Problem = Problem;
    parser.Handlers = Handlers;
    parser.EquivalenceMode = Equivalence;
    parser.Execute();
    return parser.TakeResult();
}

} // namespace

// --- Variable references ------------------------------------------------------------

TEST(VariableReference, ValuesTextsAndMarkupComeFromTheProblem)
{
    StubProblem p;
    // Value and text are stored separately and differ on purpose, so the checks can tell Evaluate
    // (2.5) from GetValueText (2.50).
    p.SetVarText(QStringLiteral("price"), Variant(2.5), QStringLiteral("2.50"));
    // The dotted name is planted as an entry of its own, which ~price.format reads instead of the
    // value of price.
    p.SetVarText(QStringLiteral("price.format"), Variant(QStringLiteral("#.##")), QStringLiteral("#.##"));

    TZynExprPtr plain = parseIn(&p, QStringLiteral("~price"));
    // Brackets and letter case make no difference: this reads the same entry, and the two nodes
    // count as equal.
    TZynExprPtr bracketed = parseIn(&p, QStringLiteral("~[PRICE]"));
    EXPECT_EQ(plain->Evaluate().ToDouble(), 2.5);
    EXPECT_EQ(bracketed->Evaluate().ToDouble(), 2.5);
    EXPECT_TRUE(plain->Equals(bracketed.get()));
    EXPECT_EQ(plain->GetValueText().ToString(), QStringLiteral("2.50"));
    EXPECT_EQ(plain->GetMarkup(true), QStringLiteral("~price"));
    // With true the markup is the reference as written; with false it is the variable's text in
    // angle brackets.
    EXPECT_EQ(plain->GetMarkup(false), QStringLiteral("<2.50>"));
    EXPECT_EQ(parseIn(&p, QStringLiteral("~price.format"))->Evaluate().ToString(), QStringLiteral("#.##"));
    // A number directly before a reference multiplies it: 2 times 2.5 gives 5.
    EXPECT_EQ(parseIn(&p, QStringLiteral("2~price"))->Evaluate().ToDouble(), 5);

    // The problem's error for an unknown name passes through.
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("~cost"))->Evaluate(); }),
              QStringLiteral("Variable <cost> does not exist."));
}

TEST(VariableReference, WithoutAProblem)
{
    // Parsing succeeds without a problem; only the calls that need the variable's value or text
    // fail. The markup of the reference itself needs nothing but the name, so it still works.
    TZynExprPtr v = parseIn(nullptr, QStringLiteral("~price"));
    EXPECT_EQ(errorOf([&] { v->Evaluate(); }), QStringLiteral("Object or variable <price> not found."));
    EXPECT_EQ(errorOf([&] { v->GetValueText(); }), QStringLiteral("Object or variable <price> not found."));
    EXPECT_EQ(errorOf([&] { v->GetMarkup(false); }), QStringLiteral("ZynProblem object not set for variable price"));
    EXPECT_EQ(v->GetMarkup(true), QStringLiteral("~price"));
    EXPECT_EQ(v->GetFieldKind(), 0);
}

TEST(VariableReference, FieldKindNamesTheObjectBeforeTheDot)
{
    StubProblem p;
    p.SetAnswerField(QStringLiteral("ans1"), 1);
    p.SetAnswerField(QStringLiteral("ans2"), 2);
    EXPECT_EQ(parseIn(&p, QStringLiteral("~ans1"))->GetFieldKind(), 1);
    // The name is cut at the dot and matched without regard to case, so ANS2.response finds ans2
    // and its kind 2. A name that is no answer field gives 0.
    EXPECT_EQ(parseIn(&p, QStringLiteral("~ANS2.response"))->GetFieldKind(), 2);
    EXPECT_EQ(parseIn(&p, QStringLiteral("~other"))->GetFieldKind(), 0);
}

// --- Symbols and strings ------------------------------------------------------------

TEST(SymbolicVariable, ValueHandlerAndClone)
{
    int calls = 0;
    TZynExprHandlers h;
    h.OnSymbolicValue = [&](const TZynExprSymbolicVar &, const QString &Name) {
        ++calls;
        return Variant(Name == QLatin1String("x") ? 3.0 : 0.0);
    };
    TZynExprPtr t = parseIn(nullptr, QStringLiteral("x^2+1"), h);
    EXPECT_EQ(t->Evaluate().ToDouble(), 10);
    // One x in the formula means one call for one evaluation; parsing by itself does not ask the
    // handler.
    EXPECT_EQ(calls, 1);
    // A copy has no handler: the symbol is its own name again.
    EXPECT_EQ(parseIn(nullptr, QStringLiteral("x"), h)->Clone()->Evaluate().ToString(), QStringLiteral("x"));
    // Without handlers, symbols are compared by name, and case does not count.
    EXPECT_TRUE(parseIn(nullptr, QStringLiteral("x"))->Equals(parseIn(nullptr, QStringLiteral("X")).get()));
    EXPECT_TRUE(parseIn(nullptr, QStringLiteral("x"))->IsSimpleTerm());
}

TEST(SymbolicVariable, SharedValueHandlerIsReadAtEvaluation)
{
    // The symbols of a tree refer to one handler that outlives the tree: it
    // wins over a handler of the parser's own, and what it answers at
    // evaluation time is the value.
    double x = 3;
    // The parser gets only a pointer to this handler, so it is declared before the parser and the
    // tree and is destroyed after them. It captures x by reference, which lets the later
    // assignment change the result.
    const TZynSymbolicValueEvent shared = [&](const TZynExprSymbolicVar &, const QString &) { return Variant(x); };
    TZynExprParserX parser;
    parser.SetSource(QStringLiteral("x^2+x"));
    // This handler must lose to the shared one. If it were used, the first evaluation would give
    // 100^2+100 = 10100 instead of 3^2+3 = 12.
    parser.Handlers.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(100.0); };
    parser.SharedSymbolicValue = &shared;
    parser.Execute();
    const TZynExprPtr t = parser.TakeResult();
    EXPECT_EQ(t->Evaluate().ToDouble(), 12);
    x = 2;
    EXPECT_EQ(t->Evaluate().ToDouble(), 6);
    // A handler given to a node later is its own; a copy has none.
    auto *symbol = static_cast<TZynExprSymbolicVar *>(t->GetChild(1));
    // Child 1 is the lone x on the right of the sum. The cast above checks nothing, so the class
    // is asserted before the pointer is used.
    ASSERT_TRUE(symbol->Is(TZynExprClass::SymbolicVar));
    EXPECT_TRUE(bool(symbol->ValueHandler()));
    symbol->SetValueHandler([](const TZynExprSymbolicVar &, const QString &) { return Variant(1.0); });
    // Only the second x has the new handler: the first still reads 2 from the shared one, so the
    // sum is 2^2+1 = 5.
    EXPECT_EQ(t->Evaluate().ToDouble(), 5);
    // The temporary copy lives until the end of the full expression, so the raw pointer stays
    // valid for this one check.
    EXPECT_FALSE(bool(static_cast<TZynExprSymbolicVar *>(symbol->Clone().get())->ValueHandler()));
}

TEST(StringLiteral, ExpandsOnEveryEvaluation)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(5));
    // Inside a literal a doubled quote stands for one quote character, so the text ends in \"net\"
    // with single quote marks around the word.
    TZynExprPtr s = parseIn(&p, QStringLiteral("\"Total ~a, \"\"net\"\"\""));
    EXPECT_EQ(s->Evaluate().ToString(), QStringLiteral("Total 5, \"net\""));
    p.SetVar(QStringLiteral("a"), Variant(7));
    EXPECT_EQ(s->Evaluate().ToString(), QStringLiteral("Total 7, \"net\""));
    EXPECT_EQ(p.LastExpandFlags, 0u);
    // Markup with true gives the source back, quotes doubled again; with false it gives the text
    // as expanded now, with a at 7.
    EXPECT_EQ(s->GetMarkup(true), QStringLiteral("\"Total ~a, \"\"net\"\"\""));
    EXPECT_EQ(s->GetMarkup(false), QStringLiteral("Total 7, \"net\""));
    // Equality compares the expanded texts without regard to case, so a literal holding ~a matches
    // one that spells out the 7. Double quotes need no doubling between single quotes.
    EXPECT_TRUE(s->Equals(parseIn(&p, QStringLiteral("'TOTAL 7, \"NET\"'")).get()));

    // Single quotes work the same; without a problem the text is the value.
    EXPECT_EQ(parseIn(nullptr, QStringLiteral("'it''s ~a'"))->Evaluate().ToString(), QStringLiteral("it's ~a"));
}

TEST(StringLiteral, RawMathExpansionOptions)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(5));
    TZynExprParserX parser;
    parser.SetSource(QStringLiteral("\"~a\""));
    parser.Problem = &p;
    // This option makes the literal ask for both flags checked below, where a plain literal asks
    // for none. With a at 5 the text ~a becomes (5).
    parser.RawMathValues = true;
    parser.Execute();
    EXPECT_EQ(parser.TakeResult()->Evaluate().ToString(), QStringLiteral("(5)"));
    EXPECT_EQ(p.LastExpandFlags, unsigned(ProblemContext::evParenthesise | ProblemContext::evRawMath));
}

// --- Object references ---------------------------------------------------------------

TEST(ObjectReference, NamesPropertiesAndHandlers)
{
    QString checked;
    Variant seenArgs;
    TZynExprHandlers h;
    h.OnObjectCheck = [&](const TZynExprObject &, const QString &Name, const QString &Prop, int Count) {
        checked = Name + QLatin1Char('|') + Prop + QLatin1Char('|') + QString::number(Count);
    };
    h.OnObjectValue = [&](const TZynExprObject &, const QString &Name, const QString &Prop, const Variant &Args) {
        seenArgs = Args;
        return Variant(Name + QLatin1Char('.') + Prop);
    };
    TZynExprPtr t = parseIn(nullptr, QStringLiteral("@graph1.slope(1, x+2)"), h);
    // Checked before any evaluation, which shows that the owner is asked during parsing. The last
    // part is the number of arguments: 1 and x+2 make two.
    EXPECT_EQ(checked, QStringLiteral("graph1|slope|2"));
    EXPECT_EQ(t->Evaluate().ToString(), QStringLiteral("graph1.slope"));
    ASSERT_TRUE(seenArgs.isArray());
    EXPECT_EQ(seenArgs.AsArray().size(), 2u);
    // The tree text shows the structure of each argument, while the markup below writes it as a
    // formula without the space.
    EXPECT_EQ(t->GetTreeText(), QStringLiteral("@graph1.slope(1,Add[x,2])"));
    EXPECT_EQ(t->GetMarkup(false), QStringLiteral("@graph1.slope(1,x+2)"));
    // An object reference is not equal even to itself, so Equals cannot serve as an identity test
    // for these nodes.
    EXPECT_FALSE(t->Equals(t.get()));

    // Without arguments the handler gets Empty.
    parseIn(nullptr, QStringLiteral("@g.x"), h)->Evaluate();
    // The array from the earlier call was still stored here, so Empty proves that the handler ran
    // again and was given no arguments.
    EXPECT_TRUE(seenArgs.isEmpty());

    // The owner rejects a reference at parse time.
    h.OnObjectCheck = [](const TZynExprObject &, const QString &Name, const QString &, int) {
        throw TarnwellError(QStringLiteral("Object <%1> not found").arg(Name));
    };
    EXPECT_EQ(errorOf([&] { parseIn(nullptr, QStringLiteral("1+@nothing"), h); }),
              QStringLiteral("Object <nothing> not found"));
}

TEST(ObjectReference, WithoutHandlers)
{
    TZynExprPtr g = parseIn(nullptr, QStringLiteral("@graph"));
    // A bare name without a handler evaluates to its own text; once a property is asked for, the
    // missing handler is an error.
    EXPECT_EQ(g->Evaluate().ToString(), QStringLiteral("@graph"));
    EXPECT_EQ(errorOf([&] { parseIn(nullptr, QStringLiteral("@graph.slope"))->Evaluate(); }),
              QStringLiteral("No event setup for object <graph.slope>"));
    TZynExprPtr dollar = parseIn(nullptr, QStringLiteral("@@rate"));
    // A doubled at sign yields a name that begins with a dollar sign.
    EXPECT_EQ(static_cast<TZynExprObject *>(dollar.get())->Name(), QStringLiteral("$rate"));
    // A copy keeps name and property, not the arguments.
    TZynExprPtr withArgs = parseIn(nullptr, QStringLiteral("@tbl.cell(2,3)"));
    EXPECT_EQ(withArgs->Clone()->GetMarkup(true), QStringLiteral("@tbl.cell"));
    EXPECT_EQ(g->Clone()->GetMarkup(true), QStringLiteral("@graph"));
}

// --- Model calls ---------------------------------------------------------------------

TEST(ModelCall, ArgumentCountsAreCheckedWhenParsed)
{
    StubProblem p;
    // A negative count is a minimum, so -2 accepts two or more arguments; a positive count such as
    // the 3 below must be met exactly. The arguments arrive as one array: 1, 2 and 6 give 9/3 = 3.
    p.SetModel(QStringLiteral("Mean"), -2, [](const Variant &Args) {
        double s = 0;
        for (const Variant &a : Args.AsArray())
            s += a.ToDouble();
        return Variant(s / double(Args.AsArray().size()));
    });
    p.SetModel(QStringLiteral("PV"), 3, [](const Variant &) { return Variant(1.0); });

    EXPECT_EQ(parseIn(&p, QStringLiteral("$Mean(1,2)"))->Evaluate().ToDouble(), 1.5);
    EXPECT_EQ(parseIn(&p, QStringLiteral("$mean(1,2,6)"))->Evaluate().ToDouble(), 3);
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("$Mean(1)")); }),
              QStringLiteral("Model $Mean requires a minimum of 2 argument(s).  Only 1 arguments specified"));
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("$PV(1,2)")); }),
              QStringLiteral("Model $PV expected 3 arguments.  Only 2 arguments specified"));
    // Too many arguments are refused with the same wording as too few.
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("$PV(1,2,3,4)")); }),
              QStringLiteral("Model $PV expected 3 arguments.  Only 4 arguments specified"));
    // A model that does not exist takes no arguments.
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("$Nothing(1)")); }),
              QStringLiteral("Model $Nothing expected 0 arguments.  Only 1 arguments specified"));

    // The list counts as one argument, so the call meets the required three. The variable r is not
    // planted, which does no harm because the call is never evaluated.
    TZynExprPtr call = parseIn(&p, QStringLiteral("$PV(~r, 2, [1,2])"));
    EXPECT_EQ(call->GetTreeText(), QStringLiteral("$PV(~r,2,List[1,2])"));
    // The markup writes the list's items without brackets; only the tree text still shows them as
    // one List.
    EXPECT_EQ(call->GetMarkup(true), QStringLiteral("$PV(~r,2,1,2)"));
    EXPECT_FALSE(call->Equals(call.get()));
    // The copy keeps the model's name but not its arguments.
    EXPECT_EQ(call->Clone()->GetMarkup(true), QStringLiteral("$PV"));
}

TEST(ModelCall, WithoutAProblem)
{
    // A formula without a problem is not checked when parsed; it fails when
    // evaluated.
    TZynExprPtr call = parseIn(nullptr, QStringLiteral("$Demand(1)"));
    EXPECT_EQ(errorOf([&] { call->Evaluate(); }), QStringLiteral("No problem has been assigned to Model manager"));
}

// --- Math server -------------------------------------------------------------------

TEST(MathCall, AsksTheServerOncePerExpression)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(3));
    TZynExprPtr m = parseIn(&p, QStringLiteral("MEVAL(\"~a^2\")"));
    // The string expands ~a; the call expands what is left, values in
    // parentheses.
    EXPECT_EQ(m->Evaluate().ToString(), QStringLiteral("answer:eval:3^2"));
    // The stub remembers only the latest expansion, so this is the call's own request and not the
    // earlier one made by the string.
    EXPECT_EQ(p.LastExpandFlags, unsigned(ProblemContext::evParenthesise));
    EXPECT_EQ(m->GetTreeText(), QStringLiteral("answer:eval:3^2"));
    // Evaluate and GetTreeText both needed the answer, yet the server was asked once: the node
    // keeps what it received.
    EXPECT_EQ(p.MathRequests, 1);
    EXPECT_EQ(m->GetMarkup(true), QStringLiteral("meval(\"~a^2\")"));

    TZynExprPtr rewrite = parseIn(&p, QStringLiteral("MATH(\"x\")"));
    // Answers are looked up by the text sent. An error text from the server comes back as the
    // value and is not thrown.
    p.MathAnswers[QStringLiteral("x")] = QStringLiteral("Error: Math Server did not return text.");
    EXPECT_EQ(rewrite->Evaluate().ToString(), QStringLiteral("Error: Math Server did not return text."));
    EXPECT_EQ(parseIn(&p, QStringLiteral("MEVAL(x^2)"))->GetMarkup(true), QStringLiteral("meval(x@SUP{2})"));

    EXPECT_TRUE(m->Equals(parseIn(&p, QStringLiteral("meval(\"~a^2\")")).get()));
    // Calls are equal when function and argument agree, whatever the case of the function name;
    // math and meval stay different.
    EXPECT_FALSE(m->Equals(parseIn(&p, QStringLiteral("math(\"~a^2\")")).get()));

    // Clearing this before the formula is parsed and evaluated gives an error text as the value,
    // again without an exception.
    p.HasMathServer = false;
    EXPECT_EQ(parseIn(&p, QStringLiteral("MATH(1)"))->Evaluate().ToString(),
              QStringLiteral("Error: No math server is available."));
}

// --- REDUCE and SYMEQ ------------------------------------------------------------------

TEST(Reduce, FoldsNumbersForDisplay)
{
    StubProblem p;
    // Numerator and denominator are divided by their common factor: 6/4 shares 2 and becomes 3/2.
    EXPECT_EQ(parseIn(&p, QStringLiteral("REDUCE(6/4)"))->GetMarkup(true), QStringLiteral("@DIV{3;2}"));
    // Only numbers are folded; a factor of 1 before a symbol stays.
    EXPECT_EQ(parseIn(&p, QStringLiteral("REDUCE(1*x)"))->GetMarkup(true), QStringLiteral("1x"));
    EXPECT_EQ(parseIn(&p, QStringLiteral("REDUCE(2-5)"))->GetMarkup(true), QStringLiteral("-3"));
    // The format applies after reducing and to each part: 2/6 becomes 1/3, written 1.00 over 3.00.
    // A whole result such as 2*3-1 is written as a single formatted number.
    EXPECT_EQ(parseIn(&p, QStringLiteral("REDUCE(2/6, \"#.##\")"))->GetMarkup(true), QStringLiteral("@DIV{1.00;3.00}"));
    EXPECT_EQ(parseIn(&p, QStringLiteral("REDUCE(2*3-1, \"#.##\")"))->GetMarkup(true), QStringLiteral("5.00"));

    TZynExprPtr r = parseIn(&p, QStringLiteral("REDUCE(6/8)"));
    // Folding affects the markup only. The tree keeps 6/8 as typed, and the fraction checks below
    // look at that, so it is an integer fraction but not a reduced one.
    EXPECT_EQ(r->GetTreeText(), QStringLiteral("Reduce[@DIV{6;8}]"));
    EXPECT_EQ(r->Evaluate().ToDouble(), 0.75);
    EXPECT_TRUE(r->IsIntegerFraction());
    EXPECT_FALSE(r->IsReducedFraction());
    // Inside an operator the folded form is written.
    EXPECT_EQ(parseIn(&p, QStringLiteral("x+REDUCE(6/4)"))->GetMarkup(true), QStringLiteral("x+@DIV{3;2}"));
}

TEST(SymEq, RuleNamesInAnyCase)
{
    TZynExprPtr s = parseIn(nullptr, QStringLiteral("SYMEQ(\"x+1\", \"1+x\", \"SimilarForm\")"));
    // SimilarForm stands second in the list of valid rules, and its number here is 1.
    EXPECT_EQ(static_cast<TZynExprSimEq *>(s.get())->Rule(), 1);
    EXPECT_EQ(s->GetTreeText(), QStringLiteral("SYMEQ[\"x+1\",\"1+x\",\"SimilarForm\"]"));
    EXPECT_EQ(s->GetMarkup(true), QString());
    EXPECT_FALSE(s->Equals(s.get()));
}

TEST(SymEq, AnUnknownRuleListsTheValidOnes)
{
    // The message is compared character by character, including line ends and tabs. Each quoted
    // name is padded to 22 characters before the tab, so adding or renaming a rule means changing
    // this text too.
    const QString expected = QStringLiteral(
        "\"bogus\" is not a valid answer rule.  Valid rules are: \r\n"
        "\r\n  \"anyform\"             \t- Accept any form"
        "\r\n  \"similarform\"         \t- Accept similar form"
        "\r\n  \"exact\"               \t- Accept only specified answer"
        "\r\n  \"text\"                \t- Text comparison"
        "\r\n  \"reducednum\"          \t- Fully-Reduced Number, Fraction or Mixed Number"
        "\r\n  \"numeric\"             \t- Any Numeric"
        "\r\n  \"numericfrac\"         \t- Numeric Fraction no operations"
        "\r\n  \"numericmult\"         \t- Numeric with multiplication only"
        "\r\n  \"noevalfrac\"          \t- Single non-reduced fraction"
        "\r\n  \"noreducefrac\"        \t- Any non-reduced fraction"
        "\r\n  \"nodecimalequiv\"      \t- Do not accept decimal equivalents");
    EXPECT_EQ(errorOf([&] { parseIn(nullptr, QStringLiteral("SYMEQ(\"1\",\"1\",\"bogus\")")); }), expected);
}

// --- Relations ----------------------------------------------------------------------------

TEST(Relational, ValuesTextsAndLists)
{
    StubProblem p;
    // CONTAINS uses up one left item for each right item: [1,1] cannot supply three ones. ONLY
    // also allows nothing left over, so [1,2] ONLY [1] fails on the 2, while order does not
    // matter. Entities in texts are decoded before comparing.
    const struct {
        const char *Text;
        bool Value;
    } cases[] = {
        {"\"abc\" = \"ABC\"", true},
        {"5 = \"5\"", true},
        {"[3] = 3", true},
        {"2 < 3", true},
        {"3 <= 2", false},
        {"3 <> 3", false},
        {"\"&lt;\" = \"<\"", true},
        {"[1,2,3] CONTAINS [3,1]", true},
        {"[1,2] ONLY [2,1]", true},
        {"[1,2] ONLY [1]", false},
        {"[1,1] CONTAINS [1,1,1]", false},
        {"[\"a\",\"B\"] ONLY [\"b\",\"A\"]", true},
    };
    for (const auto &c : cases) {
        const Variant v = parseIn(&p, QString::fromUtf8(c.Text))->Evaluate();
        // The type is asserted first, since a number would also convert to a truth value. A wrong
        // type ends the whole test, and the formula is printed to identify the case.
        ASSERT_EQ(v.type(), Variant::Type::Boolean) << c.Text;
        EXPECT_EQ(v.ToBool(), c.Value) << c.Text;
    }
    // Equality accepts [3] against 3, but the list operators do not turn a single value into a
    // list.
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("[3] CONTAINS 3"))->Evaluate(); }),
              QStringLiteral("Need a list on each side of a CONTAINS operator."));
    EXPECT_EQ(errorOf([&] { parseIn(&p, QStringLiteral("3 ONLY [3]"))->Evaluate(); }),
              QStringLiteral("Need a list on each side of an ONLY operator."));
}

TEST(Relational, AnswerFieldCheckedAsTextComparesItsText)
{
    StubProblem p;
    // Kind 1 marks a field that is checked as text, so Paris matches PARIS, and the <> form gives
    // the opposite verdict.
    p.SetAnswerField(QStringLiteral("ans"), 1);
    p.SetVarText(QStringLiteral("ans"), Variant(QStringLiteral("Paris")), QStringLiteral("Paris"));
    EXPECT_TRUE(parseIn(&p, QStringLiteral("~ans = \"PARIS\""))->Evaluate().ToBool());
    EXPECT_FALSE(parseIn(&p, QStringLiteral("~ans <> \"paris\""))->Evaluate().ToBool());
}

TEST(Relational, EquivalenceGivesTheDifference)
{
    TZynExprHandlers h;
    h.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(5.0); };
    TZynExprPtr eq = parseIn(nullptr, QStringLiteral("x = 2"), h, true);
    // In this mode the equation yields left minus right, 5-2 = 3, instead of a truth value.
    EXPECT_EQ(eq->Evaluate().ToDouble(), 3);
    TZynExprPtr plain = parseIn(nullptr, QStringLiteral("x = 2"), h);
    EXPECT_FALSE(plain->Evaluate().ToBool());
    // Copies are plain relations.
    EXPECT_FALSE(eq->Clone()->IsEquation());
    // The mode is not copied, so the clone equals the relation that was parsed without it.
    EXPECT_TRUE(eq->Clone()->Equals(plain.get()));
}

TEST(Relational, TreeTextAndMarkup)
{
    TZynExprPtr r = parseIn(nullptr, QStringLiteral("[a,b] CONTAINS [a]"));
    EXPECT_EQ(r->GetTreeText(), QStringLiteral("CONTAINS[List[a,b],List[a]]"));
    // List brackets are dropped in markup, and the word operator is set off by spaces, unlike the
    // >= below.
    EXPECT_EQ(r->GetMarkup(true), QStringLiteral("a,b CONTAINS a"));
    EXPECT_EQ(parseIn(nullptr, QStringLiteral("x>=1"))->GetMarkup(true), QStringLiteral("x>=1"));
    EXPECT_TRUE(r->HasDigitGrouping());
    // A relation has two children, numbered 0 and 1, so 2 is the first index that is refused.
    EXPECT_EQ(errorOf([&] { r->GetChild(2); }), QStringLiteral("Expression index out of bounds"));
}
