// A rectangle as GDI gives it: left, top, right and bottom edges, the right
// and bottom edges outside the rectangle (width Right - Left).
#pragma once

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect &) const = default;
};
