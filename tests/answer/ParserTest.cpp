// Answer-language text to trees: precedence and tree shapes, syntax errors
// with their messages and columns, the literal forms, and the limits that
// keep hostile texts from exhausting the stack.
#include "ExprBuilders.h"
#include "StubProblem.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprSymbolicVar.h"
#include "equation/KivEqDocument.h"
#include "utils/KivStrUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two conditions are nested because a preprocessor without __has_feature could not parse its
// call, even behind a defined() test on the same line. CachedNodeBlocksAreNoLeak runs its check
// only when this macro is set and skips itself otherwise.
#define PARSER_TEST_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

#include <thread>
#include <vector>

using namespace exprtest;

namespace {

// Parser settings for one call of parse(). The defaults describe a plain parse with no problem, no
// modes and no handlers, so a test sets only the field it is about.
struct ParseOptions {
    // Borrowed, not owned: the tests pass the address of a local StubProblem and keep it in scope
    // for as long as they use the tree.
    ProblemContext *Problem = nullptr;
    bool ModelMode = false;
    bool FunctionPowers = false;
    bool EquivalenceMode = false;
    TZynExprHandlers Handlers;
};

// Runs the whole sequence a parse needs: prepare the text, hand it over, apply the settings,
// execute, take the tree. Settings must be in place before Execute because they act while the text
// is read. Errors leave as exceptions; on success the caller owns the tree, which has to stand on
// its own since the parser is destroyed on return.
TZynExprPtr parse(const QString &Text, const ParseOptions &O = {})
{
    // MarkClosingBars works in place, so it gets a copy and the caller's text stays as it was.
    QString prepared = Text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = O.Problem;
    parser.ModelMode = O.ModelMode;
    parser.FunctionPowers = O.FunctionPowers;
    parser.EquivalenceMode = O.EquivalenceMode;
    parser.Handlers = O.Handlers;
    parser.Execute();
    return parser.TakeResult();
}

QString tree(const char *Text)
{
    return parse(QString::fromUtf8(Text))->GetTreeText();
}

// "message @col" of the syntax error a text raises, or "" when it parses.
QString syntaxError(const QString &Text)
{
    // Only syntax errors become text. Other exceptions, such as a ConvertError from a malformed
    // number or an error thrown by a handler, pass through and fail the test that called.
    try {
        parse(Text);
    } catch (const TZynSyntaxError &e) {
        return e.message() + QStringLiteral(" @") + QString::number(e.Col());
    }
    return QString();
}

} // namespace

// --- Tree shapes ----------------------------------------------------------------

