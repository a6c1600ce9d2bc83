// The scanner of the equation markup: turns a markup text into the symbols the
// markup parser reads.
//
// Characters are classified by their Windows-1252 code. A maximal run of text
// characters (letters, digits, blanks and most punctuation) is one text
// symbol; operator characters, the minus, currency signs and brackets are one
// symbol each; "&name;" is an entity, "\" with one character an escape, and
// "@" followed by a keyword a keyword symbol. Control characters between
// symbols are skipped (they also end a text run); the text ends at its end, at
// a NUL or at a Ctrl-Z.
//
// Keywords are recognised in upper case by an automaton over the keyword table
// that takes the longest keyword reached when the next character can continue
// no keyword, and never backs up: "@IN{" is an invalid symbol although "@I" is
// a keyword, while "@SUPX" is "@SUP" followed by the text "X".
//
// Characters that Windows-1252 cannot hold count as text characters, so such
// text survives reading and writing; they cannot be escaped.
#pragma once

#include <QString>
#include <vector>

// Symbol codes; each is also the code of its "expected" error.
enum TKivEqSymbolCode : int {
    esEOF = 0,
    esText = 1,
    esEntText = 2,
    esLiteral = 3,
    esOperator = 4,
    esMinus = 5,
    esDollar = 6,
    esParen = 7,
    esRParen = 8,
    esLParen = 9,
    // 10 to 107: the fixed symbols, in the order of KivEqFixedSymbolText.
    esLBrace = 10,
    esRBrace = 11,
    esInput = 12,
    esDiv = 13,
    esSemicolon = 14,
    esDivSm = 15,
    esSupSub = 16,
    esOverUnder = 17,
    esOverUndr = 18,
    esOver = 19,
    esUnder = 20,
    esLDiv = 21,
    esLDivQ = 22,
    esCBrace = 23,   // 23..40: the eighteen stretchy-bracket keywords
    esHBraceB = 40,
    esAbs = 41,      // 41..46: ABS, ABSL, ABSR, NORM, NORML, NORMR
    esNormR = 46,
    esCIS = 47,
    esSize = 48,
    esSynDiv = 49,
    esOverBar = 50,  // 50..68: bar keywords (REP is 72)
    esUmlaut = 68,
    esPrime = 69,
    esPrime2 = 70,
    esPrime3 = 71,
    esRep = 72,
    esMNum = 73,
    esMix = 74,
    esNum = 75,
    esNumParen = 76, // "NUM("
    esCNum = 77,
    esCurr = 78,
    esNegP = 79,
    esRT = 80,
    esSup = 81,
    esCaret = 82,    // "^"
    esSub = 83,
    esUnderscore = 84, // "_"
    esMat = 85,
    esCheck = 86,
    esMatL = 87,     // 87..103: the other matrix keywords
    esTableR = 103,
    esIntegral = 104,
    esSum = 105,
    esItalic = 106,  // "@I"
    esBold = 107,    // "@B"
    esNoSym = 108,   // the invalid symbol
};

constexpr int KivEqFirstFixedSymbol = 10;
constexpr int KivEqLastFixedSymbol = 107;

// The spelling of a fixed symbol (codes 10 to 107), as the error messages
// quote it: "{", "@INPUT", "NUM(", "^" ...
const char *KivEqFixedSymbolText(int code);

// Whether a character continues a text run of the markup.
bool EqMarkupTextChar(QChar ch);

// One symbol and where it stands.
struct TKivEqSymbol {
    int Kind = esEOF;
    int Line = 1;
    // Position minus the position of the last line break: on the first line
    // the 0-based position plus 2.
    int Col = 0;
    int Pos = 0; // 0-based index of the first character
    int Len = 0;
};

class TKivEqParserScanner {
public:
    explicit TKivEqParserScanner(const QString &source = QString());

    // Starts again at the first character of `source`.
    void SetSource(const QString &source);
    void Reset();
    // The next symbol; the end-of-text symbol again and again at the end.
    TKivEqSymbol Get();
    int SourceLength() const { return int(FSource.size()); }
    // The raw text of a symbol (case kept).
    QString Lexeme(const TKivEqSymbol &symbol) const;

private:
    // The code of the character at `pos`: its Windows-1252 code, 0 at the end
    // (NUL and Ctrl-Z included), kForeign for characters outside the code page.
    int CodeAt(int pos) const { return FCodes[size_t(pos)]; }
    void NextCh();
    int ScanKeyword();

    QString FSource;
    std::vector<int> FCodes; // one per character, then a terminating 0
    int FPos = 0;
    int FLine = 1;
    int FLineStart = -2;
};
