/*
 * Lays out a list of rich items as lines and boxes for a given width, and measures how narrow and
 * how wide a list can be. A list is cut into paragraphs, a paragraph's items into atoms, the atoms
 * are drafted into lines, and finishLine() turns a draft into placed boxes. Tables go to
 * RichTableFormatter, which is handed the formatter itself; FDepth counts the nesting and stops it
 * at a limit. Measured widths are kept by list in FMeasured, and formatDocument() empties that
 * store before and after its work, because it holds only while the items stay unchanged.
 */
#include "platform/RichFormatter.h"

#include "platform/FontMetrics.h"
#include "platform/RichBreakItem.h"
#include "platform/RichBulletItem.h"
#include "platform/RichControlItem.h"
#include "platform/RichCustomItem.h"
#include "platform/RichDocument.h"
#include "platform/RichListNumbering.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableFormatter.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"

#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>

namespace {

// Also the upper bound of one measured text, which leaves room in an int for sums of several
// hundred such widths.
constexpr int kUnbounded = 1 << 22;   // a line that never wraps
constexpr int kDefaultTabWidth = 48;
constexpr int kBreakMargin = 5;       // above and below a break's line
constexpr int kMaxNesting = 40;       // tables in tables in ...

// Geometry read from documents is kept within bounds that no sum of them can
// overflow.
int clampGeom(int v) { return std::clamp(v, -100000, 100000); }
// For sizes and margins, where a negative value has no use; indents and shifts may be negative and
// go through clampGeom().
int clampSize(int v) { return std::clamp(v, 0, 100000); }

bool isSpace(QChar c) { return c == u' '; }

// The smallest piece line filling deals with: a word with its trailing spaces, a tab, a marker or
// a rectangle. Without BreakAfter an atom is tied to the next one, which keeps a word together
// when its letters lie in text items of different styles.
struct Atom {
    RichBoxKind Kind = RichBoxKind::Text;
    int ItemNo = -1;
    int From = 0;
    int Length = 0;
    int Width = 0;      // text: with its trailing spaces; tabs: when placed
    int Trail = 0;      // the trailing spaces' width
    bool BreakAfter = false;
    bool NewLine = false; // the atom's item starts a new line
    // Extents around the baseline (rectangles: with their spacing).
    int Ascent = 0;
    int Descent = 0;
    int ContentTop = 0;   // the content's top, relative to the baseline
    int ContentHeight = 0;
    int ContentWidth = 0;
    int Spacing = 0;
    int Gap = 0;          // controls: room kept free beside them, within Width
    int Shift = 0;        // text: how far the baseline is raised; rectangles: vertical shift
    bool Middle = false;
    int SegmentWidth = 0; // tabs: what follows up to the next tab or the line's end
    const RichTextStyle *Style = nullptr; // text and tabs
    QString Shown;        // markers
    int Counter = 0;
};

// The part of an atom that stands on one line. A word split over lines gives several of these with
// the same AtomIndex, so From and Length are taken from here and not from the atom.
struct Placed {
    int AtomIndex = 0;
    int From = 0;
    int Length = 0;
    int X = 0;
    int Width = 0;
    int Trail = 0;
    QString Leader;
};

struct DraftLine {
    std::vector<Placed> Items;
    int Start = 0;
    bool NewLineFollows = false; // the next line starts with an item's new line
};

struct Geometry {
    int Left = 0;       // lines after the first
    int FirstStart = 0; // the first line
    int Right = 0;
    bool HasMarker = false;
    int MarkerLeft = 0;
};

} // namespace

QString richShownText(const RichTextStyle &style, const QString &text)
{
    // Upper case may be longer than the source ("ß" becomes "SS"), so offsets into the shown text
    // need not match offsets into the item's text.
    return style.AllCaps ? text.toUpper() : text;
}

int richTextWidth(FontMetrics &metrics, const RichTextStyle &style, QStringView text)
{
    if (text.isEmpty())
        return 0;
    const Font font = textStyleFont(style);
    // Only capitals need a text of their own; other text is measured where it stands.
    const QString upper = style.AllCaps ? richShownText(style, text.toString()) : QString();
    // The view points into upper or into the caller's text, so upper has to live until the
    // measuring is done.
    const QStringView shown = style.AllCaps ? QStringView(upper) : text;
    qint64 w = style.Unicode ? metrics.TextWidthW(font, shown) : metrics.TextWidth(font, shown);
    const int scale = std::clamp(style.CharScale, 1, 1000);
    if (scale != 100)
        w = w * scale / 100;
    // Spacing is added after scaling and is not scaled itself. Ten characters with a natural width
    // of 80, a scale of 150 and a spacing of 2 give 80 * 150 / 100 + 20 = 140. Strong negative
    // spacing could go below zero, which the clamp below stops.
    w += qint64(std::clamp(style.CharSpacing, -1000, 1000)) * shown.size();
    return int(std::clamp<qint64>(w, 0, kUnbounded));
}

struct RichFormatter::Impl {
    RichFormatter &F;
    FontMetrics &M;
    const RichStyleSheet &Sheet;
    // Carries the list counters from one marker to the next. As an Impl is made for one call of
    // formatList() or measureList(), a cell's list does not continue the counters of the list
    // around it.
    RichListNumbering Numbering;

    explicit Impl(RichFormatter &f) : F(f), M(f.FMetrics), Sheet(f.FSheet), Numbering(f.FSheet) {}

    // ---- paragraphs ----

    struct Range {
        int First = 0;
        int Last = 0; // inclusive
    };

    static std::vector<Range> paragraphs(const RichItemList &list)
    {
        std::vector<Range> result;
        for (int i = 0; i < list.count(); ++i) {
            const RichItem *item = list.item(i);
            // An item with BR but without SameAsPrev stays in the paragraph and only begins a line
            // there. A full-width item stands alone, because both it and its successor start a
            // range: text, text with SameAsPrev, table, text gives {0,1}, {2,2}, {3,3}.
            const bool starts = i == 0 || item->isFullWidth() || list.item(i - 1)->isFullWidth()
                                || (!item->SameAsPrev && !item->BR);
            if (starts)
                result.push_back({i, i});
            else
                result.back().Last = i;
        }
        return result;
    }

