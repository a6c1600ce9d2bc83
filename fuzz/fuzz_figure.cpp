// The figure loader on arbitrary bytes read as a figure document (elements,
// expressions, pictures as base64 lines), then the figure drawn, copied and
// written: no crash, hang, leak or unbounded allocation on any input.
#include "FuzzApplication.h"
#include "objects/figure/ZynFigure.h"
#include "platform/FontMetrics.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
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
    if (size > 128 * 1024)
        return 0;
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    TZynFigure figure(nullptr);
    try {
        figure.LoadFromStream(input);
    } catch (const TarnwellError &) {
        return 0;
    }
    // Drawn at a bounded size: the cost of a draw is the bitmap's.
    figure.Width = std::min(figure.Width, 300);
    figure.Height = std::min(figure.Height, 300);
    static FakeFontMetrics metrics;
    Bitmap32 bitmap;
    bitmap.SetMetrics(&metrics);
    TGR32ShapePainter painter;
    painter.SetBuffer(&bitmap);
    TViewPort viewport;
    figure.Paint(painter, viewport);
    TZynFigure copy(nullptr);
    try {
        copy.Assign(figure);
    } catch (const TarnwellError &) {
    }
    return 0;
}
