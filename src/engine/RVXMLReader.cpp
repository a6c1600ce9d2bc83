// The reading half of the rich-text XML routines (LoadRVDocumentXml).
#include "engine/RVXMLBase.h"
#include "engine/RVXMLRoutines.h"
#include "engine/RVXMLValues.h"
#include "engine/ZynRVControlItemInfo.h"
#include "platform/RichBreakItem.h"
#include "platform/RichBulletItem.h"
#include "platform/RichDocument.h"
#include "platform/RichHotspotItem.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichPrintSettings.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"

#include <QHash>

#include <iterator>
#include <type_traits>

using namespace rvxml;

namespace {

// The defaults that items naming no style take; a "default" element changes
// them. Styles found by name are numbers of the view's sheet already; the
// others are numbers of the document and go through the style maps.
struct Defaults {
    // This number and the flag below it form a pair and must change together. With the flag false,
    // the number is an index into the document's own font list and still has to go through
    // FTextMap; with it true, it already points into the sheet and must not be mapped again.
    int StyleNo = 0;
    bool StyleFromName = false;
    int ParaNo = 0;
    bool ParaFromName = false;
    RichVAlign VAlign = RichVAlign::Baseline;
    TColor BreakColor = clNone;
    // Starting width for a break item that gives none. A "breakwidth" on a default element
    // replaces it, and a "width" on the break itself replaces it for that one item.
    int BreakWidth = 1;
};

// A style number being read and whether it came from a style name.
struct StyleRef {
    // -1 stands for "no style of its own" and is what byName returns for a name that the sheet
    // does not hold. resolveText and resolvePara turn it into the current default.
    int No;
    bool FromName;
};

// A name in lower case, for comparing with the format's names. Most names
// are lower case already and come back shared; a short ASCII name in other
// letter case is lowered here and, being one of the format's names almost
// always, shares that name's text (QString::toLower made a new text for it).
QString lower(const QString &s)
{
    // The pointer is read only below n, so the text need not end in a null character.
    const char16_t *chars = QStringView(s).utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    // The scan stops at the first capital or non-ASCII character. Reaching the end means there is
    // nothing to lower, and the string itself is returned without a new allocation.
    while (i < n && chars[i] < 128 && !(chars[i] >= u'A' && chars[i] <= u'Z'))
        ++i;
    if (i == n)
        return s;
    // A stack buffer avoids a heap allocation for short names. Names longer than 32 characters
    // take the general toLower path instead.
    char16_t lowered[32];
    if (n > qsizetype(std::size(lowered)))
        return s.toLower();
    // The copy starts again at 0, so the part already scanned is included. For "FontName" the scan
    // stops at 0 and this loop builds "fontname". A non-ASCII character further on sends the whole
    // name to toLower, because the arithmetic below is right for A to Z alone.
    for (qsizetype j = 0; j < n; ++j) {
        const char16_t c = chars[j];
        if (c >= 128)
            return s.toLower();
        lowered[j] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    // The view points into the stack buffer above, so the string returned here must not refer to
    // that memory.
    return TXMLTree::KnownName(QStringView(lowered, n));
}

// Calls Visit with the name, in lower case, and the value of every
// attribute of an element, in order.
template <class Visit> void forEachAttribute(const TXMLTag &El, Visit &&visit)
{
    // Visiting in document order has two effects that callers rely on: a later attribute that sets
    // the same field overrides an earlier one, and an attribute that depends on another (a picture
    // class before its data) sees it only if it was written first.
    for (int i = 0; i < El.Attributes.Count(); ++i) {
        const TXMLAttr *a = El.Attributes.GetItem(i);
        visit(lower(a->Name), a->Value);
    }
}

// Attributes that each set one field from their value, in tables per
// element: a Boolean (a text that is none keeps the field), a number (a text
// that is no number keeps the field), a colour or a text.
template <class T> struct FlagAttr {
    // Names are compared exactly with names that forEachAttribute has already lowered, so an entry
    // in any of these tables must be written in lower case or it will never match.
    QStringView Name;
    bool T::*Field;
};
template <class T> struct NumberAttr {
    QStringView Name;
    int T::*Field;
};
template <class T> struct ColorAttr {
    QStringView Name;
    TColor T::*Field;
};
template <class T> struct TextAttr {
    QStringView Name;
    QString T::*Field;
};

// Searches one table from the top and stops at the first entry with this name. The result tells
// whether the name was recognised, not whether the value was usable: a flag with an unreadable
// value still returns true, so callers do not go on to try the name elsewhere.
template <class T, class Row, std::size_t N>
bool setFromTable(T &Object, const QString &Name, const QString &V, const Row (&Table)[N])
{
    for (const Row &a : Table) {
        if (Name != a.Name)
            continue;
        auto &field = Object.*a.Field;
        // The row type picks the conversion at compile time, so each table instantiates just the
        // branch that suits its field type. A row type that is none of the first three ends in the
        // last branch and is assigned as plain text.
        if constexpr (std::is_same_v<Row, FlagAttr<T>>) {
            if (const auto b = toBool(V))
                field = *b;
        } else if constexpr (std::is_same_v<Row, NumberAttr<T>>) {
            field = intOr(V, field);
        } else if constexpr (std::is_same_v<Row, ColorAttr<T>>) {
            // Unlike the flag and number branches, this one passes no old value along, so the
            // field takes whatever the conversion returns.
            field = colorStrict(V);
        } else {
            field = V;
        }
        return true;
    }
    return false;
}

// Sets the field of Object that Name names in one of the tables; false when
// it names none.
template <class T, class... Tables>
bool setNamedField(T &Object, const QString &Name, const QString &V, const Tables &...Table)
{
    // The fold tries the tables from left to right and stops at the first that knows the name. A
    // name must therefore not stand in two tables of the same call, since the later entry would
    // never be reached.
    return (setFromTable(Object, Name, V, Table) || ...);
}

// The font tables are used together by readFont. Font attributes that need a list of names or a
// special conversion, "charset" and "bidimode", are handled there and not in a table.
constexpr TextAttr<RichTextStyle> kFontTexts[] = {
    {u"name", &RichTextStyle::StyleName}, {u"fontname", &RichTextStyle::FontName},
};
constexpr NumberAttr<RichTextStyle> kFontNumbers[] = {
    {u"size", &RichTextStyle::Size}, {u"charscale", &RichTextStyle::CharScale},
    {u"charspacing", &RichTextStyle::CharSpacing}, {u"vshift", &RichTextStyle::VShift},
    {u"nextstyleno", &RichTextStyle::NextStyleNo},
};
constexpr ColorAttr<RichTextStyle> kFontColors[] = {
    {u"color", &RichTextStyle::Color}, {u"backcolor", &RichTextStyle::BackColor},
    {u"hovercolor", &RichTextStyle::HoverColor}, {u"hoverbackcolor", &RichTextStyle::HoverBackColor},
};
// Several attribute names differ from the fields they set, for example "styleautoswitchprotect"
// for NoAutoSwitch. The spelling on the left is what documents contain, so renaming a field must
// leave it unchanged.
constexpr FlagAttr<RichTextStyle> kFontFlags[] = {
    {u"bold", &RichTextStyle::Bold}, {u"italic", &RichTextStyle::Italic}, {u"underline", &RichTextStyle::Underline},
    {u"strikeout", &RichTextStyle::StrikeOut}, {u"overline", &RichTextStyle::Overline},
    {u"allcaps", &RichTextStyle::AllCaps}, {u"jump", &RichTextStyle::Jump}, {u"standard", &RichTextStyle::Standard},
    {u"unicode", &RichTextStyle::Unicode}, {u"rtfcode", &RichTextStyle::RtfCode},
    {u"htmlcode", &RichTextStyle::HtmlCode}, {u"stylechangeprotect", &RichTextStyle::StyleChangeProtect},
    {u"texteditingprotect", &RichTextStyle::TextEditingProtect},
    {u"textdeleteprotect", &RichTextStyle::TextDeleteProtect},
    {u"textconcateprotect", &RichTextStyle::ConcatenationProtect},
    {u"styleautoswitchprotect", &RichTextStyle::NoAutoSwitch}, {u"parastartprotect", &RichTextStyle::ParaStartProtect},
    {u"sticking", &RichTextStyle::Sticking}, {u"sticktotop", &RichTextStyle::StickToTop},
    {u"sticktobottom", &RichTextStyle::StickToBottom},
};

constexpr TextAttr<RichParaStyle> kParaTexts[] = {{u"name", &RichParaStyle::StyleName}};
constexpr NumberAttr<RichParaStyle> kParaNumbers[] = {
    {u"firstindent", &RichParaStyle::FirstIndent}, {u"leftindent", &RichParaStyle::LeftIndent},
    {u"rightindent", &RichParaStyle::RightIndent}, {u"spacebefore", &RichParaStyle::SpaceBefore},
    {u"spaceafter", &RichParaStyle::SpaceAfter}, {u"linespacing", &RichParaStyle::LineSpacing},
    {u"nextparano", &RichParaStyle::NextParaNo},
};
// "wrap" is left out on purpose of the table's form: it sets NoWrap to the opposite value, which a
// plain flag entry cannot express, so readPara deals with it.
constexpr FlagAttr<RichParaStyle> kParaFlags[] = {
    {u"standard", &RichParaStyle::Standard}, {u"readonly", &RichParaStyle::ReadOnly},
    {u"styleprotect", &RichParaStyle::StyleProtect}, {u"ignoreenter", &RichParaStyle::IgnoreEnter},
    {u"keeplinestogether", &RichParaStyle::KeepLinesTogether}, {u"keepwithnext", &RichParaStyle::KeepWithNext},
};
// Each border and background table belongs to the nested object that holds its fields. readPara
// passes s.Border, s.Border.Offsets, s.Border.VisibleBorders and so on beside the matching table.
constexpr ColorAttr<RichParaBorder> kBorderColors[] = {{u"bordercolor", &RichParaBorder::Color}};
constexpr NumberAttr<RichParaBorder> kBorderNumbers[] = {
    {u"borderwidth", &RichParaBorder::Width}, {u"borderintwidth", &RichParaBorder::InternalWidth},
};
constexpr NumberAttr<RichRectOffsets> kBorderOffsets[] = {
    {u"borderleftoffset", &RichRectOffsets::Left}, {u"bordertopoffset", &RichRectOffsets::Top},
    {u"borderrightoffset", &RichRectOffsets::Right}, {u"borderbottomoffset", &RichRectOffsets::Bottom},
};
constexpr FlagAttr<RichBorderSides> kBorderSides[] = {
    {u"borderleftvisible", &RichBorderSides::Left}, {u"bordertopvisible", &RichBorderSides::Top},
    {u"borderrightvisible", &RichBorderSides::Right}, {u"borderbottomvisible", &RichBorderSides::Bottom},
};
constexpr ColorAttr<RichParaBackground> kBackColors[] = {{u"backcolor", &RichParaBackground::Color}};
// This has the same row type as kBorderOffsets, so the compiler would accept one in place of the
// other. The object passed with the table decides whether border or background offsets change.
constexpr NumberAttr<RichRectOffsets> kBackOffsets[] = {
    {u"backleftoffset", &RichRectOffsets::Left}, {u"backtopoffset", &RichRectOffsets::Top},
    {u"backrightoffset", &RichRectOffsets::Right}, {u"backbottomoffset", &RichRectOffsets::Bottom},
};

// Tables for one "marker" element of a list. The list type, alignment, character set, the
// hexadecimal format string and the pictures need more than a single conversion and are handled in
// readListLevel.
constexpr TextAttr<RichListLevel> kLevelTexts[] = {
    {u"formatstr", &RichListLevel::FormatString}, {u"fontname", &RichListLevel::FontName},
};
constexpr NumberAttr<RichListLevel> kLevelNumbers[] = {
    {u"leftindent", &RichListLevel::LeftIndent}, {u"markerindent", &RichListLevel::MarkerIndent},
    {u"firstindent", &RichListLevel::FirstIndent}, {u"fontsize", &RichListLevel::FontSize},
};
constexpr ColorAttr<RichListLevel> kLevelColors[] = {{u"fontcolor", &RichListLevel::FontColor}};
constexpr FlagAttr<RichListLevel> kLevelFlags[] = {
    {u"continuous", &RichListLevel::Continuous}, {u"levelreset", &RichListLevel::LevelReset},
    {u"legalstylenumbering", &RichListLevel::LegalStyleNumbering}, {u"fontbold", &RichListLevel::FontBold},
    {u"fontitalic", &RichListLevel::FontItalic}, {u"fontunderline", &RichListLevel::FontUnderline},
    {u"fontstrikeout", &RichListLevel::FontStrikeOut},
};

constexpr NumberAttr<RichPrintSettings> kPrintNumbers[] = {
    {u"leftmargin", &RichPrintSettings::LeftMarginMM}, {u"topmargin", &RichPrintSettings::TopMarginMM},
    {u"rightmargin", &RichPrintSettings::RightMarginMM}, {u"bottommargin", &RichPrintSettings::BottomMarginMM},
    {u"headermarginy", &RichPrintSettings::HeaderYMM}, {u"footermarginy", &RichPrintSettings::FooterYMM},
};
// "printback" is missing here because it is stored inverted, as TransparentBackground; readPrint
// handles it.
constexpr FlagAttr<RichPrintSettings> kPrintFlags[] = {
    {u"mirrormargins", &RichPrintSettings::MirrorMargins}, {u"previewcorrect", &RichPrintSettings::PreviewCorrection},
};

using RichDocProps = RichDocumentProperties;
constexpr ColorAttr<RichDocProps> kDocColors[] = {{u"backcolor", &RichDocProps::Color}};
constexpr NumberAttr<RichDocProps> kDocNumbers[] = {
    {u"vsmallstep", &RichDocProps::VSmallStep}, {u"maxtextwidth", &RichDocProps::MaxTextWidth},
    {u"mintextwidth", &RichDocProps::MinTextWidth}, {u"leftmargin", &RichDocProps::LeftMargin},
    {u"rightmargin", &RichDocProps::RightMargin}, {u"topmargin", &RichDocProps::TopMargin},
    {u"bottommargin", &RichDocProps::BottomMargin},
};
// These write straight into the view's properties through readDocProps. "rtftransformjpeg" and
// "ignoretab" are handled there, since their fields hold the opposite of the attribute.
constexpr FlagAttr<RichDocProps> kDocFlags[] = {
    {u"hscrollbarvisible", &RichDocProps::HScrollBarVisible}, {u"vscrollbarvisible", &RichDocProps::VScrollBarVisible},
    {u"scrolltoend", &RichDocProps::ScrollToEnd}, {u"singleclick", &RichDocProps::SingleClick},
    {u"clienttextwidth", &RichDocProps::ClientTextWidth}, {u"showcheckpoints", &RichDocProps::ShowCheckpoints},
    {u"showpagebreaks", &RichDocProps::ShowPageBreaks}, {u"autocopytext", &RichDocProps::AutoCopyText},
    {u"autocopyunitext", &RichDocProps::AutoCopyUnicodeText}, {u"autocopyrtf", &RichDocProps::AutoCopyRTF},
    {u"autocopyrvf", &RichDocProps::AutoCopyRVF}, {u"autocopyimage", &RichDocProps::AutoCopyImage},
    {u"formatinvalidate", &RichDocProps::FormatInvalidate}, {u"dblclickselectword", &RichDocProps::DblClickSelectsWord},
    {u"rightclickdeselect", &RichDocProps::RClickDeselects}, {u"rtfsavestylesheet", &RichDocProps::RTFSaveStyleSheet},
    {u"rtfunicodetoansi", &RichDocProps::RTFDuplicateUnicode}, {u"rtfemftowmf", &RichDocProps::RTFSaveEMFAsWMF},
    {u"rvfautosaveimages", &RichDocProps::RVFAutoSaveImages},
    {u"rvfautosavecontrols", &RichDocProps::RVFAutoSaveControls},
    {u"rvfusestylenames", &RichDocProps::RVFUseStyleNames}, {u"rvfsavetextstyles", &RichDocProps::RVFSaveTextStyles},
    {u"rvfsaveparastyles", &RichDocProps::RVFSaveParaStyles}, {u"rvfsavebinary", &RichDocProps::RVFSaveBinary},
    {u"rvfsavebackground", &RichDocProps::RVFSaveBackground}, {u"rvfsavelayout", &RichDocProps::RVFSaveLayout},
    {u"allowselection", &RichDocProps::AllowSelection},
    {u"cleartagbystylechange", &RichDocProps::ClearTagOnStyleChange}, {u"ctrljump", &RichDocProps::CtrlJump},
    {u"ignoreenter", &RichDocProps::IgnoreEnter}, {u"langautoswitch", &RichDocProps::LangAutoSwitch},
};

constexpr TextAttr<RichTableItem> kTableTexts[] = {
    {u"textsavecolsep", &RichTableItem::TextColSeparator}, {u"textsaverowsep", &RichTableItem::TextRowSeparator},
    {u"imagefilename", &RichTableItem::BackgroundImageFileName},
};
constexpr NumberAttr<RichTableItem> kTableNumbers[] = {
    {u"width", &RichTableItem::BestWidth}, {u"borderwidth", &RichTableItem::BorderWidth},
    {u"borderhspacing", &RichTableItem::BorderHSpacing}, {u"bordervspacing", &RichTableItem::BorderVSpacing},
    {u"cellborderwidth", &RichTableItem::CellBorderWidth}, {u"cellhspacing", &RichTableItem::CellHSpacing},
    {u"cellvspacing", &RichTableItem::CellVSpacing}, {u"cellpadding", &RichTableItem::CellPadding},
    {u"hrulewidth", &RichTableItem::HRuleWidth}, {u"vrulewidth", &RichTableItem::VRuleWidth},
    {u"headerrowcount", &RichTableItem::HeaderRowCount},
};
constexpr ColorAttr<RichTableItem> kTableColors[] = {
    {u"color", &RichTableItem::Color}, {u"bordercolor", &RichTableItem::BorderColor},
    {u"borderlightcolor", &RichTableItem::BorderLightColor}, {u"cellbordercolor", &RichTableItem::CellBorderColor},
    {u"cellborderlightcolor", &RichTableItem::CellBorderLightColor}, {u"hrulecolor", &RichTableItem::HRuleColor},
    {u"vrulecolor", &RichTableItem::VRuleColor},
};
// Shared by all flags of a "table" element whose field has the same sense as the attribute. An
// attribute absent from the element leaves the field as the RichTableItem constructor set it.
constexpr FlagAttr<RichTableItem> kTableFlags[] = {
    {u"houtermostrule", &RichTableItem::HOutermostRule}, {u"voutermostrule", &RichTableItem::VOutermostRule},
    {u"editing", &RichTableItem::AllowEditing}, {u"rowsizing", &RichTableItem::AllowRowSizing},
    {u"colsizing", &RichTableItem::AllowColSizing}, {u"rowselect", &RichTableItem::AllowRowSelect},
    {u"colselect", &RichTableItem::AllowColSelect}, {u"rtfsavecellwidth", &RichTableItem::RTFSaveCellWidth},
    {u"rtfallowautofit", &RichTableItem::RTFAllowAutofit}, {u"hidegridlines", &RichTableItem::HideGridLines},
    {u"overlappingcorners", &RichTableItem::OverlappingCorners}, {u"cellbelowborder", &RichTableItem::CellBelowBorder},
    {u"ignorecontentwidth", &RichTableItem::IgnoreContentWidth},
    {u"ignorecontentheight", &RichTableItem::IgnoreContentHeight},
    {u"printhalftoneborders", &RichTableItem::PrintHalftoneBorders},
    {u"printsplitrows", &RichTableItem::PrintSplitRows}, {u"printwhiteback", &RichTableItem::PrintWhiteBack},
};

constexpr TextAttr<RichTableCell> kCellTexts[] = {{u"imagefilename", &RichTableCell::BackgroundImageFileName}};
constexpr NumberAttr<RichTableCell> kCellNumbers[] = {
    {u"width", &RichTableCell::BestWidth}, {u"height", &RichTableCell::BestHeight},
};
constexpr ColorAttr<RichTableCell> kCellColors[] = {
    {u"color", &RichTableCell::Color}, {u"bordercolor", &RichTableCell::BorderColor},
    {u"borderlightcolor", &RichTableCell::BorderLightColor},
};
// Cells put the side first ("leftbordervisible") while paragraphs put it in the middle
// ("borderleftvisible"). Both tables fill a RichBorderSides, but they cannot replace one another.
constexpr FlagAttr<RichBorderSides> kCellSides[] = {
    {u"leftbordervisible", &RichBorderSides::Left}, {u"rightbordervisible", &RichBorderSides::Right},
    {u"topbordervisible", &RichBorderSides::Top}, {u"bottombordervisible", &RichBorderSides::Bottom},
};

// A picture source of a hotspot or bullet: hexadecimal data or a file name.
struct BitmapSource {
    // Tells an attribute that was given with an empty value from one that was not given at all.
    bool present = false;
    bool isFile = false;
    QString value;
};

// Holds the state of one load: the view and sheet being filled, the maps from document style
// numbers to sheet numbers, the name indexes and the bullet pictures. load fills these in a fixed
// order, then readItems walks the document, calling itself through readTable for the contents of
// cells.
class Reader {
public:
    // The view must have a style sheet, because its pointer is dereferenced here. View, sheet and
    // options are kept as references and have to outlive the reader.
    Reader(RichDocument &view, const TRVXMLLoadOptions &options)
        : FView(view), FSheet(*view.styleSheet()), FOpt(options), FFiles{options.BaseFilePath, options.OnReadFile}
    {
    }

    void load(const TXMLTag &node, int &index)
    {
        // Styles come first because everything later depends on them: this call fills the number
        // maps, and the name index on the next line must see the sheet after styles have been
        // replaced or merged. A missing "style" element still has to go through it, so that the
        // maps exist.
        readStyles(node.Items.Find(QStringLiteral("style")));
        indexNames();
        // Bullet items refer to these pictures by number, so the list has to be complete before
        // any item is read.
        if (const TXMLTag *bullets = node.Items.Find(QStringLiteral("bullets")))
            readBullets(*bullets);
        if (FOpt.LoadPrint && FOpt.Print)
            if (const TXMLTag *print = node.Items.Find(QStringLiteral("print")))
                readPrint(*print, *FOpt.Print);
        // Without a "document" element the load ends here. Styles, bullets and print settings read
        // above have taken effect, and the insertion index stays as it was.
        const TXMLTag *document = node.Items.Find(QStringLiteral("document"));
        if (!document)
            return;
        if (FOpt.LoadTagMode)
            if (const TXMLAttr *a = document->Attributes.Find(QStringLiteral("stringtags")))
                if (const auto v = toBool(a->Value))
                    FView.Properties.TagsAreText = *v;
        if (FOpt.LoadBackground)
            readDocProps(*document);
        // Copied after "stringtags" has been applied, so that items and checkpoints, those in
        // table cells included, are read with the mode now in force. Taking it earlier would read
        // tags in the view's former mode.
        FTagsAreText = FView.Properties.TagsAreText;
        // The null pointer marks the outermost level, which gets a fresh set of defaults; table
        // cells pass the defaults in use instead.
        readItems(FView, *document, index, nullptr);
    }

private:
    // ------------------------------------------------------------ styles

    void identityMaps()
    {
        // Builds a map in which each number stands for itself, so three styles give {0, 1, 2}.
        // Translation then changes nothing but still rejects a number that the sheet does not
        // hold.
        auto identity = [](std::size_t n) {
            std::vector<int> map(n);
            for (std::size_t i = 0; i < n; ++i)
                map[i] = int(i);
            return map;
        };
        FTextMap = identity(FSheet.TextStyles.size());
        FParaMap = identity(FSheet.ParaStyles.size());
        FListMap = identity(FSheet.ListStyles.size());
    }

    // Reads the "style" element according to the loading mode and leaves the three maps filled on
    // each path. The rest of the reader translates document numbers through them without knowing
    // which mode was chosen.
    void readStyles(const TXMLTag *style)
    {
        // With no styles taken from the document, its style numbers are read as numbers of the
        // view's existing sheet.
        if (FOpt.StyleLoadingMode == slmIgnore || !style) {
            identityMaps();
            return;
        }
        // The two selection colours have no merge rule: if given, they overwrite those of the
        // sheet in merge and map mode as well as in replace mode.
        if (const TXMLAttr *a = style->Attributes.Find(QStringLiteral("inactiveselcolor")))
            FSheet.InactiveSelColor = colorStrict(a->Value);
        if (const TXMLAttr *a = style->Attributes.Find(QStringLiteral("inactiveseltextcolor")))
            FSheet.InactiveSelTextColor = colorStrict(a->Value);

        // Styles are gathered here before the sheet's lists are touched, so an error while reading
        // one leaves those lists as they were. The position in each vector is the number by which
        // items of the document refer to the style.
        std::vector<RichTextStyle> texts;
        std::vector<RichParaStyle> paras;
        std::vector<RichListStyle> lists;
        for (int i = 0; i < style->Items.Count(); ++i) {
            const TXMLTag &child = *style->Items.GetItem(i);
            const QString name = lower(child.Name);
            if (name == QLatin1String("font"))
                texts.push_back(readFont(child));
            else if (name == QLatin1String("para"))
                paras.push_back(readPara(child));
            else if (name == QLatin1String("list"))
                lists.push_back(readList(child));
        }
        if (FOpt.StyleLoadingMode == slmReplace) {
            FSheet.TextStyles = std::move(texts);
            FSheet.ParaStyles = std::move(paras);
            FSheet.ListStyles = std::move(lists);
            // This may change the lists, so it must run before identityMaps, which takes its sizes
            // from them.
            FSheet.ensureBaseStyles();
            identityMaps();
            return;
        }
        const RichStyleMergeMode mode =
            FOpt.StyleLoadingMode == slmMerge ? RichStyleMergeMode::Merge : RichStyleMergeMode::Map;
        // The result is indexed by document number and holds the sheet number. With FTextMap {0,
        // 5}, an item written with text style 1 ends up with sheet style 5.
        FTextMap = FSheet.mergeTextStyles(texts, mode);
        FParaMap = FSheet.mergeParaStyles(paras, mode);
        FListMap = FSheet.mergeListStyles(lists, mode);
    }

    // Starts from a default-constructed style and changes what the element names, so attributes
    // left out keep the defaults of RichTextStyle rather than those of a style already in the
    // sheet.
    RichTextStyle readFont(const TXMLTag &el)
    {
        RichTextStyle s;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (setNamedField(s, name, v, kFontTexts, kFontNumbers, kFontColors, kFontFlags))
                return;
            // An unknown character set yields no value, and the one already in the style is kept.
            if (name == QLatin1String("charset"))
                s.Charset = charset(v).value_or(s.Charset);
            else if (name == QLatin1String("bidimode"))
                setEnum(s.BiDiMode, v, kBiDiNames);
        });
        return s;
    }

