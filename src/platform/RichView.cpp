/*
 * Shows a rich-text document in a scrolling viewport, with links, selection and embedded control
 * widgets. format() turns the document into a layout for the viewport's width; painting, hit
 * testing and measuring first call ensureFormatted(), which lays out again when the document's
 * revision has moved on. Layout and selection use document coordinates, and the scroll offset
 * converts between these and the viewport's. Controls are real child widgets, moved after each
 * layout and each scroll, and a control that resizes itself queues a new layout.
 */
#include "platform/RichView.h"

#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichFormatter.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {
// The view that adopted a control widget (a dynamic property of the widget).
constexpr const char *kAdoptedBy = "richViewAdoptedBy";
} // namespace

// A null sheet is replaced by a new one, so FSheet can be dereferenced without a test. The
// document is built from FSheet because the parameter has been moved from by then.
RichView::RichView(std::shared_ptr<RichStyleSheet> styleSheet, QWidget *parent)
    : ScrollFrame(parent),
      FSheet(styleSheet ? std::move(styleSheet) : std::make_shared<RichStyleSheet>()),
      FDocument(std::make_unique<RichDocument>(FSheet))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and links would not react to
    // hovering.
    viewport()->setMouseTracking(true);
    // paintEvent() fills the exposed area itself.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    // Laid out when first measured, painted or resized: a view is made and
    // set up (metrics, margins, scroll bars) before its text comes, and
    // laying its empty document out at each step was work thrown away.
    applyScrollBarPolicies();
}

RichView::~RichView()
{
    // The document goes first: its controls' widgets are children of the
    // viewport and must not outlive the items that hold them.
    FLayout.reset();
    FDocument.reset();
}

RichStyleSheet &RichView::richStyleSheet() const
{
    return *FSheet;
}

void RichView::setRichStyleSheet(std::shared_ptr<RichStyleSheet> styleSheet)
{
    FSheet = styleSheet ? std::move(styleSheet) : std::make_shared<RichStyleSheet>();
    FDocument->setStyleSheet(FSheet);
    formatIfLaidOut();
}

void RichView::setLayoutMetrics(FontMetrics *metrics)
{
    // Only the pointer is kept: the metrics must outlive their use here. Null selects the screen's
    // metrics.
    FMetrics = metrics;
    formatIfLaidOut();
}

FontMetrics &RichView::layoutMetrics() const
{
    return FMetrics ? *FMetrics : screenFontMetrics();
}

// ---- layout ----

void RichView::format()
{
    // Placing controls and changing scroll bars can call back into the view; a nested call returns
    // here instead of replacing the layout in use.
    if (FFormatting)
        return;
    FFormatting = true;
    // applyPendingResize() compares this counter to learn whether a layout took place.
    ++FFormats;
    // Both point at items that may have been deleted since the last layout.
    FHover = nullptr;
    FPressedLink = nullptr;
    applyScrollBarPolicies();
    // Showing or hiding a scroll bar changes the client width; a few rounds
    // settle it (the text only grows taller as the width shrinks).
    for (int round = 0; round < 3; ++round) {
        // For example, text laid out at 400 pixels needs a 16 pixel bar, which leaves 384; the
        // second round lays out at 384, finds the width unchanged and stops.
        const int width = viewport()->width();
        RichFormatter formatter(layoutMetrics(), *FSheet);
        FLayout = formatter.formatDocument(*FDocument, width);
        // Remembers which state of the document this layout shows, for ensureFormatted() and
        // layoutCurrent().
        FLayoutRevision = FDocument->revision();
        updateScrollBars();
        if (viewport()->width() == width)
            break;
    }
    // A selection that no longer fits the items is dropped.
    if (!FSelection.isEmpty()
        && (FSelection.End.ItemNo >= FDocument->count() || FSelection.Start.List != FDocument.get()))
        FSelection = RichSelection();
    // Must run while FFormatting is still set: eventFilter() then ignores the resizes made here,
    // which would otherwise queue another layout.
    placeControls();
    viewport()->update();
    // Cleared before the signal, so that a slot may call format() itself.
    FFormatting = false;
    Q_EMIT formattedChanged();
}

