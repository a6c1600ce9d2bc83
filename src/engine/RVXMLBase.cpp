#include "engine/RVXMLBase.h"

#include "utils/KivStrUtils.h"
#include "utils/Win1252.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

enum class DecodeKind { Text, Attr, TextW };

// The scanning loops below read the characters through a plain pointer, not
// QString::at or QStringView::operator[]: those check the index on every
// character, and a document is read character by character several times.

bool isSpace(char16_t u)
{
    // Most characters tested are a name's: one comparison tells them apart.
    return u <= u' ' && (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n');
}

bool isQuote(char16_t u)
{
    return u == u'"' || u == u'\'';
}

// Length characters of Text from From, both known to lie inside it (what
// QStringView::mid works out with several checks).
QStringView part(QStringView Text, qsizetype From, qsizetype Length)
{
    return QStringView(Text.utf16() + From, Length);
}

QStringView part(QStringView Text, qsizetype From)
{
    return part(Text, From, Text.size() - From);
}

// Appends the character(s) a decimal reference stands for.
void appendReference(QString &out, qint64 number, DecodeKind kind)
{
    if (kind != DecodeKind::TextW && number < 256) {
        out += win1252::toUnicode(static_cast<unsigned char>(number));
    } else if (number <= 0xFFFF) {
        out += QChar(char16_t(number));
    } else if (number <= 0x10FFFF) {
        const char32_t cp = char32_t(number);
        out += QString::fromUcs4(&cp, 1);
    } else {
        out += QChar(QChar::ReplacementCharacter);
    }
}

// Text with a reference or an "&" in it: white space first, so that escaped
// line breaks and TABs survive, then the references in one pass.
QString decodeReferences(QStringView s, DecodeKind kind)
{
    QString text = s.toString();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));

    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    const char16_t *chars = QStringView(text).utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // The run up to the next "&" as it is.
        if (chars[i] != u'&') {
            const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
            const qsizetype end = amp < 0 ? n : amp;
            out += QStringView(chars + i, end - i);
            i = end - 1;
            continue;
        }
        const QChar c = QChar(chars[i]);
        const QStringView rest = part(text, i);
        struct Entity {
            const char *name;
            char value;
        };
        static constexpr Entity kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&quot;", '"'},
        };
        bool done = false;
        for (const Entity &e : kEntities) {
            if (e.value == '"' && kind != DecodeKind::Attr)
                continue;
            if (rest.startsWith(QLatin1String(e.name))) {
                out += QLatin1Char(e.value);
                i += qsizetype(qstrlen(e.name)) - 1;
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // A C1 control character, which has no decimal form in 8-bit data
        // (there the numbers 128 to 159 are code-page characters).
        if (rest.startsWith(QLatin1String("&#x"))) {
            const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
            bool ok = false;
            const uint code = semicolon > 3 && semicolon <= 7 ? rest.mid(3, semicolon - 3).toUInt(&ok, 16) : 0;
            if (ok && code >= 0x80 && code <= 0x9F) {
                out += QChar(char16_t(code));
                i += semicolon;
                continue;
            }
        }
        if (rest.startsWith(QLatin1String("&#"))) {
            qsizetype j = i + 2;
            qint64 number = 0;
            while (j < n && chars[j] >= u'0' && chars[j] <= u'9') {
                number = std::min<qint64>(number * 10 + (chars[j] - u'0'), 0x7FFFFFFF);
                ++j;
            }
            if (j > i + 2 && j < n && chars[j] == u';') {
                appendReference(out, number, kind);
                i = j;
                continue;
            }
        }
        out += c; // an "&" that starts nothing known stays
    }
    return out;
}

// Most character data and attribute values hold no "&" and no line break or
// TAB: they are taken as they are, without copying.
bool isPlain(QStringView s, bool &hasAmpersand)
{
    // Most values are a few characters ("0", "1", a number): one pass over
    // them, where four searches cost more than the reading. "&", TAB, LF and
    // CR all lie at or below "&", so most characters take one comparison.
    if (s.size() <= 16) {
        bool breaks = false;
        hasAmpersand = false;
        for (const char16_t c : std::u16string_view(s.utf16(), std::size_t(s.size())))
            if (c <= u'&') {
                hasAmpersand |= c == u'&';
                breaks |= c == u'\n' || c == u'\r' || c == u'\t';
            }
        return !hasAmpersand && !breaks;
    }
    // The library's searches, not a loop here: values can be long (pictures
    // as hexadecimal data).
    hasAmpersand = s.contains(QLatin1Char('&'));
    return !hasAmpersand && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r'))
           && !s.contains(QLatin1Char('\t'));
}

