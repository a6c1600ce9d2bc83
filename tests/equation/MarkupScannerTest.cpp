/*
 * Checks how the equation markup scanner cuts text into symbols: their kinds, lexemes, columns and
 * lines. Most tests are tables that pair a markup text with an expected string of "kind:lexeme"
 * parts, built by running a fresh scanner to its end symbol and joining the results. Kinds appear
 * there as plain numbers, so renumbering the es codes breaks these tables even when scanning is
 * unchanged. The end-of-text and line tests call the scanner directly, since they need repeated
 * reads or the line number.
 */
#include "MarkupTestSupport.h"
#include "equation/KivEqParserScanner.h"
#include "utils/Win1252.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One symbol with its lexeme already fetched, so that results can be used after the scanner that
// made them is gone.
struct Scanned {
    int kind;
    QString lexeme;
    int col;
};

std::vector<Scanned> scan(const QString &text)
{
    TKivEqParserScanner scanner(text);
    std::vector<Scanned> out;
    // The bound of 1000 symbols makes a scanner that never reports the end fail a comparison
    // instead of hanging the run.
    for (int guard = 0; guard < 1000; ++guard) {
        const TKivEqSymbol s = scanner.Get();
        // The end symbol is stored before the loop stops, so "ab+c" gives four entries and the
        // last one carries the column of the end.
        out.push_back({s.Kind, scanner.Lexeme(s), s.Col});
        if (s.Kind == esEOF)
            break;
    }
    return out;
}

// "kind:lexeme" of every symbol before the end of the text.
QString describe(const QString &text)
{
    QStringList parts;
    for (const Scanned &s : scan(text)) {
        if (s.kind == esEOF)
            break;
        // The lexeme has to be filled in last: a "%1" inside it would otherwise be taken as a
        // place marker by the next arg().
        parts << QStringLiteral("%1:%2").arg(s.kind).arg(s.lexeme);
    }
    return parts.join(QLatin1Char(' '));
}

// A one-character string for a Windows-1252 code, for characters above ASCII such as 163.
QString ch(int code)
{
    return QString(win1252::toUnicode((unsigned char)code));
}

} // namespace

