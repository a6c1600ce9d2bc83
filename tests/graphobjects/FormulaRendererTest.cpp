// Formula labels through the equation notation.
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/KivEqFormulaRenderer.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Error.h"

#include <gtest/gtest.h>

// Measures an equation directly, checks that broken markup throws, then draws the same equation as
// a graph label to compare sizes and count ink.
TEST(FormulaRenderer, MeasuresPaintsAndRejectsBadMarkup)
{
    FakeFontMetrics fake;
    TKivEqFormulaRenderer renderer(&fake);
    TKivFormulaSpec spec;
    spec.Markup = QStringLiteral("x@Sup{2}+1");
    spec.TextFont = Font(QStringLiteral("Arial"), 10);
    const QSize size = renderer.Measure(spec);
    EXPECT_GT(size.width(), 20);
    EXPECT_GE(size.height(), 12);
    // The brace is never closed; size is already taken, so reusing spec cannot disturb the later
    // comparison.
    spec.Markup = QStringLiteral("@DIV{1;");
    EXPECT_THROW(renderer.Measure(spec), TarnwellError);

    // On a graph: the label's text box is the equation's size, and ink lands in it.
    TKivXYGraph graph;
    graph.resize(200, 200);
    graph.SetMetrics(&fake);
    graph.SetAutoAdjustMargins(false);
    graph.AxisX().SetVisible(false);
    graph.AxisY().SetVisible(false);
    // White behind hidden axes lets non-white pixels in the box count as the label's ink.
    graph.SetPlotColor(clWhite);
    // Declared before graph, renderer outlives it.
    graph.FormulaRenderer = &renderer;
    auto *label = graph.AddPart(std::make_unique<TKivGraphLabel>());
    label->SetFormula(true);
    label->SetSymbol(grNone);
    label->SetText(QStringLiteral("x@Sup{2}+1"));
    const Bitmap32 &b = graph.RenderIfNeeded();
    EXPECT_EQ(label->TextRect().size(), size);
    int ink = 0;
    const QRect r = label->TextRect();
    // QRect's bottom is the last row inside (top 5, height 12 gives 16), hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += b.Pixel(x, y) != clWhite32;
    EXPECT_GT(ink, 10);
}
