// The writing half of the rich-text XML routines (SaveRVDocumentXml). The
// document is only read: saving never changes it.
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

#include <QDir>
#include <QFile>
#include <array>
#include <map>

using namespace rvxml;

namespace {

// The other attr overload and the attrIf, colorIf, flagIf and enumIf helpers all end here, so an
// attribute name is turned into a tree name in one place. Names are read as Latin-1.
void attr(TXMLTag &el, const char *name, const QString &value)
{
    el.Attributes.Add(TXMLTree::KnownName(QLatin1String(name)), value);
}

// A number as written: the small ones (sizes, indents, style numbers, most
// of what a document writes) share one text each, made once.
QString numberText(int value)
{
    // The table holds 257 texts, for -1 to 255. The -1 is included because the array index is
    // shifted by kFirst, so value -1 sits at index 0 and value 12 at index 13.
    static constexpr int kFirst = -1, kLast = 255;
    // A static local is initialised on the first call and once even when threads race for it.
    // Later calls hand out copies that share the stored text, since QString is implicitly shared.
    static const auto texts = [] {
        std::array<QString, kLast - kFirst + 1> all;
        for (int i = kFirst; i <= kLast; ++i)
            all[std::size_t(i - kFirst)] = QString::number(i);
        return all;
    }();
    // The range test has to come before the lookup because the array is indexed unchecked: 255
    // reads index 256, the last one, while 256 falls through to a newly made text.
    if (value >= kFirst && value <= kLast)
        return texts[std::size_t(value - kFirst)];
    return QString::number(value);
}

// Takes numbers through numberText, so common values reuse their shared text instead of being
// formatted again.
void attr(TXMLTag &el, const char *name, int value)
{
    attr(el, name, numberText(value));
}

// Leaves the attribute out when the value equals the fallback. The XML then holds no trace of the
// value, so a reader has to assume the same fallback; changing one here changes what an absent
// attribute means.
void attrIf(TXMLTag &el, const char *name, int value, int fallback)
{
    if (value != fallback)
        attr(el, name, value);
}

// Follows the same rule as attrIf, with the colour written in the text form of ColorToString.
void colorIf(TXMLTag &el, const char *name, TColor value, TColor fallback)
{
    if (value != fallback)
        attr(el, name, ColorToString(value));
}

// A boolean written only when it differs from its default.
void flagIf(TXMLTag &el, const char *name, bool value, bool fallback)
{
    if (value != fallback)
        attr(el, name, boolText(value));
}

// The enum value is used as a position in the name table, so the table must keep the enum's order
// and have a name for each value. For example, position 2 of kAlignNames gives "center".
template <typename Enum>
void enumIf(TXMLTag &el, const char *name, Enum value, Enum fallback, std::initializer_list<const char *> names)
{
    if (value != fallback)
        attr(el, name, nameAt(names, int(value)));
}

// Prefers the identifier and falls back to the plain number for a character set that has none, so
// a value without a name is still written.
QString charsetText(int charset)
{
    // Moving from the dereferenced optional hands its string to the caller without another copy.
    if (std::optional<QString> ident = CharsetToIdent(charset))
        return *std::move(ident);
    return numberText(charset);
}

// Carries one save from start to end. It keeps references to the document, its style sheet and the
// options, so these must outlive it. The bullet numbers gathered by collectBullets are used later
// by writeBullets and writeItem and are not reset between runs, so a new Writer is made for each
// save.
class Writer {
public:
    // The document must have a style sheet: its reference is taken here and used throughout the
    // save.
    Writer(const RichDocument &view, const TRVXMLSaveOptions &options)
        : FView(view), FSheet(*view.styleSheet()), FOpt(options)
    {
    }

    // Adds the parts in a fixed order: styles, bullet images, print settings, then the document
    // with its items. The first three are left out when switched off or empty, while the document
    // element is written even for a document with no items.
    void save(TXMLTag &node)
    {
        if (FOpt.SaveStyles)
            writeStyles(node);
        // Must run before writeItems, because a bullet item refers to its image by the number
        // given here. It also goes into table cells, so that bullets nested there share the same
        // numbering.
        collectBullets(FView);
        if (!FBulletBitmaps.empty())
            writeBullets(node);
        // Needs both the switch and the settings; without a settings object the switch alone
        // writes nothing.
        if (FOpt.SavePrint && FOpt.Print)
            writePrint(node, *FOpt.Print);
        TXMLTag &document = *node.Items.Add(QStringLiteral("document"), &node, node.Tree);
        // Records which kind of tag the items carry. writeCommon and writeCheck test the same
        // property to choose between "tag" and "tagnumber", so the flag and those attributes
        // agree.
        attr(document, "stringtags", boolText(FView.Properties.TagsAreText));
        if (FOpt.SaveBackground)
            writeDocProps(document);
        // The true asks for the "default" element, which is written once at document level;
        // writeCell passes false.
        writeItems(FView, document, true);
    }

private:
    // ------------------------------------------------------------ files

    // A new file in the base folder for a picture: stem, the first free
    // number from 1 and the extension. Stems come from item names, so only
    // their last path part is used.
    QString storeFile(QString stem, const QString &fallbackStem, const QString &extension, const QByteArray &bytes)
    {
        // Checked before anything touches the disk, since an empty folder would make the names
        // below resolve against the current directory.
        if (FOpt.BaseFilePath.isEmpty())
            throw ERichViewXMLError(QStringLiteral("Pictures cannot be saved to files: the document has no folder"));
        // With one kind of separator left, a single cut handles both path styles: "C:\pics\cat"
        // becomes "C:/pics/cat" and then "cat". When no separator is found, lastIndexOf gives -1
        // and the cut starts at 0, which keeps the whole stem.
        stem.replace(QLatin1Char('\\'), QLatin1Char('/'));
        stem = stem.mid(stem.lastIndexOf(QLatin1Char('/')) + 1);
        // Removes a drive that has no slash after it: "C:cat" becomes "cat".
        stem = stem.mid(stem.lastIndexOf(QLatin1Char(':')) + 1);
        // Leading dots are dropped so that no hidden file or parent reference results: ".cat"
        // becomes "cat", and ".." becomes empty and takes the fallback stem below.
        while (stem.startsWith(QLatin1Char('.')))
            stem.remove(0, 1);
        if (stem.isEmpty())
            stem = fallbackStem;
        const QDir base(FOpt.BaseFilePath);
        // With "cat1.png" already in the folder, the picture is stored as "cat2.png". Files from
        // earlier saves count as taken too, so saving again into the same folder adds new files
        // and leaves the old ones alone.
        for (int n = 1; n < 1000000; ++n) {
            const QString name = stem + QString::number(n) + QLatin1Char('.') + extension;
            if (QFile::exists(base.filePath(name)))
                continue;
            // NewOnly makes the open fail if the file has appeared since the test above, so a file
            // made by someone else is not overwritten. That case raises an error and does not move
            // on to the next number.
            writeFile(base.filePath(name), bytes, QIODevice::NewOnly);
            return name;
        }
        // Reached when the numbers 1 to 999999 are all taken for this stem and extension.
        throw ERichViewXMLError(QStringLiteral("No free file name for the picture %1").arg(stem));
    }

