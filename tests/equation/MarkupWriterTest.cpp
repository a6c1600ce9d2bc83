#include "MarkupTestSupport.h"
#include "equation/KivEqChar.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqParser.h"
#include "equation/KivEqRow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads the markup and writes it back without measuring (text runs keep the
// kind text).
QString written(TKivEqDocument &doc, const QString &markup)
{
    doc.Clear();
    doc.SetText(markup);
    return doc.GetText();
}

struct RoundTrip {
    const char *markup;
    const char *written;
};

// Each case: the markup reads, writes the expected text, and that text reads
// back to a tree that writes the same text again.
void checkRoundTrips(TKivEqDocument &doc, std::initializer_list<RoundTrip> cases, bool measure)
{
    for (const RoundTrip &c : cases) {
        const QString markup = QString::fromUtf8(c.markup);
        const QString expected = QString::fromUtf8(c.written);
        const QString first = measure ? laidOutText(doc, markup) : written(doc, markup);
        EXPECT_EQ(first, expected) << markup;
        const QString second = measure ? laidOutText(doc, first) : written(doc, first);
        EXPECT_EQ(second, first) << markup;
    }
}

} // namespace

TEST(MarkupWriter, KeywordSpellingsAndStructureForms)
{
    auto doc = markupDocument();
    checkRoundTrips(*doc,
                    {
                        {"", ""},
                        {"x+1", "x+1"},
                        {"@sup{x}^{y}", "@Sup{x}@Sup{y}"},
                        {"_{i}@SUB{j}", "@Sub{i}@Sub{j}"},
                        {"@supsub{a;b;c}", "@SupSub{a;b;c}"},
                        {"@div{1;2}", "@DIV{1;2}"},
                        {"@DIVSM{;}", "@DIVSM{;}"},
                        {"@rt{x}@RT{x;3}", "@RT{x}@RT{x;3}"},
                        {"@OVERUNDR{a;b;c}@over{a;b}@Under{a;b}", "@OVERUNDER{a;b;c}@OVER{a;b}@UNDER{a;b}"},
                        {"@ldiv{a;b}@ldivq{a;b;c}", "@LDiv{a;b}@LDivQ{a;b;c}"},
                        {"@cis{a;b}@syndiv{a;b}", "@CIS{a;b}@SYNDIV{a;b}"},
                        {"@abs{x}@norml{x}@ABSR{x}", "@ABS{x}@NORML{x}@ABSR{x}"},
                        {"@tilde{x}@rep{x}@arrowl{x}@sidot{x}", "@TILDE{x}@REP{x}@ARROWL{x}@SIDOT{x}"},
                        {"@prime{f}@prime3{f}", "@PRIME{f}@PRIME3{f}"},
                        {"@cbracer{x}@vector{x}@dbracel{x}", "@CBRACER{x}@VECTOR{x}@DBRACEL{x}"},
                        {"@I{x}@b{y}", "@i{x}@b{y}"},
                        {"@SIZE{x}@size{y;+3}@SIZE{z;-2}", "@SIZE{x;1}@SIZE{y;3}@SIZE{z;-2}"},
                        {"@INPUT{a b}", "@INPUT{a b}"},
                        {"@CHECK{x=1;{a;b};{c;d}}", "@CHECK{x=1;{a;b};{c;d}}"},
                        // Matrix rows are padded to the longest row.
                        {"@MAT{{a;b};{c}}", "@MAT{{a;b};{c;}}"},
                        {"@tablel{{1};{};{2;3;4}}", "@TABLEL{{1;;};{;;};{2;3;4}}"},
                        // Integral and sum forms.
                        {"@INTEGRAL{;}", "@INTEGRAL{;}"},
                        {"@integral{0;1}@SUM{;n}", "@INTEGRAL{0;1}@SUM{;n}"},
                        {"&Integral;&CONTOURINTEGRAL;&sum;", "&integral;&contourintegral;&sum;"},
                        // Forms the writer never produces.
                        {"@NUM{12}{a}", "12a"},
                        {"@MNUM{x;;}", "x@DIV{;}"},
                    },
                    false);
}

