// Answer-language text to tokens.
#include "answer/ZynExprParser.h"
#include "answer/ZynExprParserScanner.h"
#include "answer/ZynExprParserScannerX.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

// Equality looks at the token number and the text only, so a token at the wrong place still
// compares equal here; places have tests of their own below.
struct Tok {
    int sym;
    QString text;
    bool operator==(const Tok &o) const { return sym == o.sym && text == o.text; }
};

// GoogleTest finds this function through the namespace of Tok, so it must stay in the same
// namespace. A failed comparison then prints pairs such as (1 "2") instead of raw bytes.
void PrintTo(const Tok &t, std::ostream *os)
{
    *os << "(" << t.sym << " \"" << t.text.toStdString() << "\")";
}

std::vector<Tok> scanWith(TZynExprParserScanner &S)
{
    std::vector<Tok> out;
    // The bound turns a scanner that never reaches the end into a failed comparison instead of a
    // hang. A text checked this way must give fewer than 1000 tokens, since the rest would be cut
    // off silently.
    for (int guard = 0; guard < 1000; ++guard) {
        const int sym = S.Get();
        if (sym == ZynTok::EOFSym)
            break;
        // Get() returns the number of the new look-ahead token, so the text must come from
        // LookAhead(). Token() lags one token behind.
        out.push_back({sym, S.GetTokenText(S.LookAhead())});
    }
    return out;
}

// Scans with the derived scanner, which breaks an unfinished word into letters: "ar" comes out as
// "a" and "r".
std::vector<Tok> scan(const QString &Text)
{
    TZynExprParserScannerX s(Text);
    return scanWith(s);
}

// Scans with the base scanner, where the same unfinished word stays whole as one NoSym token.
std::vector<Tok> scanBase(const QString &Text)
{
    TZynExprParserScanner s(Text);
    return scanWith(s);
}

// The texts are read as UTF-8, so that expected tokens such as "€" can be written directly.
std::vector<Tok> toks(std::initializer_list<std::pair<int, const char *>> List)
{
    std::vector<Tok> out;
    for (const auto &p : List)
        out.push_back({p.first, QString::fromUtf8(p.second)});
    return out;
}

using namespace ZynTok;

} // namespace