    // The extra mode decides what happens to an existing file: storeFile passes NewOnly and fails
    // on one, while the document background passes nothing, and plain WriteOnly truncates the old
    // content.
    static void writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode extra)
    {
        QFile file(path);
        // The write is tried only after a successful open, and accepting fewer bytes than given
        // counts as a failure. Both cases raise the same error with the device's own explanation.
        if (!file.open(QIODevice::WriteOnly | extra) || file.write(bytes) != bytes.size())
            throw ERichViewXMLError(QStringLiteral("Cannot write picture file %1: %2").arg(path, file.errorString()));
    }

    // Gives bitmap file bytes whatever the picture's class: a TBitmap passes its data through
    // unchanged, and anything else is encoded from its image. The document background needs this
    // because it has no class attribute and uses a fixed ".bmp" name.
    static QByteArray bitmapData(const RichPicture &picture)
    {
        return picture.className() == QLatin1String("TBitmap") ? picture.data() : EncodeBitmapFile(picture.image());
    }

    // "<prefix>source" as a file, or "<prefix>class" and "<prefix>" as data.
    void writePicture(TXMLTag &el, const RichPicture &picture, const QString &stem, const QString &fallbackStem,
                      const char *classAttr, const char *dataAttr, const char *sourceAttr)
    {
        // In file form no class is written, because the extension of the stored file decides it on
        // reading. The attribute holds just the file name, relative to the base folder.
        if (FOpt.SaveImgToFiles) {
            attr(el, sourceAttr, storeFile(stem, fallbackStem, picture.defaultExtension(), picture.data()));
        } else {
            // Hexadecimal data has no file extension to tell its kind, so the class name goes with
            // it.
            attr(el, classAttr, picture.className());
            attr(el, dataAttr, bytesToHex(picture.data()));
        }
    }

    // ------------------------------------------------------------ styles

