#include "graphobjects/ZynGraphToolWindowMaker.h"

#include "graphobjects/frmDataGrapher.h"
#include "graphobjects/frmInteractions.h"

#include "platform/Color.h"
#include "platform/PanelWidget.h"
#include "platform/ScreenPlacement.h"

#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<TZynToolWindow> TZynGraphToolWindowMaker::Create(TZynToolWindowKind Kind)
{
    switch (Kind) {
    case TZynToolWindowKind::GraphInteractions: return std::make_unique<TfrmInteractions>(Pacing);
    case TZynToolWindowKind::DataGrapher: return std::make_unique<TfrmDataGrapher>();
    }
    return nullptr;
}

namespace {

// The frame the window manager gives a window: the window's own once it is
// shown, before that its owner's (the same manager draws both).
QMargins expectedFrame(const QWidget &Window, const QWidget *Owner)
{
    if (Window.isVisible() || !Owner)
        return WindowFrameMargins(Window);
    const QWidget *top = Owner->window();
    return top && top->isVisible() ? WindowFrameMargins(*top) : QMargins();
}

// The part of W the student sees, in screen coordinates (all of it when it
// is not shown yet).
QRect visibleOnScreen(const QWidget &W)
{
    const QRect seen = W.visibleRegion().boundingRect();
    const QRect r = seen.isEmpty() ? W.rect() : seen;
    return {W.mapToGlobal(r.topLeft()), r.size()};
}

} // namespace

void PlaceToolWindow(QWidget &Window, const QWidget *Control, const QList<const QWidget *> &AlsoClear)
{
    if (!Control)
        return;
    const QRect area = AvailableScreenArea(*Control);
    const QRect graph = visibleOnScreen(*Control);
    const QSize outer = Window.size().grownBy(expectedFrame(Window, Control));
    constexpr int Gap = 20;
    // Below the control first; above, right and left of it where that
    // leaves the control uncovered.
    const QPoint tries[] = {
        {graph.left(), graph.bottom() + 1 + Gap},
        {graph.left(), graph.top() - Gap - outer.height()},
        {graph.right() + 1 + Gap, graph.top()},
        {graph.left() - Gap - outer.width(), graph.top()},
    };
    QList<QRect> others;
    for (const QWidget *w : AlsoClear)
        if (w && w->isVisible())
            others.append(visibleOnScreen(*w));
    const auto clear = [&](const QRect &R, bool Others) {
        if (R.intersects(graph))
            return false;
        for (const QRect &o : others)
            if (Others && R.intersects(o))
                return false;
        return true;
    };
    QRect chosen = MovedOnto(QRect(tries[0], outer), area);
    bool found = false;
    for (const bool withOthers : {true, false})
        for (const QPoint &at : tries) {
            const QRect r = MovedOnto(QRect(at, outer), area);
            if (!found && clear(r, withOthers)) {
                chosen = r;
                found = true;
            }
        }
    // A top-level widget's position is its frame's.
    Window.move(chosen.topLeft());
}

void KeepToolWindowOnScreen(QWidget &Window)
{
    if (!Window.isVisible())
        return;
    const QRect frame(Window.pos(), Window.size().grownBy(WindowFrameMargins(Window)));
    const QRect moved = MovedOnto(frame, AvailableScreenArea(Window));
    if (moved != frame)
        Window.move(moved.topLeft());
}

QVBoxLayout *SetUpToolWindow(QWidget &Window, const QString &Caption)
{
    Window.setWindowTitle(Caption);
    FillBackground(Window, toQColor(TColor(0xFFE0DF)));
    auto *layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
