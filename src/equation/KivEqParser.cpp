/*
 * Reads equation markup by recursive descent with one symbol of lookahead and appends the nodes it
 * makes to a list. ParseInto resets the state and starts EqList, which calls EqNode for one item
 * after another; EqNode picks a production by the waiting symbol, and the productions go back into
 * EqList for their arguments. They share FToken, the symbol just consumed, FLookahead, the next
 * one, and FDepth, the nesting. Syntax errors are collected and reading goes on, while Fail and an
 * unreadable CNUM number throw. IsReadableNumberForm and NumberFormShows test a number form
 * beforehand without touching a document's content.
 */
#include "equation/KivEqParser.h"
#include "equation/KivEqABS.h"
#include "equation/KivEqBAR.h"
#include "equation/KivEqBigger.h"
#include "equation/KivEqCBrace.h"
#include "equation/KivEqCIS.h"
#include "equation/KivEqChar.h"
#include "equation/KivEqCheck.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqIntegral.h"
#include "equation/KivEqItalic.h"
#include "equation/KivEqLDiv.h"
#include "equation/KivEqMat.h"
#include "equation/KivEqMnum.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqOverUnder.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqPrime.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqSqrt.h"
#include "equation/KivEqSubScript.h"
#include "equation/KivEqSum.h"
#include "equation/KivEqSupSub.h"
#include "equation/KivEqSuperScript.h"
#include "equation/KivEqSymbolW.h"
#include "equation/KivEqText.h"
#include "equation/KivEqUtils.h"
#include "utils/Error.h"

#include <QLocale>
#include <cmath>