TEST(MarkupWriter, EscapesAndEntities)
{
    auto doc = markupDocument();
    checkRoundTrips(*doc,
                    {
                        {"a\\&b", "a\\&b"},
                        {"\\{\\}\\@\\\\\\^\\_\\;\\'\\\"", "\\{\\}\\@\\\\\\^\\_\\;\\'\\\""},
                        // Escaped characters that no text run would take in are
                        // written plainly.
                        {"\\ \\%\\!", " %!"},
                        // An escaped letter, digit, "." or "~" stays escaped: plain, it
                        // would join the runs beside it and read back as part of a
                        // number or a name.
                        {"\\a", "\\a"},
                        {"5,20\\0nt", "5,20\\0nt"},
                        {"si\\nx", "si\\nx"},
                        {"1\\.5", "1\\.5"},
                        {"\\~p", "\\~p"},
                        {"&LT;&Gt;&le;&PlusMinus;", "&lt;&gt;&le;&plusminus;"},
                        {"&alpha;&OMEGA;", "&alpha;&omega;"},
                        {"&lbracket;x&RBracket;&lbrace;&rbrace;(y)", "&lbracket;x&rbracket;&lbrace;&rbrace;(y)"},
                        // An entity that no table knows stays a text run; its "&"
                        // and ";" are escaped, so it reads back as the same text.
                        {"&foo;", "\\&foo\\;"},
                        // "NUM" before "(" keeps its "N" escaped.
                        {"{NUM}(1)", "\\NUM(1)"},
                        {"\\NUM(1)", "\\NUM(1)"},
                        // An escaped "m" stays apart, so no "NUM" forms.
                        {"@DIV{nu\\m(x);1}", "@DIV{nu\\m(x);1}"},
                        {"@DIV{{nu}m(x);1}", "@DIV{\\num(x);1}"},
                        {"\\\"{NUM}(1)", "\\\"\\NUM(1)"},
                        {"xNUM(1)", "xNUM(1)"},
                        {"$1", "$1"},
                    },
                    false);
}

TEST(MarkupWriter, TextRunsEscapeSemicolonAndUnderscore)
{
    // Unescaped they would end an argument or open a subscript on reading.
    auto doc = markupDocument();
    doc->Add(std::make_unique<TKivEqText>(QStringLiteral("a;b_c")));
    const QString markup = doc->GetText();
    EXPECT_EQ(markup, QStringLiteral("a\\;b\\_c"));
    auto other = markupDocument();
    EXPECT_EQ(parseDescribe(*other, markup), QStringLiteral("'a' char:; 'b' char:_ 'c'"));
    EXPECT_EQ(other->GetText(), markup);
}

TEST(MarkupWriter, OperatorCaretIsEscaped)
{
    // A typed "^" is an operator; bare, it would open a superscript.
    auto doc = markupDocument();
    doc->Add(std::make_unique<TKivEqText>(QStringLiteral("x")));
    doc->Add(std::make_unique<TKivEqOp>(7));
    doc->Add(std::make_unique<TKivEqText>(QStringLiteral("2")));
    const QString markup = doc->GetText();
    EXPECT_EQ(markup, QStringLiteral("x\\^2"));
    auto other = markupDocument();
    EXPECT_EQ(parseDescribe(*other, markup), QStringLiteral("'x' char:^ '2'"));
    EXPECT_EQ(other->GetText(), markup);
}

