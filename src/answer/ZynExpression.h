// An expression as problem objects keep it: the text (a constraint, a
// condition, a solution, an axis bound) with the problem it belongs to. It is
// parsed on first use and the tree is kept until the text, the object handlers
// or (with Expand) the expanded text change; a text with a syntax error, or
// with a name OnSymbolicVariable refuses, keeps its error the same way, so a
// plot asking at every point reads it once. Parse
// errors raise
// "Error in expression: ...", errors while the tree is evaluated or written
// "Error evaluating expression: ...".
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"

#include <QString>
#include <cstdint>

class TZynExpression {
public:
    // An empty holder, all flags off.
    explicit TZynExpression(ProblemContext *Problem = nullptr);
    TZynExpression(ProblemContext *Problem, const QString &Text);
    // With Expand and EmptyAsZero on.
    static TZynExpression CreateExpanded(ProblemContext *Problem);

    TZynExpression(TZynExpression &&) noexcept = default;
    TZynExpression &operator=(TZynExpression &&) noexcept = default;
    TZynExpression(const TZynExpression &) = delete;
    TZynExpression &operator=(const TZynExpression &) = delete;
    virtual ~TZynExpression();

    ProblemContext *Problem() const { return FProblem; }
    void SetProblem(ProblemContext *Problem);

    const QString &Text() const { return FText; }
    // A different text (compared exactly) drops the tree; the same text
    // keeps it.
    void SetText(const QString &Text);
    // The text that the tree was parsed from, or that gave the syntax error
    // kept (after expansion with Expand).
    const QString &ParsedText() const { return FParsedText; }

    // A text that is blank reads as the integer 0 instead of being parsed.
    bool EmptyAsZero = false;
    // "~" references are replaced by their value texts before parsing,
    // instead of being parsed as references.
    bool Expand = false;
    // Options of the expansion: values in parentheses; math values left
    // unconverted (also given to the parser).
    bool ParenthesiseValues = false;
    bool RawMathValues = false;
    // Power nodes are written in function notation (sin@SUP{2}x).
    bool FunctionPowers = false;
    // Set before the first use; setting them keeps the tree.
    TZynSymbolicVariableEvent OnSymbolicVariable;
    TZynSymbolicValueEvent OnSymbolicValue;
    // Setting these drops the tree.
    void SetOnObjectValue(TZynObjectValueEvent Handler);
    void SetOnObjectCheck(TZynObjectCheckEvent Handler);

    // The text is blank.
    bool IsEmpty() const;
    // Builds the tree when needed; owners call it to see parse errors early.
    void Parse();
    // Forgets the tree (or the syntax error); the next use parses again.
    void DropTree();
    // The tree, parsed when needed.
    const TZynExpr *Tree();

    Variant Evaluate();
    // As Evaluate, except that an expanding expression with a tree expands
    // its references once for all the calls with the same Stamp (not 0)
    // instead of before each: for a caller that evaluates it many times while
    // no value can change (the samples of one drawing of a graph). With 0 it
    // is Evaluate.
    Variant EvaluateHeld(std::uint64_t Stamp);
    // As Evaluate, except that the syntax error a text keeps from an earlier
    // parse, and an error of the evaluation (an unknown variable, a text that
    // is no number, a division by zero), are given back in Error (false),
    // with the message Evaluate raises, rather than raised: a caller that
    // meets them round after round pays no unwinding for them. The first
    // parse's errors (and an expansion's) raise as in Evaluate.
    bool TryEvaluate(Variant &Result, QString &Error);
    Variant GetValueText();
    // The markup with references replaced by their values.
    QString GetMarkup();

    // Takes Problem, Text, EmptyAsZero and Expand of Other and drops the
    // tree; the handlers and the other flags stay.
    void Assign(const TZynExpression &Other);

private:
    unsigned ExpandFlags() const;
    // The text has its references expanded before each parse, so a kept
    // parse or syntax error may not hold any more.
    bool Expands() const { return Expand && FProblem; }
    QString EvaluationErrorMessage(const TarnwellError &E) const;
    // Parses and evaluates; an error of the evaluation is given back in
    // Error (false) with the expression's text. A parse error raises.
    bool EvaluateTree(Variant &Result, QString &Error);
    [[noreturn]] void RaiseEvaluationError(const TarnwellError &E) const;

    ProblemContext *FProblem = nullptr;
    QString FText;
    TZynExprPtr FTree;
    // The message of the syntax error FParsedText gave, or of the refusal of
    // one of its names by OnSymbolicVariable; empty when it parsed or has not
    // been parsed.
    QString FSyntaxError;
    QString FParsedText;
    // The stamp of the EvaluateHeld under way (0 outside one), and the stamp
    // under which FParsedText was expanded.
    std::uint64_t FHoldStamp = 0, FExpandedStamp = 0;
    TZynObjectValueEvent FOnObjectValue;
    TZynObjectCheckEvent FOnObjectCheck;
};
