/*
 * Gives floating windows their flags, attributes and shape, and answers which widget lies under
 * the pointer. The setter and the query share one function object, which takes precedence over the
 * real cursor while it is set.
 */
#include "engine/ZynFloatingWindow.h"

#include <QApplication>
#include <QCursor>
#include <QPainterPath>
#include <QWidget>

namespace {

std::function<QWidget *()> &pointerFinder()
{
    static std::function<QWidget *()> finder;
    return finder;
}

} // namespace

Qt::WindowFlags FloatingWindowFlags(Qt::WindowFlags Kind)
{
    return Kind | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

void SetUpFloatingWindow(QWidget &Window)
{
    Window.setAttribute(Qt::WA_ShowWithoutActivating);
    Window.setAttribute(Qt::WA_TransparentForMouseEvents);
    Window.setFocusPolicy(Qt::NoFocus);
}

QRegion RoundedWindowRegion(int Width, int Height, int Corner)
{
    QPainterPath path;
    // Corner is the full width of the corner ellipse and the radii are half of it: Corner 10 gives
    // 5.0.
    path.addRoundedRect(QRectF(0, 0, Width, Height), Corner / 2.0, Corner / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

QWidget *WidgetUnderPointer()
{
    if (pointerFinder())
        return pointerFinder()();
    return QApplication::widgetAt(QCursor::pos());
}

void SetWidgetUnderPointerFinder(std::function<QWidget *()> Finder)
{
    pointerFinder() = std::move(Finder);
}
