// One drawn object of each kind, labelled and with its point markers, on a
// 600 x 400 graph control drawn headless: checked by the ink of each object,
// the fills, the shaded region on its side of the line that bounds it, a
// leader line, and the hit distances on and beside every object.
#include "GraphTestParts.h"
#include "support/TestSupport.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"

#include <gtest/gtest.h>

namespace {

struct DemoObject {
    int Kind;
    TKivGraphPtArray Pts;
    TColor Color;
    TKivGraphPt On, Beside; // a point on (or in) it and one beside it
};

// Laid out in rows so that no object reaches another's check points.
const std::vector<DemoObject> &demoObjects()
{
    static const std::vector<DemoObject> objects = {
        {gokLine, {GraphPt(-8, 5.6), GraphPt(8, 5.6)}, clBlack, GraphPt(3, 5.6), GraphPt(3, 5.0)},
        {gokParabolaUpDown, {GraphPt(-6, 3), GraphPt(-5.5, 4)}, clRed, GraphPt(-5.5, 4), GraphPt(-4.5, 4)},
        {gokArrowLine, {GraphPt(-3, 3), GraphPt(1, 4.5)}, clBlue, GraphPt(-1, 3.75), GraphPt(-1, 3)},
        {gokParabolaLeftRight, {GraphPt(6, 3), GraphPt(7, 3.5)}, clGreen, GraphPt(7, 3.5), GraphPt(7, 3)},
        {gokDblArrowLine, {GraphPt(-9, 1), GraphPt(-5, 1)}, clPurple, GraphPt(-7, 1), GraphPt(-7, 1.6)},
        {gokCircle, {GraphPt(-2, 0.8), GraphPt(-1, 0.8)}, clTeal, GraphPt(-3, 0.8), GraphPt(-2, 0.2)},
        {gokPoint, {GraphPt(2, 2)}, clMaroon, GraphPt(2, 2), GraphPt(2.6, 2)},
        {gokText, {GraphPt(5, 1)}, clNavy, GraphPt(5.2, 0.8), GraphPt(4.5, 1)},
        {gokTriangle, {GraphPt(-9, -3), GraphPt(-6, -3), GraphPt(-7.5, -0.8)}, clOlive, GraphPt(-7.5, -2), GraphPt(-8.8, -1)},
        {gokRectangle, {GraphPt(-4, -3), GraphPt(-1, -1)}, clFuchsia, GraphPt(-2.5, -2), GraphPt(-0.5, -2)},
        {gokPolygon, {GraphPt(3, -3), GraphPt(6, -3), GraphPt(6, -1), GraphPt(4.5, -2), GraphPt(3, -1)}, clBlue,
         GraphPt(3.5, -2), GraphPt(4.5, -1.3)},
        {gokCurve3, {GraphPt(7, -3), GraphPt(8, -1), GraphPt(9, -3)}, clRed, GraphPt(8, -1), GraphPt(8, -2)},
        {gokCurveX, {GraphPt(-9, -5), GraphPt(-7, -4), GraphPt(-5, -5.5), GraphPt(-3, -4.2)}, clGreen,
         GraphPt(-7, -4), GraphPt(-7, -5)},
        // Above the top line, bounded on its left by the up-down parabola.
        {gokRegion, {GraphPt(3, 5.8)}, clLime, GraphPt(3, 5.8), GraphPt(3, 4.8)},
    };
    return objects;
}

struct ObjectDemo {
    TKivXYGraph Graph;
    std::vector<IEditableGraphObject *> Objects;

    ObjectDemo()
    {
        Graph.resize(600, 400);
        Graph.SetIsotropic(false);
        Graph.SetPlotColor(clWhite);
        Graph.AxisX().SetRange(-10, 10);
        Graph.AxisY().SetRange(-6, 6);
        Graph.AxisX().SetTickSpacing(2);
        Graph.AxisY().SetTickSpacing(2);
        char name = 'A';
        for (const DemoObject &d : demoObjects()) {
            IEditableGraphObject *o = AsGraphObject(Graph.AddPart(NewGraphObject(d.Kind)));
            o->GetComponent()->Tag = -1;
            o->SetColor(d.Color);
            for (const TKivGraphPt &p : d.Pts)
                o->AddPoint().SetPoint(p);
            o->SetShowPoints(true);
            if (auto *line = dynamic_cast<TGraphLineObject *>(o); line && d.Kind == gokLine)
                line->SetExtendLine(true);
            if (auto *point = dynamic_cast<TGraphPointObject *>(o)) {
                point->SetDrawLines(true);
                point->SetDrawValues(true);
            }
            if (auto *text = dynamic_cast<TGraphTextObject *>(o))
                text->SetText(QStringLiteral("Text"));
            o->SetLabelText(nullptr, QString(QLatin1Char(name++)));
            Objects.push_back(o);
        }
        // The rectangle's label dragged away: a leader line to it.
        TGraphObjectLabel *label = Objects[9]->GetLabel();
        label->SetPoint(0, 0, -4.5);
    }
    QPoint pixel(const TKivGraphPt &P) const
    {
        return QPoint(Graph.AxisX().ValueToPixel(P.X), Graph.AxisY().ValueToPixel(P.Y));
    }
};

} // namespace

