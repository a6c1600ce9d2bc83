// The one-pixel line rasteriser shared by the GDI-style canvas and the 32-bit
// bitmap: Bresenham from the first point towards the second, with or without
// the last pixel (GDI's LineTo leaves it out).
#pragma once

#include <cstdlib>

template <class Plot>
void RasterizeLine(int x0, int y0, int x1, int y1, bool includeLast, Plot &&plot)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    if (includeLast)
        plot(x1, y1);
}