void RichView::applyScrollBarPolicies()
{
    const RichDocumentProperties &p = FDocument->Properties;
    setVerticalScrollBarPolicy(p.VScrollBarVisible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(p.HScrollBarVisible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void RichView::formatIfLaidOut()
{
    // Before the first layout only the policies are applied; the text is laid out when something
    // asks for it.
    if (FLayout)
        format();
    else
        applyScrollBarPolicies();
}

void RichView::ensureFormatted()
{
    if (!FLayout || FLayoutRevision != FDocument->revision())
        format();
}

const RichFormattedDocument &RichView::formatted()
{
    ensureFormatted();
    return *FLayout;
}

int RichView::documentHeight()
{
    return formatted().Height;
}

int RichView::documentWidth()
{
    return formatted().Width;
}

void RichView::clear()
{
    FSelection = RichSelection();
    FDocument->clear();
    format();
}

bool RichView::layoutCurrent() const
{
    // A queued format means that a control has changed its size, so the layout counts as outdated
    // even at the same revision.
    if (!FLayout || FLayoutRevision != FDocument->revision() || FFormatScheduled)
        return false;
    // A size not taken on yet (the view is not on screen) makes the viewport's
    // width no measure of the width the text is for.
    if (testAttribute(Qt::WA_PendingResizeEvent) || viewport()->testAttribute(Qt::WA_PendingResizeEvent)
        || FLayout->ClientWidth != viewport()->width())
        return false;
    // Off screen a control's resize reaches no filter: its box tells.
    bool fits = true;
    forEachRichBox(*FLayout->Root, [&](const RichListLayout &list, const RichBox &box) {
        if (!fits || box.Kind != RichBoxKind::Rect || box.ItemNo >= list.List->count())
            return;
        RichControlItem *item = list.List->item(box.ItemNo)->asControl();
        const QWidget *w = item && item->Control ? item->Control->widget() : nullptr;
        if (w && w->size() != box.Content.size())
            fits = false;
    });
    return fits;
}

bool RichView::applyPendingResize()
{
    // The view's own resize fits the viewport to it; the viewport's is the
    // one that lays the text out again.
    const quint64 before = FFormats;
    for (QWidget *w : {static_cast<QWidget *>(this), viewport()}) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        // Cleared before sending, so that Qt does not deliver the same resize again when the
        // widget is shown.
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(w->size(), QSize());
        QCoreApplication::sendEvent(w, &event);
    }
    return FFormats != before;
}

void RichView::updateScrollBars()
{
    const QSize client = viewport()->size();
    // The largest offset puts the end of the text at the bottom edge: a height of 1000 in a client
    // of 300 scrolls up to 700.
    setScrollMaximum(Qt::Vertical, FLayout->Height - client.height());
    setScrollPageStep(Qt::Vertical, std::max(1, client.height()));
    setScrollSingleStep(Qt::Vertical, smallStep());
    setScrollMaximum(Qt::Horizontal, FLayout->Width - client.width());
    setScrollPageStep(Qt::Horizontal, std::max(1, client.width()));
    setScrollSingleStep(Qt::Horizontal, smallStep());
}

QPoint RichView::scrollOffset() const
{
    return QPoint(scrollValue(Qt::Horizontal), scrollValue(Qt::Vertical));
}

void RichView::placeControls()
{
    if (!FLayout)
        return;
    const QPoint offset = scrollOffset();
    forEachRichBox(*FLayout->Root, [&](const RichListLayout &list, const RichBox &box) {
        // The layout can be older than the document, so a box may name an item that no longer
        // exists.
        if (box.Kind != RichBoxKind::Rect || box.ItemNo >= list.List->count())
            return;
        RichControlItem *item = list.List->item(box.ItemNo)->asControl();
        QWidget *w = item && item->Control ? item->Control->widget() : nullptr;
        if (!w)
            return;
        // A widget new to the view becomes its child and is shown; later the
        // view only moves it (its owner may hide it). One that is not hidden
        // already shows with a view not on screen yet, and is styled then.
        const bool adopt = w->parentWidget() != viewport() || w->property(kAdoptedBy).value<QObject *>() != this;
        if (adopt) {
            if (w->parentWidget() != viewport())
                w->setParent(viewport());
            // The property also tells a widget that was created as a child of the viewport but not
            // yet taken over: it still needs the event filter.
            w->setProperty(kAdoptedBy, QVariant::fromValue<QObject *>(this));
            w->installEventFilter(this);
        }
        // From document to viewport coordinates: a box at 500 with the view scrolled by 300 lies
        // at 200.
        w->setGeometry(box.Content.translated(-offset));
        // setParent() hides a widget, so a newly adopted one has to be shown; doing it after
        // setGeometry() makes it appear in its place.
        if (adopt && w->isHidden())
            w->show();
    });
}

// Resizes that come before the event loop runs again share one layout. With the view as context
// object, the queued call is dropped if the view is destroyed first.
void RichView::scheduleFormat()
{
    if (FFormatScheduled)
        return;
    FFormatScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the layout, so that a resize caused by a formattedChanged slot can
            // queue another one.
            FFormatScheduled = false;
            format();
        },
        Qt::QueuedConnection);
}

