// Equality of the values of a response and a correct answer. Two numbers are
// equal when they differ by at most max(1e-12, 1e-9 * the larger magnitude),
// so that a response computed along another path, such as (x-1)(x+1)
// against x^2-1, is judged by its value and not by the last bits of double
// arithmetic. Infinities are equal only with the same sign; two integers
// compare exactly; complex numbers compare both parts at the scale of the
// larger modulus; arrays and ordered pairs compare item by item; everything
// else (texts, Booleans, mixed kinds) by variant equality, which may raise.
#pragma once

#include "answer/Variant.h"

bool ZynValuesMatch(const Variant &A, const Variant &B);

// The same equality for two real numbers.
bool ZynNumbersMatch(double A, double B);