// White space only: CR LF, LF and TAB each become one space.
QString decodeSpaces(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const char16_t *from = s.utf16();
    const char16_t *const end = from + s.size();
    for (; from != end; ++from) {
        const char16_t c = *from;
        if (c == u'\r' && from + 1 != end && from[1] == u'\n') {
            *to++ = u' ';
            ++from;
        } else {
            *to++ = c == u'\n' || c == u'\t' ? u' ' : c;
        }
    }
    out.truncate(to - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QString decode(QStringView s, DecodeKind kind)
{
    bool ampersand = false;
    if (isPlain(s, ampersand)) {
        if (s.size() == 1 && s.utf16()[0] < 128)
            return AsciiCharacterText(s.utf16()[0]);
        return s.toString();
    }
    // The line break between two tags of a written document ("\r\n", or one
    // LF, CR or TAB) is one character decoded: most white space read is that.
    if (!ampersand && s.size() <= 2) {
        const char16_t first = s.utf16()[0];
        if (s.size() == 1)
            return AsciiCharacterText(first == u'\n' || first == u'\t' ? u' ' : first);
        if (first == u'\r' && s.utf16()[1] == u'\n')
            return AsciiCharacterText(u' ');
    }
    return ampersand ? decodeReferences(s, kind) : decodeSpaces(s);
}

QString decode(const QString &s, DecodeKind kind)
{
    bool ampersand = false;
    if (isPlain(s, ampersand))
        return s;
    return ampersand ? decodeReferences(s, kind) : decodeSpaces(s);
}

// The element and attribute names of the rich-text format, by length and
// then by code. A name read or written is one of them almost always: it
// then shares that text instead of allocating its own, where a document's
// tags and attributes made one allocation for every name.
std::span<const QString> knownNames()
{
    // In a function: rich text read while other files' statics are made finds it made.
    static const QString names[] = {
        QStringLiteral("br"), QStringLiteral("alt"), QStringLiteral("bmp"), QStringLiteral("img"),
        QStringLiteral("row"), QStringLiteral("tab"), QStringLiteral("tag"), QStringLiteral("vis"),
        QStringLiteral("bold"), QStringLiteral("cell"), QStringLiteral("cols"), QStringLiteral("data"),
        QStringLiteral("font"), QStringLiteral("hint"), QStringLiteral("jump"), QStringLiteral("list"),
        QStringLiteral("meta"), QStringLiteral("name"), QStringLiteral("para"), QStringLiteral("rows"),
        QStringLiteral("size"), QStringLiteral("text"), QStringLiteral("type"), QStringLiteral("wrap"),
        QStringLiteral("align"), QStringLiteral("bkgnd"), QStringLiteral("break"), QStringLiteral("check"),
        QStringLiteral("class"), QStringLiteral("color"), QStringLiteral("fixed"), QStringLiteral("image"),
        QStringLiteral("level"), QStringLiteral("print"), QStringLiteral("start"), QStringLiteral("style"),
        QStringLiteral("table"), QStringLiteral("utext"), QStringLiteral("width"), QStringLiteral("bullet"),
        QStringLiteral("height"), QStringLiteral("hotimg"), QStringLiteral("italic"), QStringLiteral("leader"),
        QStringLiteral("marker"), QStringLiteral("middle"), QStringLiteral("source"), QStringLiteral("valign"),
        QStringLiteral("vshift"), QStringLiteral("zynsym"), QStringLiteral("allcaps"), QStringLiteral("backimg"),
        QStringLiteral("bullets"), QStringLiteral("charset"), QStringLiteral("colspan"), QStringLiteral("control"),
        QStringLiteral("default"), QStringLiteral("editing"), QStringLiteral("hotspot"), QStringLiteral("newpara"),
        QStringLiteral("rowspan"), QStringLiteral("rtfcode"), QStringLiteral("spacing"), QStringLiteral("styleno"),
        QStringLiteral("unicode"), QStringLiteral("bidimode"), QStringLiteral("ctrljump"),
        QStringLiteral("document"), QStringLiteral("fontbold"), QStringLiteral("fontname"),
        QStringLiteral("fontsize"), QStringLiteral("hotimage"), QStringLiteral("htmlcode"),
        QStringLiteral("markeril"), QStringLiteral("overline"), QStringLiteral("position"),
        QStringLiteral("readonly"), QStringLiteral("standard"), QStringLiteral("sticking"),
        QStringLiteral("usestart"), QStringLiteral("backcolor"), QStringLiteral("backstyle"),
        QStringLiteral("charscale"), QStringLiteral("colselect"), QStringLiteral("colsizing"),
        QStringLiteral("fontcolor"), QStringLiteral("formatstr"), QStringLiteral("ignoretab"),
        QStringLiteral("imgsource"), QStringLiteral("pagebreak"), QStringLiteral("parastyle"),
        QStringLiteral("printback"), QStringLiteral("rowselect"), QStringLiteral("rowsizing"),
        QStringLiteral("strikeout"), QStringLiteral("tagnumber"), QStringLiteral("textstyle"),
        QStringLiteral("topmargin"), QStringLiteral("underline"), QStringLiteral("vshiftabs"),
        QStringLiteral("breakcolor"), QStringLiteral("breakwidth"), QStringLiteral("checkevent"),
        QStringLiteral("continuous"), QStringLiteral("fontitalic"), QStringLiteral("formatstrw"),
        QStringLiteral("hovercolor"), QStringLiteral("hrulecolor"), QStringLiteral("hrulewidth"),
        QStringLiteral("leftindent"), QStringLiteral("leftmargin"), QStringLiteral("levelreset"),
        QStringLiteral("nextparano"), QStringLiteral("spaceafter"), QStringLiteral("sticktotop"),
        QStringLiteral("stringtags"), QStringLiteral("vrulecolor"), QStringLiteral("vrulewidth"),
        QStringLiteral("vsmallstep"), QStringLiteral("autocopyrtf"), QStringLiteral("autocopyrvf"),
        QStringLiteral("bordercolor"), QStringLiteral("borderstyle"), QStringLiteral("borderwidth"),
        QStringLiteral("cellpadding"), QStringLiteral("charspacing"), QStringLiteral("firstindent"),
        QStringLiteral("fontcharset"), QStringLiteral("ignoreenter"), QStringLiteral("linespacing"),
        QStringLiteral("markeralign"), QStringLiteral("nextstyleno"), QStringLiteral("parastyleno"),
        QStringLiteral("rightindent"), QStringLiteral("rightmargin"), QStringLiteral("rtfemftowmf"),
        QStringLiteral("scrolltoend"), QStringLiteral("singleclick"), QStringLiteral("spacebefore"),
        QStringLiteral("textstyleno"), QStringLiteral("transparent"), QStringLiteral("autocopytext"),
        QStringLiteral("backimgclass"), QStringLiteral("bottommargin"), QStringLiteral("cellhspacing"),
        QStringLiteral("cellvspacing"), QStringLiteral("hotimgsource"), QStringLiteral("keepwithnext"),
        QStringLiteral("markerindent"), QStringLiteral("maxtextwidth"), QStringLiteral("mintextwidth"),
        QStringLiteral("styleprotect"), QStringLiteral("autocopyimage"), QStringLiteral("backimgsource"),
        QStringLiteral("backtopoffset"), QStringLiteral("deleteprotect"), QStringLiteral("fontstrikeout"),
        QStringLiteral("fontunderline"), QStringLiteral("footermarginy"), QStringLiteral("headermarginy"),
        QStringLiteral("hidegridlines"), QStringLiteral("htmlimagesize"), QStringLiteral("imagefilename"),
        QStringLiteral("mirrormargins"), QStringLiteral("rvfsavebinary"), QStringLiteral("rvfsavelayout"),
        QStringLiteral("sticktobottom"), QStringLiteral("tabnavigation"), QStringLiteral("allowselection"),
        QStringLiteral("backleftoffset"), QStringLiteral("borderhspacing"), QStringLiteral("borderintwidth"),
        QStringLiteral("bordervspacing"), QStringLiteral("headerrowcount"), QStringLiteral("houtermostrule"),
        QStringLiteral("hoverbackcolor"), QStringLiteral("langautoswitch"), QStringLiteral("minheighonpage"),
        QStringLiteral("previewcorrect"), QStringLiteral("printsplitrows"), QStringLiteral("printwhiteback"),
        QStringLiteral("showpagebreaks"), QStringLiteral("textsavecolsep"), QStringLiteral("textsaverowsep"),
        QStringLiteral("voutermostrule"), QStringLiteral("autocopyunitext"), QStringLiteral("backrightoffset"),
        QStringLiteral("bordertopoffset"), QStringLiteral("cellbelowborder"), QStringLiteral("cellbordercolor"),
        QStringLiteral("cellborderstyle"), QStringLiteral("cellborderwidth"), QStringLiteral("clienttextwidth"),
        QStringLiteral("linespacingtype"), QStringLiteral("rtfallowautofit"), QStringLiteral("showcheckpoints"),
        QStringLiteral("transparentmode"), QStringLiteral("backbottomoffset"), QStringLiteral("borderleftoffset"),
        QStringLiteral("borderlightcolor"), QStringLiteral("bordertopvisible"), QStringLiteral("formatinvalidate"),
        QStringLiteral("inactiveselcolor"), QStringLiteral("parastartprotect"), QStringLiteral("rtfsavecellwidth"),
        QStringLiteral("rtftransformjpeg"), QStringLiteral("rtfunicodetoansi"), QStringLiteral("rvfusestylenames"),
        QStringLiteral("topbordervisible"), QStringLiteral("transparentcolor"),
        QStringLiteral("borderleftvisible"), QStringLiteral("borderrightoffset"),
        QStringLiteral("hscrollbarvisible"), QStringLiteral("keeplinestogether"),
        QStringLiteral("leftbordervisible"), QStringLiteral("rtfsavestylesheet"),
        QStringLiteral("rvfautosaveimages"), QStringLiteral("rvfsavebackground"),
        QStringLiteral("rvfsaveparastyles"), QStringLiteral("rvfsavetextstyles"),
        QStringLiteral("textdeleteprotect"), QStringLiteral("vscrollbarvisible"),
        QStringLiteral("borderbottomoffset"), QStringLiteral("borderrightvisible"),
        QStringLiteral("dblclickselectword"), QStringLiteral("ignorecontentwidth"),
        QStringLiteral("overlappingcorners"), QStringLiteral("rightbordervisible"),
        QStringLiteral("rightclickdeselect"), QStringLiteral("stylechangeprotect"),
        QStringLiteral("textconcateprotect"), QStringLiteral("texteditingprotect"),
        QStringLiteral("borderbottomvisible"), QStringLiteral("bottombordervisible"),
        QStringLiteral("ignorecontentheight"), QStringLiteral("legalstylenumbering"),
        QStringLiteral("rtfdefaultimgformat"), QStringLiteral("rvfautosavecontrols"),
        QStringLiteral("cellborderlightcolor"), QStringLiteral("inactiveseltextcolor"),
        QStringLiteral("printhalftoneborders"), QStringLiteral("cleartagbystylechange"),
        QStringLiteral("styleautoswitchprotect"),
    };
    return names;
}

// FNV-1a over the UTF-16 code units, the same for a name in either form.
template <typename Char>
std::uint32_t nameHash(const Char *Name, qsizetype Size)
{
    std::uint32_t h = 2166136261u;
    for (const Char *end = Name + Size; Name != end; ++Name)
        h = (h ^ std::uint32_t(std::make_unsigned_t<Char>(*Name))) * 16777619u;
    return h;
}

std::uint32_t nameHash(QStringView Name) { return nameHash(Name.utf16(), Name.size()); }
std::uint32_t nameHash(QLatin1String Name) { return nameHash(Name.data(), Name.size()); }

// The known names by their hash (open addressing, at most half full): a name
// is found with one hash and mostly one comparison, where a search of the
// sorted list compared it with eight or nine names; every tag and attribute
// read or written is looked up.
class KnownNameTable {
public:
    static constexpr std::uint32_t kSlots = 512;

    KnownNameTable()
    {
        FSlots.fill(-1);
        const std::span<const QString> names = knownNames();
        FNames = names.data();
        Q_ASSERT(names.size() * 2 <= kSlots);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::uint32_t slot = nameHash(QStringView(names[i])) % kSlots;
            while (FSlots[slot] >= 0)
                slot = (slot + 1) % kSlots;
            FSlots[slot] = std::int16_t(i);
            FLongest = std::max(FLongest, names[i].size());
        }
    }

    // The known name equal to Name, or none.
    template <typename Text>
    const QString *find(Text Name) const
    {
        if (Name.isEmpty() || Name.size() > FLongest)
            return nullptr;
        for (std::uint32_t slot = nameHash(Name) % kSlots; FSlots[slot] >= 0; slot = (slot + 1) % kSlots) {
            const QString &known = FNames[FSlots[slot]];
            if (known.size() == Name.size() && QStringView(known) == Name)
                return &known;
        }
        return nullptr;
    }

private:
    std::array<std::int16_t, kSlots> FSlots;
    const QString *FNames = nullptr;
    qsizetype FLongest = 0;
};

QString nameText(QStringView Name) { return Name.toString(); }
QString nameText(QLatin1String Name) { return QString(Name); }

template <typename Text>
QString knownName(Text Name)
{
    static const KnownNameTable table;
    if (const QString *known = table.find(Name))
        return *known;
    return nameText(Name);
}

} // namespace

