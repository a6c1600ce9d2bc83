// Small parts for the graph tests: a straight-line plot, a formula renderer
// that draws a box, and a blob that counts its focus changes.
#pragma once

#include "graphframe/KivCustomGraph.h"
#include "platform/Canvas.h"
#include "utils/Error.h"

#include <QPainter>

class TTestLinePlot : public TKivGraphCustomPlot {
public:
    TTestLinePlot(TKivGraphPt From, TKivGraphPt To) : FFrom(From), FTo(To) {}
    QString ClassName() const override { return QStringLiteral("TTestLinePlot"); }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override
    {
        const TArrayOfFixedPoint points{{XToFixed(FFrom.X), YToFixed(FFrom.Y)}, {XToFixed(FTo.X), YToFixed(FTo.Y)}};
        DrawStyledPolyline(Bitmap, points, MaskMode ? MaskColor : Color32(Color()), grSolid, 0);
    }
    double DistanceTo(int X, int Y) override
    {
        return PointSegmentDistance(X, Y, false, XToPixel(FFrom.X), YToPixel(FFrom.Y), XToPixel(FTo.X),
                                    YToPixel(FTo.Y));
    }

private:
    TKivGraphPt FFrom, FTo;
};

// Draws a filled box of the measured size; markup "bad" does not parse.
class TBoxFormulaRenderer : public TKivFormulaRenderer {
public:
    QSize Measure(const TKivFormulaSpec &Spec) override
    {
        if (Spec.Markup == QLatin1String("bad"))
            throw TarnwellError(QStringLiteral("Syntax error"));
        return QSize(20, 12);
    }
    void Paint(const TKivFormulaSpec &Spec, Canvas &Canvas, QPoint Origin) override
    {
        Canvas.SetBrush(Brush{clFuchsia});
        Canvas.FillRect(Origin.x(), Origin.y(), Origin.x() + 20, Origin.y() + 12);
    }
};

class TTestBlob : public TKivGraphBlob {
public:
    QString ClassName() const override { return QStringLiteral("TTestBlob"); }
    void Draw(Bitmap32 &Bitmap, bool, TColor32) override
    {
        DrawMarker(Bitmap, grCircle, XToFixed(X), YToFixed(Y), clBlack32, Color32(255, 0, 0), true, 4);
    }
    void DoFocusGained() override { ++Gained; }
    void DoFocusLost() override { ++Lost; }
    void MoveTo(double, double, int State) override { LastState = State; }
    TKivGraphBlob *BlobAt(double PX, double PY) override
    {
        return std::abs(PX - X) < 0.5 && std::abs(PY - Y) < 0.5 ? this : nullptr;
    }
    double X = 0, Y = 0;
    int Gained = 0, Lost = 0, LastState = -1;
};
