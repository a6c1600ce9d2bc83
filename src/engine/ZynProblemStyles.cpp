// The "styles" section of a problem document: the text ("font") and paragraph
// ("para") styles the document adds to the host's style sheet, each written as
// its differences from a base style, and the housekeeping that keeps the
// sheet's style names unique.
#include "engine/ZynProblem.h"

#include "engine/ZynAttrReaders.h"
#include "platform/RichStyleSheet.h"
#include "platform/XmlDocument.h"

#include <QSet>

namespace {

// The position of each name is the numeric value of the alignment it stands for: readEnum casts
// the index to the enum and SaveStyles indexes back with it. With "center" at 2, align="center"
// loads as value 2 and value 2 is written as "center". Reordering the list would change the
// meaning of saved documents.
const QStringList &alignNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                   QStringLiteral("justify")};
    return names;
}

// Tab stops have their own list, without "justify", so that word is no match for a tab although it
// is one for a paragraph.
const QStringList &tabAlignNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center")};
    return names;
}

// Ordered by enumerator value like the other name lists; for example "thickinside" is index 4 on
// load and on save.
const QStringList &borderStyleNames()
{
    static const QStringList names{QStringLiteral("none"),   QStringLiteral("single"),
                                   QStringLiteral("double"), QStringLiteral("triple"),
                                   QStringLiteral("thickinside"), QStringLiteral("thickoutside")};
    return names;
}

const QStringList &lineSpacingTypeNames()
{
    static const QStringList names{QStringLiteral("percent"), QStringLiteral("absolute")};
    return names;
}

QString attr(const XmlNode &e, const char *name)
{
    return e.attribute(QLatin1String(name));
}

// Tells an absent attribute from one that is present but empty, which the text from attr() alone
// may not show.
bool has(const XmlNode &e, const char *name)
{
    return e.hasAttribute(QLatin1String(name));
}

// The current value is passed as the fallback, so a field already copied from the base style keeps
// the inherited number when the attribute gives none.
void readInt(const XmlNode &e, const char *name, int &value)
{
    value = AttrToInt(NumberAttr(e, name, TNumberReading::Integer), value);
}

void readColor(const XmlNode &e, const char *name, TColor &value)
{
    value = AttrToColor(attr(e, name), value);
}

// A Boolean that, when present, sets or clears its option (absent: unchanged).
void readFlag(const XmlNode &e, const char *name, bool &value)
{
    // The presence test has to come first: the fallback here is false, so without it a font that
    // does not mention "bold" would lose the bold it copied from its base.
    if (has(e, name))
        value = AttrToBool(attr(e, name), false);
}

// Looks the attribute up in names and casts the index to the enum. The current value goes in as
// the default index, so an attribute that matches nothing leaves the field as it was.
template <typename Enum>
void readEnum(const XmlNode &e, const char *name, const QStringList &names, Enum &value)
{
    value = Enum(AttrToIndex(attr(e, name), names, int(value)));
}

void writeInt(XmlNode &e, const char *name, int value)
{
    e.setAttribute(QLatin1String(name), QString::number(value));
}