namespace {

// Indexed directly by symbol code from esEOF to esLParen, so the order must follow those codes.
const char *const kTerminalNames[] = {
    "EOF", "text_", "enttext_", "literal_", "operator_", "minus_", "dollar_", "paren_", "rparen_", "lparen_",
};

// Indexed by error code minus epeEqOverUnder, so a new code between epeEqOverUnder and epeEqNode
// needs its name at the same position here.
const char *const kNonTerminalNames[] = {
    "EqOverUnder", "EqMixedNum", "EqParenChar", "EqOperator", "EqNum3",
    "EqNum2", "EqSub", "EqSuper", "EqText", "EqNode",
};

// A decimal number as the platform's float conversion reads it: an optional
// sign, digits with an optional decimal point, an optional exponent. False
// for anything else and for values that do not fit a double.
bool parseDecimal(const QString &text, double &value)
{
    int i = 0;
    const int n = int(text.size());
    // The bounds test comes first, so digit() may be asked about a position past the end and
    // simply answers false.
    auto digit = [&](int k) { return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9'); };
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int mantissaDigits = 0;
    while (digit(i)) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (digit(i)) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits on either side of the point count together: "5." and ".5" pass, a lone "." or "-"
    // does not.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    // Anything left over refuses the text. This also keeps out "1,234", because the scan above
    // stops at the comma.
    if (i != n)
        return false;
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the user's regional settings are.
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    // The output is written only on success; after a false result the caller's variable is
    // unchanged.
    value = v;
    return true;
}

// Keeps the nesting depth while a production reads a nested row.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : FDepth(depth) { ++FDepth; }
    // Running in the destructor, the decrement also happens when a production is left by an
    // exception or an early return.
    ~DepthGuard() { --FDepth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &FDepth;
};

// Hands a node to the list and returns a reference for filling it afterwards. The reference is
// taken before the move, which empties the pointer but leaves the object where it is; it stays
// usable as long as the list keeps the node.
template <typename T>
T &appendNode(TKivEqList &list, std::unique_ptr<T> node)
{
    T &ref = *node;
    list.Add(std::move(node));
    return ref;
}

} // namespace

TKivEqParser::TKivEqParser() = default;
TKivEqParser::~TKivEqParser() = default;

void TKivEqParser::SetSource(const QString &text)
{
    FScanner.SetSource(text);
}

// Turns an error code into text by trying the code ranges in turn. Data only matters for a code
// outside all of them, which is how a message stored under epeOwnMessage is found; with no data
// the bare number is shown.
QString TKivEqParser::ErrorMessage(int code, const QString &data) const
{
    if (code >= esEOF && code <= esLParen)
        return QLatin1String(kTerminalNames[code]) + QStringLiteral(" expected");
    if (code >= KivEqFirstFixedSymbol && code <= KivEqLastFixedSymbol)
        return QLatin1Char('"') + QLatin1String(KivEqFixedSymbolText(code)) + QStringLiteral("\" expected");
    if (code == esNoSym)
        return QStringLiteral("not expected");
    if (code >= epeEqOverUnder && code <= epeEqNode)
        return QStringLiteral("invalid ") + QLatin1String(kNonTerminalNames[code - epeEqOverUnder]);
    if (code == epeTrailingText)
        return QStringLiteral("Text after end of valid expression");
    if (!data.isEmpty())
        return data;
    return QStringLiteral("error %1").arg(code);
}

// Checks a number form without building nodes. It collects all symbols up to the end and walks
// them with the index k along the same paths as EqNum2, EqNum3 and EqNegParens, so a change to
// what those productions accept has to be made here too.
bool TKivEqParser::IsReadableNumberForm(const QString &form)
{
    TKivEqParserScanner scanner(form);
    std::vector<TKivEqSymbol> symbols;
    for (;;) {
        symbols.push_back(scanner.Get());
        if (symbols.back().Kind == esEOF)
            break;
    }
    size_t k = 0;
    // Positions past the last symbol read as esEOF, so the checks below can look ahead without
    // testing the bounds themselves.
    auto kind = [&](size_t i) { return i < symbols.size() ? symbols[i].Kind : int(esEOF); };
    const int keyword = kind(k++);
    // digits: a text run continued by operator characters and text runs.
    auto digits = [&](QString &text) {
        if (kind(k) != esText)
            return false;
        text += scanner.Lexeme(symbols[k++]);
        while (kind(k) == esOperator) {
            text += scanner.Lexeme(symbols[k++]);
            if (kind(k) != esText)
                return false;
            text += scanner.Lexeme(symbols[k++]);
        }
        return true;
    };
    auto number = [&](QString &text) {
        if (kind(k) == esLParen) {
            ++k;
            // Only CNUM takes a currency sign inside the parentheses; EqNum3 reads its digits
            // directly after the opening one.
            if (keyword == esCNum && kind(k) == esDollar)
                ++k;
            if (!digits(text) || kind(k) != esRParen)
                return false;
            ++k;
            return true;
        }
        return digits(text);
    };
    if (kind(k++) != esLBrace)
        return false;
    QString text;
    switch (keyword) {
    case esCNum: {
        if (kind(k) == esMinus)
            ++k;
        if (kind(k) == esDollar)
            ++k;
        double value = 0;
        // The value itself is not used. The conversion is tried because EqNum2 throws for an
        // argument that parseDecimal refuses.
        if (!number(text) || !parseDecimal(text.trimmed(), value))
            return false;
        break;
    }
    case esCurr:
        // The content is optional here: empty braces pass, as they do in EqNum3, which then shows
        // the currency sign with an empty number.
        if (kind(k) == esText || kind(k) == esMinus || kind(k) == esLParen) {
            if (kind(k) == esMinus)
                ++k;
            if (!number(text))
                return false;
        }
        break;
    case esNegP:
        if (kind(k) == esMinus)
            ++k;
        // No parentheses are accepted in the markup of this form, since EqNegParens adds them
        // itself.
        if (!digits(text))
            return false;
        break;
    default:
        return false;
    }
    // The closing brace must be the last symbol, so a valid form followed by more markup is
    // refused.
    return kind(k) == esRBrace && kind(k + 1) == esEOF;
}

// Tells whether a form, read with the document's settings, displays exactly the given text. It
// parses the form for real and compares the result, so the formatting rules stay in the
// productions alone.
bool TKivEqParser::NumberFormShows(const TKivEqDocument &document, const QString &form, const QString &text)
{
    // Checking first keeps out CNUM arguments for which the parse below would throw ConvertError
    // instead of recording an error.
    if (!IsReadableNumberForm(form))
        return false;
    TKivEqParser parser;
    // The parser only reads the document's number settings here: what it
    // makes goes into a scratch row, never into the document.
    parser.SetDocument(const_cast<TKivEqDocument *>(&document));
    parser.SetSource(form);
    TKivEqRow row;
    try {
        parser.ParseInto(row);
    } catch (const TarnwellError &) {
        return false;
    }
    if (!parser.Successful())
        return false;
    // A form may read as several nodes ("$" and "1,234"): their texts in
    // turn must give the number back.
    QString shown;
    // Without negative parentheses, for instance, the NegP form of 5 gives the nodes "(", "5" and
    // ")", which join to "(5)". A node that is neither text nor bracket makes the answer false.
    for (int i = 0; i < row.GetCount(); ++i) {
        const TKivEqNode *node = row.GetChild(i);
        if (const auto *t = dynamic_cast<const TKivEqText *>(node))
            shown += t->Text();
        else if (const auto *paren = dynamic_cast<const TKivEqParen *>(node))
            shown += QLatin1Char(char(paren->Ch()));
        else
            return false;
    }
    return shown == text;
}

// ---- symbols ----

void TKivEqParser::Get()
{
    // Moves one symbol on. Productions decide by FLookahead and read the text of a symbol only
    // after it has become FToken. The counter measures how far reading has come since the last
    // error.
    FToken = FLookahead;
    FLookahead = FScanner.Get();
    ++FErrDist;
}

// On a mismatch the symbol is reported but not consumed, so the next step of the production sees
// the same lookahead again.
void TKivEqParser::Expect(int code)
{
    if (FLookahead.Kind == code)
        Get();
    else
        SynErr(code);
}

void TKivEqParser::SynErr(int code)
{
    // One mistake tends to cause several mismatches in a row, so an error is stored only when at
    // least two symbols were read since the last one. If a "{" is missing and one symbol later
    // something else fails, the distance is 1 and the second error is dropped.
    if (FErrDist >= 2)
        StoreError(code, FLookahead, ErrorMessage(code, QString()));
    // The distance restarts for a dropped error too, so a chain of errors close together stays a
    // single report.
    FErrDist = 0;
}

void TKivEqParser::StoreError(int code, const TKivEqSymbol &at, const QString &message)
{
    TKivEqParseError error;
    error.Code = code;
    error.Line = at.Line;
    error.Col = at.Col;
    // Only a message of the parser's own is kept as data; for other codes ErrorMessage can build
    // the text again from the code.
    error.Data = code == epeOwnMessage ? message : QString();
    error.Message = message;
    FErrors.push_back(error);
    // The handler runs after the error is stored, so the list is complete even if the handler
    // throws.
    if (FOnError)
        FOnError(error);
}

// Stores the error and throws, so it never returns to the caller. Nodes added to the list before
// that are not taken back here.
void TKivEqParser::Fail(const QString &message, const TKivEqSymbol &at)
{
    StoreError(epeOwnMessage, at, message);
    // Without a raising handler the parse still cannot go on.
    throw TarnwellError(message);
}

// ---- entry ----

void TKivEqParser::ParseEqMarkup()
{
    if (!FDocument)
        throw TarnwellError(QStringLiteral("The markup parser has no document to read into."));
    ParseInto(*FDocument);
}

// Reads the whole source and adds to whatever the list already holds. The document must be set
// beforehand if the markup can hold mixed numbers or the CNUM, CURR and NegP forms, because those
// productions ask it for its settings.
void TKivEqParser::ParseInto(TKivEqList &list)
{
    FErrors.clear();
    // Starting at the threshold of SynErr lets an error at the very first symbol be reported.
    FErrDist = 2;
    FDepth = 0;
    FScanner.Reset();
    FToken = TKivEqSymbol();
    // The first symbol is fetched before the length check because Fail takes its line and column
    // from it.
    FLookahead = FScanner.Get();
    // Far beyond any equation a person writes; rows lay out long texts in
    // time that grows faster than their length.
    if (FScanner.SourceLength() > KivEqMaxMarkupLength)
        Fail(QStringLiteral("Equation markup is too long"), FLookahead);
    EqList(list);
    // The outermost row also stops at a stray "}" or ";" or at an unknown symbol. No production is
    // waiting for these, so they surface here as trailing text.
    if (FLookahead.Kind != esEOF)
        SynErr(epeTrailingText);
}

// ---- productions ----

void TKivEqParser::EqList(TKivEqList &list)
{
    // Every nested row is read through this method, so counting here bounds the recursion of all
    // productions, plain brace groups included.
    DepthGuard guard(FDepth);
    if (FDepth > KivEqMaxNesting)
        Fail(QStringLiteral("Equation nested too deeply"), FLookahead);
    for (;;) {
        const int kind = FLookahead.Kind;
        // The stopping symbol is left unread for the caller, whose Expect decides whether it fits.
        // A row that starts with one of them is simply empty.
        if (kind == esEOF || kind == esRBrace || kind == esSemicolon || kind == esNoSym)
            return;
        EqNode(list);
    }
}

void TKivEqParser::EqNode(TKivEqList &list)
{
    const int kind = FLookahead.Kind;
    switch (kind) {
    case esText: case esLiteral:
        EqText(list);
        return;
    case esEntText:
        EqEntity(list);
        return;
    case esOperator: case esMinus:
        EqOperator(list);
        return;
    case esDollar:
        Get();
        list.Add(std::make_unique<TKivEqText>(LexString()));
        return;
    case esParen: case esRParen: case esLParen:
        EqParenChar(list);
        return;
    case esLBrace:
        EqGroup(list);
        return;
    case esInput:
        EqInput(list);
        return;
    case esDiv: case esDivSm:
    case esSup: case esCaret:
    case esSub: case esUnderscore:
    case esSupSub:
    case esOverUnder: case esOverUndr: case esOver: case esUnder:
    case esLDiv: case esLDivQ:
    case esCIS: case esSynDiv:
    case esItalic: case esBold:
        EqStructure(list);
        return;
    case esRT:
        EqRoot(list);
        return;
    case esMNum: case esMix:
        EqMixedNum(list);
        return;
    case esCheck:
        EqCheck(list);
        return;
    case esIntegral: case esSum:
        EqLimits(list);
        return;
    case esSize:
        EqSize(list);
        return;
    case esNum:
        EqNumGroup(list);
        return;
    case esNumParen:
        EqLegacyNum(list);
        return;
    case esCNum:
        EqNum2(list);
        return;
    case esCurr:
        EqNum3(list);
        return;
    case esNegP:
        EqNegParens(list);
        return;
    default:
        break;
    }
    // These tests rely on the order of the symbol codes. A keyword inserted into one of the ranges
    // lands in that production and needs a matching kind there.
    if ((kind >= esAbs && kind <= esNormR) || (kind >= esCBrace && kind <= esHBraceB)
        || (kind >= esOverBar && kind <= esUmlaut) || kind == esRep || (kind >= esPrime && kind <= esPrime3)) {
        EqStructure(list);
    } else if (kind == esMat || (kind >= esMatL && kind <= esTableR)) {
        EqMatrix(list);
    } else {
        // Not reached: every symbol that may start an item is handled above.
        SynErr(epeEqNode);
        // Consuming the symbol keeps the loop in EqList moving; otherwise it would meet the same
        // symbol forever.
        Get();
    }
}

void TKivEqParser::EqText(TKivEqList &list)
{
    Get();
    const QString lexeme = LexString();
    // The character meant by a literal is the second one of its lexeme, so the scanner must
    // deliver at least two.
    if (FToken.Kind == esLiteral)
        list.Add(std::make_unique<TKivEqChar>(EqCharCode(lexeme.at(1))));
    else
        list.Add(std::make_unique<TKivEqText>(lexeme));
}

void TKivEqParser::EqEntity(TKivEqList &list)
{
    Get();
    const QString entity = LexString();
    int index = 0;
    unsigned char bracket = 0;
    // The tables are asked in a fixed order and the first match wins. The operator table gets the
    // entity whole, the symbol table gets it without its first and last character, so "&sum;" is
    // looked up there as "sum". An entity nobody knows stays visible as plain text.
    if (FindEqOperator(entity, index)) {
        list.Add(std::make_unique<TKivEqOp>(index));
    } else if (FindEqSymbol(entity.mid(1, entity.size() - 2), index)) {
        list.Add(std::make_unique<TKivEqSymbolW>(index));
    } else if (TKivEqParen::FindBracketEntity(entity, bracket)) {
        list.Add(std::make_unique<TKivEqParen>(bracket));
    } else if (entity.compare(QLatin1String("&integral;"), Qt::CaseInsensitive) == 0) {
        list.Add(std::make_unique<TKivEqIntegral>(TKivEqIntegralForm::Bare));
    } else if (entity.compare(QLatin1String("&contourintegral;"), Qt::CaseInsensitive) == 0) {
        list.Add(std::make_unique<TKivEqIntegral>(TKivEqIntegralForm::BareContour));
    } else if (entity.compare(QLatin1String("&sum;"), Qt::CaseInsensitive) == 0) {
        list.Add(std::make_unique<TKivEqSum>(TKivEqSumForm::Bare));
    } else {
        list.Add(std::make_unique<TKivEqText>(entity));
    }
}

void TKivEqParser::EqOperator(TKivEqList &list)
{
    Get();
    const QString lexeme = LexString();
    int index = 0;
    // An operator character that the table does not hold is kept as text instead of being lost.
    if (FindEqOperator(lexeme, index))
        list.Add(std::make_unique<TKivEqOp>(index));
    else
        list.Add(std::make_unique<TKivEqText>(lexeme));
}

void TKivEqParser::EqParenChar(TKivEqList &list)
{
    Get();
    list.Add(std::make_unique<TKivEqParen>(EqCharCode(LexString().at(0))));
}

// Plain braces make no node of their own: the content goes straight into the surrounding list.
void TKivEqParser::EqGroup(TKivEqList &list)
{
    Expect(esLBrace);
    EqList(list);
    Expect(esRBrace);
}

void TKivEqParser::EqInput(TKivEqList &list)
{
    Get();
    Expect(esLBrace);
    Expect(esText);
    list.Add(std::make_unique<TKivEqObject>(LexString()));
    Expect(esRBrace);
}

// Reads "{", then count rows separated by ";", then "}" into the arguments from first onwards. The
// structure must be a TKivEqComposite, since the cast is unchecked, and must already have those
// arguments.
void TKivEqParser::StructureArgs(TKivEqList &structure, int first, int count)
{
    auto &composite = static_cast<TKivEqComposite &>(structure);
    Expect(esLBrace);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            Expect(esSemicolon);
        EqList(*composite.Arg(first + i));
    }
    Expect(esRBrace);
}

