// The lexical layer of the answer language: splits answer-language text (the
// linear equation markup, "2x^2", "@DIV{1;2}", "~price", "$Demand(~p, 2)")
// into tokens with fixed numbers, by which the parser's error messages are
// indexed.
//
// The text is read once, token by token, straight from the string: nothing
// is converted or copied ahead of the scan, and the value of a short whole
// number is taken while its digits are read.
//
// The text is read by its Windows-1252 codes; for recognition every character
// is upper-cased (ASCII letters only), while a token's text is taken from the
// source as typed. A zero code, Ctrl-Z (26) and every position past the end
// read as the end of the text. Characters without a Windows-1252 code form no
// token.
//
// Lines count from 1. A carriage return, or a line feed not after a carriage
// return, starts a line, and the position of that line break becomes the
// line start; the column is the position minus the line start, the line start
// being -2 before the first break (so the first character has column 2).
//
// Words: at a letter the longest complete word token wins ("SINH" before
// "SIN"), ending as soon as its last letter is read ("sinx" is SIN, x). A
// letter that begins no word token is a one-letter symbol (a lone "E" is the
// constant e). Two or more letters that begin a word token without completing
// it ("ar" in "area") are no symbol; TZynExprParserScannerX splits them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Token numbers.
namespace ZynTok {
enum : int {
    EOFSym = 0,
    Integer = 1,
    Float = 2,
    Dollar = 3,
    Variable = 4,
    Symbolic = 5,
    Entity = 6,
    Object = 7,
    Model = 8,
    String = 9,
    // Fixed written forms 10 to 119, in the order of TZynExprParserScanner::TokenText.
    Or = 10, And = 11, Not = 12, Equal = 13, Less = 14, Greater = 15, LessEqual = 16,
    GreaterEqual = 17, NotEqual = 18, Contains = 19, Only = 20, LBracket = 21, Comma = 22,
    RBracket = 23, Bar = 24, Question = 25, Plus = 26, Minus = 27, Times = 28, Slash = 29,
    TimesEntity = 30, DivEntity = 31, Caret = 32, Bang = 33, Sup = 34, RBrace = 35, Rt = 36,
    Semicolon = 37, AbsGroup = 38, LParen = 39, RParen = 40, DivGroup = 41,
    LBracketEntity = 42, RBracketEntity = 43, LBraceEntity = 44, RBraceEntity = 45, Pi = 46,
    E = 47, PiEntity = 48, ExpEntity = 49, InfEntity = 50, Math = 51, MEval = 52, Min = 53,
    Max = 54, FillArray = 55, SubArray = 56, Frac2Mnum = 57, SymEq = 58, Reduce = 59,
    Sin = 60, Cos = 61, Tan = 62, Sec = 63, Csc = 64, Cot = 65, Sinh = 66, Cosh = 67,
    Tanh = 68, Sech = 69, Csch = 70, Coth = 71, IfThen = 72, Log = 73, Sub = 74, LBrace = 75,
    Abs = 76, ArcSin = 77, ArcCos = 78, ArcTan = 79, ArcSinh = 80, ArcCosh = 81, ArcTanh = 82,
    Exp = 83, Sqrt = 84, Ln = 85, Floor = 86, Ceil = 87, Gcs = 88, Gcsr = 89, ArcSec = 90,
    ArcCsc = 91, ArcCot = 92, ArcSech = 93, ArcCsch = 94, ArcCoth = 95, Div = 96, DivX = 97,
    Gcf = 98, Lcm = 99, MinU = 100, MaxU = 101, Mod = 102, Rtx = 103, Round = 104,
    Trunc = 105, SimpAB = 106, SimpBA = 107, LogX = 108, Perm = 109, Comb = 110, EqCase = 111,
    NEqCase = 112, MNum = 113, Num = 114, CNum = 115, Curr = 116, NegP = 117, True = 118,
    False = 119,
    NoSym = 120,
    MaxToken = 120,
};
} // namespace ZynTok

