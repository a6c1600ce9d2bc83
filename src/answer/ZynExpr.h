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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TZYN_NODE_CACHE_POISON 1
#endif
#endif
#if !defined(TZYN_NODE_CACHE_POISON) && defined(__SANITIZE_ADDRESS__)
#define TZYN_NODE_CACHE_POISON 1
#endif
#ifdef TZYN_NODE_CACHE_POISON
#include <sanitizer/asan_interface.h>
#endif

class ProblemContext;

// The per-thread cache of freed node blocks behind TZynExpr's operator new
// and delete. Its quick paths are inline, where the size of the node is
// known; the rest is in ZynExpr.cpp.
namespace ZynNodeCache {

// Blocks are cached by size in steps of kGrain bytes, up to kClasses steps;
// larger nodes go to the heap directly. A cache keeps at most kMaxCached
// blocks of a size, so a large tree freed once does not hold its memory for
// the rest of the thread.
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kClasses = 16;
inline constexpr int kMaxCached = 128;

// Unused until the thread caches its first block; Gone once the cache was
// emptied (at thread end, or at program exit for the main thread): nodes
// freed after that, by static objects say, go straight back to the heap.
enum : uint8_t { Unused, InUse, Gone };

struct Cache {
    void *Lists[kClasses];
    int Counts[kClasses];
    uint8_t State;
};

// The library is linked into programs, never loaded later: the initial-exec
// model reaches the cache without a call into the TLS resolver, which would
// make every node's allocation save and restore registers around it.
#define TZYN_NODE_CACHE_TLS [[gnu::tls_model("initial-exec")]]
TZYN_NODE_CACHE_TLS extern thread_local constinit Cache t_cache;

// A cached block keeps the link to the next one in its last word. The rest
// is poisoned under AddressSanitizer, so that a node used after it was freed
// is still reported; the link stays readable, so that a leak checker (which
// does not follow pointers in poisoned memory) still reaches every cached
// block from the cache.
inline void *&LinkOf(void *Block, std::size_t ClassSize)
{
    return *reinterpret_cast<void **>(static_cast<char *>(Block) + ClassSize - sizeof(void *));
}

inline void PoisonBlock([[maybe_unused]] void *Block, [[maybe_unused]] std::size_t ClassSize)
{
#ifdef TZYN_NODE_CACHE_POISON
    ASAN_POISON_MEMORY_REGION(Block, ClassSize - sizeof(void *));
#endif
}

inline void UnpoisonBlock([[maybe_unused]] void *Block, [[maybe_unused]] std::size_t ClassSize)
{
#ifdef TZYN_NODE_CACHE_POISON
    ASAN_UNPOISON_MEMORY_REGION(Block, ClassSize);
#endif
}

// A block from the heap: its size class's size, or Size when it has none.
void *NewFromHeap(std::size_t Size);
// Caches a block the quick path did not (the thread's first, a full size
// class, a cache gone), or frees it.
void GiveSlowly(void *Block, std::size_t Size) noexcept;

inline void *Take(std::size_t Size)
{
    // Only an emptied cache stops taking blocks, so a block found here was
    // cached while the cache was in use.
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    void *b = c < kClasses ? t_cache.Lists[c] : nullptr;
    if (!b) [[unlikely]]
        return NewFromHeap(Size);
    UnpoisonBlock(b, (c + 1) * kGrain);
    t_cache.Lists[c] = LinkOf(b, (c + 1) * kGrain);
    --t_cache.Counts[c];
    return b;
}

inline void Give(void *Block, std::size_t Size) noexcept
{
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    if (c >= kClasses || t_cache.Counts[c] >= kMaxCached || t_cache.State != InUse) [[unlikely]]
        return GiveSlowly(Block, Size);
    LinkOf(Block, (c + 1) * kGrain) = t_cache.Lists[c];
    t_cache.Lists[c] = Block;
    ++t_cache.Counts[c];
    PoisonBlock(Block, (c + 1) * kGrain);
}

} // namespace ZynNodeCache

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
    // Every node is made as one of the classes below, which it keeps.
    explicit TZynExpr(TZynExprClass Class) : FClass(Class) {}
    TZynExpr(const TZynExpr &) = delete;
    TZynExpr &operator=(const TZynExpr &) = delete;
    virtual ~TZynExpr();

    // Nodes come from a small per-thread cache of freed node blocks: a check
    // builds and frees a few dozen nodes, and a block taken from the cache
    // costs a fraction of a heap allocation. Ownership is unchanged (nodes
    // live in unique_ptr). Each block is a heap block of its own, so a node
    // may be freed on any thread: its block joins that thread's cache, and a
    // thread's cache gives its blocks back to the heap when the thread ends.
    static void *operator new(std::size_t Size) { return ZynNodeCache::Take(Size); }
    static void operator delete(void *Block, std::size_t Size) noexcept { ZynNodeCache::Give(Block, Size); }

    // Held in the node, not asked of it: the walks over a tree (the trial
    // programs, the checks of a response) decide by it at every node.
    TZynExprClass ExprClass() const { return FClass; }
    bool Is(TZynExprClass C) const { return FClass == C; }

    // The node's value. Numeric results of arithmetic are simplified: a
    // complex value within 1e-12 of real becomes a double.
    virtual Variant Evaluate() const = 0;
    // As Evaluate, except that a text that is no number, read as one by the
    // arithmetic of this node or of the nodes below it that keep such
    // failures (arithmetic, negation, parentheses), is given back in Failure
    // (with an empty value) instead of raised. Every other error raises as in
    // Evaluate. Base: Evaluate.
    virtual Variant TryEvaluate(VariantCastFailure &Failure) const;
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
    // The Evaluate of a node that keeps such failures in TryEvaluate: its
    // value, or the failure raised.
    static Variant ValueOrRaise(Variant Value, const VariantCastFailure &Failure);

private:
    const TZynExprClass FClass;
};

using TZynExprPtr = std::unique_ptr<TZynExpr>;

// "Expression index out of bounds".
class ExprIndexError : public RangeError {
public:
    ExprIndexError();
};
