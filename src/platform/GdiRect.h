// A rectangle as GDI gives it: left, top, right and bottom edges, the right
// and bottom edges outside the rectangle (width Right - Left).
#pragma once

#include <QRect>

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // The same pixels as a QRect; an empty rectangle gives the null QRect.
    QRect ToQRect() const { return IsEmpty() ? QRect() : QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TRect &) const = default;
};
