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
#include "graphobjects/FrmXYGrapher.h"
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
        {gokPoint, "A", 4, -2.4, clRed, 2, true},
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
        // author put it (the circle's, below and left of its right-most point;
        // the point's below and right of it).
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
        } else if (row.Kind == gokPoint) {
            right = 4 + 0.3;
            rightY = -2.4 - 1.1;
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
    // y edge of the plot: neither crosses a label or the text...
    const QPoint a = t.pixel(4, -2.4);
    for (const auto &[name, box] : boxes) {
        if (name == "A")
            continue;
        EXPECT_FALSE(box.left() <= a.x() && a.x() <= box.right() && box.bottom() >= a.y()) << name << " on the vertical";
        EXPECT_FALSE(box.top() <= a.y() && a.y() <= box.bottom() && box.left() <= a.x()) << name << " on the horizontal";
    }
    // ...nor another object's line: no ink of theirs beside either guide.
    {
        const Bitmap32 &b = t.graph()->RenderIfNeeded();
        const QPoint corner = t.pixel(-10, -10);
        const TColor others[] = {clBlue, clPurple, clNavy, clGreen, clOlive, clTeal, TColor(0x70E03C), clMaroon, clFuchsia};
        QStringList crossed;
        for (const TColor c : others) {
            // Where a guide crosses an axis the axis's ink is no object's.
            for (int x = corner.x() + 2; x < a.x() - 4; ++x)
                for (int dy = -2; dy <= 2; ++dy)
                    if (std::abs(x - t.pixel(0, 0).x()) > 2 && near(b.Pixel(x, a.y() + dy), c))
                        crossed << QStringLiteral("horizontal at x %1").arg(x);
            for (int y = a.y() + 4; y < corner.y() - 2; ++y)
                for (int dx = -2; dx <= 2; ++dx)
                    if (std::abs(y - t.pixel(0, 0).y()) > 2 && near(b.Pixel(a.x() + dx, y), c))
                        crossed << QStringLiteral("vertical at y %1").arg(y);
        }
        EXPECT_TRUE(crossed.isEmpty()) << crossed.first().toStdString() << " and " << crossed.size() - 1 << " more";
    }
    EXPECT_EQ(region->GetLabel()->Text(), QStringLiteral("inside"));
    const TColor regionColor = TColor(0xA6FFFF);
    EXPECT_TRUE(inkAt(t, 7, -7, regionColor, 1));
    EXPECT_TRUE(inkAt(t, 7, -5, regionColor, 1));
    EXPECT_FALSE(inkAt(t, 7, -9, regionColor, 1));
}

// How many pixels of the colour the column at X holds within 12 pixels of Y.
int columnInk(TKivCustomGraph &g, int X, int Y, TColor Color)
{
    const Bitmap32 &b = g.RenderIfNeeded();
    int ink = 0;
    for (int y = Y - 12; y <= Y + 12; ++y)
        ink += near(b.Pixel(X, y), Color);
    return ink;
}

// The arrows of the graph, one and two heads on a level segment from X1 to
// X2 at Y: a head at each arrowed end (a column of ink several pixels tall
// near its tip), and in the middle a shaft no thicker than the line, so
// that two heads never meet and read as a diamond. Returns what is wrong.
QStringList arrowFaults(TKivCustomGraph &g, double Y, double X1, double X2, bool StartHead, TColor Color)
{
    g.RenderIfNeeded();
    const int left = g.AxisX().ValueToPixel(X1), right = g.AxisX().ValueToPixel(X2), y = g.AxisY().ValueToPixel(Y);
    const int length = right - left;
    QStringList faults;
    // The widest column of ink within a third of the segment from an end.
    auto head = [&](int From, int To) {
        int widest = 0;
        for (int x = From; x <= To; ++x)
            widest = std::max(widest, columnInk(g, x, y, Color));
        return widest;
    };
    if (head(right - length / 3, right) < 4)
        faults << QStringLiteral("no head at the end");
    if (StartHead && head(left, left + length / 3) < 4)
        faults << QStringLiteral("no head at the start");
    // The middle fifth of the segment is shaft.
    int shaft = 0;
    for (int x = left + length * 2 / 5; x <= right - length * 2 / 5; ++x) {
        const int ink = columnInk(g, x, y, Color);
        shaft += ink > 0;
        if (ink > 3)
            faults << QStringLiteral("%1 pixels of ink at x %2, %3 pixels along %4").arg(ink).arg(x).arg(x - left).arg(length);
    }
    if (shaft == 0)
        faults << QStringLiteral("no shaft");
    return faults;
}

} // namespace

// The arrows keep their form at the page's size and in the enlarged window:
// each head scaled down on a short segment so that a shaft shows between
// the two heads of the dashed double arrow.
TEST(DrawnShapesExample, ArrowsShowTheirShaftOnThePageAndEnlarged)
{
    for (const uint32_t seed : {5u, 6u, 7u}) {
        Shapes t(seed);
        t.p.Display(&t.host);
        t.host.show();
        const double y = -7.0 + 2 * t.var("d");
        ASSERT_NE(t.graph(), nullptr);
        keepPicture(t.graph()->RenderIfNeeded().Image(), QStringLiteral("shapes-page-%1.png").arg(seed));
        EXPECT_EQ(arrowFaults(*t.graph(), y, -5, -2, false, clRed), QStringList()) << "u on the page";
        EXPECT_EQ(arrowFaults(*t.graph(), y, 0.5, 2.5, true, clPurple), QStringList()) << "w on the page";
        auto *graph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("SHAPES")));
        ASSERT_NE(graph, nullptr);
        int enlarged = 0;
        t.prompt.AnswerModal = [&](PromptWindow &w) {
            auto *form = dynamic_cast<TFrmXYGrapher *>(&w);
            if (!form)
                return 0;
            form->show();
            TZynXYGraphControl *g = form->GraphControl;
            keepPicture(g->RenderIfNeeded().Image(), QStringLiteral("shapes-enlarged-%1.png").arg(seed));
            EXPECT_GT(g->width(), t.graph()->width());
            EXPECT_EQ(arrowFaults(*g, y, -5, -2, false, clRed), QStringList()) << "u enlarged";
            EXPECT_EQ(arrowFaults(*g, y, 0.5, 2.5, true, clPurple), QStringList()) << "w enlarged";
            ++enlarged;
            w.Trigger(w.Default());
            return w.Result();
        };
        graph->EnlargeCurrent();
        EXPECT_EQ(enlarged, 1);
    }
}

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
