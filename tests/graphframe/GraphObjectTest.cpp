// The drawn-object base: coordinate texts, the points' stream form and the
// copies made through it, labels (placement, leader line, name popup, the
// removal hook both ways), line kinds and the text edited in place.
#include "GraphTestParts.h"
#include "support/TestSupport.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// Exercises the drawn graph objects without the real editor: each test puts objects on a
// TTestGraph, acts on them and checks their state, the rendered pixels or what is left after a
// part is freed. TTestManager takes the manager's place, handing out the formula flag and the
// label names a test sets. When an in-place edit ends, the object reports to EndEditObject, which
// counts the call and passes it back to the text in Editing. That pointer is not owned, so a test
// must set it before sending keys and clear it before freeing the text.
class TTestManager : public IGraphObjectManager {
public:
    bool Formula = false;
    QStringList Names;
    int EndEdits = 0;
    TGraphTextObject *Editing = nullptr;
    bool FormulaLabels() const override { return Formula; }
    QStringList LabelNames() const override { return Names; }
    void EndEditObject() override
    {
        ++EndEdits;
        if (Editing)
            Editing->EndEdit();
    }
};

// Takes ints so that values above 127, such as 0xCF or 200, can stand in a braced list without a
// narrowing error; char(v) keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> Values)
{
    QByteArray b;
    for (int v : Values)
        b.append(char(v));
    return b;
}

// Stores the texts directly in X and Y. SetXValue and SetYValue would round to four significant
// digits and could not produce an empty or non-ASCII text.
std::vector<std::unique_ptr<TKivGraphExprPt>> exprPoints(std::initializer_list<std::pair<QString, QString>> Texts)
{
    std::vector<std::unique_ptr<TKivGraphExprPt>> pts;
    for (const auto &[x, y] : Texts) {
        auto p = std::make_unique<TKivGraphExprPt>();
        p->X = x;
        p->Y = y;
        pts.push_back(std::move(p));
    }
    return pts;
}

} // namespace

TEST(GraphObject, CoordinateTexts)
{
    TKivGraphExprPt p;
    EXPECT_EQ(p.X, QStringLiteral("0"));
    EXPECT_EQ(p.GetPoint().X, 0);
    // The setters keep four significant digits, not four decimals: 12.3456 becomes 12.35, and the
    // leading zeros of -0.000123456 do not count, which leaves -0.0001235.
    p.SetXValue(12.3456);
    p.SetYValue(-0.000123456);
    EXPECT_EQ(p.X, QStringLiteral("12.35"));
    EXPECT_EQ(p.Y, QStringLiteral("-0.0001235"));
    // The text is the stored value, so reading back gives the rounded 12.35 and not the 12.3456
    // that was set.
    EXPECT_DOUBLE_EQ(p.GetX(), 12.35);
    // Only decimal numbers convert; the C++ readers' extras do not.
    for (const char *bad : {"nan", "inf", "0x1p3", "1.5abc", "", "1,5"}) {
        p.X = QString::fromLatin1(bad);
        EXPECT_THROW(p.GetX(), ConvertError) << bad;
    }
    // Surrounding blanks and an exponent are accepted: 2.5e1 is 2.5 times 10, so 25.
    p.X = QStringLiteral(" 2.5e1 ");
    EXPECT_DOUBLE_EQ(p.GetX(), 25);
    // An evaluator takes the texts over; Assign copies the texts only.
    TKivGraphExprPt q;
    q.Evaluator = [](const QString &S) { return S == QLatin1String("a") ? 7.0 : 0.0; };
    q.X = QStringLiteral("a");
    EXPECT_EQ(q.GetX(), 7);
    p.Assign(q);
    EXPECT_EQ(p.X, QStringLiteral("a"));
    // Without the evaluator p has just the text "a", which is no number, so the next GetX throws
    // where q gave 7.
    EXPECT_FALSE(p.Evaluator);
    EXPECT_THROW(p.GetX(), ConvertError);
}

