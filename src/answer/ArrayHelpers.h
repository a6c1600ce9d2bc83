// The array functions behind FILLARRAY and SUBARRAY. Arrays are
// one-dimensional with indices from 0; their elements are any values.
#pragma once

#include "answer/Variant.h"

// The most elements an array made from an expression may have; a larger
// request is an error rather than a request for all the memory there is.
constexpr int kMaxArrayElements = 1000000;

// A request beyond kMaxArrayElements: what is made of the array (a plot's
// points) tells it apart from a value that merely cannot be worked out.
class ArrayTooLargeError : public RangeError {
    using RangeError::RangeError;
};

// An array of Count elements: Start + Step * i when Step is above 0, else
// copies of Start. Count 0 gives an empty array; a negative Count raises
// RangeError, one above kMaxArrayElements ArrayTooLargeError.
Variant FillArray(int Count, const Variant &Start, double Step);

// Count elements of Array from the Start-th (counting from 1): the element
// itself when one is taken, else a new array. A Count below 1 takes one
// element; a range past the end stops at the end. Raises "First parameter is
// not an array." and "Start element is outside of array" (also for a Start
// below 1).
Variant SubArray(const Variant &Array, int Start, int Count);
