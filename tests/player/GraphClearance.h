// Whether a text on a graph stands clear: the paper under it, with the part
// that draws the text hidden for a moment, holds nothing but the paper's
// colour (no line, grid, axis, axis title, tick label or marker) within a
// pixel of the text's ink, so that a text that only touches a line counts
// as on it.
#pragma once

#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphPart.h"
#include "platform/Bitmap32.h"
#include "platform/Color.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <functional>

// The grid's light grey (and its antialiased shades of grey).
inline bool GridGrey(TColor32 C)
{
    return RedComponent(C) == GreenComponent(C) && GreenComponent(C) == BlueComponent(C) && RedComponent(C) >= 0xC0;
}

// The pixels around the text of Parts that show anything but the paper (and
// what Allowed lets pass), as the graph is drawn without them: each as
// "x,y #aarrggbb", at most a few. The text is what they draw within Rect
// (its rectangle in the graph's layout): the box of the pixels it changes,
// grown by Margin; in that margin a grid line may pass, under the text not.
inline QStringList InkUnder(TKivCustomGraph &Graph, const QList<TKivGraphPart *> &Parts, QRect Rect, int Margin = 1,
                            const std::function<bool(TColor32)> &Allowed = {})
{
    QList<bool> shown;
    for (TKivGraphPart *part : Parts) {
        shown.append(part->Visible());
        part->SetVisible(true);
    }
    const QImage with = Graph.RenderIfNeeded().Image().copy();
    for (TKivGraphPart *part : Parts)
        part->SetVisible(false);
    const Bitmap32 &without = Graph.RenderIfNeeded();
    QRect text;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            if (with.valid(x, y) && with.pixel(x, y) != without.Pixel(x, y))
                text |= QRect(x, y, 1, 1);
    QStringList ink;
    if (text.isEmpty())
        ink.append(QStringLiteral("no text drawn in the rectangle"));
    // The plot area's colour, and the control's around it (titles stand there).
    const TColor32 plotPaper = Color32(Graph.PlotColor()), paper = Color32(Graph.Color());
    const QRect r = text.adjusted(-Margin, -Margin, Margin, Margin);
    for (int y = r.top(); y <= r.bottom() && ink.size() < 5; ++y)
        for (int x = r.left(); x <= r.right() && ink.size() < 5; ++x) {
            const TColor32 c = without.Pixel(x, y);
            // Beside the text (not under it) a grid line may pass.
            const bool beside = !text.contains(x, y);
            if (c != plotPaper && c != paper && !(beside && GridGrey(c)) && !(Allowed && Allowed(c)))
                ink.append(QStringLiteral("%1,%2 #%3").arg(x).arg(y).arg(c, 8, 16, QLatin1Char('0')));
        }
    for (qsizetype i = 0; i < Parts.size(); ++i)
        Parts[i]->SetVisible(shown[i]);
    Graph.RenderIfNeeded();
    return ink;
}

inline QStringList InkUnder(TKivCustomGraph &Graph, TKivGraphPart &Part, QRect Rect, int Margin = 1,
                            const std::function<bool(TColor32)> &Allowed = {})
{
    return InkUnder(Graph, QList<TKivGraphPart *>{&Part}, Rect, Margin, Allowed);
}