// A point travels as one string, X and Y joined by a NUL, and the length before it counts that
// NUL: "1" and "2" give 3, "-3.5" and "0" give 4 + 1 + 1 = 6.
TEST(GraphObject, PointsStreamForm)
{
    // The two points (1, 2) and (-3.5, 0).
    EXPECT_EQ(WriteGraphPoints(exprPoints({{"1", "2"}, {"-3.5", "0"}})),
              bytes({1, 6, 3, '1', 0, '2', 6, 6, '-', '3', '.', '5', 0, '0', 0}));
    // No points means no bytes at all, not an opening and closing mark with nothing between them.
    // Reading such empty data back reports false, as the last case of the table below shows.
    EXPECT_TRUE(WriteGraphPoints({}).isEmpty());
    // An empty X text: NUL first; read back the Y text becomes X.
    const QByteArray emptyX = WriteGraphPoints(exprPoints({{"", "5"}}));
    // The length is 2, for the NUL and the 5. The lone text ends up in X on reading, so a point
    // with an empty X does not survive the round trip.
    EXPECT_EQ(emptyX, bytes({1, 6, 2, 0, '5', 0}));
    std::vector<std::pair<QString, QString>> read;
    EXPECT_TRUE(ReadGraphPoints(emptyX, read));
    // An assertion and not an expectation, because the lines below index read[0].
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].first, QStringLiteral("5"));
    EXPECT_EQ(read[0].second, QString());
    // Non-ASCII text travels as UTF-8 with a four-byte length; long text with tag 12.
    const QString pi = QString::fromUtf8("2\u03C0");
    // The length counts bytes, not characters: one for the 2, two for the pi, the NUL and the 1
    // make 5, although the text has four characters.
    EXPECT_EQ(WriteGraphPoints(exprPoints({{pi, "1"}})),
              bytes({1, 20, 5, 0, 0, 0, '2', 0xCF, 0x80, 0, '1', 0}));
    const QString longText(300, QLatin1Char('9'));
    const QByteArray longForm = WriteGraphPoints(exprPoints({{longText, "1"}}));
    // 300 digits, the NUL and the 1 make 302 bytes, which is 46 + 1 * 256, written low byte first.
    EXPECT_EQ(longForm.left(6), bytes({1, 12, 46, 1, 0, 0}));
    ASSERT_TRUE(ReadGraphPoints(longForm, read));
    EXPECT_EQ(read[0].first, longText);
    // Short or corrupt lists end the read with the points read so far.
    const QByteArray two = WriteGraphPoints(exprPoints({{"1", "2"}, {"3", "4"}}));
    struct Case {
        QByteArray Data;
        // Counts the points handed back even when Whole is false, since a failed read keeps what
        // it had already taken in.
        std::size_t Points;
        bool Whole;
    };
    const Case cases[] = {
        {two, 2, true},
        {two.left(two.size() - 1), 2, false},  // no end tag
        {two.left(9), 1, false},               // second string cut
        {two.left(8), 1, false},               // second length missing
        {bytes({1, 6, 200, '1'}), 0, false},   // length beyond the data
        {bytes({1, 12, 0xFF, 0xFF, 0xFF, 0xFF, '1'}), 0, false},
        {bytes({1, 6, 1, '1', 9, 0}), 1, false}, // unknown tag
        {bytes({6, 1, '1'}), 0, false},        // no list
        {QByteArray(), 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReadGraphPoints(c.Data, read), c.Whole) << c.Data.toHex().constData();
        // The same vector serves every case, so an expected count of 0 after a case that read
        // points also shows that ReadGraphPoints drops the earlier contents.
        EXPECT_EQ(read.size(), c.Points) << c.Data.toHex().constData();
    }
}

