/*
 * Feeds markup to the equation parser and compares the resulting tree, error message or shown text
 * with the expected one. Most tests are tables run in a loop through helpers: parseDescribe gives
 * the tree as one line of text, and parseError gives the error message, or an empty string when
 * the markup reads without error. In a described tree, text stands in quotes, operators follow
 * "op:" and the arguments of a structure are separated by bars. Most tests parse through a
 * document, which raises the first error, while one drives the parser directly and collects
 * several.
 */
#include "platform/TextExcerpt.h"
#include "MarkupTestSupport.h"
#include "equation/KivEqBigger.h"
#include "equation/KivEqMat.h"
#include "equation/KivEqParser.h"
#include "equation/KivEqShownText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The message quotes the markup, or for long markup a short excerpt around
// the column.
QString formatted(const QString &markup, const QString &message, int column)
{
    // The excerpt and the message go in together, and the column then fills the place that is
    // left.
    return QStringLiteral("Error in expression: %1\r\n%2 near column %3")
        .arg(ErrorExcerpt(markup, column), message)
        .arg(column);
}

} // namespace

// Covers what stands outside structures: text runs, operators, entities, escapes, groups and
// quoted numbers. Braces only group and leave no node, so "{a{b}}c" becomes three texts in one
// row. In a quoted NUM argument a doubled quote stands for one quote.
TEST(MarkupParser, LeavesAndGroups)
{
    const struct {
        QString markup;
        QString tree;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("x+1"), QStringLiteral("'x' op:+ '1'")},
        {QStringLiteral("Abc d"), QStringLiteral("'Abc d'")},
        {QStringLiteral("a-b*c/d=e"), QStringLiteral("'a' op:- 'b' op:* 'c' op:/ 'd' op:= 'e'")},
        // Operator characters the table lacks are text.
        {QStringLiteral("1,2<3>4"), QStringLiteral("'1' ',' '2' '<' '3' '>' '4'")},
        {QStringLiteral("&lt;&LT;&Le;&emptyop;"), QStringLiteral("op:&lt; op:&lt; op:&le; op:&emptyop;")},
        {QStringLiteral("&alpha;&CPI;&null;"), QStringLiteral("&alpha; &cpi; &null;")},
        // "le" is an operator entity before it is a symbol.
        {QStringLiteral("&le;&ge;"), QStringLiteral("op:&le; op:&ge;")},
        {QStringLiteral("&lbracket;&RBRACE;"), QStringLiteral("paren:[ paren:}")},
        {QStringLiteral("&integral;&ContourIntegral;&sum;"),
         QStringLiteral("INTEGRAL!bare{} INTEGRAL!contour{} SUM!bare{}")},
        {QStringLiteral("&foo;x"), QStringLiteral("'&foo;' 'x'")},
        {QStringLiteral("$5") + QChar(0x20AC), QStringLiteral("'$' '5' '") + QChar(0x20AC) + QLatin1Char('\'')},
        {QStringLiteral("(x)[y]"), QStringLiteral("paren:( 'x' paren:) paren:[ 'y' paren:]")},
        {QStringLiteral("a\\&b\\ \\N"), QStringLiteral("'a' char:& 'b' char:  char:N")},
        {QStringLiteral("{a{b}}c"), QStringLiteral("'a' 'b' 'c'")},
        {QStringLiteral("a\tb"), QStringLiteral("'a' 'b'")},
        {QStringLiteral("@INPUT{a b}"), QStringLiteral("input:a b")},
        {QStringLiteral("@NUM{12}x"), QStringLiteral("'12' 'x'")},
        {QStringLiteral("NUM('ab''c')"), QStringLiteral("'ab'c'")},
        {QStringLiteral("NUM(\"1-2\")"), QStringLiteral("'1-2'")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDescribe(c.markup), c.tree) << c.markup;
}