bool RichView::eventFilter(QObject *watched, QEvent *event)
{
    // A control that changes its size changes the lines around it.
    if (event->type() == QEvent::Resize && !FFormatting && watched->parent() == viewport())
        scheduleFormat();
    return ScrollFrame::eventFilter(watched, event);
}

// ---- scrolling ----

int RichView::smallStep() const
{
    // A document may carry a step of 0 or less, with which the bars would not move.
    return std::max(1, FDocument->Properties.VSmallStep);
}

void RichView::setSmallStep(int pixels)
{
    FDocument->Properties.VSmallStep = std::max(1, pixels);
    setScrollSingleStep(Qt::Vertical, smallStep());
    setScrollSingleStep(Qt::Horizontal, smallStep());
}

// The bar's policy follows at once: asked for while the view is laying its
// text out (a control placed by that layout changed the problem's layout),
// the format below returns at once and would leave the old policy standing.
void RichView::setVScrollBarVisible(bool visible)
{
    FDocument->Properties.VScrollBarVisible = visible;
    applyScrollBarPolicies();
    formatIfLaidOut();
}

void RichView::setHScrollBarVisible(bool visible)
{
    FDocument->Properties.HScrollBarVisible = visible;
    applyScrollBarPolicies();
    formatIfLaidOut();
}

int RichView::verticalPosition() const
{
    return scrollValue(Qt::Vertical);
}

void RichView::scrollTo(int y)
{
    ensureFormatted();
    setScrollValue(Qt::Vertical, y);
}

QRect RichView::itemRect(int itemNo)
{
    ensureFormatted();
    const RichListLayout &root = *FLayout->Root;
    const RichBox *box = root.firstBoxOf(itemNo);
    if (!box)
        return {};
    // Top and height come from the line, not from the box, so the rectangle covers the full line
    // height at the item's first box.
    const RichLine &line = root.Lines[std::size_t(box->Line)];
    return QRect(box->Left, line.Top, box->Width, line.Height);
}

QRect RichView::itemViewportRect(int itemNo)
{
    const QRect r = itemRect(itemNo);
    return r.isEmpty() ? r : r.translated(-scrollOffset());
}

void RichView::scrollToItem(int itemNo)
{
    ensureFormatted();
    const RichListLayout &root = *FLayout->Root;
    if (const RichBox *box = root.firstBoxOf(itemNo))
        scrollTo(root.Lines[std::size_t(box->Line)].Top);
}

bool RichView::canScrollHorizontally()
{
    return documentWidth() > viewport()->width();
}

void RichView::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    // Child widgets do not follow the painted text by themselves, so they are moved here with
    // every scroll.
    placeControls();
    viewport()->update();
}

void RichView::resizeEvent(QResizeEvent *event)
{
    ScrollFrame::resizeEvent(event);
    // The lines depend on the width alone; a change of height only needs new scroll ranges.
    if (!FLayout || FLayout->ClientWidth != viewport()->width())
        format();
    else
        updateScrollBars();
}

