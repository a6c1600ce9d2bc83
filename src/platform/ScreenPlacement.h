// Placing top-level windows on the screen: a window manager adds a frame
// around the client area, and a window must lie on the screen frame and all.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The frame the window manager draws around Window (none while it was never
// shown).
QMargins WindowFrameMargins(const QWidget &Window);

// R moved as little as needed to lie on Area (to its top-left corner when
// larger); R itself when Area is empty.
QRect MovedOnto(QRect R, const QRect &Area);

// The available area of the screen that shows Widget (the primary screen's
// when it has none); empty without a screen.
QRect AvailableScreenArea(const QWidget &Widget);
