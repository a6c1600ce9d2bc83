// The XY cursor, its point list, its point cursor and the enlarged graph
// window on a problem built through the composition root: the element and
// its points read and written, the check table, the values and solution
// texts, review data (also unreadable ones), the status texts, the box, the
// number-line mode, the cursor's look in each state, the window's readout
// and prompts, and the markers of a finished object on screen and in print.
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/FrmXYGrapher.h"
#include "graphobjects/ZynPointList.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

const QByteArray Graph = "<xygraph name=\"G\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/>"
                         "<yaxis min=\"-5\" max=\"5\" tickspacing=\"0.5\"/></xygraph>";

struct Cursors {
    explicit Cursors(const QByteArray &objects, bool WithGraph = true)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&fake);
        p.SetPrompt(&prompt);
        QByteArray doc = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                         "</constraint></var>" +
                         (WithGraph ? Graph : QByteArray()) + objects + "</objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
        p.ObjectManager->EvaluateVariables();
    }
    TZynXYCursor *xc() { return dynamic_cast<TZynXYCursor *>(p.FindObject(QStringLiteral("XC1"))); }
    TZynXYGraph *graph() { return dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("G"))); }
    // The graph's control, then the cursor's box of Kind.
    void display(const QString &Kind = {})
    {
        if (graph() && !control) {
            control.reset(dynamic_cast<TZynXYGraphControl *>(graph()->CreateControl(nullptr, {}, {})));
            control->SetMetrics(&fake);
            control->resize(300, 300);
            int shift = 0;
            graph()->UpdateControl(nullptr, control.get(), shift);
            control->RenderIfNeeded();
        }
        box.reset(dynamic_cast<TZynXYEdit *>(xc()->CreateControl(nullptr, {}, Kind)));
        int shift = 0;
        xc()->UpdateControl(nullptr, box.get(), shift);
        info = std::make_unique<TZynControlInfo>(box.get(), xc(), nullptr, Kind, 0, 0);
    }
    int check() { return xc()->CheckAnswer(*info); }
    QString status() { return xc()->GetStatusText(*info); }

    FakeFontMetrics fake;
    RecordingPrompt prompt;
    TZynProblem p;
    std::unique_ptr<TZynXYGraphControl> control;
    std::unique_ptr<TZynXYEdit> box;
    std::unique_ptr<TZynControlInfo> info;
};

XmlDocument parse(const QByteArray &Text)
{
    XmlParser parser;
    return parser.parse(Text);
}

bool near(TColor32 Seen, TColor32 Wanted)
{
    return std::abs(RedComponent(Seen) - RedComponent(Wanted)) < 30 &&
           std::abs(GreenComponent(Seen) - GreenComponent(Wanted)) < 30 &&
           std::abs(BlueComponent(Seen) - BlueComponent(Wanted)) < 30;
}

// The point cursors on a graph (the drawing manager keeps a hidden blob of
// its own there).
int pointCursorCount(TKivCustomGraph &Graph)
{
    int n = 0;
    for (int i = 0; i < Graph.GetBlobCount(); ++i)
        n += dynamic_cast<TZynXYPointCursor *>(Graph.GetBlob(i)) != nullptr;
    return n;
}

} // namespace

TEST(XYPointList, ReadsEveryPtElementInAnyCaseAndAppendsOnASecondLoad)
{
    Cursors c("");
    TZynPointList list(&c.p);
    XmlDocument doc = parse("<points><pt x=\"~A\" y=\"1\"/>some text<PT x=\"2\"/><other/><pt y=\"3\"/></points>");
    list.LoadFromXML(doc.documentElement());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetPoint(0)->X.Evaluate().ToDouble(), 4);
    // A missing attribute is an empty text, which is 0.
    EXPECT_EQ(list.GetPoint(1)->Y.Evaluate().ToDouble(), 0);
    EXPECT_EQ(list.GetPoint(2)->X.Evaluate().ToDouble(), 0);
    list.LoadFromXML(doc.documentElement());
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.GetPoint(3)->X.Text(), QStringLiteral("~A"));
    XmlDocument out;
    XmlNode e = out.createDocumentElement(QStringLiteral("points"));
    list.SaveToXML(e);
    EXPECT_EQ(e.childElements().size(), 6);
    EXPECT_EQ(e.childElements()[1].attribute(QStringLiteral("y")), QString());
    EXPECT_TRUE(e.childElements()[1].hasAttribute(QStringLiteral("y")));
}