    const RichParaStyle &paraStyle(const RichItemList &list, const Range &r) const
    {
        return Sheet.paraStyleAt(list.item(r.First)->ParaNo);
    }

    int paraNo(const RichItemList &list, const Range &r) const
    {
        // An index outside the sheet is reported as style 0.
        const int no = list.item(r.First)->ParaNo;
        return no >= 0 && std::size_t(no) < Sheet.ParaStyles.size() ? no : 0;
    }

    // ---- atoms ----

    void textAtoms(std::vector<Atom> &atoms, const RichTextItem &item, int itemNo)
    {
        const RichTextStyle &style = Sheet.textStyleAt(item.TextStyleNo);
        const TextMetrics tm = M.Metrics(textStyleFont(style));
        const int shift = clampGeom(int(qint64(tm.Height) * std::clamp(style.VShift, -1000, 1000) / 100));
        Atom base;
        base.Kind = RichBoxKind::Text;
        base.ItemNo = itemNo;
        base.Style = &style;
        base.Shift = shift;
        // Raising the text moves its extent as a whole. With ascent 16, descent 4, height 20 and
        // VShift 50 the shift is 10, the ascent 26 and the descent -6. A negative descent does no
        // harm, as finishLine() takes the maximum starting from 0.
        base.Ascent = tm.Ascent + shift;
        base.Descent = tm.Descent - shift;
        base.ContentTop = -base.Ascent;
        base.ContentHeight = tm.Height;

        const QString &t = item.Text;
        const qsizetype n = t.size();
        // Empty text still yields an atom of no width, so its line gets the font's height and the
        // item gets a box that a caret can be found in.
        if (n == 0) {
            atoms.push_back(base);
            return;
        }
        qsizetype pos = 0;
        // Each round takes a word and the spaces behind it: "ab  cd" gives From 0, Length 4 with a
        // break after it, and From 4, Length 2 without one. Leading spaces form an atom of their
        // own, with an empty word. Only the plain space divides, so a no-break space holds words
        // together.
        while (pos < n) {
            const qsizetype start = pos;
            while (pos < n && !isSpace(t[pos]))
                ++pos;
            const qsizetype wordEnd = pos;
            while (pos < n && isSpace(t[pos]))
                ++pos;
            Atom a = base;
            a.From = int(start);
            a.Length = int(pos - start);
            a.Width = richTextWidth(M, style, QStringView(t).mid(start, pos - start));
            // Found by subtraction, so that Width - Trail is exactly the measured width of the
            // bare word, which is what the fitting test in breakLines() uses.
            a.Trail = wordEnd < pos ? a.Width - richTextWidth(M, style, QStringView(t).mid(start, wordEnd - start)) : 0;
            a.BreakAfter = wordEnd < pos;
            atoms.push_back(a);
        }
    }

    // The size of a control's widget. A control item with a percent width
    // takes that share of the text width (less its spacing) when the width
    // is known, and the height its widget needs at that width.
    static QSize controlSize(const RichControlItem &item, int textWidth)
    {
        const RichControl *control = item.Control.get();
        QWidget *w = control ? control->widget() : nullptr;
        // The QSize returned here is invalid, with -1 for both sides; rectSize() clamps it to 0 by
        // 0.
        if (!w)
            return {};
        // WA_Resized is set once a widget was given a size explicitly; before that its size hint
        // stands in.
        QSize s = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(QSize(0, 0));
        if (item.WidthPercent > 0 && textWidth >= 0) {
            const int share = int(qint64(textWidth) * std::min(item.WidthPercent, 100) / 100);
            // rectAtom() adds spacing and side gap back on both sides, so they come off here. Of a
            // text width of 400, 50 percent is 200; with spacing 5 and gap 3 the widget gets 200 -
            // 16 = 184 and the atom takes 200 again.
            s.setWidth(std::max(0, share - 2 * (std::clamp(item.Spacing, 0, 1000) + sideGap(item))));
            if (w->hasHeightForWidth())
                s.setHeight(std::max(0, w->heightForWidth(s.width())));
        }
        return s.boundedTo(QSize(32767, 32767));
    }

    // The room a control keeps free at either side.
    static int sideGap(const RichControlItem &item)
    {
        return item.Control ? std::clamp(item.Control->sideGap(), 0, 100) : 0;
    }

    // Size and descent of an item that takes a rectangle; false for kinds
    // that are not rectangles.
    bool rectSize(RichItem &item, int textWidth, int &w, int &h, int &d)
    {
        w = h = d = 0;
        if (auto *custom = item.asCustom()) {
            const RichItemSize s = custom->measure(M);
            w = s.Width;
            h = s.Height;
            d = s.Descent;
        } else if (auto *control = item.asControl()) {
            const QSize s = controlSize(*control, textWidth);
            w = s.width();
            h = s.height();
            d = control->descent();
        } else if (auto *picture = dynamic_cast<RichPictureItem *>(&item)) {
            w = picture->Width > 0 ? picture->Width : picture->Picture.image().width();
            h = picture->Height > 0 ? picture->Height : picture->Picture.image().height();
        } else if (auto *bullet = dynamic_cast<RichBulletItem *>(&item)) {
            // Without an image list the size stays 0 but the result is still true, so the item
            // keeps its box.
            if (bullet->ImageList) {
                w = bullet->ImageList->width();
                h = bullet->ImageList->height();
            }
        } else {
            return false;
        }
        w = std::clamp(w, 0, 32767);
        h = std::clamp(h, 0, 32767);
        d = std::clamp(d, -32767, 32767);
        return true;
    }

