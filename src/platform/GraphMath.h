// Small geometry and number helpers of the graph framework that the figure
// engine, the accounting table and the answer language call too, so their
// behaviour at the edges is fixed: trimmed number text, integer hypotenuse
// with overflow checking, band corners, direction angles, arc cosine via the
// arc tangent and powers with an exact product for small whole exponents.
#pragma once

#include "platform/GdiRect.h"

#include <QPoint>
#include <QString>

class TDoublePtList;

// X with four decimals (point as separator, no grouping), then trailing
// zeros and a trailing point removed: 2.5 "2.5", 3 "3", 100 "100",
// 123.45678 "123.4568". |X| < 1e-6, and anything that rounds to zero, gives
// "0".
QString FloatToTrimmedStr(double X);

// sqrt(A^2 + B^2) with the squares and their sum in 32-bit integers: a sum
// that does not fit raises IntOverflowError.
double IntHypot(int A, int B);

// Appends the four corners of the band of the given width (pixels, the band
// reaching (Width - 1) / 2 to each side) around P1-P2: P1 + h n, P2 + h n,
// P2 - h n, P1 - h n with n the unit direction turned a quarter turn.
void AddThickLineCorners(QPoint P1, QPoint P2, int Width, TDoublePtList &List);

// The direction of the vector (DX, DY) in [0, 2 pi), y counting upwards; the
// arguments come y first, as for a two-argument arc tangent. (0, 0) gives 0.
double VectorAngle(double DY, double DX);

// arctan(sqrt(1 - X^2) / X): the arc cosine for X > 0, the arc cosine less pi
// for X < 0. X = 0 raises ZeroDivideError, |X| > 1 InvalidOpError.
double ArcCosViaTan(double X);

// Base^Exponent. A whole exponent n (within 1e-6) with |n| <= 100 is the
// exact repeated product (or quotient); otherwise 0 for Base 0, else
// e^(Exponent ln Base): a negative base raises InvalidOpError, a result too
// large FloatOverflowError, 0 to a negative power ZeroDivideError.
double PowerOf(double Base, double Exponent);

// The normalised rectangle with P1 and P2 as opposite corners.
void RectFromPoints(QPoint P1, QPoint P2, TRect &Rect);

// The smaller of A and B (B when they are equal).
double MinFloat(double A, double B);
