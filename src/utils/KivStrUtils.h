// Number masks and small text utilities shared by the whole program.
//
// A number mask is a short pattern such as "#,###.##" or "$(#.##)" that says
// how a number is shown: "#" a digit place (after the point a decimal that is
// always shown), "-" after the point a decimal shown only when it is not a
// trailing zero, "." the decimal point, "," thousands grouping, "E" exponent
// form, "$" the currency sign, "(" with ")" parentheses around negatives.
// Every other character only counts towards the width.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QDateTime;
class QObject;
class QRect;

enum TCurrencyType : int { currDollar, currPound, currEuro, currYen };

// The currency character of a type: the Windows-1252 characters $24, $A3, $80
// and $A5 (dollar, pound, euro, yen).
QChar CurrencyChar(TCurrencyType Currency);

struct TNumberMask {
    int32_t Width = 1;            // mask length, less 1 for a "." with no decimal place; at least 1
    int32_t IntDigits = 0;        // "#" before the first "E" or "."
    int32_t Decimals = 0;         // "#" and "-" after the first "." (up to an "E")
    int32_t RequiredDecimals = 0; // "#" after the first "." (up to an "E")
    bool Comma = false;           // thousands grouping
    bool Exponent = false;        // exponent form
    int32_t ExpDigits = 0;        // "#" after the first "E" (the exponent is still written in full)
    bool Currency = false;        // currency sign
    bool NegParens = false;       // negatives in parentheses
    bool SIComma = false;         // group with SICommaChar instead of "," (set by the problem)
    QChar SICommaChar = QLatin1Char(' ');
    bool SICommaDecimal = false;  // decimal comma (set by the problem)
};

// Reads a mask text. Letter case matters ("e" is not the exponent mark).
TNumberMask ParseNumberMask(const QString &Mask);

// The first character of Mask that a mask does not read (anything but "#",
// "-", ".", ",", "E", "$", "(", ")" and blanks): such a mask is not read as
// written ("~DEC" would be an exponent mask); none when every one is read.
std::optional<QChar> StrayMaskChar(QStringView Mask);

// X shown by the mask. Numbers are rounded half away from zero at the last
// shown digit after NudgeForRounding (left out where the nudge would reach the
// shown digits: more than about 14 significant digits shown, or |X| < 1e-10 in
// exponent form); at most 18 decimals are shown. Integer places that the
// number does not fill are padded with blanks on the left (stored texts rely
// on that padding). Infinities show as "INF" / "-INF", NaN as "NAN".
QString FormatNumberRec(const TNumberMask &Mask, TCurrencyType Currency, double X);

// ParseNumberMask then FormatNumberRec.
QString FormatNumberMask(const QString &Mask, TCurrencyType Currency, double X);

// X moved away from 0 by SignificantEpsilon(X), so that decimal halves held
// just below the half in binary still round up; 0 stays 0.
double NudgeForRounding(double X);

// S without the optional trailing zeros that the mask allows to drop (and a
// point left at the end).
QString TrimMaskZeros(const QString &S, const TNumberMask &Mask);

// Turns an exponent text «m.mmmE±x» into the mask's shape: the mask's integer
// digits before the point, the exponent in plain decimal («12.3E3»).
QString FormatMaskExponent(const QString &S, const TNumberMask &Mask, double X);

// Reads a displayed number back: grouping commas, blanks and the currency
// character go, "@CNUM{...}" is unwrapped, "INF"/"-INF" give infinities and
// "(...)" a negative. Raises ConvertError for text that is no number.
double ParseNumberText(const QString &S, TCurrencyType Currency);

// X with N significant digits (N at least 1), trailing zeros after the point
// removed: (3, 1234.5) gives "1230", (3, 0.012345) "0.0123". NaN gives "".
QString FormatSignificant(int N, double X);

// Normalises equation-markup text so that two spellings of the same characters
// compare equal ("~" and "&tilde;" both become "&lognot;", "<" "&lt;", ...).
QString EscapeMarkupText(const QString &S);

// Removes one level of double or single quotes, doubled inner quotes becoming
// single; text that does not begin with a quote is returned unchanged.
QString Dequote(const QString &S);

// Percent-encodes every byte except digits and ASCII letters, blanks as "%20".
// The bytes are the text's Windows-1252 codes, as the servers expect; a
// character without such a code is sent as its UTF-8 bytes.
QString UrlEncode(const QString &S);
// The same escaping of the text's UTF-8 bytes, for values sent beside a
// document that declares UTF-8.
QString UrlEncodeUtf8(const QString &S);