    Atom rectAtom(const RichRectItem &item, int itemNo, int w, int h, int d)
    {
        Atom a;
        a.Kind = RichBoxKind::Rect;
        a.ItemNo = itemNo;
        a.Spacing = std::clamp(item.Spacing, 0, 1000);
        // VShift is in pixels when VShiftAbs is set, otherwise a percentage of the item's height.
        a.Shift = clampGeom(item.VShiftAbs ? item.VShift : int(qint64(h) * std::clamp(item.VShift, -1000, 1000) / 100));
        a.ContentWidth = w;
        a.ContentHeight = h;
        if (const auto *control = dynamic_cast<const RichControlItem *>(&item))
            a.Gap = sideGap(*control);
        a.Width = w + 2 * (a.Spacing + a.Gap);
        a.Middle = item.VAlign == RichVAlign::Middle;
        // The descent sinks the content below the baseline. Height 30, descent 5, spacing 2 and no
        // shift give a top of -25, an ascent of 27 and a descent of 7, together the 30 pixels and
        // twice the spacing.
        a.ContentTop = -(h - d) - a.Shift;
        a.Ascent = -a.ContentTop + a.Spacing;
        a.Descent = h + a.ContentTop + a.Spacing;
        a.BreakAfter = true;
        return a;
    }

    Atom markerAtom(const RichMarkerItem &marker, int itemNo)
    {
        // This moves the counters on, so a marker may be passed here only once in a pass, and in
        // document order.
        const RichListNumbering::Marker m = Numbering.next(marker);
        Atom a;
        a.Kind = RichBoxKind::Marker;
        a.ItemNo = itemNo;
        a.Counter = m.Counter;
        // Without a level the marker keeps its counter but has neither width nor height.
        if (!m.Level)
            return a;
        const RichListLevel &level = *m.Level;
        int w = 0, h = 0;
        if (level.ListType == RichListType::Picture) {
            w = level.Picture.image().width();
            h = level.Picture.image().height();
        } else if (level.ListType == RichListType::ImageList || level.ListType == RichListType::ImageListCounter) {
            if (level.ImageList) {
                w = level.ImageList->width();
                h = level.ImageList->height();
            }
        } else {
            const Font font = markerFont(level);
            const TextMetrics tm = M.Metrics(font);
            a.Shown = m.Text;
            a.Width = level.ListType == RichListType::UnicodeBullet ? M.TextWidthW(font, m.Text)
                                                                     : M.TextWidth(font, m.Text);
            a.Ascent = tm.Ascent;
            a.Descent = tm.Descent;
            a.ContentTop = -tm.Ascent;
            a.ContentHeight = tm.Height;
            a.ContentWidth = a.Width;
            return a;
        }
        w = std::clamp(w, 0, 32767);
        h = std::clamp(h, 0, 32767);
        a.Width = a.ContentWidth = w;
        a.ContentHeight = h;
        // A picture marker stands on the baseline with its whole height above it, so its descent
        // stays 0.
        a.ContentTop = -h;
        a.Ascent = h;
        return a;
    }

    static Font markerFont(const RichListLevel &level)
    {
        unsigned flags = 0;
        if (level.FontBold)
            flags |= fsBold;
        if (level.FontItalic)
            flags |= fsItalic;
        if (level.FontUnderline)
            flags |= fsUnderline;
        if (level.FontStrikeOut)
            flags |= fsStrikeOut;
        return Font(level.FontName, std::clamp(level.FontSize, 1, 2000), flags, level.FontColor);
    }