TEST(MarkupScanner, FixedSymbolTable)
{
    // Spot checks that the symbol codes line up with the spellings the error
    // messages quote.
    const std::pair<int, const char *> cases[] = {
        {esLBrace, "{"}, {esRBrace, "}"}, {esInput, "@INPUT"}, {esDiv, "@DIV"}, {esSemicolon, ";"},
        {esHBraceB, "@HBRACEB"}, {esAbs, "@ABS"}, {esNormR, "@NORMR"}, {esCIS, "@CIS"}, {esSize, "@SIZE"},
        {esOverBar, "@OVERBAR"}, {esUmlaut, "@UMLAUT"}, {esPrime3, "@PRIME3"}, {esRep, "@REP"},
        {esNumParen, "NUM("}, {esCaret, "^"}, {esUnderscore, "_"}, {esMat, "@MAT"}, {esCheck, "@CHECK"},
        {esMatL, "@MATL"}, {esTableR, "@TABLER"}, {esIntegral, "@INTEGRAL"}, {esItalic, "@I"}, {esBold, "@B"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
    // addresses.
    for (const auto &[code, text] : cases)
        EXPECT_STREQ(KivEqFixedSymbolText(code), text) << code;
}

TEST(MarkupScanner, CharacterClasses)
{
    const struct {
        QString text;
        QString symbols;
    } cases[] = {
        // Spaces and most punctuation belong to text runs.
        {QStringLiteral("a b!\"#%'.:?`|~"), QStringLiteral("1:a b!\"#%'.:?`|~")},
        {QStringLiteral("x+y"), QStringLiteral("1:x 4:+ 1:y")},
        {QStringLiteral("*,/<=>"), QStringLiteral("4:* 4:, 4:/ 4:< 4:= 4:>")},
        {QStringLiteral("-$"), QStringLiteral("5:- 6:$")},
        {ch(128) + ch(163) + ch(165) + ch(164), QStringLiteral("6:%1 6:%2 6:%3 1:%4")
                                                    .arg(ch(128), ch(163), ch(165), ch(164))},
        {QStringLiteral("()[]"), QStringLiteral("9:( 8:) 7:[ 7:]")},
        {QStringLiteral("{};^_"), QStringLiteral("10:{ 11:} 14:; 82:^ 84:_")},
        {QStringLiteral("&alpha;&Le;&x1;"), QStringLiteral("2:&alpha; 2:&Le; 2:&x1;")},
        {QStringLiteral("\\;\\@\\a\\\\"), QStringLiteral("3:\\; 3:\\@ 3:\\a 3:\\\\")},
        // Control characters are skipped and end a text run.
        {QStringLiteral("ab\tcd\r\nef"), QStringLiteral("1:ab 1:cd 1:ef")},
        // Characters outside the code page are text.
        {QStringLiteral("x\u4E00y"), QStringLiteral("1:x\u4E00y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(c.text), c.symbols) << c.text;
}

// A bad entity or escape becomes symbol 108 holding what was read so far. The character that broke
// it is not consumed but starts the next symbol: "&a-b;" gives "&a", then "-", "b" and ";".
TEST(MarkupScanner, InvalidEntitiesAndEscapes)
{
    const struct {
        QString text;
        QString symbols;
    } cases[] = {
        {QStringLiteral("&;"), QStringLiteral("108:& 14:;")},
        {QStringLiteral("&ab c"), QStringLiteral("108:&ab 1: c")},
        {QStringLiteral("&a-b;"), QStringLiteral("108:&a 5:- 1:b 14:;")},
        // Characters that are not escapable.
        {QStringLiteral("\\("), QStringLiteral("108:\\ 9:(")},
        {QStringLiteral("\\+"), QStringLiteral("108:\\ 4:+")},
        {QStringLiteral("\\$"), QStringLiteral("108:\\ 6:$")},
        {QStringLiteral("\\"), QStringLiteral("108:\\")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(c.text), c.symbols) << c.text;
}

// The place where matching stops decides the result. "@SUPX" stops on the complete @SUP and leaves
// "X" as text, while "@IN{" stops inside INPUT or INTEGRAL and yields 108 with all it has read.
// Letter case does not matter for the match, but the lexeme keeps it as typed.
TEST(MarkupScanner, KeywordAutomatonTakesLongestKeywordWithoutBackingUp)
{
    const struct {
        const char *text;
        const char *symbols;
    } cases[] = {
        {"@DIV{", "13:@DIV 10:{"},
        {"@div{", "13:@div 10:{"},
        {"@DivSm{", "15:@DivSm 10:{"},
        {"@SUPX", "81:@SUP 1:X"},
        {"@SUPSUB{", "16:@SUPSUB 10:{"},
        // "@SUPS" continues towards SUPSUB, so it does not fall back to @SUP.
        {"@SUPS{", "108:@SUPS 10:{"},
        {"@I{", "106:@I 10:{"},
        {"@IN{", "108:@IN 10:{"},
        {"@INPUT{", "12:@INPUT 10:{"},
        {"@INTEGRAL{", "104:@INTEGRAL 10:{"},
        {"@Bx", "107:@B 1:x"},
        {"@BR{", "108:@BR 10:{"},
        {"@OVERUNDR{", "18:@OVERUNDR 10:{"},
        {"@OVER{", "19:@OVER 10:{"},
        {"@OVERBRC{", "61:@OVERBRC 10:{"},
        {"@TABLE{", "101:@TABLE 10:{"},
        {"@TABLEX", "101:@TABLE 1:X"},
        {"@PRIME2{", "70:@PRIME2 10:{"},
        {"@PRIME4", "69:@PRIME 1:4"},
        {"@{", "108:@ 10:{"},
        {"@", "108:@"},
        {"@XYZ", "108:@ 1:XYZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(QString::fromLatin1(c.text)), QString::fromLatin1(c.symbols)) << c.text;
}

// The "(" belongs to symbol 76, so no separate 9 follows it; without the "(" directly after it,
// NUM is ordinary text.
TEST(MarkupScanner, LegacyNumberOnlyAtTheStartOfATextRun)
{
    const struct {
        const char *text;
        const char *symbols;
    } cases[] = {
        {"NUM('5')", "76:NUM( 1:'5' 8:)"},
        {"num(", "76:num("},
        {"NUMBER(", "1:NUMBER 9:("},
        {"ANUM(", "1:ANUM 9:("},
        {"NU(", "1:NU 9:("},
        {"N+", "1:N 4:+"},
        {"NUM", "1:NUM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(QString::fromLatin1(c.text)), QString::fromLatin1(c.symbols)) << c.text;
}

// Unlike a tab or line break, which is skipped, these two characters stop the scan, so "cd" never
// appears.
TEST(MarkupScanner, TextEndsAtNulOrCtrlZ)
{
    EXPECT_EQ(describe(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("1:ab"));
    EXPECT_EQ(describe(QStringLiteral("ab") + QChar(26) + QStringLiteral("cd")), QStringLiteral("1:ab"));
    // The end symbol repeats.
    TKivEqParserScanner scanner(QStringLiteral("x"));
    scanner.Get();
    EXPECT_EQ(scanner.Get().Kind, esEOF);
    EXPECT_EQ(scanner.Get().Kind, esEOF);
}

TEST(MarkupScanner, ColumnsCountFromTheLastLineBreak)
{
    // On the first line the column is the 0-based position plus 2.
    auto symbols = scan(QStringLiteral("ab+c"));
    // An assertion that ends the test, because symbols[3] is read below.
    ASSERT_EQ(symbols.size(), 4u);
    EXPECT_EQ(symbols[0].col, 2);
    // "+" is at position 2, hence 4; the end is at position 4, hence 6.
    EXPECT_EQ(symbols[1].col, 4);
    EXPECT_EQ(symbols[3].col, 6); // the end of the text

    // After CR LF the first character has column 2, after a bare LF column 1.
    symbols = scan(QStringLiteral("a\r\nb"));
    EXPECT_EQ(symbols[1].col, 2);
    symbols = scan(QStringLiteral("a\nb"));
    EXPECT_EQ(symbols[1].col, 1);

    TKivEqParserScanner scanner(QStringLiteral("a\r\nb\rc\n\nd"));
    int lines[4];
    for (int &line : lines)
        line = scanner.Get().Line;
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[1], 2);
    EXPECT_EQ(lines[2], 3);
    EXPECT_EQ(lines[3], 5);
}
