/*
 * Turns a finished layout into drawing calls on one canvas. paint draws the paragraph backgrounds
 * and borders first, then walks the lines and passes their boxes to a routine chosen by kind; a
 * table box draws its frame, cells and rules and then calls paint again for the cell contents. The
 * layout is in document coordinates: clip tests use these as they are, and the canvas origin is
 * added when drawing through the QPainter. The options copied at the start of paint supply the
 * clip, selection, hover and focus to the helpers, so those depend on paint having run.
 */
#include "platform/RichPainter.h"

#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/RichBreakItem.h"
#include "platform/RichBulletItem.h"
#include "platform/RichControlItem.h"
#include "platform/RichCustomItem.h"
#include "platform/RichFormatter.h"
#include "platform/RichHotspotItem.h"
#include "platform/RichListNumbering.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"
#include "platform/ScrollFrame.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

// Items strictly between the two ends are selected whole. A selection from item 2, offset 3, to
// item 4, offset 1, gives [3, 10) for item 2 with length 10, [0, 5) for item 3 with length 5, and
// [0, 1) for item 4. Offsets past the length are clamped, and reversed ends within one item
// collapse to an empty range.
void RichSelection::rangeOf(const RichItemList *list, int itemNo, int length, int &from, int &to) const
{
    from = to = 0;
    if (isEmpty() || list != Start.List || itemNo < Start.ItemNo || itemNo > End.ItemNo)
        return;
    from = itemNo == Start.ItemNo ? std::clamp(Start.Offset, 0, length) : 0;
    to = itemNo == End.ItemNo ? std::clamp(End.Offset, 0, length) : length;
    if (to < from)
        to = from;
}

namespace {

// A colour that converts to an invalid QColor counts as not set, and the fallback takes its place.
QColor colorOr(TColor c, const QColor &fallback)
{
    const QColor q = toQColor(c);
    return q.isValid() ? q : fallback;
}

QFont drawingFont(const RichTextStyle &style)
{
    QFont f = toQFont(textStyleFont(style));
    f.setOverline(style.Overline);
    return f;
}

} // namespace

RichPainter::RichPainter(Canvas &canvas, const RichStyleSheet &sheet, FontMetrics &metrics)
    : FCanvas(canvas), FSheet(sheet), FMetrics(metrics)
{
}

bool RichPainter::visible(const QRect &r) const
{
    // QRect::intersects is false for a null rectangle, so one without area is also accepted when
    // its top-left corner lies inside the clip.
    return FOptions.Clip.isEmpty() || r.intersects(FOptions.Clip) || (r.isEmpty() && FOptions.Clip.contains(r.topLeft()));
}

void RichPainter::paint(const RichListLayout &layout, const RichPaintOptions &options)
{
    // Nested calls from paintTable pass FOptions itself, so this becomes a self-assignment and the
    // cells are painted with the same options as the table.
    FOptions = options;
    if (!layout.List)
        return;
    // All paragraph backgrounds come before any box of this list, because their offsets can reach
    // beyond the paragraph and would otherwise cover a neighbour's text.
    for (const RichParaBlock &para : layout.Paras)
        paintParagraph(layout, para);
    for (const RichLine &line : layout.Lines) {
        // QRect::bottom() is the last row inside the rectangle. A clip with top 100 and height 50
        // has bottom 149, so a line with Top 150 is skipped while one at 149 passes this test.
        if (!FOptions.Clip.isEmpty()
            && (line.bottom() <= FOptions.Clip.top() || line.Top > FOptions.Clip.bottom()))
            continue;
        for (int i = line.FirstBox; i < line.FirstBox + line.BoxCount; ++i) {
            const RichBox &box = layout.Boxes[std::size_t(i)];
            if (box.ItemNo < 0 || box.ItemNo >= layout.List->count())
                continue; // the document changed after formatting
            paintBox(layout, box);
        }
    }
}

