// Readers of XML attribute values used by every loader. Each takes the
// attribute's text (empty when the attribute is missing) and a default, and
// never raises: a missing or malformed value gives the default.
#pragma once

#include "platform/Color.h"

#include <QString>
#include <QStringView>
#include <QStringList>
#include <optional>
#include <vector>

class XmlNode;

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
// Text read where only a whole number is: when it is a number written with
// an exponent, which AttrToFloat reads ("2e1"), why the whole-number reader
// does not, in words that follow "is not a whole number" (": the attribute
// has no exponent notation (write 20)"); empty for any other text.
QString ExponentInWholeNumber(QStringView Text);
// The warning's words for Text, a number attribute that does not read and is taken
// as not given; Number is the part read (a size's text without its "%").
QString NumberNotRead(const QString &Text, QStringView Number);

// How a loader reads an attribute's text as a number.
enum class TNumberReading {
    // AttrToInt and its kin: digits only.
    Integer,
    // AttrToFloat: digits, a point and an exponent.
    Float,
    // An expression of the answer language (worked out when needed).
    Expression,
};

// An attribute a loader reads as a number or an expression: the path of its
// element from the object (or step) that holds it ("nlcursor",
// "xygraph/xaxis", "nlcursor/points/pt"), the attribute's name and how it
// is read.
struct TNumberAttribute {
    QString Path;
    QString Attribute;
    TNumberReading Reading;
    bool operator<(const TNumberAttribute &Other) const;
    bool operator==(const TNumberAttribute &Other) const;
};

// The text of the attribute Name of Element, read as Reading says. Every
// loader reads its numbers and expressions through it, so that the list of
// them below is the loaders' own: a new attribute read through it joins it.
// While a TUnreadNumbers stands (the load of a problem), a number read as
// Integer or Float whose text does not read is kept to be told; Told: the
// object tells of it itself, with what it uses instead.
QString NumberAttr(const XmlNode &Element, const char *Name, TNumberReading Reading, bool Told = false);

// The numbers NumberAttr met that do not read, on this thread while it
// stands: each is read as its default, as if it were not given.
class TUnreadNumbers {
public:
    struct TItem {
        // The object (or step), the elements below it and the attribute:
        // "AT1 columns col width".
        QString Where;
        QString Text;
    };
    TUnreadNumbers();
    ~TUnreadNumbers();
    TUnreadNumbers(const TUnreadNumbers &) = delete;
    TUnreadNumbers &operator=(const TUnreadNumbers &) = delete;
    const std::vector<TItem> &Items() const { return FItems; }

private:
    friend QString NumberAttr(const XmlNode &, const char *, TNumberReading, bool);
    std::vector<TItem> FItems;
    TUnreadNumbers *FOuter;
};
// While On, each attribute NumberAttr is asked for is kept (once); off by
// default, when NumberAttr costs one test of a flag more than the attribute.
void ListNumberAttributes(bool On);
// The attributes kept while the listing was on, in order.
std::vector<TNumberAttribute> NumberAttributesRead();