    // textWidth: the width of the paragraph's lines, -1 while only measuring.
    std::vector<Atom> atoms(RichItemList &list, const Range &r, int textWidth = -1)
    {
        std::vector<Atom> result;
        for (int i = r.First; i <= r.Last; ++i) {
            RichItem *item = list.item(i);
            const std::size_t firstAtom = result.size();
            // Lines may break before anything that is not text.
            RichTextItem *text = item->asText();
            if (!text && !result.empty())
                result.back().BreakAfter = true;
            const int kind = text ? 0 : item->styleNo();
            if (text) {
                textAtoms(result, *text, i);
            } else if (kind == RichItemKind::Tab) {
                auto *tab = static_cast<RichTabItem *>(item);
                const RichTextStyle &style = Sheet.textStyleAt(tab->TextStyleNo);
                const TextMetrics tm = M.Metrics(textStyleFont(style));
                Atom a;
                a.Kind = RichBoxKind::Tab;
                a.ItemNo = i;
                a.Style = &style;
                a.Ascent = tm.Ascent;
                a.Descent = tm.Descent;
                a.ContentTop = -tm.Ascent;
                a.ContentHeight = tm.Height;
                a.BreakAfter = true;
                result.push_back(a);
            } else if (kind == RichItemKind::ListMarker) {
                auto *marker = static_cast<RichMarkerItem *>(item);
                // Only a paragraph's first item is its marker; others take no room.
                if (i == r.First)
                    result.push_back(markerAtom(*marker, i));
            } else {
                int w = 0, h = 0, d = 0;
                if (rectSize(*item, textWidth, w, h, d))
                    result.push_back(rectAtom(static_cast<RichRectItem &>(*item), i, w, h, d));
            }
            // The item's first atom is marked, and the atom before it gets a break so that no
            // unbreakable group reaches across the new line. The size check covers items that gave
            // no atoms.
            if (i > r.First && item->BR && !item->SameAsPrev && result.size() > firstAtom) {
                result[firstAtom].NewLine = true;
                if (firstAtom > 0)
                    result[firstAtom - 1].BreakAfter = true;
            }
        }
        // What follows each right or centred tab, up to the next tab or line.
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (result[i].Kind != RichBoxKind::Tab)
                continue;
            int w = 0;
            int lastTrail = 0;
            // Runs only once widths and new lines are known. The scan ends at the next tab, so no
            // atom is added to two tabs, and the spaces after the last word do not count towards
            // the aligned width.
            for (std::size_t j = i + 1; j < result.size(); ++j) {
                if (result[j].Kind == RichBoxKind::Tab || result[j].NewLine)
                    break;
                w += result[j].Width;
                lastTrail = result[j].Trail;
            }
            result[i].SegmentWidth = std::max(0, w - lastTrail);
        }
        return result;
    }

    // ---- geometry ----

    Geometry geometry(const RichParaStyle &ps, const std::vector<Atom> &atoms, const RichItemList &list,
                      int listLeft, int width)
    {
        Geometry g;
        g.Left = listLeft + clampGeom(ps.LeftIndent);
        // A negative first indent hangs to the left, but not past the list's edge: with listLeft
        // 0, a left indent of 20 and a first indent of -30 give 0, not -10.
        g.FirstStart = std::max(listLeft, g.Left + clampGeom(ps.FirstIndent));
        g.Right = listLeft + width - clampGeom(ps.RightIndent);
        if (!atoms.empty() && atoms.front().Kind == RichBoxKind::Marker) {
            const auto &marker = static_cast<const RichMarkerItem &>(*list.item(atoms.front().ItemNo));
            const RichListStyle *style = Sheet.listStyleAt(marker.ListNo);
            if (style && marker.Level >= 0 && std::size_t(marker.Level) < style->Levels.size()) {
                const RichListLevel &level = style->Levels[std::size_t(marker.Level)];
                const int w = atoms.front().Width;
                // MarkerIndent names the point the marker is aligned to: its left edge, its right
                // edge or its middle.
                int at = listLeft + clampGeom(level.MarkerIndent);
                if (level.MarkerAlignment == RichMarkerAlignment::Right)
                    at -= w;
                else if (level.MarkerAlignment == RichMarkerAlignment::Center)
                    at -= w / 2;
                g.HasMarker = true;
                g.MarkerLeft = std::max(listLeft, at);
                g.Left = listLeft + clampGeom(level.LeftIndent);
                // The level's indents replace the paragraph's, and the first line's text never
                // starts inside the marker. With listLeft 0, left indent 30, first indent 0 and a
                // marker 25 wide at 10, the first line starts at 35 and the following ones at 30.
                g.FirstStart = std::max({listLeft, g.Left + clampGeom(level.FirstIndent), g.MarkerLeft + w});
            } else {
                g.HasMarker = true;
                g.MarkerLeft = g.FirstStart;
            }
        }
        return g;
    }

    struct TabPlace {
        int Width = 0;
        QString Leader;
    };

    static TabPlace tabAt(const Atom &a, int x, const RichParaStyle &ps, int listLeft)
    {
        const int rel = x - listLeft;
        const RichTabStop *stop = nullptr;
        // Takes the nearest stop strictly to the right of the position. The stops are all
        // compared, so they need not be sorted.
        for (const RichTabStop &s : ps.Tabs) {
            const int pos = clampGeom(s.Position);
            if (pos > rel && (!stop || pos < clampGeom(stop->Position)))
                stop = &s;
        }
        TabPlace t;
        if (!stop) {
            // Moves to the next multiple of the default width. From 50 that is 96, a width of 46;
            // from 48 it is also 96, so a tab on a stop still advances. Left of the list's edge it
            // goes to the edge.
            const int next = (rel >= 0 ? rel / kDefaultTabWidth + 1 : 0) * kDefaultTabWidth;
            t.Width = next - rel;
            return t;
        }
        const int pos = clampGeom(stop->Position);
        // For a stop at 200, a position of 50 and 60 pixels of following text, a left tab is 150
        // wide, a right one 90 and a centred one 120, so the text starts at, ends at or straddles
        // 200. When the text is too wide for that, the tab shrinks to nothing.
        switch (stop->Align) {
        case RichTabAlign::Left: t.Width = pos - rel; break;
        case RichTabAlign::Right: t.Width = std::max(0, pos - rel - a.SegmentWidth); break;
        case RichTabAlign::Center: t.Width = std::max(0, pos - rel - a.SegmentWidth / 2); break;
        }
        t.Leader = stop->Leader;
        return t;
    }

    // ---- lines ----

    // Characters of a text atom's part [from, from + count) that fit in the
    // room; found by doubling then halving so long words cost few measures.
    int fittingChars(const RichItemList &list, const Atom &a, int from, int count, int room)
    {
        const QString &t = list.item(a.ItemNo)->Text;
        auto fits = [&](int n) { return richTextWidth(M, *a.Style, QStringView(t).mid(from, n)) <= room; };
        // Zero says that not even one character fits; the caller then chooses between a new line
        // and placing one anyway.
        if (count <= 0 || !fits(1))
            return 0;
        int lo = 1, hi = 2;
        // With 10 characters of which 6 fit, 2 and 4 fit and 8 does not; halving between 4 and 8
        // tries 6, which fits, then 7, which does not, and returns 6. Throughout, lo is a length
        // that fits and hi one that is not accepted. This relies on the width not shrinking as
        // characters are added.
        while (hi <= count && fits(hi)) {
            lo = hi;
            hi *= 2;
        }
        hi = std::min(hi, count + 1); // hi does not fit (or is past the end)
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }

    // The atoms are changed along the way: splitting a long word moves its From and shortens
    // Length and Width to the rest. Later steps therefore read the pieces from the drafts.
    std::vector<DraftLine> breakLines(RichItemList &list, std::vector<Atom> &atoms, const RichParaStyle &ps,
                                      const Geometry &g, int listLeft)
    {
        std::vector<DraftLine> lines(1);
        lines.back().Start = g.FirstStart;
        int x = g.FirstStart;
        // Tells whether the line holds more than the marker. A group that is too wide moves to a
        // new line only if this is set, otherwise an empty line would be followed by empty lines
        // without end.
        bool hasContent = false;
        const bool wrap = !ps.NoWrap;

        auto newLine = [&](bool byItem) {
            lines.back().NewLineFollows = byItem;
            lines.emplace_back();
            lines.back().Start = g.Left;
            x = g.Left;
            hasContent = false;
        };
        // A tab's width depends on where it stands, so it is worked out again at each position
        // tried.
        auto widthAt = [&](const Atom &a, int at, QString *leader) {
            if (a.Kind != RichBoxKind::Tab)
                return a.Width;
            TabPlace t = tabAt(a, at, ps, listLeft);
            if (leader)
                *leader = t.Leader;
            return t.Width;
        };
        auto place = [&](std::size_t index, int from, int length, int width, int trail, const QString &leader) {
            Placed p;
            p.AtomIndex = int(index);
            p.From = from;
            p.Length = length;
            p.X = x;
            p.Width = width;
            p.Trail = trail;
            p.Leader = leader;
            lines.back().Items.push_back(p);
            x += width;
            hasContent = true;
        };

        std::size_t i = 0;
        if (!atoms.empty() && atoms.front().Kind == RichBoxKind::Marker) {
            x = g.MarkerLeft;
            place(0, 0, 0, atoms.front().Width, 0, QString());
            // The text begins at FirstStart, whatever the marker's width added to x.
            x = g.FirstStart;
            hasContent = false; // the marker never stands alone on a line
            i = 1;
        }
        while (i < atoms.size()) {
            // Here, unlike in wrapping, a line holding only the marker counts as used, so a forced
            // new line leaves the marker on its own line.
            if (atoms[i].NewLine && (hasContent || lines.back().Items.size() > 0))
                newLine(true);
            std::size_t j = i;
            while (j + 1 < atoms.size() && !atoms[j].BreakAfter && !atoms[j + 1].NewLine)
                ++j;
            // The group i..j cannot be broken except between characters.
            int sx = x;
            for (std::size_t k = i; k <= j; ++k)
                sx += widthAt(atoms[k], sx, nullptr);
            // The spaces at the group's end may hang over the margin: a word of 98 with a space of
            // 6 still fits a room of 100.
            const int groupWidth = sx - x - atoms[j].Trail;
            if (!wrap || x + groupWidth <= g.Right) {
                for (std::size_t k = i; k <= j; ++k) {
                    QString leader;
                    const int w = widthAt(atoms[k], x, &leader);
                    place(k, atoms[k].From, atoms[k].Length, w, atoms[k].Trail, leader);
                }
                i = j + 1;
                continue;
            }
            if (hasContent) {
                newLine(false);
                continue;
            }
            // Wider than a whole line: piece by piece, words split.
            for (std::size_t k = i; k <= j;) {
                Atom &a = atoms[k];
                QString leader;
                const int w = widthAt(a, x, &leader);
                if (x + w - a.Trail <= g.Right) {
                    place(k, a.From, a.Length, w, a.Trail, leader);
                    ++k;
                    continue;
                }
                // A piece that cannot be split gets a line of its own and, if it is too wide even
                // there, is placed beyond the margin.
                if (a.Kind != RichBoxKind::Text || a.Length <= 1) {
                    if (hasContent) {
                        newLine(false);
                        continue;
                    }
                    place(k, a.From, a.Length, w, a.Trail, leader);
                    ++k;
                    continue;
                }
                int n = fittingChars(list, a, a.From, a.Length, g.Right - x);
                if (n == 0 && hasContent) {
                    newLine(false);
                    continue;
                }
                // At least one character goes on a line, so the loop advances even when the
                // indents leave no room at all.
                n = std::max(n, 1);
                if (n >= a.Length) {
                    place(k, a.From, a.Length, w, a.Trail, leader);
                    ++k;
                    continue;
                }
                const QString &t = list.item(a.ItemNo)->Text;
                const int partWidth = richTextWidth(M, *a.Style, QStringView(t).mid(a.From, n));
                place(k, a.From, n, partWidth, 0, QString());
                newLine(false);
                a.From += n;
                a.Length -= n;
                // The rest is not measured again. Its Trail stays as it was, because the spaces
                // are still at its end.
                a.Width = std::max(0, a.Width - partWidth);
            }
            i = j + 1;
        }
        // An empty last line is kept if an item's new line opened it, and also if it is the only
        // one, so a paragraph without atoms still has a line.
        if (lines.back().Items.empty() && lines.size() > 1 && !lines[lines.size() - 2].NewLineFollows)
            lines.pop_back();
        return lines;
    }

    // Places the boxes of one drafted line at y; returns the line's height.
    int finishLine(RichListLayout &layout, const RichItemList &list, const DraftLine &draft,
                   const std::vector<Atom> &atoms, const RichParaStyle &ps, const Geometry &g, int y,
                   bool lastInPara, int paraIndex)
    {
        RichLine line;
        line.Top = y;
        line.Para = paraIndex;
        line.FirstBox = int(layout.Boxes.size());
        const int lineIndex = int(layout.Lines.size());

        // Horizontal: alignment and justification. The places of a line's
        // pieces are kept on the stack: every line of every layout has them.
        QVarLengthArray<int, 16> xs, widths;
        int lineEnd = draft.Start;
        for (const Placed &p : draft.Items) {
            xs.push_back(p.X);
            widths.push_back(p.Width);
            if (atoms[std::size_t(p.AtomIndex)].Kind != RichBoxKind::Marker)
                lineEnd = std::max(lineEnd, p.X + p.Width);
        }
        // The end of the last piece without its trailing spaces, so that right-aligned and centred
        // lines are set by what can be seen.
        if (!draft.Items.empty()) {
            const Placed &last = draft.Items.back();
            if (atoms[std::size_t(last.AtomIndex)].Kind != RichBoxKind::Marker)
                lineEnd = last.X + last.Width - last.Trail;
        }
        // A line that is full or too long has no room to give away and stays at its start,
        // whatever the alignment.
        const int room = g.Right - lineEnd;
        int dx = 0;
        if (room > 0) {
            switch (ps.Alignment) {
            case RichAlignment::Right: dx = room; break;
            case RichAlignment::Center: dx = room / 2; break;
            case RichAlignment::Justify:
                // The paragraph's last line and a line ended by an item's new line keep their
                // natural spacing.
                if (!lastInPara && !draft.NewLineFollows && !ps.NoWrap) {
                    // Only the gaps after the last tab are stretched, since moving anything before
                    // it would pull text off its tab stops.
                    std::size_t firstGap = 0;
                    for (std::size_t k = 0; k < draft.Items.size(); ++k)
                        if (atoms[std::size_t(draft.Items[k].AtomIndex)].Kind == RichBoxKind::Tab)
                            firstGap = k + 1;
                    std::vector<std::size_t> gaps;
                    for (std::size_t k = firstGap; k + 1 < draft.Items.size(); ++k)
                        if (draft.Items[k].Trail > 0)
                            gaps.push_back(k);
                    if (!gaps.empty()) {
                        // Room 11 over 3 gaps gives 3 each and 2 left over, so the gaps grow by 4,
                        // 4 and 3 and the line ends exactly at the margin. A piece is first moved
                        // by the shift so far and then widened, so its own share moves only the
                        // pieces after it.
                        const int each = room / int(gaps.size());
                        int more = room % int(gaps.size());
                        int shift = 0;
                        std::size_t g2 = 0;
                        for (std::size_t k = 0; k < draft.Items.size(); ++k) {
                            xs[k] += shift;
                            if (g2 < gaps.size() && gaps[g2] == k) {
                                const int add = each + (more > 0 ? 1 : 0);
                                if (more > 0)
                                    --more;
                                widths[k] += add;
                                shift += add;
                                ++g2;
                            }
                        }
                    }
                }
                break;
            case RichAlignment::Left: break;
            }
        }

        // Vertical: the baseline below the tallest ascent.
        int ascent = 0, descent = 0;
        for (const Placed &p : draft.Items) {
            const Atom &a = atoms[std::size_t(p.AtomIndex)];
            if (!a.Middle) {
                ascent = std::max(ascent, a.Ascent);
                descent = std::max(descent, a.Descent);
            }
        }
        // The height of the text's middle above the baseline, taken before centred items count, so
        // that they all share it. With ascent 16 and descent 4 it is 6; an item 40 high without
        // shift or spacing then has its top at -26 and raises the extents to 26 and 14.
        const int half = (ascent - descent) / 2;
        const bool justified = widths.size() > 0 && [&] {
            for (std::size_t k = 0; k < draft.Items.size(); ++k)
                if (widths[k] != draft.Items[k].Width)
                    return true;
            return false;
        }();
        QVarLengthArray<int, 16> contentTops;
        for (const Placed &p : draft.Items) {
            const Atom &a = atoms[std::size_t(p.AtomIndex)];
            int top = a.ContentTop;
            if (a.Middle) {
                top = -half - a.ContentHeight / 2 - a.Shift;
                ascent = std::max(ascent, -top + a.Spacing);
                descent = std::max(descent, a.ContentHeight + top + a.Spacing);
            }
            contentTops.push_back(top);
        }
        const int natural = ascent + descent;
        int height = natural;
        // A percentage applies to the last line too, while added pixels go only between lines. The
        // baseline is set from the ascent, so the extra height falls below the text: 20 at 150
        // percent gives 30, with 10 more underneath.
        if (ps.LineSpacingType == RichLineSpacingType::Percent)
            height = int(qint64(natural) * std::clamp(ps.LineSpacing, 10, 1000) / 100);
        else if (!lastInPara)
            height = natural + clampSize(ps.LineSpacing);
        line.Height = std::max(0, height);
        line.Baseline = y + ascent;

        for (std::size_t k = 0; k < draft.Items.size(); ++k) {
            const Placed &p = draft.Items[k];
            const Atom &a = atoms[std::size_t(p.AtomIndex)];
            RichBox box;
            box.Kind = a.Kind;
            box.ItemNo = a.ItemNo;
            box.Line = lineIndex;
            box.From = p.From;
            box.Length = p.Length;
            // Alignment moves the text but leaves the marker in its column.
            box.Left = a.Kind == RichBoxKind::Marker ? xs[k] : xs[k] + dx;
            box.Width = widths[k];
            box.Baseline = line.Baseline;
            const int top = line.Baseline + contentTops[k];
            switch (a.Kind) {
            case RichBoxKind::Text:
                box.Baseline = line.Baseline - a.Shift;
                box.Content = QRect(box.Left, top, box.Width, a.ContentHeight);
                break;
            case RichBoxKind::Tab:
                box.Content = QRect(box.Left, top, box.Width, a.ContentHeight);
                box.Shown = p.Leader;
                break;
            case RichBoxKind::Marker:
                box.Content = QRect(box.Left, top, a.ContentWidth, a.ContentHeight);
                box.Shown = a.Shown;
                box.Counter = a.Counter;
                break;
            default:
                // The box covers spacing and side gap as well; Content is only the item itself,
                // inside them.
                box.Content = QRect(box.Left + a.Spacing + a.Gap, top, a.ContentWidth, a.ContentHeight);
                break;
            }
            // Pieces of one text item that touch become one box.
            if (box.Kind == RichBoxKind::Text && !justified && int(layout.Boxes.size()) > line.FirstBox) {
                RichBox &prev = layout.Boxes.back();
                // Both ranges and edges have to meet, so one box stands for a contiguous run of
                // the item's text. Justified lines are left out because their widened gaps have to
                // stay with their own words.
                if (prev.Kind == RichBoxKind::Text && prev.ItemNo == box.ItemNo && prev.From + prev.Length == box.From
                    && prev.right() == box.Left) {
                    prev.Length += box.Length;
                    prev.Width += box.Width;
                    prev.Content.setWidth(prev.Width);
                    continue;
                }
            }
            layout.Boxes.push_back(box);
        }
        // Counted from the boxes, since merging may have made fewer of them than the draft has
        // pieces.
        line.BoxCount = int(layout.Boxes.size()) - line.FirstBox;
        layout.Lines.push_back(line);
        return line.Height;
    }

    // ---- lists ----

    void formatParagraph(RichListLayout &layout, RichItemList &list, const Range &r, int &y)
    {
        const RichParaStyle &ps = paraStyle(list, r);
        const int listLeft = layout.Area.left();
        const int width = layout.Area.width();
        RichParaBlock para;
        para.FirstItem = r.First;
        para.ItemCount = r.Last - r.First + 1;
        para.ParaNo = paraNo(list, r);
        // y comes in as the top of the free space and goes out below the paragraph. The outer
        // bounds take in the space before and after, Top and Bottom do not.
        para.OuterTop = y;
        y += clampSize(ps.SpaceBefore);
        para.Top = y;
        para.FirstLine = int(layout.Lines.size());
        para.Left = listLeft + clampGeom(ps.LeftIndent);
        para.Right = listLeft + width - clampGeom(ps.RightIndent);
        const int paraIndex = int(layout.Paras.size());

        RichItem *first = list.item(r.First);
        // Only breaks and tables take the whole width; asking every
        // paragraph's first item its class cost more than laying it out.
        const bool fullWidth = first->isFullWidth();
        if (auto *brk = fullWidth ? dynamic_cast<RichBreakItem *>(first) : nullptr) {
            const int thickness = std::clamp(brk->Width, 0, 255);
            RichLine line;
            line.Top = y;
            line.Height = thickness + 2 * kBreakMargin;
            line.Baseline = line.Top + line.Height;
            line.FirstBox = int(layout.Boxes.size());
            line.BoxCount = 1;
            line.Para = paraIndex;
            RichBox box;
            box.Kind = RichBoxKind::Break;
            box.ItemNo = r.First;
            box.Line = int(layout.Lines.size());
            box.Left = listLeft;
            box.Width = width;
            box.Content = QRect(listLeft, y + kBreakMargin, width, thickness);
            layout.Boxes.push_back(box);
            layout.Lines.push_back(line);
            y += line.Height;
        } else if (auto *table = fullWidth ? dynamic_cast<RichTableItem *>(first) : nullptr) {
            std::unique_ptr<RichTableLayout> t;
            if (F.FDepth < kMaxNesting) {
                RichTableFormatter tables(F);
                t = tables.format(*table, std::max(0, para.Right - para.Left));
            } else {
                // Past the nesting limit the table gets an empty layout that still names it, so
                // the box below has a valid entry in Tables and takes no room.
                t = std::make_unique<RichTableLayout>();
                t->Table = table;
            }
            const int w = t->Rect.width();
            const int room = para.Right - para.Left - w;
            int x = para.Left;
            if (room > 0 && ps.Alignment == RichAlignment::Center)
                x += room / 2;
            else if (room > 0 && ps.Alignment == RichAlignment::Right)
                x += room;
            t->ItemNo = r.First;
            // The table is laid out first and moved afterwards, because its aligned position
            // depends on the width that came out.
            t->translate(x, y);
            RichLine line;
            line.Top = y;
            line.Height = t->Rect.height();
            line.Baseline = line.Top + line.Height;
            line.FirstBox = int(layout.Boxes.size());
            line.BoxCount = 1;
            line.Para = paraIndex;
            RichBox box;
            box.Kind = RichBoxKind::Table;
            box.ItemNo = r.First;
            box.Line = int(layout.Lines.size());
            box.Left = x;
            box.Width = w;
            box.Content = t->Rect;
            // The index is read before the layout is moved into the vector, which is the slot it
            // will have.
            box.Table = int(layout.Tables.size());
            layout.Tables.push_back(std::move(t));
            layout.Boxes.push_back(box);
            layout.Lines.push_back(line);
            y += line.Height;
        } else {
            std::vector<Atom> as = atoms(list, r, std::max(0, para.Right - para.Left));
            const Geometry g = geometry(ps, as, list, listLeft, width);
            std::vector<DraftLine> drafts = breakLines(list, as, ps, g, listLeft);
            for (std::size_t k = 0; k < drafts.size(); ++k)
                y += finishLine(layout, list, drafts[k], as, ps, g, y, k + 1 == drafts.size(), paraIndex);
        }
        para.LineCount = int(layout.Lines.size()) - para.FirstLine;
        para.Bottom = y;
        y += clampSize(ps.SpaceAfter);
        para.OuterBottom = y;
        layout.Paras.push_back(para);
    }

    // How far a box reaches to the right. The spaces that end a text box
    // hang beyond the margin where its line breaks: they are not seen, and
    // the text is no wider for them (else a line that just fits would call
    // for a horizontal scroll bar).
    int visibleRight(const RichItemList &list, const RichBox &box) const
    {
        int right = std::max(box.right(), box.Content.left() + box.Content.width());
        const RichTextItem *text = box.Kind == RichBoxKind::Text && box.ItemNo >= 0 && box.ItemNo < list.count()
                                       ? list.item(box.ItemNo)->asText()
                                       : nullptr;
        if (!text || box.Length <= 0 || box.From < 0 || box.From + box.Length > text->Text.size())
            return right;
        const QStringView shown = QStringView(text->Text).mid(box.From, box.Length);
        qsizetype end = shown.size();
        while (end > 0 && isSpace(shown[end - 1]))
            --end;
        if (end == shown.size())
            return right;
        const RichTextStyle &style = Sheet.textStyleAt(text->TextStyleNo);
        return box.Left + richTextWidth(M, style, shown.first(end));
    }

    std::unique_ptr<RichListLayout> formatList(RichItemList &list, int left, int top, int width)
    {
        auto layout = std::make_unique<RichListLayout>();
        layout->List = &list;
        // formatParagraph() reads left and width from Area, so they are set at once; the height is
        // filled in when y is known.
        layout->Area = QRect(left, top, std::max(0, width), 0);
        int y = top;
        for (const Range &r : paragraphs(list))
            formatParagraph(*layout, list, r, y);
        layout->Area.setHeight(y - top);
        int right = left;
        for (const RichBox &box : layout->Boxes)
            right = std::max(right, visibleRight(list, box));
        layout->ContentRight = right;
        return layout;
    }

    // ---- measuring ----

    RichFormatter::WidthRange measureParagraph(RichItemList &list, const Range &r)
    {
        const RichParaStyle &ps = paraStyle(list, r);
        // Negative indents count as 0 here, so they do not make a table or a break ask for less
        // than its own width.
        const int indents = std::max(0, clampGeom(ps.LeftIndent)) + std::max(0, clampGeom(ps.RightIndent));
        RichItem *first = list.item(r.First);
        const bool fullWidth = first->isFullWidth();
        if (fullWidth && dynamic_cast<RichBreakItem *>(first))
            return {indents, indents};
        if (auto *table = fullWidth ? dynamic_cast<RichTableItem *>(first) : nullptr) {
            if (F.FDepth >= kMaxNesting)
                return {indents, indents};
            RichTableFormatter tables(F);
            const RichFormatter::WidthRange t = tables.measure(*table);
            return {t.Min + indents, t.Max + indents};
        }
        // No text width is passed, so controls with a percent width are measured at their widget's
        // own size.
        std::vector<Atom> as = atoms(list, r);
        const Geometry g = geometry(ps, as, list, 0, kUnbounded);
        const int rightIndent = std::max(0, clampGeom(ps.RightIndent));
        RichFormatter::WidthRange w;
        // Without wrapping: each line as one run.
        int x = g.FirstStart;
        std::size_t i = 0;
        // The marker is skipped, because FirstStart already lies to the right of it.
        if (!as.empty() && as.front().Kind == RichBoxKind::Marker)
            i = 1;
        int lineEnd = x;
        for (std::size_t k = i; k < as.size(); ++k) {
            if (as[k].NewLine) {
                w.Max = std::max(w.Max, lineEnd + rightIndent);
                x = lineEnd = g.Left;
            }
            const int aw = as[k].Kind == RichBoxKind::Tab ? tabAt(as[k], x, ps, 0).Width : as[k].Width;
            x += aw;
            lineEnd = x - as[k].Trail;
        }
        w.Max = std::max(w.Max, lineEnd + rightIndent);
        // The widest group that cannot be broken (tabs count as nothing).
        const int start = std::max(g.Left, g.FirstStart);
        int group = 0;
        for (std::size_t k = i; k < as.size(); ++k) {
            if (as[k].NewLine)
                group = 0;
            if (as[k].Kind != RichBoxKind::Tab)
                group += as[k].Width;
            // With start 10 and no right indent, "hello " of width 55 with a trail of 5 and
            // "world" of 60 give a minimum of 10 + 60 = 70 and a maximum of 10 + 115 = 125.
            w.Min = std::max(w.Min, start + group - as[k].Trail + rightIndent);
            if (as[k].BreakAfter)
                group = 0;
        }
        // Text that does not wrap cannot become narrower than its longest line.
        if (ps.NoWrap)
            w.Min = w.Max;
        w.Min = std::max(w.Min, start + rightIndent);
        w.Max = std::max(w.Max, w.Min);
        return w;
    }

    RichFormatter::WidthRange measureList(RichItemList &list)
    {
        RichFormatter::WidthRange w;
        // Paragraphs stand below each other, so the widest demand counts for both bounds.
        for (const Range &r : paragraphs(list)) {
            const RichFormatter::WidthRange p = measureParagraph(list, r);
            w.Min = std::max(w.Min, p.Min);
            w.Max = std::max(w.Max, p.Max);
        }
        return w;
    }
};