void RichPainter::paintParagraph(const RichListLayout &layout, const RichParaBlock &para)
{
    const RichParaStyle &ps = FSheet.paraStyleAt(para.ParaNo);
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    const QRect area(para.Left, para.Top, para.Right - para.Left, para.Bottom - para.Top);
    const QColor back = toQColor(ps.Background.Color);
    if (back.isValid()) {
        const RichRectOffsets &off = ps.Background.Offsets;
        // Positive offsets grow the area outwards on each side and negative ones shrink it.
        const QRect r = area.adjusted(-off.Left, -off.Top, off.Right, off.Bottom);
        if (visible(r))
            p.fillRect(r.translated(o), back);
    }
    const RichParaBorder &b = ps.Border;
    if (b.Style == RichBorderStyle::None)
        return;
    const RichRectOffsets &off = b.Offsets;
    const QRect r = area.adjusted(-off.Left, -off.Top, off.Right, off.Bottom).translated(o);
    if (!visible(r.translated(-o)))
        return;
    const QColor color = colorOr(b.Color, Qt::black);
    const int w = std::clamp(b.Width, 1, 100);
    const int gap = std::clamp(b.InternalWidth, 0, 100);
    // Rings from the outside in: (thickness) per ring.
    std::vector<int> rings;
    switch (b.Style) {
    case RichBorderStyle::Single: rings = {w}; break;
    case RichBorderStyle::Double: rings = {w, w}; break;
    case RichBorderStyle::Triple: rings = {w, w, w}; break;
    case RichBorderStyle::ThickInside: rings = {w, 2 * w}; break;
    case RichBorderStyle::ThickOutside: rings = {2 * w, w}; break;
    case RichBorderStyle::None: break;
    }
    // Each ring is drawn just inside the one before, with the gap between them. A double border of
    // width 2 and gap 1 fills pixels 0 and 1 from the edge, leaves pixel 2 free and fills 3 and 4.
    QRect ring = r;
    for (int thickness : rings) {
        if (b.VisibleBorders.Top)
            p.fillRect(QRect(ring.left(), ring.top(), ring.width(), thickness), color);
        // QRect::bottom() is one less than top plus height, hence the + 1 to reach the true edge;
        // the right side needs the same.
        if (b.VisibleBorders.Bottom)
            p.fillRect(QRect(ring.left(), ring.bottom() + 1 - thickness, ring.width(), thickness), color);
        if (b.VisibleBorders.Left)
            p.fillRect(QRect(ring.left(), ring.top(), thickness, ring.height()), color);
        if (b.VisibleBorders.Right)
            p.fillRect(QRect(ring.right() + 1 - thickness, ring.top(), thickness, ring.height()), color);
        // The ring shrinks on all four sides, even where a side is not drawn, so the remaining
        // sides keep their spacing.
        ring.adjust(thickness + gap, thickness + gap, -(thickness + gap), -(thickness + gap));
        if (ring.width() <= 0 || ring.height() <= 0)
            break;
    }
    (void)layout;
}

// Items other than text count as one unit long, so they are selected whole or not at all. A
// selection that starts at offset 1, behind the item, gives the range [1, 1) and leaves it
// unselected.
bool RichPainter::selectedWhole(const RichListLayout &layout, const RichBox &box) const
{
    int from = 0, to = 0;
    FOptions.Selection.rangeOf(layout.List, box.ItemNo, 1, from, to);
    return to > from;
}

void RichPainter::paintBox(const RichListLayout &layout, const RichBox &box)
{
    // Tables are tested by their own content rectangle and leave before the line is looked up; the
    // other kinds are tested over the full line height, since selection colours can fill all of
    // it.
    if (box.Kind == RichBoxKind::Table) {
        if (box.Table >= 0 && visible(box.Content))
            paintTable(*layout.Tables[std::size_t(box.Table)]);
        return;
    }
    const RichLine &line = layout.Lines[std::size_t(box.Line)];
    if (!visible(QRect(box.Left, line.Top, std::max(box.Width, box.Content.width()), std::max(1, line.Height))))
        return;
    switch (box.Kind) {
    case RichBoxKind::Text: paintText(layout, box); break;
    case RichBoxKind::Tab: paintTab(layout, box); break;
    case RichBoxKind::Marker: paintMarker(layout, box); break;
    case RichBoxKind::Rect: paintRect(layout, box); break;
    case RichBoxKind::Break: {
        const auto *brk = dynamic_cast<const RichBreakItem *>(layout.List->item(box.ItemNo));
        if (!brk || box.Content.height() <= 0)
            break;
        // The break's own colour comes first, then the colour of text style 0, then black.
        const QColor color = colorOr(brk->Color, colorOr(FSheet.textStyleAt(0).Color, Qt::black));
        FCanvas.Painter().fillRect(box.Content.translated(FCanvas.Origin()), color);
        break;
    }
    case RichBoxKind::Table: break;
    }
}