void writeBool(XmlNode &e, const char *name, bool value)
{
    e.setAttribute(QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeColor(XmlNode &e, const char *name, TColor value)
{
    e.setAttribute(QLatin1String(name), ColorToString(value));
}

// Returns the index of the first style with this name, ignoring case, or -1. With duplicate names
// the earlier style wins.
template <typename Style>
int findStyle(const std::vector<Style> &styles, const QString &name)
{
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i].StyleName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The name without a path part (up to a last ":" or "\") and a last "."-suffix.
QString strippedName(const QString &name)
{
    // lastIndexOf gives -1 when the character is missing, so with neither separator cut + 1 is 0
    // and the whole name is kept. "C:\styles\Normal.3" is cut after the last backslash to
    // "Normal.3" and then loses its suffix, giving "Normal".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char(':')), name.lastIndexOf(QLatin1Char('\\')));
    QString s = name.mid(cut + 1);
    // Only the last suffix goes: "a.b.c" becomes "a.b".
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        s.truncate(dot);
    return s;
}

// A set of style names that ignores case, in line with findStyle: both methods fold the name, so
// "Normal.2" and "normal.2" count as the same entry.
class NameSet {
public:
    bool contains(const QString &name) const { return FNames.contains(name.toCaseFolded()); }
    void insert(const QString &name) { FNames.insert(name.toCaseFolded()); }

private:
    QSet<QString> FNames;
};

// One pass of MakeStyleNamesUnique over the styles of one kind. BaseOf gives
// the base a style falls back to.
template <typename Style, typename BaseOf>
void makeUnique(std::vector<Style> &styles, BaseOf baseOf)
{
    // Holds the names settled so far in this pass. A style is checked against those before it in
    // the sheet, so on a clash the earlier one keeps its name.
    NameSet names;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        Style &style = styles[i];
        // A standard style keeps its name on first sight and its BaseStyleNo is not touched. A
        // second standard style with the same name falls through and is renamed like an added one.
        if (style.Standard && !names.contains(style.StyleName)) {
            names.insert(style.StyleName);
            continue;
        }
        // The index must be valid in styles. 0 always is, since the loop only runs when there is a
        // style; a baseOf that returns 1 has to check the size itself.
        const int base = baseOf(style);
        style.BaseStyleNo = base;
        const QString baseName = styles[std::size_t(base)].StyleName;
        // A name survives if it is the base name plus a suffix and is still free. After standard
        // "Normal", an added "Normal.2" stays, "Body" becomes "Normal.1", and a further "normal.2"
        // finds 1 and 2 taken and becomes "Normal.3".
        if (!(strippedName(style.StyleName).compare(baseName, Qt::CaseInsensitive) == 0
              && !names.contains(style.StyleName))) {
            // Takes the lowest free number, so gaps left by kept names are filled. The search ends
            // because the set is finite.
            int n = 1;
            while (names.contains(baseName + QLatin1Char('.') + QString::number(n)))
                ++n;
            style.StyleName = baseName + QLatin1Char('.') + QString::number(n);
        }
        names.insert(style.StyleName);
    }
}

// The style that SaveStyles compares with. An index outside the sheet falls back to the first
// style, so the vector must not be empty; the callers are looping over it, which ensures that.
template <typename Style>
const Style &baseStyle(const std::vector<Style> &styles, const Style &style)
{
    const int base = style.BaseStyleNo;
    if (base >= 0 && std::size_t(base) < styles.size())
        return styles[std::size_t(base)];
    return styles.front();
}

// Builds a text style as a copy of its base with the attributes present laid over it, then appends
// it to the sheet. Because the base is looked up in the sheet as it stands, a font can build on
// one that comes earlier in the same section, but not on a later one.
void loadTextStyle(const XmlNode &e, RichStyleSheet &sheet)
{
    RichTextStyle style;
    const int base = findStyle(sheet.TextStyles, attr(e, "base"));
    if (base >= 0) {
        style = sheet.TextStyles[std::size_t(base)];
        // The copy brings the base's Standard flag with it. Left set, it would make SaveStyles
        // skip this style and could keep RemoveImportedStyles from dropping it.
        style.Standard = false;
    }
    // Without a name the style keeps the one copied from its base; MakeStyleNamesUnique later
    // tells the two apart.
    if (has(e, "name"))
        style.StyleName = attr(e, "name");
    if (has(e, "fontname"))
        style.FontName = attr(e, "fontname");
    readColor(e, "backcolor", style.BackColor);
    readInt(e, "charscale", style.CharScale);
    readInt(e, "charspacing", style.CharSpacing);
    readColor(e, "color", style.Color);
    readInt(e, "nextstyleno", style.NextStyleNo);
    readInt(e, "size", style.Size);
    readInt(e, "vshift", style.VShift);
    style.Unicode = AttrToBool(attr(e, "unicode"), style.Unicode);
    // An identifier that yields no charset leaves the inherited one in place.
    if (const std::optional<int> charset = IdentToCharset(attr(e, "charset")))
        style.Charset = *charset;
    readFlag(e, "bold", style.Bold);
    readFlag(e, "italic", style.Italic);
    readFlag(e, "underline", style.Underline);
    readFlag(e, "strikeout", style.StrikeOut);
    readFlag(e, "overline", style.Overline);
    readFlag(e, "allcaps", style.AllCaps);
    sheet.TextStyles.push_back(style);
}

} // namespace

// Drops what documents have added to the sheet, so that loading another styles section does not
// pile up on the last one.
void TZynProblem::RemoveImportedStyles()
{
    RichStyleSheet &sheet = *FStyleSheet;
    // Generic, so that one test serves both style types. A standard style goes too if its name
    // starts with "EX_" in exactly that case.
    auto imported = [](const auto &style) {
        return !style.Standard || style.StyleName.startsWith(QLatin1String("EX_"), Qt::CaseSensitive);
    };
    std::erase_if(sheet.TextStyles, imported);
    std::erase_if(sheet.ParaStyles, imported);
    // The erasing may have taken styles the sheet has to have, so they are ensured again before
    // anyone looks up a base.
    sheet.ensureBaseStyles();
}

void TZynProblem::LoadStyles(const XmlNode &Element)
{
    // Must precede the loop: a style left from an earlier load could otherwise be found as a base
    // before the one this document defines.
    RemoveImportedStyles();
    RichStyleSheet &sheet = *FStyleSheet;
    for (const XmlNode &e : Element.childElements()) {
        if (e.nameIs("font")) {
            loadTextStyle(e, sheet);
            continue;
        }
        if (!e.nameIs("para"))
            continue;

        // Same scheme as loadTextStyle: start from defaults or a copy of the base, clear Standard,
        // then overlay the attributes. The name is read before the tabs because the tab warning
        // quotes it.
        RichParaStyle style;
        const int base = findStyle(sheet.ParaStyles, attr(e, "base"));
        if (base >= 0) {
            style = sheet.ParaStyles[std::size_t(base)];
            style.Standard = false;
        }
        if (has(e, "name"))
            style.StyleName = attr(e, "name");
        for (const XmlNode &t : e.childElements()) {
            if (!t.nameIs("tab"))
                continue;
            RichTabStop tab;
            if (has(t, "position")) {
                const std::optional<int> position = TextToInt(NumberAttr(t, "position", TNumberReading::Integer, true));
                // A position that is present but unreadable is reported and the tab is still
                // added. An absent position gives no warning.
                if (position)
                    tab.Position = *position;
                else
                    AddWarning(QStringLiteral("Tab position \"%1\" of paragraph style \"%2\" is not an integer%3; 0 is used.")
                                   .arg(attr(t, "position"), style.StyleName,
                                        ExponentInWholeNumber(QStringView(attr(t, "position")).trimmed())));
            }
            // The default of -1 marks "no match", so a missing or unknown alignment leaves the
            // tab's own default.
            const int align = AttrToIndex(attr(t, "align"), tabAlignNames(), -1);
            if (align >= 0)
                tab.Align = RichTabAlign(align);
            if (!attr(t, "leader").isEmpty())
                tab.Leader = attr(t, "leader");
            style.Tabs.push_back(tab);
        }
        // These two flags are not inherited: when absent they become false even if the base has
        // them set. SaveStyles matches this by writing them whenever they are true, without
        // comparing with the base.
        style.KeepLinesTogether = AttrToBool(attr(e, "keeplinestogether"), false);
        style.KeepWithNext = AttrToBool(attr(e, "keepwithnext"), false);
        readEnum(e, "align", alignNames(), style.Alignment);
        readInt(e, "backleftoffset", style.Background.Offsets.Left);
        readInt(e, "backrightoffset", style.Background.Offsets.Right);
        readInt(e, "backtopoffset", style.Background.Offsets.Top);
        readInt(e, "backbottomoffset", style.Background.Offsets.Bottom);
        readColor(e, "backcolor", style.Background.Color);
        readInt(e, "borderleftoffset", style.Border.Offsets.Left);
        readInt(e, "borderrightoffset", style.Border.Offsets.Right);
        readInt(e, "bordertopoffset", style.Border.Offsets.Top);
        readInt(e, "borderbottomoffset", style.Border.Offsets.Bottom);
        readColor(e, "bordercolor", style.Border.Color);
        readInt(e, "borderintwidth", style.Border.InternalWidth);
        readEnum(e, "borderstyle", borderStyleNames(), style.Border.Style);
        style.Border.VisibleBorders.Left = AttrToBool(attr(e, "borderleftvisible"), style.Border.VisibleBorders.Left);
        style.Border.VisibleBorders.Right = AttrToBool(attr(e, "borderrightvisible"), style.Border.VisibleBorders.Right);
        style.Border.VisibleBorders.Top = AttrToBool(attr(e, "bordertopvisible"), style.Border.VisibleBorders.Top);
        style.Border.VisibleBorders.Bottom = AttrToBool(attr(e, "borderbottomvisible"), style.Border.VisibleBorders.Bottom);
        readInt(e, "borderwidth", style.Border.Width);
        readInt(e, "firstindent", style.FirstIndent);
        readInt(e, "linespacing", style.LineSpacing);
        readEnum(e, "linespacingtype", lineSpacingTypeNames(), style.LineSpacingType);
        readInt(e, "leftindent", style.LeftIndent);
        readInt(e, "nextparano", style.NextParaNo);
        readInt(e, "rightindent", style.RightIndent);
        readInt(e, "spaceafter", style.SpaceAfter);
        readInt(e, "spacebefore", style.SpaceBefore);
        readFlag(e, "nowrap", style.NoWrap);
        sheet.ParaStyles.push_back(style);
    }
}

// Writes each style that is not standard as its differences from its base. If the base has size 10
// and the style 12, size="12" is written; if both have 10, nothing is, and the load copies
// whatever size the base then has.
void TZynProblem::SaveStyles(XmlNode &Element)
{
    // Has to run first: it sets the BaseStyleNo that baseStyle follows and settles the names
    // written as "name" and "base". It works on the problem's own sheet, so saving can rename
    // styles in use.
    MakeStyleNamesUnique(nullptr);
    const RichStyleSheet &sheet = *FStyleSheet;

    for (const RichTextStyle &s : sheet.TextStyles) {
        if (s.Standard)
            continue;
        const RichTextStyle &b = baseStyle(sheet.TextStyles, s);
        XmlNode e = Element.appendElement(QStringLiteral("font"));
        if (s.StyleName != QLatin1String("name"))
            e.setAttribute(QStringLiteral("name"), s.StyleName);
        // Written even when nothing differs, since the load needs it to find the style that
        // supplies the omitted values.
        e.setAttribute(QStringLiteral("base"), b.StyleName);
        if (s.BackColor != b.BackColor)
            writeColor(e, "backcolor", s.BackColor);
        if (s.CharScale != b.CharScale)
            writeInt(e, "charscale", s.CharScale);
        if (s.Charset != b.Charset)
            if (const std::optional<QString> ident = CharsetToIdent(s.Charset))
                e.setAttribute(QStringLiteral("charset"), *ident);
        if (s.Color != b.Color)
            writeColor(e, "color", s.Color);
        // Compared without case, so "arial" over a base of "Arial" is no difference.
        if (s.FontName.compare(b.FontName, Qt::CaseInsensitive) != 0)
            e.setAttribute(QStringLiteral("fontname"), s.FontName);
        if (s.NextStyleNo != b.NextStyleNo)
            writeInt(e, "nextstyleno", s.NextStyleNo);
        if (s.Size != b.Size)
            writeInt(e, "size", s.Size);
        if (s.Bold != b.Bold)
            writeBool(e, "bold", s.Bold);
        if (s.Italic != b.Italic)
            writeBool(e, "italic", s.Italic);
        if (s.Underline != b.Underline)
            writeBool(e, "underline", s.Underline);
        if (s.StrikeOut != b.StrikeOut)
            writeBool(e, "strikeout", s.StrikeOut);
        if (s.Overline != b.Overline)
            writeBool(e, "overline", s.Overline);
        if (s.AllCaps != b.AllCaps)
            writeBool(e, "allcaps", s.AllCaps);
        if (s.Unicode != b.Unicode)
            writeBool(e, "unicode", s.Unicode);
        if (s.VShift != b.VShift)
            writeInt(e, "vshift", s.VShift);
        if (s.CharSpacing != 0)
            writeInt(e, "charspacing", s.CharSpacing);
    }

    for (const RichParaStyle &s : sheet.ParaStyles) {
        if (s.Standard)
            continue;
        const RichParaStyle &b = baseStyle(sheet.ParaStyles, s);
        XmlNode e = Element.appendElement(QStringLiteral("para"));
        if (s.StyleName != QLatin1String("name"))
            e.setAttribute(QStringLiteral("name"), s.StyleName);
        e.setAttribute(QStringLiteral("base"), b.StyleName);
        // value() turns the enumerator back into its name and gives an empty string, not a failed
        // access, for an index outside the list.
        if (s.Alignment != b.Alignment)
            e.setAttribute(QStringLiteral("align"), alignNames().value(int(s.Alignment)));
        const RichRectOffsets &bo = s.Background.Offsets, &bbo = b.Background.Offsets;
        if (bo.Left != bbo.Left)
            writeInt(e, "backleftoffset", bo.Left);
        if (bo.Right != bbo.Right)
            writeInt(e, "backrightoffset", bo.Right);
        if (bo.Top != bbo.Top)
            writeInt(e, "backtopoffset", bo.Top);
        if (bo.Bottom != bbo.Bottom)
            writeInt(e, "backbottomoffset", bo.Bottom);
        if (s.Background.Color != b.Background.Color)
            writeColor(e, "backcolor", s.Background.Color);
        const RichParaBorder &br = s.Border, &bbr = b.Border;
        if (br.Offsets.Left != bbr.Offsets.Left)
            writeInt(e, "borderleftoffset", br.Offsets.Left);
        if (br.Offsets.Right != bbr.Offsets.Right)
            writeInt(e, "borderrightoffset", br.Offsets.Right);
        if (br.Offsets.Top != bbr.Offsets.Top)
            writeInt(e, "bordertopoffset", br.Offsets.Top);
        if (br.Offsets.Bottom != bbr.Offsets.Bottom)
            writeInt(e, "borderbottomoffset", br.Offsets.Bottom);
        if (br.Color != bbr.Color)
            writeColor(e, "bordercolor", br.Color);
        if (br.InternalWidth != bbr.InternalWidth)
            writeInt(e, "borderintwidth", br.InternalWidth);
        if (br.Style != bbr.Style)
            e.setAttribute(QStringLiteral("borderstyle"), borderStyleNames().value(int(br.Style)));
        if (br.VisibleBorders.Left != bbr.VisibleBorders.Left)
            writeBool(e, "borderleftvisible", br.VisibleBorders.Left);
        if (br.VisibleBorders.Right != bbr.VisibleBorders.Right)
            writeBool(e, "borderrightvisible", br.VisibleBorders.Right);
        if (br.VisibleBorders.Top != bbr.VisibleBorders.Top)
            writeBool(e, "bordertopvisible", br.VisibleBorders.Top);
        if (br.VisibleBorders.Bottom != bbr.VisibleBorders.Bottom)
            writeBool(e, "borderbottomvisible", br.VisibleBorders.Bottom);
        if (br.Width != bbr.Width)
            writeInt(e, "borderwidth", br.Width);
        if (s.FirstIndent != b.FirstIndent)
            writeInt(e, "firstindent", s.FirstIndent);
        if (s.LineSpacing != b.LineSpacing)
            writeInt(e, "linespacing", s.LineSpacing);
        if (s.LineSpacingType != b.LineSpacingType)
            e.setAttribute(QStringLiteral("linespacingtype"), lineSpacingTypeNames().value(int(s.LineSpacingType)));
        if (s.LeftIndent != b.LeftIndent)
            writeInt(e, "leftindent", s.LeftIndent);
        if (s.NextParaNo != b.NextParaNo)
            writeInt(e, "nextparano", s.NextParaNo);
        if (s.NoWrap != b.NoWrap)
            writeBool(e, "nowrap", s.NoWrap);
        if (s.RightIndent != b.RightIndent)
            writeInt(e, "rightindent", s.RightIndent);
        if (s.SpaceAfter != b.SpaceAfter)
            writeInt(e, "spaceafter", s.SpaceAfter);
        if (s.SpaceBefore != b.SpaceBefore)
            writeInt(e, "spacebefore", s.SpaceBefore);
        if (s.KeepLinesTogether)
            writeBool(e, "keeplinestogether", true);
        if (s.KeepWithNext)
            writeBool(e, "keepwithnext", true);
        for (const RichTabStop &tab : s.Tabs) {
            XmlNode t = e.appendElement(QStringLiteral("tab"));
            writeInt(t, "position", tab.Position);
            if (tab.Align != RichTabAlign::Left)
                t.setAttribute(QStringLiteral("align"), tabAlignNames().value(int(tab.Align)));
            // The load ignores an empty leader as well, so leaving it out loses nothing.
            if (!tab.Leader.isEmpty())
                t.setAttribute(QStringLiteral("leader"), tab.Leader);
        }
    }
}

// Gives every style in the sheet a name of its own and links the added ones to a base. A null
// Sheet means the problem's own sheet. Text and paragraph styles are separate passes, so a name
// may occur once in each kind.
void TZynProblem::MakeStyleNamesUnique(RichStyleSheet *Sheet)
{
    RichStyleSheet &sheet = Sheet ? *Sheet : *FStyleSheet;
    // The passes below use the first styles as bases, so these have to be in place before any name
    // is compared.
    sheet.ensureBaseStyles();
    const std::vector<RichTextStyle> &text = sheet.TextStyles;
    // Picks base 1 only when the font matches the second style and not the first. With "Arial" at
    // 0 and "Courier New" at 1, a "courier new" style gets base 1 and a "Times" style base 0. The
    // pass changes names and base numbers but no fonts, so reading the same vector through text is
    // stable.
    makeUnique(sheet.TextStyles, [&text](const RichTextStyle &style) {
        if (text.size() > 1 && style.FontName.compare(text[0].FontName, Qt::CaseInsensitive) != 0
            && style.FontName.compare(text[1].FontName, Qt::CaseInsensitive) == 0)
            return 1;
        return 0;
    });
    // Paragraph styles all fall back to the first one, whatever base the document named.
    makeUnique(sheet.ParaStyles, [](const RichParaStyle &) { return 0; });
}
