/*
 * Checks how equation text is cut into numbers, function names, variable references and plain
 * text, and what a document makes of those cuts. The first tests drive a parser directly: set its
 * options, give it a text, then pull tokens until none is left and compare their kinds and texts.
 * One test covers the separate parse that accepts a string only if the whole of it is a number.
 * The last tests work through a document, where measuring gives row text its token kinds, and
 * compare the resulting runs and the markup written from them.
 */
#include "EqTestSupport.h"
#include "equation/KivEqTextParser.h"
#include "utils/Win1252.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The defaulted equality compares kind and text, so a whole token list can be checked with a
// single EXPECT_EQ.
struct Tok {
    int kind;
    QString text;
    bool operator==(const Tok &) const = default;
};

// googletest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as Tok. Without it a failed comparison would not show tokens in this readable form.
void PrintTo(const Tok &t, std::ostream *os)
{
    *os << "(" << t.kind << ", \"" << t.text.toStdString() << "\")";
}

// Only the text is replaced here, so options and callbacks set on the parser before the call stay
// in force. The loop relies on NextToken moving forward, even for characters it does not
// recognise.
std::vector<Tok> tokenize(TKivEqTextParser &parser, const QString &text)
{
    std::vector<Tok> out;
    parser.SetText(text);
    while (parser.HasMore()) {
        const int kind = parser.NextToken();
        // Token() gives the text of the token just read, so it is asked for after NextToken().
        out.push_back({kind, parser.Token()});
    }
    return out;
}

// Latin-1 turns a byte into the code point of the same number. That suits the ASCII literals here,
// but not Windows-1252 byte 128, which is why the euro sign goes through win1252::toUnicode.
QString L(const char *s)
{
    return QString::fromLatin1(s);
}

// Options a document gives its rows: grouping commas on, nothing else.
TKivEqTextParser documentParser()
{
    TKivEqTextParser p;
    p.AllowCommaNumbers = true;
    return p;
}

} // namespace

TEST(Tokenizer, NumbersWithGroupingCommas)
{
    TKivEqTextParser p = documentParser();
    struct Case { const char *text; std::vector<Tok> tokens; };
    // A comma joins a number only after one to three leading digits and before three more.
    // "1,2345" therefore gives 1,234 and then a new integer 5, while "1234,567" has too many
    // digits in front and "12,34" too few behind, so both split at the comma. A sign or a leading
    // point stays text.
    const Case cases[] = {
        {"12,345.5", {{tkFloat, L("12,345.5")}}},
        {"1,2345", {{tkInteger, L("1,234")}, {tkInteger, L("5")}}},
        {"1234,567", {{tkInteger, L("1234")}, {tkComma, L(",")}, {tkInteger, L("567")}}},
        {"1,234,567", {{tkInteger, L("1,234,567")}}},
        {"12,34", {{tkInteger, L("12")}, {tkComma, L(",")}, {tkInteger, L("34")}}},
        {"1.2.3", {{tkFloat, L("1.2")}, {tkText, L(".")}, {tkInteger, L("3")}}},
        {"x2y", {{tkText, L("x")}, {tkInteger, L("2")}, {tkText, L("y")}}},
        {"-5", {{tkText, L("-")}, {tkInteger, L("5")}}},
        {".5", {{tkText, L(".")}, {tkInteger, L("5")}}},
    };
    // One parser reads the cases in turn, so nothing may carry over from the text before.
    for (const Case &c : cases)
        EXPECT_EQ(tokenize(p, L(c.text)), c.tokens) << c.text;

    p.SetText(L("12,345.5"));
    p.NextToken();
    EXPECT_DOUBLE_EQ(p.Value(), 12345.5);
}

