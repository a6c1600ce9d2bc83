// The drawn-shapes exercise played through the player's composition root:
// the author's drawn objects of every kind appear on the page's graph in
// their colours at the places the variables give, each label beside its
// object, the circle's inside shaded; the student's tools cannot take hold
// of them; a wrong and a right slope get their verdicts; and the review data
// bring the same objects back to the same places in a fresh problem.
#include "GraphClearance.h"
#include "HostedExample.h"

#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynEqEditorField.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class Shapes : public HostedExample {
public:
    explicit Shapes(uint32_t seed) : HostedExample(QStringLiteral("drawn-shapes.xml"), seed) {}

    int var(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToDouble()); }
    TZynXYGraphControl *graph()
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("SHAPES")));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    // The drawn objects on the graph by kind (labels are not among them).
    std::map<int, IEditableGraphObject *> objects()
    {
        std::map<int, IEditableGraphObject *> found;
        TZynXYGraphControl *g = graph();
        for (int i = 0; g && i < g->GetPartCount(); ++i) {
            TKivGraphPart *part = g->GetPart(i);
            IEditableGraphObject *o = AsGraphObject(part);
            if (o && !dynamic_cast<TGraphObjectLabel *>(part))
                found[o->GetKind()] = o;
        }
        return found;
    }
    QPoint pixel(double x, double y)
    {
        TZynXYGraphControl *g = graph();
        g->RenderIfNeeded();
        return {g->AxisX().ValueToPixel(x), g->AxisY().ValueToPixel(y)};
    }
    void typeSlope(int slope)
    {
        TZynEqEditorField *e = liveControl<TZynEqEditorField>(p, QStringLiteral("S1"));
        ASSERT_NE(e, nullptr);
        e->SetText(QString());
        e->setFocus();
        QTest::keyClicks(e, QString::number(slope));
    }
    bool check()
    {
        const bool done = p.CheckAnswers();
        if (done)
            p.NextStep();
        return done;
    }
};

bool near(TColor32 Seen, TColor Wanted)
{
    const TColor32 w = Color32(Wanted);
    return std::abs(RedComponent(Seen) - RedComponent(w)) < 60 && std::abs(GreenComponent(Seen) - GreenComponent(w)) < 60 &&
           std::abs(BlueComponent(Seen) - BlueComponent(w)) < 60;
}

// Ink of the colour within Reach pixels of the point.
bool inkAt(Shapes &t, double x, double y, TColor Color, int Reach = 2)
{
    const Bitmap32 &b = t.graph()->RenderIfNeeded();
    const QPoint at = t.pixel(x, y);
    for (int dx = -Reach; dx <= Reach; ++dx)
        for (int dy = -Reach; dy <= Reach; ++dy)
            if (near(b.Pixel(at.x() + dx, at.y() + dy), Color))
                return true;
    return false;
}

struct Expected {
    int Kind;
    const char *Label;
    double X, Y; // a place on the object
    TColor Color;
    int Reach;
    bool Clear = false; // the label checked to stand on clear paper
};