    void writeStyles(TXMLTag &node)
    {
        // Text, paragraph and list styles are written in the order of the sheet, and one with
        // nothing but defaults still gets its element. Items refer to styles by position, so
        // skipping an element would shift the numbers of those after it.
        TXMLTag &style = *node.Items.Add(QStringLiteral("style"), &node, node.Tree);
        attr(style, "inactiveselcolor", ColorToString(FSheet.InactiveSelColor));
        attr(style, "inactiveseltextcolor", ColorToString(FSheet.InactiveSelTextColor));
        // A default-built style supplies the fallbacks, so an attribute appears only where a style
        // departs from it. A changed default in RichTextStyle therefore also changes what gets
        // written.
        const RichTextStyle dt;
        for (const RichTextStyle &s : FSheet.TextStyles) {
            TXMLTag &f = *style.Items.Add(QStringLiteral("font"), &style, style.Tree);
            // The SaveStyleNames option controls names here, while UseStyleNames controls whether
            // items refer to styles by name. The two are separate switches, so references by name
            // need this one on as well to find a name in the styles.
            if (FOpt.SaveStyleNames && s.StyleName != dt.StyleName)
                attr(f, "name", s.StyleName);
            if (s.FontName != dt.FontName)
                attr(f, "fontname", s.FontName);
            attrIf(f, "size", s.Size, dt.Size);
            if (s.Charset != dt.Charset)
                attr(f, "charset", charsetText(s.Charset));
            colorIf(f, "color", s.Color, dt.Color);
            colorIf(f, "backcolor", s.BackColor, dt.BackColor);
            flagIf(f, "bold", s.Bold, false);
            flagIf(f, "italic", s.Italic, false);
            flagIf(f, "underline", s.Underline, false);
            flagIf(f, "strikeout", s.StrikeOut, false);
            flagIf(f, "overline", s.Overline, false);
            flagIf(f, "allcaps", s.AllCaps, false);
            flagIf(f, "jump", s.Jump, false);
            // Hover colours are written for jump styles alone; those set on another style are not
            // kept in the XML.
            if (s.Jump) {
                colorIf(f, "hovercolor", s.HoverColor, dt.HoverColor);
                colorIf(f, "hoverbackcolor", s.HoverBackColor, dt.HoverBackColor);
            }
            attrIf(f, "charscale", s.CharScale, dt.CharScale);
            attrIf(f, "charspacing", s.CharSpacing, dt.CharSpacing);
            attrIf(f, "vshift", s.VShift, dt.VShift);
            attrIf(f, "nextstyleno", s.NextStyleNo, dt.NextStyleNo);
            // The fallback here is true, unlike the flags around it, so the attribute shows up
            // only as "0".
            flagIf(f, "standard", s.Standard, true);
            flagIf(f, "unicode", s.Unicode, false);
            enumIf(f, "bidimode", s.BiDiMode, dt.BiDiMode, kBiDiNames);
            flagIf(f, "rtfcode", s.RtfCode, false);
            flagIf(f, "htmlcode", s.HtmlCode, false);
            flagIf(f, "stylechangeprotect", s.StyleChangeProtect, false);
            flagIf(f, "texteditingprotect", s.TextEditingProtect, false);
            flagIf(f, "textdeleteprotect", s.TextDeleteProtect, false);
            flagIf(f, "textconcateprotect", s.ConcatenationProtect, false);
            flagIf(f, "styleautoswitchprotect", s.NoAutoSwitch, false);
            flagIf(f, "parastartprotect", s.ParaStartProtect, false);
            flagIf(f, "sticking", s.Sticking, false);
            flagIf(f, "sticktotop", s.StickToTop, false);
            flagIf(f, "sticktobottom", s.StickToBottom, false);
        }
        // Plays the part for paragraph styles that the default text style plays above. The
        // indents, spacings and offsets are compared with a literal 0 instead.
        const RichParaStyle dp;
        for (const RichParaStyle &s : FSheet.ParaStyles) {
            TXMLTag &p = *style.Items.Add(QStringLiteral("para"), &style, style.Tree);
            if (FOpt.SaveStyleNames && s.StyleName != dp.StyleName)
                attr(p, "name", s.StyleName);
            enumIf(p, "align", s.Alignment, dp.Alignment, kAlignNames);
            enumIf(p, "bidimode", s.BiDiMode, dp.BiDiMode, kBiDiNames);
            attrIf(p, "firstindent", s.FirstIndent, 0);
            attrIf(p, "leftindent", s.LeftIndent, 0);
            attrIf(p, "rightindent", s.RightIndent, 0);
            attrIf(p, "spacebefore", s.SpaceBefore, 0);
            attrIf(p, "spaceafter", s.SpaceAfter, 0);
            attrIf(p, "linespacing", s.LineSpacing, dp.LineSpacing);
            enumIf(p, "linespacingtype", s.LineSpacingType, dp.LineSpacingType, kLineSpacingNames);
            attrIf(p, "nextparano", s.NextParaNo, dp.NextParaNo);
            flagIf(p, "standard", s.Standard, true);
            // The attribute has the opposite sense of the field: NoWrap set gives wrap="0", and
            // NoWrap unset writes nothing.
            flagIf(p, "wrap", !s.NoWrap, true);
            flagIf(p, "readonly", s.ReadOnly, false);
            flagIf(p, "styleprotect", s.StyleProtect, false);
            flagIf(p, "ignoreenter", s.IgnoreEnter, false);
            flagIf(p, "keeplinestogether", s.KeepLinesTogether, false);
            flagIf(p, "keepwithnext", s.KeepWithNext, false);
            enumIf(p, "borderstyle", s.Border.Style, dp.Border.Style, kBorderStyleNames);
            colorIf(p, "bordercolor", s.Border.Color, dp.Border.Color);
            attrIf(p, "borderwidth", s.Border.Width, dp.Border.Width);
            attrIf(p, "borderintwidth", s.Border.InternalWidth, dp.Border.InternalWidth);
            attrIf(p, "borderleftoffset", s.Border.Offsets.Left, 0);
            attrIf(p, "bordertopoffset", s.Border.Offsets.Top, 0);
            attrIf(p, "borderrightoffset", s.Border.Offsets.Right, 0);
            attrIf(p, "borderbottomoffset", s.Border.Offsets.Bottom, 0);
            // Sides count as visible unless told otherwise, so a paragraph with only a bottom
            // border writes "0" for the left, top and right sides and nothing for the bottom.
            flagIf(p, "borderleftvisible", s.Border.VisibleBorders.Left, true);
            flagIf(p, "bordertopvisible", s.Border.VisibleBorders.Top, true);
            flagIf(p, "borderrightvisible", s.Border.VisibleBorders.Right, true);
            flagIf(p, "borderbottomvisible", s.Border.VisibleBorders.Bottom, true);
            colorIf(p, "backcolor", s.Background.Color, dp.Background.Color);
            attrIf(p, "backleftoffset", s.Background.Offsets.Left, 0);
            attrIf(p, "backtopoffset", s.Background.Offsets.Top, 0);
            attrIf(p, "backrightoffset", s.Background.Offsets.Right, 0);
            attrIf(p, "backbottomoffset", s.Background.Offsets.Bottom, 0);
            // Tab stops are child elements, since a paragraph style can have many. The position is
            // written even when it is 0, as it has no fallback.
            for (const RichTabStop &t : s.Tabs) {
                TXMLTag &tab = *p.Items.Add(QStringLiteral("tab"), &p, p.Tree);
                attr(tab, "position", t.Position);
                enumIf(tab, "align", t.Align, RichTabAlign::Left, kTabAlignNames);
                if (!t.Leader.isEmpty())
                    attr(tab, "leader", t.Leader);
            }
        }
        const RichListStyle dl;
        for (const RichListStyle &s : FSheet.ListStyles) {
            TXMLTag &l = *style.Items.Add(QStringLiteral("list"), &style, style.Tree);
            if (FOpt.SaveStyleNames && s.StyleName != dl.StyleName)
                attr(l, "name", s.StyleName);
            flagIf(l, "standard", s.Standard, true);
            // Levels get one "marker" element each, in order, so a level is known by its place
            // among them and not by a number of its own.
            for (const RichListLevel &level : s.Levels)
                writeListLevel(*l.Items.Add(QStringLiteral("marker"), &l, l.Tree), level);
        }
    }

    // Writes one list level. The type is written unconditionally because it decides which of the
    // later groups apply: font attributes, a single picture, or a run of images from an image
    // list.
    void writeListLevel(TXMLTag &m, const RichListLevel &v)
    {
        const RichListLevel d;
        attr(m, "type", nameAt(kListTypeNames, int(v.ListType)));
        if (!v.FormatString.isEmpty())
            attr(m, "formatstr", v.FormatString);
        if (!v.FormatStringW.isEmpty()) {
            // The wide format string goes out as UTF-16 code units in hexadecimal, low byte first,
            // which keeps characters such as control codes that XML text may not hold. The bullet
            // U+2022 gives the bytes 22 and 20, written "2220".
            QByteArray bytes;
            for (const QChar c : v.FormatStringW) {
                bytes.append(char(c.unicode() & 0xFF));
                bytes.append(char(c.unicode() >> 8));
            }
            attr(m, "formatstrw", bytesToHex(bytes));
        }
        attrIf(m, "leftindent", v.LeftIndent, d.LeftIndent);
        attrIf(m, "markerindent", v.MarkerIndent, d.MarkerIndent);
        attrIf(m, "firstindent", v.FirstIndent, d.FirstIndent);
        enumIf(m, "markeralign", v.MarkerAlignment, d.MarkerAlignment, kMarkerAlignNames);
        flagIf(m, "continuous", v.Continuous, true);
        flagIf(m, "levelreset", v.LevelReset, true);
        flagIf(m, "legalstylenumbering", v.LegalStyleNumbering, false);
        // Levels that show an image draw no text for their marker, so the font attributes are
        // skipped for these two types and for pictures.
        const bool images = v.ListType == RichListType::ImageList || v.ListType == RichListType::ImageListCounter;
        if (v.ListType != RichListType::Picture && !images) {
            if (v.FontName != d.FontName)
                attr(m, "fontname", v.FontName);
            attrIf(m, "fontsize", v.FontSize, d.FontSize);
            if (v.FontCharset != d.FontCharset)
                attr(m, "fontcharset", charsetText(v.FontCharset));
            colorIf(m, "fontcolor", v.FontColor, d.FontColor);
            flagIf(m, "fontbold", v.FontBold, false);
            flagIf(m, "fontitalic", v.FontItalic, false);
            flagIf(m, "fontunderline", v.FontUnderline, false);
            flagIf(m, "fontstrikeout", v.FontStrikeOut, false);
        }
        // There is no item name to build a file name from, so the empty stem falls back to
        // "marker", giving "marker1" in an empty folder.
        if (v.ListType == RichListType::Picture && !v.Picture.isEmpty())
            writePicture(m, v.Picture, QString(), QStringLiteral("marker"), "class", "img", "imgsource");
        if (images && v.ImageList) {
            // Starts at the level's own image, so images before it are not saved and the first
            // "img" element is the one in use. With index 2 in a list of 5, images 2, 3 and 4 are
            // written; a negative index counts as 0.
            for (int i = std::max(v.ImageIndex, 0); i < v.ImageList->count(); ++i) {
                TXMLTag &img = *m.Items.Add(QStringLiteral("img"), &m, m.Tree);
                const QByteArray data = EncodeBitmapFile(v.ImageList->bitmap(i));
                // The element has two forms: a "source" attribute naming a file, or the
                // hexadecimal bitmap as its text.
                if (FOpt.SaveImgToFiles)
                    attr(img, "source", storeFile(QString(), QStringLiteral("markeril"), QStringLiteral("bmp"), data));
                else
                    img.Text = bytesToHex(data);
            }
        }
    }