TEST(Tokenizer, NegativeParenthesesAndCurrency)
{
    TKivEqTextParser p = documentParser();
    p.AllowNegParens = true;
    p.SetText(L("(12)"));
    EXPECT_EQ(p.NextToken(), tkInteger);
    EXPECT_EQ(p.Token(), L("(12)"));
    EXPECT_DOUBLE_EQ(p.Value(), -12);
    EXPECT_FALSE(p.HasMore());

    // An unclosed bracket is still swallowed by the number token, as nothing is left afterwards,
    // but it does not negate: the value is 12, not -12.
    p.SetText(L("(12"));
    EXPECT_EQ(p.NextToken(), tkInteger);
    EXPECT_DOUBLE_EQ(p.Value(), 12);
    EXPECT_FALSE(p.HasMore());

    p.AllowDollarNumbers = true;
    // A lone currency sign counts as an integer token with the value 0. TryParseEqNumber, tested
    // below, refuses the same text.
    EXPECT_EQ(tokenize(p, L("$")), (std::vector<Tok>{{tkInteger, L("$")}}));
    p.SetText(L("$"));
    p.NextToken();
    EXPECT_DOUBLE_EQ(p.Value(), 0);
    // Only the document's currency counts.
    p.CurrencyType = ecEuro;
    // Byte 128 in Windows-1252 is the euro sign, U+20AC in Unicode.
    const QString euro(win1252::toUnicode(128));
    EXPECT_EQ(tokenize(p, euro + L("5")), (std::vector<Tok>{{tkInteger, euro + L("5")}}));
    EXPECT_EQ(tokenize(p, L("$5")), (std::vector<Tok>{{tkText, L("$")}, {tkInteger, L("5")}}));
}

