// Drawing shared by the chart widgets.
#pragma once

#include "platform/Bitmap32.h"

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