    // ------------------------------------------------------------ bullets, print, document

    void collectBullets(const RichItemList &data)
    {
        // Walks the items in document order and gives each distinct bullet image the next number,
        // from 0. A table is searched row by row through its cells, and tables inside those cells
        // are reached by the recursion.
        for (int i = 0; i < data.count(); ++i) {
            const RichItem *item = data.item(i);
            if (item->styleNo() == RichItemKind::Bullet) {
                const auto *bullet = static_cast<const RichBulletItem *>(item);
                // A bullet without a list or with an index outside it has no bitmap to save. It
                // gets no number, and writeItem later leaves out its "img" attribute.
                if (!bullet->ImageList || bullet->ImageIndex < 0 || bullet->ImageIndex >= bullet->ImageList->count())
                    continue;
                // The key is the list's address with the index, so repeated use of one image is
                // stored once. Equal bitmaps in two different lists still count as two.
                const auto key = std::make_pair(bullet->ImageList.get(), bullet->ImageIndex);
                if (FBulletNumbers.count(key) == 0) {
                    // The number is the size before the bitmap is appended, which makes it the
                    // bitmap's position: the first image gets 0, the next new one 1. Swapping
                    // these two lines would put every number one too high.
                    FBulletNumbers[key] = int(FBulletBitmaps.size());
                    FBulletBitmaps.push_back(bullet->ImageList->bitmap(bullet->ImageIndex));
                }
            } else if (const auto *table = dynamic_cast<const RichTableItem *>(item)) {
                // Positions of the grid that have no cell give null and are passed over.
                for (int r = 0; r < table->rowCount(); ++r)
                    for (int c = 0; c < table->colCount(); ++c)
                        if (const RichTableCell *cell = table->cell(r, c))
                            collectBullets(*cell);
            }
        }
    }

    // The elements carry no number; their order is the numbering that the "img" attribute of a
    // bullet item refers to. Nothing may be skipped or sorted here.
    void writeBullets(TXMLTag &node)
    {
        TXMLTag &bullets = *node.Items.Add(QStringLiteral("bullets"), &node, node.Tree);
        for (const QImage &bitmap : FBulletBitmaps) {
            const QByteArray data = EncodeBitmapFile(bitmap);
            // The file form and the data form differ in element name, "imgsource" or "img", and
            // both hold their value as element text.
            if (FOpt.SaveImgToFiles) {
                TXMLTag &el = *bullets.Items.Add(QStringLiteral("imgsource"), &bullets, bullets.Tree);
                el.Text = storeFile(QString(), QStringLiteral("bullet"), QStringLiteral("bmp"), data);
            } else {
                bullets.Items.Add(QStringLiteral("img"), &bullets, bullets.Tree)->Text = bytesToHex(data);
            }
        }
    }

    // Print settings are written in full with no comparison to defaults, so a value equal to a
    // default still appears.
    static void writePrint(TXMLTag &node, const RichPrintSettings &p)
    {
        TXMLTag &print = *node.Items.Add(QStringLiteral("print"), &node, node.Tree);
        attr(print, "leftmargin", p.LeftMarginMM);
        attr(print, "topmargin", p.TopMarginMM);
        attr(print, "rightmargin", p.RightMarginMM);
        attr(print, "bottommargin", p.BottomMarginMM);
        attr(print, "headermarginy", p.HeaderYMM);
        attr(print, "footermarginy", p.FooterYMM);
        attr(print, "mirrormargins", boolText(p.MirrorMargins));
        attr(print, "previewcorrect", boolText(p.PreviewCorrection));
        // Inverted on purpose of the attribute's sense: a transparent background gives
        // printback="0".
        attr(print, "printback", boolText(!p.TransparentBackground));
    }

