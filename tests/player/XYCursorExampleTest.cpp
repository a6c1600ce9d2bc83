// The intercept exercise played through the player's composition root: the
// student drags the graph cursor and moves it with the arrow keys on the
// page's graph, the box in the text follows, Enter on the graph asks for the
// check, and after the last try the graph marks the correct point. Review
// data bring the plotted point back into a fresh problem with the same
// verdicts.
#include "HostedExample.h"

#include "graphobjects/FrmXYGrapher.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynObjectManager.h"
#include "objects/ZynEqEditorField.h"
#include "platform/RichControlItem.h"
#include "platform/RichView.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Intercept : public HostedExample {
public:
    explicit Intercept(uint32_t seed) : HostedExample(QStringLiteral("plot-intercept.xml"), seed) {}

    int var(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToDouble()); }
    TZynXYCursor *cursorObject() { return dynamic_cast<TZynXYCursor *>(p.FindObject(QStringLiteral("XC1"))); }
    TZynXYGraphControl *graph()
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("LINE")));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    TZynXYEdit *box() { return liveControl<TZynXYEdit>(p, QStringLiteral("XC1")); }
    QPoint pixel(double x, double y)
    {
        TZynXYGraphControl *g = graph();
        g->RenderIfNeeded();
        return {g->AxisX().ValueToPixel(x), g->AxisY().ValueToPixel(y)};
    }
    // Presses on the cursor and drags it to (x, y).
    void drag(double x, double y)
    {
        TZynXYGraphControl *g = graph();
        TZynXYPointCursor *c = cursorObject()->LiveCursor();
        g->RenderIfNeeded();
        const QPoint from(c->ViewX(), c->ViewY()), to = pixel(x, y);
        QTest::mousePress(g, Qt::LeftButton, {}, from);
        QTest::mouseMove(g, (from + to) / 2);
        QTest::mouseMove(g, to);
        QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    }
    void key(Qt::Key k) { QTest::keyClick(graph(), k); }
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
    QString point(int x, int y) { return QStringLiteral("(%1,%2)").arg(x).arg(y); }
};

bool near(TColor32 Seen, TColor32 Wanted, int Tolerance = 40)
{
    return std::abs(RedComponent(Seen) - RedComponent(Wanted)) < Tolerance &&
           std::abs(GreenComponent(Seen) - GreenComponent(Wanted)) < Tolerance &&
           std::abs(BlueComponent(Seen) - BlueComponent(Wanted)) < Tolerance;
}

// The cursor's disc is drawn at the plotted point, on its own layer.
void expectDiscAt(Intercept &t, double x, double y)
{
    TZynXYGraphControl *g = t.graph();
    TZynXYPointCursor *c = t.cursorObject()->LiveCursor();
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->LocationX(), x);
    EXPECT_DOUBLE_EQ(c->LocationY(), y);
    g->RenderIfNeeded();
    c->Redraw();
    const Bitmap32 *layer = g->BlobLayer(c);
    ASSERT_NE(layer, nullptr);
    const QPoint at = t.pixel(x, y);
    EXPECT_EQ(QPoint(c->ViewX(), c->ViewY()), at);
    EXPECT_TRUE(near(layer->Pixel(at.x(), at.y()), Color32(0, 0, 0))) << std::hex << layer->Pixel(at.x(), at.y());
}

// The answer marker: a disc filled in its background colour inside a ring
// in the marker's colour.
void expectMarkerAt(Intercept &t, double x, double y, TColor32 Ring)
{
    const Bitmap32 &bitmap = t.graph()->RenderIfNeeded();
    const QPoint at = t.pixel(x, y);
    EXPECT_TRUE(near(bitmap.Pixel(at.x(), at.y()), Color32(154, 176, 216), 30));
    int ring = 0;
    for (int dx = -5; dx <= 5; ++dx)
        for (int dy = -5; dy <= 5; ++dy)
            ring += near(bitmap.Pixel(at.x() + dx, at.y() + dy), Ring, 50) ? 1 : 0;
    EXPECT_GE(ring, 3);
}

// The line y = mx + b is drawn blue where nothing lies over it.
void expectLine(Intercept &t)
{
    const int m = t.var("m"), b = t.var("b");
    TZynXYGraphControl *g = t.graph();
    const Bitmap32 &bitmap = g->RenderIfNeeded();
    for (double x : {-1.5, 0.5}) {
        const QPoint at = t.pixel(x, m * x + b);
        bool blue = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                blue |= near(bitmap.Pixel(at.x() + dx, at.y() + dy), Color32(clBlue), 60);
        EXPECT_TRUE(blue) << "line at x = " << x;
    }
}

} // namespace