// Keywords are read in any case, and "^" and "_" are short forms of Sup and Sub. An empty argument
// still counts: "@RT{x;}" has two arguments and "@RT{x}" one. An integral whose limits are both
// empty is the exception and comes out with none.
TEST(MarkupParser, Structures)
{
    const struct {
        const char *markup;
        const char *tree;
    } cases[] = {
        {"@sup{x}", "Sup{'x'}"},
        {"@Sup{x}", "Sup{'x'}"},
        {"^{x}", "Sup{'x'}"},
        {"@SUB{i}_{j}", "Sub{'i'} Sub{'j'}"},
        {"@SupSub{x;2;i}", "SupSub{'x'|'2'|'i'}"},
        {"@DIV{1;2}", "DIV{'1'|'2'}"},
        {"@divsm{;}", "DIVSM{|}"},
        {"@RT{x}", "RT{'x'}"},
        {"@RT{x;3}", "RT{'x'|'3'}"},
        {"@RT{x;}", "RT{'x'|}"},
        {"@OVERUNDER{a;b;c}", "OVERUNDER{'a'|'b'|'c'}"},
        {"@OVERUNDR{a;b;c}", "OVERUNDER{'a'|'b'|'c'}"},
        {"@OVER{a;b}@UNDER{c;d}", "OVER{'a'|'b'} UNDER{'c'|'d'}"},
        {"@LDIV{a;b}@LDIVQ{c;d;e}", "LDiv{'a'|'b'} LDivQ{'c'|'d'|'e'}"},
        {"@CIS{a;b}@SYNDIV{c;d}", "CIS{'a'|'b'} SYNDIV{'c'|'d'}"},
        {"@ABS{x}@NORM{x}@NORML{x}@NORMR{x}@ABSL{x}@absr{x}",
         "ABS{'x'} NORM{'x'} NORML{'x'} NORMR{'x'} ABSL{'x'} ABSR{'x'}"},
        {"@OVERBAR{x}@undrbar{x}@REP{x}@SIDOT{x}@ARROWDB{x}@UMLAUT{x}",
         "OVERBAR{'x'} UNDRBAR{'x'} REP{'x'} SIDOT{'x'} ARROWDB{'x'} UMLAUT{'x'}"},
        {"@PRIME{f}@Prime2{f}@PRIME3{f}", "PRIME{'f'} PRIME2{'f'} PRIME3{'f'}"},
        {"@CBRACE{x}@PARENL{x}@GRINT{x}@HBRACEB{x}", "CBRACE{'x'} PARENL{'x'} GRINT{'x'} HBRACEB{'x'}"},
        {"@MAT{{a;b};{c}}", "MAT{'a'|'b'|'c'}"},
        {"@CHECK{x=1;{a;b};{c;d}}", "CHECK{'x' op:= '1'|'a'|'b'|'c'|'d'}"},
        {"@INTEGRAL{0;1}", "INTEGRAL{'0'|'1'}"},
        {"@INTEGRAL{;}", "INTEGRAL{}"},
        {"@SUM{i;}", "SUM{'i'|}"},
        {"@b{x}@B{x}@i{x}", "b{'x'} b{'x'} i{'x'}"},
        {"@SIZE{x;-2}", "SIZE{'x'}"},
        {"@DIV{@RT{x;3};y^{2}}", "DIV{RT{'x'|'3'}|'y' Sup{'2'}}"},
        // A keyword needs no delimiter.
        {"@SUPx", "error: Error in expression: @SUPx\r\n\"{\" expected near column 5"},
    };
    // An error is also returned as text, starting with "error:", so the last row of the table
    // needs no separate check. Matrix cells are described as one flat list, which is why rows are
    // tested on their own below.
    for (const auto &c : cases)
        EXPECT_EQ(parseDescribe(QString::fromLatin1(c.markup)), QString::fromLatin1(c.tree)) << c.markup;
}

// The cells are stored one after another: a, b, c, d, an empty one and e, at places 0 to 5. The
// rows start at 0, 3 and 4, and the widest row sets the column count of 3.
TEST(MarkupParser, MatrixRowsAndCells)
{
    auto doc = markupDocument();
    doc->SetText(QStringLiteral("@AUGMENTR{{a;b;c};{d};{;e}}"));
    ASSERT_EQ(doc->GetCount(), 1);
    auto *mat = dynamic_cast<TKivEqMat *>(doc->GetChild(0));
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->Kind(), emAugmentR);
    EXPECT_EQ(mat->RowStarts(), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(mat->RowCount(), 3);
    EXPECT_EQ(mat->ColCount(), 3);
    // Row 2 starts at place 4, so its column 1 is place 5, the "e". The empty cell before it keeps
    // its place.
    EXPECT_EQ(describeNode(mat->Cell(2, 1)), QStringLiteral("'e'"));
    // Row 1 holds only "d". A column past the end of a short row gives null and does not run on
    // into the next row.
    EXPECT_EQ(mat->Cell(1, 1), nullptr);
}

