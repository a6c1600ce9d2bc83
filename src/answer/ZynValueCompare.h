// Equality of the values of a response and a correct answer. Two numbers are
// equal when they differ by at most 1e-9 of the larger magnitude, so that a
// response computed along another path, such as (x-1)(x+1) against x^2-1, is
// judged by its value and not by the last bits of double arithmetic, or by
// at most 1e-12 of Scale: the magnitude of what the computations of the two
// values combined (TZynTrialContext), so that a value that cancelled to
// almost nothing (cos(pi/2)) equals 0 while typed tiny numbers such as
// 6.626*10^(-34) still compare relatively. Infinities are equal only with the
// same sign; two integers compare exactly; complex numbers compare both
// parts at the scale of the larger modulus; arrays and ordered pairs compare
// item by item; everything else (texts, Booleans, mixed kinds) by variant
// equality, which may raise.
#pragma once

#include "answer/Variant.h"

bool ZynValuesMatch(const Variant &A, const Variant &B, double Scale = 0);

// The same equality for two real numbers.
bool ZynNumbersMatch(double A, double B, double Scale = 0);
