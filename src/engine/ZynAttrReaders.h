// Readers of XML attribute values used by every loader. Each takes the
// attribute's text (empty when the attribute is missing) and a default, and
// never raises: a missing or malformed value gives the default.
#pragma once

#include "platform/Color.h"

#include <QString>
#include <QStringView>
#include <QStringList>
#include <optional>

// Trimmed of blanks and control characters: empty gives Default; "yes",
// "true", "on" or "1" in any case True; any other text False.
bool AttrToBool(QStringView Text, bool Default);
// Empty after trimming gives Default; else the untrimmed text as an integer
// (leading blanks, optional sign, decimal digits or "$" and hexadecimal digits).
int AttrToInt(QStringView Text, int Default);
// As AttrToInt, with "." as decimal point, leading and trailing blanks and an
// exponent allowed.
double AttrToFloat(QStringView Text, double Default);
// As AttrToInt after dropping a "%" that is the last character.
int AttrToIntPercent(QStringView Text, int Default);
// The position of the first name equal to the (untrimmed) text ignoring case.
int AttrToIndex(QStringView Text, const QStringList &Names, int Default);
// The text unless it is empty.
QString AttrToStr(const QString &Text, const QString &Default);
// A colour name ("clRed") or an integer as AttrToInt reads it.
TColor AttrToColor(const QString &Text, TColor Default);

// The integer conversion the readers use: nothing when Text is not an integer.
std::optional<int> TextToInt(QStringView Text);
