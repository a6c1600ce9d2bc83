// The formatted-number value type: how formatted numbers are made and
// recognised, and the operations that the value rules hand to it.
//
// Dispatch (made by VarBinaryOp and VarCompare): with a formatted number on
// the left the other operand is promoted by PromoteRight, with one on the
// right (and none on the left) by PromoteLeft; then BinaryOp or Compare runs.
#pragma once

#include "answer/Variant.h"

// A formatted number with Number = X and Formatted = Text.
Variant VarZynDataCreate(const QString &Text, double X);
Variant VarZynDataCreateInt(int N, const QString &Text);
bool VarIsZynData(const Variant &V);

class TZynVariantType {
public:
    // A value as a formatted number: a string through TZynData::SetText,
    // any other value through its double and that double's default text.
    static Variant CastFrom(const Variant &V);
    // The other operand when the formatted number stands on the right: a
    // string stays a string for addition and comparisons; a complex number
    // stays complex; anything else becomes a formatted number.
    static Variant PromoteLeft(const Variant &Left, VariantOp Op, bool Comparison);
    // The other operand when the formatted number stands on the left: an
    // ordered pair is refused (invalid operation); a complex number stays
    // complex; anything else becomes a formatted number.
    static Variant PromoteRight(const Variant &Right);
    // Left op Right after promotion. Two formatted numbers give a plain
    // double (+ - * /), a 64-bit integer (integer division, modulus of the
    // truncated numbers); a string plus a formatted number concatenates.
    static Variant BinaryOp(const Variant &Left, const Variant &Right, VariantOp Op);
    // Negation gives the plain double -Number; everything else is invalid.
    static Variant Negate(const Variant &V);
    // A string on the left compares with Formatted as text; two formatted
    // numbers compare their Numbers with the relative tolerance 1e-12.
    static bool Compare(const Variant &Left, const Variant &Right, VariantRel Rel);
};
