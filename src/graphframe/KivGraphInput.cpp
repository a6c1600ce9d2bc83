// The graph control's answers to the mouse and the keyboard: blob presses,
// drags and arrow-key moves, the tracking blob, clicks in graph units with
// the nearest plot, label enter and leave events, the pointer's shape and the
// hover hint. Rendering is not touched here: blob moves redraw their layer.
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphHintWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Distances in [0, 3.5) pixels hit a part.
bool isHit(double D)
{
    return D >= 0 && D < 3.5;
}

} // namespace

void TKivCustomGraph::mousePressEvent(QMouseEvent *Event)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(*this, Event->button(), Event->modifiers(), p.x(), p.y());
    if (Event->button() == Qt::LeftButton) {
        DraggedBlob = BlobAt(p);
        if (TKivGraphBlob *blob = DraggedBlob) {
            if (blob->CanMove) {
                SetFocusedBlob(blob);
                GrabOffset = QPoint(p.x() - blob->ViewX(), p.y() - blob->ViewY());
            }
            // A focus handler may have freed the blob.
            if (DraggedBlob == blob)
                blob->MoveTo(bsPressed, blob->LocationX(), blob->LocationY());
        } else {
            if (!(FFocusedBlob && FFocusedBlob->StickyFocus))
                SetFocusedBlob(nullptr);
            FindClickedPlot(p.x(), p.y());
            DoGraphClick(FAxisX->PixelToValue(p.x()), FAxisY->PixelToValue(p.y()));
        }
    } else if (Event->button() == Qt::RightButton) {
        DoGraphRightClick(p.x(), p.y(), FAxisX->PixelToValue(p.x()), FAxisY->PixelToValue(p.y()));
    }
    UpdateCursor(p);
}

void TKivCustomGraph::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click neither moves, focuses nor clicks.
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (OnDblClick)
        OnDblClick(*this);
}

void TKivCustomGraph::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(*this, Event->modifiers(), p.x(), p.y());
    bool repaintNeeded = false;
    if (FTrackingBlob && FTrackingBlob->Visible()) {
        FTrackingBlob->MoveTo(bsTracking, FAxisX->PixelToValue(p.x()), FAxisY->PixelToValue(p.y()));
        repaintNeeded = true;
    }
    if (!DraggedBlob || !DraggedBlob->Visible() || !(Event->buttons() & Qt::LeftButton)) {
        if (UpdateHoverLabel(p.x(), p.y()))
            repaintNeeded = true;
    } else if (DraggedBlob->CanMove) {
        DraggedBlob->MoveTo(bsDragged, FAxisX->PixelToValue(p.x() - GrabOffset.x()),
                            FAxisY->PixelToValue(p.y() - GrabOffset.y()));
        repaintNeeded = true;
    }
    if (repaintNeeded)
        repaint();
    else if (OnGraphMouseMove)
        OnGraphMouseMove(*this, Event->buttons(), Event->modifiers(), FAxisX->PixelToValue(p.x()),
                         FAxisY->PixelToValue(p.y()));
    if (Event->buttons() == Qt::NoButton && Event->modifiers() == Qt::NoModifier)
        UpdateHint(p.x(), p.y());
    UpdateCursor(p);
}

void TKivCustomGraph::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(*this, Event->button(), Event->modifiers(), p.x(), p.y());
    if (TKivGraphBlob *blob = DraggedBlob)
        blob->MoveTo(bsReleased, blob->LocationX(), blob->LocationY());
    DraggedBlob = nullptr;
    UpdateCursor(p);
}

void TKivCustomGraph::keyPressEvent(QKeyEvent *Event)
{
    int key = Event->key();
    if (OnKeyDown)
        OnKeyDown(*this, key, Event->modifiers());
    // A key the handler consumed goes no further: not to the window, whose
    // Enter would close it after the handler placed a point with it.
    if (key == 0 && Event->key() != 0) {
        Event->accept();
        return;
    }
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = 1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = -1; break;
    default: QWidget::keyPressEvent(Event); return;
    }
    // The graph takes the arrow keys: they never move the focus away.
    Event->accept();
    if (FFocusedBlob && FFocusedBlob->Visible() && FFocusedBlob->CanMove)
        FFocusedBlob->MoveByKeys(dx, dy);
}

