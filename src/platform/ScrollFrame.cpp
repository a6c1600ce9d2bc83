#include "platform/ScrollFrame.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>

// The viewport's events go through a filter object of their own, so that a
// subclass's eventFilter (watching its own children) never sees them.
class ScrollFrame::ViewportFilter : public QObject {
public:
    explicit ViewportFilter(ScrollFrame &frame) : QObject(&frame), FFrame(frame) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == FFrame.FViewport && FFrame.viewportEvent(event);
    }

private:
    ScrollFrame &FFrame;
};

ScrollFrame::ScrollFrame(QWidget *parent) : QFrame(parent), FViewport(new QWidget(this)), FFilter(new ViewportFilter(*this))
{
    FViewport->setBackgroundRole(QPalette::Base);
    FViewport->setAutoFillBackground(true);
    FViewport->setFocusProxy(this);
    FViewport->installEventFilter(FFilter);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layoutChildren();
}

ScrollFrame::~ScrollFrame()
{
    // Children go after this destructor: the viewport's last events must
    // not reach a frame that is half gone.
    FViewport->removeEventFilter(FFilter);
}

// ---- scroll state ----

void ScrollFrame::setScrollValue(Qt::Orientation orientation, int value)
{
    Axis &a = axis(orientation);
    value = std::clamp(value, 0, a.Maximum);
    if (value == a.Value)
        return;
    const int delta = a.Value - value;
    a.Value = value;
    syncBar(orientation);
    if (orientation == Qt::Vertical)
        scrollContentsBy(0, delta);
    else
        scrollContentsBy(isRightToLeft() ? -delta : delta, 0);
}

void ScrollFrame::setScrollMaximum(Qt::Orientation orientation, int maximum)
{
    Axis &a = axis(orientation);
    maximum = std::max(0, maximum);
    if (maximum == a.Maximum)
        return;
    a.Maximum = maximum;
    syncBar(orientation);
    // A bar that comes or goes is placed once control returns to the event
    // loop, as Qt's scroll area does: whoever sets several ranges in a row
    // sees the viewport keep its size until then (a widget drawn before the
    // loop comes back, as a printout draws them, asks PlacePendingBars).
    scheduleLayout();
    if (a.Value > maximum)
        setScrollValue(orientation, maximum);
}

void ScrollFrame::scheduleLayout()
{
    if (FLayoutScheduled)
        return;
    FLayoutScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FLayoutScheduled = false;
            layoutChildren();
        },
        Qt::QueuedConnection);
}

void ScrollFrame::PlacePendingBars(QWidget &Root)
{
    QList<ScrollFrame *> frames = Root.findChildren<ScrollFrame *>();
    if (auto *self = qobject_cast<ScrollFrame *>(&Root))
        frames.prepend(self);
    for (ScrollFrame *f : frames) {
        if (f->FLayoutScheduled)
            f->layoutChildren();
    }
}

void ScrollFrame::setScrollSingleStep(Qt::Orientation orientation, int step)
{
    axis(orientation).SingleStep = std::max(0, step);
    syncBar(orientation);
}

void ScrollFrame::setScrollPageStep(Qt::Orientation orientation, int step)
{
    axis(orientation).PageStep = std::max(0, step);
    syncBar(orientation);
}

bool ScrollFrame::wantsBar(Qt::Orientation orientation) const
{
    const Axis &a = axis(orientation);
    return a.Policy == Qt::ScrollBarAlwaysOn || (a.Policy == Qt::ScrollBarAsNeeded && a.Maximum > 0);
}

bool ScrollFrame::scrollBarShown(Qt::Orientation orientation) const
{
    const QScrollBar *b = axis(orientation).Bar;
    return b && b->isVisible();
}

void ScrollFrame::setPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy)
{
    Axis &a = axis(orientation);
    if (a.Policy == policy)
        return;
    a.Policy = policy;
    if (isVisible())
        layoutChildren();
}

// ---- the bars ----

QScrollBar *ScrollFrame::bar(Qt::Orientation orientation) const
{
    auto *self = const_cast<ScrollFrame *>(this);
    Axis &a = self->axis(orientation);
    if (a.Bar)
        return a.Bar;
    a.Bar = new QScrollBar(orientation, self);
    a.Bar->setVisible(false);
    self->syncBar(orientation);
    QObject::connect(a.Bar, &QAbstractSlider::valueChanged, self,
                     [self, orientation](int value) { self->barMoved(orientation, value); });
    // Someone who sets the bar's range itself moves the frame's with it.
    QObject::connect(a.Bar, &QAbstractSlider::rangeChanged, self,
                     [self, orientation](int, int maximum) { self->setScrollMaximum(orientation, maximum); });
    return a.Bar;
}

void ScrollFrame::syncBar(Qt::Orientation orientation)
{
    Axis &a = axis(orientation);
    if (!a.Bar)
        return;
    const QSignalBlocker blocker(a.Bar);
    a.Bar->setRange(0, a.Maximum);
    a.Bar->setSingleStep(a.SingleStep);
    a.Bar->setPageStep(a.PageStep);
    a.Bar->setValue(a.Value);
}

void ScrollFrame::barMoved(Qt::Orientation orientation, int value)
{
    Axis &a = axis(orientation);
    a.SingleStep = a.Bar->singleStep();
    a.PageStep = a.Bar->pageStep();
    setScrollValue(orientation, value);
}