void RichPainter::paintText(const RichListLayout &layout, const RichBox &box)
{
    const auto *item = dynamic_cast<const RichTextItem *>(layout.List->item(box.ItemNo));
    if (!item)
        return;
    const RichTextStyle &style = FSheet.textStyleAt(item->TextStyleNo);
    const RichLine &line = layout.Lines[std::size_t(box.Line)];
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    const QString text = item->Text.mid(box.From, box.Length);

    QColor color = colorOr(style.Color, Qt::black);
    QColor back = toQColor(style.BackColor);
    // Hover is compared by item address, so all boxes of a link broken over several lines change
    // together. Each hover colour that is not set leaves the normal one in place.
    if (FOptions.Hover == item && style.Jump) {
        color = colorOr(style.HoverColor, color);
        const QColor hoverBack = toQColor(style.HoverBackColor);
        if (hoverBack.isValid())
            back = hoverBack;
    }
    if (back.isValid())
        p.fillRect(box.Content.translated(o), back);

    // Where each character starts, from the box's left edge.
    const int scale = std::clamp(style.CharScale, 1, 1000);
    const int spacing = std::clamp(style.CharSpacing, -1000, 1000);
    // Width of the first n characters of this box's text. It places single characters and both
    // edges of the selection, so the highlight follows the drawn text.
    auto prefix = [&](int n) { return richTextWidth(FMetrics, style, QStringView(text).left(n)); };

    // Draws the whole text of the box in one colour. A partly selected box calls it several times
    // under different clips.
    auto draw = [&](const QColor &c) {
        const Font font = textStyleFont(style);
        const QString shown = displayText(font, richShownText(style, text), !style.Unicode);
        p.save();
        p.setFont(drawingFont(style));
        p.setPen(c);
        if (scale == 100 && spacing == 0) {
            p.drawText(QPoint(box.Left, box.Baseline) + o, shown);
        } else {
            // Scaled or spaced text is placed character by character. The position is measured on
            // text while the character comes from shown, so an index has to mean the same
            // character in both.
            for (qsizetype i = 0; i < shown.size(); ++i) {
                p.save();
                // Moving before scaling leaves the start position unscaled, so the scale only
                // stretches the character sideways from its own left edge.
                p.translate(QPoint(box.Left + prefix(int(i)), box.Baseline) + o);
                p.scale(scale / 100.0, 1.0);
                p.drawText(QPoint(0, 0), shown.mid(i, 1));
                p.restore();
            }
        }
        p.restore();
    };

    int from = 0, to = 0;
    FOptions.Selection.rangeOf(layout.List, box.ItemNo, item->Text.size(), from, to);
    // Turns item offsets into box offsets. For a box with From 10 and Length 8, a selection [5,
    // 14) becomes [0, 4). A selection wholly before or after the box clamps to equal ends, and the
    // text is then drawn once without highlight.
    from = std::clamp(from - box.From, 0, box.Length);
    to = std::clamp(to - box.From, 0, box.Length);
    if (to <= from) {
        draw(color);
        return;
    }
    const int xa = box.Left + prefix(from);
    // A selection that reaches the end of the box uses the box's edge instead of the measured
    // width, which leaves no unpainted strip should the two differ.
    const int xb = to >= box.Length ? box.right() : box.Left + prefix(to);
    const QRect selected(xa, line.Top, xb - xa, line.Height);
    const TColor selBack = FOptions.Focused ? FSheet.SelColor : FSheet.InactiveSelColor;
    const TColor selText = FOptions.Focused ? FSheet.SelTextColor : FSheet.InactiveSelTextColor;
    p.fillRect(selected.translated(o), colorOr(selBack, Qt::darkBlue));
    p.save();
    // The full text is drawn three times, clipped to the part left of the selection, right of it
    // and inside it, so a glyph that crosses an edge changes colour exactly there and nothing
    // shifts. The extra 1000 above and below leaves room for glyph parts that stick out of the
    // line.
    p.setClipRect(QRect(box.Left, line.Top - 1000, xa - box.Left, line.Height + 2000).translated(o), Qt::IntersectClip);
    draw(color);
    p.restore();
    p.save();
    p.setClipRect(QRect(xb, line.Top - 1000, 100000, line.Height + 2000).translated(o), Qt::IntersectClip);
    draw(color);
    p.restore();
    p.save();
    p.setClipRect(QRect(xa, line.Top - 1000, xb - xa, line.Height + 2000).translated(o), Qt::IntersectClip);
    draw(colorOr(selText, Qt::white));
    p.restore();
}

