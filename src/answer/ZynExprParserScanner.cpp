#include "answer/ZynExprParserScanner.h"

#include "utils/Win1252.h"

#include <array>

namespace {

// Written forms of the tokens 10 to 119.
constexpr const char *kWrittenForms[] = {
    "OR", "AND", "NOT", "=", "<", ">", "<=", ">=", "<>", "CONTAINS", "ONLY", "[", ",", "]", "|",
    "?", "+", "-", "*", "/", "&TIMES;", "&DIV;", "^", "!", "@SUP{", "}", "@RT{", ";", "@ABS{",
    "(", ")", "@DIV{", "&LBRACKET;", "&RBRACKET;", "&LBRACE;", "&RBRACE;", "PI", "E", "&PI;",
    "&EXP;", "&INF;", "MATH", "MEVAL", "MIN", "MAX", "FILLARRAY", "SUBARRAY", "FRAC2MNUM",
    "SYMEQ", "REDUCE", "SIN", "COS", "TAN", "SEC", "CSC", "COT", "SINH", "COSH", "TANH", "SECH",
    "CSCH", "COTH", "IFTHEN", "LOG", "@SUB", "{", "ABS", "ARCSIN", "ARCCOS", "ARCTAN", "ARCSINH",
    "ARCCOSH", "ARCTANH", "EXP", "SQRT", "LN", "FLOOR", "CEIL", "GCS", "GCSR", "ARCSEC",
    "ARCCSC", "ARCCOT", "ARCSECH", "ARCCSCH", "ARCCOTH", "DIV", "DIVX", "GCF", "LCM", "MIN_",
    "MAX_", "MOD", "RTX", "ROUND", "TRUNC", "SIMPAB", "SIMPBA", "LOGX", "PERM", "COMB", "EQCASE",
    "NEQCASE", "@MNUM{", "NUM", "@CNUM{", "@CURR{", "@NEGP{", "TRUE", "FALSE",
};
static_assert(sizeof kWrittenForms / sizeof kWrittenForms[0] == 110);

constexpr const char *kClassNames[] = {"EOF", "integer_", "float", "dollar_", "variable",
                                       "symbolic", "entity", "object_", "model_", "string_"};

bool isLetter(int c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNameStart(int c) { return isLetter(c) || c == '_'; }
bool isNameChar(int c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Letters, digits and "_" (the characters of word tokens) as trie edges.
int edgeIndex(int c)
{
    if (isLetter(c))
        return c - 'A';
    if (isDigit(c))
        return 26 + c - '0';
    if (c == '_')
        return 36;
    return -1;
}

// The word tokens as a trie over upper-cased characters. The constant E is
// not among them: a lone letter is a symbol, and the literal list turns E
// into the constant.
struct WordTrie {
    struct Node {
        std::array<int16_t, 37> Child{};
        int16_t Token = 0;
    };
    std::vector<Node> Nodes;

    WordTrie()
    {
        Nodes.emplace_back();
        for (int sym = 10; sym <= 119; ++sym) {
            const char *form = kWrittenForms[sym - 10];
            if (!isLetter(form[0]) || sym == ZynTok::E)
                continue;
            int state = 0;
            for (const char *p = form; *p; ++p) {
                const int e = edgeIndex(*p);
                if (Nodes[state].Child[e] == 0) {
                    Nodes[state].Child[e] = int16_t(Nodes.size());
                    Nodes.emplace_back();
                }
                state = Nodes[state].Child[e];
            }
            Nodes[state].Token = int16_t(sym);
        }
    }
};

const WordTrie &wordTrie()
{
    static const WordTrie trie;
    return trie;
}

// The markup words that follow a single "@" with their brace.
struct MarkupWord {
    const char *Name;
    int Sym;
};
constexpr MarkupWord kMarkupWords[] = {
    {"SUP", ZynTok::Sup}, {"RT", ZynTok::Rt}, {"ABS", ZynTok::AbsGroup}, {"DIV", ZynTok::DivGroup},
    {"MNUM", ZynTok::MNum}, {"CNUM", ZynTok::CNum}, {"CURR", ZynTok::Curr}, {"NEGP", ZynTok::NegP},
};

// Entity forms that have tokens of their own (the literal list's entities).
struct EntityForm {
    const char *Text;
    int Sym;
};
constexpr EntityForm kEntityForms[] = {
    {"&DIV;", ZynTok::DivEntity}, {"&EXP;", ZynTok::ExpEntity}, {"&INF;", ZynTok::InfEntity},
    {"&LBRACE;", ZynTok::LBraceEntity}, {"&LBRACKET;", ZynTok::LBracketEntity},
    {"&PI;", ZynTok::PiEntity}, {"&RBRACE;", ZynTok::RBraceEntity},
    {"&RBRACKET;", ZynTok::RBracketEntity}, {"&TIMES;", ZynTok::TimesEntity},
};

} // namespace

TZynExprParserScanner::TZynExprParserScanner(const QString &Source)
{
    SetSource(Source);
}

void TZynExprParserScanner::SetSource(const QString &Source)
{
    // The string is shared, not copied; its characters are read in place.
    FSource = Source;
    BorrowSource(FSource);
}

int TZynExprParserScanner::WideCode(char16_t U)
{
    // No Windows-1252 code: an undefined code, which forms no token outside
    // a string.
    const int code = win1252::fromUnicode(QChar(U));
    return code < 0 ? 0x81 : code;
}

void TZynExprParserScanner::LineBreakAt(int Pos)
{
    const int c = Ch(Pos);
    if (c == '\r' || (c == '\n' && Ch(Pos - 1) != '\r')) {
        ++FLine;
        FLineStart = Pos;
    }
}

int TZynExprParserScanner::Get()
{
    FToken = FLookAhead;
    const char16_t *const d = FData;
    const int n = FSize;
    int p = FNext;
    while (p < n && d[p] == u' ')
        ++p;
    if (p < n && d[p] < 128) {
        using ZynScan::Quick;
        const char16_t u = d[p];
        switch (ZynScan::kQuickTokens.Kind[u]) {
        case Quick::Single: break;
        case Quick::Letter:
            if (p + 1 < n && ZynScan::IsAsciiNameChar(d[p + 1]))
                return GetFrom(p);
            break;
        case Quick::Digit: return GetNumber(p);
        case Quick::None: return GetFrom(p);
        }
        const int sym = ZynScan::kQuickTokens.Sym[u];
        TZynToken &t = FLookAhead;
        t.Sym = sym;
        t.Pos = p;
        t.Line = FLine;
        t.Col = p - FLineStart;
        t.Len = 1;
        t.Whole = -1;
        FNext = p + 1;
        return sym;
    }
    if (p >= n) {
        // The end of the text, which every parse reads once, as GetFrom
        // would read it.
        TZynToken &t = FLookAhead;
        t.Sym = ZynTok::EOFSym;
        t.Pos = p;
        t.Line = FLine;
        t.Col = p - FLineStart;
        t.Len = 0;
        t.Whole = -1;
        FNext = p;
        return ZynTok::EOFSym;
    }
    return GetFrom(p);
}

[[gnu::noinline]] int TZynExprParserScanner::GetNumber(int p)
{
    // Digits, as Scan reads them; a point after them (a float, or the
    // integer before "..") is left to it.
    const char16_t *const d = FData;
    const int n = FSize;
    int i = p;
    uint64_t value = 0;
    do {
        value = value * 10 + uint64_t(d[i] - '0');
        ++i;
    } while (i < n && d[i] >= '0' && d[i] <= '9');
    if (i < n && d[i] == '.')
        return GetFrom(p);
    const int len = i - p;
    TZynToken &t = FLookAhead;
    t.Sym = ZynTok::Integer;
    t.Pos = p;
    t.Line = FLine;
    t.Col = p - FLineStart;
    t.Len = len;
    t.Whole = len <= 15 && (len == 1 || d[p] != u'0') ? int64_t(value) : -1;
    FNext = i;
    return ZynTok::Integer;
}

[[gnu::noinline]] int TZynExprParserScanner::GetFrom(int p)
{
    int c;
    // Line breaks are blanks, or line feeds inside a string: both are
    // counted as the scan passes them.
    for (;;) {
        c = Ch(p);
        if (c == ' ')
            ++p;
        else if (c >= 9 && c <= 13) {
            if (c == '\r' || c == '\n')
                LineBreakAt(p);
            ++p;
        } else
            break;
    }
    TZynToken &t = FLookAhead;
    t.Pos = p;
    t.Line = FLine;
    t.Col = p - FLineStart;
    t.Whole = -1;
    // The commonest tokens, a character of their own and a letter alone (no
    // word token has one letter), without the general scan.
    if (c < 128 && ZynScan::kQuickTokens.Kind[c] == ZynScan::Quick::Single) {
        t.Sym = ZynScan::kQuickTokens.Sym[c];
        t.Len = 1;
    } else if (isLetter(c) && !isNameChar(Ch(p + 1))) {
        t.Sym = c == 'E' ? ZynTok::E : ZynTok::Symbolic;
        t.Len = 1;
    } else {
        Scan(t, p);
        if (t.Sym == ZynTok::String || (t.Sym == ZynTok::NoSym && (c == '"' || c == '\''))) {
            for (int i = p + 1; i < p + t.Len; ++i)
                if (Ch(i) == '\n')
                    LineBreakAt(i);
        }
    }
    FNext = p + t.Len;
    return t.Sym;
}

QString TZynExprParserScanner::GetTokenText(const TZynToken &Token) const
{
    return FText->mid(Token.Pos, Token.Len);
}

QString TZynExprParserScanner::TokenName(int Sym)
{
    if (Sym >= 0 && Sym <= 9)
        return QLatin1String(kClassNames[Sym]);
    if (Sym >= 10 && Sym <= 119)
        return QLatin1String(kWrittenForms[Sym - 10]);
    return QString();
}

void TZynExprParserScanner::Scan(TZynToken &T, int Pos) const
{
    auto single = [&](int Sym, int Len = 1) {
        T.Sym = Sym;
        T.Len = Len;
    };
    const int c = Ch(Pos);
    if (c == 0)
        return single(ZynTok::EOFSym, 0);
    if (isLetter(c))
        return ScanWord(T, Pos);
    if (isDigit(c)) {
        // A short whole number's value is taken as its digits are read.
        int i = Pos;
        uint64_t whole = 0;
        int d = c;
        do {
            whole = whole * 10 + uint64_t(d - '0');
            d = Ch(++i);
        } while (isDigit(d));
        // Digits followed by two dots are the integer alone.
        if (d != '.' || Ch(i + 1) == '.') {
            const int digits = i - Pos;
            if (digits <= 15 && (digits == 1 || c != '0'))
                T.Whole = int64_t(whole);
            return single(ZynTok::Integer, digits);
        }
        ++i;
        while (isDigit(Ch(i)))
            ++i;
        return single(ZynTok::Float, i - Pos);
    }
    switch (c) {
    case '.': {
        int i = Pos + 1;
        while (isDigit(Ch(i)))
            ++i;
        return single(ZynTok::Float, i - Pos);
    }
    case '$':
        if (isNameStart(Ch(Pos + 1))) {
            int i = Pos + 1;
            while (isNameChar(Ch(i)))
                ++i;
            return single(ZynTok::Model, i - Pos);
        }
        return single(ZynTok::Dollar);
    case 128: // euro, pound and yen signs
    case 163:
    case 165:
        return single(ZynTok::Dollar);
    case '~': return ScanVariable(T, Pos);
    case '&': return ScanEntity(T, Pos);
    case '@': return ScanObject(T, Pos);
    case '"':
    case '\'':
        return ScanString(T, Pos);
    case '<':
        if (Ch(Pos + 1) == '=')
            return single(ZynTok::LessEqual, 2);
        if (Ch(Pos + 1) == '>')
            return single(ZynTok::NotEqual, 2);
        return single(ZynTok::Less);
    case '>':
        if (Ch(Pos + 1) == '=')
            return single(ZynTok::GreaterEqual, 2);
        return single(ZynTok::Greater);
    default: return single(ZynTok::NoSym);
    }
}

void TZynExprParserScanner::ScanWord(TZynToken &T, int Pos) const
{
    const WordTrie &trie = wordTrie();
    int state = 0;
    int i = Pos;
    for (;;) {
        const int e = edgeIndex(Ch(i));
        if (e < 0 || trie.Nodes[state].Child[e] == 0)
            break;
        state = trie.Nodes[state].Child[e];
        ++i;
    }
    const int len = i - Pos;
    if (len > 0 && trie.Nodes[state].Token != 0) {
        T.Sym = trie.Nodes[state].Token;
        T.Len = len;
    } else if (len <= 1) {
        // A one-letter symbol; the literal list makes E the constant.
        T.Sym = Ch(Pos) == 'E' ? ZynTok::E : ZynTok::Symbolic;
        T.Len = 1;
    } else if (FSplitting) {
        // The first of letters that begin a word token without completing
        // it, alone (never the constant E).
        T.Sym = FSplitToken;
        T.Len = 1;
    } else {
        // Letters that begin a word token without completing it.
        T.Sym = ZynTok::NoSym;
        T.Len = len;
    }
}

void TZynExprParserScanner::ScanObject(TZynToken &T, int Pos) const
{
    int i = Pos;
    while (Ch(i) == '@')
        ++i;
    const int ats = i - Pos;
    // A number after a single "@" names a point of the shape the expression
    // belongs to ("@2.y").
    const bool numbered = ats == 1 && isDigit(Ch(i));
    if (!isNameStart(Ch(i)) && !numbered) {
        T.Sym = ZynTok::NoSym;
        T.Len = ats;
        return;
    }
    const int nameStart = i;
    while (isNameChar(Ch(i)))
        ++i;
    if (ats == 1 && Ch(i) == '{') {
        for (const MarkupWord &w : kMarkupWords) {
            const int n = int(qstrlen(w.Name));
            if (i - nameStart != n)
                continue;
            bool same = true;
            for (int k = 0; k < n && same; ++k)
                same = Ch(nameStart + k) == w.Name[k];
            if (same) {
                T.Sym = w.Sym;
                T.Len = i + 1 - Pos;
                return;
            }
        }
    }
    // Stuck after ":" or "." without a name: no symbol over what was read.
    auto stuck = [&](int End) {
        T.Sym = ZynTok::NoSym;
        T.Len = End - Pos;
    };
    if (Ch(i) == ':') {
        if (!isNameStart(Ch(i + 1)))
            return stuck(i + 1);
        i += 2;
        while (isNameChar(Ch(i)))
            ++i;
    }
    while (Ch(i) == '.') {
        if (!isNameStart(Ch(i + 1)))
            return stuck(i + 1);
        i += 2;
        while (isNameChar(Ch(i)))
            ++i;
    }
    T.Len = i - Pos;
    T.Sym = ZynTok::Object;
    if (T.Len == 4 && Ch(Pos + 1) == 'S' && Ch(Pos + 2) == 'U' && Ch(Pos + 3) == 'B')
        T.Sym = ZynTok::Sub;
}

void TZynExprParserScanner::ScanVariable(TZynToken &T, int Pos) const
{
    auto stuck = [&](int End) {
        T.Sym = ZynTok::NoSym;
        T.Len = End - Pos;
    };
    int i = Pos + 1;
    const bool bracketed = Ch(i) == '[';
    if (bracketed)
        ++i;
    if (!isNameStart(Ch(i)))
        return stuck(i);
    ++i;
    while (isNameChar(Ch(i)))
        ++i;
    if (Ch(i) == '.') {
        ++i;
        if (Ch(i) == '~')
            ++i;
        if (!isNameChar(Ch(i)))
            return stuck(i);
        while (isNameChar(Ch(i)))
            ++i;
    }
    if (bracketed) {
        if (Ch(i) != ']')
            return stuck(i);
        ++i;
    }
    T.Sym = ZynTok::Variable;
    T.Len = i - Pos;
}

void TZynExprParserScanner::ScanEntity(TZynToken &T, int Pos) const
{
    int i = Pos + 1;
    if (!isNameStart(Ch(i))) {
        T.Sym = ZynTok::NoSym;
        T.Len = 1;
        return;
    }
    while (isNameChar(Ch(i)))
        ++i;
    if (Ch(i) != ';') {
        T.Sym = ZynTok::NoSym;
        T.Len = i - Pos;
        return;
    }
    T.Len = i + 1 - Pos;
    T.Sym = ZynTok::Entity;
    for (const EntityForm &f : kEntityForms) {
        if (int(qstrlen(f.Text)) != T.Len)
            continue;
        bool same = true;
        for (int k = 0; k < T.Len && same; ++k)
            same = Ch(Pos + k) == f.Text[k];
        if (same) {
            T.Sym = f.Sym;
            return;
        }
    }
}

void TZynExprParserScanner::ScanString(TZynToken &T, int Pos) const
{
    const int quote = Ch(Pos);
    int i = Pos + 1;
    for (;;) {
        const int c = Ch(i);
        // A string that is not closed (at the end of the text or a carriage
        // return) is no symbol, so that the parser reports it rather than
        // taking the text before it for the whole expression.
        if (c == 0 || c == '\r') {
            T.Sym = ZynTok::NoSym;
            T.Len = i - Pos;
            return;
        }
        if (c == quote) {
            if (Ch(i + 1) != quote)
                break;
            ++i;
        }
        ++i;
    }
    T.Sym = ZynTok::String;
    T.Len = i + 1 - Pos;
}