    // Unlike styles and items, the properties here are written whether or not they hold a default,
    // apart from the background colour and image and the group that depends on Editor.
    void writeDocProps(TXMLTag &el)
    {
        const RichDocumentProperties &p = FView.Properties;
        auto flag = [&](const char *name, bool value) { attr(el, name, boolText(value)); };
        attr(el, "backstyle", nameAt(kDocBackNames, int(p.BackgroundStyle)));
        const bool bitmap = !p.BackgroundBitmap.isEmpty();
        // The colour is kept where the style uses it or where no bitmap exists to cover it. For a
        // stretched or tiled bitmap it is left out.
        if (p.BackgroundStyle == RichDocBackgroundStyle::Color || p.BackgroundStyle == RichDocBackgroundStyle::Center
            || !bitmap)
            attr(el, "backcolor", ColorToString(p.Color));
        // A bitmap that is set while the style is Color is not written, since that style does not
        // show it.
        if (p.BackgroundStyle != RichDocBackgroundStyle::Color && bitmap) {
            const QByteArray data = bitmapData(p.BackgroundBitmap);
            if (FOpt.SaveImgToFiles) {
                // This path does not go through storeFile, so it needs its own check for a missing
                // folder.
                if (FOpt.BaseFilePath.isEmpty())
                    throw ERichViewXMLError(QStringLiteral("Pictures cannot be saved to files: the document has no folder"));
                // The name is fixed, not numbered, so saving again into the same folder replaces
                // the previous background file.
                writeFile(QDir(FOpt.BaseFilePath).filePath(QStringLiteral("backimg.bmp")), data, {});
                attr(el, "backimgsource", QStringLiteral("backimg.bmp"));
            } else {
                attr(el, "backimg", bytesToHex(data));
            }
        }
        flag("hscrollbarvisible", p.HScrollBarVisible);
        flag("vscrollbarvisible", p.VScrollBarVisible);
        attr(el, "vsmallstep", p.VSmallStep);
        attr(el, "maxtextwidth", p.MaxTextWidth);
        attr(el, "mintextwidth", p.MinTextWidth);
        attr(el, "leftmargin", p.LeftMargin);
        attr(el, "rightmargin", p.RightMargin);
        attr(el, "topmargin", p.TopMargin);
        attr(el, "bottommargin", p.BottomMargin);
        flag("scrolltoend", p.ScrollToEnd);
        flag("singleclick", p.SingleClick);
        flag("clienttextwidth", p.ClientTextWidth);
        flag("showcheckpoints", p.ShowCheckpoints);
        flag("showpagebreaks", p.ShowPageBreaks);
        flag("autocopytext", p.AutoCopyText);
        flag("autocopyunitext", p.AutoCopyUnicodeText);
        flag("autocopyrtf", p.AutoCopyRTF);
        flag("autocopyrvf", p.AutoCopyRVF);
        flag("autocopyimage", p.AutoCopyImage);
        flag("formatinvalidate", p.FormatInvalidate);
        flag("dblclickselectword", p.DblClickSelectsWord);
        flag("rightclickdeselect", p.RClickDeselects);
        attr(el, "checkevent", nameAt(kCheckEventNames, int(p.CheckpointEvent)));
        attr(el, "bidimode", nameAt(kBiDiNames, int(p.BiDiMode)));
        flag("rtfsavestylesheet", p.RTFSaveStyleSheet);
        flag("rtfunicodetoansi", p.RTFDuplicateUnicode);
        flag("rtfemftowmf", p.RTFSaveEMFAsWMF);
        // Another inverted flag: keeping JPEG as JPEG in RTF writes "0" here.
        flag("rtftransformjpeg", !p.RTFSaveJpegAsJpeg);
        attr(el, "rtfdefaultimgformat", nameAt(kRTFImageNames, int(p.RTFDefaultImageFormat)));
        flag("rvfautosaveimages", p.RVFAutoSaveImages);
        flag("rvfautosavecontrols", p.RVFAutoSaveControls);
        flag("rvfusestylenames", p.RVFUseStyleNames);
        flag("rvfsavetextstyles", p.RVFSaveTextStyles);
        flag("rvfsaveparastyles", p.RVFSaveParaStyles);
        flag("rvfsavebinary", p.RVFSaveBinary);
        flag("rvfsavebackground", p.RVFSaveBackground);
        flag("rvfsavelayout", p.RVFSaveLayout);
        // The last group depends on whether the document is edited or just viewed. Settings of the
        // other mode are not written, so they do not survive in the XML.
        if (!p.Editor) {
            attr(el, "tabnavigation", nameAt(kTabNavNames, int(p.TabNavigation)));
            flag("allowselection", p.AllowSelection);
        } else {
            flag("cleartagbystylechange", p.ClearTagOnStyleChange);
            flag("ctrljump", p.CtrlJump);
            flag("ignoreenter", p.IgnoreEnter);
            flag("langautoswitch", p.LangAutoSwitch);
            // Inverted as well: a document that accepts Tab writes ignoretab="0".
            flag("ignoretab", !p.AcceptTab);
        }
    }

    // ------------------------------------------------------------ items

    bool validText(int no) const { return no >= 0 && std::size_t(no) < FSheet.TextStyles.size(); }
    // Like validText, guards an index into the sheet. With three paragraph styles, 0 to 2 pass,
    // while -1 and 3 are refused and the caller writes the bare number.
    bool validPara(int no) const { return no >= 0 && std::size_t(no) < FSheet.ParaStyles.size(); }

    // Writes the reference by name when names are wanted and the number exists in the sheet. A
    // number outside the sheet is written as it is, so the value is kept and not replaced.
    void textStyleAttr(TXMLTag &el, int no)
    {
        if (FOpt.UseStyleNames && validText(no))
            attr(el, "textstyle", FSheet.TextStyles[std::size_t(no)].StyleName);
        else
            attr(el, "textstyleno", no);
    }

    // Writes what any kind of item can carry: tag, hint and its place in the paragraph flow.
    // Delete protection is separate because text items do not write it.
    void writeCommon(TXMLTag &el, const RichItem &item)
    {
        if (FView.Properties.TagsAreText) {
            if (!item.Tag.isEmpty())
                attr(el, "tag", item.Tag);
        } else if (item.TagNumber != 0) {
            attr(el, "tagnumber", item.TagNumber);
        }
        if (!item.Hint.isEmpty())
            attr(el, "hint", item.Hint);
        // An item that continues the line of the one before says br="0" and gives no paragraph
        // style, as it belongs to the paragraph already begun. Any other item names its paragraph
        // style unless it is the default one from the options.
        if (item.SameAsPrev) {
            attr(el, "br", QStringLiteral("0"));
        } else if (item.ParaNo != FOpt.DefaultParaNo) {
            if (FOpt.UseStyleNames && validPara(item.ParaNo))
                attr(el, "parastyle", FSheet.ParaStyles[std::size_t(item.ParaNo)].StyleName);
            else
                attr(el, "parastyleno", item.ParaNo);
        }
        // Tested apart from the branch above, so newpara="0" does not depend on whether a
        // paragraph style was written.
        if (item.BR)
            attr(el, "newpara", QStringLiteral("0"));
    }

    // Called for breaks, tables and, through writeRect, the other non-text kinds this writer
    // knows.
    void writeDeleteProtect(TXMLTag &el, const RichItem &item)
    {
        if (item.DeleteProtect)
            attr(el, "deleteprotect", QStringLiteral("1"));
    }

    // Shared start of the items drawn as a box. Spacing is written even when 0 if asked for; list
    // markers and tabs pass false and have none.
    void writeRect(TXMLTag &el, const RichRectItem &item, bool spacing)
    {
        writeCommon(el, item);
        writeDeleteProtect(el, item);
        // Compared with the option and not with Baseline, because writeDefaults has already put
        // that option in the XML when it differs from Baseline.
        if (item.VAlign != FOpt.DefaultVAlign)
            attr(el, "valign", nameAt(kVAlignNames, int(item.VAlign)));
        attrIf(el, "vshift", item.VShift, 0);
        flagIf(el, "vshiftabs", item.VShiftAbs, false);
        if (spacing)
            attr(el, "spacing", item.Spacing);
    }