TEST(GraphObject, CopiesKeepPublishedStateAndPointsByteForByte)
{
    TTestGraph t;
    auto *line = AddDrawnObject<TGraphDblArrowLineObject>(t.Graph, {GraphPt(1, 2), GraphPt(-3.5, 0)}, clRed);
    line->SetLineKind(1);
    // GetPoint gives access to the point itself, so this text goes in unrounded. It is not a
    // decimal number, which means a copy can match just by carrying the text and not by converting
    // it.
    line->GetPoint(1).Y = QString::fromUtf8("\u00BD");
    auto *parabola = AddDrawnObject<TGraphParabolaObject>(t.Graph, {GraphPt(0, 0), GraphPt(2, 1)});
    parabola->SetParabolaType(ptLeftRight);
    auto *point = AddDrawnObject<TGraphPointObject>(t.Graph, {GraphPt(3, 3)});
    point->SetDrawValues(true);
    auto *text = AddDrawnObject<TGraphTextObject>(t.Graph, {GraphPt(1, 1)});
    text->SetText(QStringLiteral("note"));
    text->SetHAlignment(taRightJustify);
    text->SetMargin(4);
    auto *region = t.Graph.AddPart(std::make_unique<TGraphRegionObject>());
    // The region is added with AddPart and gets its tag by hand; -1 is the tag handed to
    // CopyPartsFrom below, and without it the region would be missing from the copy.
    region->Tag = -1;
    region->SetColor(clYellow);
    region->AddPoint().SetPoint(GraphPt(-5, -5));
    AddDrawnObject<TGraphCircleObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 0)});
    AddDrawnObject<TGraphTriangleObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 0), GraphPt(0, 1)});
    AddDrawnObject<TGraphRectangleObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    AddDrawnObject<TGraphCurve3Object>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)});
    AddDrawnObject<TGraphCurveXObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0), GraphPt(3, 2)});
    AddDrawnObject<TGraphPolygonObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 0), GraphPt(1, 1), GraphPt(0, 1)});
    AddDrawnObject<TGraphArrowLineObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    AddDrawnObject<TGraphLineObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    // The label is a part of its own and is copied like the others, but the copied line does not
    // point to it. Its class is also one of those counted after the loop.
    line->CreateLabel(nullptr);
    line->GetLabel()->SetText(QStringLiteral("L"));

    TTestGraph other;
    other.Graph.CopyPartsFrom(t.Graph, {-1});
    // The loop below pairs the parts of both graphs by index, so it must stop here if the counts
    // differ.
    ASSERT_EQ(other.Graph.GetPartCount(), t.Graph.GetPartCount());
    QSet<QString> classes;
    for (int i = 0; i < t.Graph.GetPartCount(); ++i) {
        IEditableGraphObject *a = AsGraphObject(t.Graph.GetPart(i));
        IEditableGraphObject *b = AsGraphObject(other.Graph.GetPart(i));
        ASSERT_TRUE(a && b) << i;
        const QString qname = a->GetComponent()->ClassName();
        const std::string name = qname.toStdString();
        classes.insert(qname);
        EXPECT_EQ(b->GetComponent()->ClassName(), qname);
        EXPECT_EQ(b->GetKind(), a->GetKind()) << name;
        EXPECT_EQ(b->GetColor(), a->GetColor()) << name;
        EXPECT_EQ(b->GetLineKind(), a->GetLineKind()) << name;
        EXPECT_EQ(b->GetComponent()->Tag, -1) << name;
        ASSERT_EQ(b->GetPointCount(), a->GetPointCount()) << name;
        for (int k = 0; k < a->GetPointCount(); ++k) {
            EXPECT_EQ(b->GetPoint(k).X, a->GetPoint(k).X) << name;
            EXPECT_EQ(b->GetPoint(k).Y, a->GetPoint(k).Y) << name;
        }
        // Comparing the written bytes covers the stream form as well as the texts. Objects that
        // are not a TAbstractGraphObject skip this and rely on the text comparison above.
        if (auto *o = dynamic_cast<TAbstractGraphObject *>(a))
            EXPECT_EQ(dynamic_cast<TAbstractGraphObject *>(b)->WritePoints(), o->WritePoints()) << name;
        // A copy is tied to no label.
        EXPECT_EQ(b->GetLabel(), nullptr) << name;
    }
    // Thirteen kinds of object were added, and the line's label makes fourteen. A new kind needs
    // an object above and a higher number here.
    EXPECT_EQ(classes.size(), 14);
    auto *lineCopy = dynamic_cast<TGraphDblArrowLineObject *>(other.Graph.GetPlot(0));
    ASSERT_TRUE(lineCopy);
    EXPECT_TRUE(lineCopy->StartArrow());
    EXPECT_FALSE(lineCopy->ExtendLine());
    EXPECT_EQ(lineCopy->GetPoint(1).Y, QString::fromUtf8("\u00BD"));
}