void RichPainter::paintTab(const RichListLayout &layout, const RichBox &box)
{
    const auto *item = dynamic_cast<const RichTabItem *>(layout.List->item(box.ItemNo));
    if (!item)
        return;
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    // The highlight is filled before the leaders so that they stay visible on it, and before the
    // checks below so that a tab without leaders shows it too.
    if (selectedWhole(layout, box)) {
        const RichLine &line = layout.Lines[std::size_t(box.Line)];
        p.fillRect(QRect(box.Left, line.Top, box.Width, line.Height).translated(o),
                   colorOr(FOptions.Focused ? FSheet.SelColor : FSheet.InactiveSelColor, Qt::darkBlue));
    }
    if (box.Shown.isEmpty() || box.Width <= 0)
        return;
    const RichTextStyle &style = FSheet.textStyleAt(item->TextStyleNo);
    const int leaderWidth = richTextWidth(FMetrics, style, box.Shown);
    // Guards the division that follows.
    if (leaderWidth <= 0)
        return;
    // Whole leaders that fit, ending at the tab's right edge.
    const int n = std::min(box.Width / leaderWidth, 4096);
    if (n <= 0)
        return;
    const Font font = textStyleFont(style);
    const QString shown = displayText(font, richShownText(style, box.Shown.repeated(n)), !style.Unicode);
    p.save();
    p.setFont(drawingFont(style));
    p.setPen(colorOr(style.Color, Qt::black));
    // Leaders are packed against the right edge and any remainder stays free on the left. A tab 50
    // wide with leaders of 8 holds 6 of them, 48 pixels, and starts 2 pixels in.
    p.drawText(QPoint(box.right() - n * leaderWidth, box.Baseline) + o, shown);
    p.restore();
}

void RichPainter::paintMarker(const RichListLayout &layout, const RichBox &box)
{
    const auto *item = dynamic_cast<const RichMarkerItem *>(layout.List->item(box.ItemNo));
    const RichListStyle *list = item ? FSheet.listStyleAt(item->ListNo) : nullptr;
    // A marker without a list style, or with a level its style does not have, draws nothing.
    if (!list || item->Level < 0 || std::size_t(item->Level) >= list->Levels.size())
        return;
    const RichListLevel &level = list->Levels[std::size_t(item->Level)];
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    // The picture kinds return from inside the switch, even when they have no image to draw; the
    // remaining kinds go on to the text drawing below.
    switch (level.ListType) {
    case RichListType::Picture:
        if (!level.Picture.isEmpty())
            p.drawImage(box.Content.translated(o), level.Picture.image());
        return;
    case RichListType::ImageList:
    case RichListType::ImageListCounter:
        if (level.ImageList && level.ImageList->count() > 0) {
            int index = level.ImageIndex;
            // The first counted item shows ImageIndex itself: with ImageIndex 3, counter 1 gives
            // image 3 and counter 2 gives image 4. Past the end of the list the clamp repeats the
            // last image.
            if (level.ListType == RichListType::ImageListCounter)
                index += box.Counter - 1;
            index = std::clamp(index, 0, level.ImageList->count() - 1);
            p.drawImage(box.Content.translated(o), level.ImageList->image(index));
        }
        return;
    default: break;
    }
    // The marker's font comes from the list level, not from the text style of the paragraph.
    Font font(level.FontName, std::clamp(level.FontSize, 1, 2000), 0, level.FontColor);
    if (level.FontBold)
        font.Style |= fsBold;
    if (level.FontItalic)
        font.Style |= fsItalic;
    if (level.FontUnderline)
        font.Style |= fsUnderline;
    if (level.FontStrikeOut)
        font.Style |= fsStrikeOut;
    const bool unicode = level.ListType == RichListType::UnicodeBullet;
    p.save();
    p.setFont(toQFont(font));
    p.setPen(colorOr(font.Color, Qt::black));
    p.drawText(QPoint(box.Left, box.Baseline) + o, displayText(font, box.Shown, !unicode));
    p.restore();
}