TEST(Parser, PrecedenceAndShapes)
{
    const struct {
        // The rows fix how tightly things bind. A sign is weaker than a power but stronger than a
        // product: "-x^2" is Minus[Power[x,2]], while "-2x" is Multiply[Minus[2],x]. Signs cancel
        // in pairs, so "---x" keeps one Minus. Powers group to the right, quotients and
        // differences to the left. A blank before a sign does not start a product: "2 -3"
        // subtracts.
        const char *Text;
        // Function rows need care. An unbracketed argument takes in the product after it, and a
        // trailing power applies to that whole argument: "sin 2x^2" is
        // sin[Power[Multiply[2,x],2]]. Even "sin(x)^2" squares inside the sine; only "sin^2 x"
        // squares the result. Argument order can also differ from the text: "@RT{8;3}" becomes
        // rtx[3,8], with the index first.
        const char *Tree;
    } cases[] = {
        {"2+3*x", "Add[2,Multiply[3,x]]"},
        {"-x^2", "Minus[Power[x,2]]"},
        {"--x", "x"},
        {"---x", "Minus[x]"},
        {"2^3^2", "Power[2,Power[3,2]]"},
        {"2^-2", "Power[2,Minus[2]]"},
        {"2x", "Multiply[2,x]"},
        {"2 x", "Multiply[2,x]"},
        {"2(x+1)", "Multiply[2,Add[x,1]]"},
        {"(x+1)(x-1)", "Multiply[Add[x,1],Subtract[x,1]]"},
        {"x y z", "Multiply[Multiply[x,y],z]"},
        {"a/b*c", "Multiply[Divide[a,b],c]"},
        {"a-b-c", "Subtract[Subtract[a,b],c]"},
        {"2 -3", "Subtract[2,3]"},
        {"-2x", "Multiply[Minus[2],x]"},
        {"3!", "fact[3]"},
        {"x!^2", "Power[fact[x],2]"},
        {"2x!", "Multiply[2,fact[x]]"},
        {"sin x + 1", "Add[sin[x],1]"},
        {"sin 2x", "sin[Multiply[2,x]]"},
        {"sin 2x^2", "sin[Power[Multiply[2,x],2]]"},
        {"sin(x)^2", "sin[Power[x,2]]"},
        {"sin^2 x", "Power[sin[x],2]"},
        {"sin^-1 x", "arcsin[x]"},
        {"sin^(-1) x", "arcsin[x]"},
        {"sin@SUP{-1}x", "arcsin[x]"},
        {"coth^-1 x", "arccoth[x]"},
        {"csch^-1 x", "arccsch[x]"},
        {"ln x y", "ln[Multiply[x,y]]"},
        {"sinx", "sin[x]"},
        {"sqrt x sin x", "Multiply[sqrt[x],sin[x]]"},
        {"log@SUB{2}8", "logx[2,8]"},
        {"log 100", "log[100]"},
        {"(1,2)", "Pair[1,2]"},
        {"[1,[2,3]]", "List[1,List[2,3]]"},
        {"&LBRACKET;x+1&RBRACKET;2", "Multiply[Add[x,1],2]"},
        {"&lbrace;x&rbrace;", "x"},
        {"x=1 OR x=2 AND y=3", "Or[EQ[x,1],And[EQ[x,2],EQ[y,3]]]"},
        {"NOT NOT x", "Not[Not[x]]"},
        {"x<>1", "NE[x,1]"},
        {"x >= 1", "GE[x,1]"},
        {"[1,2] CONTAINS [1]", "CONTAINS[List[1,2],List[1]]"},
        {"[1] ONLY [1]", "ONLY[List[1],List[1]]"},
        {"|x|+|y|", "Add[abs[x],abs[y]]"},
        {"2|x-1|", "Multiply[2,abs[Subtract[x,1]]]"},
        {"@RT{x}", "sqrt[x]"},
        {"@RT{8;3}", "rtx[3,8]"},
        {"@ABS{x}", "abs[x]"},
        {"@DIV{1;2}", "Divide[1,2]"},
        {"x@SUP{2}", "Power[x,2]"},
        {"MIN(3,1,2)", "min[3,1,2]"},
        {"max(1,2)", "max[1,2]"},
        {"MIN_(1,2)", "min[1,2]"},
        {"FILLARRAY(3,1)", "FillArray[3,1]"},
        {"SUBARRAY([1,2,3],2,1)", "SubArray[List[1,2,3],2,1]"},
        {"IFTHEN(x>1,2,3)", "IfThen[GT[x,1],2,3]"},
        {"MOD(5,3)", "mod[5,3]"},
        {"@MNUM{2;3;4}", "Mnum[2,3,4]"},
        {"~price", "~price"},
        {"~[price]", "~price"},
        {"~price.format", "~price.format"},
        {"~[a.~b]", "~a.~b"},
        {"&alpha;+1", "Add[&alpha;,1]"},
        {"TRUE AND FALSE", "And[True,False]"},
        {"2&times;3", "Multiply[2,3]"},
        {"6&div;3", "Divide[6,3]"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text names the row. A
    // row that fails to parse throws out of tree() and ends the test there.
    for (const auto &c : cases)
        EXPECT_EQ(tree(c.Text), QString::fromUtf8(c.Tree)) << c.Text;
}

TEST(Parser, ConstantsAndSymbols)
{
    // The spellings differ in case and form but must end in one canonical markup, so the tree does
    // not remember which of them was typed.
    for (const char *text : {"pi", "PI", "&pi;", "&PI;"}) {
        TZynExprPtr t = parse(QString::fromUtf8(text));
        ASSERT_TRUE(t->Is(TZynExprClass::Literal)) << text;
        EXPECT_EQ(t->GetMarkup(true), QStringLiteral("&pi;"));
        EXPECT_DOUBLE_EQ(t->Evaluate().ToDouble(), M_PI);
    }
    for (const char *text : {"e", "E", "&exp;"}) {
        TZynExprPtr t = parse(QString::fromUtf8(text));
        EXPECT_EQ(t->GetMarkup(true), QStringLiteral("e")) << text;
        EXPECT_DOUBLE_EQ(t->Evaluate().ToDouble(), std::exp(1.0));
    }
    TZynExprPtr inf = parse(QStringLiteral("&inf;"));
    EXPECT_EQ(inf->GetMarkup(true), QStringLiteral("&inf;"));
    EXPECT_TRUE(std::isinf(inf->Evaluate().ToDouble()));

    // A symbol keeps its name as typed; without a value handler it is its
    // own name.
    TZynExprPtr alpha = parse(QStringLiteral("&alpha;"));
    ASSERT_TRUE(alpha->Is(TZynExprClass::SymbolicVar));
    EXPECT_EQ(alpha->Evaluate().ToString(), QStringLiteral("&alpha;"));
    // Unlike the constants, symbols keep their case: "X" stays "X" and is not folded to "x".
    EXPECT_EQ(parse(QStringLiteral("X"))->Evaluate().ToString(), QStringLiteral("X"));

    // Letters that begin no complete word are symbols ("area" is a, r, e, a).
    EXPECT_EQ(tree("area"), QStringLiteral("Multiply[Multiply[Multiply[a,r],2.71828182845905],a]"));
    // The base parser's scanner leaves such letters unread.
    TZynExprParser base;
    // The same text goes to the base class directly, which shows that splitting a run of letters
    // into symbols is added by TZynExprParserX. "area" is only an error here because of that
    // difference.
    base.SetSource(QStringLiteral("area"));
    try {
        base.Execute();
        FAIL();
    } catch (const TZynSyntaxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("invalid Expression"));
    }
}

TEST(Parser, EntityOperatorsKeepTheirText)
{
    EXPECT_EQ(parse(QStringLiteral("2&times;3"))->GetMarkup(true), QStringLiteral("2&times;3"));
    TZynExprPtr div = parse(QStringLiteral("6&DIV;x"));
    // The cast is unchecked and relies on a quotient being a TZynExprBinary node. The node keeps
    // the operator as typed, capitals included, although the markup of a quotient is written in
    // the @DIV form and no longer shows it.
    EXPECT_EQ(static_cast<TZynExprBinary *>(div.get())->OpText(), QStringLiteral("&DIV;"));
    EXPECT_EQ(div->GetMarkup(true), QStringLiteral("@DIV{6;x}"));
}

TEST(Parser, FunctionPowersFlag)
{
    // Power nodes outside a trigonometric name follow the flag; a power of a
    // trigonometric name always writes in function notation.
    ParseOptions on;
    // The three parses separate the two sources of the mark: "x^2" carries it only when this flag
    // is set, whereas "sin^2 x" carries it with the flag left off.
    on.FunctionPowers = true;
    TZynExprPtr marked = parse(QStringLiteral("x^2"), on);
    EXPECT_TRUE(static_cast<TZynExprBinary *>(marked.get())->FunctionPower());
    TZynExprPtr plain = parse(QStringLiteral("x^2"));
    EXPECT_FALSE(static_cast<TZynExprBinary *>(plain.get())->FunctionPower());
    TZynExprPtr trig = parse(QStringLiteral("sin^2 x"));
    EXPECT_TRUE(static_cast<TZynExprBinary *>(trig.get())->FunctionPower());
    EXPECT_EQ(trig->GetMarkup(true), QStringLiteral("sin@SUP{2} x"));
    // The inverse written with -1 keeps that notation in its markup.
    EXPECT_EQ(parse(QStringLiteral("sin^-1 x"))->GetMarkup(true), QStringLiteral("sin@SUP{-1} x"));
}

TEST(Parser, EquivalenceModeReachesRelations)
{
    ParseOptions o;
    // The mode is handed from the parser to the relation node it builds; the same text without it
    // gives a node that denies being an equation.
    o.EquivalenceMode = true;
    TZynExprPtr t = parse(QStringLiteral("x = 2"), o);
    EXPECT_TRUE(t->IsEquation());
    EXPECT_FALSE(parse(QStringLiteral("x = 2"))->IsEquation());
}

// --- Errors -------------------------------------------------------------------

TEST(Parser, SyntaxErrorsAndColumns)
{
    // The column is the look-ahead token's: the first character has column 2.
    const struct {
        // A column is the zero-based position plus two. In "5 +" the missing operand is noticed at
        // the end of the text, position 3, hence column 5; in "2 # 3" the stray sign stands at
        // position 2, hence column 4.
        const char *Text;
        // Which message appears tells how far the grammar got. "a<b<c" is refused at the second
        // sign because relations do not chain, so the first one already forms a complete
        // expression. "MIN_(1,2,3)" wants its bracket closed after two arguments, although MIN
        // takes three.
        const char *Error;
    } cases[] = {
        {"+5", "invalid Expression @2"},
        {"5 +", "invalid FactorPower @5"},
        {"", "invalid Expression @2"},
        {"   ", "invalid Expression @5"},
        {"2 # 3", "Text after end of valid expression @4"},
        {"$Demand", "\"(\" expected @9"},
        {"$Demand()", "invalid Expression @10"},
        {"MIN_(1,2,3)", "\")\" expected @10"},
        {"[x<1]", "\"]\" expected @4"},
        {"&LBRACKET;1,2&RBRACKET;", "\"&RBRACKET;\" expected @13"},
        {"ln(x)!", "Text after end of valid expression @7"},
        {"a<b<c", "Text after end of valid expression @5"},
        {"log@SUB{x+1}8", "\"}\" expected @11"},
        {"log@SUB{(2)}8", "invalid FunctionLogExpr @10"},
        {"@MNUM{x;1;2}", "invalid NumberLiteralVar @8"},
        {"@CNUM{x}", "invalid CommaNumberLiteral1 @8"},
        {"@CNUM{(x)}", "invalid CommaNumberLiteral1 @9"},
        {"@CURR{-x}", "invalid CurrencyNumberLiteral @9"},
        {"@NEGP{(5)}", "invalid NegParenNumberLiteral @8"},
        {"(1", "\")\" expected @4"},
        {"(1,2", "\")\" expected @6"},
        {"sqrt", "invalid Factor @6"},
        {"sin", "invalid Factor @5"},
        // A function name takes a factor, and a factor carries no sign.
        {"abs -x", "invalid Factor @6"},
        {"NUM(5)", "string_ expected @6"},
        {"SYMEQ(\"a\",\"b\")", "\",\" expected @15"},
        {"REDUCE(x,2)", "string_ expected @11"},
        {"a_b", "Text after end of valid expression @3"},
        {"2 $", "Text after end of valid expression @4"},
        {"x^", "invalid FactorPower @4"},
        {"@SUP{2}", "invalid Expression @2"},
        // A string that is not closed is an error, not the end of the text.
        {"5 \"junk", "Text after end of valid expression @4"},
        {"\"abc", "invalid Expression @2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syntaxError(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Error)) << c.Text;
}

// TryExecute reports the error Execute raises, without raising, and a
// handler that refuses a name ends the parse there: nothing after it is read.
TEST(Parser, FailuresAreReportedAsValues)
{
    for (const char *text : {"5 +", "2 # 3", "$Demand()", "(1,2", "@CURR{-x}", "x^"}) {
        // The expected text comes from the raising path, so the test compares the two ways of
        // running the parser with each other instead of repeating the messages. These texts hold
        // no bars, which is why the parser below can take them without MarkClosingBars.
        const QString expected = syntaxError(QString::fromUtf8(text));
        TZynExprParserX parser;
        parser.SetSource(QString::fromUtf8(text));
        // ASSERT, since the error fields read next mean something only after a failed run.
        ASSERT_FALSE(parser.TryExecute()) << text;
        EXPECT_TRUE(parser.Error().Syntax);
        EXPECT_EQ(parser.Error().Message, TZynExprParser::ErrorText(parser.Error().Code));
        EXPECT_EQ(parser.Error().Message + QStringLiteral(" @") + QString::number(parser.Error().Col), expected) << text;
        // A failed parse must leave no partial tree behind for a caller to pick up.
        EXPECT_EQ(parser.Result(), nullptr);
    }

    QStringList seen;
    // Prepares a parser whose handler records the names it is offered and refuses "y". The handler
    // holds references to the list and to the parser, so both have to live until the parse is
    // over. The text goes on with "z" and "w" after the refused name, and a parser that read on
    // would add them to the list.
    const auto refuseY = [&](TZynExprParser &Parser) {
        Parser.SetSource(QStringLiteral("x+y*z+MIN(w,2)"));
        Parser.Handlers.OnSymbolicVariable = [&](TZynExprSymbolicVar &, const QString &Name) {
            seen.append(Name);
            if (Name == QLatin1String("y"))
                Parser.Fail(QStringLiteral("no y"));
        };
    };
    TZynExprParserX parser;
    refuseY(parser);
    EXPECT_FALSE(parser.TryExecute());
    // The flag separates a handler's refusal from a grammar error; for a refusal the message is
    // the handler's own text and not one from ErrorText.
    EXPECT_FALSE(parser.Error().Syntax);
    EXPECT_EQ(parser.Error().Message, QStringLiteral("no y"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(parser.CurrentColumn(), 6); // reading stopped after "y"

    // Execute raises the handler's message as it stands.
    seen.clear();
    TZynExprParserX raising;
    refuseY(raising);
    // The syntax error clause stands first so that such an error fails the test there and is not
    // taken by the more general clause after it.
    try {
        raising.Execute();
        ADD_FAILURE() << "no error";
    } catch (const TZynSyntaxError &) {
        ADD_FAILURE() << "a handler's refusal is no syntax error";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("no y"));
    }

    // The parser serves again after a failure.
    parser.SetSource(QStringLiteral("2*3"));
    parser.Handlers = {};
    ASSERT_TRUE(parser.TryExecute());
    EXPECT_EQ(parser.Result()->Evaluate().ToDouble(), 6);
}

TEST(Parser, ErrorLineAndColumnAfterALineBreak)
{
    try {
        parse(QStringLiteral("1 +\r\n)"));
        FAIL();
    } catch (const TZynSyntaxError &e) {
        // The carriage return and line feed count as one line break. The column starts afresh
        // after it, so the bracket, first on its line, gets column 2 as a first character does
        // anywhere.
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Col(), 2);
        EXPECT_EQ(e.message(), QStringLiteral("invalid FactorPower"));
    }
}

TEST(Parser, ErrorTexts)
{
    // Samples of each kind of code: a missing token, an unexpected token, a rule that matched no
    // alternative (123 and 146), the separate code for trailing text, and the fallback for a
    // number without a message. Inserting a token or rule in the numbering would shift these
    // pairs.
    EXPECT_EQ(TZynExprParser::ErrorText(0), QStringLiteral("EOF expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(1), QStringLiteral("integer_ expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(10), QStringLiteral("\"OR\" expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(34), QStringLiteral("\"@SUP{\" expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(119), QStringLiteral("\"FALSE\" expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(120), QStringLiteral("not expected"));
    EXPECT_EQ(TZynExprParser::ErrorText(123), QStringLiteral("invalid CurrencyNumberLiteral"));
    EXPECT_EQ(TZynExprParser::ErrorText(146), QStringLiteral("invalid Expression"));
    EXPECT_EQ(TZynExprParser::ErrorText(200), QStringLiteral("Text after end of valid expression"));
    EXPECT_EQ(TZynExprParser::ErrorText(999), QStringLiteral("Error: 999"));
}

TEST(Parser, DeepTextsAreRefusedNotOverflowed)
{
    const QString tooDeep = QStringLiteral("Expression nested too deeply");
    // True only for a syntax error with exactly the depth message. A successful parse and any
    // other syntax error both give false.
    const auto refused = [&](const QString &Text) {
        try {
            parse(Text);
        } catch (const TZynSyntaxError &e) {
            return e.message() == tooDeep;
        }
        return false;
    };
    // Brackets leave no node in the tree, so this text would yield a single number; what has to be
    // limited here is the nesting of the parser's own calls.
    EXPECT_TRUE(refused(QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'))));
    // No brackets here, but sums group to the left, so each plus sign puts the tree so far one
    // level deeper. The limit must therefore count tree depth as well as nesting in the text.
    EXPECT_TRUE(refused(QStringLiteral("1+").repeated(5000) + QLatin1Char('1')));
    EXPECT_TRUE(refused(QStringLiteral("NOT ").repeated(5000) + QLatin1Char('x')));
    // Powers group to the right, so this chain deepens on the other side from the sum above.
    EXPECT_TRUE(refused(QStringLiteral("2^").repeated(5000) + QLatin1Char('2')));
    EXPECT_TRUE(refused(QStringLiteral("sin(").repeated(5000) + QLatin1Char('x') + QString(5000, QLatin1Char(')'))));
    EXPECT_TRUE(refused(QStringLiteral("@RT{").repeated(5000) + QLatin1Char('x') + QString(5000, QLatin1Char('}'))));
    // Ordinary depth is fine, also a long flat list.
    EXPECT_FALSE(refused(QString(50, QLatin1Char('(')) + QLatin1Char('1') + QString(50, QLatin1Char(')'))));
    // The deepest trees allowed can still be walked.
    TZynExprPtr deep = parse(QStringLiteral("x-").repeated(TZynExprParser::kMaxTreeDepth - 2) + QLatin1Char('1'));
    // With n repeats the text gives n Subtract nodes and a leaf under the lowest, n + 1 levels;
    // kMaxTreeDepth - 2 repeats thus make kMaxTreeDepth - 1 levels. Writing the markup, cloning
    // and comparing must each get through a tree of that height.
    EXPECT_EQ(parse(deep->GetMarkup(true))->GetMarkup(true), deep->GetMarkup(true));
    EXPECT_TRUE(deep->Clone()->Equals(deep.get()));
    // 998 plus signs join 999 ones, so the sum also shows that no term was lost.
    EXPECT_EQ(parse(QStringLiteral("1+").repeated(998) + QLatin1Char('1'))->Evaluate().ToDouble(), 999);
    const QString nested = QStringLiteral("sin(").repeated(240) + QLatin1Char('x') + QString(240, QLatin1Char(')'));
    EXPECT_EQ(parse(nested)->GetTreeText().count(QLatin1String("sin[")), 240);
    // Builds the elements 0 to 19999. They are siblings under one list node, so the length of a
    // list must not count towards the depth limit.
    QString list = QStringLiteral("[0");
    for (int i = 1; i < 20000; ++i)
        list += QLatin1Char(',') + QString::number(i);
    EXPECT_EQ(parse(list + QLatin1Char(']'))->GetChildCount(), 20000);
}

// --- Numbers ---------------------------------------------------------------------

TEST(Parser, NumbersRememberTheirDigits)
{
    const struct {
        const char *Text;
        // The text a number shows is kept apart from its value: leading and trailing zeros
        // survive, as in "007" and "2.50", and only a bare final point is dropped.
        const char *ValueText;
        double Value;
    } cases[] = {
        {"5", "5", 5},           {"2.50", "2.50", 2.5},    {"5.", "5", 5},
        {".5", ".5", 0.5},       {"007", "007", 7},        {"0", "0", 0},
        {"123456789012345678", "123456789012345678", 123456789012345678.0},
        {"0.1", "0.1", 0.1},
        {"999999999999999", "999999999999999", 999999999999999.0},
        {"1000000000000000", "1000000000000000", 1e15},
    };
    for (const auto &c : cases) {
        TZynExprPtr t = parse(QString::fromUtf8(c.Text));
        const Variant v = t->Evaluate();
        ASSERT_TRUE(v.isZynData()) << c.Text;
        EXPECT_EQ(v.ToString(), QString::fromUtf8(c.ValueText)) << c.Text;
        // Compared exactly, without tolerance. The 18-digit row is above 2^53, so its double is
        // rounded just as the compiler rounds the constant in the table, while the text still has
        // all its digits.
        EXPECT_EQ(v.ToDouble(), c.Value) << c.Text;
    }
    // A lone point is no number.
    try {
        // This must fail in the conversion to a number, with ConvertError. Both a successful parse
        // and a syntax error fail the test.
        parse(QStringLiteral("."));
        FAIL();
    } catch (const TZynSyntaxError &) {
        FAIL();
    } catch (const ConvertError &) {
    }
}

TEST(Parser, ANumberThatIsTheWholeTextKeepsItsDigitsWhenTheTextChanges)
{
    // A text that owns its characters, changed after the parse; a text over
    // characters it does not own, which are overwritten; a number inside a
    // longer text.
    const auto digitsOf = [](const TZynExpr *Node) {
        // The cast is unchecked: the node passed in must be a number literal.
        return static_cast<const TZynExprLiteral *>(Node)->Value().ToString();
    };
    QString owned = QStringLiteral("0.333");
    // A QStringLiteral refers to static characters. Detaching gives the string a buffer of its
    // own, so the later write is made to a string that owns its text.
    owned.detach();
    char16_t raw[] = u"12.5e";
    // The view covers four characters, "12.5", and copies none of them. The "e" behind it lies
    // outside the view, so a reader that ran past the given length would meet it.
    QString overRaw = QString::fromRawData(reinterpret_cast<const QChar *>(raw), 4);
    QString inside = QStringLiteral("0.25+x");
    TZynExprPtr fromOwned, fromRaw, fromInside;
    for (auto [text, result] : {std::pair{&owned, &fromOwned}, {&overRaw, &fromRaw}, {&inside, &fromInside}}) {
        TZynExprParserX parser;
        // Each parser is gone at the end of its pass, before the characters change, so from then
        // on the trees depend only on what they kept themselves.
        parser.BorrowSource(*text);
        ASSERT_TRUE(parser.TryExecute()) << text->toStdString();
        *result = parser.TakeResult();
    }
    owned[0] = QLatin1Char('9');
    // This write goes around QString, so no copy on write steps in. The literal can still read
    // "12.5" only if it took its own copy of the digits.
    raw[0] = u'7';
    inside[0] = QLatin1Char('8');
    EXPECT_EQ(digitsOf(fromOwned.get()), QStringLiteral("0.333"));
    EXPECT_EQ(digitsOf(fromRaw.get()), QStringLiteral("12.5"));
    EXPECT_EQ(digitsOf(fromInside->GetChild(0)), QStringLiteral("0.25"));
}

TEST(Parser, TellsWhetherATreeMayReachOutsideItsText)
{
    StubProblem p;
    const struct {
        const char *Text;
        // One outside part is enough to mark the whole tree, as the list "[1,~a]" shows, and plain
        // string literals count too. Arithmetic on symbols and bare number forms does not.
        bool Outside;
    } cases[] = {
        {"(x-1)(x+1)", false}, {"sin(2x)+|x|", false}, {"@CNUM{1234.5}", false}, {"~price", true},
        {"2*@graph.slope", true}, {"MATH(2+3)", true}, {"\"Paris\"", true}, {"[1,~a]", true},
        {"SYMEQ(\"5\",\"5\",\"anyform\")", true},
    };
    for (const auto &c : cases) {
        QString prepared = QString::fromUtf8(c.Text);
        // Needed for the row with "|x|", as this test drives the parser itself and does not go
        // through parse().
        TZynExprParser::MarkClosingBars(prepared);
        TZynExprParserX parser;
        parser.SetSource(prepared);
        parser.Problem = &p;
        ASSERT_TRUE(parser.TryExecute()) << c.Text;
        // The answer belongs to the parser, not to the tree, so it is read while the parser still
        // exists.
        EXPECT_EQ(parser.MayReachOutside(), c.Outside) << c.Text;
    }
}

TEST(Parser, FormattedNumberLiterals)
{
    const struct {
        const char *Text;
        // Each sign notation negates once. "@NEGP{-5}" negates minus five and gives 5, shown
        // without brackets; in "@CURR{-(5)}" the brackets negate and the minus negates again,
        // giving 5.
        double Value;
        const char *ValueText;
        // The markup is a normal form and may differ from the source: "@CURR{-(5)}" comes back as
        // "@CURR{5}", and NUM("1,250") as "@CNUM{1250}". A minus before a grouped number also
        // costs the trailing zero, so -1234.50 is kept as -1234.5.
        const char *Markup;
    } cases[] = {
        {"@NEGP{5}", -5, "(5)", "@NEGP{5}"},
        {"@NEGP{-5}", 5, "5", "@NEGP{-5}"},
        {"@NEGP{5.50}", -5.5, "(5.50)", "@NEGP{5.50}"},
        {"@CURR{-(5)}", 5, "$5", "@CURR{5}"},
        {"@CURR{3.50}", 3.5, "$3.50", "@CURR{3.50}"},
        {"@CURR{(3)}", -3, "$(3)", "@CURR{(3)}"},
        {"@CNUM{1234.5}", 1234.5, "1,234.5", "@CNUM{1234.5}"},
        {"@CNUM{1234.50}", 1234.5, "1,234.50", "@CNUM{1234.50}"},
        {"@CNUM{-1234.50}", -1234.5, "-1,234.5", "@CNUM{-1234.5}"},
        {"@CNUM{$1234}", 1234, "$1,234", "@CNUM{$1234}"},
        {"@CNUM{(1234567)}", -1234567, "(1,234,567)", "@CNUM{(1234567)}"},
        {"NUM(\"1,250\")", 1250, "1,250", "@CNUM{1250}"},
    };
    for (const auto &c : cases) {
        TZynExprPtr t = parse(QString::fromUtf8(c.Text));
        const Variant v = t->Evaluate();
        EXPECT_EQ(v.ToDouble(), c.Value) << c.Text;
        EXPECT_EQ(v.ToString(), QString::fromUtf8(c.ValueText)) << c.Text;
        EXPECT_EQ(t->GetMarkup(true), QString::fromUtf8(c.Markup)) << c.Text;
        // A grouped number's source text reads back to the same value.
        if (QByteArray(c.Text).startsWith("@CNUM"))
            EXPECT_EQ(parse(t->GetMarkup(true))->Evaluate().ToDouble(), c.Value) << c.Text;
    }
}

// The text a formatted-number literal keeps is what the answer field shows
// as a correct answer: the answer language and the equation markup both read
// it back to the same number, under the problem's number settings too.
TEST(Parser, FormattedNumberTextsReadBack)
{
    const char *const forms[] = {
        "@NEGP{5}", "@NEGP{-5}", "@NEGP{5.50}", "@NEGP{-5.50}", "@NEGP{0}", "@NEGP{1234567}",
        "@CURR{5}", "@CURR{-5}", "@CURR{(5)}", "@CURR{-(5)}", "@CURR{3.50}", "@CURR{-3.50}", "@CURR{(0.25)}",
        "@CURR{1234567.5}", "@CNUM{1234.5}", "@CNUM{-1234.50}", "@CNUM{$1234}", "@CNUM{-$1234}",
        "@CNUM{$(1234)}", "@CNUM{(1234567)}", "@CNUM{-(12)}", "@CNUM{-$(0.5)}",
    };
    StubProblem plain;
    StubProblem si;
    // The stub has separate switches for the grouping and for the decimal comma; this setting
    // turns on both.
    si.SIComma = true;
    si.SIDecimal = true;
    StubProblem euro;
    euro.Currency = QStringLiteral("\u20AC");
    euro.CurrencyKind = currEuro;
    const struct {
        const char *name;
        ProblemContext *problem;
        TCurrencyType currency;
        // Tells the checks below that a comma in shown text is the decimal sign and not a grouping
        // mark.
        bool siDecimal;
    } settings[] = {
        {"no problem", nullptr, currDollar, false},
        {"plain", &plain, currDollar, false},
        {"SI", &si, currDollar, true},
        {"euro", &euro, currEuro, false},
    };
    // Runs the 22 forms under each of the four settings. Failures name the form and the setting,
    // and an unreadable form moves on to the next one so that it does not hide the others.
    for (const auto &set : settings) {
        ParseOptions o;
        o.Problem = set.problem;
        for (const char *form : forms) {
            const QString where = QString::fromUtf8(form) + QStringLiteral(" (") + QLatin1String(set.name) + QLatin1Char(')');
            TZynExprPtr t = parse(QString::fromUtf8(form), o);
            const Variant value = t->Evaluate();
            const QString kept = t->GetMarkup(true);

            // The answer language: the same number, shown the same way.
            TZynExprPtr again;
            try {
                again = parse(kept, o);
            } catch (const std::exception &) {
                ADD_FAILURE() << qPrintable(where) << ": the answer language cannot read " << qPrintable(kept);
                continue;
            }
            const Variant back = again->Evaluate();
            EXPECT_EQ(back.ToDouble(), value.ToDouble()) << qPrintable(where) << " kept as " << qPrintable(kept);
            EXPECT_EQ(back.ToString(), value.ToString()) << qPrintable(where) << " kept as " << qPrintable(kept);
            // Writing the reread tree must give the same text again, so the kept form is stable
            // from the first writing on.
            EXPECT_EQ(again->GetMarkup(true), kept) << qPrintable(where);

            // The equation markup: it reads the text and shows that number.
            TKivEqDocument doc;
            // The document gets its settings through its own setters, not from the problem. The
            // currency is converted by number, so the enumerators used here must have equal values
            // in both types.
            doc.SetCurrencyType(TKivEqCurrency(set.currency));
            doc.SetSIComma(set.siDecimal);
            doc.SetSICommaDecimal(set.siDecimal);
            try {
                doc.SetText(kept);
            } catch (const std::exception &) {
                ADD_FAILURE() << qPrintable(where) << ": the equation markup cannot read " << qPrintable(kept);
                continue;
            }
            QString shown = doc.GetText();
            // ParseNumberText is not told about the decimal comma, so "1 234,5" is turned into "1
            // 234.5" first. Under the other settings a comma groups digits, and replacing it would
            // change the number.
            if (set.siDecimal)
                shown.replace(QLatin1Char(','), QLatin1Char('.')); // grouping blanks are dropped by the reader
            EXPECT_EQ(ParseNumberText(shown, set.currency), value.ToDouble())
                << qPrintable(where) << " kept as " << qPrintable(kept) << " shown as " << qPrintable(shown);
        }
    }
}

TEST(Parser, FormattedNumbersFollowTheProblemsSettings)
{
    StubProblem si;
    si.SIComma = true;
    si.SIDecimal = true;
    ParseOptions o;
    o.Problem = &si;
    TZynExprPtr t = parse(QStringLiteral("@CNUM{1234.5}"), o);
    // Only the shown text follows the settings. The markup keeps a decimal point and no grouping,
    // so it does not depend on the problem it was written under.
    EXPECT_EQ(t->Evaluate().ToString(), QStringLiteral("1 234,5"));
    EXPECT_EQ(t->GetMarkup(true), QStringLiteral("@CNUM{1234.5}"));
    EXPECT_EQ(t->Evaluate().ToDouble(), 1234.5);
}

// --- Handlers and modes -----------------------------------------------------------

TEST(Parser, ModelModeMakesParametersSymbols)
{
    QStringList seen;
    ParseOptions o;
    o.ModelMode = true;
    o.Handlers.OnSymbolicVariable = [&](TZynExprSymbolicVar &, const QString &Name) { seen << Name; };
    // Supplies 4 for "p" and 10 for any other name, so the expression below is 4 * 10 + 10 = 50.
    o.Handlers.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &Name) {
        return Variant(Name == QLatin1String("p") ? 4.0 : 10.0);
    };
    TZynExprPtr t = parse(QStringLiteral("~p*x + ~[q]"), o);
    // The handler is called in reading order and gets bare names: the tilde of "~p" and the
    // brackets of "~[q]" are already gone.
    EXPECT_EQ(seen, QStringList({QStringLiteral("p"), QStringLiteral("x"), QStringLiteral("q")}));
    EXPECT_EQ(t->Evaluate().ToDouble(), 50);
    EXPECT_TRUE(t->GetChild(0)->GetChild(0)->Is(TZynExprClass::SymbolicVar));

    // Without model mode the same text refers to problem variables.
    TZynExprPtr refs = parse(QStringLiteral("~p"));
    EXPECT_TRUE(refs->Is(TZynExprClass::Variable));

    // The handler may refuse a name; the parse ends with its error.
    o.Handlers.OnSymbolicVariable = [](TZynExprSymbolicVar &, const QString &Name) {
        if (Name != QLatin1String("x"))
            throw TarnwellError(QStringLiteral("Parameter %1 does not exist in model M").arg(Name));
    };
    // The options still have model mode on. This handler throws where the earlier test called
    // Fail, and its message must come through parse() unchanged.
    EXPECT_EQ(errorOf([&] { parse(QStringLiteral("x + y"), o); }),
              QStringLiteral("Parameter y does not exist in model M"));
}

TEST(Parser, TreesMayOutliveOrBeFreedOffTheirThread)
{
    // Freed node blocks are kept per thread for the next tree: trees made on
    // one thread and freed on another, trees that outlive their thread, and
    // trees too large for the cache all stay sound (and leak nothing).
    const QString text = QStringLiteral("(x-1)(x+1)+2^x/3-|y|");
    TZynExprPtr made = parse(text);
    // Taken now because the worker destroys this tree; the text is the yardstick for the trees
    // made later.
    const QString markup = made->GetMarkup(true);
    // 400 sums, 400 products and 801 leaves, about 1600 nodes, to exceed what a thread keeps for
    // reuse.
    const QString large = QStringLiteral("x*2+").repeated(400) + QLatin1Char('1');
    std::vector<TZynExprPtr> fromWorker;
    // The lambda works on this function's variables by reference, so nothing here may touch them
    // until the join.
    std::thread worker([&] {
        made.reset();
        for (int i = 0; i < 3; ++i)
            fromWorker.push_back(parse(text));
        parse(large).reset();
        fromWorker.push_back(parse(large));
    });
    // After the join the worker and its thread storage are gone, but the four trees it made are
    // still held here.
    worker.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fromWorker[size_t(i)]->GetMarkup(true), markup);
    EXPECT_EQ(fromWorker.back()->GetChildCount(), 2);
    // Frees on this thread the nodes allocated by the worker. The parses that follow may be given
    // those same blocks and must still build correct trees.
    fromWorker.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parse(text)->GetMarkup(true), markup);
}

TEST(Parser, CachedNodeBlocksAreNoLeak)
{
#ifdef PARSER_TEST_LEAK_CHECK
    // Freed blocks wait in the thread's cache, poisoned against use after
    // free; the leak checker, which reads no poisoned memory, must still find
    // every one of them.
    for (int i = 0; i < 4; ++i)
        parse(QStringLiteral("(x-1)(x+1)+2^x/3-|y|+a*b*c*d*e*f")).reset();
    // The recoverable check can be called in the middle of a run: it returns zero when nothing
    // leaked and does not end the process or rule out later checks.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    GTEST_SKIP() << "no leak checker in this build";
#endif
}

TEST(Parser, AFreedNodeIsPoisonedUntilItsBlockIsTakenAgain)
{
#ifdef TZYN_NODE_CACHE_POISON
    // A node freed into the thread's cache reads as freed memory, all but
    // the link in its last word; the next node of its size takes the block
    // and may use every byte of it.
    auto first = std::make_unique<TZynExprLiteral>(Variant(1.5));
    // The address is kept only to ask about its poisoning and to compare it. Reading through it
    // after the reset would itself be a use after free.
    auto *block = reinterpret_cast<char *>(first.get());
    first.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    // The middle of the node is tested as well as its start, since one poisoned byte at the front
    // would not show that the body is covered.
    EXPECT_TRUE(__asan_address_is_poisoned(block + sizeof(TZynExprLiteral) / 2));
    auto second = std::make_unique<TZynExprLiteral>(Variant(2.5));
    // ASSERT, because the check after it says something about reuse only if this is the same
    // block. No other node may be created between the reset and this allocation, or it could take
    // the block first.
    ASSERT_EQ(reinterpret_cast<char *>(second.get()), block);
    // A null result means that no byte of the range is poisoned, including the last word that held
    // the link while the block was waiting.
    EXPECT_EQ(__asan_region_is_poisoned(block, sizeof(TZynExprLiteral)), nullptr);
    EXPECT_EQ(second->Evaluate().ToDouble(), 2.5);
#else
    GTEST_SKIP() << "no address sanitizer in this build";
#endif
}