QString TKivEqParser::WithDocumentDecimal(QString digits) const
{
    // Markup writes the decimal point as "."; a document with the decimal
    // comma shows ",".
    if (FDocument->SICommaDecimal())
        digits.replace(QLatin1Char('.'), QLatin1Char(','));
    return digits;
}

QString TKivEqParser::KeywordName() const
{
    // The keyword's lexeme starts with a lead character that the KindOfName lookups do not expect.
    return LexString().mid(1);
}

// The structures whose arguments all follow in braces, one after another:
// the keyword just read makes the node, which then reads its arguments (as
// many as it has already for an over-under sign and a long division).
void TKivEqParser::EqStructure(TKivEqList &list)
{
    Get();
    const int kind = FToken.Kind;
    std::unique_ptr<TKivEqList> node;
    // A count of -1 stands for as many arguments as the new node has after construction.
    int count = 1;
    switch (kind) {
    case esDiv: case esDivSm:
        node = std::make_unique<TKivEqDivide>(kind == esDivSm ? edSmall : edNormal);
        count = 2;
        break;
    case esSup: case esCaret:
        node = std::make_unique<TKivEqSuperScript>();
        break;
    case esSub: case esUnderscore:
        node = std::make_unique<TKivEqSubScript>();
        break;
    case esSupSub:
        node = std::make_unique<TKivEqSupSub>();
        count = 3;
        break;
    case esOverUnder: case esOverUndr: case esOver: case esUnder:
        node = std::make_unique<TKivEqOverUnder>(kind == esOver ? eouOver : kind == esUnder ? eouUnder : eouOverUnder);
        count = -1;
        break;
    case esLDiv: case esLDivQ:
        node = std::make_unique<TKivEqLDiv>(kind == esLDivQ ? TKivEqLDivForm::WithQuotient
                                                            : TKivEqLDivForm::WithoutQuotient);
        count = -1;
        break;
    case esCIS: case esSynDiv:
        node = std::make_unique<TKivEqCIS>(kind == esSynDiv ? ecisSynDiv : ecisCIS);
        count = 2;
        break;
    case esItalic: case esBold:
        node = std::make_unique<TKivEqItalic>(kind == esBold ? etsBold : etsItalic);
        break;
    default:
        if (kind >= esAbs && kind <= esNormR)
            node = std::make_unique<TKivEqABS>(TKivEqABS::KindOfName(KeywordName()));
        else if (kind >= esCBrace && kind <= esHBraceB)
            node = std::make_unique<TKivEqCBrace>(TKivEqCBrace::KindOfName(KeywordName()));
        else if ((kind >= esOverBar && kind <= esUmlaut) || kind == esRep)
            node = std::make_unique<TKivEqBAR>(TKivEqBAR::KindOfName(KeywordName()));
        else
            node = std::make_unique<TKivEqPrime>(TKivEqPrime::KindOfName(KeywordName()));
        break;
    }
    // The node joins the list before its arguments are read, so after an error the part read so
    // far is still in the tree.
    TKivEqList &structure = appendNode(list, std::move(node));
    StructureArgs(structure, 0, count < 0 ? structure.GetCount() : count);
}