TEST(XYCursorObject, ReadsAndWritesItsElement)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" format=\"#.#\" startx=\"1\" starty=\"~A\" clear=\"1\" show=\"1\" "
              "customcorrectanswer=\"1\" customanswerx=\"~A\" customanswery=\"b\"><points><pt x=\"0\" y=\"~A\"/>"
              "</points></xycursor><xycursor name=\"XC2\"/>");
    EXPECT_EQ(writtenElement(*c.xc()),
              QStringLiteral("<xycursor name=\"XC1\" graph=\"G\" format=\"#.#\" startx=\"1\" starty=\"~A\" clear=\"1\" "
                             "show=\"1\" customcorrectanswer=\"1\" customanswerx=\"~A\" customanswery=\"b\">"
                             "<points><pt x=\"0\" y=\"~A\"/></points></xycursor>"));
    // Without "show" the box is hidden; nothing but the name is written.
    EXPECT_EQ(writtenElement(*c.p.FindObject(QStringLiteral("XC2"))), QStringLiteral("<xycursor name=\"XC2\"/>"));
    EXPECT_EQ(c.xc()->GetValueText(), QStringLiteral("(?,?)"));
    EXPECT_EQ(c.xc()->GetSolutionsText(), QStringLiteral("(0,~A)"));
    EXPECT_EQ(c.xc()->GetSolutionValuesText(), QStringLiteral("(0.0,4.0)"));
    // A fresh object starts at its start point.
    EXPECT_EQ(c.xc()->ResponseX, 1);
    EXPECT_EQ(c.xc()->ResponseY, 4);
}

TEST(XYCursorObject, ChecksThePlottedPointAgainstEveryCorrectPoint)
{
    struct Case {
        const char *points;
        double x, y;
        int result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"<pt x=\"3\" y=\"4\"/>", 3, 4, zynRight},
        {"<pt x=\"3\" y=\"4\"/>", 3, 4.00000001, zynRight},
        {"<pt x=\"3\" y=\"4\"/>", 3, 4.001, zynWrong},
        {"", 0, 0, zynWrong},
        {"<pt x=\"1\" y=\"1\"/><pt x=\"3\" y=\"~A\"/>", 3, 4, zynRight},
        {"<pt x=\"0\" y=\"0\"/>", nan, 0, zynWrong},
    };
    for (const Case &k : cases) {
        Cursors c(QByteArray("<xycursor name=\"XC1\"><points>") + k.points + "</points></xycursor>");
        c.display();
        c.xc()->ResponseX = k.x;
        c.xc()->ResponseY = k.y;
        c.xc()->Moves.SetMoved(true);
        EXPECT_EQ(c.check(), k.result) << k.points << " " << k.y;
        EXPECT_EQ(c.xc()->IsCorrect(), k.result == zynRight);
        EXPECT_EQ(c.xc()->Score, k.result == zynRight ? c.xc()->GetPoints() : 0);
    }
    // A point never moved is no answer, even where it starts on a right one.
    Cursors c("<xycursor name=\"XC1\" startx=\"3\" starty=\"4\"><points><pt x=\"3\" y=\"4\"/></points></xycursor>");
    c.display();
    EXPECT_EQ(c.check(), zynNothingEntered);
    EXPECT_FALSE(c.xc()->IsCorrect());
    EXPECT_EQ(c.xc()->Score, 0);
}