    // The checkpoint becomes a sibling element right after its item, not a child, so writeItems
    // must call this after appending the item.
    void writeCheck(TXMLTag &container, const RichItem &item)
    {
        if (!item.Checkpoint)
            return;
        const RichCheckpoint &cp = *item.Checkpoint;
        TXMLTag &check = *container.Items.Add(QStringLiteral("check"), &container, container.Tree);
        check.Text = cp.Name;
        if (FView.Properties.TagsAreText) {
            if (!cp.Tag.isEmpty())
                attr(check, "tag", cp.Tag);
        } else if (cp.TagNumber != 0) {
            attr(check, "tagnumber", cp.TagNumber);
        }
        // Raising the event is the silent default, so the attribute is written only to switch it
        // off.
        if (!cp.RaiseEvent)
            attr(check, "vis", QStringLiteral("0"));
    }

    // Announces the defaults that items are compared with. With DefaultStyleNo at 3, text in style
    // 3 carries no style attribute, and only this element tells that its style is 3 and not 0.
    void writeDefaults(TXMLTag &container)
    {
        // The values compared here must match the fallbacks of the attributes below. A default
        // added there but not here would be lost whenever the other ones are at their standard
        // values.
        const bool differ = FOpt.DefaultStyleNo != 0 || FOpt.DefaultParaNo != 0
                            || FOpt.DefaultVAlign != RichVAlign::Baseline || FOpt.DefaultBreakColor != clNone
                            || FOpt.DefaultBreakWidth != 1;
        if (!differ)
            return;
        TXMLTag &d = *container.Items.Add(QStringLiteral("default"), &container, container.Tree);
        attrIf(d, "textstyleno", FOpt.DefaultStyleNo, 0);
        attrIf(d, "parastyleno", FOpt.DefaultParaNo, 0);
        // kVAlignNames has just two entries, so anything other than Baseline is "middle".
        if (FOpt.DefaultVAlign != RichVAlign::Baseline)
            attr(d, "valign", QStringLiteral("middle"));
        colorIf(d, "breakcolor", FOpt.DefaultBreakColor, clNone);
        attrIf(d, "breakwidth", FOpt.DefaultBreakWidth, 1);
    }

    // Writes a list of items into its container; it serves the document and, through writeCell,
    // the cells of tables. For one item the order is page break, item element, checkpoint.
    void writeItems(const RichItemList &data, TXMLTag &container, bool withDefaults)
    {
        if (withDefaults)
            writeDefaults(container);
        for (int i = 0; i < data.count(); ++i) {
            const RichItem &item = *data.item(i);
            // The element is built outside the container although it already knows its tree and
            // parent. An item that turns out not to be written then leaves nothing behind, and the
            // page break can still be placed before it.
            auto el = std::make_unique<TXMLTag>(QString(), container.Tree, &container);
            // Skipping here drops the item's page break and checkpoint too, since both are added
            // below.
            if (!writeItem(data, i, item, *el))
                continue;
            if (item.PageBreakBefore)
                container.Items.Add(QStringLiteral("pagebreak"), &container, container.Tree);
            // Hands ownership to the container; el is empty afterwards and must not be used.
            container.Items.Append(std::move(el));
            writeCheck(container, item);
        }
    }

    // Fills the element of one item; false when the item is not written.
    bool writeItem(const RichItemList &data, int index, const RichItem &item, TXMLTag &el)
    {
        // The number has two meanings: 0 and above is text, and the number is its text style;
        // negative values name the other kinds and go to the switch.
        const int kind = item.styleNo();
        if (kind >= 0) {
            // Whether text is "utext" or "text" depends on its style, not on its characters. A
            // style number outside the sheet counts as not Unicode.
            const bool unicode = validText(kind) && FSheet.TextStyles[std::size_t(kind)].Unicode;
            el.Name = unicode ? QStringLiteral("utext") : QStringLiteral("text");
            el.Unicode = unicode;
            if (kind != FOpt.DefaultStyleNo)
                textStyleAttr(el, kind);
            writeCommon(el, item);
            el.Text = item.Text;
            return true;
        }
        switch (kind) {
        case RichItemKind::Break: {
            const auto &b = static_cast<const RichBreakItem &>(item);
            el.Name = QStringLiteral("break");
            writeCommon(el, item);
            writeDeleteProtect(el, item);
            // The fallbacks are the break defaults of the options, which writeDefaults announces,
            // so a break in the default width and colour has neither attribute.
            attrIf(el, "width", b.Width, FOpt.DefaultBreakWidth);
            colorIf(el, "color", b.Color, FOpt.DefaultBreakColor);
            return true;
        }
        // Plain and hot pictures share one class and one set of attributes; the element name alone
        // tells them apart.
        case RichItemKind::Picture:
        case RichItemKind::HotPicture:
            el.Name = kind == RichItemKind::Picture ? QStringLiteral("image") : QStringLiteral("hotimage");
            writePictureItem(el, static_cast<const RichPictureItem &>(item));
            el.Text = item.Text;
            return true;
        case RichItemKind::Bullet: {
            const auto &b = static_cast<const RichBulletItem &>(item);
            el.Name = QStringLiteral("bullet");
            writeRect(el, b, true);
            flagIf(el, "htmlimagesize", !b.NoHTMLImageSize, true);
            // Looks up the key that collectBullets stored. A miss means the bullet had no usable
            // image, and the item is then written without "img".
            const auto number = FBulletNumbers.find(std::make_pair(b.ImageList.get(), b.ImageIndex));
            if (number != FBulletNumbers.end())
                attr(el, "img", number->second);
            el.Text = item.Text;
            return true;
        }
        case RichItemKind::Hotspot:
            el.Name = QStringLiteral("hotspot");
            writeHotspot(el, static_cast<const RichHotspotItem &>(item));
            el.Text = item.Text;
            return true;
        // Both kinds are handled as controls; writeControl finds out which of the two it has.
        case RichItemKind::Control:
        case TZynRVControlItemInfo::StyleNo:
            el.Name = QStringLiteral("control");
            writeControl(el, static_cast<const RichControlItem &>(item));
            el.Text = item.Text;
            return true;
        case RichItemKind::Table:
            el.Name = QStringLiteral("table");
            writeCommon(el, item);
            writeDeleteProtect(el, item);
            writeTable(el, static_cast<const RichTableItem &>(item));
            return true;
        case RichItemKind::ListMarker: {
            const auto &m = static_cast<const RichMarkerItem &>(item);
            el.Name = QStringLiteral("marker");
            writeRect(el, m, false);
            // The range test stands before the lookup because a marker's list number may lie
            // outside the sheet. Such a number, a negative one included, is written as it is.
            if (FOpt.UseStyleNames && m.ListNo >= 0 && std::size_t(m.ListNo) < FSheet.ListStyles.size())
                attr(el, "style", FSheet.ListStyles[std::size_t(m.ListNo)].StyleName);
            else
                attr(el, "styleno", m.ListNo);
            attrIf(el, "level", m.Level, 0);
            flagIf(el, "htmlimagesize", !m.NoHTMLImageSize, true);
            // The start value is written when it is not 0 even if "usestart" is off, so a stored
            // but inactive start is kept.
            attrIf(el, "start", m.StartFrom, 0);
            flagIf(el, "usestart", m.Reset, false);
            return true;
        }
        case RichItemKind::Tab: {
            const auto &t = static_cast<const RichTabItem &>(item);
            el.Name = QStringLiteral("tab");
            writeRect(el, t, false);
            // Written even for the default text style, whereas text items leave that one out.
            textStyleAttr(el, t.TextStyleNo);
            return true;
        }
        default:
            // Without a handler, an item of unknown kind is left out of the XML.
            if (!FOpt.OnUnknownItem)
                return false;
            // The common attributes come first, so the handler finds them on the element and adds
            // its own. It accepts the item by giving the element a name; with an empty name the
            // item is dropped.
            writeCommon(el, item);
            FOpt.OnUnknownItem(data, index, item, el);
            return !el.Name.isEmpty();
        }
    }