void TKivEqParser::EqRoot(TKivEqList &list)
{
    Get();
    auto &node = appendNode(list, std::make_unique<TKivEqSqrt>());
    Expect(esLBrace);
    EqList(*node.Arg(0));
    // The second argument is created only when a ";" follows, so a root without one keeps a single
    // argument.
    if (FLookahead.Kind == esSemicolon) {
        Get();
        node.AddArg(std::make_unique<TKivEqRow>());
        EqList(*node.Arg(1));
    }
    Expect(esRBrace);
}

void TKivEqParser::EqMixedNum(TKivEqList &list)
{
    Get();
    if (FDocument->Authoring()) {
        auto &node = appendNode(list, std::make_unique<TKivEqMnum>());
        StructureArgs(node, 0, 3);
        return;
    }
    // Outside authoring a mixed number is a whole number followed by an
    // ordinary fraction.
    Expect(esLBrace);
    // The whole part goes into the surrounding list itself: "{2;1;3}" gives 2 followed by a
    // fraction with the arguments 1 and 3.
    EqList(list);
    Expect(esSemicolon);
    auto &fraction = appendNode(list, std::make_unique<TKivEqDivide>(edNormal));
    EqList(*fraction.Arg(0));
    Expect(esSemicolon);
    EqList(*fraction.Arg(1));
    Expect(esRBrace);
}

