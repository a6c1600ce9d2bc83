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

using namespace rvxml;

namespace {

// The defaults that items naming no style take; a "default" element changes
// them. Styles found by name are numbers of the view's sheet already; the
// others are numbers of the document and go through the style maps.
struct Defaults {
    int StyleNo = 0;
    bool StyleFromName = false;
    int ParaNo = 0;
    bool ParaFromName = false;
    RichVAlign VAlign = RichVAlign::Baseline;
    TColor BreakColor = clNone;
    int BreakWidth = 1;
};

// A style number being read and whether it came from a style name.
struct StyleRef {
    int No;
    bool FromName;
};

// A name in lower case, for comparing with the format's names. Most names
// are lower case already and come back shared; a short ASCII name in other
// letter case is lowered here and, being one of the format's names almost
// always, shares that name's text (QString::toLower made a new text for it).
QString lower(const QString &s)
{
    const char16_t *chars = QStringView(s).utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && chars[i] < 128 && !(chars[i] >= u'A' && chars[i] <= u'Z'))
        ++i;
    if (i == n)
        return s;
    char16_t lowered[32];
    if (n > qsizetype(std::size(lowered)))
        return s.toLower();
    for (qsizetype j = 0; j < n; ++j) {
        const char16_t c = chars[j];
        if (c >= 128)
            return s.toLower();
        lowered[j] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    return TXMLTree::KnownName(QStringView(lowered, n));
}

// A picture source of a hotspot or bullet: hexadecimal data or a file name.
struct BitmapSource {
    bool present = false;
    bool isFile = false;
    QString value;
};

class Reader {
public:
    Reader(RichDocument &view, const TRVXMLLoadOptions &options)
        : FView(view), FSheet(*view.styleSheet()), FOpt(options), FFiles{options.BaseFilePath, options.OnReadFile}
    {
    }

    void load(const TXMLTag &node, int &index)
    {
        readStyles(node.Items.Find(QStringLiteral("style")));
        indexNames();
        if (const TXMLTag *bullets = node.Items.Find(QStringLiteral("bullets")))
            readBullets(*bullets);
        if (FOpt.LoadPrint && FOpt.Print)
            if (const TXMLTag *print = node.Items.Find(QStringLiteral("print")))
                readPrint(*print, *FOpt.Print);
        const TXMLTag *document = node.Items.Find(QStringLiteral("document"));
        if (!document)
            return;
        if (FOpt.LoadTagMode)
            if (const TXMLAttr *a = document->Attributes.Find(QStringLiteral("stringtags")))
                if (const auto v = toBool(a->Value))
                    FView.Properties.TagsAreText = *v;
        if (FOpt.LoadBackground)
            readDocProps(*document);
        FTagsAreText = FView.Properties.TagsAreText;
        readItems(FView, *document, index, nullptr);
    }

private:
    // ------------------------------------------------------------ styles

    void identityMaps()
    {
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

    void readStyles(const TXMLTag *style)
    {
        if (FOpt.StyleLoadingMode == slmIgnore || !style) {
            identityMaps();
            return;
        }
        if (const TXMLAttr *a = style->Attributes.Find(QStringLiteral("inactiveselcolor")))
            FSheet.InactiveSelColor = colorStrict(a->Value);
        if (const TXMLAttr *a = style->Attributes.Find(QStringLiteral("inactiveseltextcolor")))
            FSheet.InactiveSelTextColor = colorStrict(a->Value);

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
            FSheet.ensureBaseStyles();
            identityMaps();
            return;
        }
        const RichStyleMergeMode mode =
            FOpt.StyleLoadingMode == slmMerge ? RichStyleMergeMode::Merge : RichStyleMergeMode::Map;
        FTextMap = FSheet.mergeTextStyles(texts, mode);
        FParaMap = FSheet.mergeParaStyles(paras, mode);
        FListMap = FSheet.mergeListStyles(lists, mode);
    }

    RichTextStyle readFont(const TXMLTag &el)
    {
        RichTextStyle s;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            if (name == QLatin1String("name")) s.StyleName = v;
            else if (name == QLatin1String("fontname")) s.FontName = v;
            else if (name == QLatin1String("size")) s.Size = intOr(v, s.Size);
            else if (name == QLatin1String("charset")) s.Charset = charset(v).value_or(s.Charset);
            else if (name == QLatin1String("color")) s.Color = colorStrict(v);
            else if (name == QLatin1String("backcolor")) s.BackColor = colorStrict(v);
            else if (name == QLatin1String("bold")) flag(s.Bold);
            else if (name == QLatin1String("italic")) flag(s.Italic);
            else if (name == QLatin1String("underline")) flag(s.Underline);
            else if (name == QLatin1String("strikeout")) flag(s.StrikeOut);
            else if (name == QLatin1String("overline")) flag(s.Overline);
            else if (name == QLatin1String("allcaps")) flag(s.AllCaps);
            else if (name == QLatin1String("jump")) flag(s.Jump);
            else if (name == QLatin1String("hovercolor")) s.HoverColor = colorStrict(v);
            else if (name == QLatin1String("hoverbackcolor")) s.HoverBackColor = colorStrict(v);
            else if (name == QLatin1String("charscale")) s.CharScale = intOr(v, s.CharScale);
            else if (name == QLatin1String("charspacing")) s.CharSpacing = intOr(v, s.CharSpacing);
            else if (name == QLatin1String("vshift")) s.VShift = intOr(v, s.VShift);
            else if (name == QLatin1String("nextstyleno")) s.NextStyleNo = intOr(v, s.NextStyleNo);
            else if (name == QLatin1String("standard")) flag(s.Standard);
            else if (name == QLatin1String("unicode")) flag(s.Unicode);
            else if (name == QLatin1String("bidimode")) setEnum(s.BiDiMode, v, kBiDiNames);
            else if (name == QLatin1String("rtfcode")) flag(s.RtfCode);
            else if (name == QLatin1String("htmlcode")) flag(s.HtmlCode);
            else if (name == QLatin1String("stylechangeprotect")) flag(s.StyleChangeProtect);
            else if (name == QLatin1String("texteditingprotect")) flag(s.TextEditingProtect);
            else if (name == QLatin1String("textdeleteprotect")) flag(s.TextDeleteProtect);
            else if (name == QLatin1String("textconcateprotect")) flag(s.ConcatenationProtect);
            else if (name == QLatin1String("styleautoswitchprotect")) flag(s.NoAutoSwitch);
            else if (name == QLatin1String("parastartprotect")) flag(s.ParaStartProtect);
            else if (name == QLatin1String("sticking")) flag(s.Sticking);
            else if (name == QLatin1String("sticktotop")) flag(s.StickToTop);
            else if (name == QLatin1String("sticktobottom")) flag(s.StickToBottom);
        }
        return s;
    }

