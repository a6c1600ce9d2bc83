// The payload of an ordered pair: a point (x, y) whose components are any
// values.
#pragma once

#include "answer/Variant.h"

struct TZynOrderedPairData {
    Variant Item1; // x
    Variant Item2; // y
};
