/*
 * Turns answer text into a tree of expression nodes by recursive descent, deciding on the
 * look-ahead token. TryExecute resets the state, reads the first token, runs OrExpression and then
 * requires the end of the text; Execute does the same but throws. Precedence is the order in which
 * rules call each other: or, and, not, one relation, sum, term, sign, power, factor. Rules return
 * a Built, a node with the depth of its tree. The first error goes to FError and ends the token
 * stream. FOutside is set when a string, variable, object, model, math server or SymEq node is
 * made.
 */
#include "answer/ZynExprParser.h"

#include "answer/ProblemContext.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprList.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprMath.h"
#include "answer/ZynExprMixedNum.h"
#include "answer/ZynExprModel.h"
#include "answer/ZynExprObject.h"
#include "answer/ZynExprOrderedPair.h"
#include "answer/ZynExprReduce.h"
#include "answer/ZynExprRelational.h"
#include "answer/ZynExprSimEq.h"
#include "answer/ZynExprStringLiteral.h"
#include "answer/ZynExprSymbolicVar.h"
#include "answer/ZynExprUnary.h"
#include "answer/ZynExprVariable.h"
#include "answer/ZynVariantType.h"
#include "utils/KivStrUtils.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

using namespace ZynTok;

namespace {

// The deepest nesting a parse may enter, counted at the rules that every
// recursion passes through (OrExpression, Expression, Signed, Factor and a
// mixed number's parts): about 250 levels of parentheses.
constexpr int kMaxRuleDepth = 1000;

// A set of token numbers, one byte per number: the rules ask a few of these
// questions per token.
class TokenSet {
public:
    constexpr TokenSet() = default;
    constexpr TokenSet(std::initializer_list<int> Syms)
    {
        // No range test: in a constexpr set a token number outside 0 to 127 is a compile error, so
        // kSize has to grow with the token numbers.
        for (int s : Syms)
            FIn[s] = true;
    }
    constexpr TokenSet operator|(const TokenSet &O) const
    {
        TokenSet r;
        for (int s = 0; s < kSize; ++s)
            r.FIn[s] = FIn[s] || O.FIn[s];
        return r;
    }
    // As unsigned, a negative number becomes a very large one, so a single comparison turns away
    // both -1 and 128.
    constexpr bool Has(int Sym) const { return unsigned(Sym) < unsigned(kSize) && FIn[Sym]; }

private:
    static constexpr int kSize = 128;
    bool FIn[kSize] = {};
};

constexpr TokenSet kTrigNames{Sin, Cos, Tan, Sec, Csc, Cot, Sinh, Cosh, Tanh, Sech, Csch, Coth};
constexpr TokenSet kOneArgNames{Abs,  ArcSin,  ArcCos,  ArcTan, ArcSinh, ArcCosh, ArcTanh,
                                Exp,  Sqrt,    Ln,      Floor,  Ceil,    Gcs,     Gcsr,
                                ArcSec, ArcCsc, ArcCot, ArcSech, ArcCsch, ArcCoth};
constexpr TokenSet kTwoArgNames{Div,  DivX,  Gcf,   Lcm,    MinU,   MaxU, Mod,    Rtx,   Round,
                                Trunc, SimpAB, SimpBA, LogX, Perm,   Comb, EqCase, NEqCase};
// These names are the ones FunctionExpr can dispatch. A name added here without a rule there
// passes FactorPower's test and ends in error 141.
constexpr TokenSet kFunctionStart = TokenSet{Model,  Math,   MEval, Min,    Max,    FillArray,
                                             SubArray, Frac2Mnum, SymEq, Reduce, IfThen, Log}
                                    | kTrigNames | kOneArgNames | kTwoArgNames;

// The sets build on one another, so a token added to an inner one also starts the larger
// constructs made from it.
constexpr TokenSet kNumberLiteralStart{Integer, Float, Num, CNum, Curr, NegP};
constexpr TokenSet kNumberLiteralVarStart = kNumberLiteralStart | TokenSet{Variable, MNum};
constexpr TokenSet kLiteralStart = kNumberLiteralVarStart | TokenSet{String, True, False};
constexpr TokenSet kSymbolicStart{Symbolic, Entity, Pi, E, PiEntity, ExpEntity, InfEntity};
constexpr TokenSet kFactorNoParenStart = kLiteralStart | kSymbolicStart | TokenSet{Object, Rt, AbsGroup, DivGroup};
constexpr TokenSet kFactorStart = kFactorNoParenStart | TokenSet{LParen, LBracketEntity, LBraceEntity, Bar};
constexpr TokenSet kFactorPowerStart = kFactorStart | kFunctionStart;
constexpr TokenSet kMulOps{Times, Slash, TimesEntity, DivEntity};
// Minus and Plus are left out: in "2 -3" the term ends after 2 and Sum subtracts, instead of 2
// being multiplied by -3.
constexpr TokenSet kTermLoop = kFactorPowerStart | kMulOps;
// A sum may open with a minus sign but not with a plus sign.
constexpr TokenSet kSumStart = kFactorPowerStart | TokenSet{Minus};
constexpr TokenSet kRelOps{Equal, Less, Greater, LessEqual, GreaterEqual, NotEqual, Contains, Only};
// Function names and multiplication signs are missing, so in "sin x cos y" the argument ends at x
// and Term multiplies the two functions.
constexpr TokenSet kChainLoop = kFactorStart | TokenSet{Caret, Sup};

// Function kinds of the name tokens.
uint8_t oneArgKind(int Sym)
{
    using F = TZynExprFunction;
    // The default stands for ArcCoth, the one member of kOneArgNames without a case. The caller
    // tests the set first; a name added to the set without a case would silently become ArcCoth.
    switch (Sym) {
    case Abs: return F::fnAbs;
    case ArcSin: return F::fnArcSin;
    case ArcCos: return F::fnArcCos;
    case ArcTan: return F::fnArcTan;
    case Exp: return F::fnExp;
    case Sqrt: return F::fnSqrt;
    case Ln: return F::fnLn;
    case Floor: return F::fnFloor;
    case Ceil: return F::fnCeil;
    case Gcs: return F::fnGcs;
    case Gcsr: return F::fnGcsr;
    case ArcSec: return F::fnArcSec;
    case ArcCsc: return F::fnArcCsc;
    case ArcCot: return F::fnArcCot;
    case ArcSinh: return F::fnArcSinh;
    case ArcCosh: return F::fnArcCosh;
    case ArcTanh: return F::fnArcTanh;
    case ArcCsch: return F::fnArcCsch;
    case ArcSech: return F::fnArcSech;
    default: return F::fnArcCoth;
    }
}

uint8_t twoArgKind(int Sym)
{
    using F = TZynExprFunction;
    // MinU and MaxU yield the same kinds as the list forms Min and Max. The default stands for
    // NEqCase, so here too the caller must have tested kTwoArgNames.
    switch (Sym) {
    case LogX: return F::fnLogX;
    case Rtx: return F::fnRtx;
    case Gcf: return F::fnGcf;
    case Div: return F::fnDiv;
    case Mod: return F::fnMod;
    case MinU: return F::fnMin;
    case MaxU: return F::fnMax;
    case Perm: return F::fnPerm;
    case Comb: return F::fnComb;
    case SimpAB: return F::fnSimpAB;
    case SimpBA: return F::fnSimpBA;
    case Lcm: return F::fnLcm;
    case Trunc: return F::fnTrunc;
    case Round: return F::fnRound;
    case DivX: return F::fnDivX;
    case EqCase: return F::fnEqCase;
    default: return F::fnNEqCase;
    }
}

// The kind of a trigonometric or hyperbolic name and of its inverse.
void trigKinds(int Sym, uint8_t &Kind, uint8_t &Inverse)
{
    using F = TZynExprFunction;
    // Both kinds are needed because an exponent of -1 after the name selects the inverse function.
    // The default stands for Coth, after a test of kTrigNames.
    switch (Sym) {
    case Sin: Kind = F::fnSin; Inverse = F::fnArcSin; return;
    case Cos: Kind = F::fnCos; Inverse = F::fnArcCos; return;
    case Tan: Kind = F::fnTan; Inverse = F::fnArcTan; return;
    case Sec: Kind = F::fnSec; Inverse = F::fnArcSec; return;
    case Csc: Kind = F::fnCsc; Inverse = F::fnArcCsc; return;
    case Cot: Kind = F::fnCot; Inverse = F::fnArcCot; return;
    case Sinh: Kind = F::fnSinh; Inverse = F::fnArcSinh; return;
    case Cosh: Kind = F::fnCosh; Inverse = F::fnArcCosh; return;
    case Tanh: Kind = F::fnTanh; Inverse = F::fnArcTanh; return;
    case Csch: Kind = F::fnCsch; Inverse = F::fnArcCsch; return;
    case Sech: Kind = F::fnSech; Inverse = F::fnArcSech; return;
    default: Kind = F::fnCoth; Inverse = F::fnArcCoth; return;
    }
}

// One-letter names point into static text (copies of such a string share it
// without counting references), so the letters of a formula cost nothing
// each.
QString letterName(QChar C)
{
    // Static because the returned strings point into this array for as long as they live.
    static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const char16_t u = C.unicode();
    const char16_t *p = nullptr;
    // For 'c' the second branch gives letters + 26 + 2. Other characters leave p null and get a
    // string of their own below.
    if (u >= 'A' && u <= 'Z')
        p = letters + (u - 'A');
    else if (u >= 'a' && u <= 'z')
        p = letters + 26 + (u - 'a');
    // The string has length 1 but no zero after it, since the next letter of the array follows;
    // code that needs zero-ended text has to copy it first.
    if (p)
        return QString(QString::DataPointer::fromRawData(p, 1));
    return QString(C);
}

// Digits with at most one point, short enough to be read exactly by
// from_chars without leaving the range of a double.
bool isPlainNumber(QStringView Text, bool &HasPoint)
{
    HasPoint = false;
    // NumberToken relies on the limit of 30, as its buffer holds 32 characters. "12.5" and ".5"
    // pass; "." has no digit and "1.2.3" has two points, so both fail.
    if (Text.isEmpty() || Text.size() > 30)
        return false;
    bool digit = false;
    for (QChar c : Text) {
        if (c == QLatin1Char('.')) {
            if (HasPoint)
                return false;
            HasPoint = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// A whole number as a formatted number with the default text of its value.
Variant wholeNumber(int64_t N)
{
    // A double holds whole numbers exactly up to 2 to the power 53, about 9.007e15; a larger N may
    // be rounded.
    return Variant(TZynData(double(N)));
}

} // namespace

// ---------------------------------------------------------------------------
// Errors

TZynSyntaxError::TZynSyntaxError(int Code, int Line, int Col)
    : TarnwellError(TZynExprParser::ErrorText(Code)), FCode(Code), FLine(Line), FCol(Col)
{
}

QString TZynExprParser::ErrorText(int Code)
{
    // Expect passes the token number itself as the error code, so codes 0 to 119 become text
    // through the token's name. Up to 9 the name stands without quotes, from 10 on it is quoted.
    if (Code >= 0 && Code <= 9)
        return TZynExprParserScanner::TokenName(Code) + QLatin1String(" expected");
    if (Code >= 10 && Code <= 119)
        return QLatin1Char('"') + TZynExprParserScanner::TokenName(Code) + QLatin1String("\" expected");
    // Codes from 120 on belong to rules, not tokens. Currency and comma literals have two codes
    // with one text: the lower one means that no bare number was found, the higher one that none
    // was found inside parentheses.
    switch (Code) {
    case 120: return QStringLiteral("not expected");
    case 121: return QStringLiteral("invalid NegParenNumberLiteral");
    case 122:
    case 123: return QStringLiteral("invalid CurrencyNumberLiteral");
    case 124:
    case 125: return QStringLiteral("invalid CommaNumberLiteral1");
    case 126: return QStringLiteral("invalid NumberLiteral");
    case 127: return QStringLiteral("invalid BooleanLiteral");
    case 128: return QStringLiteral("invalid NumberLiteralVar");
    case 129: return QStringLiteral("invalid FunctionMultArg");
    case 130: return QStringLiteral("invalid FunctionFinancial");
    case 131: return QStringLiteral("invalid Function2Arg");
    case 132: return QStringLiteral("invalid Function1Arg");
    case 133: return QStringLiteral("invalid FunctionTrigExpr");
    case 134: return QStringLiteral("invalid FunctionLogExpr");
    case 135: return QStringLiteral("invalid MathExpr");
    case 136: return QStringLiteral("invalid SymbolicVariable");
    case 137: return QStringLiteral("invalid Literal");
    case 138: return QStringLiteral("invalid FactorNoParen");
    case 139: return QStringLiteral("invalid ParenExpression");
    case 140: return QStringLiteral("invalid Factor");
    case 141: return QStringLiteral("invalid FunctionExpr");
    case 142: return QStringLiteral("invalid FactorPower");
    case 143: return QStringLiteral("invalid MulOp");
    case 144: return QStringLiteral("invalid AddOp");
    case 145: return QStringLiteral("invalid RelOp");
    case 146: return QStringLiteral("invalid Expression");
    case errTextAfterEnd: return QStringLiteral("Text after end of valid expression");
    case errTooDeep: return QStringLiteral("Expression nested too deeply");
    default: return QStringLiteral("Error: %1").arg(Code);
    }
}

// After the first error every rule sees the end of the text, so the rules
// return on their own; only where a rule would go on to do more than build
// nodes (call a handler, evaluate, read a number) does it ask whether the
// parse failed. The chain below stays free of such questions.
//
// The rules of the chain every factor goes through (a sum inside a relation
// inside ... ) are merged into their callers: a call per rule and level was a
// good part of the cost of reading a short answer.
#define TZYN_RULE_INLINE [[gnu::always_inline]] inline

// Counts one level of rule nesting for as long as a rule runs. The destructor gives the level back
// on each return path, also when a handler throws, so the count stays right however a rule ends.
class TZynExprParser::DepthGuard {
public:
    explicit DepthGuard(TZynExprParser &P) : FP(P)
    {
        // The 1001st open rule reports the error. The rule is not stopped here: SynErr ends the
        // token stream, and the rule then returns by itself.
        if (++FP.FRuleDepth > kMaxRuleDepth)
            FP.SynErr(errTooDeep);
    }
    ~DepthGuard() { --FP.FRuleDepth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    TZynExprParser &FP;
};

TZynExprParser::Built TZynExprParser::Failed()
{
    // A leaf, so that what a rule still builds on its way out is a whole
    // tree; it is dropped with the rest.
    return {std::make_unique<TZynExprLiteral>(Variant(0)), 1};
}

TZynExprParser::Built TZynExprParser::SynErr(int Code)
{
    // Later errors are consequences of the first, so the first one stays. The recorded position is
    // that of the look-ahead token, the one that did not fit.
    if (!FFailed) {
        const TZynToken &t = FScanner.LookAhead();
        FError.Syntax = true;
        FError.Code = Code;
        FError.Line = t.Line;
        FError.Col = t.Col;
        FError.Message = ErrorText(Code);
        FFailed = true;
        FScanner.EndAtLookAhead();
    }
    // Returned whether or not this was the first error, so that a rule can end with "return
    // SynErr(n)".
    return Failed();
}

// The counterpart of SynErr for a failure with a message of its own. Syntax false and code 0 make
// Execute throw a TarnwellError with that message instead of a TZynSyntaxError; the position and
// the end of the token stream are handled as in SynErr.
void TZynExprParser::Fail(const QString &Message)
{
    if (FFailed)
        return;
    const TZynToken &t = FScanner.LookAhead();
    FError.Syntax = false;
    FError.Code = 0;
    FError.Line = t.Line;
    FError.Col = t.Col;
    FError.Message = Message;
    FFailed = true;
    FScanner.EndAtLookAhead();
}

bool TZynExprParser::Expect(int Sym)
{
    // On a match the token becomes the current one, which TokenText and NumberToken read. On a
    // mismatch nothing is consumed and the number of the missing token becomes the error code.
    if (La() == Sym) {
        Get();
        return true;
    }
    SynErr(Sym);
    return false;
}

QString TZynExprParser::TokenText() const
{
    // Reads the token consumed last, so callers take the text before they consume another one.
    return FScanner.GetTokenText(FScanner.Token());
}

TZynExprParser::Built TZynExprParser::Make(OwnedNode Node, int ChildDepth)
{
    // The rule depth does not bound the tree: "1+1+1+..." is read in a loop, yet each "+" puts
    // another level on top of the left side. Tree depth is therefore limited separately. On error
    // the node passed in is dropped and a leaf takes its place.
    if (ChildDepth >= kMaxTreeDepth)
        return SynErr(errTooDeep);
    // Leaves have depth 1, so "1+2+3" gives 2 for 1+2 and 3 for the whole.
    return {std::move(Node), ChildDepth + 1};
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::Binary(uint8_t Op, Built L, Built R)
{
    const int depth = std::max(L.Depth, R.Depth);
    return Make(std::make_unique<TZynExprBinary>(Op, std::move(L.Node), std::move(R.Node)), depth);
}

// Reads "(", as many arguments as the list has entries, and ")". With two entries "(a)" fails at
// the missing comma and "(a,b,c)" at the missing closing parenthesis.
bool TZynExprParser::CallArguments(std::initializer_list<Built *> Args, Rule R)
{
    if (!Expect(LParen))
        return false;
    bool first = true;
    for (Built *arg : Args) {
        if (!first && !Expect(Comma))
            return false;
        first = false;
        if (!Read(*arg, R))
            return false;
    }
    return Expect(RParen);
}

// Reads one or more arguments; the parentheses belong to the caller. An empty list fails because
// the first argument is required. Depth becomes that of the deepest argument.
bool TZynExprParser::ArgumentList(std::vector<TZynExprPtr> &Args, int &Depth)
{
    Built arg;
    if (!Read(arg, &TZynExprParser::OrExpression))
        return false;
    Depth = arg.Depth;
    Args.push_back(std::move(arg.Node));
    while (La() == Comma) {
        Get();
        if (!Read(arg, &TZynExprParser::OrExpression))
            return false;
        Depth = std::max(Depth, arg.Depth);
        Args.push_back(std::move(arg.Node));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Set-up and the root

void TZynExprParser::SetSplitToken(int Sym)
{
    FScanner.SetSplitToken(Sym);
}

void TZynExprParser::SetSource(const QString &Text)
{
    FScanner.SetSource(Text);
}

int TZynExprParser::CurrentColumn() const
{
    // The column just past the look-ahead token, not past the token consumed last.
    const TZynToken &t = FScanner.LookAhead();
    return t.Col + t.Len;
}

void TZynExprParser::Execute()
{
    if (TryExecute())
        return;
    // Both kinds of failure arrive through FError, and Syntax tells which exception type carries
    // them. The position goes only with the syntax error.
    if (FError.Syntax)
        throw TZynSyntaxError(FError.Code, FError.Line, FError.Col);
    throw TarnwellError(FError.Message);
}

bool TZynExprParser::TryExecute()
{
    // The state of the last run is cleared first, so the same parser can run again and a failed
    // run leaves no old tree in FResult.
    FResult.reset();
    FRuleDepth = 0;
    FFailed = false;
    FOutside = false;
    FError = ParseError();
    FScanner.Reset();
    // Fills the look-ahead: the rules decide on La() and expect a token to be there.
    Get();
    Built root = OrExpression();
    // The root rule stops at the first token it cannot use. For "2)" it returns 2 with ")" left
    // over, which is an error here.
    if (!FFailed && La() != EOFSym)
        SynErr(errTextAfterEnd);
    if (FFailed)
        return false;
    FResult = std::move(root.Node);
    return true;
}

// ---------------------------------------------------------------------------
// Logic, relations, lists and arithmetic

TZynExprParser::Built TZynExprParser::OrExpression()
{
    DepthGuard guard(*this);
    // The loop folds to the left: "a or b or c" becomes (a or b) or c. Reading the operands one
    // rule further down makes "and" bind tighter than "or".
    Built l = AndExpression();
    while (La() == Or) {
        Get();
        Built r = AndExpression();
        l = Binary(TZynExprBinary::opOr, std::move(l), std::move(r));
    }
    return l;
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::AndExpression()
{
    Built l = NotExpression();
    while (La() == And) {
        Get();
        Built r = NotExpression();
        l = Binary(TZynExprBinary::opAnd, std::move(l), std::move(r));
    }
    return l;
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::NotExpression()
{
    // Counted in a loop, so a long run of nots uses no rule depth. A pair does not cancel out:
    // each one becomes a node, and Make limits how many. The operand is a whole relation, so "not
    // a = b" negates the comparison.
    int nots = 0;
    while (La() == Not) {
        Get();
        ++nots;
    }
    Built r = Relation();
    for (int i = 0; i < nots; ++i)
        r = Make(std::make_unique<TZynExprUnary>(TZynExprUnary::opNot, std::move(r.Node)), r.Depth);
    return r;
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::Relation()
{
    Built l = Expression();
    // One relation at most: for "1<x<5" the second "<" is left over and ends as text after the end
    // of the expression.
    if (kRelOps.Has(La())) {
        const uint8_t op = RelOp();
        Built r = Expression();
        l = Make(std::make_unique<TZynExprRelational>(Problem, EquivalenceMode, std::move(l.Node), std::move(r.Node), op),
                 std::max(l.Depth, r.Depth));
    }
    return l;
}

uint8_t TZynExprParser::RelOp()
{
    uint8_t op = 0;
    switch (La()) {
    case Equal: op = TZynExprRelational::opEQ; break;
    case Less: op = TZynExprRelational::opLT; break;
    case Greater: op = TZynExprRelational::opGT; break;
    case LessEqual: op = TZynExprRelational::opLE; break;
    case GreaterEqual: op = TZynExprRelational::opGE; break;
    case NotEqual: op = TZynExprRelational::opNE; break;
    case Contains: op = TZynExprRelational::opContains; break;
    case Only: op = TZynExprRelational::opOnly; break;
    // Relation asks kRelOps before it calls, and that set matches the cases above, so this catches
    // a token that is added to the set alone.
    default: SynErr(145); return 0;
    }
    Get();
    return op;
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::Expression()
{
    DepthGuard guard(*this);
    // A list is an expression of its own, not a factor: no arithmetic can follow it, so "[1,2]+1"
    // stops after the "]".
    if (La() == LBracket)
        return List();
    if (kSumStart.Has(La()))
        return Sum();
    return SynErr(146);
}

TZynExprParser::Built TZynExprParser::List()
{
    if (!Expect(LBracket))
        return Failed();
    auto list = std::make_unique<TZynExprList>();
    // The first item is required, so "[]" fails with error 146. Items are read by Expression,
    // which takes a nested list but no relation or logic outside parentheses.
    Built item = Expression();
    int depth = item.Depth;
    list->Add(std::move(item.Node));
    while (La() == Comma) {
        Get();
        item = Expression();
        depth = std::max(depth, item.Depth);
        list->Add(std::move(item.Node));
    }
    if (!Expect(RBracket))
        return Failed();
    return Make(std::move(list), depth);
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::Sum()
{
    // Folds to the left, which subtraction depends on: "10-4-3" is (10-4)-3 = 3, not 10-(4-3) = 9.
    Built l = Term();
    while (La() == Plus || La() == Minus) {
        const uint8_t op = AddOp();
        Built r = Term();
        l = Binary(op, std::move(l), std::move(r));
    }
    return l;
}

uint8_t TZynExprParser::AddOp()
{
    if (La() == Plus) {
        Get();
        return TZynExprBinary::opAdd;
    }
    if (La() == Minus) {
        Get();
        return TZynExprBinary::opSubtract;
    }
    SynErr(144);
    return 0;
}

TZynExprParser::Built TZynExprParser::Term()
{
    Built l = Signed();
    // Multiplication, division and factors side by side share one level and go from left to right,
    // so "1/2x" is (1/2)x.
    while (kTermLoop.Has(La())) {
        uint8_t op = TZynExprBinary::opMultiply;
        QString opText;
        Built r;
        if (kMulOps.Has(La())) {
            op = MulOp(opText);
            // After a written operator a sign may follow, as in "2*-3".
            r = Signed();
        } else {
            // Factors side by side multiply; such a factor carries no sign.
            r = FactorPower();
        }
        auto node = std::make_unique<TZynExprBinary>(op, std::move(l.Node), std::move(r.Node));
        // Filled for the entity operators alone; after "*" or "/" and between factors side by side
        // it is empty.
        if (!opText.isEmpty())
            node->SetOpText(opText);
        l = Make(std::move(node), std::max(l.Depth, r.Depth));
    }
    return l;
}

uint8_t TZynExprParser::MulOp(QString &OpText)
{
    switch (La()) {
    case Times: Get(); return TZynExprBinary::opMultiply;
    case Slash: Get(); return TZynExprBinary::opDivide;
    // Get has to come first: TokenText reads the consumed token, which before that is still the
    // end of the left operand.
    case TimesEntity: Get(); OpText = TokenText(); return TZynExprBinary::opMultiply;
    case DivEntity: Get(); OpText = TokenText(); return TZynExprBinary::opDivide;
    default: SynErr(143); return 0;
    }
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::Signed()
{
    DepthGuard guard(*this);
    int minuses = 0;
    // Here, unlike with not, pairs cancel: "--x" is x without a node and "---x" a single negation.
    // The sign applies to the finished power, so "-3^2" is -(3^2) = -9.
    while (La() == Minus) {
        Get();
        ++minuses;
    }
    Built f = FactorPower();
    if (minuses % 2)
        f = Make(std::make_unique<TZynExprUnary>(TZynExprUnary::opNegate, std::move(f.Node)), f.Depth);
    return f;
}

TZynExprParser::Built TZynExprParser::Exponent()
{
    // After "^" a signed factor; after "@SUP{" a whole expression and "}".
    if (La() == Caret) {
        Get();
        // Signed reads a following power too, which makes "^" group to the right: "2^3^2" is 2^9 =
        // 512.
        return Signed();
    }
    if (!Expect(Sup))
        return Failed();
    Built e = OrExpression();
    if (!Expect(RBrace))
        return Failed();
    return e;
}

TZYN_RULE_INLINE TZynExprParser::Built TZynExprParser::FactorPower()
{
    if (kFactorStart.Has(La())) {
        Built f = Factor();
        // The factorial is applied before the power, so "3!^2" is 6^2 = 36. One "!" is taken; a
        // second one is left over.
        if (La() == Bang) {
            Get();
            f = Make(std::make_unique<TZynExprFunction>(TZynExprFunction::fnFact, std::move(f.Node)), f.Depth);
        }
        if (La() == Caret || La() == Sup) {
            Built e = Exponent();
            auto power = std::make_unique<TZynExprBinary>(TZynExprBinary::opPower, std::move(f.Node), std::move(e.Node));
            power->SetFunctionPower(FunctionPowers);
            f = Make(std::move(power), std::max(f.Depth, e.Depth));
        }
        return f;
    }
    // A function call is returned as it is, without a look for "!" or "^" behind it. Names that
    // read an ArgumentChain have already taken a power into their argument.
    if (kFunctionStart.Has(La()))
        return FunctionExpr();
    return SynErr(142);
}

TZynExprParser::Built TZynExprParser::Factor()
{
    DepthGuard guard(*this);
    switch (La()) {
    // The commonest leaves, straight to the node their rules build.
    case Integer:
    case Float:
        Get();
        return NumberNode();
    case Symbolic:
        return SymbolicVariable();
    case LParen:
    case LBracketEntity:
    case LBraceEntity:
        return ParenExpression();
    default:
        return OtherFactor();
    }
}

// The rest of Factor, apart, so that the rule every operand passes through
// stays small (the sum between bars would make it a large function).
[[gnu::noinline]] TZynExprParser::Built TZynExprParser::OtherFactor()
{
    switch (La()) {
    case Bar: {
        // The closing bar reaches the parser as "?" (MarkClosingBars).
        Get();
        // A sum, not a whole OrExpression: a relation or a list between bars needs parentheses.
        // The closing mark must differ from "|", because a bar also starts a factor and "|x|"
        // would go on as x times a new bar group.
        Built s = Sum();
        if (!Expect(Question))
            return Failed();
        return Make(std::make_unique<TZynExprFunction>(TZynExprFunction::fnAbs, std::move(s.Node)), s.Depth);
    }
    default:
        if (kFactorNoParenStart.Has(La()))
            return FactorNoParen();
        return SynErr(140);
    }
}

TZynExprParser::Built TZynExprParser::ParenExpression()
{
    switch (La()) {
    case LParen: {
        // No node for the parentheses: grouping is the shape of the tree.
        Get();
        Built x = OrExpression();
        // The comma decides: "(2)" is just the expression 2, "(2,3)" an ordered pair. A pair has
        // two parts, so "(1,2,3)" fails at the second comma.
        if (La() == Comma) {
            Get();
            Built y = OrExpression();
            if (!Expect(RParen))
                return Failed();
            return Make(std::make_unique<TZynExprOrderedPair>(std::move(x.Node), std::move(y.Node)),
                        std::max(x.Depth, y.Depth));
        }
        if (!Expect(RParen))
            return Failed();
        return x;
    }
    // Entity brackets and braces group like parentheses but must close with their own kind, and
    // they make no pairs.
    case LBracketEntity: {
        Get();
        Built x = OrExpression();
        if (!Expect(RBracketEntity))
            return Failed();
        return x;
    }
    case LBraceEntity: {
        Get();
        Built x = OrExpression();
        if (!Expect(RBraceEntity))
            return Failed();
        return x;
    }
    default: return SynErr(139);
    }
}

TZynExprParser::Built TZynExprParser::FactorNoParen()
{
    using F = TZynExprFunction;
    if (kLiteralStart.Has(La()))
        return Literal();
    if (kSymbolicStart.Has(La()))
        return SymbolicVariable();
    switch (La()) {
    case Object: return ObjectReference();
    // The group tokens already include the opening brace: the content follows at once and "}" ends
    // it. The same holds for AbsGroup and DivGroup.
    case Rt: {
        Get();
        Built radicand;
        if (!Read(radicand, &TZynExprParser::OrExpression))
            return Failed();
        // The text gives the radicand first and the index after the ";", while the function node
        // takes the index first.
        if (La() == Semicolon) {
            Get();
            Built index;
            if (!Read(index, &TZynExprParser::OrExpression) || !Expect(RBrace))
                return Failed();
            const int depth = std::max(radicand.Depth, index.Depth);
            return Make(std::make_unique<F>(F::fnRtx, std::move(index.Node), std::move(radicand.Node)), depth);
        }
        if (!Expect(RBrace))
            return Failed();
        return Make(std::make_unique<F>(F::fnSqrt, std::move(radicand.Node)), radicand.Depth);
    }
    case AbsGroup: {
        Get();
        Built x;
        if (!Read(x, &TZynExprParser::OrExpression) || !Expect(RBrace))
            return Failed();
        return Make(std::make_unique<F>(F::fnAbs, std::move(x.Node)), x.Depth);
    }
    case DivGroup: {
        Get();
        Built n, d;
        if (!Read(n, &TZynExprParser::OrExpression) || !Expect(Semicolon) || !Read(d, &TZynExprParser::OrExpression)
            || !Expect(RBrace))
            return Failed();
        // Gives the same kind of node as "/" does, but the group sets the limits, so numerator and
        // denominator need no parentheses.
        return Binary(TZynExprBinary::opDivide, std::move(n), std::move(d));
    }
    default: return SynErr(138);
    }
}

// ---------------------------------------------------------------------------
// Literals

TZynExprParser::Built TZynExprParser::Literal()
{
    if (kNumberLiteralVarStart.Has(La()))
        return NumberLiteralVar();
    if (La() == String) {
        Get();
        FOutside = true;
        return {std::make_unique<TZynExprStringLiteral>(Problem, StringToken(), RawMathValues), 1};
    }
    if (La() == True || La() == False)
        return BooleanLiteral();
    return SynErr(137);
}

TZynExprParser::Built TZynExprParser::BooleanLiteral()
{
    if (La() != True && La() != False)
        return SynErr(127);
    // Taken before Get, which moves the look-ahead on.
    const bool value = La() == True;
    Get();
    return {std::make_unique<TZynExprLiteral>(Variant(value)), 1};
}

TZynExprParser::Built TZynExprParser::NumberLiteralVar()
{
    if (kNumberLiteralStart.Has(La()))
        return NumberLiteral();
    if (La() == Variable)
        return VariableReference();
    if (La() == MNum) {
        // The parts call this rule again without passing through Factor, so nested mixed numbers
        // have to be counted here.
        DepthGuard guard(*this);
        // The guard itself may have just failed. This test and the ones after the parts keep the
        // rule from reading on after an error.
        if (FFailed)
            return Failed();
        Get();
        Built whole = NumberLiteralVar();
        if (FFailed)
            return Failed();
        if (!Expect(Semicolon))
            return Failed();
        Built num = NumberLiteralVar();
        if (FFailed)
            return Failed();
        if (!Expect(Semicolon))
            return Failed();
        Built den = NumberLiteralVar();
        if (FFailed)
            return Failed();
        if (!Expect(RBrace))
            return Failed();
        const int depth = std::max({whole.Depth, num.Depth, den.Depth});
        return Make(std::make_unique<TZynExprMixedNum>(std::move(whole.Node), std::move(num.Node), std::move(den.Node)),
                    depth);
    }
    return SynErr(128);
}

Variant TZynExprParser::NumberToken()
{
    // The value remembers the digits as typed (a float's final "." dropped).
    const TZynToken &t = FScanner.Token();
    // A whole number typed without leading zeros reads back the same from
    // its value, so its text need not be kept; up to 15 digits it is exact.
    // The scanner read the value of an integer token.
    if (t.Whole >= 0)
        return wholeNumber(t.Whole);
    // A negative Whole means the scanner gave no value, so it is worked out from the text.
    QStringView text = QStringView(FScanner.Source()).mid(t.Pos, t.Len);
    if (t.Sym == Float && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    bool point = false;
    if (isPlainNumber(text, point)) {
        // "5." is the whole number 5.
        if (!point && text.size() <= 15 && (text.size() == 1 || text[0] != QLatin1Char('0'))) {
            // With at most 15 digits n cannot overflow, and the largest, 999999999999999, still
            // fits a double exactly.
            int64_t n = 0;
            for (QChar c : text)
                n = n * 10 + (c.unicode() - '0');
            return wholeNumber(n);
        }
        // isPlainNumber let through at most 30 characters, digits and one ".", so they fit the
        // buffer and the cast loses nothing. from_chars takes an end pointer and needs no closing
        // zero.
        char buffer[32];
        for (qsizetype i = 0; i < text.size(); ++i)
            buffer[i] = char(text[i].unicode());
        double value = 0;
        // Reads "." as the decimal point in any locale. The result code is not looked at because
        // the form of the text was checked before.
        std::from_chars(buffer, buffer + text.size(), value);
        // Text and value travel together: "2.50" keeps its final zero although its value is 2.5.
        return VarZynDataCreate(TextOf(text), value);
    }
    // Texts that are not plain, for instance those with more than 30 characters, go to the general
    // reader.
    const QString s = TextOf(text);
    return VarZynDataCreate(s, ParseNumberText(s, currDollar));
}

QString TZynExprParser::TextOf(QStringView Part) const
{
    // A response is often one number: its digits are the whole text, which
    // a copy of the text shares instead of a string of their own. Only a
    // text that owns its characters is shared; one over characters it does
    // not own (QString::fromRawData) may not outlive them.
    const QString &source = FScanner.Source();
    if (Part.size() == source.size() && Part.data() == source.constData() && source.data_ptr().isMutable())
        return source;
    return Part.toString();
}

TZynExprParser::Built TZynExprParser::NumberNode()
{
    // The commonest number, a short whole one, is built in place.
    const int64_t whole = FScanner.Token().Whole;
    if (whole >= 0)
        return {std::make_unique<TZynExprLiteral>(TZynData(double(whole))), 1};
    return {std::make_unique<TZynExprLiteral>(NumberToken()), 1};
}

QString TZynExprParser::StringToken()
{
    return Dequote(TokenText());
}

TZynExprParser::Built TZynExprParser::NumberLiteral()
{
    switch (La()) {
    case Integer:
    case Float:
        Get();
        return NumberNode();
    case Num: {
        Get();
        if (!Expect(LParen))
            return Failed();
        if (!Expect(String))
            return Failed();
        // The number is read from the string's content, and that content stays as its text.
        const QString content = StringToken();
        if (!Expect(RParen))
            return Failed();
        return {std::make_unique<TZynExprLiteral>(VarZynDataCreate(content, ParseNumberText(content, currDollar))), 1};
    }
    case CNum: return CommaNumberLiteral1();
    case Curr: return CurrencyNumberLiteral();
    case NegP: return NegParenNumberLiteral();
    default: return SynErr(126);
    }
}

namespace {
// The values index the table of opening marks in FormattedLiteral, so both must keep the same
// order.
enum { groupComma, groupCurrency, groupNegParen };
} // namespace

// Builds a literal from three things: the value, its formatted text and a source text that can be
// read again. For "@CNUM{1234.50}" the typed digits have two decimals, so the mask is ",.##", and
// the source is the formatted text without separators, put back between "@CNUM{" and "}".
TZynExprParser::Built TZynExprParser::FormattedLiteral(Variant Number, bool Negate, bool Parens, bool Currency,
                                                       int Group)
{
    // The decimals are counted on the number's text before the mask is made:
    // as typed, unless a negation made it a plain real.
    if (Negate)
        Number = VarNegate(Number);
    if (Parens)
        Number = VarNegate(Number);
    const QString digits = Number.ToString();
    // Negated only after digits was taken, so "@NEGP{2.50}" still counts two decimals.
    if (Group == groupNegParen)
        Number = VarNegate(Number);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // For "2.50" the point is at 1 and the size is 4, so 4 - 1 - 1 = 2; without a point the count
    // is 0.
    const int decimals = point < 0 ? 0 : int(digits.size() - point - 1);

    QString mask;
    if (Group == groupComma)
        mask = decimals ? QLatin1String(",.") + QString(decimals, QLatin1Char('#')) : QStringLiteral(",");
    else
        mask = decimals ? QLatin1Char('.') + QString(decimals, QLatin1Char('#')) : QString();
    // The parentheses are put on before the "$", so a comma literal with two decimals and both
    // flags gets the mask "$(,.##)".
    if (Parens || Group == groupNegParen)
        mask = QLatin1Char('(') + mask + QLatin1Char(')');
    if (Currency || Group == groupCurrency)
        mask.prepend(QLatin1Char('$'));

    const double value = Number.ToDouble();
    const QString formatted = FormatNumberFor(Problem, mask, value);

    // The source text is the formatted text in a form that the answer
    // language and the equation markup both read back to the same number:
    // without grouping characters, with a decimal point; "@CURR{" takes no
    // currency sign (it adds its own), and "@NEGP{" shows the parentheses
    // itself, so a number it holds without them is written negated.
    QString source = formatted;
    // Without a problem "," is taken as the grouping character.
    const QString separator = Problem ? Problem->GetListSeparator() : QStringLiteral(",");
    if (!separator.isEmpty())
        source.remove(separator);
    if (Problem && Problem->GetSICommaDecimal()) {
        const qsizetype comma = source.indexOf(QLatin1Char(','));
        if (comma >= 0)
            source[comma] = QLatin1Char('.');
    }
    if (Group == groupCurrency) {
        for (const char16_t sign : {u'$', u'\u00A3', u'\u20AC', u'\u00A5'})
            source.remove(QChar(sign));
    } else if (Group == groupNegParen) {
        if (source.startsWith(QLatin1Char('(')) && source.endsWith(QLatin1Char(')')))
            source = source.mid(1, source.size() - 2);
        else
            source.prepend(QLatin1Char('-'));
    }
    static const char *const opens[] = {"@CNUM{", "@CURR{", "@NEGP{"};
    source = QLatin1String(opens[Group]) + source + QLatin1Char('}');
    return {std::make_unique<TZynExprLiteral>(VarZynDataCreate(formatted, value), source), 1};
}

TZynExprParser::Built TZynExprParser::CommaNumberLiteral1()
{
    if (!Expect(CNum))
        return Failed();
    // The signs have a fixed order: "-", then "$", then an optional "(". So "@CNUM{-$5}" is read
    // and "@CNUM{$-5}" is not.
    const bool negate = La() == Minus;
    if (negate)
        Get();
    const bool currency = La() == Dollar;
    if (currency)
        Get();
    bool parens = false;
    Variant number = OptionallyParenthesizedNumber(125, 124, parens);
    // On failure the number is an empty Variant, which must not reach the formatting.
    if (FFailed)
        return Failed();
    if (!Expect(RBrace))
        return Failed();
    return FormattedLiteral(std::move(number), negate, parens, currency, groupComma);
}

// Reads "5" or "(5)" and reports through Parens which it was; the negation is left to
// FormattedLiteral. The two codes let this shared rule report the caller's own errors. After an
// error it returns an empty Variant, so callers test FFailed.
Variant TZynExprParser::OptionallyParenthesizedNumber(int InParensError, int BareError, bool &Parens)
{
    Parens = false;
    if (La() == LParen) {
        Get();
        if (La() != Integer && La() != Float) {
            SynErr(InParensError);
            return {};
        }
        Get();
        Parens = true;
    } else if (La() == Integer || La() == Float) {
        Get();
    } else {
        SynErr(BareError);
        return {};
    }
    // Must come before the closing parenthesis is consumed, since NumberToken reads the token
    // consumed last.
    Variant number = NumberToken();
    if (Parens && !Expect(RParen))
        return {};
    return number;
}

TZynExprParser::Built TZynExprParser::CurrencyNumberLiteral()
{
    if (!Expect(Curr))
        return Failed();
    // No "$" is read here, as the literal adds its own sign. After the minus a number has to
    // follow at once, bare or in parentheses.
    const bool negate = La() == Minus;
    if (negate)
        Get();
    bool parens = false;
    Variant number = OptionallyParenthesizedNumber(123, 122, parens);
    if (FFailed)
        return Failed();
    if (!Expect(RBrace))
        return Failed();
    return FormattedLiteral(std::move(number), negate, parens, true, groupCurrency);
}

TZynExprParser::Built TZynExprParser::NegParenNumberLiteral()
{
    if (!Expect(NegP))
        return Failed();
    const bool negate = La() == Minus;
    if (negate)
        Get();
    // Parentheses are not accepted inside, because the literal shows them itself. A minus is
    // accepted, and FormattedLiteral then negates twice, so "@NEGP{-5}" has the value 5.
    if (La() != Integer && La() != Float)
        return SynErr(121);
    Get();
    Variant number = NumberToken();
    if (!Expect(RBrace))
        return Failed();
    return FormattedLiteral(std::move(number), negate, false, false, groupNegParen);
}

// ---------------------------------------------------------------------------
// References

TZynExprParser::Built TZynExprParser::SymbolicNode(QString &&Name)
{
    // Name is passed on without a move because the callbacks below still need it.
    auto node = std::make_unique<TZynExprSymbolicVar>(Problem, Name, SharedSymbolicValue);
    if (!SharedSymbolicValue && Handlers.OnSymbolicValue) [[unlikely]]
        node->SetValueHandler(Handlers.OnSymbolicValue);
    // Both callbacks may end the parse: the first is given the parser, the second the node before
    // it enters the tree. So FFailed is tested after each, and the node is dropped if it is set.
    if (OnSymbol.Call) {
        OnSymbol.Call(OnSymbol.Context, *this, Name);
        if (FFailed)
            return Failed();
    }
    if (Handlers.OnSymbolicVariable) {
        Handlers.OnSymbolicVariable(*node, Name);
        if (FFailed)
            return Failed();
    }
    return {std::move(node), 1};
}

TZynExprParser::Built TZynExprParser::VariableReference()
{
    if (!Expect(Variable))
        return Failed();
    // Drops the first character, so "~p" is p, and then removes square brackets wherever they
    // stand in the name.
    QString name = TokenText().mid(1);
    name.remove(QLatin1Char('['));
    name.remove(QLatin1Char(']'));
    // In model mode the name becomes a symbolic node, as if it were written without its mark;
    // FOutside is not touched on this path.
    if (ModelMode)
        return SymbolicNode(std::move(name));
    FOutside = true;
    return {std::make_unique<TZynExprVariable>(Problem, std::move(name), RawMathValues), 1};
}

TZynExprParser::Built TZynExprParser::SymbolicVariable()
{
    const int sym = La();
    switch (sym) {
    case Symbolic:
    case Entity: {
        Get();
        const TZynToken &t = FScanner.Token();
        // A name of one character takes the shared text of letterName; longer names and entities
        // take the token's text.
        return SymbolicNode(t.Len == 1 ? letterName(FScanner.Source().at(t.Pos)) : TokenText());
    }
    default: return NamedConstant();
    }
}

// The constants of SymbolicVariable, apart from its symbols, the common case.
[[gnu::noinline]] TZynExprParser::Built TZynExprParser::NamedConstant()
{
    // Each literal carries a source text beside its value, so the constant keeps its name instead
    // of a row of digits.
    switch (La()) {
    case Pi:
    case PiEntity:
        Get();
        return {std::make_unique<TZynExprLiteral>(Variant(3.1415926535897932385), QStringLiteral("&pi;")), 1};
    case E:
    case ExpEntity:
        Get();
        return {std::make_unique<TZynExprLiteral>(Variant(std::exp(1.0)), QStringLiteral("e")), 1};
    case InfEntity:
        Get();
        return {std::make_unique<TZynExprLiteral>(Variant(std::numeric_limits<double>::infinity()),
                                                  QStringLiteral("&inf;")),
                1};
    default: return SynErr(136);
    }
}

TZynExprParser::Built TZynExprParser::ObjectReference()
{
    if (!Expect(Object))
        return Failed();
    FOutside = true;
    auto node = std::make_unique<TZynExprObject>(TokenText());
    node->SetValueHandler(Handlers.OnObjectValue);
    node->SetCheckHandler(Handlers.OnObjectCheck);
    int depth = 0;
    // A "(" after the reference opens its arguments and is not a factor to multiply by; without
    // one the object has no arguments.
    if (La() == LParen) {
        Get();
        std::vector<TZynExprPtr> args;
        if (!ArgumentList(args, depth) || !Expect(RParen))
            return Failed();
        for (TZynExprPtr &arg : args)
            node->AddArgument(std::move(arg));
    }
    // Handlers and arguments are in place by now, which the check needs. A reference rejected by
    // raising leaves TryExecute as an exception, not through FError.
    node->Complete();
    return Make(std::move(node), depth);
}

// ---------------------------------------------------------------------------
// Calls

TZynExprParser::Built TZynExprParser::FunctionExpr()
{
    const int sym = La();
    // Tokens with a rule of their own are in the switch; the rest are looked up in three sets, one
    // rule for each.
    switch (sym) {
    case Model: return ModelCall();
    case Math:
    case MEval: return MathExpr();
    case Min:
    case Max: return FunctionMultArg();
    case FillArray:
    case SubArray:
    case Frac2Mnum: return FunctionFinancial();
    case SymEq: return SymEqExpr();
    case Reduce: return ReduceExpr();
    case IfThen: return IfThenExpr();
    case Log: return FunctionLogExpr();
    default:
        if (kTrigNames.Has(sym))
            return FunctionTrigExpr();
        if (kOneArgNames.Has(sym))
            return Function1Arg();
        if (kTwoArgNames.Has(sym))
            return Function2Arg();
        return SynErr(141);
    }
}

TZynExprParser::Built TZynExprParser::ModelCall()
{
    if (!Expect(Model))
        return Failed();
    FOutside = true;
    // The name is taken from the Model token just consumed, before Expect moves on to "(".
    auto node = std::make_unique<TZynExprModel>(Problem, TokenText());
    std::vector<TZynExprPtr> args;
    int depth = 0;
    // ArgumentList reads at least one argument, so a call with empty parentheses is a syntax
    // error.
    if (!Expect(LParen) || !ArgumentList(args, depth) || !Expect(RParen))
        return Failed();
    for (TZynExprPtr &arg : args)
        node->AddArgument(std::move(arg));
    // Throws on a wrong count when there is a problem to ask. Like a raised object check, that
    // leaves TryExecute as an exception.
    node->Complete();
    return Make(std::move(node), depth);
}

TZynExprParser::Built TZynExprParser::MathExpr()
{
    if (La() != Math && La() != MEval)
        return SynErr(135);
    const bool evaluate = La() == MEval;
    Get();
    Built arg;
    if (!CallArguments({&arg}, &TZynExprParser::OrExpression))
        return Failed();
    FOutside = true;
    return Make(std::make_unique<TZynExprMath>(Problem, evaluate, std::move(arg.Node)), arg.Depth);
}

TZynExprParser::Built TZynExprParser::FunctionMultArg()
{
    if (La() != Min && La() != Max)
        return SynErr(129);
    // Looked up before Get moves on. The list may have any length from one up, unlike the
    // two-argument MinU and MaxU.
    const uint8_t kind = La() == Min ? TZynExprFunction::fnMin : TZynExprFunction::fnMax;
    Get();
    std::vector<TZynExprPtr> args;
    int depth = 0;
    if (!Expect(LParen) || !ArgumentList(args, depth) || !Expect(RParen))
        return Failed();
    return Make(std::make_unique<TZynExprFunction>(kind, std::move(args)), depth);
}

TZynExprParser::Built TZynExprParser::FunctionFinancial()
{
    using F = TZynExprFunction;
    uint8_t kind;
    switch (La()) {
    case FillArray: kind = F::fnFillArray; break;
    case SubArray: kind = F::fnSubArray; break;
    case Frac2Mnum: kind = F::fnFrac2Mnum; break;
    default: return SynErr(130);
    }
    Get();
    Built a, b, c;
    // Needed for the two-argument form: c is not read then, its node stays empty and its depth
    // must not count in the maximum below.
    c.Depth = 0;
    // Arguments are read by Expression, so a list may be passed directly, while a relation needs
    // parentheses.
    if (!Expect(LParen) || !Read(a, &TZynExprParser::Expression) || !Expect(Comma)
        || !Read(b, &TZynExprParser::Expression))
        return Failed();
    if (La() == Comma) {
        Get();
        if (!Read(c, &TZynExprParser::Expression))
            return Failed();
    }
    if (!Expect(RParen))
        return Failed();
    const int depth = std::max({a.Depth, b.Depth, c.Depth});
    return Make(std::make_unique<F>(kind, std::move(a.Node), std::move(b.Node), std::move(c.Node)), depth);
}

TZynExprParser::Built TZynExprParser::SymEqExpr()
{
    // Three strings: the response, the correct answer and the rule.
    QString texts[3];
    if (!Expect(SymEq) || !Expect(LParen))
        return Failed();
    // Only quoted strings are taken, not expressions that yield one; a comma is required before
    // the second and the third.
    for (int i = 0; i < 3; ++i) {
        if ((i > 0 && !Expect(Comma)) || !Expect(String))
            return Failed();
        texts[i] = StringToken();
    }
    if (!Expect(RParen))
        return Failed();
    QString &response = texts[0], &correct = texts[1], &rule = texts[2];
    FOutside = true;
    return {std::make_unique<TZynExprSimEq>(Problem, std::move(response), std::move(correct), std::move(rule)), 1};
}

TZynExprParser::Built TZynExprParser::ReduceExpr()
{
    Built x;
    if (!Expect(Reduce) || !Expect(LParen) || !Read(x, &TZynExprParser::Expression))
        return Failed();
    // Used when the call has no second argument; a given one must be a quoted string.
    QString format = QStringLiteral("#.-----");
    if (La() == Comma) {
        Get();
        if (!Expect(String))
            return Failed();
        format = StringToken();
    }
    if (!Expect(RParen))
        return Failed();
    return Make(std::make_unique<TZynExprReduce>(Problem, std::move(format), std::move(x.Node)), x.Depth);
}

TZynExprParser::Built TZynExprParser::IfThenExpr()
{
    Built c, a, b;
    // Exactly three arguments, handed to the node in the order written; leaving out the last one
    // is an error.
    if (!Expect(IfThen) || !CallArguments({&c, &a, &b}, &TZynExprParser::OrExpression))
        return Failed();
    const int depth = std::max({c.Depth, a.Depth, b.Depth});
    return Make(std::make_unique<TZynExprFunction>(TZynExprFunction::fnIfThen, std::move(c.Node), std::move(a.Node),
                                                   std::move(b.Node)),
                depth);
}

TZynExprParser::Built TZynExprParser::FunctionTrigExpr()
{
    if (!kTrigNames.Has(La()))
        return SynErr(133);
    uint8_t kind, inverse;
    // Both kinds are looked up before Get moves past the name.
    trigKinds(La(), kind, inverse);
    Get();
    Built exponent;
    // A power may stand between name and argument, as in "sin^2 x". It applies to the function's
    // result, while one after the argument belongs to the argument.
    const bool hasExponent = La() == Caret || La() == Sup;
    if (hasExponent) {
        exponent = Exponent();
        // A failed parse has to stop here, because the exponent is evaluated below.
        if (FFailed)
            return Failed();
    }
    Built arg = ArgumentChain();
    if (FFailed)
        return Failed();
    if (!hasExponent)
        return Make(std::make_unique<TZynExprFunction>(kind, std::move(arg.Node)), arg.Depth);
    // sin^-1 x, sin^(-1) x and sin@SUP{-1}x are the inverse function.
    if (exponent.Node->IsNumber() && VarEquals(exponent.Node->Evaluate(), Variant(-1))) {
        // The exponent itself is dropped; the flag records that the inverse was written this way.
        auto f = std::make_unique<TZynExprFunction>(inverse, std::move(arg.Node));
        f->SetInverseNotation(true);
        return Make(std::move(f), arg.Depth);
    }
    // For "sin^2 x" this is sin x with depth 2, and the power on top of it has depth 3.
    Built f = Make(std::make_unique<TZynExprFunction>(kind, std::move(arg.Node)), arg.Depth);
    auto power = std::make_unique<TZynExprBinary>(TZynExprBinary::opPower, std::move(f.Node), std::move(exponent.Node));
    // Set outright, whereas ArgumentChain and FactorPower follow the FunctionPowers option.
    power->SetFunctionPower(true);
    return Make(std::move(power), std::max(f.Depth, exponent.Depth));
}

TZynExprParser::Built TZynExprParser::FunctionLogExpr()
{
    if (!Expect(Log))
        return Failed();
    Built base;
    const bool hasBase = La() == Sub;
    if (hasBase) {
        Get();
        if (!Expect(LBrace))
            return Failed();
        // The base is a single literal or symbol; "-", "(" or a function name fails with error
        // 134.
        if (kLiteralStart.Has(La()))
            base = Literal();
        else if (kSymbolicStart.Has(La()))
            base = SymbolicVariable();
        else
            return SynErr(134);
        if (FFailed)
            return Failed();
        if (!Expect(RBrace))
            return Failed();
    }
    Built arg = ArgumentChain();
    if (FFailed)
        return Failed();
    // The plain log and the log with a base are different functions, and the second takes the base
    // first.
    if (!hasBase)
        return Make(std::make_unique<TZynExprFunction>(TZynExprFunction::fnLog, std::move(arg.Node)), arg.Depth);
    return Make(std::make_unique<TZynExprFunction>(TZynExprFunction::fnLogX, std::move(base.Node), std::move(arg.Node)),
                std::max(base.Depth, arg.Depth));
}

TZynExprParser::Built TZynExprParser::Function1Arg()
{
    if (!kOneArgNames.Has(La()))
        return SynErr(132);
    const uint8_t kind = oneArgKind(La());
    Get();
    // No parentheses are required: "sqrt 2x" reads 2x as the argument.
    Built arg = ArgumentChain();
    if (FFailed)
        return Failed();
    return Make(std::make_unique<TZynExprFunction>(kind, std::move(arg.Node)), arg.Depth);
}

TZynExprParser::Built TZynExprParser::Function2Arg()
{
    if (!kTwoArgNames.Has(La()))
        return SynErr(131);
    const uint8_t kind = twoArgKind(La());
    Get();
    Built a, b;
    // Here, unlike with one argument, the parentheses are required; they mark where the second
    // argument ends.
    if (!CallArguments({&a, &b}, &TZynExprParser::OrExpression))
        return Failed();
    return Make(std::make_unique<TZynExprFunction>(kind, std::move(a.Node), std::move(b.Node)),
                std::max(a.Depth, b.Depth));
}

TZynExprParser::Built TZynExprParser::ArgumentChain()
{
    // The argument of a function written without parentheses: factors side
    // by side and powers, up to the next operator, function name or closing
    // mark ("sin 2x^2" is sin((2x)^2)).
    Built chain = Factor();
    // A power takes the whole chain read so far, and reading then goes on: "2x^2y" is ((2x)^2)y. A
    // sign ends the chain, so "sin x - 1" is (sin x) - 1.
    while (kChainLoop.Has(La())) {
        if (La() == Caret || La() == Sup) {
            Built e = Exponent();
            auto power =
                std::make_unique<TZynExprBinary>(TZynExprBinary::opPower, std::move(chain.Node), std::move(e.Node));
            power->SetFunctionPower(FunctionPowers);
            chain = Make(std::move(power), std::max(chain.Depth, e.Depth));
        } else {
            Built f = Factor();
            chain = Binary(TZynExprBinary::opMultiply, std::move(chain), std::move(f));
        }
    }
    return chain;
}

// ---------------------------------------------------------------------------

void TZynExprParser::MarkClosingBars(QString &Text)
{
    // Most texts have no bar: one quick search tells.
    if (!HasBars(Text))
        return;
    // Bars alternate between opening and closing: "|a|+|b|" becomes "|a?+|b?". They cannot nest;
    // "||x||" would turn into "|?x|?".
    bool inDouble = false, inSingle = false, barOpen = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        // A quote of one kind inside the other is plain text. A quote that is not closed hides the
        // bars in the rest of the text.
        if (c == QLatin1Char('"')) {
            if (!inSingle)
                inDouble = !inDouble;
        } else if (c == QLatin1Char('\'')) {
            if (!inDouble)
                inSingle = !inSingle;
        } else if (c == QLatin1Char('|') && !inDouble && !inSingle) {
            // One character replaces another, so the length of the text and the columns of later
            // tokens stay the same.
            if (barOpen)
                Text[i] = QLatin1Char('?');
            barOpen = !barOpen;
        }
    }
}