// What the student sees for the variables m and d.
void expectShapes(Shapes &t)
{
    const int m = t.var("m"), d = t.var("d");
    ASSERT_NE(t.graph(), nullptr);
    const Expected rows[] = {
        {gokLine, "L", -7.5, -9 + 1.5 * m, clBlue, 2},
        {gokArrowLine, "u", -3.5, -7.0 + 2 * d, clRed, 2, true},
        // Dashed: a few pixels along it.
        {gokDblArrowLine, "w", 1.5, -7.0 + 2 * d, clPurple, 5, true},
        {gokCircle, "C", 5, -6, clNavy, 2},
        {gokParabolaUpDown, "P", -7, double(d), clGreen, 2},
        {gokParabolaLeftRight, "Q", -3.5, 1, clOlive, 2},
        {gokPoint, "A", 4.5, 0.6, clRed, 2},
        {gokTriangle, "T", 7, 1, clTeal, 2},
        // A rectangle in the default colour takes the rectangle's own.
        {gokRectangle, "R", -7.5, 5, TColor(0x70E03C), 2},
        {gokPolygon, "G", -2.5, 5, clMaroon, 2, true},
        {gokCurve3, "K", 0.5, 4.5, clFuchsia, 2, true},
        {gokCurveX, "Z", 6, 5, clBlack, 2},
    };
    std::map<int, IEditableGraphObject *> objects = t.objects();
    EXPECT_EQ(objects.size(), std::size(rows) + 2);
    std::vector<std::pair<std::string, QRect>> boxes; // every label's text
    for (const Expected &row : rows) {
        IEditableGraphObject *o = objects[row.Kind];
        ASSERT_NE(o, nullptr) << row.Label;
        EXPECT_EQ(o->GetComponent()->Tag, 0) << row.Label;
        EXPECT_FALSE(o->GetMovable()) << row.Label;
        EXPECT_TRUE(inkAt(t, row.X, row.Y, row.Color, row.Reach)) << row.Label;
        // The label hangs on the right-most defining point, or where the
        // author put it (the circle's, below and left of its right-most point).
        TGraphObjectLabel *label = o->GetLabel();
        ASSERT_NE(label, nullptr) << row.Label;
        EXPECT_EQ(label->Text(), QLatin1String(row.Label));
        EXPECT_EQ(label->Tag, 0);
        double right = -1e9, rightY = 0;
        for (int i = 0; i < o->GetPointCount(); ++i)
            if (o->GetPoint(i).GetX() >= right) {
                right = o->GetPoint(i).GetX();
                rightY = o->GetPoint(i).GetY();
            }
        if (row.Kind == gokCircle) {
            right = 9 - 0.2;
            rightY = -6 - 1.2;
        }
        EXPECT_DOUBLE_EQ(label->GetPoint(0).GetX(), right) << row.Label;
        EXPECT_DOUBLE_EQ(label->GetPoint(0).GetY(), rightY) << row.Label;
        // Drawn beside it: the text starts at the point, level with it.
        const Bitmap32 &b = t.graph()->RenderIfNeeded();
        const QRect box = label->TextRectAtAnchor();
        boxes.emplace_back(row.Label, box);
        const QPoint anchor = t.pixel(right, rightY);
        EXPECT_LE(std::abs(box.left() - anchor.x()), 8) << row.Label;
        EXPECT_GE(box.top(), anchor.y() - box.height() - 6) << row.Label;
        EXPECT_LE(box.bottom(), anchor.y() + box.height() + 6) << row.Label;
        int ink = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                ink += near(b.Pixel(x, y), label->GetColor());
        EXPECT_GT(ink, 0) << row.Label;
        // On clear paper: no grid line, axis, tick label or other object
        // under the label, no object's line touching it.
        if (row.Clear)
            EXPECT_EQ(InkUnder(*t.graph(), *label, box), QStringList()) << row.Label;
    }

    // The text, and the circle's inside in the region colour around its centre.
    auto *text = dynamic_cast<TGraphTextObject *>(objects[gokText]->GetComponent());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), QStringLiteral("Every kind of drawn object"));
    IEditableGraphObject *region = objects[gokRegion];
    ASSERT_NE(region, nullptr);
    ASSERT_NE(region->GetLabel(), nullptr);
    boxes.emplace_back("inside", region->GetLabel()->TextRectAtAnchor());
    // The region's label stands beside the paint-bucket marker of its seed,
    // not on it (the marker's paint drop reaches 10 pixels right).
    EXPECT_GT(region->GetLabel()->TextRectAtAnchor().left(), t.pixel(5.4, -6).x() + 10);
    boxes.emplace_back("the text", text->TextRectAtAnchor());
    // The point's dotted guide lines run down to the x edge and left to the
    // y edge of the plot: neither crosses a label or the text.
    const QPoint a = t.pixel(4.5, 0.6);
    for (const auto &[name, box] : boxes) {
        if (name == "A")
            continue;
        EXPECT_FALSE(box.left() <= a.x() && a.x() <= box.right() && box.bottom() >= a.y()) << name << " on the vertical";
        EXPECT_FALSE(box.top() <= a.y() && a.y() <= box.bottom() && box.left() <= a.x()) << name << " on the horizontal";
    }
    EXPECT_EQ(region->GetLabel()->Text(), QStringLiteral("inside"));
    const TColor regionColor = TColor(0xA6FFFF);
    EXPECT_TRUE(inkAt(t, 7, -7, regionColor, 1));
    EXPECT_TRUE(inkAt(t, 7, -5, regionColor, 1));
    EXPECT_FALSE(inkAt(t, 7, -9, regionColor, 1));
}

} // namespace

TEST(DrawnShapesExample, TheAuthorsObjectsShowAndComeBackWithTheReview)
{
    Shapes t(5);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();
    expectShapes(t);
    const int m = t.var("m");

    // The student's tools see none of them: nothing to select or move.
    TGraphManager *manager = t.graph()->Manager()->GraphManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetObjectCount(), 0);
    EXPECT_EQ(manager->ToolIndex(), 1);
    const QPoint onLine = t.pixel(-7.5, -9 + 1.5 * m);
    QTest::mouseClick(t.graph(), Qt::LeftButton, {}, onLine);
    EXPECT_EQ(manager->GetSelectedObject(), nullptr);

    // A wrong slope, then the review data of that try in a fresh problem.
    t.typeSlope(m + 1);
    EXPECT_FALSE(t.check());
    t.p.StoreAnswers();
    Shapes again(4242);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    again.host.show();
    for (const char *name : {"m", "d"})
        EXPECT_EQ(again.var(name), t.var(name)) << name;
    expectShapes(again);
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));

    // The right slope completes the problem; the graph still shows it all.
    t.typeSlope(m);
    EXPECT_TRUE(t.check()) << t.feedback.join(" | ").toStdString();
    EXPECT_EQ(t.p.Run().State, complete);
    expectShapes(t);
}
