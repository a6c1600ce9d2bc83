// Antialiased outline drawing on 32-bit bitmaps: a polyline whose corners are
// rounded by arc fillets of their own radius.
#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>

class QImage;
class QPainterPath;

// Flag bits: 0-1 antialias quality (0 plain, 1 simple, 3 fixed-point), 2
// filled; 15 fills and then draws the closed outline.
enum : unsigned { drawAntialiasMask = 3, drawFilled = 4 };

// The outline through the points, corner i rounded with radii[i] (missing
// radii count as 0); each fillet is cut back to half of the shorter of its two
// sides so neighbouring fillets never overlap.
QPainterPath RoundedPolylinePath(const QList<QPointF> &points, const QList<double> &radii, bool closed);
void DrawRoundedPolyline(QImage &bitmap, const QList<QPointF> &points, const QList<double> &radii, QRgb color,
                         bool closed, unsigned flags);