TEST(Scanner, NumbersAndImplicitProducts)
{
    EXPECT_EQ(scan("2x"), toks({{Integer, "2"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("2.5x"), toks({{Float, "2.5"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("x2"), toks({{Symbolic, "x"}, {Integer, "2"}}));
    // A dot joins the digits before it or after it, so "5." and ".5" are each one Float.
    EXPECT_EQ(scan("5."), toks({{Float, "5."}}));
    EXPECT_EQ(scan(".5"), toks({{Float, ".5"}}));
    // Two dots in a row keep the first one from joining the "1", which stays an Integer. The first
    // dot then stands alone as a Float and the second starts ".3".
    EXPECT_EQ(scan("1..3"), toks({{Integer, "1"}, {Float, "."}, {Float, ".3"}}));
    EXPECT_EQ(scan("-3"), toks({{Minus, "-"}, {Integer, "3"}}));
    EXPECT_EQ(scan("1,234"), toks({{Integer, "1"}, {Comma, ","}, {Integer, "234"}}));
    // There is no exponent notation: "2e3" is the product of 2, the constant e and 3.
    EXPECT_EQ(scan("2e3"), toks({{Integer, "2"}, {E, "e"}, {Integer, "3"}}));
}

TEST(Scanner, WordsLongestMatchAndLetterSplitting)
{
    EXPECT_EQ(scan("e"), toks({{E, "e"}}));
    EXPECT_EQ(scan("E"), toks({{E, "E"}}));
    EXPECT_EQ(scan("2e"), toks({{Integer, "2"}, {E, "e"}}));
    EXPECT_EQ(scan("pi PI"), toks({{Pi, "pi"}, {Pi, "PI"}}));
    // The "e" is Symbolic here, not E. "ex" is the start of a longer word, and when it is split
    // each of its letters gets the split token's number.
    EXPECT_EQ(scan("exam"), toks({{Symbolic, "e"}, {Symbolic, "x"}, {Symbolic, "a"}, {Symbolic, "m"}}));
    EXPECT_EQ(scan("sinx"), toks({{Sin, "sin"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("SIN x"), toks({{Sin, "SIN"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("Sin x"), toks({{Sin, "Sin"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("sinh"), toks({{Sinh, "sinh"}}));
    EXPECT_EQ(scan("arcsin"), toks({{ArcSin, "arcsin"}}));
    EXPECT_EQ(scan("arcsech"), toks({{ArcSech, "arcsech"}}));
    EXPECT_EQ(scan("arc"), toks({{Symbolic, "a"}, {Symbolic, "r"}, {Symbolic, "c"}}));
    // Only "ar" is split here. The "e" after it is scanned as a token of its own and so becomes E,
    // unlike the "e" of "exam".
    EXPECT_EQ(scan("area"), toks({{Symbolic, "a"}, {Symbolic, "r"}, {E, "e"}, {Symbolic, "a"}}));
    EXPECT_EQ(scan("num"), toks({{Num, "num"}}));
    EXPECT_EQ(scan("xy"), toks({{Symbolic, "x"}, {Symbolic, "y"}}));
    EXPECT_EQ(scan("ab2"), toks({{Symbolic, "a"}, {Symbolic, "b"}, {Integer, "2"}}));
    // The longest word wins and the scan resumes right after it: "cos" is taken, and "t" is left
    // as a variable.
    EXPECT_EQ(scan("cost"), toks({{Cos, "cos"}, {Symbolic, "t"}}));
    EXPECT_EQ(scan("pie"), toks({{Pi, "pi"}, {E, "e"}}));
    // "mat" is only the beginning of "math", so it falls apart into three letters. One more
    // letter, in the next check, makes it a single word.
    EXPECT_EQ(scan("mat"), toks({{Symbolic, "m"}, {Symbolic, "a"}, {Symbolic, "t"}}));
    EXPECT_EQ(scan("math"), toks({{Math, "math"}}));
    EXPECT_EQ(scan("true trunc"), toks({{True, "true"}, {Trunc, "trunc"}}));
    // "logx" is a word of its own and beats "log" followed by "x". In the same way "min_" below
    // beats "min".
    EXPECT_EQ(scan("logx log"), toks({{LogX, "logx"}, {Log, "log"}}));
    EXPECT_EQ(scan("min_ min gcsr divx"), toks({{MinU, "min_"}, {Min, "min"}, {Gcsr, "gcsr"}, {DivX, "divx"}}));
    EXPECT_EQ(scan("frac2mnum"), toks({{Frac2Mnum, "frac2mnum"}}));
    EXPECT_EQ(scan("eqcase neqcase"), toks({{EqCase, "eqcase"}, {NEqCase, "neqcase"}}));
    // "eq" begins "eqcase" but is no word itself, so its "e" is a split letter and Symbolic.
    EXPECT_EQ(scan("eqx"), toks({{Symbolic, "e"}, {Symbolic, "q"}, {Symbolic, "x"}}));
    // An underscore belongs to no variable letter. By itself it is NoSym, which separates the two
    // letters.
    EXPECT_EQ(scan("a_b"), toks({{Symbolic, "a"}, {NoSym, "_"}, {Symbolic, "b"}}));
    EXPECT_EQ(scan("x OR y and NOT z"),
              toks({{Symbolic, "x"}, {Or, "OR"}, {Symbolic, "y"}, {And, "and"}, {Not, "NOT"}, {Symbolic, "z"}}));
}

TEST(Scanner, BaseScannerLeavesIncompleteWordsUnsplit)
{
    // The unfinished word comes back whole, which is the input that the derived scanner splits.
    // Scanning goes on normally after it, so "e" is E.
    EXPECT_EQ(scanBase("area"), toks({{NoSym, "ar"}, {E, "e"}, {Symbolic, "a"}}));
    EXPECT_EQ(scanBase("exam"), toks({{NoSym, "ex"}, {Symbolic, "a"}, {Symbolic, "m"}}));
    // "arcsin" is complete when the "x" arrives, so nothing is unfinished and there is nothing to
    // split.
    EXPECT_EQ(scanBase("arcsinx"), toks({{ArcSin, "arcsin"}, {Symbolic, "x"}}));
}

TEST(Scanner, CurrencyModelsVariablesEntitiesObjects)
{
    // What follows the dollar sign decides: a digit or a blank leaves a currency sign, while a
    // letter or an underscore starts a model name, as in "$Supply" and "$_x".
    EXPECT_EQ(scan("$5"), toks({{Dollar, "$"}, {Integer, "5"}}));
    EXPECT_EQ(scan("$ "), toks({{Dollar, "$"}}));
    EXPECT_EQ(scan("$Supply $PV2 $_x"), toks({{Model, "$Supply"}, {Model, "$PV2"}, {Model, "$_x"}}));
    // The other currency signs share the number Dollar; only the token's text tells them apart.
    EXPECT_EQ(scan(QString::fromUtf8("€£¥")), toks({{Dollar, "€"}, {Dollar, "£"}, {Dollar, "¥"}}));

    EXPECT_EQ(scan("~a.b"), toks({{Variable, "~a.b"}}));
    EXPECT_EQ(scan("~[a.~b]"), toks({{Variable, "~[a.~b]"}}));
    EXPECT_EQ(scan("~obj.~var"), toks({{Variable, "~obj.~var"}}));
    // The part after the dot may be a number, although the name itself may not start with a digit,
    // as "~1" below shows.
    EXPECT_EQ(scan("~price.2"), toks({{Variable, "~price.2"}}));
    // A variable takes one dot at most. The second dot ends it and is scanned as a lone Float,
    // followed by "c".
    EXPECT_EQ(scan("~a.b.c"), toks({{Variable, "~a.b"}, {Float, "."}, {Symbolic, "c"}}));
    EXPECT_EQ(scan("~1"), toks({{NoSym, "~"}, {Integer, "1"}}));
    // Without the closing bracket everything read so far becomes one NoSym token.
    EXPECT_EQ(scan("~[a"), toks({{NoSym, "~[a"}}));

    EXPECT_EQ(scan("&alpha;"), toks({{Entity, "&alpha;"}}));
    // Entity names ignore case, and some have a number of their own, whereas "&alpha;" above is a
    // general Entity.
    EXPECT_EQ(scan("&times; &TIMES; &div; &pi; &exp; &inf;"),
              toks({{TimesEntity, "&times;"}, {TimesEntity, "&TIMES;"}, {DivEntity, "&div;"}, {PiEntity, "&pi;"},
                    {ExpEntity, "&exp;"}, {InfEntity, "&inf;"}}));
    EXPECT_EQ(scan("&lbracket;&rbracket;&lbrace;&rbrace;"),
              toks({{LBracketEntity, "&lbracket;"}, {RBracketEntity, "&rbracket;"}, {LBraceEntity, "&lbrace;"},
                    {RBraceEntity, "&rbrace;"}}));
    // The semicolon is required: without it "&pi" is NoSym, not PiEntity.
    EXPECT_EQ(scan("&pi x"), toks({{NoSym, "&pi"}, {Symbolic, "x"}}));

    // For "@sup{" the brace is part of the token.
    EXPECT_EQ(scan("@sup{"), toks({{Sup, "@sup{"}}));
    // For "@SUB" the brace is a token of its own, so a parser rule for Sub has to expect LBrace
    // next.
    EXPECT_EQ(scan("@SUB{2}"), toks({{Sub, "@SUB"}, {LBrace, "{"}, {Integer, "2"}, {RBrace, "}"}}));
    // Without its brace "@sup" is no group but an ordinary object name.
    EXPECT_EQ(scan("@sup"), toks({{Object, "@sup"}}));
    // "@RT{" is a group, but the longer name "@RTX" is an object, and its brace is then scanned
    // separately.
    EXPECT_EQ(scan("@RTX{"), toks({{Object, "@RTX"}, {LBrace, "{"}}));
    EXPECT_EQ(scan("@RT{@ABS{@DIV{@MNUM{@CNUM{@CURR{@NEGP{"),
              toks({{Rt, "@RT{"}, {AbsGroup, "@ABS{"}, {DivGroup, "@DIV{"}, {MNum, "@MNUM{"}, {CNum, "@CNUM{"},
                    {Curr, "@CURR{"}, {NegP, "@NEGP{"}}));
    EXPECT_EQ(scan("@graph1 @@tbl.cell @g:pt.x"),
              toks({{Object, "@graph1"}, {Object, "@@tbl.cell"}, {Object, "@g:pt.x"}}));
    // A double "@" makes an object name even of a group word.
    EXPECT_EQ(scan("@@SUP{"), toks({{Object, "@@SUP"}, {LBrace, "{"}}));
    // After the dot of an object a letter is needed. The digit stops the token, so "@g." is left
    // as NoSym.
    EXPECT_EQ(scan("@g.1"), toks({{NoSym, "@g."}, {Integer, "1"}}));
    // A number after one "@" names a shape's point.
    EXPECT_EQ(scan("@1 @2.y @@1"), toks({{Object, "@1"}, {Object, "@2.y"}, {NoSym, "@@"}, {Integer, "1"}}));
}

TEST(Scanner, StringsAndPunctuation)
{
    EXPECT_EQ(scan("\"a|b\""), toks({{String, "\"a|b\""}}));
    // A doubled quote does not end the string. The token's text keeps both quotes and the outer
    // ones, so taking them off is left to the reader of the token.
    EXPECT_EQ(scan("'it''s' x"), toks({{String, "'it''s'"}, {Symbolic, "x"}}));
    EXPECT_EQ(scan("\"say \"\"hi\"\"\""), toks({{String, "\"say \"\"hi\"\"\""}}));
    EXPECT_EQ(scan("\"line\nbreak\""), toks({{String, "\"line\nbreak\""}}));
    // A string that is not closed is no token, so the parser reports it.
    EXPECT_EQ(scan("5 \"junk"), toks({{Integer, "5"}, {NoSym, "\"junk"}}));
    // A string may run over a line feed but not over a carriage return. The return cuts it off as
    // NoSym, "b" is scanned as a variable, and the last quote opens another string that never
    // closes.
    EXPECT_EQ(scan("\"a\rb\""), toks({{NoSym, "\"a"}, {Symbolic, "b"}, {NoSym, "\""}}));

    // Two-character signs are taken greedily from the left: "<=", ">=", "<>", "<>", and the "="
    // that remains stands alone.
    EXPECT_EQ(scan("<=>=<><>="),
              toks({{LessEqual, "<="}, {GreaterEqual, ">="}, {NotEqual, "<>"}, {NotEqual, "<>"}, {Equal, "="}}));
    EXPECT_EQ(scan("< = > ="), toks({{Less, "<"}, {Equal, "="}, {Greater, ">"}, {Equal, "="}}));
    EXPECT_EQ(scan("[,]|?+-*/^!};(){"),
              toks({{LBracket, "["}, {Comma, ","}, {RBracket, "]"}, {Bar, "|"}, {Question, "?"}, {Plus, "+"},
                    {Minus, "-"}, {Times, "*"}, {Slash, "/"}, {Caret, "^"}, {Bang, "!"}, {RBrace, "}"},
                    {Semicolon, ";"}, {LParen, "("}, {RParen, ")"}, {LBrace, "{"}}));
    // Characters that start no token give one NoSym each, and scanning goes on behind them.
    // Letters outside the ASCII range are among them and are not variables.
    EXPECT_EQ(scan(QString::fromUtf8("2 # 3 % : \\ ` é α")),
              toks({{Integer, "2"}, {NoSym, "#"}, {Integer, "3"}, {NoSym, "%"}, {NoSym, ":"}, {NoSym, "\\"},
                    {NoSym, "`"}, {NoSym, "é"}, {NoSym, "α"}}));
}

TEST(Scanner, EndOfText)
{
    EXPECT_TRUE(scan("").empty());
    EXPECT_TRUE(scan(" \t\r\n").empty());
    // The literal is in two parts because "\x1a2" would be read as one longer hexadecimal escape.
    // Ctrl-Z ends the text, so the "2" is never seen.
    EXPECT_EQ(scan(QStringLiteral("1\x1a") + QStringLiteral("2")), toks({{Integer, "1"}}));
    // A null character ends the text too, even though the string goes on after it.
    EXPECT_EQ(scan(QString(QStringLiteral("1")) + QChar(0) + QStringLiteral("2")), toks({{Integer, "1"}}));

    TZynExprParserScannerX s(QStringLiteral("x"));
    EXPECT_EQ(s.Get(), Symbolic);
    EXPECT_EQ(s.Get(), EOFSym);
    // Calls past the end are allowed and keep returning EOFSym. After this third call the current
    // token is the end token as well.
    EXPECT_EQ(s.Get(), EOFSym);
    EXPECT_EQ(s.Token().Sym, EOFSym);
}

TEST(Scanner, LinesAndColumns)
{
    TZynExprParserScannerX s(QStringLiteral("  ab\n x\r\ny\rz"));
    struct Where {
        int line, col, pos, len;
    };
    // Pos counts from 0, but columns depend on the line break before. On the first line they count
    // from 2, so "a" at position 2 has column 4. After a lone line feed or carriage return they
    // count from 1, and after a CR LF pair, which is one break, from 2: "y" begins its line at
    // column 2, "z" at column 1. The end token has length 0 and lies just behind the last
    // character.
    const Where expected[] = {{1, 4, 2, 1}, {1, 5, 3, 1}, {2, 2, 6, 1}, {3, 2, 9, 1}, {4, 1, 11, 1}, {4, 2, 12, 0}};
    for (const Where &w : expected) {
        s.Get();
        const TZynToken &t = s.LookAhead();
        EXPECT_EQ(t.Line, w.line) << t.Pos;
        EXPECT_EQ(t.Col, w.col) << t.Pos;
        EXPECT_EQ(t.Pos, w.pos);
        EXPECT_EQ(t.Len, w.len);
    }
    // The previous look-ahead becomes the current token.
    EXPECT_EQ(s.Token().Pos, 11);

    // A split letter keeps the place of that letter.
    TZynExprParserScannerX split(QStringLiteral("area"));
    split.Get();
    // The second call delivers the "r" of the split "ar", still at its own column: "a" is at 2, so
    // "r" is at 3.
    split.Get();
    EXPECT_EQ(split.LookAhead().Col, 3);
    EXPECT_EQ(split.LookAhead().Len, 1);
    // A new source in the middle of a text drops the rest of the old one and starts the columns
    // again, so "q" is at 2.
    split.SetSource(QStringLiteral("q"));
    EXPECT_EQ(split.Get(), Symbolic);
    EXPECT_EQ(split.LookAhead().Col, 2);
}

TEST(Scanner, LineFeedsInsideStringsCount)
{
    // Closed or not, a string's line feeds move the lines of what follows.
    TZynExprParserScannerX s(QStringLiteral("\"a\nb\" x\n\"c\nd"));
    struct Where {
        int sym, line, col;
    };
    const Where expected[] = {{String, 1, 2}, {Symbolic, 2, 4}, {NoSym, 3, 1}, {EOFSym, 4, 2}};
    for (const Where &w : expected) {
        EXPECT_EQ(s.Get(), w.sym);
        EXPECT_EQ(s.LookAhead().Line, w.line) << s.LookAhead().Pos;
        EXPECT_EQ(s.LookAhead().Col, w.col) << s.LookAhead().Pos;
    }
}

TEST(Scanner, ShortWholeNumbersCarryTheirValue)
{
    TZynExprParserScannerX s(QStringLiteral("12 0 007 5. 999999999999999 1000000000000000 x"));
    // Whole is -1 when no value is carried: for "007" because of its leading zeros, for the Float
    // "5.", for a number of 16 digits and for a variable. Fifteen digits still fit. No real value
    // can be -1, since a minus sign is a token of its own.
    const int64_t expected[] = {12, 0, -1, -1, 999999999999999, -1, -1};
    for (int64_t w : expected) {
        s.Get();
        EXPECT_EQ(s.LookAhead().Whole, w) << s.LookAhead().Pos;
    }
}

TEST(Scanner, SplitTokenNumber)
{
    TZynExprParserScannerX s(QStringLiteral("ar"));
    // Letters of a split word take the number set here instead of Symbolic.
    s.SetSplitToken(NoSym);
    EXPECT_EQ(s.Get(), NoSym);
}

TEST(Scanner, TokenNames)
{
    // The names are asked for by bare number, so a shift in the numbering shows up here. Number
    // 120 has no name and gives an empty string.
    EXPECT_EQ(TZynExprParserScanner::TokenName(1), QStringLiteral("integer_"));
    EXPECT_EQ(TZynExprParserScanner::TokenName(9), QStringLiteral("string_"));
    EXPECT_EQ(TZynExprParserScanner::TokenName(10), QStringLiteral("OR"));
    EXPECT_EQ(TZynExprParserScanner::TokenName(34), QStringLiteral("@SUP{"));
    EXPECT_EQ(TZynExprParserScanner::TokenName(119), QStringLiteral("FALSE"));
    EXPECT_EQ(TZynExprParserScanner::TokenName(120), QString());
}

TEST(MarkClosingBars, EverySecondBarOutsideQuotes)
{
    // Bars are paired by counting, not by nesting: in "||x||" the second and the fourth are
    // marked, giving "|?x|?". Bars inside quotes are neither changed nor counted, and a quote of
    // the other kind inside a string does not end it. A last bar without a partner stays as it is.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"|x|", "|x?"},
        {"|a|+|b|", "|a?+|b?"},
        {"||x||", "|?x|?"},
        {"'|'", "'|'"},
        {"\"|\"|x|", "\"|\"|x?"},
        {"\"it's\"|x|", "\"it's\"|x?"},
        {"'say \"'|x|", "'say \"'|x?"},
        {"|x", "|x"},
    };
    for (const auto &c : cases) {
        QString s = QLatin1String(c.in);
        // The text is changed in place, so each case works on its own copy.
        TZynExprParser::MarkClosingBars(s);
        EXPECT_EQ(s, QLatin1String(c.out)) << c.in;
    }
    QString marked = QStringLiteral("|x|");
    TZynExprParser::MarkClosingBars(marked);
    // After marking, the scanner gives the two bars different numbers, Bar and Question, so the
    // parser can tell an opening bar from a closing one.
    EXPECT_EQ(scan(marked), toks({{Bar, "|"}, {Symbolic, "x"}, {Question, "?"}}));
}

TEST(MarkClosingBars, HasBarsFindsABarAtEveryPlaceAndNothingElse)
{
    // Four characters are read at a time: a bar in every lane and in the
    // tail, and characters that share bits or a byte with it ("{", "}",
    // U+017C, U+7C00), which are no bar.
    const char16_t fillers[] = {u'x', u'{', u'}', u'\u017C', u'\u7C00', u'\uFFFF', u'\0'};
    // Sizes 0 to 11 give none, one or two full groups of four, each with a tail of 0 to 3
    // characters.
    for (int size = 0; size <= 11; ++size) {
        for (const char16_t filler : fillers) {
            const QString plain(size, QChar(filler));
            EXPECT_FALSE(TZynExprParser::HasBars(plain)) << size << " " << int(filler);
            for (int at = 0; at < size; ++at) {
                QString text = plain;
                text[at] = QLatin1Char('|');
                EXPECT_TRUE(TZynExprParser::HasBars(text)) << size << " " << at << " " << int(filler);
                // A view that starts off the string's start.
                EXPECT_EQ(TZynExprParser::HasBars(QStringView(text).mid(1)), at >= 1) << size << " " << at;
            }
        }
    }
}

namespace {

// Every token with its place, to compare two scans of one text.
std::vector<std::array<int, 5>> placedTokens(TZynExprParserScanner &S)
{
    std::vector<std::array<int, 5>> out;
    // The end token ends the loop before it is stored, so the place of the end is not compared by
    // this helper.
    for (int guard = 0; guard < 1000 && S.Get() != ZynTok::EOFSym; ++guard) {
        const TZynToken &t = S.LookAhead();
        out.push_back({t.Sym, t.Line, t.Col, t.Len, t.Pos});
    }
    return out;
}

} // namespace

TEST(Scanner, ABorrowedTextScansAsACopiedOne)
{
    const char *texts[] = {"(x-1)(x+1)", "2 sin(x) cos(x)", "  ab\n x\r\ny\rz", "\"a|b\" + 'c'", "@DIV{1;2}^3.25",
                           "&pi; x_1 ~p", ""};
    for (const char *text : texts) {
        const QString source = QString::fromUtf8(text);
        // The source is declared before the scanners and so outlives them, which the borrowing one
        // needs.
        TZynExprParserScannerX copied(source), borrowed;
        borrowed.BorrowSource(source);
        EXPECT_EQ(placedTokens(borrowed), placedTokens(copied)) << text;
        // Comparing addresses, not contents, proves that the scanner refers to the caller's string
        // itself and holds no copy.
        EXPECT_EQ(&borrowed.Source(), &source) << text;
    }
    // Given its own copy again, a scanner no longer reads the borrowed text.
    TZynExprParserScannerX s;
    {
        const QString gone = QStringLiteral("a+b");
        s.BorrowSource(gone);
        // The borrowed string is destroyed at the end of this block, so the scanner must be given
        // its own text before that. The scan below runs after it.
        s.SetSource(QStringLiteral("7*y"));
    }
    EXPECT_EQ(scanWith(s), toks({{ZynTok::Integer, "7"}, {ZynTok::Times, "*"}, {ZynTok::Symbolic, "y"}}));
}

namespace {

// Every token with its place and its whole-number value.
std::vector<std::tuple<int, int, int, int, int, int64_t>> readTokens(TZynExprParserScanner &S)
{
    std::vector<std::tuple<int, int, int, int, int, int64_t>> out;
    for (int guard = 0; guard < 1000 && S.Get() != ZynTok::EOFSym; ++guard) {
        const TZynToken &t = S.LookAhead();
        out.emplace_back(t.Sym, t.Line, t.Col, t.Len, t.Pos, t.Whole);
    }
    // The end token is added as well, so differences in the final place show up, and the list is
    // never empty.
    const TZynToken &end = S.LookAhead();
    out.emplace_back(end.Sym, end.Line, end.Col, end.Len, end.Pos, end.Whole);
    return out;
}

} // namespace

TEST(Scanner, TokensAfterASpaceReadAsAfterATab)
{
    // After spaces a one-character token or a whole number is read on a
    // short path; after a tab every token takes the general scan. Both must give the same
    // tokens in the same places.
    const char *items[] = {
        "=", "[", ",", "]", "|", "?", "+", "-", "*", "/", "^", "!", "}", ";", "(", ")", "{", "x", "X", "e",
        "E", "z", "x1", "x_", "xy", "ex", "e2", "E_", "sin", "sinx", "ar", "x(", "e)", "x+", "x\xc3\xa9",
        "\xc3\xa9", "x\x1a", "e\x1a", "12", "3.5", ".5", "<=", "<>", "<", ">=", "&pi;", "@SUP{", "~p",
        "\"s\"", "'t'", "$", "$Model", "@a.b", "x\xe2\x88\x92", "\xe2\x82\xac", "_", "#", "0", "007", "5.",
        "5..6", "7x", "2e", "123456789012345", "1234567890123456", "99999999999999999999", "12\xc3\xa9", "3\x1a",
    };
    // Each item after "1 " and after "1\t", where nothing follows it.
    QStringList all;
    for (const char *item : items) {
        // Ctrl-Z ends the text: the whole list goes on without those.
        if (!QByteArray(item).contains('\x1a'))
            all << QString::fromUtf8(item);
        const QString text = QString::fromUtf8(item);
        // The leading "1" puts the blank between two tokens, so the item is reached by skipping a
        // space in one scanner and a tab in the other.
        TZynExprParserScanner quick(QStringLiteral("1 ") + text), general(QStringLiteral("1\t") + text);
        EXPECT_EQ(readTokens(quick), readTokens(general)) << item;
    }
    // All items in one text, after the items before them.
    for (bool splitting : {false, true}) {
        TZynExprParserScanner quick(all.join(QLatin1Char(' ')));
        TZynExprParserScanner general(all.join(QLatin1Char('\t')));
        // With splitting off, unfinished words such as "ar" stay whole; with it on, they become
        // letters. Both scanners need the same setting for their lists to match.
        quick.SetSplitting(splitting);
        general.SetSplitting(splitting);
        const auto a = readTokens(quick), b = readTokens(general);
        EXPECT_EQ(a, b) << "splitting " << splitting;
        // Two scans that both broke off early would still be equal. At least one token for each
        // item plus the end token makes the list longer than the items.
        EXPECT_GT(a.size(), size_t(all.size()));
    }
}

TEST(Scanner, TheEndReadsTheSameOnTheShortPath)
{
    // The end of the text after spaces is read on the short path; after
    // tabs, by the general scan. Same place, line and column either way,
    // also after line breaks.
    const char *texts[] = {"", "x", "x+1", "12", "(x)", "x\r\ny", "x\ny\n", "\r", "\"s\"", "sin"};
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        // One blank and two, since the end must lie behind all of them.
        for (int pad = 1; pad <= 2; ++pad) {
            TZynExprParserScanner quick(t + QString(pad, QLatin1Char(' ')));
            TZynExprParserScanner general(t + QString(pad, QLatin1Char('\t')));
            const auto a = readTokens(quick);
            EXPECT_EQ(a, readTokens(general)) << text << " pad " << pad;
            EXPECT_EQ(std::get<0>(a.back()), EOFSym);
            // Element 4 is Pos. Trailing blanks count towards it: "x" with two of them ends at
            // position 3.
            EXPECT_EQ(std::get<4>(a.back()), t.size() + pad) << text;
        }
    }
}
