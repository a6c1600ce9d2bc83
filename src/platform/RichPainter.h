// Paints formatted rich text (RichLayout) on a canvas: paragraph backgrounds
// and borders, text in its styles (font, colours, back colour, character
// scale and spacing, vertical shift, overline), hover colours of links,
// selection colours, tab leaders, list markers, pictures, custom items,
// breaks and tables. Painting never lays out: it only reads the boxes.
//
// On screen, control items are real widgets and are not painted here; when
// printing, each control is drawn as a picture of its widget or draws itself.
#pragma once

#include "platform/RichLayout.h"

#include <QRect>

class Canvas;
class FontMetrics;
class RichItem;
class RichItemList;
class RichStyleSheet;

// A selected stretch of one item list, Start before End.
struct RichSelection {
    RichPosition Start;
    RichPosition End;
    bool isEmpty() const { return !Start.isValid() || Start == End; }
    // The selected part [from, to) of an item of a given length (text length,
    // or 1 for other items); from == to when nothing of it is selected.
    void rangeOf(const RichItemList *list, int itemNo, int length, int &from, int &to) const;
};

struct RichPaintOptions {
    // Only what meets this rectangle (document coordinates) is painted; an
    // empty one paints everything.
    QRect Clip;
    bool Printing = false;
    bool Preview = false;   // printing into a preview
    double Scale = 1.0;     // screen pixels to the canvas's units (printing)
    const RichItem *Hover = nullptr; // the link under the mouse
    RichSelection Selection;
    bool Focused = true;    // selections of unfocused views use the inactive colours
};

class RichPainter {
public:
    // Document coordinate (0, 0) lands on the canvas origin.
    RichPainter(Canvas &canvas, const RichStyleSheet &sheet, FontMetrics &metrics);

    void paint(const RichListLayout &layout, const RichPaintOptions &options);

private:
    void paintParagraph(const RichListLayout &layout, const RichParaBlock &para);
    void paintBox(const RichListLayout &layout, const RichBox &box);
    void paintText(const RichListLayout &layout, const RichBox &box);
    void paintTab(const RichListLayout &layout, const RichBox &box);
    void paintMarker(const RichListLayout &layout, const RichBox &box);
    void paintRect(const RichListLayout &layout, const RichBox &box);
    void paintTable(const RichTableLayout &table);
    bool visible(const QRect &r) const;
    bool selectedWhole(const RichListLayout &layout, const RichBox &box) const;

    Canvas &FCanvas;
    const RichStyleSheet &FSheet;
    FontMetrics &FMetrics;
    RichPaintOptions FOptions;
};