void RichPainter::paintRect(const RichListLayout &layout, const RichBox &box)
{
    RichItem *item = layout.List->item(box.ItemNo);
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    const bool selected = selectedWhole(layout, box);
    // A custom item is told whether it is selected and gets no overlay from here. Its position is
    // passed in document coordinates, without the origin, together with the canvas.
    if (auto *custom = dynamic_cast<RichCustomItem *>(item)) {
        custom->draw(FCanvas, box.Content.left(), box.Content.top(), selected);
        return;
    }
    if (auto *control = dynamic_cast<RichControlItem *>(item)) {
        // On screen the control's widget shows itself.
        if (!FOptions.Printing || !control->Control)
            return;
        // A control that prints itself receives its place with the origin already added, plus the
        // scale and the preview flag.
        if (!control->printAsPicture()) {
            const QRect place(box.Content.topLeft() + o, box.Content.size());
            control->print(RichControlPrint{FCanvas, place, FOptions.Scale, FOptions.Preview});
            return;
        }
        QWidget *w = control->Control->widget();
        if (!w || box.Content.isEmpty())
            return;
        // Drawn as it will stand: a bar that came or went since it was last
        // placed is placed now, not once the event loop comes back.
        ScrollFrame::PlacePendingBars(*w);
        p.save();
        p.translate(box.Content.topLeft() + o);
        // As on screen: a widget that fills no background of its own shows
        // what lies under it (the page), not the window colour.
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
        return;
    }
    if (auto *picture = dynamic_cast<RichPictureItem *>(item)) {
        if (!picture->Picture.isEmpty() && !box.Content.isEmpty())
            p.drawImage(box.Content.translated(o), picture->Picture.image());
    } else if (auto *bullet = dynamic_cast<RichBulletItem *>(item)) {
        if (bullet->ImageList && bullet->ImageList->count() > 0) {
            int index = bullet->ImageIndex;
            // The hot image replaces the normal one only for the hotspot under the mouse, and its
            // index goes through the same clamp.
            if (auto *hotspot = dynamic_cast<RichHotspotItem *>(item); hotspot && FOptions.Hover == item)
                index = hotspot->HotImageIndex;
            index = std::clamp(index, 0, bullet->ImageList->count() - 1);
            p.drawImage(box.Content.translated(o), bullet->ImageList->image(index));
        }
    }
    // The selection colour goes over the image, with alpha 96 of 255, so the image still shows
    // through.
    if (selected) {
        QColor c = colorOr(FOptions.Focused ? FSheet.SelColor : FSheet.InactiveSelColor, Qt::darkBlue);
        c.setAlpha(96);
        p.fillRect(box.Content.translated(o), c);
    }
}

