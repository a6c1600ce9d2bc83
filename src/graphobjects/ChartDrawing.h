// Drawing and sizing helpers shared by the chart widgets.
#pragma once

#include "platform/Bitmap32.h"

#include <vector>

// A one-pixel frame just inside the rectangle (Left..Right - 1, Top..Bottom - 1);
// nothing for an empty one.
inline void FrameRectS(Bitmap32 &Bitmap, int Left, int Top, int Right, int Bottom, TColor32 Color)
{
    if (Right <= Left || Bottom <= Top)
        return;
    Bitmap.LineTS(Left, Top, Right - 1, Top, Color, true);
    Bitmap.LineTS(Left, Bottom - 1, Right - 1, Bottom - 1, Color, true);
    Bitmap.LineTS(Left, Top, Left, Bottom - 1, Color, true);
    Bitmap.LineTS(Right - 1, Top, Right - 1, Bottom - 1, Color, true);
}

// A filled square framed in its outline colour: a legend's swatch.
inline void DrawSwatch(Bitmap32 &Bitmap, int Left, int Top, int Size, TColor32 Fill, TColor32 Outline)
{
    Bitmap.FillRect(Left, Top, Left + Size, Top + Size, Fill);
    FrameRectS(Bitmap, Left, Top, Left + Size, Top + Size, Outline);
}

// Visible items before Item in the chart's list (all visible ones when Item
// is not in it).
template <class T>
int VisibleIndexOf(const std::vector<T *> &Items, const T *Item)
{
    int n = 0;
    for (const T *i : Items) {
        if (i == Item)
            break;
        if (i->Visible())
            ++n;
    }
    return n;
}

// Resizes the control to the size CanAutoSize asks for; a resize made here
// never starts another sizing.
template <class Chart>
void AdjustChartSize(Chart &Control, bool &Adjusting)
{
    if (Adjusting)
        return;
    Adjusting = true;
    int w = Control.width(), h = Control.height();
    if (Control.CanAutoSize(w, h) && (w != Control.width() || h != Control.height()))
        Control.resize(w, h);
    Adjusting = false;
}