TEST(GraphObject, LabelPlacedOnceBesideTheRightMostPoint)
{
    TTestGraph t;
    struct Case {
        std::initializer_list<TKivGraphPt> Pts;
        double X, Y;
        int RefPoint;
        TKivVAlignment V;
    };
    // The right-most point carries the label, and its place within the object's height picks the
    // alignment: 5 in 0 to 5 is the top, 0 in 0 to 5 the bottom, 2 in 0 to 4 the middle. In the
    // first case two points share X = 4 and the one at (4, 5) is taken. With no height at all
    // there is nothing to divide by, and the middle is used.
    const Case cases[] = {
        {{GraphPt(0, 0), GraphPt(4, 1), GraphPt(4, 5)}, 4, 5, 2, taTop},
        {{GraphPt(0, 5), GraphPt(4, 0), GraphPt(1, 2)}, 4, 0, 1, taBottom},
        {{GraphPt(0, 0), GraphPt(4, 2), GraphPt(1, 4)}, 4, 2, 1, taMiddle},
        {{GraphPt(-1, 3), GraphPt(2, 3)}, 2, 3, 1, taMiddle}, // level: no ratio
    };
    for (const Case &c : cases) {
        auto *o = AddDrawnObject<TGraphTriangleObject>(t.Graph, c.Pts);
        o->CreateLabel(nullptr);
        TGraphObjectLabel *label = o->GetLabel();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Tag, -1);
        EXPECT_EQ(label->OwnerObject(), o);
        EXPECT_TRUE(label->PositionSet);
        EXPECT_EQ(label->GetPoint(0).GetPoint().X, c.X);
        EXPECT_EQ(label->GetPoint(0).GetPoint().Y, c.Y);
        EXPECT_EQ(label->RefPoint, c.RefPoint);
        EXPECT_EQ(label->HAlignment(), taLeftJustify);
        EXPECT_EQ(label->VAlignment(), c.V) << c.X << "," << c.Y;
        EXPECT_EQ(label->Margin(), 5);
        EXPECT_FALSE(label->GetMovable());
        EXPECT_FALSE(label->CanSelect());
        EXPECT_EQ(label->GetKind(), gokText);
        // Placed once: moving the object's points leaves it.
        o->SetPoint(0, 9, 9);
        EXPECT_EQ(label->GetPoint(0).GetPoint().X, c.X);
    }
    // SetLabelText makes the label when there is none.
    auto *line = AddDrawnObject<TGraphLineObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    TTestManager manager;
    // Must be set before SetLabelText, which makes the label here; the label takes its formula
    // flag from the manager it is made with.
    manager.Formula = true;
    line->SetLabelText(&manager, QStringLiteral("m"));
    ASSERT_TRUE(line->GetLabel());
    EXPECT_EQ(line->GetLabelText(), QStringLiteral("m"));
    EXPECT_TRUE(line->GetLabel()->Formula());
}

