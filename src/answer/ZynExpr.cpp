/*
 * Holds the slow paths of the per-thread cache of node blocks, then the answers a tree node gives
 * when its class overrides nothing. The inline Take and Give fall back on NewFromHeap and
 * GiveSlowly, and all four agree on the same rounding of sizes to classes. A cache's State moves
 * from Unused to InUse to Gone and never back. The base node acts as a leaf without children that
 * is not a number.
 */
#include "answer/ZynExpr.h"

#include <new>

namespace ZynNodeCache {

TZYN_NODE_CACHE_TLS thread_local constinit Cache t_cache = {};

namespace {

void emptyCache()
{
    // Set before the lists are emptied, so a node freed from here on goes to the heap instead of
    // into a list nobody will empty again.
    t_cache.State = Gone;
    for (std::size_t c = 0; c < kClasses; ++c) {
        void *b = t_cache.Lists[c];
        while (b) {
            UnpoisonBlock(b, (c + 1) * kGrain);
            // The link lies inside the block, so it must be read before the block is freed.
            void *next = LinkOf(b, (c + 1) * kGrain);
            ::operator delete(b);
            b = next;
        }
        t_cache.Lists[c] = nullptr;
        t_cache.Counts[c] = 0;
    }
}

struct CacheCleanup {
    ~CacheCleanup() { emptyCache(); }
};

} // namespace

void *NewFromHeap(std::size_t Size)
{
    // Rounds up to whole grains: 40 bytes give c = 2 and a 48-byte block, which any later node of
    // 33 to 48 bytes can reuse. From 257 bytes on, c reaches kClasses and the exact size is
    // allocated.
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    return ::operator new(c < kClasses ? (c + 1) * kGrain : Size);
}

void GiveSlowly(void *Block, std::size_t Size) noexcept
{
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    if (c >= kClasses || t_cache.Counts[c] >= kMaxCached || t_cache.State == Gone) {
        ::operator delete(Block);
        return;
    }
    // The thread's first block: the cache starts, and the object that
    // empties it at thread end is made.
    thread_local CacheCleanup cleanup;
    (void)cleanup;
    // Opens Give's quick path, once cleanup exists to free what it caches.
    t_cache.State = InUse;
    LinkOf(Block, (c + 1) * kGrain) = t_cache.Lists[c];
    t_cache.Lists[c] = Block;
    ++t_cache.Counts[c];
    PoisonBlock(Block, (c + 1) * kGrain);
}

} // namespace ZynNodeCache

ExprIndexError::ExprIndexError()
    : RangeError(QStringLiteral("Expression index out of bounds"))
{
}

TZynExpr::~TZynExpr() = default;

void TZynExpr::RaiseIndexOutOfBounds()
{
    throw ExprIndexError();
}

Variant TZynExpr::TryEvaluate(VariantCastFailure &) const
{
    return Evaluate();
}

Variant TZynExpr::ValueOrRaise(Variant Value, const VariantCastFailure &Failure)
{
    // Failure is a reference, so a call that fills it while computing Value is still seen here.
    if (Failure.Failed)
        throw Failure.Error();
    return Value;
}

QString TZynExpr::GetTreeText() const
{
    // Indexed by TZynExprClass, so the order must match the enum: Binary is 3 and finds the fourth
    // name.
    static const char *const names[] = {
        "TZynExprLiteral", "TZynExprMixedNum", "TZynExprList", "TZynExprBinary",
        "TZynExprRelational", "TZynExprUnary", "TZynExprParen", "TZynExprOrderedPair",
        "TZynExprVariable", "TZynExprSymbolicVar", "TZynExprStringLiteral", "TZynExprObject",
        "TZynExprModel", "TZynExprMath", "TZynExprReduce", "TZynExprSimEq", "TZynExprFunction",
    };
    return QLatin1String(names[int(ExprClass())]);
}

int TZynExpr::GetChildCount() const
{
    return 0;
}

TZynExpr *TZynExpr::GetChild(int) const
{
    RaiseIndexOutOfBounds();
}

// The rejected Child is freed as the exception leaves.
void TZynExpr::SetChild(int, std::unique_ptr<TZynExpr>)
{
    RaiseIndexOutOfBounds();
}

uint8_t TZynExpr::GetFieldKind() const
{
    return 0;
}

Variant TZynExpr::GetValueText() const
{
    return GetMarkup(false);
}

bool TZynExpr::IsNumber() const { return false; }
bool TZynExpr::IsConstant() const { return false; }
bool TZynExpr::IsSimpleFraction() const { return false; }
bool TZynExpr::IsIntegerFraction() const { return false; }
bool TZynExpr::IsReducedFraction() const { return false; }
bool TZynExpr::IsProductOfNumbers() const { return false; }
bool TZynExpr::IsInteger() const { return false; }
bool TZynExpr::HasDigitGrouping() const { return true; }

bool TZynExpr::IsSimilar(TZynExpr *Other, bool)
{
    return Equals(Other);
}

bool TZynExpr::IsSimpleTerm() const { return false; }
bool TZynExpr::IsMixedNumber() const { return false; }
bool TZynExpr::IsEquation() const { return false; }

const TZynExpr *TZynExpr::FindDivision() const { return nullptr; }
const TZynExpr *TZynExpr::FindOrderedPair() const { return nullptr; }

std::unique_ptr<TZynExpr> TZynExpr::Canonicalize() const
{
    return Clone();
}

std::unique_ptr<TZynExpr> TZynExpr::FoldNumbers(const ProblemContext *, const QString &) const
{
    return Clone();
}

std::unique_ptr<TZynExpr> TZynExpr::GetMarkupStandIn() const
{
    return nullptr;
}
