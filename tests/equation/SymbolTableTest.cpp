/*
 * Pins the fixed tables of operators and symbols: which index each spelling, typed key, character
 * code or name leads to, and what nodes made from those indexes look like. The lookups return
 * whether they found something and pass the index out through a reference. The later tests put
 * nodes into a document with fake fonts, whose round numbers allow exact widths and heights.
 * Inserting or reordering table entries shifts the indexes expected here.
 */
#include "EqTestSupport.h"
#include "equation/KivEqSymbolW.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SymbolTables, OperatorLookups)
{
    int index = -1;
    struct Case { const char *text; int index; };
    // An entity is given with its & and ; and may differ in case, so "&LE;" and "&le;" both lead
    // to 10.
    const Case found[] = {{"&LE;", 10}, {"&le;", 10}, {"+", 2}, {" ", 1}, {"&emptyop;", 0},
                          {"&Follows;", 21}, {"^", 7}, {"&lt;", 8}};
    for (const Case &c : found) {
        EXPECT_TRUE(FindEqOperator(QString::fromLatin1(c.text), index)) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    // 99 is a marker: a failed search must leave the caller's index alone.
    index = 99;
    EXPECT_FALSE(FindEqOperator(QStringLiteral("le"), index));
    EXPECT_FALSE(FindEqOperator(QStringLiteral("<"), index));
    EXPECT_EQ(index, 99);

    // Typed keys have a lookup of their own, which takes the bare '<' that the search by text
    // refuses.
    const std::pair<char, int> typed[] = {{'+', 2}, {'-', 3}, {'*', 4}, {'/', 5}, {'=', 6}, {'^', 7}, {'<', 8}, {'>', 9}};
    for (auto [ch, op] : typed) {
        EXPECT_TRUE(TypedOperator((unsigned char)ch, index));
        EXPECT_EQ(index, op) << ch;
    }
    EXPECT_FALSE(TypedOperator('!', index));
    // Unlike the search by text, a failed lookup here sets the index to 0, so callers have to go
    // by the return value.
    EXPECT_EQ(index, 0);
}

TEST(SymbolTables, SymbolLookups)
{
    int index = -1;
    // Codes are held as int and cast at the call, because values such as 205 do not fit in a
    // signed char.
    const std::pair<int, int> byCode[] = {{120, 14}, {111, 15}, {165, 28}, {205, 35}, {162, 69}, {0, 0}, {45, 80}};
    for (auto [code, expected] : byCode) {
        EXPECT_TRUE(FindEqSymbolByCode((unsigned char)code, index)) << code;
        EXPECT_EQ(index, expected) << code;
    }
    EXPECT_FALSE(FindEqSymbolByCode(1, index));

    struct Case { const char *name; int index; };
    const Case byName[] = {{"", 0}, {"infinity", 28}, {"LESSEQUAL", 25}, {"Dash", 80}, {"TriplePrime", 71}};
    for (const Case &c : byName) {
        EXPECT_TRUE(FindEqSymbolByDisplayName(QString::fromLatin1(c.name), index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    // Symbols are looked up by the bare entity name; the form with & and ; that operators need is
    // refused.
    EXPECT_TRUE(FindEqSymbol(QStringLiteral("ALPHA"), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(FindEqSymbol(QStringLiteral("partiald"), index));
    EXPECT_EQ(index, 86);
    EXPECT_FALSE(FindEqSymbol(QStringLiteral("&alpha;"), index));

    for (int i = 0; i < KivEqSymbolCount; ++i) {
        EXPECT_LE(qstrlen(EqSymbolEntry(i).Entity), 15u) << i;
        EXPECT_LE(qstrlen(EqSymbolEntry(i).DisplayName), 21u) << i;
    }
    // An index past the end throws and does not read beyond the table. For operators 21 was still
    // found above and 22 is refused.
    EXPECT_THROW(EqSymbolEntry(88), RangeError);
    EXPECT_THROW(TKivEqOp(22), RangeError);
}

TEST(SymbolTables, FontChoiceOfOperatorsAndSymbols)
{
    auto doc = fakeDocument();
    auto *le = static_cast<TKivEqOp *>(doc->Add(std::make_unique<TKivEqOp>(10)));
    auto *cong = static_cast<TKivEqOp *>(doc->Add(std::make_unique<TKivEqOp>(17)));
    auto *prec = static_cast<TKivEqOp *>(doc->Add(std::make_unique<TKivEqOp>(20)));
    auto *alpha = static_cast<TKivEqSymbolW *>(doc->Add(std::make_unique<TKivEqSymbolW>(1)));
    auto *cent = static_cast<TKivEqSymbolW *>(doc->Add(std::make_unique<TKivEqSymbolW>(37)));
    // Measured before the fonts are asked for, and again after the switch below, so the answers
    // belong to the current setting.
    doc->GetMetrics();
    EXPECT_FALSE(le->HasOwnFont());
    EXPECT_EQ(le->GetFont().Name, QStringLiteral("Times New Roman"));
    // These two operators keep a font of their own, each with its own size, even while the
    // document does not use the Symbol font.
    EXPECT_EQ(cong->GetFont(), Font(QStringLiteral("Symbol"), 21));
    EXPECT_EQ(prec->GetFont(), Font(QStringLiteral("Lucida Sans Unicode"), 19));
    EXPECT_FALSE(alpha->UsesSymbolFont());

    doc->SetUseSymbolFont(true);
    doc->GetMetrics();
    EXPECT_EQ(le->GetFont().Name, QStringLiteral("Symbol"));
    EXPECT_TRUE(alpha->UsesSymbolFont());
    // The Symbol font has its alpha in the place of the letter a, so the text to draw changes
    // along with the font.
    EXPECT_EQ(alpha->GetSymbolText(), QStringLiteral("a"));
    EXPECT_FALSE(cent->UsesSymbolFont()); // never drawn in the Symbol font
    EXPECT_EQ(cent->GetUnicodeText(), QStringLiteral("\u00A2"));
}

TEST(SymbolTables, MetricsOfOperatorsAndPrimes)
{
    auto doc = fakeDocument();
    auto *plus = doc->Add(std::make_unique<TKivEqOp>(2));
    auto *prime = doc->Add(std::make_unique<TKivEqSymbolW>(69));
    auto *prime3 = doc->Add(std::make_unique<TKivEqSymbolW>(71));
    doc->GetMetrics();
    // Operators: glyph 10 plus 25 percent of em on each side, nothing below
    // the baseline.
    EXPECT_EQ(plus->GetWidth(), 10 + 2 * 2);
    EXPECT_EQ(plus->GetAscent(), 16);
    EXPECT_EQ(plus->GetDescent(), 0);
    // Primes are Symbol-font glyphs one point larger: 21 / 2 = 10 wide each.
    EXPECT_EQ(prime->GetWidth(), 10);
    // The triple prime is drawn as three glyphs of 10 each, which is why its text below has three
    // characters.
    EXPECT_EQ(prime3->GetWidth(), 30);
    EXPECT_EQ(static_cast<TKivEqSymbolW *>(prime3)->GetSymbolText().size(), 3);
    EXPECT_EQ(prime3->GetAscent(), 21 - 4);
    EXPECT_EQ(prime3->GetDescent(), 5);
}

TEST(SymbolTables, MarkupOfLeaves)
{
    auto doc = fakeDocument();
    doc->Add(std::make_unique<TKivEqOp>(10));
    doc->Add(std::make_unique<TKivEqSymbolW>(16));
    doc->Add(std::make_unique<TKivEqChar>('{'));
    doc->Add(std::make_unique<TKivEqChar>('!'));
    doc->Add(std::make_unique<TKivEqParen>('['));
    doc->Add(std::make_unique<TKivEqParen>('('));
    doc->Add(text("a&b^c"));
    // A brace, & and ^ have a meaning in markup and get a backslash, while [ is written as an
    // entity. The ! and ( stay as they are.
    EXPECT_EQ(doc->GetText(), QStringLiteral("&le;&pi;\\{!&lbracket;(a\\&b\\^c"));
    QStringList lines;
    doc->WriteMathML(lines, 0);
    // The backslash belongs to markup alone, so the same brace appears bare here. Each leaf gives
    // one element, and the text run stays whole in a single mi.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<mrow>"), QStringLiteral("<mo>&le;</mo>"),
                                  QStringLiteral("<mo>&pi;</mo>"), QStringLiteral("<mo>{</mo>"),
                                  QStringLiteral("<mo>!</mo>"), QStringLiteral("<mo>[</mo>"),
                                  QStringLiteral("<mo>(</mo>"), QStringLiteral("<mi>a&b^c</mi>"),
                                  QStringLiteral("</mrow>")}));
}
