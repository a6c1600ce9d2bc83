/*
 * Fills widget backgrounds through the palette; a panel made with an invalid colour is left
 * unfilled.
 */
#include "platform/PanelWidget.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void FillBackground(QWidget &Widget, const QColor &Colour)
{
    // Qt paints a child's window colour only with this set.
    Widget.setAutoFillBackground(true);
    QPalette palette = Widget.palette();
    palette.setColor(QPalette::Window, Colour);
    Widget.setPalette(palette);
}

QWidget *NewPanel(QWidget *Parent, const QColor &Colour)
{
    auto *panel = new QWidget(Parent);
    if (Colour.isValid())
        FillBackground(*panel, Colour);
    return panel;
}