// Shrinking, the box would make the text after it move back and forth as
// the student moves the cursor.
TEST(XYCursorExample, TheBoxNeverShrinksAgainAndItsItemKeepsItsShift)
{
    Intercept t(7);
    t.p.Display(&t.host);
    t.host.show();
    ASSERT_NE(t.box(), nullptr);
    EXPECT_EQ(t.box()->Shown(), t.point(-4, -4));
    const int wide = t.box()->width();
    ASSERT_GT(wide, 1);
    for (int i = 0; i < 5; ++i) {
        t.key(Qt::Key_Right);
        t.key(Qt::Key_Up);
    }
    EXPECT_EQ(t.box()->Shown(), t.point(1, 1));
    EXPECT_EQ(t.box()->width(), wide);
    EXPECT_EQ(t.box()->minimumWidth(), wide);
    RichView *view = nullptr;
    for (QWidget *w = t.box()->parentWidget(); w && !view; w = w->parentWidget())
        view = qobject_cast<RichView *>(w);
    ASSERT_NE(view, nullptr);
    const RichControlItem *item = TZynObjectManager::FindControlItem(*view, t.box());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->VShift, -1);
    EXPECT_TRUE(item->VShiftAbs);
}

TEST(XYCursorExample, PlotTheInterceptByDragAndKeysAndComeBackWithTheReview)
{
    Intercept t(7);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();
    const int m = t.var("m"), b = t.var("b");
    ASSERT_NE(t.cursorObject(), nullptr) << t.p.Log().join('\n').toStdString();
    ASSERT_NE(t.graph(), nullptr);
    ASSERT_NE(t.box(), nullptr) << t.p.Log().join('\n').toStdString();
    // The cursor starts placed at the start point, which is no answer until
    // it is moved.
    expectDiscAt(t, -4, -4);
    expectLine(t);
    EXPECT_EQ(t.box()->Shown(), t.point(-4, -4));
    EXPECT_EQ(t.cursorObject()->LiveCursor()->State(), TZynXYPointCursor::csPlaced);
    EXPECT_TRUE(t.cursorObject()->Empty());

    // A drag snaps to the tick spacing; the arrow keys move one tick.
    t.drag(1.2, b + 0.9);
    expectDiscAt(t, 1, b + 1);
    EXPECT_FALSE(t.cursorObject()->Empty());
    EXPECT_EQ(t.box()->Shown(), t.point(1, b + 1));
    t.key(Qt::Key_Down);
    expectDiscAt(t, 1, b);
    EXPECT_EQ(t.box()->Shown(), t.point(1, b));
    // Delete is taken by the cursor and does nothing.
    t.key(Qt::Key_Delete);
    expectDiscAt(t, 1, b);
    TZynControlInfo *info = nullptr;
    for (int i = 0; i < t.p.ObjectManager->GetControlInfoCount(); ++i)
        if (t.p.ObjectManager->GetControlInfo(i)->Object == t.cursorObject())
            info = t.p.ObjectManager->GetControlInfo(i);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(t.cursorObject()->GetStatusText(*info),
              QStringLiteral("Use the arrow keys to move the graph cursor, then click Check Answer."));

    // A right slope with a wrong point is wrong.
    t.typeSlope(m);
    EXPECT_FALSE(t.check());
    EXPECT_FALSE(t.cursorObject()->IsCorrect());
    t.p.StoreAnswers();

    // The review data bring the point back into a fresh problem.
    Intercept again(12345);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.var("m"), m);
    EXPECT_EQ(again.var("b"), b);
    expectDiscAt(again, 1, b);
    EXPECT_EQ(again.box()->Shown(), again.point(1, b));
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));
    again.typeSlope(m);
    EXPECT_FALSE(again.check());

    // The left arrow puts the point on the intercept; Enter on the graph
    // asks for the check, which the host runs once the key is handled.
    t.key(Qt::Key_Left);
    expectDiscAt(t, 0, b);
    t.typeSlope(m);
    t.graph()->setFocus();
    t.key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.p.Run().State, complete) << t.feedback.join(" | ").toStdString();
    EXPECT_TRUE(t.cursorObject()->IsCorrect());
    // The answer is final: the cursor is gone and a black marker sits on it.
    EXPECT_EQ(t.cursorObject()->LiveCursor(), nullptr);
    TZynXYCursorMarker *marker = t.cursorObject()->LiveMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->SymbolColor(), TColor(clBlack));
    EXPECT_DOUBLE_EQ(marker->LocationX(), 0);
    EXPECT_DOUBLE_EQ(marker->LocationY(), b);
    expectMarkerAt(t, 0, b, Color32(0, 0, 0));
    const QPoint at = t.pixel(0, b);
    // A right answer shows no popup.
    QTest::mouseMove(t.graph(), at);
    EXPECT_EQ(t.cursorObject()->HintForm(), nullptr);
}

