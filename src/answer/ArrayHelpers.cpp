#include "answer/ArrayHelpers.h"

Variant FillArray(int Count, const Variant &Start, double Step)
{
    if (Count < 0)
        throw RangeError(QStringLiteral("An array can not have %1 elements").arg(Count));
    if (Count > kMaxArrayElements)
        throw RangeError(QStringLiteral("An array of %1 elements is too large (at most %2)")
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
    const int64_t high = int64_t(items.size()) - 1;
    const int64_t first = int64_t(Start) - 1;
    if (first < 0 || first > high)
        throw RangeError(QStringLiteral("Start element is outside of array"));
    int64_t count = std::max(Count, 1);
    if (first + count - 1 > high)
        count = high - first + 1;
    if (count == 1)
        return items[size_t(first)];
    return Variant::FromArray(VariantArray(items.begin() + first, items.begin() + first + count));
}