void TKivEqParser::EqMatrix(TKivEqList &list)
{
    Get();
    // FToken changes with each symbol read, so the keyword is copied to let a size error point at
    // the start of the matrix.
    const TKivEqSymbol keyword = FToken;
    // The matrix starts without cells and grows by one with each AddCell, as its size is known
    // only at the end.
    auto &node = appendNode(list, std::make_unique<TKivEqMat>(0, 0, TKivEqMat::KindOfName(KeywordName())));
    long long rows = 0, columns = 0;
    auto matrixRow = [&] {
        Expect(esLBrace);
        ++rows;
        long long length = 1;
        columns = std::max(columns, length);
        EqList(*node.AddCell(TKivEqCellStart::StartsRow));
        while (FLookahead.Kind == esSemicolon) {
            Get();
            ++length;
            columns = std::max(columns, length);
            // The markup writes every row with the full column count, so the
            // grid that counts is rows x longest row.
            if (rows * columns > KivEqMaxMatrixCells)
                Fail(QStringLiteral("Matrix has too many cells"), keyword);
            EqList(*node.AddCell(TKivEqCellStart::ContinuesRow));
        }
        // A row with a single cell never enters the loop above, yet it still adds a full row to
        // the grid, so the size is tested once more.
        if (rows * columns > KivEqMaxMatrixCells)
            Fail(QStringLiteral("Matrix has too many cells"), keyword);
        Expect(esRBrace);
    };
    Expect(esLBrace);
    matrixRow();
    while (FLookahead.Kind == esSemicolon) {
        Get();
        matrixRow();
    }
    Expect(esRBrace);
}