TEST(XYCursorExample, AWrongFinalPointIsMarkedRedWithTheResponseOnHover)
{
    Intercept t(3);
    t.p.Display(&t.host);
    t.host.show();
    const int m = t.var("m"), b = t.var("b");
    const QPointer<TZynXYEdit> box = t.box();
    ASSERT_NE(box, nullptr);
    t.drag(2, 2);
    expectDiscAt(t, 2, 2);
    t.typeSlope(m);
    for (int i = 0; i < 10 && t.p.Run().State == waitinginput; ++i) {
        // Each try another answer than the last one checked: (2,2), (2,1),
        // and (2,2) again for the last try.
        if (i > 0)
            t.drag(2, i % 2 ? 1 : 2);
        t.check();
    }
    ASSERT_NE(t.p.Run().State, waitinginput);
    EXPECT_FALSE(t.cursorObject()->IsCorrect());
    EXPECT_EQ(t.cursorObject()->LiveCursor(), nullptr);
    TZynXYCursorMarker *marker = t.cursorObject()->LiveMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->SymbolColor(), TColor(0x2423BF));
    EXPECT_DOUBLE_EQ(marker->LocationX(), 0);
    EXPECT_DOUBLE_EQ(marker->LocationY(), b);
    // The completed box shows the correct point as plainly as a completed
    // answer field shows its answer: dark on the answered colour.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Shown(), t.point(0, b));
    EXPECT_EQ(box->Color(), t.p.AnsweredColor);
    EXPECT_GE(inkContrast(*box), 4.5);
    expectMarkerAt(t, 0, b, Color32(191, 35, 36));
    const QPoint at = t.pixel(0, b);
    // The pointer on the marker shows what the student answered.
    QTest::mouseMove(t.graph(), at + QPoint(20, 20));
    QTest::mouseMove(t.graph(), at);
    ASSERT_NE(t.cursorObject()->HintForm(), nullptr);
    EXPECT_EQ(t.cursorObject()->HintForm()->Response(), QStringLiteral("(2,2)"));
    EXPECT_EQ(t.cursorObject()->HintForm()->pos(), t.graph()->mapToGlobal(at + QPoint(10, 10)));
    QTest::mouseMove(t.graph(), at + QPoint(30, 30));
    EXPECT_EQ(t.cursorObject()->HintForm(), nullptr);
}

TEST(XYCursorExample, TheEnlargedWindowHandsThePointBackOnOKOnly)
{
    Intercept t(7);
    t.p.Display(&t.host);
    const int b = t.var("b");
    auto *graph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("LINE")));
    ASSERT_NE(graph, nullptr);
    for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("OK")}) {
        QStringList prompts;
        QString readout;
        t.prompt.AnswerModal = [&](PromptWindow &w) {
            auto *form = dynamic_cast<TFrmXYGrapher *>(&w);
            if (!form)
                return 0;
            EXPECT_TRUE(form->HasCursor());
            EXPECT_EQ(form->Actions(), (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
            form->show();
            prompts.append(form->Text());
            TZynXYPointCursor *c = form->Cursor();
            EXPECT_DOUBLE_EQ(c->LocationX(), -4);
            form->GraphControl->SetFocusedBlob(c);
            prompts.append(form->Text());
            QTest::keyClick(form->GraphControl, Qt::Key_Right);
            QTest::keyClick(form->GraphControl, Qt::Key_Up);
            readout = form->Position();
            form->GraphControl->SetFocusedBlob(nullptr);
            prompts.append(form->Text());
            w.Trigger(answer);
            return w.Result();
        };
        graph->EnlargeCurrent();
        EXPECT_EQ(prompts, (QStringList{QStringLiteral("Click on the graph or use the arrow keys to plot a point."),
                                        QStringLiteral("Click on the graph or use the arrow keys to plot a point."),
                                        QStringLiteral("Click on the point to select it.")}));
        EXPECT_EQ(readout, QStringLiteral("(-3,-3) "));
        const double x = answer == QLatin1String("OK") ? -3 : -4;
        expectDiscAt(t, x, x);
        EXPECT_EQ(t.box()->Shown(), t.point(int(x), int(x)));
    }
    (void)b;
}

// The enlarged graph says a click on it plots the point: a click moves the
// placed point there (snapped to the grid), the readout follows, and OK
// hands the point back to the page and its box.
TEST(XYCursorExample, AClickInTheEnlargedWindowPlotsThePoint)
{
    Intercept t(7);
    t.p.Display(&t.host);
    t.host.show();
    auto *graph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("LINE")));
    ASSERT_NE(graph, nullptr);
    QStringList prompts, readouts;
    t.prompt.AnswerModal = [&](PromptWindow &w) {
        auto *form = dynamic_cast<TFrmXYGrapher *>(&w);
        if (!form)
            return 0;
        form->show();
        prompts.append(form->Text());
        TZynXYGraphControl *g = form->GraphControl;
        g->RenderIfNeeded();
        const QPoint at(g->AxisX().ValueToPixel(2.1), g->AxisY().ValueToPixel(2.9));
        QTest::mouseMove(g, at);
        QTest::mousePress(g, Qt::LeftButton, {}, at);
        QTest::mouseRelease(g, Qt::LeftButton, {}, at);
        readouts.append(form->Position());
        prompts.append(form->Text());
        w.Trigger(QStringLiteral("OK"));
        return w.Result();
    };
    graph->EnlargeCurrent();
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("Click on the graph or use the arrow keys to plot a point."),
                                    QStringLiteral("Click on the graph or use the arrow keys to plot a point.")}));
    EXPECT_EQ(readouts, QStringList{QStringLiteral("(2,3) ")});
    expectDiscAt(t, 2, 3);
    EXPECT_EQ(t.box()->Shown(), t.point(2, 3));
}
