#pragma once
// Plain widgets that lay out the parts of a window, and their background.
#include <QColor>

class QWidget;

// Widget paints its background in Colour (its palette's window colour).
void FillBackground(QWidget &Widget, const QColor &Colour);

// A new plain widget in Parent, its background filled with Colour; without a
// colour it shows its parent's background.
QWidget *NewPanel(QWidget *Parent, const QColor &Colour = QColor());