bool TKivCustomGraph::event(QEvent *Event)
{
    if (Event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TKivCustomGraph::leaveEvent(QEvent *Event)
{
    // Mouse moves outside the control do not reach it: the hint goes with the pointer.
    if (FHintWindow)
        FHintWindow->hide();
    QWidget::leaveEvent(Event);
}

void TKivCustomGraph::UpdateCursor(QPoint P)
{
    const QRect inner(QPoint(PlotRect.Left + 1, PlotRect.Top + 1), QPoint(PlotRect.Right - 2, PlotRect.Bottom - 2));
    const bool hide = (FTrackingBlob && FTrackingBlob->Visible() && inner.contains(P) && !FTrackingBlob->ShowCursor) ||
                      (DraggedBlob && DraggedBlob->Visible() && DraggedBlob->CanMove && !DraggedBlob->ShowCursor);
    if (hide)
        setCursor(Qt::BlankCursor);
    else if (!FTrackingBlob && BlobAt(P))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TKivCustomGraph::FindClickedPlot(int X, int Y)
{
    ClickedPlot = nullptr;
    double best = 0;
    for (TKivGraphCustomPlot *plot : std::vector<TKivGraphCustomPlot *>(FPlots)) {
        const double d = plot->DistanceTo(X, Y);
        if (isHit(d) && (!ClickedPlot || d < best)) {
            ClickedPlot = plot;
            best = d;
        }
    }
}

bool TKivCustomGraph::hasLabel(const TKivGraphLabel *Label) const
{
    return std::find(FLabels.begin(), FLabels.end(), Label) != FLabels.end();
}

void TKivCustomGraph::leaveHoverLabel(TKivGraphLabel *Label, bool &Update)
{
    bool update = false;
    if (OnLabelLeave)
        OnLabelLeave(*this, *Label, update);
    Update = Update || update;
    // A handler may free the label.
    update = false;
    if (hasLabel(Label) && Label->OnLeave)
        Label->OnLeave(*this, *Label, update);
    Update = Update || update;
}

bool TKivCustomGraph::UpdateHoverLabel(double X, double Y)
{
    TKivGraphLabel *found = nullptr;
    for (auto it = FLabels.rbegin(); it != FLabels.rend(); ++it) {
        if ((*it)->HitTest(X, Y)) {
            found = *it;
            break;
        }
    }
    if (found == HoverLabel)
        return false;
    bool repaintNeeded = false;
    if (TKivGraphLabel *old = HoverLabel) {
        HoverLabel = nullptr;
        leaveHoverLabel(old, repaintNeeded);
    }
    if (!found || !hasLabel(found))
        return repaintNeeded;
    HoverLabel = found;
    bool update = false;
    if (OnLabelEnter)
        OnLabelEnter(*this, *found, update);
    repaintNeeded = repaintNeeded || update;
    update = false;
    if (hasLabel(found) && found->OnEnter)
        found->OnEnter(*this, *found, update);
    return repaintNeeded || update;
}

void TKivCustomGraph::UpdateHint(int X, int Y)
{
    // Only visible parts with a hint take part.
    TKivGraphPart *candidate = nullptr;
    double distance = 0;
    for (auto it = FShapes.rbegin(); it != FShapes.rend(); ++it) {
        TKivGraphShape *shape = *it;
        if (!shape->Hint.isEmpty() && shape->Visible() && isHit(shape->DistanceTo(X, Y))) {
            // Inside a shape counts as 1.75 pixels away, so a plot line close by wins.
            candidate = shape;
            distance = 1.75;
            break;
        }
    }
    for (auto it = FPlots.rbegin(); it != FPlots.rend(); ++it) {
        TKivGraphCustomPlot *plot = *it;
        if (plot->Hint.isEmpty() || !plot->Visible())
            continue;
        const double d = plot->DistanceTo(X, Y);
        if (isHit(d) && (!candidate || d < distance)) {
            candidate = plot;
            distance = d;
        }
    }
    if (!candidate) {
        if (FHintWindow && FHintWindow->isVisible())
            FHintWindow->hide();
        return;
    }
    if (!FHintWindow)
        FHintWindow = std::make_unique<TKivGraphHintWindow>(Metrics());
    FHintWindow->SetMetrics(Metrics());
    const QString &hint = candidate->Hint;
    QRect r = FHintWindow->CalcHintRect(FHintWindow->WidestLine(hint) + 5, hint);
    const QPoint pointer = mapToGlobal(QPoint(X, Y));
    r.moveTo(pointer.x() - r.width() / 2, pointer.y() - 5 - r.height());
    FHintWindow->ActivateHint(r, hint);
}
