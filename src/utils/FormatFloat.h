// Numbers written through a float picture, as graph tick labels, number lines
// and cursor readouts show them: "0" a digit that is always written, "#" a
// digit written only when it is significant, "." the decimal point, ","
// anywhere in the integer part groups thousands, "E+00" / "E-00" (or "e")
// exponent form, text in single or double quotes and every other character
// written as it stands. Up to three sections separated by ";" picture
// positive numbers, negative numbers (written without their sign) and zero.
// So "##0.##" writes 2, 2.5, -10 and 1/3 as "2", "2.5", "-10" and "0.33".
// The point is always "." and the grouping ",", whatever the locale.
#pragma once

#include <QString>

// X through Picture. Numbers round half away from zero at the last digit
// place; a number that rounds to zero is written as zero, without a sign. An
// empty picture writes X in the general 15-digit form ("2.5", "1E20"); infinities write "INF"
// or "-INF", NaN "NAN".
QString FormatFloat(const QString &Picture, double X);