// Address with the query parameter Name set to Value: an existing parameter of
// exactly that name has its value replaced, else it is appended. Without
// AssumeQuery an address with no "?" gets "?" + Name + "=" + Value.
QString SetQueryParam(const QString &Address, const QString &Name, const QString &Value,
                      bool AssumeQuery);
QString SetUrlParam(const QString &Address, const QString &Name, const QString &Value);

// Minutes to add to the local time now to get UTC (-60 in Central Europe in
// winter, 300 in New York in winter).
int GetTimeZoneBias();

// The date-time in UTC as «yyyy-mm-ddThh:nn:ssZ», e.g. «2004-03-09T17:05:00Z».
QString DateTimeToUtcStamp(const QDateTime &LocalTime);

struct TVersion {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;
    int32_t Build = 0;
};

// -1, 0 or 1 comparing the four parts in order.
int CompareVersions(const TVersion &A, const TVersion &B);

// Reads "4.1.0.12": items split at "." and blanks, a missing or non-integer
// item 0. Never fails.
TVersion ParseVersion(const QString &S);

// Hours, minutes and remaining seconds of a duration in whole seconds.
void SecsToHMSParts(int Secs, int &Hours, int &Minutes, int &RestSecs);
// «hh:mm:ss», e.g. «01:02:05» for 3725.
QString SecsToHMS(int Secs);

// "top,left,bottom,right" of a rectangle given by its coordinates (x1 = left,
// y1 = top, x2 = right, y2 = bottom as QRect::getCoords gives them).
QString RectToStr(const QRect &R);
// The reverse; raises ConvertError "Rectangle string needs four comma delimitted
// integers." or "Invalid integer inside rectangle string.".
QRect StrToRect(const QString &S);

// A[i] := Start + i for i in 0..High; raises RangeError when High is outside
// the array or a value does not fit a byte.
void InitPermutation(std::vector<uint8_t> &A, int High, int Start);
// Rearranges A[0..High] into the next arrangement in lexicographic order;
// false (A unchanged) after the last one.
bool NextPermutation(std::vector<uint8_t> &A, int High);

// A copy of a component's published state: every stored, writable property
// of Component (objectName included) and its dynamic properties are written
// into Instance, which is returned. Raises "Property %s does not exist" when
// Instance lacks one of them and "Invalid property value: %s" when it refuses
// a value.
QObject &CloneComponent(const QObject &Component, QObject &Instance);
// The same into a new object of Component's class, made by the class's
// invokable default constructor; the copy has no parent. Raises "Cannot
// create a %s: the class has no invokable constructor" for a class without one.
std::unique_ptr<QObject> CloneComponent(const QObject &Component);

// Makes a new private folder (mode 0700) named Prefix + a unique suffix in the
// temporary folder and returns its path; raises "Could not create a scratch
// folder at %s" on failure.
QString CreateScratchFolder(const QString &Prefix);

// Makes a new empty private file (mode 0600) named "zyn" + a unique part +
// Suffix in the temporary folder and returns its path; the caller deletes it
// after use. Raises "Could not create a temporary file at %s" on failure.
QString CreatePrivateTempFile(const QString &Suffix = QString());

// S1 when Condition holds, else S2.
QString SelectStr(bool Condition, const QString &S1, const QString &S2);

// The text of the one character C, shared when ASCII: readers that
// meet many one-character values ("0", "1", an operator, a line break) give
// back this text rather than make one each.
QString AsciiCharacterText(char16_t C);

// True when Text begins with Prefix, ignoring case.
bool StartsText(const QString &Text, const QString &Prefix);

// The lines of Text: CR LF, a lone CR and a lone LF each end one. Text that
// ends with a break ends with an empty line; empty text is one empty line.
QStringList SplitLines(const QString &Text);

// The US number and date conventions the program uses whatever the user's
// locale. The date and time patterns are in the platform's notation ("M/d/yyyy",
// "h:mm AMPM"); callers that show dates translate them.
struct TFormatSettings {
    QString CurrencyString;
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    int CurrencyDecimals = 0;
    QChar DateSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QChar TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar ListSeparator;
};

// The settings UseUSFormatSettings puts in force.
const TFormatSettings &USFormatSettings();

// Fixes the process-wide number and date conventions to the US ones ("." as
// decimal point, "," for thousands, "M/d/yyyy"), whatever the user's locale.
// Called once at start-up, before anything is formatted.
void UseUSFormatSettings();
