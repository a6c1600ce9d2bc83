/*
 * Turns the markup into Windows-1252 codes once, then cuts symbols from them on demand. SetSource
 * stores one code per character and a closing 0, so a position in the codes is also a position in
 * the source, and Lexeme can cut the raw text from a symbol's Pos and Len. Get reads one symbol
 * per call and hands what follows an "@" to ScanKeyword. NextCh does all the advancing and never
 * steps past a 0, which lets the reading loops run without bounds checks.
 */
#include "equation/KivEqParserScanner.h"
#include "utils/KivStrUtils.h"
#include "utils/Win1252.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string_view>

namespace {

// Characters outside Windows-1252.
constexpr int kForeign = 256;

// The index plus 10 is the symbol code, so the order must follow TKivEqSymbolCode: "@DIV" at index
// 3 is code 13, esDiv. The assertion below compares the count only, not the order.
constexpr const char *kFixedSymbols[] = {
    "{", "}", "@INPUT", "@DIV", ";", "@DIVSM", "@SUPSUB", "@OVERUNDER", "@OVERUNDR", "@OVER",
    "@UNDER", "@LDIV", "@LDIVQ", "@CBRACE", "@CBRACEL", "@CBRACER", "@PAREN", "@PARENL", "@PARENR",
    "@BRACE", "@BRACEL", "@BRACER", "@VECTOR", "@VECTORL", "@VECTORR", "@GRINT", "@DBRACEL",
    "@DBRACER", "@HBRACE", "@HBRACET", "@HBRACEB", "@ABS", "@ABSL", "@ABSR", "@NORM", "@NORML",
    "@NORMR", "@CIS", "@SIZE", "@SYNDIV", "@OVERBAR", "@UNDRBAR", "@SIDOT", "@OVDBBAR", "@UNDBBAR",
    "@ARROWL", "@ARROWR", "@ARROWDB", "@RAYL", "@RAYR", "@RAYDB", "@OVERBRC", "@UNDRBRC", "@ARC",
    "@SLASH", "@HAT", "@TILDE", "@ACCENT", "@UMLAUT", "@PRIME", "@PRIME2", "@PRIME3", "@REP",
    "@MNUM", "@MIX", "@NUM", "NUM(", "@CNUM", "@CURR", "@NEGP", "@RT", "@SUP", "^", "@SUB", "_",
    "@MAT", "@CHECK", "@MATL", "@MATR", "@AUGMENT", "@AUGMENTL", "@AUGMENTR", "@ROW", "@ROWL",
    "@ROWR", "@COLUMN", "@COLUMNL", "@COLUMNR", "@TAB", "@TABL", "@TABR", "@TABLE", "@TABLEL",
    "@TABLER", "@INTEGRAL", "@SUM", "@I", "@B",
};
static_assert(std::size(kFixedSymbols) == KivEqLastFixedSymbol - KivEqFirstFixedSymbol + 1);

// The "@" keywords without their "@", sorted, with their codes: the states of
// the keyword automaton are the ranges of keywords sharing a prefix.
struct Keyword {
    // Views the string literal past its "@"; literals last for the whole run, so the view stays
    // valid.
    std::string_view Name;
    int Code;
};

const std::vector<Keyword> &keywords()
{
    static const std::vector<Keyword> table = [] {
        std::vector<Keyword> k;
        for (int code = KivEqFirstFixedSymbol; code <= KivEqLastFixedSymbol; ++code) {
            const char *text = kFixedSymbols[code - KivEqFirstFixedSymbol];
            // Leaves out "{", ";", "NUM(", "^" and the like, which Get recognises itself.
            if (text[0] == '@')
                k.push_back({std::string_view(text + 1), code});
        }
        // Sorting puts keywords with a common prefix side by side and a shorter one before its
        // extensions; ScanKeyword relies on both.
        std::sort(k.begin(), k.end(), [](const Keyword &a, const Keyword &b) { return a.Name < b.Name; });
        return k;
    }();
    return table;
}

int upper(int code)
{
    return code >= 'a' && code <= 'z' ? code - 32 : code;
}

// The closing 0 and control characters are not text, so a run stops at them.
bool isTextChar(int code)
{
    if (code == kForeign)
        return true;
    if (code < 32 || code > 255)
        return false;
    switch (code) {
    case '$': case '&': case '(': case ')': case '*': case '+': case ',': case '-': case '/':
    case ';': case '<': case '=': case '>': case '@': case '[': case '\\': case ']': case '^':
    case '_': case '{': case '}': case 128: case 163: case 165:
        return false;
    default:
        return true;
    }
}

bool isEscapable(int code)
{
    if (code < 32 || code > 255)
        return false;
    switch (code) {
    case '$': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case '<':
    case '=': case '>': case '[': case ']': case 128: case 163: case 165:
        return false;
    default:
        return true;
    }
}

bool isAlnum(int code)
{
    code = upper(code);
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

} // namespace

const char *KivEqFixedSymbolText(int code)
{
    if (code < KivEqFirstFixedSymbol || code > KivEqLastFixedSymbol)
        return "";
    return kFixedSymbols[code - KivEqFirstFixedSymbol];
}

bool EqMarkupTextChar(QChar ch)
{
    const int code = win1252::fromUnicode(ch);
    return isTextChar(code < 0 ? kForeign : code);
}

TKivEqParserScanner::TKivEqParserScanner(const QString &source)
{
    SetSource(source);
}

void TKivEqParserScanner::SetSource(const QString &source)
{
    FSource = source;
    FCodes.clear();
    FCodes.reserve(size_t(source.size()) + 1);
    for (QChar ch : source) {
        const int code = win1252::fromUnicode(ch);
        // Ctrl-Z ends the text like a NUL.
        FCodes.push_back(code < 0 ? kForeign : code == 26 ? 0 : code);
    }
    FCodes.push_back(0);
    Reset();
}

void TKivEqParserScanner::Reset()
{
    FPos = 0;
    FLine = 1;
    FLineStart = -2;
    // NextCh examines only the character it moves onto, so a line break at position 0 has to be
    // counted here.
    const int c = CodeAt(0);
    if (c == '\r' || c == '\n') {
        ++FLine;
        FLineStart = 0;
    }
}

void TKivEqParserScanner::NextCh()
{
    if (CodeAt(FPos) == 0)
        return;
    ++FPos;
    const int c = CodeAt(FPos);
    // A CR, or an LF that does not follow a CR, begins a line.
    if (c == '\r' || (c == '\n' && CodeAt(FPos - 1) != '\r')) {
        ++FLine;
        FLineStart = FPos;
    }
}

// Starts just after the "@" and consumes every character that still fits some keyword, in either
// case. For "@DIVX" the range shrinks to DIV and DIVSM, X fits neither, and DIV has exactly the
// three characters read, so the result is 13 and X stays unread.
int TKivEqParserScanner::ScanKeyword()
{
    const std::vector<Keyword> &table = keywords();
    size_t lo = 0, hi = table.size();
    size_t depth = 0;
    for (;;) {
        const int c = upper(CodeAt(FPos));
        // Narrow the range to the keywords that continue with c.
        size_t nlo = lo;
        while (nlo < hi && (table[nlo].Name.size() <= depth || (unsigned char)table[nlo].Name[depth] < c))
            ++nlo;
        size_t nhi = nlo;
        while (nhi < hi && table[nhi].Name.size() > depth && (unsigned char)table[nhi].Name[depth] == c)
            ++nhi;
        // Leaves lo and hi on the last range that matched, which the test after the loop needs.
        if (nlo == nhi)
            break;
        lo = nlo;
        hi = nhi;
        ++depth;
        NextCh();
    }
    // The range is sorted, so a keyword equal to the prefix comes first.
    if (lo < hi && table[lo].Name.size() == depth)
        return table[lo].Code;
    return esNoSym;
}

TKivEqSymbol TKivEqParserScanner::Get()
{
    while (CodeAt(FPos) >= 1 && CodeAt(FPos) <= 31)
        NextCh();
    TKivEqSymbol s;
    s.Line = FLine;
    s.Col = FPos - FLineStart;
    s.Pos = FPos;
    const int c = CodeAt(FPos);
    // Takes the length from the current position, so each branch must have advanced over its
    // symbol before calling it.
    auto finish = [&](int kind) {
        s.Kind = kind;
        s.Len = FPos - s.Pos;
        return s;
    };
    if (c == 0)
        return finish(esEOF);
    NextCh();
    switch (c) {
    case '*': case '+': case ',': case '/': case '<': case '=': case '>':
        return finish(esOperator);
    case '-':
        return finish(esMinus);
    case '$': case 128: case 163: case 165:
        return finish(esDollar);
    case '(':
        return finish(esLParen);
    case ')':
        return finish(esRParen);
    case '[': case ']':
        return finish(esParen);
    case '{':
        return finish(esLBrace);
    case '}':
        return finish(esRBrace);
    case ';':
        return finish(esSemicolon);
    case '^':
        return finish(esCaret);
    case '_':
        return finish(esUnderscore);
    case '&':
        // A name needs at least one letter or digit and a closing ";". On failure the characters
        // read stay in the invalid symbol: "&a b;" gives one of length 2.
        if (!isAlnum(CodeAt(FPos)))
            return finish(esNoSym);
        while (isAlnum(CodeAt(FPos)))
            NextCh();
        if (CodeAt(FPos) != ';')
            return finish(esNoSym);
        NextCh();
        return finish(esEntText);
    case '\\':
        // A refused escape takes the backslash alone; the next character starts a symbol of its
        // own.
        if (!isEscapable(CodeAt(FPos)))
            return finish(esNoSym);
        NextCh();
        return finish(esLiteral);
    case '@':
        return finish(ScanKeyword());
    default:
        break;
    }
    // A text run; one that begins with "NUM(" (any case) is the legacy number
    // symbol instead.
    if (upper(c) == 'N') {
        // Characters matched before a mismatch are N, U or M, all text, so the loop below simply
        // continues the run: "NUMx" becomes one text symbol. The test is made only at the start of
        // a run, so "ANUM(" gives the text "ANUM" and then "(".
        static const char kRest[] = "UM(";
        for (int i = 0; i < 3; ++i) {
            const int d = CodeAt(FPos);
            if (upper(d) != kRest[i])
                break;
            NextCh();
            if (i == 2)
                return finish(esNumParen);
        }
    }
    while (isTextChar(CodeAt(FPos)))
        NextCh();
    return finish(esText);
}

QString TKivEqParserScanner::Lexeme(const TKivEqSymbol &symbol) const
{
    // Most symbols are one character (a letter, a digit, an operator, a
    // bracket): those share one text each, where every symbol read made a
    // text of its own.
    if (symbol.Len == 1 && symbol.Pos >= 0 && symbol.Pos < FSource.size()) {
        const char16_t c = FSource.at(symbol.Pos).unicode();
        // Cuts from the source rather than the codes, so characters outside the code page come
        // back unchanged.
        if (c < 128)
            return AsciiCharacterText(c);
    }
    return FSource.mid(symbol.Pos, symbol.Len);
}