TEST(XYCursorObject, ReviewDataComeBackAndUnreadableOnesAreReported)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" startx=\"-1\"><points><pt x=\"2\" y=\"~A\"/></points></xycursor>");
    EXPECT_EQ(c.xc()->ResponseX, -1);
    EXPECT_EQ(c.xc()->ResponseY, 0);
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("r"));
    // A point never moved is no answer: nothing is kept.
    EXPECT_TRUE(c.xc()->SaveReviewData(root).isNull());
    c.xc()->ResponseX = 2;
    c.xc()->ResponseY = 4.5;
    c.xc()->Moves.SetMoved(true);
    XmlNode data = c.xc()->SaveReviewData(root);
    EXPECT_EQ(data.attribute(QStringLiteral("valuey")), QStringLiteral("4.5"));

    Cursors again("<xycursor name=\"XC1\" graph=\"G\" startx=\"-1\"><points><pt x=\"2\" y=\"~A\"/></points></xycursor>");
    again.xc()->LoadReviewData(data);
    again.xc()->Evaluate();
    EXPECT_EQ(again.xc()->ResponseX, 2);
    EXPECT_EQ(again.xc()->ResponseY, 4.5);
    EXPECT_TRUE(again.xc()->Moves.Moved());
    again.display();
    EXPECT_DOUBLE_EQ(again.xc()->LiveCursor()->LocationY(), 4.5);
    EXPECT_EQ(again.check(), zynWrong);

    for (const char *bad : {"<data valuex=\"nan\" valuey=\"1\"/>", "<data valuex=\"1\" valuey=\"inf\"/>",
                            "<data valuex=\"0x10\" valuey=\"1\"/>", "<data valuex=\"1\"/>"}) {
        Cursors broken("<xycursor name=\"XC1\" startx=\"-1\" starty=\"2\"/>");
        XmlDocument doc = parse(bad);
        broken.xc()->LoadReviewData(doc.documentElement());
        broken.xc()->Evaluate();
        EXPECT_FALSE(broken.xc()->Checked()) << bad;
        EXPECT_FALSE(broken.xc()->Moves.Moved()) << bad;
        EXPECT_EQ(broken.xc()->ResponseX, -1);
        EXPECT_EQ(broken.xc()->ResponseY, 2);
        // One line for the review data (the bare cursor's missing graph is
        // told at load too).
        const QStringList review = broken.p.Messages.filter(QStringLiteral("[Warning] The review data of XC1"));
        EXPECT_EQ(review.size(), 1) << bad << "\n" << broken.p.Messages.join('\n').toStdString();
    }
}

TEST(XYCursorObject, TheBoxShowsThePointAndTheStatusLineInstructs)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" show=\"1\" format=\"#.#\" startx=\"1\" starty=\"2.5\"/>");
    c.display();
    TZynXYPointCursor *cursor = c.xc()->LiveCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->State(), TZynXYPointCursor::csPlaced);
    EXPECT_EQ(c.box->Shown(), QStringLiteral("(1.0,2.5)"));
    EXPECT_GT(c.box->width(), 0);
    // Where the point starts is no answer until it is moved.
    EXPECT_TRUE(c.xc()->Empty());
    // The point is its graph's, but the keys are elsewhere: the arrows would
    // move nothing, and the status line says how to take the point.
    EXPECT_EQ(c.status(), QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting."));
    c.control->setFocus();
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to move the graph cursor, then click Check Answer."));
    c.p.TestMode = true;
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to move the graph cursor."));
    c.control->SetFocusedBlob(nullptr);
    EXPECT_EQ(c.status(), QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting."));
    cursor->SetState(TZynXYPointCursor::csPlacing);
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to move the graph cursor, then press enter to plot a point."));
    // Enter places a cursor being placed; Delete does nothing.
    c.control->setFocus();
    QTest::keyClick(c.control.get(), Qt::Key_Return);
    EXPECT_EQ(cursor->State(), TZynXYPointCursor::csPlaced);
    QTest::keyClick(c.control.get(), Qt::Key_Delete);
    EXPECT_NE(c.xc()->LiveCursor(), nullptr);
    // A second live box while the cursor exists is an error, but is made.
    c.p.TestMode = false;
    std::unique_ptr<QWidget> second(c.xc()->CreateControl(nullptr, {}, {}));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(c.prompt.texts, QStringList{QStringLiteral("Attempt to create to XY-Cursors at the same time.")});
    // A test lays out all of its steps at once: there a second place is no
    // error.
    c.p.TestMode = true;
    std::unique_ptr<QWidget> third(c.xc()->CreateControl(nullptr, {}, {}));
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(c.prompt.texts, QStringList{QStringLiteral("Attempt to create to XY-Cursors at the same time.")});
}

// Without "format" each coordinate is shown as precisely as the point's step
// along its axis needs: the y axis steps by 0.5, the x axis by 1.
TEST(XYCursorObject, WithoutFormatEachCoordinateIsShownAsPreciselyAsItsStepNeeds)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" show=\"1\" startx=\"1\" starty=\"2.5\"><points>"
              "<pt x=\"-3\" y=\"0.5\"/></points></xycursor>");
    c.display();
    EXPECT_EQ(c.box->Shown(), QStringLiteral("(1,2.5)"));
    EXPECT_EQ(c.xc()->GetResponse().ToString(), QStringLiteral("(1,2.5)"));
    EXPECT_EQ(c.xc()->GetOutput().ToString(), QStringLiteral("(-3,0.5)"));
    EXPECT_EQ(c.xc()->GetSolutionValuesText(), QStringLiteral("(-3,0.5)"));
}

