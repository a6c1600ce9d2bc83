// Small parts for the graph tests: a straight-line plot, a formula renderer
// that draws a box, a blob that counts its focus changes; a small graph and
// synthetic mouse and key input.
#pragma once

#include "graphframe/GraphObject.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Error.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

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
    void MoveTo(TKivGraphBlobState State, double, double) override { LastState = State; }
    TKivGraphBlob *BlobAt(double PX, double PY) override
    {
        return std::abs(PX - X) < 0.5 && std::abs(PY - Y) < 0.5 ? this : nullptr;
    }
    double X = 0, Y = 0;
    int Gained = 0, Lost = 0, LastState = -1;
};

// A 240 x 240 graph drawn with the fake font, its plot area (20, 20)-(220,
// 220): -10..10 on both axes at 10 pixels a unit, 0 at pixel 120; no axes
// drawn, a white plot area.
struct TTestGraph {
    FakeFontMetrics Fake;
    TKivXYGraph Graph;
    TTestGraph()
    {
        Graph.resize(240, 240);
        Graph.SetMetrics(&Fake);
        Graph.SetAutoAdjustMargins(false);
        Graph.SetPlotColor(clWhite);
        Graph.AxisX().SetVisible(false);
        Graph.AxisY().SetVisible(false);
    }
    const Bitmap32 &Render() { return Graph.RenderIfNeeded(); }
    static int Px(double X) { return int(std::nearbyint(120 + 10 * X)); }
    static int Py(double Y) { return int(std::nearbyint(120 - 10 * Y)); }
};

// How much of Color a pixel shows over white, when it lies on the way from
// white to Color at all (else 0): antialiased ink of that colour.
inline double coverage(TColor32 Pixel, TColor32 Color)
{
    const double w[3] = {255, 255, 255};
    const double p[3] = {double(RedComponent(Pixel)), double(GreenComponent(Pixel)), double(BlueComponent(Pixel))};
    const double c[3] = {double(RedComponent(Color)), double(GreenComponent(Color)), double(BlueComponent(Color))};
    double dot = 0, len = 0;
    for (int i = 0; i < 3; ++i) {
        dot += (w[i] - p[i]) * (w[i] - c[i]);
        len += (w[i] - c[i]) * (w[i] - c[i]);
    }
    const double a = dot / len;
    double residual = 0;
    for (int i = 0; i < 3; ++i) {
        const double e = p[i] - (w[i] + a * (c[i] - w[i]));
        residual += e * e;
    }
    return std::sqrt(residual) < 20 ? a : 0;
}

// The strongest ink of Color within R pixels of P.
inline double inkNear(const Bitmap32 &B, QPoint P, TColor32 Color, int R = 1)
{
    double best = 0;
    for (int dy = -R; dy <= R; ++dy)
        for (int dx = -R; dx <= R; ++dx)
            best = std::max(best, coverage(B.Pixel(P.x() + dx, P.y() + dy), Color));
    return best;
}

// A drawn object of class T on the graph, as a student's (Tag -1), with its points.
template <class T>
T *AddDrawnObject(TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, TColor Color = clBlue)
{
    auto *o = Graph.AddPart(std::make_unique<T>());
    o->Tag = -1;
    o->SetColor(Color);
    for (const TKivGraphPt &p : Pts)
        o->AddPoint().SetPoint(p);
    return o;
}

// Synthetic input delivered straight to the widget.
inline void SendMouse(QWidget &W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                      Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QMouseEvent e(Type, QPointF(P), QPointF(W.mapToGlobal(P)), Button, Buttons, Modifiers);
    QCoreApplication::sendEvent(&W, &e);
}
inline void Press(QWidget &W, QPoint P, Qt::MouseButton Button = Qt::LeftButton)
{
    SendMouse(W, QEvent::MouseButtonPress, P, Button, Button);
}
inline void Release(QWidget &W, QPoint P, Qt::MouseButton Button = Qt::LeftButton)
{
    SendMouse(W, QEvent::MouseButtonRelease, P, Button, Qt::NoButton);
}
inline void Move(QWidget &W, QPoint P, Qt::MouseButtons Buttons = Qt::NoButton)
{
    SendMouse(W, QEvent::MouseMove, P, Qt::NoButton, Buttons);
}
inline bool Key(QWidget &W, int K)
{
    QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier);
    QCoreApplication::sendEvent(&W, &e);
    return e.isAccepted();
}