namespace ZynScan {
// What each ASCII character begins: a token by itself whatever follows
// (Single, with its token), a letter (Letter, with ZynTok::Symbolic or
// ZynTok::E: a token by itself when no letter, digit or "_" follows), a
// number (Digit), or anything else (None).
enum class Quick : uint8_t { None, Single, Letter, Digit };
struct QuickTokens {
    Quick Kind[128] = {};
    uint8_t Sym[128] = {};
    constexpr QuickTokens()
    {
        const char singles[] = "=[,]|?+-*/^!};(){";
        const int syms[] = {ZynTok::Equal,  ZynTok::LBracket, ZynTok::Comma,    ZynTok::RBracket, ZynTok::Bar,
                            ZynTok::Question, ZynTok::Plus,   ZynTok::Minus,    ZynTok::Times,    ZynTok::Slash,
                            ZynTok::Caret,  ZynTok::Bang,     ZynTok::RBrace,   ZynTok::Semicolon, ZynTok::LParen,
                            ZynTok::RParen, ZynTok::LBrace};
        for (int i = 0; singles[i]; ++i) {
            Kind[uint8_t(singles[i])] = Quick::Single;
            Sym[uint8_t(singles[i])] = uint8_t(syms[i]);
        }
        for (int c = 'A'; c <= 'Z'; ++c) {
            Kind[c] = Kind[c + ('a' - 'A')] = Quick::Letter;
            Sym[c] = Sym[c + ('a' - 'A')] = ZynTok::Symbolic;
        }
        Sym[int('E')] = Sym[int('e')] = ZynTok::E;
        for (int c = '0'; c <= '9'; ++c)
            Kind[c] = Quick::Digit;
    }
};
inline constexpr QuickTokens kQuickTokens;

inline bool IsAsciiLetter(char16_t U)
{
    return (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z');
}
// A letter, digit or "_": what continues a word.
inline bool IsAsciiNameChar(char16_t U)
{
    return IsAsciiLetter(U) || (U >= '0' && U <= '9') || U == '_';
}
} // namespace ZynScan

// One token: number, line, column, length and 0-based position in the text.
// An integer token of at most 15 digits without a leading zero carries its
// value (exact in a double); every other token has -1 there.
struct TZynToken {
    int Sym = ZynTok::EOFSym;
    int Line = 0;
    int Col = 0;
    int Len = 0;
    int Pos = 0;
    int64_t Whole = -1;
};

class TZynExprParserScanner {
public:
    // On an empty text; made with every parser, so it does no more than
    // set its members.
    TZynExprParserScanner() = default;
    explicit TZynExprParserScanner(const QString &Source);
    ~TZynExprParserScanner() = default;
    TZynExprParserScanner(const TZynExprParserScanner &) = delete;
    TZynExprParserScanner &operator=(const TZynExprParserScanner &) = delete;

    // Starts over on a new text (a copy is kept).
    void SetSource(const QString &Source);
    // Starts over on Source without a copy: Source must outlive the scan.
    // For the one-shot parses of a check, where the copy and its release
    // cost more than reading the text.
    void BorrowSource(const QString &Source)
    {
        FText = &Source;
        FData = reinterpret_cast<const char16_t *>(Source.constData());
        FSize = int(Source.size());
        Reset();
    }
    // Starts over on the current text: line 1, both token records cleared.
    void Reset()
    {
        FToken = TZynToken();
        FLookAhead = TZynToken();
        FNext = 0;
        FLine = 1;
        FLineStart = -2;
    }

    // Skips blanks, moves the look-ahead token to the current one, scans the
    // next token into the look-ahead and returns its number.
    //
    // Most tokens of an answer are one character or a whole number after at
    // most a few spaces: those are read here, the rest by GetFrom, which
    // reads every token the same way.
    int Get();
    const TZynToken &Token() const { return FToken; }
    // Reads the look-ahead token as the end of the text from now on (its
    // place stays): the parser stops there at its first error.
    void EndAtLookAhead() { FLookAhead.Sym = ZynTok::EOFSym; }
    const TZynToken &LookAhead() const { return FLookAhead; }
    // The characters of a token as typed.
    QString GetTokenText(const TZynToken &Token) const;
    const QString &Source() const { return *FText; }

    // The written form of tokens 10 to 119 ("OR", "@SUP{"), or the class
    // name of tokens 0 to 9 ("integer_"); empty for any other number.
    static QString TokenName(int Sym);

    // Splitting letters that begin a word token without completing it
    // (TZynExprParserScannerX): the first letter becomes a token of its own,
    // numbered SplitToken.
    bool Splitting() const { return FSplitting; }
    void SetSplitting(bool On) { FSplitting = On; }
    int SplitToken() const { return FSplitToken; }
    void SetSplitToken(int Sym) { FSplitToken = Sym; }

private:
    // Get from Pos on, the current token already moved: the general scan,
    // and the digits of a number without a point.
    int GetFrom(int Pos);
    int GetNumber(int Pos);
    // Scans one token starting at Pos (blanks already skipped).
    void Scan(TZynToken &T, int Pos) const;

    // The upper-cased Windows-1252 code at Pos; 0 at and past the end.
    int Ch(int Pos) const
    {
        if (unsigned(Pos) >= unsigned(FSize))
            return 0;
        const char16_t u = FData[Pos];
        if (u < 0x80) {
            if (u >= 'a' && u <= 'z')
                return u - ('a' - 'A');
            return u == 26 ? 0 : u;
        }
        return WideCode(u);
    }
    // The code of a character beyond ASCII.
    static int WideCode(char16_t U);

    void ScanWord(TZynToken &T, int Pos) const;
    void ScanObject(TZynToken &T, int Pos) const;
    void ScanVariable(TZynToken &T, int Pos) const;
    void ScanEntity(TZynToken &T, int Pos) const;
    void ScanString(TZynToken &T, int Pos) const;
    // Counts a line break at Pos (a carriage return, or a line feed not
    // right after one).
    void LineBreakAt(int Pos);

    QString FSource;
    // The text read: FSource, or a borrowed string.
    const QString *FText = &FSource;
    const char16_t *FData = nullptr;
    int FSize = 0;
    TZynToken FToken;
    TZynToken FLookAhead;
    int FNext = 0;        // where the next token starts (before blanks)
    int FLine = 1;
    int FLineStart = -2;
    bool FSplitting = false;
    int FSplitToken = ZynTok::Symbolic;
};
