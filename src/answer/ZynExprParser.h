// The parser of the answer language: reads the tokens of
// TZynExprParserScanner and builds an expression tree (operator nodes,
// reference and special nodes, built-in function calls). Recursive descent,
// one method per grammar rule; the alternative is chosen by the look-ahead
// token alone.
//
// Protocol (every caller): prepare the text with MarkClosingBars, create a
// TZynExprParserX, set the source, Problem, the flags and handlers it needs,
// call Execute, take the result. A parser serves one parse.
//
// Errors: the first syntax error ends the parse with its code, the message
// of the code (ErrorText) and the line and column of the look-ahead token
// (the first character of a text has column 2; callers report the column
// less 1). TryExecute reports it as a value (Error); Execute raises it as
// TZynSyntaxError. A handler may end the parse the same way with a message
// of its own (Fail). The parse stops reading at the first error and unwinds
// by returning, without exceptions: a response that does not parse costs
// about what one that does costs. Exceptions raised by the nodes while they
// are built (a model called with the wrong number of arguments, an object
// reference its owner rejects, an unknown SYMEQ rule) leave the parse as
// they are. Nothing built survives a failed parse.
//
// Limits: texts nested deeper than the parser's recursion limit, or trees
// deeper than kMaxTreeDepth, are refused with a syntax error, so that no later
// walk over the tree runs out of stack.
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"
#include "answer/ZynExprParserScanner.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// Clang passes a class with this attribute in registers even though it has
// a destructor: for the parser's owners of subtrees.
#if defined(__clang__)
#define TZYN_PASSED_IN_REGISTERS [[clang::trivial_abi]]
#else
#define TZYN_PASSED_IN_REGISTERS
#endif

// A syntax error of the answer language.
class TZynSyntaxError : public TarnwellError {
public:
    TZynSyntaxError(int Code, int Line, int Col);
    int Code() const { return FCode; }
    int Line() const { return FLine; }
    int Col() const { return FCol; }

private:
    int FCode;
    int FLine;
    int FCol;
};

class TZynExprParser {
public:
    // Error codes beyond the token numbers and the rules' own codes.
    enum : int {
        errTextAfterEnd = 200,
        errTooDeep = 201,
    };
    // The deepest tree a parse may build.
    static constexpr int kMaxTreeDepth = 1000;

    // Inline: every check makes two parsers.
    TZynExprParser() = default;
    virtual ~TZynExprParser() = default;
    TZynExprParser(const TZynExprParser &) = delete;
    TZynExprParser &operator=(const TZynExprParser &) = delete;

    // --- Settings (before Execute) -------------------------------------------
    // Handed to the nodes that need it; null for model formulas.
    ProblemContext *Problem = nullptr;
    // "~name" builds a symbolic variable instead of a variable reference.
    bool ModelMode = false;
    // Given to every variable reference and string literal.
    bool RawMathValues = false;
    // Marks every power node built outside a trigonometric name.
    bool FunctionPowers = false;
    // Given to every relation as its Equivalence.
    bool EquivalenceMode = false;
    TZynExprHandlers Handlers;
    // When set, the value handler every symbol node refers to in place of a
    // copy of Handlers.OnSymbolicValue; it must outlive the trees built.
    const TZynSymbolicValueEvent *SharedSymbolicValue = nullptr;
    // A plain function called with Context for every symbol built, before
    // Handlers.OnSymbolicVariable; it may end the parse with Fail. For the
    // two parses of every answer check, where a std::function made and freed
    // per parse costs more than its calls.
    struct SymbolHook {
        void (*Call)(void *Context, TZynExprParser &Parser, const QString &Name) = nullptr;
        void *Context = nullptr;
    };
    SymbolHook OnSymbol;

    // The token a split letter gets (symbolic).
    int SplitToken() const { return FScanner.SplitToken(); }
    void SetSplitToken(int Sym);

    // The text to parse, already prepared with MarkClosingBars.
    void SetSource(const QString &Text);
    // The same without a copy of Text, which must outlive the parse and the
    // parser.
    void BorrowSource(const QString &Text) { FScanner.BorrowSource(Text); }
    // How a parse failed: a syntax error (its code and place) or a message
    // given to Fail.
    struct ParseError {
        bool Syntax = false;
        int Code = 0;
        int Line = 0;
        int Col = 0;
        QString Message;
    };
    // Parses the source; raises at the first error.
    void Execute();
    // Parses the source; false at the first error, which Error describes.
    bool TryExecute();
    const ParseError &Error() const { return FError; }
    // Ends the parse with Message as its error (for handlers that refuse
    // what they are given); the first error stands.
    void Fail(const QString &Message);
    // The root of the tree built; the caller owns it.
    TZynExprPtr TakeResult() { return std::move(FResult); }
    const TZynExpr *Result() const { return FResult.get(); }
    // Whether the parse built a node that may reach outside the text (a
    // variable, object or model reference, the math server, SYMEQ, a quoted
    // text): without one, nothing in the tree does, and no walk over it need
    // look.
    bool MayReachOutside() const { return FOutside; }
    // The column of the character after the look-ahead token: where reading
    // stood when the parse ended.
    int CurrentColumn() const;

    // The message of an error code ("\")\" expected", "invalid Factor",
    // "Text after end of valid expression").
    static QString ErrorText(int Code);