void ScrollFrame::layoutChildren()
{
    if (FInLayout)
        return;
    FInLayout = true;
    const bool needH = wantsBar(Qt::Horizontal);
    const bool needV = wantsBar(Qt::Vertical);
    // A bar that is to be seen is made now.
    QScrollBar *h = needH ? bar(Qt::Horizontal) : axis(Qt::Horizontal).Bar;
    QScrollBar *v = needV ? bar(Qt::Vertical) : axis(Qt::Vertical).Bar;
    const int hExtent = needH ? h->sizeHint().height() : 0;
    const int vExtent = needV ? v->sizeHint().width() : 0;

    setFrameRect(rect());
    const QRect controls = contentsRect();
    const QRect client(controls.topLeft(), controls.bottomRight() - QPoint(vExtent, hExtent));
    // Only what moves is placed again: a widget not on screen takes any
    // placing, even where it stands already, as a resize still to come.
    auto place = [this](QWidget *w, const QRect &r) {
        const QRect target = QStyle::visualRect(layoutDirection(), rect(), r);
        if (w->geometry() != target)
            w->setGeometry(target);
    };
    if (needH) {
        place(h, QRect(QPoint(controls.left(), controls.bottom() - hExtent + 1),
                       QPoint(controls.right() - vExtent, controls.bottom())));
        h->raise();
    }
    if (needV) {
        place(v, QRect(QPoint(controls.right() - vExtent + 1, controls.top()),
                       QPoint(controls.right(), controls.bottom() - hExtent)));
        v->raise();
    }
    if (h)
        h->setVisible(needH);
    if (v)
        v->setVisible(needV);
    // The viewport last: its resize may lay the content out again, and the
    // bars must stand where they will be by then.
    place(FViewport, client);
    FInLayout = false;
}

// ---- events ----

void ScrollFrame::scrollContentsBy(int dx, int dy)
{
    FViewport->scroll(dx, dy);
}

bool ScrollFrame::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
        // The frame's own handlers, called with the viewport's event.
        return QFrame::event(event);
    default: return false;
    }
}

bool ScrollFrame::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize: layoutChildren(); return true;
    case QEvent::Paint:
        paintCorner(static_cast<QPaintEvent *>(event));
        QFrame::paintEvent(static_cast<QPaintEvent *>(event));
        return true;
    case QEvent::MouseTrackingChange: FViewport->setMouseTracking(hasMouseTracking()); return true;
    // Bars that came or went while the frame was hidden (a window sized
    // before it is shown) stand as they should before the first paint: the
    // placing queued for the event loop may come after it.
    case QEvent::Show:
        if (FLayoutScheduled)
            layoutChildren();
        return QFrame::event(event);
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ApplicationLayoutDirectionChange:
    case QEvent::LayoutRequest:
        layoutChildren();
        return QFrame::event(event);
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
            return QFrame::event(event);
        event->ignore();
        return true;
    // What the mouse does over the frame outside the viewport (its border,
    // the corner) belongs to nobody here: it goes on to the parent.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
        return false;
    default: return QFrame::event(event);
    }
}

void ScrollFrame::paintCorner(QPaintEvent *event)
{
    const Axis &h = axis(Qt::Horizontal);
    const Axis &v = axis(Qt::Vertical);
    if (!h.Bar || !v.Bar || h.Bar->isHidden() || v.Bar->isHidden())
        return;
    const QRect corner(v.Bar->x(), h.Bar->y(), v.Bar->width(), h.Bar->height());
    if (!event->rect().intersects(corner))
        return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = corner;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &painter, this);
}

void ScrollFrame::wheelEvent(QWheelEvent *event)
{
    // As a scroll bar would: the turn scrolls the direction it is most
    // along, and content that cannot scroll that way lets it pass on.
    const Qt::Orientation orientation =
        qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y()) ? Qt::Horizontal : Qt::Vertical;
    if (axis(orientation).Maximum <= 0) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(bar(orientation), event);
}

void ScrollFrame::keyPressEvent(QKeyEvent *event)
{
    auto step = [this](Qt::Orientation orientation, int sign, bool page) {
        const Axis &a = axis(orientation);
        setScrollValue(orientation, a.Value + sign * (page ? a.PageStep : a.SingleStep));
    };
    const int leftSign = isRightToLeft() ? 1 : -1;
    if (event->matches(QKeySequence::MoveToPreviousPage))
        step(Qt::Vertical, -1, true);
    else if (event->matches(QKeySequence::MoveToNextPage))
        step(Qt::Vertical, 1, true);
    else {
        switch (event->key()) {
        case Qt::Key_Up: step(Qt::Vertical, -1, false); break;
        case Qt::Key_Down: step(Qt::Vertical, 1, false); break;
        case Qt::Key_Left: step(Qt::Horizontal, leftSign, false); break;
        case Qt::Key_Right: step(Qt::Horizontal, -leftSign, false); break;
        default: event->ignore(); return;
        }
    }
    event->accept();
}

// ---- size ----

QSize ScrollFrame::sizeHint() const
{
    return QSize(256, 192);
}

QSize ScrollFrame::minimumSizeHint() const
{
    // Room for both bars at their smallest and the frame around them.
    const QSize h = horizontalScrollBar()->sizeHint();
    const QSize v = verticalScrollBar()->sizeHint();
    const int extra = 2 * frameWidth();
    return QSize(h.width() + v.width() + extra, v.height() + h.height() + extra);
}