    // Size attributes of 0 are left out, and an item without picture data still gets its element
    // with the other attributes.
    void writePictureItem(TXMLTag &el, const RichPictureItem &p)
    {
        writeRect(el, p, true);
        attrIf(el, "width", p.Width, 0);
        attrIf(el, "height", p.Height, 0);
        attrIf(el, "minheighonpage", p.MinHeightOnPage, 0);
        flagIf(el, "htmlimagesize", !p.NoHTMLImageSize, true);
        if (!p.Alt.isEmpty())
            attr(el, "alt", p.Alt);
        if (!p.ImageFileName.isEmpty())
            attr(el, "imagefilename", p.ImageFileName);
        // Transparency is written for the TBitmap class only; for other classes the setting is
        // ignored. The colour matters in the fixed mode alone and is left out when black.
        if (p.Picture.className() == QLatin1String("TBitmap") && p.Transparent) {
            attr(el, "transparent", QStringLiteral("1"));
            if (p.TransparentMode == RichTransparentMode::Fixed) {
                attr(el, "transparentmode", QStringLiteral("fixed"));
                colorIf(el, "transparentcolor", p.TransparentColor, clBlack);
            }
        }
        // The item's text becomes the file stem in file form, so a picture named "cat" is stored
        // as "cat1" with its class's extension, and one without a name as "Image1".
        if (!p.Picture.isEmpty())
            writePicture(el, p.Picture, p.Text, QStringLiteral("Image"), "class", "img", "imgsource");
    }

    void writeHotspot(TXMLTag &el, const RichHotspotItem &h)
    {
        writeRect(el, h, true);
        flagIf(el, "htmlimagesize", !h.NoHTMLImageSize, true);
        // Without a list there is nothing to index, so the element ends with its position and size
        // flag.
        if (!h.ImageList)
            return;
        // Saves one image of the list under the given pair of attribute names. An index outside
        // the list writes nothing, which lets the normal and the hot image be missing
        // independently.
        auto bitmap = [&](int index, const char *dataAttr, const char *sourceAttr) {
            if (index < 0 || index >= h.ImageList->count())
                return;
            const QByteArray data = EncodeBitmapFile(h.ImageList->bitmap(index));
            if (FOpt.SaveImgToFiles)
                attr(el, sourceAttr, storeFile(h.Text, QStringLiteral("HotSpot"), QStringLiteral("bmp"), data));
            else
                attr(el, dataAttr, bytesToHex(data));
        };
        bitmap(h.ImageIndex, "img", "imgsource");
        // An absent hot image means it is the same as the normal one; writing it again would store
        // the same bitmap twice.
        if (h.HotImageIndex != h.ImageIndex)
            bitmap(h.HotImageIndex, "hotimg", "hotimgsource");
    }

    void writeControl(TXMLTag &el, const RichControlItem &c)
    {
        writeRect(el, c, true);
        // Only this derived kind has a text style, so the dynamic_cast doubles as the test for it.
        if (const auto *zyn = dynamic_cast<const TZynRVControlItemInfo *>(&c))
            textStyleAttr(el, zyn->GetTextStyleNo());
        // A hook, when set, replaces the class attribute altogether. It is called even when the
        // item holds no control, so it has to accept a null pointer.
        if (FOpt.OnSaveControl)
            attr(el, "data", FOpt.OnSaveControl(c.Text, c.Control.get()));
        else if (c.Control)
            // Without a save hook only the class is told; controls are never
            // streamed into documents.
            attr(el, "class", c.Control->className());
    }