TEST(XYCursorObject, WithoutShowTheBoxIsHiddenButTheCursorWorks)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" startx=\"1\" starty=\"1\"/>");
    c.display();
    EXPECT_EQ(c.box->size(), QSize(0, 0));
    ASSERT_NE(c.xc()->LiveCursor(), nullptr);
    QTest::keyClick(c.control.get(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(c.xc()->ResponseY, 1.5);
    EXPECT_FALSE(c.status().isEmpty());
}

TEST(XYCursorObject, ANameThatIsNoGraphLeavesTheCursorOff)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"A\" show=\"1\"/>");
    c.display();
    EXPECT_EQ(c.xc()->LiveCursor(), nullptr);
    EXPECT_EQ(c.status(), QString());
    EXPECT_EQ(c.box->Shown(), QString());
}

TEST(XYCursorObject, ACustomCorrectAnswerIsShownExpandedWhileThePointsAreChecked)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" customcorrectanswer=\"1\" customanswerx=\"~A\" customanswery=\"b\">"
              "<points><pt x=\"1\" y=\"1\"/></points></xycursor>");
    c.display(QStringLiteral("output"));
    EXPECT_EQ(c.box->Shown(), QStringLiteral("(4,b)"));
    c.display();
    c.xc()->LiveCursor()->MoveTo(bsTracking, 1, 1);
    EXPECT_EQ(c.check(), zynRight);
}

TEST(XYCursorObject, FinishingMarksTheCorrectPointAndPrintsOnThePrintCopy)
{
    Cursors c("<xycursor name=\"XC1\" graph=\"G\" show=\"1\"><points><pt x=\"2\" y=\"~A\"/></points></xycursor>");
    c.display();
    c.xc()->LiveCursor()->MoveTo(bsTracking, -1, -1);
    EXPECT_EQ(c.check(), zynWrong);
    c.xc()->Finish(*c.info);
    EXPECT_EQ(c.xc()->LiveCursor(), nullptr);
    EXPECT_EQ(pointCursorCount(*c.control), 0);
    TZynXYCursorMarker *marker = c.xc()->LiveMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Tag, -1);
    EXPECT_DOUBLE_EQ(marker->LocationX(), 2);
    EXPECT_DOUBLE_EQ(marker->LocationY(), 4);
    EXPECT_NE(marker->SymbolColor(), TColor(clBlack));
    EXPECT_FALSE(c.graph()->ZoomDisabled);
    // The graph rebuilt keeps the marker; freeing it is noticed.
    int shift = 0;
    c.graph()->UpdateControl(nullptr, c.control.get(), shift);
    EXPECT_EQ(c.xc()->LiveMarker(), marker);
    c.control->FreePart(marker);
    EXPECT_EQ(c.xc()->LiveMarker(), nullptr);

    // Printing: the print copy of the graph gets its own marker and the box
    // shows the correct point.
    c.p.Printing = true;
    std::unique_ptr<TZynXYGraphControl> print(dynamic_cast<TZynXYGraphControl *>(c.graph()->CreateControl(nullptr, {}, {})));
    print->SetMetrics(&c.fake);
    c.graph()->UpdateControl(nullptr, print.get(), shift);
    std::unique_ptr<TZynXYEdit> box(dynamic_cast<TZynXYEdit *>(c.xc()->CreateControl(nullptr, {}, {})));
    c.xc()->UpdateControl(nullptr, box.get(), shift);
    ASSERT_NE(c.xc()->PrintMarker(), nullptr);
    EXPECT_EQ(c.xc()->PrintMarker()->GetGraph(), print.get());
    EXPECT_EQ(c.xc()->PrintCursor(), nullptr);
    // Without "format" y is shown to the half steps of its axis.
    EXPECT_EQ(box->Shown(), QStringLiteral("(2,4.0)"));
    // The print copy freed first: the object forgets its marker.
    print.reset();
    EXPECT_EQ(c.xc()->PrintMarker(), nullptr);
}