TEST(MarkupWriter, NumberFormsAfterLayout)
{
    auto doc = markupDocument();
    checkRoundTrips(*doc,
                    {
                        {"@CNUM{1234.5}", "@CNUM{1234.5}"},
                        {"1,234,567", "@CNUM{1234567}"},
                        // CNUM is written only for numbers that hold the comma.
                        {"@CNUM{5}", "   5"},
                        {"12.5", "12.5"},
                        // An escaped digit after a number stays apart from it.
                        {"5,20\\0nt", "5,20\\0nt"},
                        {"12\\3", "12\\3"},
                    },
                    true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{1234.5}")), QStringLiteral("'1,234.5'"));

    // SI grouping with a blank and a decimal comma.
    doc = markupDocument();
    doc->SetSIComma(true);
    doc->SetSICommaDecimal(true);
    checkRoundTrips(*doc, {{"@CNUM{1234.5}", "@CNUM{1234.5}"}}, true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{1234.5}")), QStringLiteral("'1 234,5'"));

    doc = markupDocument();
    doc->SetAllowDollarNumbers(true);
    checkRoundTrips(*doc, {{"@CURR{12}", "@CURR{12}"}, {"$5", "@CURR{5}"}, {"@CURR{-12}", "-@CURR{12}"}}, true);
    doc->SetCurrencyType(ecEuro);
    checkRoundTrips(*doc, {{"@CURR{12}", "@CURR{12}"}}, true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CURR{12}")), QStringLiteral("'") + QChar(0x20AC) + "' '12'");

    // Without AllowNegParens the parentheses of NEGP are brackets, and the
    // number is positive from then on.
    doc = markupDocument();
    checkRoundTrips(*doc, {{"@NEGP{5}", "(5)"}, {"@NEGP{-5}", "5"}}, true);
    // With it they are part of the number, which stays negative.
    doc->SetAllowNegParens(true);
    checkRoundTrips(*doc, {{"@NEGP{5}", "@NEGP{5}"}, {"x@NEGP{1.5}+1", "x@NEGP{1.5}+1"}, {"@NEGP{-5}", "5"}},
                    true);
}

TEST(MarkupWriter, MixedNumbers)
{
    auto doc = markupDocument();
    checkRoundTrips(*doc,
                    {
                        {"@MNUM{2;1;3}", "@MNUM{2;1;3}"},
                        {"2 @DIV{1;3}", "@MNUM{2;1;3}"},
                        {"2\\ \\ @DIV{1;3}", "@MNUM{2;1;3}"},
                        // Only integers make mixed numbers.
                        {"2.5@DIV{1;3}", "2.5@DIV{1;3}"},
                        {"2@DIV{x;3}", "2@DIV{x;3}"},
                        {"2@DIV{1;3.5}", "2@DIV{1;3.5}"},
                        {"2@DIVSM{1;3}", "@MNUM{2;1;3}"},
                        {"2+@DIV{1;3}", "2+@DIV{1;3}"},
                        {"x@MNUM{1,000;1;3}", "x@MNUM{@CNUM{1000};1;3}"},
                    },
                    true);
    // Before layout every run is plain text, so no mixed number is written.
    EXPECT_EQ(written(*doc, QStringLiteral("@MNUM{2;1;3}")), QStringLiteral("2@DIV{1;3}"));

    // In authoring documents the markup makes one structure, and a whole
    // number followed by a fraction is written as it stands.
    doc->SetAuthoring(true);
    checkRoundTrips(*doc, {{"@MNUM{2;1;3}", "@MNUM{2;1;3}"}, {"2\\ @DIV{1;3}", "2 @DIV{1;3}"}}, true);
}

TEST(MarkupWriter, FunctionNames)
{
    auto doc = markupDocument();
    doc->SetInterpretFunctions(true);
    checkRoundTrips(*doc, {{"logx", "log x"}, {"LOGX+1", "LOG X+1"}, {"sinx", "sinx"}, {"log y", "log y"}}, true);
}

TEST(MarkupWriter, WritingBeforeAndAfterLayoutAgree)
{
    // Markup without numbers writes the same whether or not it was measured.
    const char *cases[] = {
        "@DIV{x+y;@RT{a;n}}@Sup{2}",
        "@MAT{{a;b};{c;d}}",
        "@CHECK{x=y;{a};{b}}",
        "@SIZE{@b{@i{z}};-3}",
        "&alpha;\\&x",
    };
    for (const char *c : cases) {
        auto doc = markupDocument();
        const QString markup = QString::fromLatin1(c);
        EXPECT_EQ(written(*doc, markup), markup);
        EXPECT_EQ(laidOutText(*doc, markup), markup);
    }
}

TEST(MarkupWriter, EmptyArgumentsWriteNothing)
{
    auto doc = markupDocument();
    doc->Add(std::make_unique<TKivEqDivide>());
    EXPECT_EQ(doc->GetText(), QStringLiteral("@DIV{;}"));
    TKivEqRow row;
    EXPECT_EQ(row.GetText(), QString());
}

TEST(MarkupWriter, NumbersKeepTheirValueThroughTheForms)
{
    // A number typed up to its decimal point keeps the point.
    auto doc = markupDocument();
    checkRoundTrips(*doc, {{"1,234.", "@CNUM{1234.}"}}, true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{1234.}")), QStringLiteral("'1,234.'"));

    // With the decimal comma, CURR and NEGP read the markup's "." back as the
    // document's ",", so 41,5 stays 41,5 and does not become 41 and ",5".
    doc = markupDocument();
    doc->SetSIComma(true);
    doc->SetSICommaDecimal(true);
    doc->SetAllowDollarNumbers(true);
    doc->SetAllowNegParens(true);
    checkRoundTrips(*doc, {{"@CURR{41.5}", "@CURR{41.5}"}, {"@NEGP{41.5}", "@NEGP{41.5}"}}, true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CURR{41.5}")), QStringLiteral("'$' '41,5'"));

    // Where parentheses make numbers negative, the parentheses of CNUM are
    // part of the number too.
    doc = markupDocument();
    doc->SetAllowDollarNumbers(true);
    doc->SetAllowNegParens(true);
    checkRoundTrips(*doc, {{"@CNUM{$(1234)}", "@CNUM{$(1234)}"}, {"@CNUM{($1234)}", "@CNUM{($1234)}"}}, true);
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{$(1234)}")), QStringLiteral("'$' '(1,234)'"));
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{($1234)}")), QStringLiteral("'($1,234)'"));
}

TEST(MarkupWriter, ANumberAFormWouldShowOtherwiseThanTypedKeepsItsText)
{
    // A form regroups and pads what it reads ("@CNUM{0200}" shows " 200"):
    // written in one, a saved answer would change at every save and read.
    const struct {
        const char *typed;
        const char *markup;
    } cases[] = {
        {"0,200", "0,200"},
        {"12,34", "12,34"},
        {"$0,200", "$0,200"},
        {"1,234", "@CNUM{1234}"},
        {"12,345.50", "@CNUM{12345.50}"},
        {"$1,234", "@CNUM{$1234}"},
    };
    for (const auto &c : cases) {
        auto doc = markupDocument();
        doc->SetAllowDollarNumbers(true);
        doc->Add(std::make_unique<TKivEqText>(QString::fromLatin1(c.typed)));
        doc->GetMetrics();
        const QString written = doc->GetText();
        EXPECT_EQ(written, QString::fromLatin1(c.markup)) << c.typed;
        auto again = markupDocument();
        again->SetAllowDollarNumbers(true);
        again->SetText(written);
        again->GetMetrics();
        EXPECT_EQ(again->GetText(), written) << c.typed;
        // And it shows what was typed.
        QString shown;
        for (int i = 0; i < again->GetCount(); ++i) {
            if (const auto *text = dynamic_cast<const TKivEqText *>(again->GetChild(i)))
                shown += text->Text();
            else if (const auto *ch = dynamic_cast<const TKivEqChar *>(again->GetChild(i)))
                shown += QLatin1Char(char(ch->Ch()));
        }
        EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << c.typed;
    }
}

TEST(MarkupWriter, NumbersTheFormsCannotCarryStayPlainText)
{
    // The typed-number tokenizer takes a currency sign between digits and an
    // unclosed parenthesis; the number forms have no place for either.
    const struct {
        const char *typed;
        const char *markup;
    } cases[] = {
        {"1$4,234", "1$4,234"},
        {"(1,234", "(1,234"},
        {"($1,234)", "@CNUM{($1234)}"},
        {"$1,234", "@CNUM{$1234}"},
        {"(12)", "@NEGP{12}"},
        {"()", "()"},
    };
    for (const auto &c : cases) {
        auto doc = markupDocument();
        doc->SetAllowDollarNumbers(true);
        doc->SetAllowNegParens(true);
        doc->Add(std::make_unique<TKivEqText>(QString::fromLatin1(c.typed)));
        doc->GetMetrics();
        EXPECT_EQ(doc->GetText(), QString::fromLatin1(c.markup)) << c.typed;
        auto again = markupDocument();
        EXPECT_NO_THROW(again->SetText(doc->GetText())) << c.typed;
    }
    const struct {
        const char *form;
        bool readable;
    } forms[] = {
        {"@CNUM{1234.5}", true}, {"@CNUM{-$(12)}", true}, {"@CNUM{($12)}", true}, {"@CURR{($12)}", false}, {"@CNUM{1e+3}", true}, {"@CNUM{1$4}", false},
        {"@CNUM{(12}", false}, {"@CNUM{abc}", false}, {"@CNUM{12}x", false}, {"@CURR{}", true},
        {"@CURR{-(5)}", true}, {"@CURR{(5}", false}, {"@NEGP{-5}", true}, {"@NEGP{}", false},
        {"@NEGP{1,000}", true}, {"@DIV{1;2}", false},
    };
    for (const auto &f : forms)
        EXPECT_EQ(TKivEqParser::IsReadableNumberForm(QString::fromLatin1(f.form)), f.readable) << f.form;
}
