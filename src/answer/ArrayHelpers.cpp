/*
 * Builds and slices one-dimensional arrays for expressions, refusing sizes beyond the limit before
 * memory is reserved. FillArray weighs a start that is itself an array by its nested values,
 * because stepping it makes a new array for each element. SubArray turns a 1-based start into a
 * 0-based range and clips it to the end.
 */
#include "answer/ArrayHelpers.h"

#include <algorithm>

namespace {

// The values an array holds at all depths, counting up to Limit + 1 at most.
int64_t countValues(const Variant &V, int64_t Limit)
{
    if (!V.isArray())
        return 1;
    int64_t n = 0;
    for (const Variant &e : V.AsArray()) {
        n += countValues(e, Limit - n);
        if (n > Limit)
            break;
    }
    // An empty array still counts as one value, so a start made of many empty arrays is not taken
    // as free.
    return std::max<int64_t>(n, 1);
}

} // namespace

// The nested limit uses whole division: with Count 300000, 1000000 / 300000 gives 3, so a start of
// 3 values passes and one of 4 is refused. Count 0 must skip that test, or it would divide by
// zero.
Variant FillArray(int Count, const Variant &Start, double Step)
{
    if (Count < 0)
        throw RangeError(QStringLiteral("An array can not have %1 elements").arg(Count));
    if (Count > kMaxArrayElements)
        throw ArrayTooLargeError(QStringLiteral("An array of %1 elements is too large (at most %2)")
                                     .arg(Count)
                                     .arg(kMaxArrayElements));
    // Each element built from an array start is a new array of its own: the
    // values of all of them count against the limit.
    if (Step > 0 && Start.isArray() && Count > 0
        && countValues(Start, kMaxArrayElements) > kMaxArrayElements / Count)
        throw ArrayTooLargeError(
            QStringLiteral("An array of %1 arrays of that size is too large (at most %2 values)")
                .arg(Count)
                .arg(kMaxArrayElements));
    VariantArray items;
    items.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i)
        items.push_back(Step > 0 ? VarBinaryOp(Start, Variant(Step * i), VariantOp::Add) : Start);
    return Variant::FromArray(std::move(items));
}

Variant SubArray(const Variant &Array, int Start, int Count)
{
    if (!Array.isArray())
        throw TarnwellError(QStringLiteral("First parameter is not an array."));
    const VariantArray &items = Array.AsArray();
    // An empty array gives high = -1, so whatever the start, the range check below raises. The
    // 64-bit sums keep extreme Start and Count values from overflowing.
    const int64_t high = int64_t(items.size()) - 1;
    const int64_t first = int64_t(Start) - 1;
    if (first < 0 || first > high)
        throw RangeError(QStringLiteral("Start element is outside of array"));
    int64_t count = std::max(Count, 1);
    // With 5 items, Start 4 and Count 10, first is 3 and 3 + 10 - 1 = 12 lies past 4, so count
    // becomes 4 - 3 + 1 = 2.
    if (first + count - 1 > high)
        count = high - first + 1;
    if (count == 1)
        return items[size_t(first)];
    return Variant::FromArray(VariantArray(items.begin() + first, items.begin() + first + count));
}