TEST(XYPointCursor, NumberLineModeGoesOneStepPastEitherEnd)
{
    TZynXYGraphControl g;
    g.resize(300, 100);
    g.AxisX().SetRange(0, 10);
    g.RenderIfNeeded();
    auto *c = g.AddPart(std::make_unique<TZynXYPointCursor>());
    c->SetNumberLineMode(true);
    c->SetSnapIntervalX(1);
    const double d = g.AxisX().PixelsToLength(10);
    c->MoveTo(bsDragged, 15, 3);
    EXPECT_DOUBLE_EQ(c->LocationX(), 10 + d);
    EXPECT_EQ(c->LocationY(), 0);
    c->MoveTo(bsDragged, -0.5, 2);
    EXPECT_DOUBLE_EQ(c->LocationX(), -d);
    c->MoveTo(bsDragged, 4.4, 2);
    EXPECT_DOUBLE_EQ(c->LocationX(), 4);
    EXPECT_EQ(c->LocationY(), 0);
    // No guide lines on a number line.
    c->SetState(TZynXYPointCursor::csPlacing);
    EXPECT_FALSE(c->ShowVertLine());
}

TEST(XYPointCursor, DrawsGreyWhilePlacingAYellowRingWithFocusAndBlackPlaced)
{
    TZynXYGraphControl g;
    g.resize(200, 200);
    g.AxisX().SetRange(-5, 5);
    g.AxisY().SetRange(-5, 5);
    auto *c = g.AddPart(std::make_unique<TZynXYPointCursor>());
    c->MoveTo(bsTracking, 1, 1);
    auto pixel = [&](int dx) {
        g.RenderIfNeeded();
        c->Redraw();
        return g.BlobLayer(c)->Pixel(c->ViewX() + dx, c->ViewY());
    };
    EXPECT_TRUE(near(pixel(0), Color32(153, 153, 153)));
    EXPECT_EQ(c->Size(), 3);
    EXPECT_TRUE(c->ShowVertLine());
    c->SetState(TZynXYPointCursor::csPlaced);
    g.SetFocusedBlob(c);
    EXPECT_EQ(c->Size(), 5);
    EXPECT_TRUE(near(pixel(0), Color32(0, 0, 0)));
    EXPECT_TRUE(near(pixel(4), Color32(255, 203, 90)));
    g.SetFocusedBlob(nullptr);
    EXPECT_EQ(c->Size(), 3);
    EXPECT_FALSE(c->ShowVertLine());
    EXPECT_TRUE(near(pixel(0), Color32(0, 0, 0)));
    EXPECT_EQ(pixel(5) >> 24, 0u);
}

TEST(XYGrapherWindow, ReadoutAndPromptsFollowTheCursor)
{
    TFrmXYGrapher form;
    EXPECT_EQ(form.Actions(), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(form.btnCancel->isHidden());
    form.GraphControl->resize(300, 300);
    form.GraphControl->AxisX().SetRange(-5, 5);
    form.GraphControl->AxisY().SetRange(-5, 5);
    form.GraphControl->RenderIfNeeded();
    form.SetHasCursor(true);
    ASSERT_TRUE(form.HasCursor());
    EXPECT_FALSE(form.btnCancel->isHidden());
    TZynXYPointCursor *c = form.Cursor();
    c->MoveTo(bsTracking, 2.5, 3);
    EXPECT_EQ(form.Position(), QStringLiteral("(2.5,3) "));
    form.NumberFormat = QStringLiteral("#.##");
    c->MoveTo(bsTracking, 1, -2);
    EXPECT_EQ(form.Position(), QStringLiteral("(1.00,-2.00) "));
    form.SetShowPosition(false);
    c->MoveTo(bsTracking, 0, 0);
    EXPECT_EQ(form.Position(), QStringLiteral("(1.00,-2.00) "));
    // Placing: Enter places, the next Enter closes with OK.
    form.UpdatePrompt();
    EXPECT_EQ(form.Text(), QStringLiteral("Click on the graph to plot a point."));
    int key = Qt::Key_Return;
    form.GraphKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(c->State(), TZynXYPointCursor::csPlaced);
    EXPECT_EQ(form.Text(), QStringLiteral("Click on the point to select it."));
    key = Qt::Key_Delete;
    form.GraphKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(form.IsOpen());
    key = Qt::Key_Return;
    form.GraphKeyDown(key);
    EXPECT_EQ(form.Result(), 1);
    form.SetHasCursor(false);
    EXPECT_EQ(form.Cursor(), nullptr);
    EXPECT_EQ(pointCursorCount(*form.GraphControl), 0);
}