TEST(GraphObject, RegionLabelFollowsTheSeed)
{
    TTestGraph t;
    auto *region = t.Graph.AddPart(std::make_unique<TGraphRegionObject>());
    region->Tag = -1;
    region->AddPoint().SetPoint(GraphPt(2, 3));
    region->CreateLabel(nullptr);
    TGraphObjectLabel *label = region->GetLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->OwnerObject(), nullptr); // no leader line
    EXPECT_EQ(label->GetPoint(0).GetPoint().X, 2);
    // The student drags the label away; the seed moves and the label follows.
    label->SetPoint(0, -6, -6);
    // Changed so that the check below can tell whether moving the seed also puts the alignment
    // back to the middle.
    label->SetVAlignment(taTop);
    region->SetPoint(0, 5, -1);
    EXPECT_EQ(label->GetPoint(0).GetPoint().X, 5);
    EXPECT_EQ(label->GetPoint(0).GetPoint().Y, -1);
    EXPECT_EQ(label->VAlignment(), taMiddle);
    EXPECT_EQ(region->GetLineKind(), 2);
    // A region has the fixed kind 2, so this call leaves it as it is.
    region->SetLineKind(1);
    EXPECT_EQ(region->GetLineKind(), 2);
}

TEST(GraphObject, LeaderLineOnlyBeyondTwentyPixels)
{
    TTestGraph t;
    auto *line = AddDrawnObject<TGraphLineObject>(t.Graph, {GraphPt(-8, -8), GraphPt(0, 0)}, clRed);
    // An extended line would run on past (0, 0) and leave its own red ink where the checks below
    // look for the leader line.
    line->SetExtendLine(false);
    line->CreateLabel(nullptr);
    TGraphObjectLabel *label = line->GetLabel();
    label->SetText(QStringLiteral("A"));
    const TColor32 red = Color32(clRed);
    // Beside its point: no line between the point and the text.
    const Bitmap32 &near = t.Render();
    EXPECT_LT(inkNear(near, QPoint(TTestGraph::Px(0.5), TTestGraph::Py(-2)), red, 2), 0.2);
    // 15 pixels away: still none.
    label->SetPoint(0, 0, -1.5);
    const Bitmap32 &still = t.Render();
    // Looks 10 pixels below the point, on the way to the label 15 pixels below it, where a leader
    // line would have to pass.
    EXPECT_LT(inkNear(still, QPoint(TTestGraph::Px(0), TTestGraph::Py(-1)), red, 1), 0.2);
    // 50 pixels straight above: a thin line from 7 pixels off the point to
    // the frame, at its centre across (the point lies within its span) and at
    // its bottom edge.
    label->SetPoint(0, 0, 5);
    const Bitmap32 &far = t.Render();
    const QRect frame = label->FrameRect();
    ASSERT_EQ(frame.left(), TTestGraph::Px(0));
    ASSERT_EQ(frame.top(), TTestGraph::Py(5));
    // The graph has 10 pixels to a unit, so the frame's height divided by 10 is its height in
    // units, and 5 minus that is the bottom edge.
    const TKivGraphPt target = GraphPt(label->CenterX, 5 - frame.height() / 10.0);
    // Half the width in pixels over 10 pixels a unit is the width over 20.
    EXPECT_DOUBLE_EQ(label->CenterX, frame.width() / 20.0);
    EXPECT_DOUBLE_EQ(label->CenterY, 5 - frame.height() / 20.0);
    // The first 7 of about 50 pixels stay empty, so the line starts about 0.14 of the way to the
    // target.
    const double start = 7.0 / 50;
    for (double s : {0.25, 0.5, 0.75}) {
        // Spreads the samples over the drawn part alone: s = 0.5 gives 0.14 + 0.86 * 0.5 = 0.57 of
        // the way from the point.
        const double f = start + (1 - start) * s;
        // The origin is at pixel (120, 120), and pixel rows grow downwards, hence the minus for Y.
        const QPoint on(int(std::lround(120 + 10 * target.X * f)), int(std::lround(120 - 10 * target.Y * f)));
        EXPECT_GT(inkNear(far, on, red, 1), 0.05) << s;
    }
    // Nothing beyond the frame's edge, nothing within 7 pixels of the point
    // but the line object itself.
    EXPECT_LT(inkNear(far, QPoint(TTestGraph::Px(target.X * 1.2), TTestGraph::Py(target.Y * 1.2)), red, 0), 0.05);
    // This spot is 3 pixels right of the point and 2 above it, about 3.6 away and so inside the 7
    // pixel gap.
    EXPECT_LT(inkNear(far, QPoint(TTestGraph::Px(0.3), TTestGraph::Py(0.2)), red, 0), 0.05);
}

