// Helpers of the equation rendering tests: painting a document on a white
// image and looking for ink (pixels that are not near white) in places.
#pragma once

#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>

struct Rendered {
    QImage image;
    QRect bounds; // the document's box on the image
};

// Paints a document (measured with the screen's real fonts unless it was
// given other metrics) at (margin, margin) on a white image.
inline Rendered render(TKivEqDocument &doc, int margin = 10)
{
    doc.EnsureLayout();
    Rendered r;
    r.bounds = QRect(margin, margin, doc.GetWidth(), doc.GetHeight());
    r.image = QImage(doc.GetWidth() + 2 * margin, doc.GetHeight() + 2 * margin, QImage::Format_ARGB32);
    r.image.fill(Qt::white);
    QPainter painter(&r.image);
    Canvas canvas(painter);
    canvas.SetBrushStyle(BrushStyle::Clear);
    CanvasOriginMove move(canvas, margin, margin);
    doc.Paint(canvas);
    return r;
}

inline bool isInk(const QColor &c)
{
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

inline int inkIn(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test = isInk)
{
    int count = 0;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

inline QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// A node's box on the image, `offset` being where the document's top-left
// corner lies.
inline QRect absBox(TKivEqNode *node, QPoint offset)
{
    return QRect(node->GetAbsolutePos() + offset, QSize(node->GetWidth(), node->GetHeight()));
}