// ---- modes ----

void RichView::setReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// ---- painting ----

void RichView::paintEvent(QPaintEvent *event)
{
    // Has to come before the offset is read, since a new layout can change the scroll ranges.
    ensureFormatted();
    QPainter painter(viewport());
    const QPoint offset = scrollOffset();
    const RichDocumentProperties &p = FDocument->Properties;
    const QColor back = toQColor(p.Color).isValid() ? toQColor(p.Color) : QColor(Qt::white);
    painter.fillRect(event->rect(), back);
    const QImage &picture = p.BackgroundBitmap.image();
    if (!picture.isNull()) {
        const QRect client = viewport()->rect();
        switch (p.BackgroundStyle) {
        case RichDocBackgroundStyle::Color: break;
        case RichDocBackgroundStyle::Stretch: painter.drawImage(client, picture); break;
        case RichDocBackgroundStyle::Tile:
            // Passing the offset makes the tiles scroll with the text; the fixed variant leaves it
            // out and stays put.
            painter.drawTiledPixmap(client, QPixmap::fromImage(picture), offset);
            break;
        case RichDocBackgroundStyle::FixedTile:
            painter.drawTiledPixmap(client, QPixmap::fromImage(picture));
            break;
        case RichDocBackgroundStyle::Center:
            painter.drawImage(client.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
            break;
        }
    }
    Canvas canvas(painter, layoutMetrics());
    canvas.SetOrigin(-offset);
    RichPaintOptions options;
    // The painter of the layout works in document coordinates, so the exposed rectangle is shifted
    // by the scroll offset.
    options.Clip = event->rect().translated(offset);
    options.Hover = FHover;
    options.Selection = FSelection;
    options.Focused = hasFocus();
    RichPainter(canvas, *FSheet, layoutMetrics()).paint(*FLayout->Root, options);
}

void RichView::focusInEvent(QFocusEvent *event)
{
    ScrollFrame::focusInEvent(event);
    // The selection is painted with the focus state, so a change of focus needs a repaint only
    // when there is one.
    if (hasSelection())
        viewport()->update();
}

void RichView::focusOutEvent(QFocusEvent *event)
{
    ScrollFrame::focusOutEvent(event);
    if (hasSelection())
        viewport()->update();
}

// ---- positions and links ----

RichHit RichView::hitTest(QPoint viewportPoint)
{
    ensureFormatted();
    return richHitTest(*FLayout->Root, layoutMetrics(), *FSheet, viewportPoint + scrollOffset());
}

RichPosition RichView::documentPosition(QPoint viewportPoint)
{
    ensureFormatted();
    RichHit hit = richHitTest(*FLayout->Root, layoutMetrics(), *FSheet, viewportPoint + scrollOffset(), false);
    return hit.Position;
}

QString RichView::linkTarget(const RichItem &item)
{
    // The text tag wins over the number, and 0 counts as no number: an empty Tag with TagNumber 42
    // gives "42".
    if (!item.Tag.isEmpty())
        return item.Tag;
    return item.TagNumber != 0 ? QString::number(item.TagNumber) : QString();
}

void RichView::setHover(const RichItem *item)
{
    // Mouse moves call this constantly; without the test each of them would repaint the viewport.
    if (item == FHover)
        return;
    FHover = item;
    viewport()->setCursor(item ? Qt::PointingHandCursor : (FReadOnly ? Qt::ArrowCursor : Qt::IBeamCursor));
    viewport()->update();
}

void RichView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        ScrollFrame::mousePressEvent(event);
        return;
    }
    const RichHit hit = hitTest(event->position().toPoint());
    const RichItem *item = hit.Box ? hit.Position.List->item(hit.Position.ItemNo) : nullptr;
    // A press on a link starts no selection and keeps the present one.
    if (item && item->isJump()) {
        FPressedLink = item;
        return;
    }
    FPressedLink = nullptr;
    if (!FDocument->Properties.AllowSelection)
        return;
    FSelecting = true;
    FAnchor = documentPosition(event->position().toPoint());
    deselect();
}