void TKivEqParser::EqCheck(TKivEqList &list)
{
    Get();
    auto &node = appendNode(list, std::make_unique<TKivEqCheck>());
    // Reads one braced list, appends a row to the node for each entry and returns their number,
    // which is at least 1 even for empty braces.
    auto checkGroup = [&] {
        int rows = 1;
        Expect(esLBrace);
        node.AddArg(std::make_unique<TKivEqRow>());
        EqList(*node.Arg(node.GetCount() - 1));
        while (FLookahead.Kind == esSemicolon) {
            Get();
            ++rows;
            node.AddArg(std::make_unique<TKivEqRow>());
            EqList(*node.Arg(node.GetCount() - 1));
        }
        Expect(esRBrace);
        return rows;
    };
    Expect(esLBrace);
    EqList(*node.Arg(0));
    Expect(esSemicolon);
    // The arguments lie in reading order: with two rows on each side, argument 0 is the first
    // part, 1 and 2 are the left list, 3 and 4 the right one.
    const int left = checkGroup();
    Expect(esSemicolon);
    const TKivEqSymbol rightStart = FLookahead;
    const int right = checkGroup();
    // The writer pairs the cells by halving the list, so lists of unequal
    // length would come back regrouped.
    if (left != right)
        Fail(QStringLiteral("The two lists of @CHECK must hold the same number of rows"), rightStart);
    Expect(esRBrace);
}

