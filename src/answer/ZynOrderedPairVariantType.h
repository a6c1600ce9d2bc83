// The ordered-pair value type: how pairs are made, recognised and read, and
// the operations that the value rules hand to it. A pair times a number
// scales both items; a pair compares for equality item by item; a string plus
// a pair concatenates the pair's text; everything else is invalid.
#pragma once

#include "answer/Variant.h"

// An ordered pair of copies of X and Y.
Variant VarOrderedPairCreate(const Variant &X, const Variant &Y);
bool VarIsOrderedPair(const Variant &V);
// The items of V converted to an ordered pair (a string "1,2" converts).
Variant VarOrderedPairItem1(const Variant &V);
Variant VarOrderedPairItem2(const Variant &V);

class TZynOrderedPairVariantType {
public:
    // A value as an ordered pair: only a string converts, split at its first
    // ",", both parts kept as strings untrimmed. A string without a comma
    // raises "Can not convert %s to an ordered pair"; other values the cast
    // error.
    static Variant CastFrom(const Variant &V);
    // "(" + text of Item1 + "," + text of Item2 + ")".
    static QString Text(const Variant &Pair);
    // The other operand when the pair stands on the right: a string stays a
    // string for addition; anything else becomes a pair.
    static Variant PromoteLeft(const Variant &Left, VariantOp Op, bool Comparison);
    // The other operand when the pair stands on the left: another value type
    // of our own is refused; for multiplication it becomes a double;
    // otherwise a pair.
    static Variant PromoteRight(const Variant &Right, VariantOp Op, bool Comparison);
    static Variant BinaryOp(const Variant &Left, const Variant &Right, VariantOp Op);
    static bool Compare(const Variant &Left, const Variant &Right, VariantRel Rel);
};
