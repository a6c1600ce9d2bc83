#include "platform/RoundedPolyline.h"

#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

TEST(RoundedPolyline, OnlyTheCornersWithARadiusAreRounded)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    DrawRoundedPolyline(image, {{0, 0}, {40, 0}, {40, 30}, {0, 30}}, {0, 6, 6, 0}, qRgba(0, 0, 255, 255), true, 5);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(0, 0), blue);
    EXPECT_EQ(image.pixel(0, 29), blue);
    EXPECT_EQ(image.pixel(20, 15), blue);
    EXPECT_EQ(image.pixel(39, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(39, 29), qRgb(255, 255, 255));
}

TEST(RoundedPolyline, OversizedAndBadRadiiStayInsideTheOutline)
{
    // A radius larger than the sides is cut back; NaN and negative count as 0.
    const QPainterPath path = RoundedPolylinePath({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                  {1000, std::nan(""), -5, 3}, true);
    const QRectF bounds = path.boundingRect();
    EXPECT_GE(bounds.left(), 0);
    EXPECT_LE(bounds.right(), 10);
    EXPECT_TRUE(path.contains(QPointF(9.5, 9.5))); // square corner
    EXPECT_FALSE(path.contains(QPointF(0.3, 0.3))); // rounded corner
    EXPECT_TRUE(RoundedPolylinePath({}, {}, true).isEmpty());
    // An open polyline keeps its end points.
    const QPainterPath open = RoundedPolylinePath({{0, 0}, {10, 0}, {10, 10}}, {0, 4, 0}, false);
    EXPECT_EQ(open.elementAt(0), QPointF(0, 0));
    EXPECT_EQ(QPointF(open.elementAt(open.elementCount() - 1)), QPointF(10, 10));
}
