// The node of an answer-language expression tree. Every expression (a correct
// answer, a student's response, a constraint, a condition, an axis bound) is
// held as a tree of nodes that evaluates to a Variant, answers the questions
// the answer rules ask about its written form (is this a reduced fraction, a
// product of numbers, a number written with grouping commas), and writes
// itself back as equation markup.
//
// Ownership: a node owns its children; freeing a node frees its subtree. A
// child is never shared between two parents. Clone, Canonicalize and
// FoldNumbers build fresh trees that the caller owns and never touch the
// source. Nodes do not change after they are built, except through SetChild.
//
// Every recursive operation is a virtual operation of the node classes (there
// is no visitor). Questions a class does not answer get the base answers
// below; a node that wraps one expression (unary operator, parentheses,
// REDUCE) forwards only the questions its class lists.
#pragma once

#include "answer/Variant.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

class ProblemContext;

// The node classes, for the places that decide by a node's class (the markup
// writers, structural equality).
enum class TZynExprClass : uint8_t {
    Literal,
    MixedNum,
    List,
    Binary,
    Relational,
    Unary,
    Paren,
    OrderedPair,
    Variable,
    SymbolicVar,
    StringLiteral,
    Object,
    Model,
    Math,
    Reduce,
    SimEq,
    Function,
};

class TZynExpr {
public:
    TZynExpr() = default;
    TZynExpr(const TZynExpr &) = delete;
    TZynExpr &operator=(const TZynExpr &) = delete;
    virtual ~TZynExpr();

    // Nodes come from a small per-thread cache of freed node blocks: a check
    // builds and frees a few dozen nodes, and a block taken from the cache
    // costs a fraction of a heap allocation. Ownership is unchanged (nodes
    // live in unique_ptr). Each block is a heap block of its own, so a node
    // may be freed on any thread: its block joins that thread's cache, and a
    // thread's cache gives its blocks back to the heap when the thread ends.
    static void *operator new(std::size_t Size);
    static void operator delete(void *Block, std::size_t Size) noexcept;

    virtual TZynExprClass ExprClass() const = 0;
    bool Is(TZynExprClass C) const { return ExprClass() == C; }

    // The node's value. Numeric results of arithmetic are simplified: a
    // complex value within 1e-12 of real becomes a double.
    virtual Variant Evaluate() const = 0;
    // A debugging rendering for the evaluator's log: a name followed by the
    // children's renderings in brackets, e.g. Add[2,Multiply[3,x]]. Base: the
    // class name.
    virtual QString GetTreeText() const;

    virtual int GetChildCount() const;
    // The child at Index; raises "Expression index out of bounds" for an
    // index the node does not have.
    virtual TZynExpr *GetChild(int Index) const;
    // Frees the child at Index and puts Child in its place (the node takes
    // ownership); raises "Expression index out of bounds" otherwise.
    virtual void SetChild(int Index, std::unique_ptr<TZynExpr> Child);

    // 1: names an answer field checked as text; 2: names any other answer
    // field; 0 otherwise.
    virtual uint8_t GetFieldKind() const;
    // The value as text. Base: the markup without references, as a string.
    virtual Variant GetValueText() const;

    // Questions about the written form; the base answers False unless said.
    virtual bool IsNumber() const;            // a plain number as written
    virtual bool IsConstant() const;          // contains no variable part
    virtual bool IsSimpleFraction() const;
    virtual bool IsIntegerFraction() const;
    virtual bool IsReducedFraction() const;
    virtual bool IsProductOfNumbers() const;
    virtual bool IsInteger() const;
    virtual bool HasDigitGrouping() const;    // base True: non-numbers never fail it

    // Structural equality: same class, same operator, equal children.
    virtual bool Equals(const TZynExpr *Other) const = 0;
    // Equality up to the order of terms and factors; meant for canonical
    // trees, and may change literal values inside them. Base: Equals.
    virtual bool IsSimilar(TZynExpr *Other, bool MatchConstants);

    // Needs no parentheses as a factor or a base.
    virtual bool IsSimpleTerm() const;
    virtual bool IsMixedNumber() const;
    virtual bool IsEquation() const;

    // The first division (ordered pair) found at this node and, through
    // binary, unary, ordered-pair and REDUCE nodes only, in their operands,
    // left before right; null when there is none.
    virtual const TZynExpr *FindDivision() const;
    virtual const TZynExpr *FindOrderedPair() const;

    virtual std::unique_ptr<TZynExpr> Clone() const = 0;
    // The canonical copy used by the similar-form rule. Base: Clone.
    virtual std::unique_ptr<TZynExpr> Canonicalize() const;
    // A copy in which every subtree made only of numbers is replaced by its
    // computed value written with Format (number mask) by Problem (may be
    // null). Base: Clone.
    virtual std::unique_ptr<TZynExpr> FoldNumbers(const ProblemContext *Problem, const QString &Format) const;

    // The expression written back as equation markup. With KeepRefs,
    // references stay references; without, they are replaced by their values.
    virtual QString GetMarkup(bool KeepRefs) const = 0;

    // The tree that stands for this node when an operator writes its
    // operands' markup; null when the node stands for itself (the base).
    // REDUCE answers the folded form of its expression, so that a reduced
    // operand shows its folded numbers.
    virtual std::unique_ptr<TZynExpr> GetMarkupStandIn() const;

protected:
    [[noreturn]] static void RaiseIndexOutOfBounds();
};

using TZynExprPtr = std::unique_ptr<TZynExpr>;

// "Expression index out of bounds".
class ExprIndexError : public RangeError {
public:
    ExprIndexError();
};
