/*
 * Defines the setters of a chart item and measures a legend's labels, giving the figures from
 * which a legend sizes its box and rows.
 */
#include "graphobjects/KivChartParts.h"

#include "graphframe/KivGraphPart.h"
#include "platform/FontMetrics.h"
#include "platform/GraphDrawing.h"

#include <algorithm>
#include <cmath>

KIV_CHANGED_SETTER(TKivChartItem, Text, const QString &, FText)
KIV_CHANGED_SETTER(TKivChartItem, OutlineColor, TColor, FOutlineColor)
KIV_CHANGED_SETTER(TKivChartItem, Color, TColor, FColor)

TKivChartLegend::TKivChartLegend(TKivCustomGraph &Chart, int LabelSpacing)
    : FGraph(Chart), FLabelSpacing(LabelSpacing), FLabelFont(Chart.GraphFont())
{
}

void TKivChartLegend::MeasureLabels(Bitmap32 &Bitmap, const QStringList &Texts)
{
    Bitmap.SetFont(FLabelFont);
    // Starting afresh lets the maxima shrink when a long label has gone.
    MaxLabelWidth = -1;
    MaxLabelHeight = -1;
    for (const QString &text : Texts) {
        const QSize size = TextExtentAA(Bitmap, text.isEmpty() ? QStringLiteral(" ") : text, 2);
        MaxLabelWidth = std::max(MaxLabelWidth, size.width());
        MaxLabelHeight = std::max(MaxLabelHeight, size.height());
    }
    // An "M" measuring 16 pixels in height gives a swatch of 12.
    SwatchSize = int(std::nearbyint(0.75 * TextExtentAA(Bitmap, QStringLiteral("M"), 2).height()));
}
