// What the small windows that float beside an answer share (the "You
// answered" hints, a popup step's rollover, the multiple choice's answer
// popup): they show without taking activation or the focus, let the mouse
// through to what lies below, and have rounded corners. Those that close
// when the pointer leaves their control ask where the pointer is through
// WidgetUnderPointer, which tests can answer headless.
#pragma once

#include <QRegion>
#include <functional>

class QWidget;

// Window flags of a floating window; Extra adds to them (its kind: tool or
// tool tip).
Qt::WindowFlags FloatingWindowFlags(Qt::WindowFlags Kind);
// Attributes of a floating window: shown without activation, transparent
// for the mouse, no focus.
void SetUpFloatingWindow(QWidget &Window);
// A rounded-rectangle region as a window region takes it: from (0, 0) to
// (Width, Height) exclusive, with elliptic corners Corner by Corner.
QRegion RoundedWindowRegion(int Width, int Height, int Corner);

// The widget under the mouse pointer (QApplication::widgetAt at the cursor),
// or what the finder set for tests says; null when there is none.
QWidget *WidgetUnderPointer();
// Replaces the query (tests); an empty finder restores the real one.
void SetWidgetUnderPointerFinder(std::function<QWidget *()> Finder);
