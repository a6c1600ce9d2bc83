// The older figure text on arbitrary lines: every command either builds its
// element or fails with a clean error, and what was built draws.
#include "FuzzApplication.h"
#include "objects/figure/ZynFigure.h"
#include "platform/FontMetrics.h"
#include "utils/Error.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size < 1 || size > 64 * 1024)
        return 0;
    TZynFigure figure(nullptr);
    // Narrow enough that the tallest bitmap (255 rows) stays a small
    // allocation: a larger one is mapped and unmapped afresh under the
    // address sanitizer for every input, which cost more than the drawing.
    figure.Width = 120;
    figure.Height = data[0];
    try {
        figure.LoadFromText(QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    } catch (const TarnwellError &) {
    }
    static FakeFontMetrics metrics;
    Bitmap32 bitmap;
    bitmap.SetMetrics(&metrics);
    TGR32ShapePainter painter;
    painter.SetBuffer(&bitmap);
    TViewPort viewport;
    figure.Paint(painter, viewport);
    return 0;
}
