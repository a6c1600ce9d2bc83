#include "answer/ZynExpr.h"

#include <new>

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

namespace {

// Node blocks are cached by size in steps of kGrain bytes, up to kClasses
// steps; larger nodes go to the heap directly. A cache keeps at most
// kMaxCached blocks of a size, so a large tree freed once does not hold its
// memory for the rest of the thread.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;
constexpr int kMaxCached = 128;

struct FreeBlock;

// A cached block keeps the link to the next one in its last word. The rest
// is poisoned under AddressSanitizer, so that a node used after it was freed
// is still reported; the link stays readable, so that a leak checker (which
// does not follow pointers in poisoned memory) still reaches every cached
// block from the cache.
FreeBlock *&linkOf(void *Block, std::size_t Size)
{
    return *reinterpret_cast<FreeBlock **>(static_cast<char *>(Block) + Size - sizeof(FreeBlock *));
}

void poisonBlock(void *Block, std::size_t Size)
{
#ifdef TZYN_NODE_CACHE_POISON
    ASAN_POISON_MEMORY_REGION(Block, Size - sizeof(FreeBlock *));
#else
    (void)Block;
    (void)Size;
#endif
}

void unpoisonBlock(void *Block, std::size_t Size)
{
#ifdef TZYN_NODE_CACHE_POISON
    ASAN_UNPOISON_MEMORY_REGION(Block, Size);
#else
    (void)Block;
    (void)Size;
#endif
}

// The cache is plain thread-local data, which costs nothing to reach; the
// object that empties it at thread end is made when the thread first caches
// a block.
struct NodeCache {
    FreeBlock *Lists[kClasses];
    int Counts[kClasses];
};
enum : uint8_t { cacheUnused, cacheInUse, cacheGone };

// The library is linked into programs, never loaded later: the initial-exec
// model reaches the cache without a call into the TLS resolver, which would
// make every node's allocation save and restore registers around it.
#define TZYN_CACHE_TLS [[gnu::tls_model("initial-exec")]]
TZYN_CACHE_TLS thread_local NodeCache t_cache;
// cacheGone once the thread's cache was emptied (at thread end, or at
// program exit for the main thread): nodes freed after that, by static
// objects say, go straight back to the heap.
TZYN_CACHE_TLS thread_local uint8_t t_cacheState = cacheUnused;

void emptyCache()
{
    t_cacheState = cacheGone;
    for (std::size_t c = 0; c < kClasses; ++c) {
        FreeBlock *b = t_cache.Lists[c];
        while (b) {
            unpoisonBlock(b, (c + 1) * kGrain);
            FreeBlock *next = linkOf(b, (c + 1) * kGrain);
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

[[gnu::noinline]] void startCache()
{
    thread_local CacheCleanup cleanup;
    (void)cleanup;
    t_cacheState = cacheInUse;
}

// The ways out of the cache's quick paths, apart so that those stay short.
[[gnu::noinline]] void *newFromHeap(std::size_t Size)
{
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    return ::operator new(c < kClasses ? (c + 1) * kGrain : Size);
}

[[gnu::noinline]] void deleteSlowly(void *Block, std::size_t Size) noexcept
{
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    if (c >= kClasses || t_cache.Counts[c] >= kMaxCached || t_cacheState == cacheGone) {
        ::operator delete(Block);
        return;
    }
    // The thread's first block: the cache starts.
    startCache();
    auto *b = static_cast<FreeBlock *>(Block);
    linkOf(b, (c + 1) * kGrain) = t_cache.Lists[c];
    t_cache.Lists[c] = b;
    ++t_cache.Counts[c];
    poisonBlock(b, (c + 1) * kGrain);
}

} // namespace

void *TZynExpr::operator new(std::size_t Size)
{
    // Only an emptied cache stops taking blocks, so a block found here was
    // cached while the cache was in use.
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    FreeBlock *b = c < kClasses ? t_cache.Lists[c] : nullptr;
    if (!b) [[unlikely]]
        return newFromHeap(Size);
    unpoisonBlock(b, (c + 1) * kGrain);
    t_cache.Lists[c] = linkOf(b, (c + 1) * kGrain);
    --t_cache.Counts[c];
    return b;
}

void TZynExpr::operator delete(void *Block, std::size_t Size) noexcept
{
    const std::size_t c = (Size + kGrain - 1) / kGrain - 1;
    if (c >= kClasses || t_cache.Counts[c] >= kMaxCached || t_cacheState != cacheInUse) [[unlikely]]
        return deleteSlowly(Block, Size);
    auto *b = static_cast<FreeBlock *>(Block);
    linkOf(b, (c + 1) * kGrain) = t_cache.Lists[c];
    t_cache.Lists[c] = b;
    ++t_cache.Counts[c];
    poisonBlock(b, (c + 1) * kGrain);
}

ExprIndexError::ExprIndexError()
    : RangeError(QStringLiteral("Expression index out of bounds"))
{
}

TZynExpr::~TZynExpr() = default;

void TZynExpr::RaiseIndexOutOfBounds()
{
    throw ExprIndexError();
}

QString TZynExpr::GetTreeText() const
{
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
