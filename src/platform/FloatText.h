// The run-time library's conversions between doubles and decimal text, as the
// stored documents and the server exchange expect them: "." as decimal point
// whatever the locale, 15 significant digits.
#pragma once

#include <QString>

// The shortest general form with up to 15 significant digits: fixed notation
// unless the decimal exponent is above 15 or below -4, then "1.5E20" or
// "1E-5" (no "+", no leading zeros in the exponent). Infinities read "INF" and
// "-INF", NaN "NAN".
QString FloatToStr(double X);

// The same shapes with the fewest significant digits (up to 17) that read
// back as exactly X, so that a value written out and read again is the same
// double. Stored state that must replay identically (review data) uses it.
QString FloatToStrExact(double X);

// Reads a decimal number: optional blanks around it, an optional sign, digits
// with an optional "." and an optional exponent ("1.5e3", ".5", "2."). False
// for anything else, and for a value beyond the range of a double.
bool TryStrToFloat(const QString &S, double &Value);
