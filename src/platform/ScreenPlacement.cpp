/*
 * Geometry helpers that measure a window's frame and keep a rectangle within a screen's usable
 * area.
 */
#include "platform/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QMargins WindowFrameMargins(const QWidget &Window)
{
    const QRect outer = Window.frameGeometry(), inner = Window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect MovedOnto(QRect R, const QRect &Area)
{
    if (Area.isEmpty())
        return R;
    // QRect's right() is left + width - 1, hence the + 1. In an area from 0 to 999, a width of 300
    // at 900 moves to 700. The max keeps clamp's bounds in order when R is wider.
    R.moveLeft(std::clamp(R.left(), Area.left(), std::max(Area.left(), Area.right() + 1 - R.width())));
    R.moveTop(std::clamp(R.top(), Area.top(), std::max(Area.top(), Area.bottom() + 1 - R.height())));
    return R;
}

QRect AvailableScreenArea(const QWidget &Widget)
{
    const QScreen *screen = Widget.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