// ---- RichListLayout ----

void RichListLayout::translate(int dx, int dy)
{
    // Only coordinates move; indices between lines, boxes and tables stay valid. The call goes on
    // through tables and their cells to the nested lists, so skipping a zero move saves the whole
    // walk.
    if (dx == 0 && dy == 0)
        return;
    Area.translate(dx, dy);
    ContentRight += dx;
    for (RichBox &b : Boxes) {
        b.Left += dx;
        b.Content.translate(dx, dy);
        b.Baseline += dy;
    }
    for (RichLine &l : Lines) {
        l.Top += dy;
        l.Baseline += dy;
    }
    for (RichParaBlock &p : Paras) {
        p.OuterTop += dy;
        p.Top += dy;
        p.Bottom += dy;
        p.OuterBottom += dy;
        p.Left += dx;
        p.Right += dx;
    }
    for (auto &t : Tables)
        t->translate(dx, dy);
}

void RichTableLayout::translate(int dx, int dy)
{
    Rect.translate(dx, dy);
    for (int &x : ColLeft)
        x += dx;
    for (int &y : RowTop)
        y += dy;
    for (RichCellLayout &c : Cells) {
        c.Rect.translate(dx, dy);
        // A cell may have no content layout.
        if (c.Content)
            c.Content->translate(dx, dy);
    }
}

