// The graph tool windows of the XY graph: the maker the composition root
// gives every problem, and what the two windows share.
#pragma once

#include "engine/ZynGraphToolWindows.h"

#include <QList>
#include <QtGlobal>
#include <functional>

class Clock;
class QString;
class QVBoxLayout;
class QWidget;

// How the interactions window paces its animation: frames are timed on Time
// and the rest of a frame is waited with Wait (milliseconds). Unset: the
// system's clock, and a wait that keeps the window system's events (paints,
// exposures) running but holds back the student's input.
struct TZynToolWindowPacing {
    Clock *Time = nullptr;
    std::function<void(qint64)> Wait;
};

class TZynGraphToolWindowMaker : public TZynGraphToolWindows {
public:
    TZynToolWindowPacing Pacing;
    std::unique_ptr<TZynToolWindow> Create(TZynToolWindowKind Kind) override;
};

// Places a tool window below a control: its left at the control's
// bottom-left corner, 20 pixels lower, then moved onto the screen, frame and
// all. Where it would then cover the part of the control in view it goes
// above it, else beside it, where there is room; where it can, it keeps the
// widgets of AlsoClear (other graphs it changes) uncovered too.
void PlaceToolWindow(QWidget &Window, const QWidget *Control, const QList<const QWidget *> &AlsoClear = {});
// Moves a shown tool window that grew past the screen's edge back onto it.
void KeepToolWindowOnScreen(QWidget &Window);

// Gives a tool window its caption and face colour; returns the layout that
// stacks its panels, without margins.
QVBoxLayout *SetUpToolWindow(QWidget &Window, const QString &Caption);
