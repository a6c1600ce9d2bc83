/*
 * Turns the text of XML attributes into integers, floats, booleans, list positions and colours,
 * giving the caller's default wherever the text does not read. The whole-number readers and the
 * colour reader go through TextToInt, and the float reader checks the shape of the text itself
 * before Qt converts it. NumberAttr fetches the raw text for a loader and leaves the conversion to
 * it, and can keep two records on the way. One is a process-wide set of the attributes asked for,
 * behind a mutex and switched by an atomic flag; the other is a per-thread collector of numbers
 * that do not read, active while a TUnreadNumbers object stands.
 */
#include "engine/ZynAttrReaders.h"

#include "platform/XmlDocument.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>

namespace {

// Code units 0 to 32 count, so a control character such as U+0001 is dropped here though Qt's
// trimmed() keeps it, while a no-break space is kept here and dropped there.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QStringView trimControl(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' would give a wrong value.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

// Only leading spaces are skipped, not tabs, and the digits must run to the end of the text: "5 "
// gives nothing.
std::optional<int> TextToInt(QStringView Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && Text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == QLatin1Char('-') || Text[i] == QLatin1Char('+'))) {
        negative = Text[i] == QLatin1Char('-');
        ++i;
    }
    if (i < n && Text[i] == QLatin1Char('$')) {
        // Hexadecimal covers the full 32 bits: "$80000005" is a system colour.
        ++i;
        if (i == n)
            return std::nullopt;
        quint64 value = 0;
        for (; i < n; ++i) {
            const int h = hexValue(Text[i]);
            if (h < 0)
                return std::nullopt;
            value = value * 16 + unsigned(h);
            // Tested after each digit, so value is refused long before 64 bits could overflow,
            // while any number of leading zeros is allowed.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // The 32 bits are kept and read as signed: "$80000005" gives -2147483643.
        const auto bits = std::int32_t(std::uint32_t(value));
        if (negative) {
            // The lowest int has no positive counterpart, so "-$80000000" gives nothing, while
            // "-$FFFFFFFF" gives 1.
            if (bits == std::numeric_limits<std::int32_t>::min())
                return std::nullopt;
            return -bits;
        }
        return bits;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        if (!isDigit(Text[i]))
            return std::nullopt;
        value = value * 10 + (Text[i].unicode() - '0');
        // One more than the largest int is let through because "-2147483648" needs it; the range
        // test after the sign is applied refuses it for a positive number.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

bool AttrToBool(QStringView Text, bool Default)
{
    const QStringView t = trimControl(Text);
    if (t.isEmpty())
        return Default;
    for (const char *word : {"yes", "true", "on", "1"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int AttrToInt(QStringView Text, int Default)
{
    if (trimControl(Text).isEmpty())
        return Default;
    // The untrimmed text is converted, so "5 " or a tab before the 5 gives Default, although the
    // test above ignores both.
    return TextToInt(Text).value_or(Default);
}

double AttrToFloat(QStringView Text, double Default)
{
    if (trimControl(Text).isEmpty())
        return Default;
    // Exactly: blanks, sign, digits with an optional point, optional exponent,
    // blanks. At least one digit in the mantissa.
    const QStringView t = Text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" read and "." alone does not.
    int digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return Default;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            ++i;
        int expDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return Default;
    }
    if (i != n)
        return Default;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return Default;
    return value;
}

QString ExponentInWholeNumber(QStringView Text)
{
    // NaN as the default marks text that does not read, since AttrToFloat returns nothing but
    // finite values of its own.
    const double plain = AttrToFloat(Text, std::nan(""));
    if (!std::isfinite(plain) || !Text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return {};
    // A number is suggested only when the whole-number reader could take it: "2e1" gives "(write
    // 20)", while "25e-1" and "1e10" get the reason without a number.
    const bool whole = plain == std::trunc(plain) && std::abs(plain) <= double(std::numeric_limits<int>::max());
    return QStringLiteral(": the attribute has no exponent notation")
         + (whole ? QStringLiteral(" (write %1)").arg(qint64(plain)) : QString());
}

QString NumberNotRead(const QString &Text, QStringView Number)
{
    // "2e1" is told as an exponent, with the number to write.
    if (const QString exponent = ExponentInWholeNumber(Number); !exponent.isEmpty())
        return QStringLiteral("\"%1\" is not a whole number%2; it is taken as not given").arg(Text, exponent);
    return QStringLiteral("\"%1\" is not a number; it is taken as not given").arg(Text);
}

int AttrToIntPercent(QStringView Text, int Default)
{
    QStringView t = Text;
    // One "%" is dropped and nothing before it: "50%" gives 50, but "50 %" leaves a trailing blank
    // and gives Default.
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    return AttrToInt(t, Default);
}

int AttrToIndex(QStringView Text, const QStringList &Names, int Default)
{
    // Names equal ignoring case are of one length (case is folded a
    // character at a time), and two ASCII letters fold alike only when they
    // differ in the case bit alone: most names are passed over on that.
    const auto asciiDiffers = [](char16_t A, char16_t B) {
        // Setting bit 0x20 makes 'K' and 'k' equal. '[' and '{' also become equal that way, so the
        // range test limits this to letters. Non-ASCII characters are left to the full comparison.
        return A < 0x80 && B < 0x80 && A != B && ((A | 0x20) != (B | 0x20) || (A | 0x20) < 'a' || (A | 0x20) > 'z');
    };
    // The size test comes first, so front() is not called on an empty name or text. With duplicate
    // names the first position wins.
    for (qsizetype i = 0; i < Names.size(); ++i)
        if (Names[i].size() == Text.size()
            && (Text.isEmpty() || !asciiDiffers(Names[i].front().unicode(), Text.front().unicode()))
            && Names[i].compare(Text, Qt::CaseInsensitive) == 0)
            return int(i);
    return Default;
}

QString AttrToStr(const QString &Text, const QString &Default)
{
    return Text.isEmpty() ? Default : Text;
}

TColor AttrToColor(const QString &Text, TColor Default)
{
    if (Text.isEmpty())
        return Default;
    if (const auto v = TextToInt(Text))
        return TColor(*v);
    // Only a colour name remains; StringToColor would also read loose numbers.
    if (!Text.isEmpty() && Text[0].isLetter() && Text == Text.trimmed())
        if (const auto c = StringToColor(Text))
            return *c;
    return Default;
}

// Reading is part of the order, so an attribute read in two ways has two entries in the set.
bool TNumberAttribute::operator<(const TNumberAttribute &Other) const
{
    return std::tie(Path, Attribute, Reading) < std::tie(Other.Path, Other.Attribute, Other.Reading);
}

bool TNumberAttribute::operator==(const TNumberAttribute &Other) const
{
    return Path == Other.Path && Attribute == Other.Attribute && Reading == Other.Reading;
}

namespace {

// Atomic so that NumberAttr can test it without taking the list's lock.
std::atomic<bool> listingNumbers{false};

struct TNumberList {
    QMutex Lock;
    std::set<TNumberAttribute> Read;
};

// Created at first use, which C++ makes safe between threads; Read is to be touched only with Lock
// held.
TNumberList &numberList()
{
    static TNumberList list;
    return list;
}

// The element's names from the object, step or hint that holds it: the
// ancestors up to the first below a section of the document.
QString elementPath(const XmlNode &Element)
{
    QStringList names;
    for (XmlNode n = Element; n && n.isElement(); n = n.parent()) {
        const XmlNode up = n.parent();
        names.prepend(n.name().toLower());
        // The name is added before this test, so the element directly below a section is the first
        // in the path.
        if (!up || !up.isElement() || up.nameIs("objects") || up.nameIs("window") || up.nameIs("zyn"))
            break;
    }
    return names.join(QLatin1Char('/'));
}

} // namespace

namespace {

// The innermost collector of this thread, or null when none stands.
thread_local TUnreadNumbers *unreadNumbers = nullptr;

// Whether Text reads as a finite number the way Reading reads it (a blank
// is no number given, and reads).
bool numberReads(const QString &Text, TNumberReading Reading)
{
    if (Text.trimmed().isEmpty())
        return true;
    if (Reading == TNumberReading::Integer)
        return TextToInt(Text).has_value();
    const double value = AttrToFloat(Text, std::nan(""));
    return std::isfinite(value);
}

// Where an attribute of Element stands, as the load's lines name it: the
// holder's name and the elements below it ("AT1 columns col").
QString numberWhere(const XmlNode &Element)
{
    QStringList names;
    for (XmlNode n = Element; n && n.isElement(); n = n.parent()) {
        const XmlNode up = n.parent();
        if (!up || !up.isElement() || up.nameIs("objects") || up.nameIs("window") || up.nameIs("zyn")) {
            const QString name = n.attribute(QStringLiteral("name"));
            // Only the holder is told by its name attribute; one without a name shows its element
            // name, and a step gets "Step " in front.
            names.prepend(n.nameIs("step") ? QStringLiteral("Step ") + name : name.isEmpty() ? n.name() : name);
            break;
        }
        names.prepend(n.name());
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

// Collectors nest: the new one takes over and remembers the one before it, so they must end in
// reverse order, on the thread that made them. Items of the inner one are not passed to the outer.
TUnreadNumbers::TUnreadNumbers() : FOuter(unreadNumbers)
{
    unreadNumbers = this;
}

TUnreadNumbers::~TUnreadNumbers()
{
    unreadNumbers = FOuter;
}

QString NumberAttr(const XmlNode &Element, const char *Name, TNumberReading Reading, bool Told)
{
    // Relaxed order is enough, as the flag publishes no data; the list has its own mutex. The
    // entry is built before the lock is taken, to hold it briefly.
    if (listingNumbers.load(std::memory_order_relaxed)) {
        TNumberAttribute read{elementPath(Element), QLatin1String(Name), Reading};
        TNumberList &list = numberList();
        const QMutexLocker lock(&list.Lock);
        list.Read.insert(std::move(read));
    }
    // The name is looked up as it stands and the value copied only when
    // there is one: the load asks for many attributes that are not there.
    char16_t name[64];
    qsizetype length = 0;
    while (Name[length] && length < qsizetype(std::size(name)))
        name[length] = char16_t(static_cast<unsigned char>(Name[length])), ++length;
    // A character left at Name[length] means the name is longer than the 64 of the buffer, and the
    // slower lookup takes the whole name.
    QString text = Name[length] ? Element.attribute(QLatin1String(Name))
                                : Element.attributeValue(QStringView(name, length)).view().toString();
    // Expressions are passed over, since their text need not be a number. The text is returned
    // unchanged even when it is recorded, and the caller's reader applies the default.
    if (unreadNumbers && !Told && Reading != TNumberReading::Expression && !numberReads(text, Reading))
        unreadNumbers->FItems.push_back({numberWhere(Element) + QLatin1Char(' ') + QLatin1String(Name), text});
    return text;
}

// Switching on or off does not empty the list: entries add up over the life of the process.
void ListNumberAttributes(bool On)
{
    listingNumbers.store(On);
}

// Returns a copy made under the lock, sorted by path, attribute and reading, which the caller can
// use while other threads go on adding.
std::vector<TNumberAttribute> NumberAttributesRead()
{
    TNumberList &list = numberList();
    const QMutexLocker lock(&list.Lock);
    return {list.Read.begin(), list.Read.end()};
}