void RichView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const RichHit hit = hitTest(at);
    const RichItem *item = hit.Box ? hit.Position.List->item(hit.Position.ItemNo) : nullptr;
    setHover(item && item->isJump() ? item : nullptr);
    // The button is tested as well as the flag, so a release that never reached the view does not
    // leave the selection following the mouse.
    if (FSelecting && (event->buttons() & Qt::LeftButton) && FAnchor.isValid())
        setSelection(FAnchor, documentPosition(at));
}

void RichView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        ScrollFrame::mouseReleaseEvent(event);
        return;
    }
    FSelecting = false;
    // The pointer is only compared, not dereferenced, because hitTest() may lay out again.
    // Releasing over anything but the pressed link cancels the click.
    const RichItem *pressed = FPressedLink;
    FPressedLink = nullptr;
    if (!pressed)
        return;
    const RichHit hit = hitTest(event->position().toPoint());
    const RichItem *item = hit.Box ? hit.Position.List->item(hit.Position.ItemNo) : nullptr;
    if (item == pressed)
        Q_EMIT linkClicked(linkTarget(*item), item->Text);
}

void RichView::leaveEvent(QEvent *event)
{
    ScrollFrame::leaveEvent(event);
    setHover(nullptr);
}

void RichView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && hasSelection()) {
        QApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && FDocument->Properties.AllowSelection) {
        selectAll();
        return;
    }
    ScrollFrame::keyPressEvent(event);
}

// ---- selection ----

namespace {

int itemLength(const RichItem &item)
{
    // An item without text counts as one position: offset 0 lies before it, 1 behind it.
    return item.asText() ? int(item.Text.size()) : 1;
}

} // namespace

void RichView::setSelection(const RichPosition &from, const RichPosition &to)
{
    RichSelection s;
    // Both ends must lie in the document's own list; an end inside a table cell or out of range
    // leaves the selection empty.
    if (from.List == FDocument.get() && to.List == FDocument.get() && from.ItemNo >= 0 && to.ItemNo >= 0
        && from.ItemNo < FDocument->count() && to.ItemNo < FDocument->count()) {
        // Dragging backwards swaps the ends: from item 5 to item 3 gives a Start in item 3.
        const bool ordered = from.ItemNo < to.ItemNo || (from.ItemNo == to.ItemNo && from.Offset <= to.Offset);
        s.Start = ordered ? from : to;
        s.End = ordered ? to : from;
    }
    if (s.Start == FSelection.Start && s.End == FSelection.End)
        return;
    FSelection = s;
    viewport()->update();
}

void RichView::selectAll()
{
    // An empty document would make the last index -1.
    if (FDocument->isEmpty())
        return;
    const int last = FDocument->count() - 1;
    setSelection(RichPosition{FDocument.get(), 0, 0},
                 RichPosition{FDocument.get(), last, itemLength(*FDocument->item(last))});
}

void RichView::deselect()
{
    setSelection(RichPosition(), RichPosition());
}

QString RichView::selectedText() const
{
    QString text;
    if (FSelection.isEmpty())
        return text;
    for (int i = FSelection.Start.ItemNo; i <= FSelection.End.ItemNo && i < FDocument->count(); ++i) {
        const RichItem &item = *FDocument->item(i);
        // Items that start a new paragraph get a line break, except the first selected one: "ab",
        // "cd" continuing it and a new "ef" give "abcd", a break, then "ef".
        if (i > FSelection.Start.ItemNo && !item.SameAsPrev)
            text += QStringLiteral("\r\n");
        // Tested after the break, so a picture or table that starts a paragraph still ends the
        // line before it.
        if (!item.asText())
            continue;
        int from = 0, to = 0;
        // Cuts the item's text to the part inside the selection, which matters for the first and
        // last item.
        FSelection.rangeOf(FDocument.get(), i, int(item.Text.size()), from, to);
        text += item.Text.mid(from, to - from);
    }
    return text;
}