TEST(GraphObject, FreeingAnObjectFreesItsLabelAndBack)
{
    // Held by pointer so that the graph can be destroyed in the middle of the test, while objects
    // and labels are still on it.
    auto t = std::make_unique<TTestGraph>();
    auto *line = AddDrawnObject<TGraphLineObject>(t->Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    line->CreateLabel(nullptr);
    EXPECT_EQ(t->Graph.GetPlotCount(), 2);
    t->Graph.FreePart(line);
    EXPECT_EQ(t->Graph.GetPlotCount(), 0);
    // The label alone: the object forgets it.
    auto *circle = AddDrawnObject<TGraphCircleObject>(t->Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    circle->CreateLabel(nullptr);
    // The circle holds a pointer to its label, which has to be cleared when the label goes first;
    // otherwise the circle would later use or free a part that no longer exists.
    t->Graph.FreePart(circle->GetLabel());
    EXPECT_EQ(circle->GetLabel(), nullptr);
    EXPECT_EQ(t->Graph.GetPlotCount(), 1);
    // Regions too, and a graph going down with objects and labels.
    auto *region = t->Graph.AddPart(std::make_unique<TGraphRegionObject>());
    region->AddPoint();
    region->CreateLabel(nullptr);
    t->Graph.FreePart(region->GetLabel());
    EXPECT_EQ(region->GetLabel(), nullptr);
    region->CreateLabel(nullptr);
    circle->CreateLabel(nullptr);
    t.reset();

    // Clearing by tag: an author's object (Tag 0) takes its label along in
    // the same list; the student's (Tag -1) stay with theirs.
    TTestGraph g;
    auto *author = AddDrawnObject<TGraphLineObject>(g.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    author->CreateLabel(nullptr);
    author->Tag = 0;
    // A new label is tagged -1 whatever its object, so the author's label has to be retagged to
    // fall under the clearing itself.
    author->GetLabel()->Tag = 0;
    auto *student = AddDrawnObject<TGraphLineObject>(g.Graph, {GraphPt(0, 1), GraphPt(1, 0)});
    student->CreateLabel(nullptr);
    // Keeps the parts tagged -1. The author's line and its label are both due to go, and freeing
    // the line already frees the label, so the clearing must not free it a second time.
    g.Graph.ClearParts(-1);
    ASSERT_EQ(g.Graph.GetPlotCount(), 2);
    EXPECT_EQ(g.Graph.GetPlot(0), student);
    EXPECT_EQ(g.Graph.GetPlot(1), student->GetLabel());
}

TEST(GraphObject, LineKindsAndPointAccess)
{
    TTestGraph t;
    auto *line = AddDrawnObject<TGraphCurve3Object>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)});
    EXPECT_EQ(line->GetLineKind(), 0);
    line->SetLineKind(1);
    EXPECT_EQ(line->LineStyle(), grDashed);
    EXPECT_EQ(line->GetLineKind(), 1);
    // A kind the object does not know falls back to 0 and does not keep the 1 set before.
    line->SetLineKind(5);
    EXPECT_EQ(line->GetLineKind(), 0);
    auto *point = AddDrawnObject<TGraphPointObject>(t.Graph, {GraphPt(1, 1)});
    auto *text = AddDrawnObject<TGraphTextObject>(t.Graph, {GraphPt(1, 1)});
    // Points and texts have no line to style: they report kind 2 and stay solid whatever is set.
    for (TAbstractGraphObject *o : {static_cast<TAbstractGraphObject *>(point), static_cast<TAbstractGraphObject *>(text)}) {
        o->SetLineKind(1);
        EXPECT_EQ(o->GetLineKind(), 2);
        EXPECT_EQ(o->LineStyle(), grSolid);
    }
    // Three points make 0 to 2 the valid indexes. Reading outside them throws, while SetPoint
    // below quietly does nothing.
    EXPECT_THROW(line->GetPoint(3), RangeError);
    EXPECT_THROW(line->GetPoint(-1), RangeError);
    line->SetPoint(3, 5, 5); // ignored
    line->SetPoint(1, 12.3456, 1);
    EXPECT_EQ(line->GetPoint(1).X, QStringLiteral("12.35"));
    // New points carry the object's evaluator.
    line->Evaluator = [](const QString &) { return 4.0; };
    // A new point's text is "0", which would convert to 0 by itself, so the 4 can come just from
    // the line's evaluator.
    EXPECT_EQ(line->AddPoint().GetX(), 4);
    EXPECT_EQ(AsGraphObject(line)->GetComponent(), line);
    EXPECT_EQ(line->GetCenterIndex(), -1);
    // The circle's centre is point 0 even while it has no points, so the index must be checked
    // against the point count before use.
    EXPECT_EQ(AddDrawnObject<TGraphCircleObject>(t.Graph, {})->GetCenterIndex(), 0);
}