// ---- RichFormatter ----

RichFormatter::RichFormatter(FontMetrics &metrics, const RichStyleSheet &sheet)
    : FMetrics(metrics), FSheet(sheet)
{
}

RichFormatter::~RichFormatter() = default;

std::unique_ptr<RichListLayout> RichFormatter::formatList(RichItemList &list, int left, int top, int width)
{
    // The guard lowers the depth on every way out of the function, an exception included, so the
    // limit in formatParagraph() keeps counting correctly.
    ++FDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{FDepth};
    Impl impl(*this);
    return impl.formatList(list, left, top, clampSize(width));
}

RichFormatter::WidthRange RichFormatter::measureList(RichItemList &list)
{
    // The key is the list's address, so a result holds only while the list lives and is unchanged.
    // Lists inside nested tables that are asked for again are answered from here.
    auto it = FMeasured.find(&list);
    if (it != FMeasured.end())
        return it->second;
    ++FDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{FDepth};
    Impl impl(*this);
    const WidthRange w = impl.measureList(list);
    FMeasured[&list] = w;
    return w;
}

std::unique_ptr<RichFormattedDocument> RichFormatter::formatDocument(RichDocument &document, int clientWidth)
{
    FMeasured.clear();
    const RichDocumentProperties &p = document.Properties;
    const int left = clampSize(p.LeftMargin);
    const int right = clampSize(p.RightMargin);
    const int top = clampSize(p.TopMargin);
    const int bottom = clampSize(p.BottomMargin);
    int textWidth = clampSize(clientWidth) - left - right;
    // The minimum is applied after the maximum and wins over it: 700 with a maximum of 300 and a
    // minimum of 400 ends at 400.
    if (p.MaxTextWidth > 0)
        textWidth = std::min(textWidth, clampSize(p.MaxTextWidth));
    if (p.MinTextWidth > 0)
        textWidth = std::max(textWidth, clampSize(p.MinTextWidth));
    textWidth = std::max(0, textWidth);

    auto doc = std::make_unique<RichFormattedDocument>();
    doc->ClientWidth = clientWidth;
    doc->Root = formatList(document, left, top, textWidth);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: top 10 and height 100
    // give 109, and with a bottom margin of 10 the document is 120 high.
    doc->Height = doc->Root->Area.bottom() + 1 + bottom;
    // Content that sticks out, such as lines that do not wrap, widens the document beyond the text
    // width.
    doc->Width = std::max(left + textWidth, doc->Root->ContentRight) + right;
    // The keys are bare addresses, and the lists may be changed or gone by the next call.
    FMeasured.clear();
    return doc;
}