void TKivEqParser::EqLimits(TKivEqList &list)
{
    Get();
    TKivEqComposite *node;
    if (FToken.Kind == esSum)
        node = &appendNode(list, std::make_unique<TKivEqSum>(TKivEqSumForm::Plain));
    else
        node = &appendNode(list, std::make_unique<TKivEqIntegral>(TKivEqIntegralForm::Plain));
    // The two limit rows are added first because StructureArgs only fills arguments that exist.
    node->AddArg(std::make_unique<TKivEqRow>());
    node->AddArg(std::make_unique<TKivEqRow>());
    StructureArgs(*node, 0, 2);
    // Two empty limits give a sign without limit boxes.
    if (node->GetCount() == 2 && node->Arg(0)->GetCount() == 0 && node->Arg(1)->GetCount() == 0)
        node->FreeChildren();
}

void TKivEqParser::EqSize(TKivEqList &list)
{
    Get();
    auto &node = appendNode(list, std::make_unique<TKivEqBigger>());
    Expect(esLBrace);
    EqList(*node.Arg(0));
    if (FLookahead.Kind == esSemicolon) {
        Get();
        // A sign arrives as a symbol of its own and is put back in front of the number, so "-" and
        // "2" reach the node as "-2".
        QString points;
        if (FLookahead.Kind == esOperator || FLookahead.Kind == esMinus) {
            Get();
            points = LexString();
        }
        Expect(esText);
        points += LexString();
        node.SetPointsFromText(points);
    }
    Expect(esRBrace);
}

void TKivEqParser::EqNumGroup(TKivEqList &list)
{
    Get();
    Expect(esLBrace);
    EqList(list);
    Expect(esRBrace);
}

void TKivEqParser::EqLegacyNum(TKivEqList &list)
{
    Get();
    // Kept for the two messages below, which point at the keyword because the argument has been
    // consumed by then.
    const TKivEqSymbol start = FToken;
    Expect(esText);
    QString argument = LexString();
    // The scanner splits the argument at each minus, so the pieces are joined again before the
    // quotes are looked at.
    while (FLookahead.Kind == esMinus) {
        Get();
        argument += LexString();
        Expect(esText);
        argument += LexString();
    }
    Expect(esRParen);
    // The argument is a quoted text: its first character is the quote, a
    // doubled quote inside stands for one.
    argument = argument.trimmed();
    if (argument.isEmpty())
        Fail(QStringLiteral("Argument of NUM( is empty"), start);
    const QChar quote = argument.at(0);
    QString value;
    int i = 1;
    for (;;) {
        if (i >= argument.size())
            Fail(QStringLiteral("Argument of NUM( has no closing quote"), start);
        const QChar ch = argument.at(i);
        if (ch == quote) {
            // With a single quote as the delimiter, 'it''s' gives it's: the doubled quote adds one
            // character and skips two, and the next single one ends the text.
            if (i + 1 < argument.size() && argument.at(i + 1) == quote) {
                value += quote;
                i += 2;
                continue;
            }
            break;
        }
        value += ch;
        ++i;
    }
    list.Add(std::make_unique<TKivEqText>(value));
}

// Reads a text run with any operator and text pairs after it and returns them joined.
// IsReadableNumberForm has its own copy of this rule, and the two must agree.
QString TKivEqParser::Digits()
{
    Expect(esText);
    QString digits = LexString();
    while (FLookahead.Kind == esOperator) {
        Get();
        digits += LexString();
        Expect(esText);
        digits += LexString();
    }
    return digits;
}

