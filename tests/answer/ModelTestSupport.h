// Argument lists for model calls as an expression hands them over: numbers as
// formatted numbers, lists as arrays.
#pragma once

#include "answer/ZynModelManager.h"
#include "answer/ZynVariantType.h"
#include "utils/Error.h"
#include "platform/FloatText.h"

#include <functional>
#include <initializer_list>

namespace modeltest {

// A number as the parser reads it.
inline Variant n(double V)
{
    return VarZynDataCreate(FloatToStr(V), V);
}
inline Variant s(const char *Text)
{
    return Variant(QString::fromUtf8(Text));
}
inline Variant arr(std::initializer_list<Variant> Items)
{
    return Variant::FromArray(VariantArray(Items));
}
inline Variant nums(std::initializer_list<double> Values)
{
    VariantArray items;
    for (double v : Values)
        items.push_back(n(v));
    return Variant::FromArray(std::move(items));
}

// The doubles of an array result.
inline std::vector<double> doubles(const Variant &V)
{
    std::vector<double> out;
    for (const Variant &item : V.AsArray())
        out.push_back(item.ToDouble());
    return out;
}

// The message of the exception F raises, or "" when it raises none.
inline QString errorOf(const std::function<void()> &F)
{
    try {
        F();
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QString();
}

} // namespace modeltest