TEST(GraphObjectDemo, EveryKindLabelledOnOneGraph)
{
    ObjectDemo d;
    const Bitmap32 &b = d.Graph.RenderIfNeeded();
    keepPicture(b.Image(), QStringLiteral("graph-drawn-objects.png"));
    const auto &objects = demoObjects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DemoObject &o = objects[i];
        if (o.Kind == gokRegion)
            continue;
        const double ink = inkNear(b, d.pixel(o.On), Color32(o.Color), o.Kind == gokText ? 4 : 1);
        EXPECT_GT(ink, 0.3) << "kind " << o.Kind;
        EXPECT_LT(inkNear(b, d.pixel(o.Beside), Color32(o.Color), 0), 0.05) << "kind " << o.Kind;
        // Each has its label, right of its right-most point.
        ASSERT_TRUE(d.Objects[i]->GetLabel()) << o.Kind;
        EXPECT_EQ(d.Objects[i]->GetLabelText(), QString(QLatin1Char('A' + int(i))));
    }
    // The fills, at alpha 200.
    for (std::size_t i : {8u, 9u, 10u})
        EXPECT_GT(coverage(b.Pixel(d.pixel(objects[i].On).x(), d.pixel(objects[i].On).y()), Color32(objects[i].Color)),
                  0.7)
            << objects[i].Kind;
    // The region fills its side of the top line, up to the parabola.
    const TColor32 region = b.Pixel(d.pixel(GraphPt(3, 5.8)).x(), d.pixel(GraphPt(3, 5.8)).y());
    EXPECT_EQ(GreenComponent(region), 255);
    EXPECT_LT(RedComponent(region), 60);
    EXPECT_EQ(b.Pixel(d.pixel(GraphPt(3, 5.1)).x(), d.pixel(GraphPt(3, 5.1)).y()), clWhite32);
    EXPECT_EQ(b.Pixel(d.pixel(GraphPt(-8, 5.8)).x(), d.pixel(GraphPt(-8, 5.8)).y()), clWhite32);
    // The rectangle's leader line, from beside its corner (-1, -1) to its
    // label's frame at (0, -4.5).
    EXPECT_GT(inkNear(b, d.pixel(GraphPt(-0.5, -2.75)), Color32(clFuchsia), 1), 0.05);
    // The point's value texts beside the axes.
    EXPECT_GT(inkNear(b, QPoint(d.pixel(GraphPt(2, 0)).x() + 6, d.Graph.PlotRect.Bottom - 8), Color32(clMaroon), 4), 0.3);
}

TEST(GraphObjectDemo, HitDistancesOnAndBesideEveryKind)
{
    ObjectDemo d;
    d.Graph.RenderIfNeeded();
    const auto &objects = demoObjects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DemoObject &o = objects[i];
        IEditableGraphObject *obj = d.Objects[i];
        const int on = obj->DistanceTo(o.On.X, o.On.Y), beside = obj->DistanceTo(o.Beside.X, o.Beside.Y);
        switch (o.Kind) {
        case gokTriangle:
        case gokRectangle:
        case gokPolygon: EXPECT_EQ(on, 0) << o.Kind; break;
        case gokText: EXPECT_EQ(on, 3); break;
        default: EXPECT_TRUE(on >= 0 && on <= 2) << o.Kind << ": " << on;
        }
        // Beside: out of the 5-pixel reach or no hit at all.
        if (o.Kind == gokTriangle || o.Kind == gokPolygon || o.Kind == gokText)
            EXPECT_EQ(beside, -1) << o.Kind;
        else
            EXPECT_TRUE(beside < 0 || beside > 5) << o.Kind << ": " << beside;
    }
    // The circle's centre never hits.
    EXPECT_EQ(d.Objects[5]->DistanceTo(-2, 0.8), -1);
    // Labels are drawn objects too (Tag -1, one point), but not selectable.
    TGraphObjectLabel *label = d.Objects[0]->GetLabel();
    EXPECT_EQ(label->Tag, -1);
    EXPECT_FALSE(label->CanSelect());
    EXPECT_EQ(label->GetPointCount(), 1);
    EXPECT_EQ(d.Graph.GetPlotCount(), 2 * 13 + 1); // the region's label is a plot as well
}