QString TXMLTree::KnownName(QStringView Name) { return knownName(Name); }
QString TXMLTree::KnownName(QLatin1String Name) { return knownName(Name); }

namespace {

// Index of the ">" that ends a tag whose inside starts at from, skipping
// quoted attribute values; -1 when the tag does not end. The text is searched
// for the next ">" and "=" rather than read a character at a time: a document
// is mostly tags.
qsizetype findTagEnd(const QString &text, qsizetype from)
{
    const char16_t *chars = QStringView(text).utf16();
    qsizetype gt = text.indexOf(QLatin1Char('>'), from);
    qsizetype i = from;
    while (gt >= 0) {
        // Only up to that ">": past it the search would cross the rest of the
        // document at every tag.
        const qsizetype inside = part(text, i, gt - i).indexOf(QLatin1Char('='));
        if (inside < 0)
            return gt;
        const qsizetype eq = i + inside;
        // A value: its opening quote, or the end of the tag when none comes first.
        qsizetype q = eq + 1;
        // A ">" lies past the "=" (gt), so this stops inside the text.
        while (!isQuote(chars[q]) && chars[q] != u'>')
            ++q;
        if (chars[q] == u'>')
            return q;
        const qsizetype close = text.indexOf(QChar(chars[q]), q + 1);
        if (close < 0)
            return -1;
        i = close + 1;
        if (gt < close)
            gt = text.indexOf(QLatin1Char('>'), i);
    }
    return -1;
}

bool startsWithAt(const QString &text, qsizetype pos, QLatin1String what)
{
    return part(text, pos).startsWith(what, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- escaping

QString DecodeXMLText(const QString &S) { return decode(S, DecodeKind::Text); }
QString DecodeXMLAttr(const QString &S) { return decode(S, DecodeKind::Attr); }
QString DecodeXMLTextW(const QString &S) { return decode(S, DecodeKind::TextW); }

namespace {

enum class EncodeKind { Chars, Text, Attr, TextW };

void appendNumber(QString &Out, uint Number, int Base, bool Hex)
{
    char digits[16];
    int n = 0;
    do {
        const uint d = Number % uint(Base);
        digits[n++] = char(d < 10 ? '0' + d : 'A' + d - 10);
        Number /= uint(Base);
    } while (Number && n < 16);
    Out += Hex ? QLatin1String("&#x") : QLatin1String("&#");
    while (n > 0)
        Out += QLatin1Char(digits[--n]);
    Out += QLatin1Char(';');
}

// One character as written: markup characters as entities (per kind), the
// rest as plain ASCII or a reference.
void appendEncoded(QString &Out, QChar c, EncodeKind Kind)
{
    const char16_t u = c.unicode();
    if (Kind != EncodeKind::Chars) {
        switch (u) {
        case '&': Out += QLatin1String("&amp;"); return;
        case '<': Out += QLatin1String("&lt;"); return;
        case '>': Out += QLatin1String("&gt;"); return;
        case '"':
            if (Kind == EncodeKind::Attr) {
                Out += QLatin1String("&quot;");
                return;
            }
            break;
        default: break;
        }
    }
    if (Kind == EncodeKind::TextW) {
        if (u < 32 || u >= 128)
            appendNumber(Out, u, 10, false);
        else
            Out += c;
        return;
    }
    if (u >= 32 && u < 128) {
        Out += c;
    } else if (u < 32) {
        appendNumber(Out, u, 10, false);
    } else if (u >= 160) {
        // The character's own number: the rich-text reader takes it as the
        // character, and so does any XML reader the text passes through (a
        // review document that holds an essay says it is UTF-8). A code-page
        // number (128 for the euro sign) would read there as a C1 control.
        appendNumber(Out, u, 10, false);
    } else {
        // A C1 control that the code page lacks: its decimal number would
        // read back as a code-page character.
        appendNumber(Out, u, 16, true);
    }
}

bool needsEncoding(QChar c, EncodeKind Kind)
{
    const char16_t u = c.unicode();
    if (char16_t(u - 32) >= 96) // below 32 or from 128
        return true;
    // The markup characters of each kind, as bits of their codes (all below 64).
    constexpr auto bit = [](char c) { return std::uint64_t(1) << c; };
    constexpr std::uint64_t kMarkup = bit('&') | bit('<') | bit('>');
    constexpr std::uint64_t kMarkupOf[] = {0, kMarkup, kMarkup | bit('"'), kMarkup};
    static_assert(int(EncodeKind::Chars) == 0 && int(EncodeKind::Attr) == 2);
    return u < 64 && (kMarkupOf[int(Kind)] >> u) & 1;
}

// The characters that need no escape are appended in runs, not one by one.
void appendEncoded(QString &Out, QStringView S, EncodeKind Kind)
{
    const QChar *chars = S.data();
    const qsizetype n = S.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (!needsEncoding(chars[i], Kind))
            continue;
        Out += QStringView(chars + run, i - run);
        if (chars[i].isSurrogate()) {
            // A character beyond the basic plane (an emoji) is one reference
            // of its code point: a reference to each half is no XML
            // character, and the document holding it would not read back.
            // A half without its pair is no character at all.
            if (chars[i].isHighSurrogate() && i + 1 < n && chars[i + 1].isLowSurrogate()) {
                appendNumber(Out, QChar::surrogateToUcs4(chars[i], chars[i + 1]), 10, false);
                ++i;
            } else {
                appendNumber(Out, QChar::ReplacementCharacter, 10, false);
            }
        } else {
            appendEncoded(Out, chars[i], Kind);
        }
        run = i + 1;
    }
    Out += QStringView(chars + run, n - run);
}

QString encode(const QString &S, EncodeKind Kind)
{
    const QChar *chars = S.constData();
    const qsizetype n = S.size();
    qsizetype first = 0;
    while (first < n && !needsEncoding(chars[first], Kind))
        ++first;
    if (first == n)
        return S; // nothing to escape: the text itself
    QString out;
    out.reserve(S.size() + 16);
    out += QStringView(S).left(first);
    appendEncoded(out, QStringView(S).mid(first), Kind);
    return out;
}

} // namespace

QString EncodeXMLChars(const QString &S) { return encode(S, EncodeKind::Chars); }
QString EncodeXMLText(const QString &S) { return encode(S, EncodeKind::Text); }
QString EncodeXMLAttr(const QString &S) { return encode(S, EncodeKind::Attr); }
QString EncodeXMLTextW(const QString &S) { return encode(S, EncodeKind::TextW); }

// ---------------------------------------------------------------- lists

TXMLAttr *TXMLAttrList::Add(const QString &Name, const QString &Value)
{
    FItems.emplace_back(Name, Value);
    return &FItems.back();
}

TXMLAttr *TXMLAttrList::Find(const QString &Name) const
{
    for (const TXMLAttr &a : FItems)
        if (a.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return const_cast<TXMLAttr *>(&a);
    return nullptr;
}

TXMLTag *TXMLTagList::Add(QStringView TagText, TXMLTag *Parent, TXMLTree *Tree)
{
    return Append(std::make_unique<TXMLTag>(TagText, Tree, Parent));
}

TXMLTag *TXMLTagList::Append(std::unique_ptr<TXMLTag> Tag)
{
    FItems.emplace_back(std::move(Tag));
    return FItems.back().get();
}

TXMLTag *TXMLTagList::Find(const QString &Name) const
{
    for (const auto &t : FItems)
        if (t->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

// ---------------------------------------------------------------- elements

TXMLTag::TXMLTag(TXMLTree *Tree) : Level(-1), Parent(nullptr), Tree(Tree) {}

TXMLTag::TXMLTag(QStringView TagText, TXMLTree *Tree, TXMLTag *Parent)
    : Level(Parent ? Parent->Level + 1 : -1), Parent(Parent), Tree(Tree)
{
    const QStringView text = TagText.trimmed();
    const char16_t *chars = QStringView(text).utf16();
    const qsizetype size = text.size();
    qsizetype end = 0;
    while (end < size && !isSpace(chars[end]))
        ++end;
    Name = knownName(part(text, 0, end));

    qsizetype pos = end;
    // Every attribute has its "=": room for them all at once (for the first
    // 16; a value may hold "=" too), where adding them one by one moved the
    // ones before at every growth.
    if (const qsizetype equals = text.count(QLatin1Char('=')); equals > 0)
        Attributes.Reserve(int(std::min<qsizetype>(equals, 16)));
    for (;;) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        if (eq < 0)
            break;
        qsizetype open = eq + 1;
        while (open < size && !isQuote(chars[open]))
            ++open;
        if (open >= size)
            break;
        const qsizetype close = text.indexOf(QChar(chars[open]), open + 1);
        if (close < 0)
            break;
        Attributes.Add(knownName(part(text, pos, eq - pos).trimmed()),
                       decode(part(text, open + 1, close - open - 1), DecodeKind::Attr));
        pos = close + 1;
    }
}

TXMLTag::~TXMLTag() = default;

namespace {

// Where written lines go: a list of lines, or one text with each line ended
// by CR LF (a document written whole, without a string per line).
class LineSink {
public:
    explicit LineSink(QStringList &Lines) : FLines(&Lines) {}
    explicit LineSink(QString &Text) : FText(&Text) {}

    QString &begin()
    {
        if (FText)
            return *FText;
        FLine.clear();
        return FLine;
    }
    void end()
    {
        if (FText)
            *FText += QLatin1String("\r\n");
        else
            FLines->append(FLine);
    }

private:
    QStringList *FLines = nullptr;
    QString *FText = nullptr;
    QString FLine;
};

void appendIndent(QString &Line, const TXMLTag &Tag, bool Indent)
{
    if (Indent && Tag.Level > 0)
        Line += QString(Tag.Level, QLatin1Char('\t'));
}

void writeTag(const TXMLTag &Tag, LineSink &Sink, bool Indent)
{
    QString &line = Sink.begin();
    appendIndent(line, Tag, Indent);
    line += QLatin1Char('<');
    line += Tag.Name;
    for (int i = 0; i < Tag.Attributes.Count(); ++i) {
        const TXMLAttr *a = Tag.Attributes.GetItem(i);
        line += QLatin1Char(' ');
        line += a->Name;
        line += QLatin1String("=\"");
        appendEncoded(line, a->Value, EncodeKind::Attr);
        line += QLatin1Char('"');
    }
    // Encoded character data is empty only when the data is.
    if (Tag.Text.isEmpty() && Tag.TextW.isEmpty() && Tag.Items.Count() == 0) {
        line += QLatin1String(" />");
        Sink.end();
        return;
    }
    line += QLatin1Char('>');
    if (!Tag.Text.isEmpty())
        appendEncoded(line, Tag.Text, Tag.Unicode ? EncodeKind::TextW : EncodeKind::Text);
    else if (!Tag.TextW.isEmpty())
        appendEncoded(line, Tag.TextW, EncodeKind::TextW);
    if (Tag.Items.Count() == 0) {
        line += QLatin1String("</");
        line += Tag.Name;
        line += QLatin1Char('>');
        Sink.end();
        return;
    }
    Sink.end();
    for (int i = 0; i < Tag.Items.Count(); ++i)
        writeTag(*Tag.Items.GetItem(i), Sink, Indent);
    QString &close = Sink.begin();
    appendIndent(close, Tag, Indent);
    close += QLatin1String("</");
    close += Tag.Name;
    close += QLatin1Char('>');
    Sink.end();
}

} // namespace

void TXMLTag::WriteTo(QStringList &Lines, bool Indent) const
{
    LineSink sink(Lines);
    writeTag(*this, sink, Indent);
}

std::unique_ptr<TXMLTag> TXMLTag::Clone(TXMLTree *Tree, TXMLTag *Parent) const
{
    auto copy = std::make_unique<TXMLTag>(QString(), Tree, Parent);
    copy->Name = Name;
    copy->Text = Text;
    copy->TextW = TextW;
    copy->CData = CData;
    copy->Unicode = Unicode;
    for (int i = 0; i < Attributes.Count(); ++i)
        copy->Attributes.Add(Attributes.GetItem(i)->Name, Attributes.GetItem(i)->Value);
    for (int i = 0; i < Items.Count(); ++i)
        copy->Items.Append(Items.GetItem(i)->Clone(Tree, copy.get()));
    return copy;
}

// ---------------------------------------------------------------- tree

TXMLTree::TXMLTree(const QString &Encoding, const QStringList &UnicodeTags)
    : TXMLTag(this), Encoding(Encoding), UnicodeTags(UnicodeTags)
{
}

bool TXMLTree::IsUnicodeTag(const QString &Name) const
{
    return UnicodeTags.contains(Name, Qt::CaseInsensitive);
}

void TXMLTree::Parse(const QString &Source)
{
    Items.Clear();
    Attributes.Clear();
    Text.clear();
    TextW.clear();
    CData = false;
    FDepthExceeded = false;

    TXMLTag *current = this;
    auto setCharacterData = [this, &current](QStringView raw) {
        if (IsUnicodeTag(current->Name))
            current->TextW = decode(raw, DecodeKind::TextW);
        else
            current->Text = decode(raw, DecodeKind::Text);
    };

    const QStringView source(Source);
    const qsizetype n = Source.size();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = Source.indexOf(QLatin1Char('<'), pos);
        if (lt < 0) {
            if (pos < n)
                setCharacterData(part(source, pos));
            break;
        }
        if (lt > pos)
            setCharacterData(part(source, pos, lt - pos));

        // Most tags are elements: only a "!" or "?" after the "<" starts
        // anything else, so the other forms are looked for only then.
        const char16_t next = lt + 1 < n ? source.utf16()[lt + 1] : u'\0';
        if (next == u'!' && startsWithAt(Source, lt, QLatin1String("<![CDATA["))) {
            const qsizetype end = Source.indexOf(QLatin1String("]]>"), lt + 9);
            if (end < 0)
                break;
            const QString data = Source.mid(lt + 9, end - lt - 9);
            if (IsUnicodeTag(current->Name))
                current->TextW = data;
            else
                current->Text = data;
            current->CData = true;
            pos = end + 3;
            continue;
        }
        if (next == u'!' && startsWithAt(Source, lt, QLatin1String("<!--"))) {
            const qsizetype end = Source.indexOf(QLatin1String("-->"), lt + 4);
            if (end < 0)
                break;
            pos = end + 3;
            continue;
        }
        if (next == u'?') {
            const qsizetype end = Source.indexOf(QLatin1String("?>"), lt + 2);
            if (end < 0)
                break;
            const TXMLTag instruction(part(source, lt + 2, end - lt - 2), this, nullptr);
            if (instruction.Name.toLower() == QLatin1String("xml"))
                if (const TXMLAttr *enc = instruction.Attributes.Find(QStringLiteral("encoding")))
                    Encoding = enc->Value;
            pos = end + 2;
            continue;
        }

        const qsizetype gt = findTagEnd(Source, lt + 1);
        if (gt < 0)
            break;
        QStringView inside = part(source, lt + 1, gt - lt - 1).trimmed();
        pos = gt + 1;
        if (inside.startsWith(QLatin1Char('/'))) {
            if (current == this)
                break;
            current = current->Parent;
            continue;
        }
        if (current->Level + 1 > kMaxLevel) {
            FDepthExceeded = true;
            break;
        }
        if (inside.endsWith(QLatin1Char('/'))) {
            current->Items.Add(inside.chopped(1), current, this);
        } else {
            current = current->Items.Add(inside, current, this);
        }
    }
}

void TXMLTree::LoadFromBytes(const QByteArray &Bytes)
{
    QByteArray bytes = Bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Windows-1252 is Latin-1 but for the codes 128 to 159.
        text = QString::fromLatin1(bytes);
        char16_t *chars = reinterpret_cast<char16_t *>(text.data());
        for (char16_t *end = chars + text.size(); chars != end; ++chars)
            if (char16_t(*chars - 0x80) < 0x20)
                *chars = win1252::toUnicode(static_cast<unsigned char>(*chars)).unicode();
    }
    Parse(text);
}

void TXMLTree::LoadFromStream(QIODevice &Stream)
{
    LoadFromBytes(Stream.readAll());
}

void TXMLTree::SaveToStrings(QStringList &Lines, bool Indent) const
{
    Lines.clear();
    if (Items.Count() > 0)
        Items.GetItem(0)->WriteTo(Lines, Indent);
}

QByteArray TXMLTree::SaveToBytes(bool Indent) const
{
    QString text = QLatin1String("<?xml version=\"1.0\" encoding=\"") + EncodeXMLAttr(Encoding)
                   + QLatin1String("\"?>\r\n");
    if (Items.Count() > 0) {
        LineSink sink(text);
        writeTag(*Items.GetItem(0), sink, Indent);
    }
    return text.toUtf8();
}

void TXMLTree::SaveToStream(QIODevice &Stream, bool Indent) const
{
    Stream.write(SaveToBytes(Indent));
}