    RichParaStyle readPara(const TXMLTag &el)
    {
        RichParaStyle s;
        for (int i = 0; i < el.Items.Count(); ++i) {
            const TXMLTag &tab = *el.Items.GetItem(i);
            if (lower(tab.Name) != QLatin1String("tab"))
                continue;
            RichTabStop stop;
            for (int j = 0; j < tab.Attributes.Count(); ++j) {
                const QString name = lower(tab.Attributes.GetItem(j)->Name);
                const QString &v = tab.Attributes.GetItem(j)->Value;
                if (name == QLatin1String("position")) stop.Position = intStrict(v);
                else if (name == QLatin1String("align")) setEnum(stop.Align, v, kTabAlignNames);
                else if (name == QLatin1String("leader")) stop.Leader = v;
            }
            s.Tabs.push_back(stop);
        }
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            auto number = [&](int &field) { field = intOr(v, field); };
            if (name == QLatin1String("name")) s.StyleName = v;
            else if (name == QLatin1String("align")) setEnum(s.Alignment, v, kAlignNames);
            else if (name == QLatin1String("bidimode")) setEnum(s.BiDiMode, v, kBiDiNames);
            else if (name == QLatin1String("firstindent")) number(s.FirstIndent);
            else if (name == QLatin1String("leftindent")) number(s.LeftIndent);
            else if (name == QLatin1String("rightindent")) number(s.RightIndent);
            else if (name == QLatin1String("spacebefore")) number(s.SpaceBefore);
            else if (name == QLatin1String("spaceafter")) number(s.SpaceAfter);
            else if (name == QLatin1String("linespacing")) number(s.LineSpacing);
            else if (name == QLatin1String("linespacingtype")) setEnum(s.LineSpacingType, v, kLineSpacingNames);
            else if (name == QLatin1String("nextparano")) number(s.NextParaNo);
            else if (name == QLatin1String("standard")) flag(s.Standard);
            else if (name == QLatin1String("wrap")) {
                if (const auto b = toBool(v))
                    s.NoWrap = !*b;
            }
            else if (name == QLatin1String("readonly")) flag(s.ReadOnly);
            else if (name == QLatin1String("styleprotect")) flag(s.StyleProtect);
            else if (name == QLatin1String("ignoreenter")) flag(s.IgnoreEnter);
            else if (name == QLatin1String("keeplinestogether")) flag(s.KeepLinesTogether);
            else if (name == QLatin1String("keepwithnext")) flag(s.KeepWithNext);
            else if (name == QLatin1String("borderstyle")) setEnum(s.Border.Style, v, kBorderStyleNames);
            else if (name == QLatin1String("bordercolor")) s.Border.Color = colorStrict(v);
            else if (name == QLatin1String("borderwidth")) number(s.Border.Width);
            else if (name == QLatin1String("borderintwidth")) number(s.Border.InternalWidth);
            else if (name == QLatin1String("borderleftoffset")) number(s.Border.Offsets.Left);
            else if (name == QLatin1String("bordertopoffset")) number(s.Border.Offsets.Top);
            else if (name == QLatin1String("borderrightoffset")) number(s.Border.Offsets.Right);
            else if (name == QLatin1String("borderbottomoffset")) number(s.Border.Offsets.Bottom);
            else if (name == QLatin1String("borderleftvisible")) flag(s.Border.VisibleBorders.Left);
            else if (name == QLatin1String("bordertopvisible")) flag(s.Border.VisibleBorders.Top);
            else if (name == QLatin1String("borderrightvisible")) flag(s.Border.VisibleBorders.Right);
            else if (name == QLatin1String("borderbottomvisible")) flag(s.Border.VisibleBorders.Bottom);
            else if (name == QLatin1String("backcolor")) s.Background.Color = colorStrict(v);
            else if (name == QLatin1String("backleftoffset")) number(s.Background.Offsets.Left);
            else if (name == QLatin1String("backtopoffset")) number(s.Background.Offsets.Top);
            else if (name == QLatin1String("backrightoffset")) number(s.Background.Offsets.Right);
            else if (name == QLatin1String("backbottomoffset")) number(s.Background.Offsets.Bottom);
        }
        return s;
    }

    RichListStyle readList(const TXMLTag &el)
    {
        RichListStyle s;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (name == QLatin1String("name"))
                s.StyleName = v;
            else if (name == QLatin1String("standard"))
                s.Standard = toBool(v).value_or(s.Standard);
        }
        for (int i = 0; i < el.Items.Count(); ++i)
            if (lower(el.Items.GetItem(i)->Name) == QLatin1String("marker"))
                s.Levels.push_back(readListLevel(*el.Items.GetItem(i)));
        return s;
    }

    RichListLevel readListLevel(const TXMLTag &el)
    {
        RichListLevel l;
        QString pictureClass;
        BitmapSource picture;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            auto number = [&](int &field) { field = intOr(v, field); };
            if (name == QLatin1String("type")) setEnum(l.ListType, v, kListTypeNames);
            else if (name == QLatin1String("formatstr")) l.FormatString = v;
            else if (name == QLatin1String("formatstrw")) l.FormatStringW = utf16FromHex(v);
            else if (name == QLatin1String("leftindent")) number(l.LeftIndent);
            else if (name == QLatin1String("markerindent")) number(l.MarkerIndent);
            else if (name == QLatin1String("firstindent")) number(l.FirstIndent);
            else if (name == QLatin1String("markeralign")) setEnum(l.MarkerAlignment, v, kMarkerAlignNames);
            else if (name == QLatin1String("continuous")) flag(l.Continuous);
            else if (name == QLatin1String("levelreset")) flag(l.LevelReset);
            else if (name == QLatin1String("legalstylenumbering")) flag(l.LegalStyleNumbering);
            else if (name == QLatin1String("fontname")) l.FontName = v;
            else if (name == QLatin1String("fontsize")) number(l.FontSize);
            else if (name == QLatin1String("fontcharset")) l.FontCharset = charset(v).value_or(l.FontCharset);
            else if (name == QLatin1String("fontcolor")) l.FontColor = colorStrict(v);
            else if (name == QLatin1String("fontbold")) flag(l.FontBold);
            else if (name == QLatin1String("fontitalic")) flag(l.FontItalic);
            else if (name == QLatin1String("fontunderline")) flag(l.FontUnderline);
            else if (name == QLatin1String("fontstrikeout")) flag(l.FontStrikeOut);
            else if (name == QLatin1String("class")) pictureClass = v;
            else if (name == QLatin1String("img")) picture = {true, false, v};
            else if (name == QLatin1String("imgsource")) picture = {true, true, v};
        }
        if (picture.present) {
            tolerated(el, [&] {
                if (picture.isFile)
                    l.Picture = pictureFromFile(FFiles, picture.value, FBudget);
                else if (RichPicture::isKnownClass(pictureClass))
                    l.Picture = RichPicture::fromData(pictureClass, hexToBytes(picture.value), FBudget);
            });
        }
        if (l.ListType == RichListType::ImageList || l.ListType == RichListType::ImageListCounter) {
            std::shared_ptr<RichImageList> images;
            for (int i = 0; i < el.Items.Count(); ++i) {
                const TXMLTag &img = *el.Items.GetItem(i);
                if (lower(img.Name) != QLatin1String("img"))
                    continue;
                const TXMLAttr *source = img.Attributes.Find(QStringLiteral("source"));
                tolerated(img, [&] {
                    const QImage bitmap = readBitmap(source ? BitmapSource{true, true, source->Value}
                                                            : BitmapSource{true, false, img.Text});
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

    static QString utf16FromHex(const QString &hex)
    {
        const QByteArray bytes = hexToBytes(hex);
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
        return text;
    }

    void indexNames()
    {
        auto index = [](QHash<QString, int> &names, const auto &styles) {
            names.clear();
            for (std::size_t i = 0; i < styles.size(); ++i)
                names.insert(lower(styles[i].StyleName), names.value(lower(styles[i].StyleName), int(i)));
        };
        index(FTextNames, FSheet.TextStyles);
        index(FParaNames, FSheet.ParaStyles);
        index(FListNames, FSheet.ListStyles);
    }

    static StyleRef byName(const QHash<QString, int> &names, const QString &name)
    {
        const int no = names.value(lower(name), -1);
        return {no, no >= 0};
    }

    static int translate(const std::vector<int> &map, int no)
    {
        if (no < 0 || std::size_t(no) >= map.size())
            throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(no));
        return map[std::size_t(no)];
    }

    int resolveText(StyleRef ref, const Defaults &d) const
    {
        if (ref.No == -1)
            ref = {d.StyleNo, d.StyleFromName};
        return ref.FromName ? ref.No : translate(FTextMap, ref.No);
    }

    int resolvePara(StyleRef ref, const Defaults &d) const
    {
        if (ref.No == -1)
            ref = {d.ParaNo, d.ParaFromName};
        return ref.FromName ? ref.No : translate(FParaMap, ref.No);
    }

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
        const QByteArray data = source.isFile ? fileBytes(FFiles, source.value)
                                              : hexToBytes(source.value);
        return RichPicture::fromData(QStringLiteral("TBitmap"), data, FBudget).image();
    }

    void readBullets(const TXMLTag &el)
    {
        for (int i = 0; i < el.Items.Count(); ++i) {
            const TXMLTag &child = *el.Items.GetItem(i);
            const QString name = lower(child.Name);
            if (name != QLatin1String("img") && name != QLatin1String("imgsource"))
                continue;
            try {
                const QImage bitmap = readBitmap({true, name == QLatin1String("imgsource"), child.Text});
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
                FBullets.push_back(nullptr);
                FBulletErrors.push_back(e.message());
            }
        }
    }

    // ------------------------------------------------------------ print and document

    static void readPrint(const TXMLTag &el, RichPrintSettings &p)
    {
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            auto number = [&](int &field) { field = intOr(v, field); };
            if (name == QLatin1String("leftmargin")) number(p.LeftMarginMM);
            else if (name == QLatin1String("topmargin")) number(p.TopMarginMM);
            else if (name == QLatin1String("rightmargin")) number(p.RightMarginMM);
            else if (name == QLatin1String("bottommargin")) number(p.BottomMarginMM);
            else if (name == QLatin1String("headermarginy")) number(p.HeaderYMM);
            else if (name == QLatin1String("footermarginy")) number(p.FooterYMM);
            else if (name == QLatin1String("mirrormargins")) flag(p.MirrorMargins);
            else if (name == QLatin1String("previewcorrect")) flag(p.PreviewCorrection);
            else if (name == QLatin1String("printback")) {
                if (const auto b = toBool(v))
                    p.TransparentBackground = !*b;
            }
        }
    }

    void readDocProps(const TXMLTag &el)
    {
        RichDocumentProperties &p = FView.Properties;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            auto inverted = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = !*b;
            };
            auto number = [&](int &field) { field = intOr(v, field); };
            if (name == QLatin1String("backstyle")) setEnum(p.BackgroundStyle, v, kDocBackNames);
            else if (name == QLatin1String("backcolor")) p.Color = colorStrict(v);
            else if (name == QLatin1String("backimg"))
                p.BackgroundBitmap = RichPicture::fromData(QStringLiteral("TBitmap"), hexToBytes(v), FBudget);
            else if (name == QLatin1String("backimgsource"))
                p.BackgroundBitmap = RichPicture::fromData(QStringLiteral("TBitmap"),
                                                           fileBytes(FFiles, v), FBudget);
            else if (name == QLatin1String("hscrollbarvisible")) flag(p.HScrollBarVisible);
            else if (name == QLatin1String("vscrollbarvisible")) flag(p.VScrollBarVisible);
            else if (name == QLatin1String("vsmallstep")) number(p.VSmallStep);
            else if (name == QLatin1String("maxtextwidth")) number(p.MaxTextWidth);
            else if (name == QLatin1String("mintextwidth")) number(p.MinTextWidth);
            else if (name == QLatin1String("leftmargin")) number(p.LeftMargin);
            else if (name == QLatin1String("rightmargin")) number(p.RightMargin);
            else if (name == QLatin1String("topmargin")) number(p.TopMargin);
            else if (name == QLatin1String("bottommargin")) number(p.BottomMargin);
            else if (name == QLatin1String("scrolltoend")) flag(p.ScrollToEnd);
            else if (name == QLatin1String("singleclick")) flag(p.SingleClick);
            else if (name == QLatin1String("clienttextwidth")) flag(p.ClientTextWidth);
            else if (name == QLatin1String("showcheckpoints")) flag(p.ShowCheckpoints);
            else if (name == QLatin1String("showpagebreaks")) flag(p.ShowPageBreaks);
            else if (name == QLatin1String("autocopytext")) flag(p.AutoCopyText);
            else if (name == QLatin1String("autocopyunitext")) flag(p.AutoCopyUnicodeText);
            else if (name == QLatin1String("autocopyrtf")) flag(p.AutoCopyRTF);
            else if (name == QLatin1String("autocopyrvf")) flag(p.AutoCopyRVF);
            else if (name == QLatin1String("autocopyimage")) flag(p.AutoCopyImage);
            else if (name == QLatin1String("formatinvalidate")) flag(p.FormatInvalidate);
            else if (name == QLatin1String("dblclickselectword")) flag(p.DblClickSelectsWord);
            else if (name == QLatin1String("rightclickdeselect")) flag(p.RClickDeselects);
            else if (name == QLatin1String("checkevent")) setEnum(p.CheckpointEvent, v, kCheckEventNames);
            else if (name == QLatin1String("bidimode")) setEnum(p.BiDiMode, v, kBiDiNames);
            else if (name == QLatin1String("rtfsavestylesheet")) flag(p.RTFSaveStyleSheet);
            else if (name == QLatin1String("rtfunicodetoansi")) flag(p.RTFDuplicateUnicode);
            else if (name == QLatin1String("rtfemftowmf")) flag(p.RTFSaveEMFAsWMF);
            else if (name == QLatin1String("rtftransformjpeg")) inverted(p.RTFSaveJpegAsJpeg);
            else if (name == QLatin1String("rtfdefaultimgformat")) setEnum(p.RTFDefaultImageFormat, v, kRTFImageNames);
            else if (name == QLatin1String("rvfautosaveimages")) flag(p.RVFAutoSaveImages);
            else if (name == QLatin1String("rvfautosavecontrols")) flag(p.RVFAutoSaveControls);
            else if (name == QLatin1String("rvfusestylenames")) flag(p.RVFUseStyleNames);
            else if (name == QLatin1String("rvfsavetextstyles")) flag(p.RVFSaveTextStyles);
            else if (name == QLatin1String("rvfsaveparastyles")) flag(p.RVFSaveParaStyles);
            else if (name == QLatin1String("rvfsavebinary")) flag(p.RVFSaveBinary);
            else if (name == QLatin1String("rvfsavebackground")) flag(p.RVFSaveBackground);
            else if (name == QLatin1String("rvfsavelayout")) flag(p.RVFSaveLayout);
            else if (name == QLatin1String("tabnavigation")) setEnum(p.TabNavigation, v, kTabNavNames);
            else if (name == QLatin1String("allowselection")) flag(p.AllowSelection);
            else if (name == QLatin1String("cleartagbystylechange")) flag(p.ClearTagOnStyleChange);
            else if (name == QLatin1String("ctrljump")) flag(p.CtrlJump);
            else if (name == QLatin1String("ignoreenter")) flag(p.IgnoreEnter);
            else if (name == QLatin1String("langautoswitch")) flag(p.LangAutoSwitch);
            else if (name == QLatin1String("ignoretab")) inverted(p.AcceptTab);
        }
    }

    // ------------------------------------------------------------ items

    // The attributes every item element may carry; true when name was one.
    bool commonAttr(RichItem &item, const QString &name, const QString &v, StyleRef &para, bool deleteProtect)
    {
        if (name == QLatin1String("tag")) {
            if (FTagsAreText)
                item.Tag = v;
        } else if (name == QLatin1String("tagnumber")) {
            if (!FTagsAreText)
                item.TagNumber = intOr(v, item.TagNumber);
        } else if (name == QLatin1String("hint")) {
            item.Hint = v;
        } else if (name == QLatin1String("br")) {
            if (const auto b = toBool(v))
                item.SameAsPrev = !*b;
        } else if (name == QLatin1String("newpara")) {
            if (const auto b = toBool(v))
                item.BR = !*b;
        } else if (name == QLatin1String("parastyle")) {
            para = byName(FParaNames, v);
        } else if (name == QLatin1String("parastyleno")) {
            if (const auto n = toInt(v))
                para = {*n, false};
        } else if (deleteProtect && name == QLatin1String("deleteprotect")) {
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

    std::unique_ptr<RichItem> readText(const TXMLTag &el, bool unicode, const Defaults &d)
    {
        auto item = std::make_unique<RichTextItem>();
        StyleRef text{d.StyleNo, d.StyleFromName};
        StyleRef para{d.ParaNo, d.ParaFromName};
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (name == QLatin1String("textstyle"))
                text = byName(FTextNames, v);
            else if (name == QLatin1String("textstyleno")) {
                if (const auto n = toInt(v))
                    text = {*n, false};
            } else
                commonAttr(*item, name, v, para, false);
        }
        item->TextStyleNo = resolveText(text, d);
        item->ParaNo = resolvePara(para, d);
        // A tree that did not know "utext" as Unicode holds its text as 8-bit.
        item->Text = unicode && !el.TextW.isEmpty() ? el.TextW : el.Text;
        return item;
    }

    void readCheck(RichItemList &data, int index, const TXMLTag &el)
    {
        if (index <= 0 || index > data.count())
            return;
        RichCheckpoint cp;
        cp.Name = el.Text;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (name == QLatin1String("tag") && FTagsAreText)
                cp.Tag = v;
            else if (name == QLatin1String("tagnumber") && !FTagsAreText)
                cp.TagNumber = intOr(v, cp.TagNumber);
            else if (name == QLatin1String("vis"))
                cp.RaiseEvent = toBool(v).value_or(cp.RaiseEvent);
        }
        data.item(index - 1)->Checkpoint = cp;
    }

    std::unique_ptr<RichItem> readBreak(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichBreakItem>();
        item->Width = d.BreakWidth;
        item->Color = d.BreakColor;
        StyleRef para{0, false};
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true))
                continue;
            if (name == QLatin1String("width"))
                item->Width = byteStrict(v);
            else if (name == QLatin1String("color"))
                item->Color = colorStrict(v);
        }
        item->ParaNo = resolvePara(para, d);
        return item;
    }

    std::unique_ptr<RichItem> readPicture(const TXMLTag &el, bool hot, const Defaults &d)
    {
        auto item = std::make_unique<RichPictureItem>(hot);
        item->VAlign = d.VAlign;
        StyleRef para{d.ParaNo, d.ParaFromName};
        QString pictureClass;
        std::optional<QString> imgData, imgFile;
        std::optional<bool> transparent;
        std::optional<RichTransparentMode> mode;
        std::optional<TColor> transparentColor;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, true))
                continue;
            if (name == QLatin1String("class")) pictureClass = v;
            else if (name == QLatin1String("img")) imgData = v;
            else if (name == QLatin1String("imgsource")) imgFile = v;
            else if (name == QLatin1String("width")) item->Width = intOr(v, item->Width);
            else if (name == QLatin1String("height")) item->Height = intOr(v, item->Height);
            else if (name == QLatin1String("minheighonpage")) item->MinHeightOnPage = intOr(v, item->MinHeightOnPage);
            else if (name == QLatin1String("htmlimagesize")) {
                if (const auto b = toBool(v))
                    item->NoHTMLImageSize = !*b;
            }
            else if (name == QLatin1String("alt")) item->Alt = v;
            else if (name == QLatin1String("imagefilename")) item->ImageFileName = v;
            else if (name == QLatin1String("transparent")) transparent = toBool(v);
            else if (name == QLatin1String("transparentmode")) {
                const int m = indexOfName(v, kTransparentModeNames);
                if (m >= 0)
                    mode = RichTransparentMode(m);
            }
            else if (name == QLatin1String("transparentcolor")) transparentColor = colorStrict(v);
        }
        item->ParaNo = resolvePara(para, d);
        // A class that is not known here (a metafile, say) gives no picture.
        if (imgData && RichPicture::isKnownClass(pictureClass))
            item->Picture = RichPicture::fromData(pictureClass, hexToBytes(*imgData), FBudget);
        else if (imgFile)
            item->Picture = pictureFromFile(FFiles, *imgFile, FBudget);
        else
            return nullptr;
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
        StyleRef para{d.ParaNo, d.ParaFromName};
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, true))
                continue;
            if (name == QLatin1String("htmlimagesize")) {
                if (const auto b = toBool(v))
                    item->NoHTMLImageSize = !*b;
            } else if (name == QLatin1String("img")) {
                const int n = intStrict(v);
                if (n < 0 || std::size_t(n) >= FBullets.size())
                    throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(n));
                if (!FBullets[std::size_t(n)])
                    throw RichPictureError(FBulletErrors[std::size_t(n)]);
                item->ImageList = FBullets[std::size_t(n)];
                item->ImageIndex = 0;
            }
        }
        item->ParaNo = resolvePara(para, d);
        if (!item->ImageList)
            return nullptr; // a bullet without a picture shows nothing
        item->Text = el.Text;
        return item;
    }

    std::unique_ptr<RichItem> readHotspot(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichHotspotItem>();
        item->VAlign = d.VAlign;
        StyleRef para{d.ParaNo, d.ParaFromName};
        BitmapSource normal, hot;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, true))
                continue;
            if (name == QLatin1String("htmlimagesize")) {
                if (const auto b = toBool(v))
                    item->NoHTMLImageSize = !*b;
            }
            else if (name == QLatin1String("img")) normal = {true, false, v};
            else if (name == QLatin1String("imgsource")) normal = {true, true, v};
            else if (name == QLatin1String("hotimg")) hot = {true, false, v};
            else if (name == QLatin1String("hotimgsource")) hot = {true, true, v};
        }
        item->ParaNo = resolvePara(para, d);
        if (!normal.present)
            return nullptr;
        const QImage normalBitmap = readBitmap(normal);
        auto list = std::make_shared<RichImageList>(normalBitmap.width(), normalBitmap.height());
        list->addMaskedByCorner(normalBitmap);
        if (hot.present)
            list->addMaskedByCorner(readBitmap(hot));
        item->ImageList = std::move(list);
        item->ImageIndex = 0;
        item->HotImageIndex = hot.present ? 1 : 0;
        item->Text = el.Text;
        return item;
    }

    std::unique_ptr<RichItem> readControl(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<TZynRVControlItemInfo>();
        item->VAlign = d.VAlign;
        StyleRef para{d.ParaNo, d.ParaFromName};
        QString data;
        int textStyle = 0;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, true))
                continue;
            if (name == QLatin1String("data"))
                data = v;
            else if (name == QLatin1String("textstyleno"))
                textStyle = intOr(v, textStyle);
            else if (name == QLatin1String("textstyle"))
                textStyle = byName(FTextNames, v).No;
            // "class" is never used: controls come only from the load hook.
        }
        item->ParaNo = resolvePara(para, d);
        if (textStyle == -1)
            textStyle = resolveText({-1, false}, d);
        // A control whose stored style the sheet does not hold takes the
        // first style rather than losing the control.
        if (textStyle < 0 || std::size_t(textStyle) >= FSheet.TextStyles.size())
            textStyle = 0;

        if (!FOpt.OnLoadControl)
            return nullptr;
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

    std::unique_ptr<RichItem> readTable(const TXMLTag &el, Defaults &d)
    {
        const TXMLAttr *rowsAttr = el.Attributes.Find(QStringLiteral("rows"));
        const TXMLAttr *colsAttr = el.Attributes.Find(QStringLiteral("cols"));
        const int rows = rowsAttr ? toInt(rowsAttr->Value).value_or(0) : 0;
        const int cols = colsAttr ? toInt(colsAttr->Value).value_or(0) : 0;
        if (rows <= 0 || cols <= 0)
            return nullptr;
        if (rows > kMaxTableRows || cols > kMaxTableCols || qint64(rows) * cols > kMaxTableCells)
            throw ERichViewXMLError(QStringLiteral("A table of %1 x %2 cells is too large").arg(rows).arg(cols));

        auto table = std::make_unique<RichTableItem>(rows, cols);
        StyleRef para{0, false};
        QString backClass;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*table, name, v, para, true))
                continue;
            RichTableItem &t = *table;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            auto number = [&](int &field) { field = intOr(v, field); };
            if (name == QLatin1String("width")) number(t.BestWidth);
            else if (name == QLatin1String("color")) t.Color = colorStrict(v);
            else if (name == QLatin1String("borderstyle")) setEnum(t.BorderStyle, v, kTableBorderNames);
            else if (name == QLatin1String("bordercolor")) t.BorderColor = colorStrict(v);
            else if (name == QLatin1String("borderlightcolor")) t.BorderLightColor = colorStrict(v);
            else if (name == QLatin1String("borderwidth")) number(t.BorderWidth);
            else if (name == QLatin1String("borderhspacing")) number(t.BorderHSpacing);
            else if (name == QLatin1String("bordervspacing")) number(t.BorderVSpacing);
            else if (name == QLatin1String("cellborderstyle")) setEnum(t.CellBorderStyle, v, kTableBorderNames);
            else if (name == QLatin1String("cellbordercolor")) t.CellBorderColor = colorStrict(v);
            else if (name == QLatin1String("cellborderlightcolor")) t.CellBorderLightColor = colorStrict(v);
            else if (name == QLatin1String("cellborderwidth")) number(t.CellBorderWidth);
            else if (name == QLatin1String("cellhspacing")) number(t.CellHSpacing);
            else if (name == QLatin1String("cellvspacing")) number(t.CellVSpacing);
            else if (name == QLatin1String("cellpadding")) number(t.CellPadding);
            else if (name == QLatin1String("hrulecolor")) t.HRuleColor = colorStrict(v);
            else if (name == QLatin1String("vrulecolor")) t.VRuleColor = colorStrict(v);
            else if (name == QLatin1String("hrulewidth")) number(t.HRuleWidth);
            else if (name == QLatin1String("vrulewidth")) number(t.VRuleWidth);
            else if (name == QLatin1String("houtermostrule")) flag(t.HOutermostRule);
            else if (name == QLatin1String("voutermostrule")) flag(t.VOutermostRule);
            else if (name == QLatin1String("headerrowcount")) number(t.HeaderRowCount);
            else if (name == QLatin1String("editing")) flag(t.AllowEditing);
            else if (name == QLatin1String("rowsizing")) flag(t.AllowRowSizing);
            else if (name == QLatin1String("colsizing")) flag(t.AllowColSizing);
            else if (name == QLatin1String("rowselect")) flag(t.AllowRowSelect);
            else if (name == QLatin1String("colselect")) flag(t.AllowColSelect);
            else if (name == QLatin1String("rtfsavecellwidth")) flag(t.RTFSaveCellWidth);
            else if (name == QLatin1String("rtfallowautofit")) flag(t.RTFAllowAutofit);
            else if (name == QLatin1String("hidegridlines")) flag(t.HideGridLines);
            else if (name == QLatin1String("overlappingcorners")) flag(t.OverlappingCorners);
            else if (name == QLatin1String("cellbelowborder")) flag(t.CellBelowBorder);
            else if (name == QLatin1String("ignorecontentwidth")) flag(t.IgnoreContentWidth);
            else if (name == QLatin1String("ignorecontentheight")) flag(t.IgnoreContentHeight);
            else if (name == QLatin1String("printhalftoneborders")) flag(t.PrintHalftoneBorders);
            else if (name == QLatin1String("printsplitrows")) flag(t.PrintSplitRows);
            else if (name == QLatin1String("printwhiteback")) flag(t.PrintWhiteBack);
            else if (name == QLatin1String("textsavecolsep")) t.TextColSeparator = v;
            else if (name == QLatin1String("textsaverowsep")) t.TextRowSeparator = v;
            else if (name == QLatin1String("imagefilename")) t.BackgroundImageFileName = v;
            else if (name == QLatin1String("backstyle")) setEnum(t.BackgroundStyle, v, kBackStyleNames, true);
            else readBackground(name, v, backClass, t.BackgroundPicture);
        }

        for (int r = 0; r < el.Items.Count(); ++r) {
            const TXMLTag &rowEl = *el.Items.GetItem(r);
            if (lower(rowEl.Name) != QLatin1String("row"))
                continue;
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
                int rowSpan = 1, colSpan = 1;
                readCellAttributes(cellEl, *cell, rowSpan, colSpan);
                if (rowSpan > 1 || colSpan > 1)
                    table->mergeCells(r, c, colSpan, rowSpan);
                cell->clear();
                int cellIndex = 0;
                readItems(*cell, cellEl, cellIndex, &d);
            }
        }
        table->ParaNo = resolvePara(para, d);
        return table;
    }

    // A background picture attribute ("backimgclass" before "backimg", or
    // "backimgsource"); false when name is none of them.
    bool readBackground(const QString &name, const QString &v, QString &backClass, RichPicture &picture)
    {
        if (name == QLatin1String("backimgclass")) {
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
        QString backClass;
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            auto flag = [&](bool &field) {
                if (const auto b = toBool(v))
                    field = *b;
            };
            if (name == QLatin1String("rowspan")) rowSpan = intOr(v, rowSpan);
            else if (name == QLatin1String("colspan")) colSpan = intOr(v, colSpan);
            else if (name == QLatin1String("width")) cell.BestWidth = intOr(v, cell.BestWidth);
            else if (name == QLatin1String("height")) cell.BestHeight = intOr(v, cell.BestHeight);
            else if (name == QLatin1String("color")) cell.Color = colorStrict(v);
            else if (name == QLatin1String("bordercolor")) cell.BorderColor = colorStrict(v);
            else if (name == QLatin1String("borderlightcolor")) cell.BorderLightColor = colorStrict(v);
            else if (name == QLatin1String("valign")) setEnum(cell.VAlign, v, kCellVAlignNames);
            else if (name == QLatin1String("backstyle")) setEnum(cell.BackgroundStyle, v, kBackStyleNames, true);
            else if (name == QLatin1String("imagefilename")) cell.BackgroundImageFileName = v;
            else if (name == QLatin1String("leftbordervisible")) flag(cell.VisibleBorders.Left);
            else if (name == QLatin1String("rightbordervisible")) flag(cell.VisibleBorders.Right);
            else if (name == QLatin1String("topbordervisible")) flag(cell.VisibleBorders.Top);
            else if (name == QLatin1String("bottombordervisible")) flag(cell.VisibleBorders.Bottom);
            else readBackground(name, v, backClass, cell.BackgroundPicture);
        }
    }

    std::unique_ptr<RichItem> readMarker(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichMarkerItem>();
        StyleRef para{0, false};
        StyleRef list{-1, false};
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, false))
                continue;
            if (name == QLatin1String("style")) list = byName(FListNames, v);
            else if (name == QLatin1String("styleno")) {
                if (const auto n = toInt(v))
                    list = {*n, false};
            }
            else if (name == QLatin1String("level")) item->Level = intOr(v, item->Level);
            else if (name == QLatin1String("start")) item->StartFrom = intOr(v, item->StartFrom);
            else if (name == QLatin1String("usestart")) item->Reset = toBool(v).value_or(item->Reset);
            else if (name == QLatin1String("htmlimagesize")) {
                if (const auto b = toBool(v))
                    item->NoHTMLImageSize = !*b;
            }
        }
        item->ParaNo = resolvePara(para, d);
        if (list.No < 0)
            item->ListNo = -1;
        else
            item->ListNo = list.FromName ? list.No : translate(FListMap, list.No);
        return item;
    }

    std::unique_ptr<RichItem> readTab(const TXMLTag &el, const Defaults &d)
    {
        auto item = std::make_unique<RichTabItem>();
        StyleRef para{0, false};
        StyleRef text{0, false};
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
            if (commonAttr(*item, name, v, para, true) || rectAttr(*item, name, v, false))
                continue;
            if (name == QLatin1String("textstyle"))
                text = byName(FTextNames, v);
            else if (name == QLatin1String("textstyleno")) {
                if (const auto n = toInt(v))
                    text = {*n, false};
            }
        }
        item->ParaNo = resolvePara(para, d);
        item->TextStyleNo = resolveText(text, d);
        return item;
    }

    void applyDefault(const TXMLTag &el, Defaults &d) const
    {
        for (int i = 0; i < el.Attributes.Count(); ++i) {
            const QString name = lower(el.Attributes.GetItem(i)->Name);
            const QString &v = el.Attributes.GetItem(i)->Value;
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
        }
        if (d.StyleNo == -1)
            d.StyleNo = 0, d.StyleFromName = false;
        if (d.ParaNo == -1)
            d.ParaNo = 0, d.ParaFromName = false;
    }

    std::unique_ptr<RichItem> readUnknown(const TXMLTag &el, RichItemList &data, int index, const Defaults &d)
    {
        if (!FOpt.OnUnknownTag)
            return nullptr;
        QString text;
        std::unique_ptr<RichItem> item = FOpt.OnUnknownTag(el, data, index, text);
        if (!item)
            return nullptr;
        StyleRef para{item->ParaNo, false};
        for (int i = 0; i < el.Attributes.Count(); ++i)
            commonAttr(*item, lower(el.Attributes.GetItem(i)->Name), el.Attributes.GetItem(i)->Value, para, false);
        item->ParaNo = resolvePara(para, d);
        item->Text = text;
        return item;
    }

    void insertItem(RichItemList &data, int &index, std::unique_ptr<RichItem> item, const Defaults &d)
    {
        index = std::clamp(index, 0, data.count());
        if (index == 0 || data.item(index - 1)->isFullWidth())
            item->SameAsPrev = false;
        else if (item->SameAsPrev)
            item->ParaNo = data.item(index - 1)->ParaNo;
        if (item->ParaNo < 0 || std::size_t(item->ParaNo) >= FSheet.ParaStyles.size()) {
            const int fallback = d.ParaFromName ? d.ParaNo
                                 : (d.ParaNo >= 0 && std::size_t(d.ParaNo) < FParaMap.size()) ? FParaMap[std::size_t(d.ParaNo)]
                                                                                                : 0;
            item->ParaNo = fallback >= 0 && std::size_t(fallback) < FSheet.ParaStyles.size() ? fallback : 0;
        }
        if (item->isFullWidth())
            item->BR = false;
        data.insert(index, std::move(item));
        ++index;
    }

    // A picture of a list style that cannot be read: with an error hook the
    // author hears of it and the style goes without it.
    template <typename Read>
    void tolerated(const TXMLTag &el, Read read)
    {
        if (!FOpt.OnItemError)
            return read();
        try {
            read();
        } catch (const TarnwellError &e) {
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
            std::unique_ptr<RichItem> stand = FOpt.OnItemError(el, e.message());
            if (!stand)
                throw;
            return stand;
        }
    }

    void readItems(RichItemList &data, const TXMLTag &container, int &index, Defaults *shared)
    {
        Defaults own;
        Defaults &d = shared ? *shared : own;
        if (!shared)
            if (const TXMLTag *first = container.Items.Find(QStringLiteral("default")))
                applyDefault(*first, own);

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
    const TRVXMLLoadOptions &FOpt;
    const FileSource FFiles;
    RichPixelBudget FBudget;
    bool FTagsAreText = false;
    std::vector<int> FTextMap, FParaMap, FListMap;
    QHash<QString, int> FTextNames, FParaNames, FListNames;
    std::vector<std::shared_ptr<const RichImageList>> FBullets;
    // [bullet picture]: why it could not be read, or empty.
    QStringList FBulletErrors;
};

} // namespace

void LoadRVDocumentXml(RichDocument &View, const TXMLTag &Node, int &InsertIndex,
                       const TRVXMLLoadOptions &Options)
{
    Reader reader(View, Options);
    reader.load(Node, InsertIndex);
}