    // Prepares a text for parsing: outside quotes, every second "|" (the
    // closing bar of an absolute value) becomes "?", so "|x|" reaches the
    // parser as "|x?". Bars inside double or single quotes are left alone and
    // do not count.
    static void MarkClosingBars(QString &Text);
    // Whether Text holds a "|", so that MarkClosingBars has something to do.
    // Answers are a few characters long, where a library search costs more
    // than reading them: four characters are looked at a time.
    static bool HasBars(QStringView Text)
    {
        const char16_t *p = Text.utf16();
        const char16_t *const end = p + Text.size();
        constexpr uint64_t kOnes = 0x0001000100010001u, kHighs = 0x8000800080008000u;
        constexpr uint64_t kBars = kOnes * u'|';
        for (; end - p >= 4; p += 4) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            // A lane of w ^ kBars is zero where a character is "|".
            const uint64_t x = w ^ kBars;
            if ((x - kOnes) & ~x & kHighs)
                return true;
        }
        for (; p != end; ++p)
            if (*p == u'|')
                return true;
        return false;
    }
protected:
    // Parses with the scanner that splits unknown words into letters.
    void UseSplittingScanner() { FScanner.SetSplitting(true); }

private:
    // The owner of a subtree while the rules build it: a unique_ptr that the
    // compiler may pass and return in a register (std::unique_ptr goes
    // through memory), as every rule returns one and most rules pass it on.
    // It becomes a TZynExprPtr when a node takes it.
    class TZYN_PASSED_IN_REGISTERS OwnedNode {
    public:
        OwnedNode() = default;
        template <class T>
        OwnedNode(std::unique_ptr<T> &&Node) noexcept : FNode(Node.release())
        {
        }
        OwnedNode(OwnedNode &&Other) noexcept : FNode(Other.FNode) { Other.FNode = nullptr; }
        OwnedNode &operator=(OwnedNode &&Other) noexcept
        {
            TZynExpr *old = FNode;
            FNode = Other.FNode;
            Other.FNode = nullptr;
            delete old;
            return *this;
        }
        OwnedNode(const OwnedNode &) = delete;
        OwnedNode &operator=(const OwnedNode &) = delete;
        ~OwnedNode() { delete FNode; }

        operator TZynExprPtr() && noexcept
        {
            TZynExpr *node = FNode;
            FNode = nullptr;
            return TZynExprPtr(node);
        }
        TZynExpr *operator->() const { return FNode; }

    private:
        TZynExpr *FNode = nullptr;
    };
    // A subtree and its depth (a leaf has depth 1).
    struct TZYN_PASSED_IN_REGISTERS Built {
        OwnedNode Node;
        int Depth = 1;
    };
    // Counts the rules entered, refusing texts nested too deeply.
    class DepthGuard;

    // After an error, reading stands still at the token where it happened
    // and every rule sees the end of the text, so that the rules return.
    int La() const { return FScanner.LookAhead().Sym; }
    void Get()
    {
        if (!FFailed)
            FScanner.Get();
    }
    bool Expect(int Sym);
    // Records the first syntax error and answers a stand-in for the rule's
    // result (the parse's result is dropped).
    Built SynErr(int Code);
    static Built Failed();
    // The text of the token just read, as typed.
    QString TokenText() const;
    // Node over children whose deepest has ChildDepth; refuses trees deeper
    // than kMaxTreeDepth.
    Built Make(OwnedNode Node, int ChildDepth);

    // Pieces the rules share.
    using Rule = Built (TZynExprParser::*)();
    // Reads one Rule into Out; false after an error.
    bool Read(Built &Out, Rule R)
    {
        Out = (this->*R)();
        return !FFailed;
    }
    // "(" Rule {"," Rule} ")" with exactly as many arguments as given;
    // false after an error.
    bool CallArguments(std::initializer_list<Built *> Args, Rule R);
    // OrExpression {"," OrExpression}: the arguments and the deepest one's
    // depth; false after an error.
    bool ArgumentList(std::vector<TZynExprPtr> &Args, int &Depth);
    // A binary operator's node over its operands.
    Built Binary(uint8_t Op, Built L, Built R);

    // Grammar rules.
    Built OrExpression();
    Built AndExpression();
    Built NotExpression();
    Built Relation();
    uint8_t RelOp();
    Built Expression();
    Built List();
    Built Sum();
    uint8_t AddOp();
    Built Term();
    uint8_t MulOp(QString &OpText);
    Built Signed();
    Built FactorPower();
    Built Exponent();
    Built Factor();
    Built OtherFactor();
    Built ParenExpression();
    Built FactorNoParen();
    Built Literal();
    Built BooleanLiteral();
    Built NumberLiteralVar();
    Built NumberLiteral();
    Built CommaNumberLiteral1();
    Built CurrencyNumberLiteral();
    // The number of a formatted literal, bare or in parentheses (Parens says
    // which); the error numbers tell the two places apart.
    Variant OptionallyParenthesizedNumber(int InParensError, int BareError, bool &Parens);
    Built NegParenNumberLiteral();
    Built VariableReference();
    Built SymbolicVariable();
    Built NamedConstant();
    Built ObjectReference();
    Built FunctionExpr();
    Built ModelCall();
    Built MathExpr();
    Built FunctionMultArg();
    Built FunctionFinancial();
    Built SymEqExpr();
    Built ReduceExpr();
    Built IfThenExpr();
    Built FunctionTrigExpr();
    Built FunctionLogExpr();
    Built Function1Arg();
    Built Function2Arg();
    Built ArgumentChain();

    // Helpers of the rules.
    Variant NumberToken();
    // The literal node of the number token just read.
    Built NumberNode();
    QString StringToken();
    // A part of the text as a string.
    QString TextOf(QStringView Part) const;
    Built SymbolicNode(QString &&Name);
    Built FormattedLiteral(Variant Number, bool Negate, bool Parens, bool Currency, int Group);

    // One scanner, splitting unknown words or not.
    TZynExprParserScanner FScanner;
    int FRuleDepth = 0;
    bool FFailed = false;
    bool FOutside = false;
    ParseError FError;
    TZynExprPtr FResult;
};