TEST(GraphObject, LabelNamePopup)
{
    TTestGraph t;
    TBoxFormulaRenderer renderer;
    t.Graph.FormulaRenderer = &renderer;
    TTestManager manager;
    manager.Names = {QStringLiteral("f(x)"), QStringLiteral("R&D")};
    auto *line = AddDrawnObject<TGraphLineObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    line->CreateLabel(&manager);
    TGraphObjectLabel *label = line->GetLabel();
    label->ChooseLabel(&manager, 1, 1);
    QMenu *menu = label->NamePopup();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // Qt menus take a single & as the mark of a shortcut letter, so the name is shown with it
    // doubled. The label must still get the plain name, as the check after the trigger shows.
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("R&&D"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(label->Text(), QStringLiteral("R&D"));
    menu->close();

    // Formula labels draw their names as equations; one that does not parse
    // shows the error text.
    manager.Formula = true;
    manager.Names = {QStringLiteral("x^2"), QStringLiteral("bad")};
    auto *circle = AddDrawnObject<TGraphCircleObject>(t.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    circle->CreateLabel(&manager);
    TGraphObjectLabel *formula = circle->GetLabel();
    // The flag was read from the manager when this label was made, so Formula had to be switched
    // on before CreateLabel.
    ASSERT_TRUE(formula->Formula());
    formula->ChooseLabel(&manager, 0, 0);
    QMenu *fmenu = formula->NamePopup();
    ASSERT_EQ(fmenu->actions().size(), 2);
    auto *good = qobject_cast<QWidgetAction *>(fmenu->actions()[0]);
    auto *bad = qobject_cast<QWidgetAction *>(fmenu->actions()[1]);
    ASSERT_TRUE(good && bad);
    EXPECT_EQ(good->defaultWidget()->sizeHint(), QSize(24, 16));
    // Grabbing makes the widget paint itself, which runs the drawing of the error text and not
    // just its size calculation.
    const QImage picture = bad->defaultWidget()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(bad->defaultWidget()->sizeHint().width(), 24);
    // A name that cannot be drawn as an equation can still be chosen, and goes into the label
    // unchanged.
    bad->trigger();
    EXPECT_EQ(formula->Text(), QStringLiteral("bad"));
    fmenu->close();
}

// Enter takes what was typed, Esc the text as it was before the edit; both
// close the box and go no further: the graph, and a window around it (the
// Graph Window, whose Esc is its Cancel), never hear of them.
TEST(GraphObject, EnterAndEscEndTheEditInPlaceAndGoNoFurther)
{
    // Watches the graph, the parent of the edit box. Qt passes a key press that a widget does not
    // accept on to its parent, so a count above 0 means the box let the key through. Returning
    // false leaves the events to run their normal course.
    struct KeyCounter : QObject {
        int Keys = 0;
        bool eventFilter(QObject *, QEvent *Event) override
        {
            Keys += Event->type() == QEvent::KeyPress;
            return false;
        }
    };
    const struct {
        Qt::Key Key;
        const char *Kept;
    } cases[] = {{Qt::Key_Return, "new"}, {Qt::Key_Enter, "new"}, {Qt::Key_Escape, "old"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Key);
        TTestGraph t;
        t.Graph.show();
        KeyCounter above;
        t.Graph.installEventFilter(&above);
        auto *text = AddDrawnObject<TGraphTextObject>(t.Graph, {GraphPt(-5, 5)});
        text->SetText(QStringLiteral("old"));
        TTestManager manager;
        // Needed before the key is sent: the fake manager ends the edit through this pointer, and
        // without it the box would stay open.
        manager.Editing = text;
        ASSERT_TRUE(text->BeginEdit(&manager));
        QLineEdit *edit = text->Editor();
        ASSERT_TRUE(edit);
        edit->setText(QStringLiteral("new"));
        QKeyEvent key(QEvent::KeyPress, k.Key, Qt::NoModifier);
        // sendEvent delivers the key before it returns and does not take ownership, so the event
        // may live on the stack and the results can be checked at once.
        QCoreApplication::sendEvent(edit, &key);
        EXPECT_EQ(manager.EndEdits, 1);
        EXPECT_EQ(text->Text(), QLatin1String(k.Kept));
        EXPECT_EQ(text->Editor(), nullptr);
        EXPECT_EQ(above.Keys, 0);
    }
}

TEST(GraphObject, TextEditedInPlace)
{
    TTestGraph t;
    t.Graph.show();
    auto *text = AddDrawnObject<TGraphTextObject>(t.Graph, {GraphPt(-5, 5)});
    text->SetText(QStringLiteral("old"));
    TTestManager manager;
    manager.Editing = text;
    ASSERT_TRUE(text->BeginEdit(&manager));
    QLineEdit *edit = text->Editor();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->parentWidget(), &t.Graph);
    // A child widget counts as visible just when its parent is shown too, which is why the graph
    // is shown at the start.
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    EXPECT_EQ(edit->x(), text->TextRectAtAnchor().left());
    // The box starts at the text's left edge and runs to the right edge of the graph, leaving room
    // for a text longer than the old one.
    EXPECT_EQ(edit->x() + edit->width(), t.Graph.width());
    // The blanks at both ends are there to be trimmed; the one between the words stays.
    edit->setText(QStringLiteral("  new text "));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_EQ(manager.EndEdits, 1);
    EXPECT_EQ(text->Text(), QStringLiteral("new text"));
    EXPECT_EQ(text->Editor(), nullptr);
    // A label is never edited in place; ending an edit that is not open does nothing.
    text->CreateLabel(&manager);
    EXPECT_FALSE(text->GetLabel()->BeginEdit(&manager));
    text->EndEdit();
    EXPECT_EQ(text->Text(), QStringLiteral("new text"));
    // Freed while editing: the box goes with it.
    ASSERT_TRUE(text->BeginEdit(&manager));
    // A QPointer becomes null when its widget is destroyed, so it can be checked after the text is
    // gone, which a plain pointer could not.
    QPointer<QLineEdit> open = text->Editor();
    // The manager must let go of the text first, or a late EndEditObject would call into a freed
    // object.
    manager.Editing = nullptr;
    t.Graph.FreePart(text);
    // No event loop runs in the test, so a box given to deleteLater would stay alive until its
    // deferred delete is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}