    RichParaStyle readPara(const TXMLTag &el)
    {
        RichParaStyle s;
        for (int i = 0; i < el.Items.Count(); ++i) {
            const TXMLTag &tab = *el.Items.GetItem(i);
            // Children with other names are passed over without adding a stop, so the stops keep
            // the order of the "tab" elements.
            if (lower(tab.Name) != QLatin1String("tab"))
                continue;
            // A new stop for each element keeps the values of one tab from carrying over into the
            // next.
            RichTabStop stop;
            forEachAttribute(tab, [&](const QString &name, const QString &v) {
                if (name == QLatin1String("position")) stop.Position = intStrict(v);
                else if (name == QLatin1String("align")) setEnum(stop.Align, v, kTabAlignNames);
                else if (name == QLatin1String("leader")) stop.Leader = v;
            });
            s.Tabs.push_back(stop);
        }
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            // The style's own fields are tried first, then those of its nested border and
            // background objects. The chain ends at the first match; names that none of the tables
            // know go on to the enumerations below.
            if (setNamedField(s, name, v, kParaTexts, kParaNumbers, kParaFlags)
                || setNamedField(s.Border, name, v, kBorderColors, kBorderNumbers)
                || setNamedField(s.Border.Offsets, name, v, kBorderOffsets)
                || setNamedField(s.Border.VisibleBorders, name, v, kBorderSides)
                || setNamedField(s.Background, name, v, kBackColors)
                || setNamedField(s.Background.Offsets, name, v, kBackOffsets))
                return;
            if (name == QLatin1String("align")) {
                setEnum(s.Alignment, v, kAlignNames);
            } else if (name == QLatin1String("bidimode")) {
                setEnum(s.BiDiMode, v, kBiDiNames);
            } else if (name == QLatin1String("linespacingtype")) {
                setEnum(s.LineSpacingType, v, kLineSpacingNames);
            } else if (name == QLatin1String("borderstyle")) {
                setEnum(s.Border.Style, v, kBorderStyleNames);
            } else if (name == QLatin1String("wrap")) {
                // The attribute says whether to wrap and the field whether not to, hence the
                // negation. A text that is no Boolean leaves the field alone.
                if (const auto b = toBool(v))
                    s.NoWrap = !*b;
            }
        });
        return s;
    }

    RichListStyle readList(const TXMLTag &el)
    {
        RichListStyle s;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("name"))
                s.StyleName = v;
            else if (name == QLatin1String("standard"))
                s.Standard = toBool(v).value_or(s.Standard);
        });
        // Levels are numbered by the order of the "marker" elements. Other children add nothing,
        // so they do not shift the levels after them.
        for (int i = 0; i < el.Items.Count(); ++i)
            if (lower(el.Items.GetItem(i)->Name) == QLatin1String("marker"))
                s.Levels.push_back(readListLevel(*el.Items.GetItem(i)));
        return s;
    }

    // Attributes are collected first and the pictures are decoded afterwards, because decoding
    // needs the class and the list type, and either may be written after the data.
    RichListLevel readListLevel(const TXMLTag &el)
    {
        RichListLevel l;
        QString pictureClass;
        BitmapSource picture;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (setNamedField(l, name, v, kLevelTexts, kLevelNumbers, kLevelColors, kLevelFlags))
                return;
            if (name == QLatin1String("type")) setEnum(l.ListType, v, kListTypeNames);
            else if (name == QLatin1String("formatstrw")) l.FormatStringW = utf16FromHex(v);
            else if (name == QLatin1String("markeralign")) setEnum(l.MarkerAlignment, v, kMarkerAlignNames);
            else if (name == QLatin1String("fontcharset")) l.FontCharset = charset(v).value_or(l.FontCharset);
            else if (name == QLatin1String("class")) pictureClass = v;
            else if (name == QLatin1String("img")) picture = {true, false, v};
            else if (name == QLatin1String("imgsource")) picture = {true, true, v};
        });
        // If both "img" and "imgsource" are given, the one written later has replaced the other.
        // Hexadecimal data of an unknown class is dropped without an error, while a failed read
        // goes through tolerated and leaves the level without this picture.
        if (picture.present) {
            tolerated(el, [&] {
                if (picture.isFile)
                    l.Picture = pictureFromFile(FFiles, picture.value, FBudget);
                else if (RichPicture::isKnownClass(pictureClass))
                    l.Picture = RichPicture::fromData(pictureClass, hexToBytes(picture.value), FBudget);
            });
        }
        // The "img" children matter for these two list types alone, and the type is certain only
        // once all attributes have been visited.
        if (l.ListType == RichListType::ImageList || l.ListType == RichListType::ImageListCounter) {
            std::shared_ptr<RichImageList> images;
            for (int i = 0; i < el.Items.Count(); ++i) {
                const TXMLTag &img = *el.Items.GetItem(i);
                if (lower(img.Name) != QLatin1String("img"))
                    continue;
                // With a "source" attribute the image comes from a file; without one the element's
                // text holds the bitmap as hexadecimal digits.
                const TXMLAttr *source = img.Attributes.Find(QStringLiteral("source"));
                tolerated(img, [&] {
                    const QImage bitmap = readBitmap(source ? BitmapSource{true, true, source->Value}
                                                            : BitmapSource{true, false, img.Text});
                    // The first image that can be read fixes the size of the list. Because reading
                    // comes before creation, a level whose images all fail is left without a list
                    // instead of with an empty one. After a tolerated failure the following images
                    // move up by one index.
                    if (!images)
                        images = std::make_shared<RichImageList>(bitmap.width(), bitmap.height());
                    images->add(bitmap);
                });
            }
            if (images) {
                l.ImageList = std::move(images);
                l.ImageIndex = 0;
            }
        }
        return l;
    }

    // Joins bytes in pairs, low byte first: "41004200" gives 41 00 42 00 and so the text "AB". An
    // odd byte at the end is ignored. The casts to quint8 matter because a byte of 0x80 or more
    // could otherwise be negative and set the upper bits of the character.
    static QString utf16FromHex(const QString &hex)
    {
        const QByteArray bytes = hexToBytes(hex);
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
        return text;
    }

    // Maps names in lower case to sheet numbers. It has to be run again whenever the sheet's style
    // lists change, or names would lead to outdated numbers.
    void indexNames()
    {
        auto index = [](QHash<QString, int> &names, const auto &styles) {
            names.clear();
            // When names differ only in letter case or are repeated, the first style wins. With
            // "Body" at 1 and "body" at 4, the second insert finds the stored 1 and writes it back
            // instead of 4.
            for (std::size_t i = 0; i < styles.size(); ++i)
                names.insert(lower(styles[i].StyleName), names.value(lower(styles[i].StyleName), int(i)));
        };
        index(FTextNames, FSheet.TextStyles);
        index(FParaNames, FSheet.ParaStyles);
        index(FListNames, FSheet.ListStyles);
    }

    // An unknown name gives -1 with the flag false, which the resolve methods read as a request
    // for the default style. A misspelt name therefore does not raise an error.
    static StyleRef byName(const QHash<QString, int> &names, const QString &name)
    {
        const int no = names.value(lower(name), -1);
        return {no, no >= 0};
    }

    // An attribute that sets a style: by its name (the attribute named, the
    // style looked up in names) or by its number (the attribute numbered; a
    // text that is no number keeps ref). True when name was either.
    static bool styleAttr(const QString &name, const QString &v, QLatin1String named, QLatin1String numbered,
                          const QHash<QString, int> &names, StyleRef &ref)
    {
        // When an element has both the name and the number, the later one counts. An unknown name
        // also overwrites an earlier number, since it stores -1.
        if (name == named) {
            ref = byName(names, v);
        } else if (name == numbered) {
            if (const auto n = toInt(v))
                ref = {*n, false};
        } else {
            return false;
        }
        return true;
    }

    // Turns a document style number into a sheet number. With a map of three entries, 0 to 2 are
    // accepted, and 3 or any negative number raises RangeError. Callers deal with -1 beforehand if
    // it has a meaning for them.
    static int translate(const std::vector<int> &map, int no)
    {
        if (no < 0 || std::size_t(no) >= map.size())
            throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(no));
        return map[std::size_t(no)];
    }

    // Gives the sheet number for a text style reference. The default is put in place of -1 first,
    // since it may itself be a document number that needs mapping. This happens once, which is
    // enough because applyDefault never leaves -1 in the defaults.
    int resolveText(StyleRef ref, const Defaults &d) const
    {
        if (ref.No == -1)
            ref = {d.StyleNo, d.StyleFromName};
        return ref.FromName ? ref.No : translate(FTextMap, ref.No);
    }

    // The paragraph counterpart of resolveText. A number outside the document's list raises
    // RangeError here, before insertItem gets to choose a fallback.
    int resolvePara(StyleRef ref, const Defaults &d) const
    {
        if (ref.No == -1)
            ref = {d.ParaNo, d.ParaFromName};
        return ref.FromName ? ref.No : translate(FParaMap, ref.No);
    }

    // The position of the text in Names is cast straight to the enumeration, so each name table
    // must list its entries in the order of the enumeration's values, starting from 0. An unknown
    // text keeps the field. The exact flag is handed on to the lookup.
    template <typename Enum, typename Names>
    static void setEnum(Enum &field, const QString &value, const Names &names, bool exact = false)
    {
        const int i = indexOfName(value, names, exact);
        if (i >= 0)
            field = Enum(i);
    }

    // ------------------------------------------------------------ pictures

    QImage readBitmap(const BitmapSource &source)
    {
        // The caller has to check that the source is present; here an absent one would be decoded
        // like empty data. The bytes are taken as a bitmap whichever way they arrive, and the
        // pixel budget is the one shared by all pictures of this load.
        const QByteArray data = source.isFile ? fileBytes(FFiles, source.value)
                                              : hexToBytes(source.value);
        return RichPicture::fromData(QStringLiteral("TBitmap"), data, FBudget).image();
    }

    // Fills FBullets and FBulletErrors side by side, one entry in each per picture element. The
    // position among these elements is the number that a "bullet" item gives in its "img"
    // attribute.
    void readBullets(const TXMLTag &el)
    {
        for (int i = 0; i < el.Items.Count(); ++i) {
            const TXMLTag &child = *el.Items.GetItem(i);
            const QString name = lower(child.Name);
            // Other elements are skipped without taking a number. For the two accepted ones, the
            // element's name tells whether its text is hexadecimal data or a file name.
            if (name != QLatin1String("img") && name != QLatin1String("imgsource"))
                continue;
            try {
                const QImage bitmap = readBitmap({true, name == QLatin1String("imgsource"), child.Text});
                // Each picture gets a list of its own, which is why a bullet item always shows
                // image 0 of the list it is given.
                auto list = std::make_shared<RichImageList>(bitmap.width(), bitmap.height());
                list->addMaskedByCorner(bitmap);
                FBullets.push_back(std::move(list));
                FBulletErrors.push_back(QString());
            } catch (const TarnwellError &e) {
                // With an error hook the list keeps its numbering: a bullet
                // showing this picture becomes the hook's item, the rest of
                // the text is read on.
                if (!FOpt.OnItemError)
                    throw;
                // The empty place keeps later numbers right: if picture 1 of three fails, picture
                // 2 is still found at index 2. readBullet raises the message stored beside it once
                // an item asks for this picture.
                FBullets.push_back(nullptr);
                FBulletErrors.push_back(e.message());
            }
        }
    }

    // ------------------------------------------------------------ print and document

    static void readPrint(const TXMLTag &el, RichPrintSettings &p)
    {
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (setNamedField(p, name, v, kPrintNumbers, kPrintFlags))
                return;
            // The attribute asks for the background to be printed and the field for it to be
            // transparent, so the value is turned round.
            if (name == QLatin1String("printback")) {
                if (const auto b = toBool(v))
                    p.TransparentBackground = !*b;
            }
        });
    }

    void readDocProps(const TXMLTag &el)
    {
        // A reference and not a copy: attributes change the view at once, and those read before an
        // error keep their effect.
        RichDocumentProperties &p = FView.Properties;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (setNamedField(p, name, v, kDocColors, kDocNumbers, kDocFlags))
                return;
            // For attributes whose field has the opposite sense. It captures the value being
            // visited and leaves the field alone if that is no Boolean.
            auto inverted = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = !*b;
            };
            if (name == QLatin1String("backstyle")) setEnum(p.BackgroundStyle, v, kDocBackNames);
            else if (name == QLatin1String("backimg"))
                p.BackgroundBitmap = RichPicture::fromData(QStringLiteral("TBitmap"), hexToBytes(v), FBudget);
            else if (name == QLatin1String("backimgsource"))
                p.BackgroundBitmap = RichPicture::fromData(QStringLiteral("TBitmap"),
                                                           fileBytes(FFiles, v), FBudget);
            else if (name == QLatin1String("checkevent")) setEnum(p.CheckpointEvent, v, kCheckEventNames);
            else if (name == QLatin1String("bidimode")) setEnum(p.BiDiMode, v, kBiDiNames);
            else if (name == QLatin1String("rtftransformjpeg")) inverted(p.RTFSaveJpegAsJpeg);
            else if (name == QLatin1String("rtfdefaultimgformat")) setEnum(p.RTFDefaultImageFormat, v, kRTFImageNames);
            else if (name == QLatin1String("tabnavigation")) setEnum(p.TabNavigation, v, kTabNavNames);
            else if (name == QLatin1String("ignoretab")) inverted(p.AcceptTab);
        });
    }

    // ------------------------------------------------------------ items

    // The attributes every item element may carry; true when name was one.
    bool commonAttr(RichItem &item, const QString &name, const QString &v, StyleRef &para, bool deleteProtect)
    {
        // A style reference is stored in para and not in the item. The caller resolves it once all
        // attributes have been seen, because a later one may still replace it.
        if (styleAttr(name, v, QLatin1String("parastyle"), QLatin1String("parastyleno"), FParaNames, para))
            return true;
        // The tag that does not suit the current mode is ignored but still counts as recognised,
        // so it does not reach the item's own handler. Text tags need FTagsAreText and numeric
        // tags need it off.
        if (name == QLatin1String("tag")) {
            if (FTagsAreText)
                item.Tag = v;
        } else if (name == QLatin1String("tagnumber")) {
            if (!FTagsAreText)
                item.TagNumber = intOr(v, item.TagNumber);
        } else if (name == QLatin1String("hint")) {
            item.Hint = v;
        } else if (name == QLatin1String("br")) {
            // "br" controls SameAsPrev and "newpara", below, controls BR, each inverted. The
            // resemblance between one attribute's name and the other's field is misleading, so
            // take care not to swap them. insertItem may still clear either field.
            if (const auto b = toBool(v))
                item.SameAsPrev = !*b;
        } else if (name == QLatin1String("newpara")) {
            if (const auto b = toBool(v))
                item.BR = !*b;
        } else if (deleteProtect && name == QLatin1String("deleteprotect")) {
            // The caller decides whether the attribute applies. With deleteProtect false, the name
            // falls through and is reported as unknown.
            if (const auto b = toBool(v))
                item.DeleteProtect = *b;
        } else {
            return false;
        }
        return true;
    }

    // The attributes of rectangular items; true when name was one.
    static bool rectAttr(RichRectItem &item, const QString &name, const QString &v, bool spacing)
    {
        // With spacing false, a "spacing" attribute is not claimed and goes on to the item's own
        // handler. An unreadable spacing becomes 1, whereas an unreadable shift keeps its former
        // value.
        if (name == QLatin1String("valign"))
            setEnum(item.VAlign, v, kVAlignNames);
        else if (name == QLatin1String("vshift"))
            item.VShift = intOr(v, item.VShift);
        else if (name == QLatin1String("vshiftabs"))
            item.VShiftAbs = toBool(v).value_or(item.VShiftAbs);
        else if (spacing && name == QLatin1String("spacing"))
            item.Spacing = toInt(v).value_or(1);
        else
            return false;
        return true;
    }

    // The attributes of a rectangular item's element: those of every item
    // and of rectangular items, and "htmlimagesize" (off: the image's size is
    // left out of HTML) for an item with images, go to the item; each other
    // one goes to Other. Then the item takes its paragraph style, Para
    // unless the element names one.
    template <class Item, class Other>
    void readRectAttributes(const TXMLTag &el, Item &item, StyleRef para, const Defaults &d, bool spacing,
                            Other &&other)
    {
        // The order settles who owns a name. The other callback sees only what the common and
        // rectangular handlers leave, so a branch there for "tag" or "vshift", for example, would
        // never run.
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (commonAttr(item, name, v, para, true) || rectAttr(item, name, v, spacing))
                return;
            // Checked at compile time: item types without this field have no such branch, and the
            // attribute goes to their own handler like any unknown name.
            if constexpr (requires { item.NoHTMLImageSize; }) {
                if (name == QLatin1String("htmlimagesize")) {
                    if (const auto b = toBool(v))
                        item.NoHTMLImageSize = !*b;
                    return;
                }
            }
            other(name, v);
        });
        // Done after the loop because "parastyle" may stand anywhere in the element. A number
        // outside the document's list raises RangeError.
        item.ParaNo = resolvePara(para, d);
    }

    std::unique_ptr<RichItem> readText(const TXMLTag &el, bool unicode, const Defaults &d)
    {
        auto item = std::make_unique<RichTextItem>();
        // Both references begin with the current defaults, including whether these came from a
        // name, so an element without style attributes needs no special case later.
        StyleRef text{d.StyleNo, d.StyleFromName};
        StyleRef para{d.ParaNo, d.ParaFromName};
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            // What is not a text style is offered to commonAttr. Its result is not used, so
            // unknown attributes are skipped, and the false argument means that "deleteprotect"
            // has no effect on text.
            if (!styleAttr(name, v, QLatin1String("textstyle"), QLatin1String("textstyleno"), FTextNames, text))
                commonAttr(*item, name, v, para, false);
        });
        item->TextStyleNo = resolveText(text, d);
        item->ParaNo = resolvePara(para, d);
        // A tree that did not know "utext" as Unicode holds its text as 8-bit.
        item->Text = unicode && !el.TextW.isEmpty() ? el.TextW : el.Text;
        return item;
    }

    // Attaches the checkpoint to an item already in the list and inserts nothing, so the position
    // stays the same.
    void readCheck(RichItemList &data, int index, const TXMLTag &el)
    {
        // index is where the next item would go, so the checkpoint belongs to index - 1. At the
        // very start there is no item to carry it, and the element is ignored.
        if (index <= 0 || index > data.count())
            return;
        RichCheckpoint cp;
        cp.Name = el.Text;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("tag") && FTagsAreText)
                cp.Tag = v;
            else if (name == QLatin1String("tagnumber") && !FTagsAreText)
                cp.TagNumber = intOr(v, cp.TagNumber);
            else if (name == QLatin1String("vis"))
                cp.RaiseEvent = toBool(v).value_or(cp.RaiseEvent);
        });
        // The whole checkpoint is replaced: after two "check" elements in a row, the item keeps
        // the second.
        data.item(index - 1)->Checkpoint = cp;
    }

    std::unique_ptr<RichItem> readBreak(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichBreakItem>();
        // The defaults are set before the attributes are visited, so that "width" and "color" can
        // override them.
        item->Width = d.BreakWidth;
        item->Color = d.BreakColor;
        // Breaks start from document paragraph style 0 and not from the default style. The default
        // is used only if the element says -1 or names an unknown style.
        StyleRef para{0, false};
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (commonAttr(*item, name, v, para, true))
                return;
            if (name == QLatin1String("width"))
                item->Width = byteStrict(v);
            else if (name == QLatin1String("color"))
                item->Color = colorStrict(v);
        });
        item->ParaNo = resolvePara(para, d);
        return item;
    }

    // Reads "image" and "hotimage", which differ only in the flag given to the item. Picture data
    // is collected first and decoded after the loop, since the class may follow it. Data of a
    // known class is preferred; otherwise a file source is used, even if data of an unknown class
    // was present. With neither, no item results.
    std::unique_ptr<RichItem> readPicture(const TXMLTag &el, bool hot, const Defaults &d)
    {
        auto item = std::make_unique<RichPictureItem>(hot);
        item->VAlign = d.VAlign;
        QString pictureClass;
        std::optional<QString> imgData, imgFile;
        // Kept apart from the item because they apply to bitmaps alone, and the kind of picture is
        // not known until it has been decoded.
        std::optional<bool> transparent;
        std::optional<RichTransparentMode> mode;
        std::optional<TColor> transparentColor;
        readRectAttributes(el, *item, {d.ParaNo, d.ParaFromName}, d, true, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("class")) pictureClass = v;
            else if (name == QLatin1String("img")) imgData = v;
            else if (name == QLatin1String("imgsource")) imgFile = v;
            else if (name == QLatin1String("width")) item->Width = intOr(v, item->Width);
            else if (name == QLatin1String("height")) item->Height = intOr(v, item->Height);
            else if (name == QLatin1String("minheighonpage")) item->MinHeightOnPage = intOr(v, item->MinHeightOnPage);
            else if (name == QLatin1String("alt")) item->Alt = v;
            else if (name == QLatin1String("imagefilename")) item->ImageFileName = v;
            else if (name == QLatin1String("transparent")) transparent = toBool(v);
            else if (name == QLatin1String("transparentmode")) {
                // An unknown mode leaves the optional empty, so the item keeps the mode it was
                // constructed with.
                const int m = indexOfName(v, kTransparentModeNames);
                if (m >= 0)
                    mode = RichTransparentMode(m);
            }
            else if (name == QLatin1String("transparentcolor")) transparentColor = colorStrict(v);
        });
        // A class that is not known here (a metafile, say) gives no picture.
        if (imgData && RichPicture::isKnownClass(pictureClass))
            item->Picture = RichPicture::fromData(pictureClass, hexToBytes(*imgData), FBudget);
        else if (imgFile)
            item->Picture = pictureFromFile(FFiles, *imgFile, FBudget);
        else
            return nullptr;
        // The class is asked of the decoded picture and not taken from the attribute, because a
        // picture read from a file may come without one.
        if (item->Picture.className() == QLatin1String("TBitmap")) {
            item->Transparent = transparent.value_or(item->Transparent);
            item->TransparentMode = mode.value_or(item->TransparentMode);
            item->TransparentColor = transparentColor.value_or(item->TransparentColor);
        }
        item->Text = el.Text;
        return item;
    }

    std::unique_ptr<RichItem> readBullet(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichBulletItem>();
        item->VAlign = d.VAlign;
        readRectAttributes(el, *item, {d.ParaNo, d.ParaFromName}, d, true, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("img")) {
                const int n = intStrict(v);
                // The negative test has to come before the cast: -1 as an unsigned size would be a
                // huge number, and the message should name the number that was read.
                if (n < 0 || std::size_t(n) >= FBullets.size())
                    throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(n));
                // An empty place means that the picture failed in readBullets. Its stored message
                // is raised here, where guarded can pass it to the error hook together with the
                // bullet's own element.
                if (!FBullets[std::size_t(n)])
                    throw RichPictureError(FBulletErrors[std::size_t(n)]);
                // The list is shared and not copied, so several bullets with the same number use
                // one picture.
                item->ImageList = FBullets[std::size_t(n)];
                item->ImageIndex = 0;
            }
        });
        if (!item->ImageList)
            return nullptr; // a bullet without a picture shows nothing
        item->Text = el.Text;
        return item;
    }

    // Builds an image list for this item alone. The normal picture becomes image 0 and the picture
    // for the hot state, if there is one, image 1.
    std::unique_ptr<RichItem> readHotspot(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichHotspotItem>();
        item->VAlign = d.VAlign;
        BitmapSource normal, hot;
        readRectAttributes(el, *item, {d.ParaNo, d.ParaFromName}, d, true, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("img")) normal = {true, false, v};
            else if (name == QLatin1String("imgsource")) normal = {true, true, v};
            else if (name == QLatin1String("hotimg")) hot = {true, false, v};
            else if (name == QLatin1String("hotimgsource")) hot = {true, true, v};
        });
        if (!normal.present)
            return nullptr;
        // The normal picture must be read first because its size becomes the size of the list.
        const QImage normalBitmap = readBitmap(normal);
        auto list = std::make_shared<RichImageList>(normalBitmap.width(), normalBitmap.height());
        list->addMaskedByCorner(normalBitmap);
        if (hot.present)
            list->addMaskedByCorner(readBitmap(hot));
        item->ImageList = std::move(list);
        item->ImageIndex = 0;
        // Without a second picture both indexes are 0, so the item looks the same in either state
        // and never refers to an image that the list lacks.
        item->HotImageIndex = hot.present ? 1 : 0;
        item->Text = el.Text;
        return item;
    }

    // Collects the element's data and leaves the making of the control to the load hook. Without a
    // hook, or when it returns no control, the element yields no item and reading goes on.
    std::unique_ptr<RichItem> readControl(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<TZynRVControlItemInfo>();
        item->VAlign = d.VAlign;
        QString data;
        int textStyle = 0;
        readRectAttributes(el, *item, {d.ParaNo, d.ParaFromName}, d, true, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("data"))
                data = v;
            else if (name == QLatin1String("textstyleno"))
                textStyle = intOr(v, textStyle);
            else if (name == QLatin1String("textstyle"))
                textStyle = byName(FTextNames, v).No;
            // "class" is never used: controls come only from the load hook.
        });
        // -1 comes from an unknown style name or from the number itself. The default is then used,
        // translated like that of a text item.
        if (textStyle == -1)
            textStyle = resolveText({-1, false}, d);
        // A control whose stored style the sheet does not hold takes the
        // first style rather than losing the control.
        if (textStyle < 0 || std::size_t(textStyle) >= FSheet.TextStyles.size())
            textStyle = 0;

        if (!FOpt.OnLoadControl)
            return nullptr;
        // Starts as a copy, so the element's own text stays unchanged whatever becomes of the name
        // below.
        QString name = el.Text;
        std::unique_ptr<RichControl> control = FOpt.OnLoadControl(name, data);
        if (!control)
            return nullptr;
        // A control found through its data keeps that reference as its name,
        // so that writing the text again still names it.
        if (name.isEmpty())
            name = ControlNameFromData(data);
        item->Text = name;
        item->Control = std::move(control);
        item->SetTextStyleNo(textStyle);
        return item;
    }

    // The defaults are not const here, unlike in the other item readers, because "default"
    // elements inside cells change them and the change stays in force after the table.
    std::unique_ptr<RichItem> readTable(const TXMLTag &el, Defaults &d)
    {
        // The size is looked up before the other attributes, because the table must be constructed
        // with it before they can be stored. A missing or unreadable size counts as 0, and such a
        // table is left out.
        const TXMLAttr *rowsAttr = el.Attributes.Find(QStringLiteral("rows"));
        const TXMLAttr *colsAttr = el.Attributes.Find(QStringLiteral("cols"));
        const int rows = rowsAttr ? toInt(rowsAttr->Value).value_or(0) : 0;
        const int cols = colsAttr ? toInt(colsAttr->Value).value_or(0) : 0;
        if (rows <= 0 || cols <= 0)
            return nullptr;
        // Checked before anything is allocated. The product is formed in 64 bits, because two
        // accepted int values could overflow an int when multiplied.
        if (rows > kMaxTableRows || cols > kMaxTableCols || qint64(rows) * cols > kMaxTableCells)
            throw ERichViewXMLError(QStringLiteral("A table of %1 x %2 cells is too large").arg(rows).arg(cols));

        auto table = std::make_unique<RichTableItem>(rows, cols);
        StyleRef para{0, false};
        QString backClass;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            RichTableItem &t = *table;
            if (commonAttr(t, name, v, para, true)
                || setNamedField(t, name, v, kTableTexts, kTableNumbers, kTableColors, kTableFlags))
                return;
            // Names that are not enumerations end in readBackground, which does nothing with those
            // it does not know. "backstyle" is looked up with the exact flag set, unlike the two
            // border styles.
            if (name == QLatin1String("borderstyle")) setEnum(t.BorderStyle, v, kTableBorderNames);
            else if (name == QLatin1String("cellborderstyle")) setEnum(t.CellBorderStyle, v, kTableBorderNames);
            else if (name == QLatin1String("backstyle")) setEnum(t.BackgroundStyle, v, kBackStyleNames, true);
            else readBackground(name, v, backClass, t.BackgroundPicture);
        });

        for (int r = 0; r < el.Items.Count(); ++r) {
            const TXMLTag &rowEl = *el.Items.GetItem(r);
            if (lower(rowEl.Name) != QLatin1String("row"))
                continue;
            // A row beyond the declared count is an error and not a reason to grow the table. With
            // rows = 2, a row at index 2 raises RangeError; cells are checked against cols in the
            // same way.
            if (r >= rows)
                throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(r));
            if (const TXMLAttr *a = rowEl.Attributes.Find(QStringLiteral("valign")))
                setEnum(table->row(r).VAlign, a->Value, kCellVAlignNames);
            for (int c = 0; c < rowEl.Items.Count(); ++c) {
                const TXMLTag &cellEl = *rowEl.Items.GetItem(c);
                if (lower(cellEl.Name) != QLatin1String("cell"))
                    continue;
                if (c >= cols)
                    throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(c));
                RichTableCell *cell = table->cell(r, c);
                if (!cell)
                    continue; // covered by a merged cell
                // The spans are returned separately because merging is an operation of the table,
                // not of the cell whose attributes are being read.
                int rowSpan = 1, colSpan = 1;
                readCellAttributes(cellEl, *cell, rowSpan, colSpan);
                // Merging precedes the contents and goes on as cells are met, so a later cell that
                // this one covers is found empty by the test above and its element is skipped. The
                // column span is passed before the row span.
                if (rowSpan > 1 || colSpan > 1)
                    table->mergeCells(r, c, colSpan, rowSpan);
                // Whatever the cell holds after construction or merging is removed, so that the
                // contents from the document start at index 0 and are the only ones.
                cell->clear();
                int cellIndex = 0;
                // Cells share the defaults of the surrounding text. This recursion also handles
                // tables within tables, and a picture that fails inside a cell is caught there
                // without losing the table.
                readItems(*cell, cellEl, cellIndex, &d);
            }
        }
        // Resolved after the cells, so a paragraph style of -1 takes the default as the cells have
        // left it.
        table->ParaNo = resolvePara(para, d);
        return table;
    }

    // A background picture attribute ("backimgclass" before "backimg", or
    // "backimgsource"); false when name is none of them.
    bool readBackground(const QString &name, const QString &v, QString &backClass, RichPicture &picture)
    {
        if (name == QLatin1String("backimgclass")) {
            // An unknown class is stored as empty, which makes a following "backimg" do nothing
            // instead of failing. The class must be written before the data, as the picture is
            // decoded as soon as its attribute is met.
            backClass = RichPicture::isKnownClass(v) ? v : QString();
        } else if (name == QLatin1String("backimg")) {
            if (!backClass.isEmpty())
                picture = RichPicture::fromData(backClass, hexToBytes(v), FBudget);
        } else if (name == QLatin1String("backimgsource")) {
            picture = pictureFromFile(FFiles, v, FBudget);
        } else {
            return false;
        }
        return true;
    }

    void readCellAttributes(const TXMLTag &el, RichTableCell &cell, int &rowSpan, int &colSpan)
    {
        // Begins empty for each cell, so a class named on one cell cannot affect the picture data
        // of the next.
        QString backClass;
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (setNamedField(cell, name, v, kCellTexts, kCellNumbers, kCellColors)
                || setNamedField(cell.VisibleBorders, name, v, kCellSides))
                return;
            if (name == QLatin1String("rowspan")) rowSpan = intOr(v, rowSpan);
            else if (name == QLatin1String("colspan")) colSpan = intOr(v, colSpan);
            else if (name == QLatin1String("valign")) setEnum(cell.VAlign, v, kCellVAlignNames);
            else if (name == QLatin1String("backstyle")) setEnum(cell.BackgroundStyle, v, kBackStyleNames, true);
            else readBackground(name, v, backClass, cell.BackgroundPicture);
        });
    }

    std::unique_ptr<RichItem> readMarker(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichMarkerItem>();
        // -1 means no list style. Markers have no default list to fall back on, so it is kept
        // instead of being resolved.
        StyleRef list{-1, false};
        // Markers start from paragraph style 0 and do not recognise "spacing"; readTab calls this
        // with the same arguments.
        readRectAttributes(el, *item, {0, false}, d, false, [&](const QString &name, const QString &v) {
            if (styleAttr(name, v, QLatin1String("style"), QLatin1String("styleno"), FListNames, list)) return;
            if (name == QLatin1String("level")) item->Level = intOr(v, item->Level);
            else if (name == QLatin1String("start")) item->StartFrom = intOr(v, item->StartFrom);
            else if (name == QLatin1String("usestart")) item->Reset = toBool(v).value_or(item->Reset);
        });
        // This test also covers an unknown style name, which gives -1. It has to come before
        // translate, which would raise an error for a negative number.
        if (list.No < 0)
            item->ListNo = -1;
        else
            item->ListNo = list.FromName ? list.No : translate(FListMap, list.No);
        return item;
    }

    std::unique_ptr<RichItem> readTab(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichTabItem>();
        // A tab without a style takes document text style 0 and not the default; -1 or an unknown
        // name leads to the default.
        StyleRef text{0, false};
        readRectAttributes(el, *item, {0, false}, d, false, [&](const QString &name, const QString &v) {
            styleAttr(name, v, QLatin1String("textstyle"), QLatin1String("textstyleno"), FTextNames, text);
        });
        item->TextStyleNo = resolveText(text, d);
        return item;
    }

    // Changes the given defaults and leaves values that the element does not mention as they were,
    // so several "default" elements add up. Number and flag are always set together.
    void applyDefault(const TXMLTag &el, Defaults &d) const
    {
        forEachAttribute(el, [&](const QString &name, const QString &v) {
            if (name == QLatin1String("textstyleno")) {
                if (const auto n = toInt(v))
                    d.StyleNo = *n, d.StyleFromName = false;
            } else if (name == QLatin1String("parastyleno")) {
                if (const auto n = toInt(v))
                    d.ParaNo = *n, d.ParaFromName = false;
            } else if (name == QLatin1String("textstyle")) {
                const StyleRef r = byName(FTextNames, v);
                d.StyleNo = r.No, d.StyleFromName = r.FromName;
            } else if (name == QLatin1String("parastyle")) {
                const StyleRef r = byName(FParaNames, v);
                d.ParaNo = r.No, d.ParaFromName = r.FromName;
            } else if (name == QLatin1String("valign")) {
                setEnum(d.VAlign, v, kVAlignNames);
            } else if (name == QLatin1String("breakwidth")) {
                d.BreakWidth = byteStrict(v);
            } else if (name == QLatin1String("breakcolor")) {
                d.BreakColor = colorStrict(v);
            }
        });
        // An unknown name or an explicit -1 becomes document style 0. The resolve methods depend
        // on this: they replace -1 by the default just once, and a default of -1 would make
        // translate raise an error.
        if (d.StyleNo == -1)
            d.StyleNo = 0, d.StyleFromName = false;
        if (d.ParaNo == -1)
            d.ParaNo = 0, d.ParaFromName = false;
    }

    // Lets the hook turn an element of unknown name into an item. Without a hook, or when it
    // returns nothing, the element is skipped.
    std::unique_ptr<RichItem> readUnknown(const TXMLTag &el, RichItemList &data, int index, const Defaults &d)
    {
        if (!FOpt.OnUnknownTag)
            return nullptr;
        QString text;
        std::unique_ptr<RichItem> item = FOpt.OnUnknownTag(el, data, index, text);
        if (!item)
            return nullptr;
        // The paragraph number set by the hook is treated as a document number and mapped like one
        // from an attribute, so it has to be in range before mapping. A style attribute on the
        // element overrides it.
        StyleRef para{item->ParaNo, false};
        forEachAttribute(el, [&](const QString &name, const QString &v) { commonAttr(*item, name, v, para, false); });
        item->ParaNo = resolvePara(para, d);
        // The text from the hook's last argument replaces any that the hook stored in the item
        // itself.
        item->Text = text;
        return item;
    }

    void insertItem(RichItemList &data, int &index, std::unique_ptr<RichItem> item, const Defaults &d)
    {
        // The caller's starting position may lie outside the list, and a hook that was given the
        // list may have changed its length, so the position is checked before each insertion.
        index = std::clamp(index, 0, data.count());
        // The first item, or one after a full-width item, has nothing to continue and must start a
        // new line. Otherwise an item that continues the previous one takes over its paragraph
        // style, whatever its own element said.
        if (index == 0 || data.item(index - 1)->isFullWidth())
            item->SameAsPrev = false;
        else if (item->SameAsPrev)
            item->ParaNo = data.item(index - 1)->ParaNo;
        // Items made by the error hook arrive here without passing through resolvePara, so their
        // style number may not exist in the sheet.
        if (item->ParaNo < 0 || std::size_t(item->ParaNo) >= FSheet.ParaStyles.size()) {
            // The default is mapped by hand because translate would raise an error. With d.ParaNo
            // 2 and FParaMap {0, 4, 6} the fallback is 6; a default outside the map gives 0. The
            // next statement checks the result against the sheet and ends at 0 if need be.
            const int fallback = d.ParaFromName ? d.ParaNo
                                 : (d.ParaNo >= 0 && std::size_t(d.ParaNo) < FParaMap.size()) ? FParaMap[std::size_t(d.ParaNo)]
                                                                                                : 0;
            item->ParaNo = fallback >= 0 && std::size_t(fallback) < FSheet.ParaStyles.size() ? fallback : 0;
        }
        if (item->isFullWidth())
            item->BR = false;
        data.insert(index, std::move(item));
        // Moves on so that the next item follows this one. The index belongs to the caller, which
        // at the outermost level finds it just after the last inserted item.
        ++index;
    }

    // A picture of a list style that cannot be read: with an error hook the
    // author hears of it and the style goes without it.
    template <typename Read>
    void tolerated(const TXMLTag &el, Read read)
    {
        // Without a hook nothing is caught, and the error ends the whole load.
        if (!FOpt.OnItemError)
            return read();
        try {
            read();
        } catch (const TarnwellError &e) {
            // The item that the hook returns is dropped, since a style has no place for one; the
            // call serves as a report only.
            FOpt.OnItemError(el, e.message());
        }
    }

    // A picture or table whose reading fails gives way to the item of the
    // error hook, when there is one; the rest of the text is read on.
    template <typename Read>
    std::unique_ptr<RichItem> guarded(const TXMLTag &el, Read read)
    {
        if (!FOpt.OnItemError)
            return read();
        try {
            return read();
        } catch (const TarnwellError &e) {
            // Whatever was read before the failure is already gone, so a table that fails is
            // replaced as a whole, not kept in part.
            std::unique_ptr<RichItem> stand = FOpt.OnItemError(el, e.message());
            // A hook that returns nothing declines the error. The exception is then thrown on
            // unchanged and may reach the guard of an enclosing table.
            if (!stand)
                throw;
            return stand;
        }
    }

    // Goes through the children of a document or cell in order and inserts an item for each that
    // yields one, starting at index. Elements that only change state, such as "default", "check"
    // and "pagebreak", leave item empty and end their turn early.
    void readItems(RichItemList &data, const TXMLTag &container, int &index, Defaults *shared)
    {
        Defaults own;
        Defaults &d = shared ? *shared : own;
        // At the outermost level the first "default" element takes effect before the loop, so it
        // also covers items written ahead of it. The loop applies it again on reaching it. Cells
        // skip this step because they continue with the defaults they were given.
        if (!shared)
            if (const TXMLTag *first = container.Items.Find(QStringLiteral("default")))
                applyDefault(*first, own);

        // Local to this container: a page break after the last item of a cell has no effect on the
        // text that follows the table.
        bool pageBreak = false;
        for (int i = 0; i < container.Items.Count(); ++i) {
            const TXMLTag &el = *container.Items.GetItem(i);
            const QString name = lower(el.Name);
            std::unique_ptr<RichItem> item;
            if (name == QLatin1String("pagebreak")) pageBreak = true;
            else if (name == QLatin1String("text")) item = readText(el, false, d);
            else if (name == QLatin1String("utext")) item = readText(el, true, d);
            else if (name == QLatin1String("check")) readCheck(data, index, el);
            else if (name == QLatin1String("image")) item = guarded(el, [&] { return readPicture(el, false, d); });
            else if (name == QLatin1String("hotimage")) item = guarded(el, [&] { return readPicture(el, true, d); });
            else if (name == QLatin1String("break")) item = readBreak(el, d);
            else if (name == QLatin1String("bullet")) item = guarded(el, [&] { return readBullet(el, d); });
            else if (name == QLatin1String("hotspot")) item = guarded(el, [&] { return readHotspot(el, d); });
            else if (name == QLatin1String("control")) item = readControl(el, d);
            else if (name == QLatin1String("table")) item = guarded(el, [&] { return readTable(el, d); });
            else if (name == QLatin1String("marker")) item = readMarker(el, d);
            else if (name == QLatin1String("tab")) item = readTab(el, d);
            else if (name == QLatin1String("default")) applyDefault(el, d);
            else item = readUnknown(el, data, index, d);
            // Skipped before the page break is looked at, so a pending break survives elements
            // without an item. In "pagebreak", unreadable image, "text", the break goes to the
            // text.
            if (!item)
                continue;
            // A page break marks the next item that is actually inserted.
            if (pageBreak) {
                item->PageBreakBefore = true;
                pageBreak = false;
            }
            insertItem(data, index, std::move(item), d);
        }
    }

    RichDocument &FView;
    RichStyleSheet &FSheet;
    // Held by reference, so the hooks called during the load are the caller's own.
    const TRVXMLLoadOptions &FOpt;
    const FileSource FFiles;
    // One budget for the whole load: pictures of styles, bullets, backgrounds and items are all
    // decoded against the same object, so many small pictures count together.
    RichPixelBudget FBudget;
    bool FTagsAreText = false;
    // Indexed by document style number, with the sheet number as value. readStyles fills them
    // before any item is read.
    std::vector<int> FTextMap, FParaMap, FListMap;
    // Keyed by the style name in lower case, with sheet numbers as values, so a number found here
    // must not be sent through the maps above.
    QHash<QString, int> FTextNames, FParaNames, FListNames;
    // A null entry marks a picture that could not be read and keeps the numbering intact. The list
    // below must always have the same length.
    std::vector<std::shared_ptr<const RichImageList>> FBullets;
    // [bullet picture]: why it could not be read, or empty.
    QStringList FBulletErrors;
};

} // namespace

void LoadRVDocumentXml(RichDocument &View, const TXMLTag &Node, int &InsertIndex,
                       const TRVXMLLoadOptions &Options)
{
    // A new reader for each call, so maps, pictures and the pixel budget of one load do not carry
    // over into the next. InsertIndex moves as items go in: if an exception leaves this function,
    // the items inserted so far remain in the view and the index stands after them.
    Reader reader(View, Options);
    reader.load(Node, InsertIndex);
}