void TKivEqParser::EqNum2(TKivEqList &list)
{
    Get();
    Expect(esLBrace);
    // Nodes are gathered here and appended in one go at the end, so the list is unchanged when the
    // conversion below throws.
    TKivEqOwnedNodes nodes;
    if (FLookahead.Kind == esMinus) {
        Get();
        nodes.push_back(std::make_unique<TKivEqOp>(3));
    }
    if (FLookahead.Kind == esDollar) {
        Get();
        nodes.push_back(std::make_unique<TKivEqText>(LexString()));
    }
    QString digits;
    // Kept apart from a sign before the parenthesis because it has to reappear inside.
    QString innerCurrency;
    bool parens = false;
    if (FLookahead.Kind == esLParen) {
        Get();
        // The sign may stand inside the parentheses too, as the typed number
        // "($1,234)" has it.
        if (FLookahead.Kind == esDollar) {
            Get();
            innerCurrency = LexString();
        }
        digits = Digits();
        Expect(esRParen);
        parens = true;
    } else if (FLookahead.Kind == esText) {
        digits = Digits();
    } else {
        // The digits stay empty after this, so the conversion below fails and ends the parse.
        SynErr(epeEqNum2);
    }
    Expect(esRBrace);
    digits = digits.trimmed();
    double value = 0;
    if (!parseDecimal(digits, value))
        throw ConvertError(QStringLiteral("Argument of CNUM must be a number"));
    const int point = int(digits.indexOf(QLatin1Char('.')));
    QString mask = QStringLiteral("#,###");
    // The mask gets as many decimal places as were typed: "1234.50" has 7 characters with the
    // point at index 4, so 7 - 4 - 1 = 2 and the mask is "#,###.##".
    if (point >= 0)
        mask += QLatin1Char('.') + QString(digits.size() - point - 1, QLatin1Char('#'));
    QString number = FDocument->FormatNumber(mask, value);
    // A number that ends in its decimal point (typed halfway) keeps the point,
    // which the mask would drop.
    if (digits.endsWith(QLatin1Char('.')))
        number += FDocument->SICommaDecimal() ? QLatin1Char(',') : QLatin1Char('.');
    if (parens && FDocument->AllowNegParens()) {
        // Where parentheses make numbers negative they belong to the number.
        nodes.push_back(std::make_unique<TKivEqText>(QLatin1Char('(') + innerCurrency + number + QLatin1Char(')')));
    } else {
        // Otherwise each part is its own node: bracket, currency sign if there was one, number,
        // bracket.
        if (parens)
            nodes.push_back(std::make_unique<TKivEqParen>('('));
        if (!innerCurrency.isEmpty())
            nodes.push_back(std::make_unique<TKivEqText>(innerCurrency));
        nodes.push_back(std::make_unique<TKivEqText>(number));
        if (parens)
            nodes.push_back(std::make_unique<TKivEqParen>(')'));
    }
    list.AppendNodes(std::move(nodes));
}

// Shows an amount as typed: unlike EqNum2 it neither converts nor regroups the digits, it only
// adapts the decimal point.
void TKivEqParser::EqNum3(TKivEqList &list)
{
    Get();
    Expect(esLBrace);
    TKivEqOwnedNodes nodes;
    QString number;
    const int kind = FLookahead.Kind;
    if (kind == esText || kind == esMinus || kind == esLParen) {
        if (FLookahead.Kind == esMinus) {
            Get();
            nodes.push_back(std::make_unique<TKivEqOp>(3));
        }
        if (FLookahead.Kind == esLParen) {
            Get();
            // The parentheses become part of the number text whatever the document's setting for
            // negative parentheses is.
            number = QLatin1Char('(') + Digits().trimmed() + QLatin1Char(')');
            Expect(esRParen);
        } else if (FLookahead.Kind == esText) {
            number = Digits().trimmed();
        } else {
            SynErr(epeEqNum3);
        }
    }
    Expect(esRBrace);
    // In a document with the decimal comma "(12.5)" becomes "(12,5)".
    number = WithDocumentDecimal(number);
    // The sign is always the document's currency, whatever the markup held.
    nodes.push_back(std::make_unique<TKivEqText>(QString(EqCurrencyChar(FDocument->CurrencyType()))));
    nodes.push_back(std::make_unique<TKivEqText>(number));
    list.AppendNodes(std::move(nodes));
}

// Shows a number in parentheses as a negative: 5 gives "(5)" and -5 gives "5". Whether the
// parentheses are text or bracket nodes depends on the document.
void TKivEqParser::EqNegParens(TKivEqList &list)
{
    Get();
    Expect(esLBrace);
    bool minus = false;
    if (FLookahead.Kind == esMinus) {
        Get();
        minus = true;
    }
    Expect(esText);
    QString digits = LexString();
    while (FLookahead.Kind == esOperator) {
        Get();
        digits += LexString();
        Expect(esText);
        digits += LexString();
    }
    Expect(esRBrace);
    digits = WithDocumentDecimal(digits.trimmed());
    TKivEqOwnedNodes nodes;
    if (minus) {
        // A negated negative shows as a plain number.
        nodes.push_back(std::make_unique<TKivEqText>(digits));
    } else if (FDocument->AllowNegParens()) {
        // Where parentheses make numbers negative they are part of the number
        // text, so the number is read (and written) as the negative it is.
        nodes.push_back(std::make_unique<TKivEqText>(QLatin1Char('(') + digits + QLatin1Char(')')));
    } else {
        // Here the parentheses are ordinary brackets, which a row can pair with each other.
        nodes.push_back(std::make_unique<TKivEqParen>('('));
        nodes.push_back(std::make_unique<TKivEqText>(digits));
        nodes.push_back(std::make_unique<TKivEqParen>(')'));
    }
    list.AppendNodes(std::move(nodes));
}