// Without a second argument the size changes by 1 point. The values 200 and -200 are the outermost
// ones accepted; 201 and -201 are refused in the conversion test below.
TEST(MarkupParser, SizePoints)
{
    const struct {
        const char *markup;
        int points;
    } cases[] = {
        {"@SIZE{x}", 1}, {"@SIZE{x;-2}", -2}, {"@SIZE{x;+3}", 3}, {"@SIZE{x;12}", 12}, {"@SIZE{x;200}", 200},
        {"@SIZE{x;-200}", -200},
    };
    for (const auto &c : cases) {
        auto doc = markupDocument();
        doc->SetText(QString::fromLatin1(c.markup));
        auto *size = dynamic_cast<TKivEqBigger *>(doc->GetChild(0));
        // The cast gives null if the markup produced another kind of node, so the test stops here
        // before reading the points.
        ASSERT_TRUE(size) << c.markup;
        EXPECT_EQ(size->Points(), c.points) << c.markup;
    }
}

// Normally a mixed number is taken apart into its whole part and an ordinary fraction, two nodes
// in the row. While authoring it stays one MNUM node with three arguments, so that it can be
// edited as a unit.
TEST(MarkupParser, MixedNumbersDependOnAuthoring)
{
    auto doc = markupDocument();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@MNUM{2;1;3}")), QStringLiteral("'2' DIV{'1'|'3'}"));
    // Empties the document, so the next description holds only the nodes of the next markup.
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@MIX{x y;1;3}")), QStringLiteral("'x y' DIV{'1'|'3'}"));
    doc->Clear();
    doc->SetAuthoring(true);
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@MNUM{2;1;3}")), QStringLiteral("MNUM{'2'|'1'|'3'}"));
}

