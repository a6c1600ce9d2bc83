/*
 * Traces a character at the origin through QPainterPath, then mirrors it vertically.
 */
#include "platform/GlyphOutline.h"

#include <QFont>
#include <QTransform>

QPainterPath GlyphOutline(const Font &Font, QChar Ch)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), toQFont(Font), QString(Ch));
    return QTransform::fromScale(1, -1).map(path);
}
