// Painting checked by pixels: grid-line colours, no lines at width 0, a span
// painted over the line it covers, the frame ring, zero-height rows and the
// cell under the editor.
#include "GridTestSupport.h"

#include "platform/Canvas.h"

#include <QImage>

namespace {

const QColor silver(192, 192, 192), gray(128, 128, 128), black(0, 0, 0);

class GridPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 400, 200);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    TestGrid g;
};

} // namespace

TEST_F(GridPaint, LineAndCellColours)
{
    QImage img = g.viewport()->grab().toImage();
    // Columns end at 64, 129, ...; the pixel after a cell is its grid line.
    EXPECT_EQ(img.pixelColor(129, 60), silver);                   // between data columns
    EXPECT_EQ(img.pixelColor(100, 74), silver);                   // between data rows
    EXPECT_EQ(img.pixelColor(64, 10), black);                     // between fixed cells
    EXPECT_EQ(img.pixelColor(100, 24), black);                    // below the fixed row
    EXPECT_EQ(img.pixelColor(100, 60), toQColor(clWindow));       // a data cell
    EXPECT_EQ(img.pixelColor(30, 10), toQColor(clBtnFace));       // a fixed cell
    EXPECT_EQ(img.pixelColor(350, 10), toQColor(clWindow));       // beyond the last column
    EXPECT_EQ(img.pixelColor(100, 150), toQColor(clWindow));      // below the last row
    g.SetColor(clSilver);
    img = g.viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(129, 60), gray);
    EXPECT_EQ(img.pixelColor(100, 74), gray);
    // Without the data-line options the lines take the control colour.
    g.SetColor(clWhite);
    g.SetOptions(g.Options() & ~(goVertLine | goHorzLine));
    img = g.viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(129, 60), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(64, 10), black);
}

TEST_F(GridPaint, WidthZeroDrawsNoLines)
{
    g.SetGridLineWidth(0);
    const QImage img = g.viewport()->grab().toImage();
    EXPECT_EQ(g.Drawn[CellKey(2, 2)].Left, g.Drawn[CellKey(1, 2)].Right);
    EXPECT_EQ(g.Drawn[CellKey(1, 3)].Top, g.Drawn[CellKey(1, 2)].Bottom);
    for (int x = 64; x < 320; ++x)
        EXPECT_NE(img.pixelColor(x, 60), silver) << x;
}

TEST_F(GridPaint, SpanPaintedOverItsLine)
{
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.Spans[{0, 0}] = 2;
    g.CellFill = [this](int col, int row, const TRect &r, TGridDrawState) {
        if (col == 0 && row == 0) {
            Canvas &c = g.GetCanvas();
            c.SetBrush(Brush{clRed, BrushStyle::Solid});
            c.FillRect(r.Left, r.Top, r.Right, r.Bottom);
        }
    };
    g.Drawn.clear();
    const QImage img = g.viewport()->grab().toImage();
    EXPECT_EQ(g.Drawn[CellKey(0, 0)], (TRect{0, 0, 129, 24}));
    EXPECT_EQ(g.Drawn.count(CellKey(1, 0)), 0u);
    EXPECT_EQ(g.Drawn[CellKey(2, 0)].Left, 130);
    EXPECT_EQ(img.pixelColor(64, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(128, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(129, 10), silver);
}

TEST_F(GridPaint, FrameRing)
{
    TestGrid f;
    makePlain(f, 200, 100);
    f.SetFrameWidth(3);
    f.SetFrameColor(clRed);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.viewport()->size(), QSize(194, 94));
    EXPECT_EQ(f.viewport()->pos(), QPoint(3, 3));
    const QImage img = f.grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(2, 50), QPoint(199, 99), QPoint(100, 97), QPoint(197, 3)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixelColor(3 + 30, 3 + 10), toQColor(clBtnFace));
    // The hooks see client coordinates: the ring is not part of them.
    EXPECT_EQ(f.MouseCoord(0, 0), (TGridCoord{0, 0}));
    f.SetFrameWidth(0);
    EXPECT_EQ(f.viewport()->size(), QSize(200, 100));
}

TEST_F(GridPaint, ZeroHeightRowPaintsNothing)
{
    g.SetRowHeights(2, 0);
    g.Drawn.clear();
    g.viewport()->grab();
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(g.Drawn.count(CellKey(col, 2)), 0u) << col;
    EXPECT_EQ(g.Drawn[CellKey(1, 3)].Top, g.Drawn[CellKey(1, 1)].Bottom + 2);
}

TEST_F(GridPaint, CellUnderTheEditorAndSelection)
{
    g.SetOptions(g.Options() | goEditing);
    showAndFocus(g);
    g.ShowEditor();
    ASSERT_TRUE(g.InplaceEdit()->isVisible());
    g.Drawn.clear();
    g.viewport()->grab();
    ASSERT_EQ(g.Drawn.count(CellKey(1, 1)), 1u);
    EXPECT_TRUE(g.DrawStates[CellKey(1, 1)] & gdFocused);
    EXPECT_TRUE(g.DrawStates[CellKey(1, 1)] & gdSelected);
    EXPECT_TRUE(g.DrawStates[CellKey(0, 1)] & gdFixed);
    // A range: the cells other than the focused one show the highlight.
    g.HideEditor();
    g.SetOptions(g.Options() & ~goEditing);
    g.SetSelection({1, 1, 2, 2});
    const QImage img = g.viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(100, 35), toQColor(clHighlight));
    EXPECT_EQ(img.pixelColor(170, 60), toQColor(clWindow)); // the focused cell
    EXPECT_TRUE(g.DrawStates[CellKey(2, 2)] & gdFocused);
    // Without a current cell nothing is focused or addressed at -1.
    g.SetSelection({-1, -1, -1, -1});
    g.Drawn.clear();
    g.viewport()->grab();
    for (const auto &[cell, state] : g.DrawStates)
        EXPECT_GE(cell.first, 0);
    EXPECT_FALSE(g.AskedNegativeColumn);
}