// Painting runs from the back to the front: table colour, outer frame, cell colours and borders,
// rules, and cell contents last.
void RichPainter::paintTable(const RichTableLayout &t)
{
    const RichTableItem *table = t.Table;
    if (!table)
        return;
    QPainter &p = FCanvas.Painter();
    const QPoint o = FCanvas.Origin();
    const QColor tableColor = toQColor(table->Color);
    if (tableColor.isValid())
        p.fillRect(t.Rect.translated(o), tableColor);

    // A 3D or flat frame of a given thickness just inside a rectangle.
    auto frame = [&](const QRect &r, int width, RichTableBorderStyle style, TColor dark, TColor light,
                     const RichBorderSides &sides) {
        if (width <= 0)
            return;
        // Both colours start as the dark one, which the plain Color style keeps for all four
        // sides. Raised styles put the light colour at the top and left, lowered styles at the
        // bottom and right.
        QColor topLeft = colorOr(dark, Qt::black), bottomRight = topLeft;
        switch (style) {
        case RichTableBorderStyle::Raised:
        case RichTableBorderStyle::RaisedColor:
            topLeft = colorOr(light, Qt::white);
            bottomRight = colorOr(dark, Qt::black);
            break;
        case RichTableBorderStyle::Lowered:
        case RichTableBorderStyle::LoweredColor:
            topLeft = colorOr(dark, Qt::black);
            bottomRight = colorOr(light, Qt::white);
            break;
        case RichTableBorderStyle::Color: break;
        }
        // Bottom and right are filled after top and left, so where all sides are shown the
        // top-right and bottom-left corners take the bottom-right colour.
        const QRect d = r.translated(o);
        if (sides.Top)
            p.fillRect(QRect(d.left(), d.top(), d.width(), width), topLeft);
        if (sides.Left)
            p.fillRect(QRect(d.left(), d.top(), width, d.height()), topLeft);
        if (sides.Bottom)
            p.fillRect(QRect(d.left(), d.bottom() + 1 - width, d.width(), width), bottomRight);
        if (sides.Right)
            p.fillRect(QRect(d.right() + 1 - width, d.top(), width, d.height()), bottomRight);
    };
    frame(t.Rect, std::clamp(table->BorderWidth, 0, 1000), table->BorderStyle, table->BorderColor,
          table->BorderLightColor, RichBorderSides{});

    const int cellBorder = std::clamp(table->CellBorderWidth, 0, 1000);
    for (const RichCellLayout &cell : t.Cells) {
        if (!visible(cell.Rect))
            continue;
        const QColor back = toQColor(cell.Cell->Color);
        if (back.isValid())
            p.fillRect(cell.Rect.translated(o), back);
        // clNone on a cell means that it has no colour of its own; the dark and light colours fall
        // back to the table's separately.
        const TColor dark = cell.Cell->BorderColor != clNone ? cell.Cell->BorderColor : table->CellBorderColor;
        const TColor light =
            cell.Cell->BorderLightColor != clNone ? cell.Cell->BorderLightColor : table->CellBorderLightColor;
        frame(cell.Rect, cellBorder, table->CellBorderStyle, dark, light, cell.Cell->VisibleBorders);
    }

    // Rules in the middle of the spacing between rows and between columns.
    const int hRule = std::clamp(table->HRuleWidth, 0, 1000);
    const int vRule = std::clamp(table->VRuleWidth, 0, 1000);
    const int vs = std::clamp(table->CellVSpacing, 0, 1000);
    const int hs = std::clamp(table->CellHSpacing, 0, 1000);
    if (hRule > 0) {
        const QColor c = colorOr(table->HRuleColor, Qt::black);
        for (std::size_t r = 0; r < t.RowTop.size(); ++r) {
            if (r == 0 && !table->HOutermostRule)
                continue;
            // Centres the rule in the gap above the row. With a row top of 50, spacing 10 and a
            // rule of 2, y is 50 - 5 - 1 = 44, so the rule covers 44 and 45 in the gap from 40 to
            // 49.
            const int y = t.RowTop[r] - vs / 2 - hRule / 2;
            p.fillRect(QRect(t.Rect.left(), y, t.Rect.width(), hRule).translated(o), c);
        }
        // The loop draws rules above rows only, so the outermost one below the last row needs its
        // own step, worked out from that row's bottom edge.
        if (table->HOutermostRule && !t.RowTop.empty()) {
            const int y = t.RowTop.back() + t.RowHeight.back() + vs / 2 - hRule / 2;
            p.fillRect(QRect(t.Rect.left(), y, t.Rect.width(), hRule).translated(o), c);
        }
    }
    if (vRule > 0) {
        const QColor c = colorOr(table->VRuleColor, Qt::black);
        for (std::size_t col = 0; col < t.ColLeft.size(); ++col) {
            if (col == 0 && !table->VOutermostRule)
                continue;
            // Same centring as for the rows, with half the column spacing to the left of each
            // column; the outermost right rule again follows separately.
            const int x = t.ColLeft[col] - hs / 2 - vRule / 2;
            p.fillRect(QRect(x, t.Rect.top(), vRule, t.Rect.height()).translated(o), c);
        }
        if (table->VOutermostRule && !t.ColLeft.empty()) {
            const int x = t.ColLeft.back() + t.ColWidth.back() + hs / 2 - vRule / 2;
            p.fillRect(QRect(x, t.Rect.top(), vRule, t.Rect.height()).translated(o), c);
        }
    }

    // A second pass over the cells keeps contents above every cell background and rule. Tables
    // inside cells are reached through this call as well.
    for (const RichCellLayout &cell : t.Cells)
        if (cell.Content && visible(cell.Rect))
            paint(*cell.Content, FOptions);
}