TEST(Tokenizer, FunctionNames)
{
    TKivEqDocument doc;
    TKivEqTextParser p = documentParser();
    p.SetFunctionList(&doc.FunctionList());
    struct Case { const char *text; std::vector<Tok> tokens; };
    // Matching ignores case and the token keeps the typed spelling, but the one-letter names are
    // stricter: "e" is a function, while "E" and "I" are text. The start of a name is not enough,
    // so "ar" falls apart into single letters.
    const Case cases[] = {
        {"sinh", {{tkFunction, L("sinh")}}},
        {"sinx", {{tkFunction, L("sin")}, {tkText, L("x")}}},
        {"E", {{tkText, L("E")}}},
        {"e", {{tkFunction, L("e")}}},
        {"I", {{tkText, L("I")}}},
        {"LOG", {{tkFunction, L("LOG")}}},
        {"Exp", {{tkFunction, L("Exp")}}},
        {"arccsch2", {{tkFunction, L("arccsch")}, {tkInteger, L("2")}}},
        {"xln", {{tkText, L("x")}, {tkFunction, L("ln")}}},
        {"ar", {{tkText, L("a")}, {tkText, L("r")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokenize(p, L(c.text)), c.tokens) << c.text;
    // A short list where names are the starts of others and short names sort
    // between longer ones: the longest name at the position wins.
    const QStringList names{L("a"), L("ab"), L("abd"), L("azz"), L("b"), L("ba"), L("bab")};
    // The list is declared before the parser that gets its address, so it is destroyed after it.
    TKivEqTextParser own = documentParser();
    own.SetFunctionList(&names);
    // A failed longer name has to fall back to a shorter one. "AZ" begins like "azz" but ends too
    // soon, so the match returns to "a", past "ab" and "abd", which sort in between.
    const Case ownCases[] = {
        {"abc", {{tkFunction, L("ab")}, {tkText, L("c")}}},
        {"abd", {{tkFunction, L("abd")}}},
        {"ac", {{tkFunction, L("a")}, {tkText, L("c")}}},
        {"AZ", {{tkFunction, L("A")}, {tkText, L("Z")}}},
        {"bax", {{tkFunction, L("ba")}, {tkText, L("x")}}},
        {"bb", {{tkFunction, L("b")}, {tkFunction, L("b")}}},
        {"x", {{tkText, L("x")}}},
        {"azzz", {{tkFunction, L("azz")}, {tkText, L("z")}}},
    };
    for (const Case &c : ownCases)
        EXPECT_EQ(tokenize(own, L(c.text)), c.tokens) << c.text;
    // Without a list no name is a function.
    TKivEqTextParser plain = documentParser();
    EXPECT_EQ(tokenize(plain, L("ln")), (std::vector<Tok>{{tkText, L("l")}, {tkText, L("n")}}));
}

TEST(Tokenizer, VariableReferences)
{
    TKivEqTextParser p = documentParser();
    int asked = 0;
    // The position counts from 1 and points behind the tilde: for "~abc" it is 2, and mid(1)
    // starts with "ab". The count leaves the tilde out, so 2 yields the three-character token
    // "~ab".
    p.OnVarExists = [&](TKivEqTextParser &, const QString &text, int pos, int &count) {
        ++asked;
        if (text.mid(pos - 1).startsWith(L("ab"))) {
            count = 2;
            return true;
        }
        return false;
    };
    EXPECT_EQ(tokenize(p, L("~abc")), (std::vector<Tok>{{tkVariable, L("~ab")}, {tkText, L("c")}}));
    EXPECT_EQ(tokenize(p, L("~q")), (std::vector<Tok>{{tkText, L("~")}, {tkText, L("q")}}));
    // The callback ran once for each tilde; letters without one do not ask.
    EXPECT_EQ(asked, 2);
    // A callback that claims more than the text holds gets the rest.
    p.OnVarExists = [](TKivEqTextParser &, const QString &, int, int &count) {
        count = 1000;
        return true;
    };
    EXPECT_EQ(tokenize(p, L("~xy")), (std::vector<Tok>{{tkVariable, L("~xy")}}));
    p.OnVarExists = [](TKivEqTextParser &, const QString &, int, int &count) {
        // A negative count acts as zero: the tilde alone becomes the variable token and the parser
        // still moves on to the x.
        count = -7;
        return true;
    };
    EXPECT_EQ(tokenize(p, L("~x")), (std::vector<Tok>{{tkVariable, L("~")}, {tkText, L("x")}}));
}

TEST(Tokenizer, TryParseEqNumber)
{
    const QString pound(win1252::toUnicode(163));
    struct Case {
        QString text;
        unsigned flags;
        TKivEqCurrency currency;
        bool ok;
        double value;
    };
    // Flags are bits that add up: 3 is 1 + 2, so "$1,000" passes with grouping and currency but
    // fails with 1 alone. Likewise 49 is 1 + 16 + 32, and without the 1 the text "1 234,5" is
    // refused. The 400 nines exceed the range of a double, which ends near 1.8e308, and count as a
    // failure.
    const Case cases[] = {
        {L("12"), 0, ecDollar, true, 12},
        {L("12.5"), 0, ecDollar, true, 12.5},
        {L("(12)"), 8, ecDollar, true, -12},
        {L("(12"), 8, ecDollar, false, 0},
        {L("-5"), 0, ecDollar, false, 0},
        {L("-5"), 4, ecDollar, true, -5},
        {L("- 5"), 4, ecDollar, false, 0},
        {L("$1,000"), 3, ecDollar, true, 1000},
        {L("$1,000"), 1, ecDollar, false, 0},
        {pound + L("12"), 2, ecPound, true, 12},
        {L("$12"), 2, ecPound, false, 0},
        {L("1 234,5"), 49, ecDollar, true, 1234.5},
        {L("1 234,5"), 48, ecDollar, false, 0},
        {L("1,234,567.25"), 1, ecDollar, true, 1234567.25},
        {L(".5"), 0, ecDollar, false, 0},
        {L(".5"), 64, ecDollar, true, 0.5},
        {L("5."), 0, ecDollar, true, 5},
        // Signs, currency and brackets alone are no numbers.
        {L("$"), 2, ecDollar, false, 0},
        {L("-"), 4, ecDollar, false, 0},
        {L("("), 8, ecDollar, false, 0},
        {L("()"), 8, ecDollar, false, 0},
        {L("."), 64, ecDollar, false, 0},
        {L("-$"), 6, ecDollar, false, 0},
        {L(" 5"), 0, ecDollar, false, 0},
        {L("5 "), 0, ecDollar, false, 0},
        {L(""), 0, ecDollar, false, 0},
        {L("x"), 0, ecDollar, false, 0},
        {QString(400, QLatin1Char('9')), 0, ecDollar, false, 0},
    };
    for (const Case &c : cases) {
        // The odd start value shows that a failed parse leaves the caller's variable untouched.
        double value = 777;
        EXPECT_EQ(TryParseEqNumber(c.text, value, c.currency, c.flags), c.ok) << c.text.toStdString() << " " << c.flags;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 777) << c.text.toStdString();
    }
}

TEST(Tokenizer, RowsRetokenizeTheirTextWhenMeasured)
{
    auto doc = fakeDocument();
    doc->SetInterpretFunctions(true);
    // The number is spread over two nodes on purpose: "12,3" and "45.5+sinx" must be joined before
    // they are split, or 12,345.5 could not come out as one run.
    doc->Add(text("12,3"));
    doc->Add(text("45.5+sinx"));
    doc->GetMetrics();
    QStringList runs;
    for (TKivEqNode *n : doc->GetChildren())
        runs << n->GetDebugText();
    EXPECT_EQ(runs, (QStringList{L("TKivEqText: 12,345.5(float)"), L("TKivEqText: +(text)"),
                                 L("TKivEqText: sin(function)"), L("TKivEqText: x(text)")}));
    EXPECT_EQ(doc->GetText(), L("@CNUM{12345.5}+sinx"));
    // Functions are only names while they are interpreted.
    doc->SetInterpretFunctions(false);
    // Measuring again joins the old runs "+", "sin" and "x" into one, so two children remain.
    doc->GetMetrics();
    EXPECT_EQ(doc->GetCount(), 2);
    EXPECT_EQ(doc->LastChild()->GetDebugText(), L("TKivEqText: +sinx(text)"));
}

TEST(Tokenizer, EveryTextOfALongRowSplitsInPlace)
{
    // Texts between structures each split into tokens: the long row holds,
    // in order, what each of its pieces gives in a row of its own, and every
    // run split off belongs to the row.
    const auto runsOf = [](TKivEqDocument &doc) {
        QStringList runs;
        for (TKivEqNode *n : doc.GetChildren()) {
            runs << n->GetDebugText();
            EXPECT_EQ(n->Parent(), &doc) << runs.size();
        }
        return runs;
    };
    QString markup;
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        // Even pieces look like "0-y,3" and odd ones like "7x+sin". The structure at the end keeps
        // a piece's last token from joining the number that starts the next.
        const QString piece = QString::number(i * 7) + (i % 2 ? L("x+sin") : L("-y,3")) + L("@Sup{2}");
        auto alone = fakeDocument();
        alone->SetInterpretFunctions(true);
        alone->SetText(piece);
        alone->GetMetrics();
        expected << runsOf(*alone);
        markup += piece;
    }
    auto doc = fakeDocument();
    doc->SetInterpretFunctions(true);
    doc->SetText(markup);
    doc->GetMetrics();
    // More than four runs a piece on average, so the comparison cannot pass on nearly empty lists.
    EXPECT_GT(expected.size(), 800);
    EXPECT_EQ(runsOf(*doc), expected);
    EXPECT_EQ(doc->GetText(), markup);
}

TEST(Tokenizer, NumberRunsWriteTheirNumberForms)
{
    struct Case {
        const char *typed;
        unsigned options; // 1 comma numbers, 2 dollar numbers, 4 neg parens, 8 SI comma, 16 SI decimal, 32 functions
        const char *markup;
    };
    // The number forms drop the grouping and write a decimal point, whatever was typed. A plain
    // dollar amount becomes CURR, but one with grouping becomes CNUM and keeps its sign inside.
    const Case cases[] = {
        {"1,234.5", 1, "@CNUM{1234.5}"},
        {"1,234.5", 0, "1,234.5"},
        {"$12", 3, "@CURR{12}"},
        {"$1,200", 3, "@CNUM{$1200}"},
        {"(12)", 5, "@NEGP{12}"},
        {"1 234,5", 1 | 8 | 16, "@CNUM{1234.5}"},
        {"3,5", 1 | 8 | 16, "3,5"}, // only the number forms swap the decimal comma
        {"logx", 32, "log x"},
        {"LOGX", 32, "LOG X"},
        {"logy", 32, "logy"},
        {"logx", 0, "logx"},
    };
    for (const Case &c : cases) {
        auto doc = fakeDocument();
        doc->SetAllowCommaNumbers(c.options & 1);
        doc->SetAllowDollarNumbers(c.options & 2);
        doc->SetAllowNegParens(c.options & 4);
        doc->SetSIComma(c.options & 8);
        doc->SetSICommaDecimal(c.options & 16);
        doc->SetInterpretFunctions(c.options & 32);
        CaretDriver editor(*doc);
        editor.Type(L(c.typed));
        EXPECT_EQ(doc->GetText(), L(c.markup)) << c.typed << " " << c.options;
    }
    // A tree written before it was measured has no kinds yet: plain text.
    auto doc = fakeDocument();
    doc->Add(text("1,234"));
    EXPECT_EQ(doc->GetText(), L("1,234"));
    doc->GetMetrics();
    EXPECT_EQ(doc->GetText(), L("@CNUM{1234}"));
}