    // Writes the table's own properties first, then a full grid of rows and cells. Properties
    // equal to those of a default-built RichTableProperties are left out, while the grid size is
    // written for any table.
    void writeTable(TXMLTag &el, const RichTableItem &t)
    {
        const RichTableProperties d;
        attr(el, "rows", t.rowCount());
        attr(el, "cols", t.colCount());
        attrIf(el, "width", t.BestWidth, d.BestWidth);
        colorIf(el, "bordercolor", t.BorderColor, d.BorderColor);
        colorIf(el, "borderlightcolor", t.BorderLightColor, d.BorderLightColor);
        enumIf(el, "borderstyle", t.BorderStyle, d.BorderStyle, kTableBorderNames);
        attrIf(el, "borderhspacing", t.BorderHSpacing, d.BorderHSpacing);
        attrIf(el, "bordervspacing", t.BorderVSpacing, d.BorderVSpacing);
        attrIf(el, "borderwidth", t.BorderWidth, d.BorderWidth);
        colorIf(el, "cellbordercolor", t.CellBorderColor, d.CellBorderColor);
        colorIf(el, "cellborderlightcolor", t.CellBorderLightColor, d.CellBorderLightColor);
        enumIf(el, "cellborderstyle", t.CellBorderStyle, d.CellBorderStyle, kTableBorderNames);
        attrIf(el, "cellborderwidth", t.CellBorderWidth, d.CellBorderWidth);
        attrIf(el, "cellhspacing", t.CellHSpacing, d.CellHSpacing);
        attrIf(el, "cellpadding", t.CellPadding, d.CellPadding);
        attrIf(el, "cellvspacing", t.CellVSpacing, d.CellVSpacing);
        colorIf(el, "color", t.Color, d.Color);
        flagIf(el, "houtermostrule", t.HOutermostRule, false);
        colorIf(el, "hrulecolor", t.HRuleColor, d.HRuleColor);
        attrIf(el, "hrulewidth", t.HRuleWidth, d.HRuleWidth);
        flagIf(el, "editing", t.AllowEditing, true);
        flagIf(el, "rowsizing", t.AllowRowSizing, true);
        flagIf(el, "colsizing", t.AllowColSizing, true);
        flagIf(el, "rowselect", t.AllowRowSelect, true);
        flagIf(el, "colselect", t.AllowColSelect, true);
        flagIf(el, "rtfsavecellwidth", t.RTFSaveCellWidth, false);
        flagIf(el, "rtfallowautofit", t.RTFAllowAutofit, false);
        flagIf(el, "hidegridlines", t.HideGridLines, false);
        flagIf(el, "cellbelowborder", t.CellBelowBorder, false);
        flagIf(el, "overlappingcorners", t.OverlappingCorners, false);
        flagIf(el, "ignorecontentwidth", t.IgnoreContentWidth, false);
        flagIf(el, "ignorecontentheight", t.IgnoreContentHeight, false);
        flagIf(el, "printhalftoneborders", t.PrintHalftoneBorders, true);
        flagIf(el, "printsplitrows", t.PrintSplitRows, true);
        flagIf(el, "printwhiteback", t.PrintWhiteBack, false);
        if (t.TextColSeparator != d.TextColSeparator)
            attr(el, "textsavecolsep", t.TextColSeparator);
        if (t.TextRowSeparator != d.TextRowSeparator)
            attr(el, "textsaverowsep", t.TextRowSeparator);
        flagIf(el, "voutermostrule", t.VOutermostRule, false);
        colorIf(el, "vrulecolor", t.VRuleColor, d.VRuleColor);
        attrIf(el, "vrulewidth", t.VRuleWidth, d.VRuleWidth);
        attrIf(el, "headerrowcount", t.HeaderRowCount, d.HeaderRowCount);
        if (!t.BackgroundImageFileName.isEmpty())
            attr(el, "imagefilename", t.BackgroundImageFileName);
        enumIf(el, "backstyle", t.BackgroundStyle, d.BackgroundStyle, kBackStyleNames);
        // The table's text serves as the file stem here; cells have no such name and fall back to
        // "bkgnd".
        if (!t.BackgroundPicture.isEmpty())
            writePicture(el, t.BackgroundPicture, t.Text, QStringLiteral("bkgnd"), "backimgclass", "backimg",
                         "backimgsource");

        for (int r = 0; r < t.rowCount(); ++r) {
            TXMLTag &row = *el.Items.Add(QStringLiteral("row"), &el, el.Tree);
            enumIf(row, "valign", t.row(r).VAlign, RichCellVAlign::Top, kCellVAlignNames);
            for (int c = 0; c < t.colCount(); ++c) {
                // Added for each column even where the grid has no cell, so that a cell's column
                // is its position in the row. The element then stays empty; skipping it would
                // shift the cells to its right.
                TXMLTag &cellEl = *row.Items.Add(QStringLiteral("cell"), &row, row.Tree);
                if (const RichTableCell *cell = t.cell(r, c))
                    writeCell(cellEl, *cell);
            }
        }
    }

    // Writes the cell's attributes and then its content into the same element. A span of 1 is the
    // normal case and is left out.
    void writeCell(TXMLTag &el, const RichTableCell &cell)
    {
        const RichTableCellProperties d;
        if (cell.rowSpan() > 1)
            attr(el, "rowspan", cell.rowSpan());
        if (cell.colSpan() > 1)
            attr(el, "colspan", cell.colSpan());
        attrIf(el, "height", cell.BestHeight, 0);
        attrIf(el, "width", cell.BestWidth, 0);
        colorIf(el, "color", cell.Color, d.Color);
        colorIf(el, "bordercolor", cell.BorderColor, d.BorderColor);
        colorIf(el, "borderlightcolor", cell.BorderLightColor, d.BorderLightColor);
        enumIf(el, "valign", cell.VAlign, d.VAlign, kCellVAlignNames);
        enumIf(el, "backstyle", cell.BackgroundStyle, d.BackgroundStyle, kBackStyleNames);
        if (!cell.BackgroundImageFileName.isEmpty())
            attr(el, "imagefilename", cell.BackgroundImageFileName);
        if (!cell.BackgroundPicture.isEmpty())
            writePicture(el, cell.BackgroundPicture, QString(), QStringLiteral("bkgnd"), "backimgclass", "backimg",
                         "backimgsource");
        flagIf(el, "leftbordervisible", cell.VisibleBorders.Left, true);
        flagIf(el, "rightbordervisible", cell.VisibleBorders.Right, true);
        flagIf(el, "topbordervisible", cell.VisibleBorders.Top, true);
        flagIf(el, "bottombordervisible", cell.VisibleBorders.Bottom, true);
        // Closes the recursion: a cell is itself a list of items, so tables nest to any depth. No
        // "default" element is added, but the items are still compared with the same options as
        // those of the document.
        writeItems(cell, el, false);
    }

    const RichDocument &FView;
    const RichStyleSheet &FSheet;
    const TRVXMLSaveOptions &FOpt;
    // Filled by collectBullets and only read afterwards. The list pointers serve as keys for
    // lookup and own nothing; the document keeps the lists alive during the save.
    std::map<std::pair<const RichImageList *, int>, int> FBulletNumbers;
    // The bitmap at position n belongs to the entry of FBulletNumbers with value n, so both must
    // grow together.
    std::vector<QImage> FBulletBitmaps;
};

} // namespace

// Adds to Node without clearing it first. If a picture cannot be stored, the error passes to the
// caller, and Node and the base folder keep what was written up to then.
void SaveRVDocumentXml(const RichDocument &View, TXMLTag &Node, const TRVXMLSaveOptions &Options)
{
    Writer writer(View, Options);
    writer.save(Node);
}