// CNUM groups the thousands and pads short numbers on the left, so "5" gets three spaces and " 12
// " is trimmed and then gets two. Signs, currency and parentheses around the number become nodes
// of their own. CURR puts the currency sign behind a leading minus. NEGP turns the sign round: 5
// becomes (5), and -5 becomes 5.
TEST(MarkupParser, NumberForms)
{
    const struct {
        const char *markup;
        const char *tree;
    } cases[] = {
        {"@CNUM{1234.5}", "'1,234.5'"},
        // "#,###" pads the number to four places.
        {"@CNUM{5}", "'   5'"},
        {"@CNUM{1234567}", "'1,234,567'"},
        {"@CNUM{1234.500}", "'1,234.500'"},
        {"@CNUM{ 12 }", "'  12'"},
        {"@CNUM{1e+3}", "'1,000'"},
        {"@CNUM{-$(1234)}", "op:- '$' paren:( '1,234' paren:)"},
        {"@CNUM{($1234)}", "paren:( '$' '1,234' paren:)"},
        {"@CURR{12}", "'$' '12'"},
        {"@CURR{-(5)}", "op:- '$' '(5)'"},
        {"@CURR{}", "'$' ''"},
        {"@NEGP{5}", "paren:( '5' paren:)"},
        {"@NEGP{ 5 }", "paren:( '5' paren:)"},
        {"@NEGP{-5}", "'5'"},
        {"@NEGP{1,000}", "paren:( '1,000' paren:)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDescribe(QString::fromLatin1(c.markup)), QString::fromLatin1(c.tree)) << c.markup;
}

// The same number forms give other results under other document settings, so the settings must be
// made before the markup is parsed.
TEST(MarkupParser, NumberFormsFollowTheDocumentSettings)
{
    auto doc = markupDocument();
    // Together the two settings replace the grouping comma by a space and the decimal point by a
    // comma, so 1234.5 reads "1 234,5".
    doc->SetSIComma(true);
    doc->SetSICommaDecimal(true);
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CNUM{1234.5}")), QStringLiteral("'1 234,5'"));

    // A new document brings back the default settings; the comma settings above would otherwise
    // still apply.
    doc = markupDocument();
    doc->SetCurrencyType(ecPound);
    // The sign is the document's, whatever the markup held.
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CURR{$12}")).left(5), QStringLiteral("error"));
    // Clear removes the nodes but keeps the currency type, so the next line still gets the pound
    // sign.
    doc->Clear();
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@CURR{12}")), QStringLiteral("'") + QChar(0xA3) + "' '12'");

    // Where parentheses make numbers negative, NEGP reads its parentheses as
    // part of the number text.
    doc = markupDocument();
    // The number with its parentheses is now a single text, where the default gives three nodes.
    doc->SetAllowNegParens(true);
    EXPECT_EQ(parseDescribe(*doc, QStringLiteral("@NEGP{5}")), QStringLiteral("'(5)'"));
}

// The column is that of the symbol at which the parser gave up, counted from 1 on the first line.
// In "@DIV{1}" the "}" is character 7, where a ";" was due. Markup that ends too early reports the
// place behind its last character: "@DIV{1;2" has 8 characters and gives column 9.
TEST(MarkupParser, SyntaxErrorsCarryTheirColumn)
{
    const struct {
        QString markup;
        QString message;
        int column;
    } cases[] = {
        {QStringLiteral("@DIV{1;2"), QStringLiteral("\"}\" expected"), 9},
        {QStringLiteral("1}"), QStringLiteral("Text after end of valid expression"), 2},
        {QStringLiteral("x;"), QStringLiteral("Text after end of valid expression"), 2},
        {QStringLiteral("@DIV{1}"), QStringLiteral("\";\" expected"), 7},
        {QStringLiteral("@INPUT{}"), QStringLiteral("text_ expected"), 8},
        {QStringLiteral("@INPUT{a+b}"), QStringLiteral("\"}\" expected"), 9},
        // An unknown keyword is an invalid symbol: trailing text at the top
        // level, the separator the structure expects inside one.
        {QStringLiteral("@IN{x}"), QStringLiteral("Text after end of valid expression"), 1},
        {QStringLiteral("x@FOO{y}"), QStringLiteral("Text after end of valid expression"), 2},
        {QStringLiteral("@DIV{x@IN{y};1}"), QStringLiteral("\";\" expected"), 7},
        {QStringLiteral("@SQRT{x}"), QStringLiteral("Text after end of valid expression"), 1},
        {QStringLiteral("@SUP x"), QStringLiteral("\"{\" expected"), 5},
        {QStringLiteral("^x"), QStringLiteral("\"{\" expected"), 2},
        {QStringLiteral("&x"), QStringLiteral("Text after end of valid expression"), 1},
        {QStringLiteral("@CNUM{}"), QStringLiteral("invalid EqNum2"), 7},
        {QStringLiteral("@CURR{-}"), QStringLiteral("invalid EqNum3"), 8},
        {QStringLiteral("@NEGP{}"), QStringLiteral("text_ expected"), 7},
        {QStringLiteral("@MAT{a}"), QStringLiteral("\"{\" expected"), 6},
        {QStringLiteral("@CHECK{x;{a}}"), QStringLiteral("\";\" expected"), 13},
        {QStringLiteral("NUM('a'"), QStringLiteral("rparen_ expected"), 8},
        {QStringLiteral("@SIZE{x;}"), QStringLiteral("text_ expected"), 9},
        // Later lines count from the line break: after CR LF the first
        // character is column 1, after a bare LF column 0.
        {QStringLiteral("a\r\n@DIV{1}"), QStringLiteral("\";\" expected"), 7},
        {QStringLiteral("a\n@DIV{1}"), QStringLiteral("\";\" expected"), 6},
        {QStringLiteral("a\r\n}"), QStringLiteral("Text after end of valid expression"), 1},
        {QStringLiteral("a\n}"), QStringLiteral("Text after end of valid expression"), 0},
    };
    for (const auto &c : cases) {
        // A new document for each case, because the part read before an error stays in the
        // document.
        auto doc = markupDocument();
        EXPECT_EQ(parseError(*doc, c.markup), formatted(c.markup, c.message, c.column)) << c.markup;
    }
}

// These arguments have correct syntax but cannot be turned into a number. Their messages stand
// alone, without the quoted markup and the column, so they are compared as they are. A value such
// as 1e999 is too large for a double and counts as no number, and a grouping comma is refused too.
TEST(MarkupParser, ConversionErrorsRaiseTheirOwnMessages)
{
    const struct {
        const char *markup;
        const char *message;
    } cases[] = {
        {"@CNUM{abc}", "Argument of CNUM must be a number"},
        {"@CNUM{1.2.3}", "Argument of CNUM must be a number"},
        {"@CNUM{1,000}", "Argument of CNUM must be a number"},
        {"@CNUM{1e999}", "Argument of CNUM must be a number"},
        {"@CNUM{inf}", "Argument of CNUM must be a number"},
        {"@SIZE{x;a}", "Invalid parameter for number of points in @SIZE."},
        {"@SIZE{x;1.5}", "Invalid parameter for number of points in @SIZE."},
        {"@SIZE{x;*2}", "Invalid parameter for number of points in @SIZE."},
        // Sizes are kept within a sane range; far beyond it an integer would
        // overflow.
        {"@SIZE{x;201}", "Invalid parameter for number of points in @SIZE."},
        {"@SIZE{x;-201}", "Invalid parameter for number of points in @SIZE."},
        {"@SIZE{x;99999999999999999999}", "Invalid parameter for number of points in @SIZE."},
    };
    for (const auto &c : cases) {
        auto doc = markupDocument();
        EXPECT_EQ(parseError(*doc, QString::fromLatin1(c.markup)), QString::fromLatin1(c.message)) << c.markup;
    }
}

// The limits keep deep recursion, huge matrices and very long texts from using up the stack or
// memory. The column points at the start of the construct at fault: in "y+NUM( )" that is
// character 3, and for the unequal check lists it is the "{" of the second list, character 16.
TEST(MarkupParser, MalformedConstructsAndLimits)
{
    // Goes 5 levels past the limit, but the error comes at the first brace beyond it, at
    // KivEqMaxNesting + 1.
    const QString deep = QString(KivEqMaxNesting + 5, QLatin1Char('{')) + QString(KivEqMaxNesting + 5, QLatin1Char('}'));
    // 200 separators make a first row of 201 cells, and 60 short rows follow. Only 261 cells are
    // written, but the full grid has 61 x 201 = 12261 places, and it is the grid that is limited.
    QString wide = QStringLiteral("@MAT{{") + QString(200, QLatin1Char(';')) + QLatin1Char('}');
    for (int i = 0; i < 60; ++i)
        wide += QStringLiteral(";{}");
    wide += QLatin1Char('}');
    const struct {
        QString markup;
        QString message;
        int column;
    } cases[] = {
        // The two lists of a check are paired, so they must be equally long.
        {QStringLiteral("@CHECK{x;{a;b};{c}}"), QStringLiteral("The two lists of @CHECK must hold the same number of rows"),
         16},
        {QStringLiteral("NUM('abc)"), QStringLiteral("Argument of NUM( has no closing quote"), 1},
        {QStringLiteral("y+NUM( )"), QStringLiteral("Argument of NUM( is empty"), 3},
        {deep, QStringLiteral("Equation nested too deeply"), KivEqMaxNesting + 1},
        {wide, QStringLiteral("Matrix has too many cells"), 1},
        {QString(KivEqMaxMarkupLength + 1, QLatin1Char('x')), QStringLiteral("Equation markup is too long"), 1},
    };
    for (const auto &c : cases) {
        auto doc = markupDocument();
        EXPECT_EQ(parseError(*doc, c.markup), formatted(c.markup, c.message, c.column)) << c.markup;
    }
    // Texts and matrices at the limits still read.
    {
        // An empty message means that the text was read without error, so a length equal to the
        // limit is still allowed.
        auto doc = markupDocument();
        EXPECT_EQ(parseError(*doc, QString(KivEqMaxMarkupLength, QLatin1Char('x'))), QString());
    }
    // 99 separators make 100 cells in a row, and 100 such rows give a grid of 10000 places, which
    // still passes.
    QString square = QStringLiteral("@MAT{");
    for (int r = 0; r < 100; ++r)
        square += (r ? QStringLiteral(";{") : QStringLiteral("{")) + QString(99, QLatin1Char(';')) + QLatin1Char('}');
    square += QLatin1Char('}');
    auto doc = markupDocument();
    EXPECT_EQ(parseError(*doc, square), QString());
    // Writing the tree back gives the same markup, so none of the empty cells was dropped or
    // merged.
    EXPECT_EQ(doc->GetText(), square);
}

// An error does not roll back what was already attached to the document. Structures are attached
// before they are complete, so the unclosed DIV and the RT inside it are both found in the tree.
TEST(MarkupParser, TheTreeReadBeforeAnErrorStays)
{
    auto doc = markupDocument();
    EXPECT_FALSE(parseError(*doc, QStringLiteral("x@DIV{1;@RT{y")).isEmpty());
    EXPECT_EQ(describeNode(doc.get()), QStringLiteral("'x' DIV{'1'|RT{'y'}}"));
    // Number forms append their nodes only after their closing brace.
    EXPECT_FALSE(parseError(*doc, QStringLiteral("a@CNUM{12")).isEmpty());
    EXPECT_EQ(describeNode(doc.get()), QStringLiteral("'a'"));
}

// The document, the error handler and the source all have to be set before ParseEqMarkup is
// called. The handler here only records, whereas a document used through SetText raises at the
// first error.
TEST(MarkupParser, ParserOnItsOwnCollectsErrors)
{
    // Without a raising handler the parser goes on after an error, reporting
    // the next only once it has read more than one symbol since.
    TKivEqDocument doc;
    TKivEqParser parser;
    std::vector<TKivEqParseError> seen;
    parser.SetDocument(&doc);
    // Keeps a copy of each error in the local list, which must therefore outlive the parse.
    parser.SetOnError([&](const TKivEqParseError &e) { seen.push_back(e); });
    parser.SetSource(QStringLiteral("@DIV{1}@DIV{2}}"));
    parser.ParseEqMarkup();
    // The trailing "}" follows the second error too closely to be reported.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Message, QStringLiteral("\";\" expected"));
    // Col is one higher than the column in a document's message. The "}" at character 7 gives 8
    // here but 7 in the table of syntax errors, and the one at character 14 gives 15.
    EXPECT_EQ(seen[0].Col, 8);
    EXPECT_EQ(seen[1].Col, 15);
    // The parser keeps its own list with the same two errors, whether or not a handler is set to
    // hear of them.
    EXPECT_EQ(parser.Errors().size(), 2u);
    EXPECT_FALSE(parser.Successful());
    EXPECT_EQ(TKivEqParser::Version(), QStringLiteral("0.0.0.166"));
    // ErrorMessage turns a code into text. A code for a symbol reads as "expected" and one for a
    // grammar rule as "invalid", while esNoSym has a wording of its own.
    EXPECT_EQ(parser.ErrorMessage(esNoSym, QString()), QStringLiteral("not expected"));
    EXPECT_EQ(parser.ErrorMessage(esNumParen, QString()), QStringLiteral("\"NUM(\" expected"));
    EXPECT_EQ(parser.ErrorMessage(epeEqNode, QString()), QStringLiteral("invalid EqNode"));
    EXPECT_EQ(parser.ErrorMessage(esEOF, QString()), QStringLiteral("EOF expected"));
}

// The second field sits inside a numerator, so the count of 2 shows that fields within structures
// are found as well as those in the outer row.
TEST(MarkupParser, EmbeddedControlsAreListedInReadingOrder)
{
    auto doc = markupDocument();
    doc->SetText(QStringLiteral("@INPUT{a}+@DIV{@INPUT{b};1}"));
    EXPECT_EQ(doc->GetControlCount(), 2);
}

// The shown text follows what is drawn and not the markup: "-" comes out as the minus sign U+2212,
// CNUM with its grouping comma and its final zero, and an escape without its backslash. A fraction
// is joined by a slash without added parentheses, so "@DIV{1;x+2}" reads "1/x+2" and cannot be
// turned back into the equation.
TEST(MarkupParser, ShownTextIsWhatTheEquationDrawsAsOneLine)
{
    const struct {
        QString markup;
        QString shown;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("x+1"), QStringLiteral("x+1")},
        {QStringLiteral("a-b"), QStringLiteral("a") + QChar(0x2212) + QStringLiteral("b")},
        {QStringLiteral("@CNUM{48250.40}"), QStringLiteral("48,250.40")},
        {QStringLiteral("@DIV{1;x+2}"), QStringLiteral("1/x+2")},
        {QStringLiteral("@RT{4}"), QChar(0x221A) + QStringLiteral("4")},
        {QStringLiteral("(x)"), QStringLiteral("(x)")},
        {QStringLiteral("a\\&b"), QStringLiteral("a&b")},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<TKivEqDocument> doc = markupDocument();
        doc->SetText(c.markup);
        EXPECT_EQ(EqShownText(*doc), c.shown) << c.markup;
    }
}
