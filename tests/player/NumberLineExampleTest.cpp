// The interval exercise played through the player's composition root: the
// number line shows the interval's bar between its random ends with an open
// and a filled end mark and the end values above; the student drags the
// cursor, moves it with the arrow keys and presses Enter on the line, the
// box in the text follows, and after the final check a marker stands on the
// line (black at a right answer, red at the closed end after a wrong one,
// with the student's value on hover). Review data bring the value, also an
// infinity, back into a fresh problem with the same verdict.
#include "HostedExample.h"

#include "engine/ZynResponseHint.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/FrmNumberLineGrapher.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynNumberLine.h"
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynXYPointCursor.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Interval : public HostedExample {
public:
    explicit Interval(uint32_t seed) : HostedExample(QStringLiteral("number-line-interval.xml"), seed) {}

    int var(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToDouble()); }
    TZynNumberLineCursor *cursorObject()
    {
        return dynamic_cast<TZynNumberLineCursor *>(p.FindObject(QStringLiteral("NC1")));
    }
    TKivNumberLine *line()
    {
        auto *nl = dynamic_cast<TZynNumberLine *>(p.FindObject(QStringLiteral("LINE")));
        TKivNumberLine *w = nl ? nl->GetCurrentControl() : nullptr;
        return w && host.isAncestorOf(w) ? w : nullptr;
    }
    TZynNumberLineEdit *box() { return liveControl<TZynNumberLineEdit>(p, QStringLiteral("NC1")); }
    QPoint pixel(double x)
    {
        TKivNumberLine *l = line();
        l->RenderIfNeeded();
        return {l->AxisX().ValueToPixel(x), l->AxisY().ValueToPixel(0)};
    }
    // Presses on the cursor and drags it to the pixel of x.
    void drag(QPoint to)
    {
        TKivNumberLine *l = line();
        TZynXYPointCursor *c = cursorObject()->ScreenCursor();
        l->RenderIfNeeded();
        const QPoint from(c->ViewX(), c->ViewY());
        QTest::mousePress(l, Qt::LeftButton, {}, from);
        QTest::mouseMove(l, (from + to) / 2);
        QTest::mouseMove(l, to);
        QTest::mouseRelease(l, Qt::LeftButton, {}, to);
    }
    void key(Qt::Key k) { QTest::keyClick(line(), k); }
    // Enter on the line asks for the check, which the host runs once the key is handled.
    void enter()
    {
        line()->setFocus();
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

bool near(TColor32 Seen, TColor32 Wanted, int Tolerance = 40)
{
    return std::abs(RedComponent(Seen) - RedComponent(Wanted)) < Tolerance &&
           std::abs(GreenComponent(Seen) - GreenComponent(Wanted)) < Tolerance &&
           std::abs(BlueComponent(Seen) - BlueComponent(Wanted)) < Tolerance;
}

const TColor32 Blue32 = Color32(0, 0, 255);

// The bar lies between the ends, the open end is a ring around the plot
// colour, the closed end is filled, and both end values stand above them.
void expectInterval(Interval &t, int a, int b)
{
    TKivNumberLine *l = t.line();
    const Bitmap32 &bitmap = l->RenderIfNeeded();
    const int y = t.pixel(0).y();
    for (double x = a + 0.5; x < b; x += 1)
        EXPECT_TRUE(near(bitmap.Pixel(t.pixel(x).x(), y + 1), Blue32)) << "bar at " << x;
    EXPECT_FALSE(near(bitmap.Pixel(t.pixel(a - 0.5).x(), y + 1), Blue32));
    EXPECT_FALSE(near(bitmap.Pixel(t.pixel(b + 0.5).x(), y + 1), Blue32));
    EXPECT_TRUE(near(bitmap.Pixel(t.pixel(a).x(), y), Color32(255, 255, 255), 30)) << "open end";
    EXPECT_TRUE(near(bitmap.Pixel(t.pixel(a).x() - 4, y), Blue32, 90)) << "open end's ring";
    EXPECT_TRUE(near(bitmap.Pixel(t.pixel(b).x(), y), Blue32)) << "closed end";
    for (int end : {a, b}) {
        int above = 0;
        for (int dx = -10; dx <= 10; ++dx)
            for (int row = 0; row < y - 5; ++row)
                above += near(bitmap.Pixel(t.pixel(end).x() + dx, row), Blue32, 90) ? 1 : 0;
        EXPECT_GT(above, 0) << "label of " << end;
    }
}

// The cursor's disc is drawn at the value, on its own layer.
void expectDiscAt(Interval &t, double x)
{
    TKivNumberLine *l = t.line();
    TZynXYPointCursor *c = t.cursorObject()->ScreenCursor();
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->LocationX(), x);
    l->RenderIfNeeded();
    c->Redraw();
    const Bitmap32 *layer = l->BlobLayer(c);
    ASSERT_NE(layer, nullptr);
    const QPoint at = std::isinf(x) ? QPoint(c->ViewX(), c->ViewY()) : t.pixel(x);
    EXPECT_EQ(QPoint(c->ViewX(), c->ViewY()), at);
    EXPECT_GT(AlphaComponent(layer->Pixel(at.x(), at.y())), 128);
    EXPECT_TRUE(near(layer->Pixel(at.x(), at.y()), Color32(0, 0, 0), 60)) << std::hex << layer->Pixel(at.x(), at.y());
}

// The answer marker: a disc in its background colour inside a ring of Ring.
void expectMarkerAt(Interval &t, double x, TColor32 Ring)
{
    const Bitmap32 &bitmap = t.line()->RenderIfNeeded();
    const QPoint at = t.pixel(x);
    EXPECT_TRUE(near(bitmap.Pixel(at.x(), at.y()), Color32(154, 176, 216), 30));
    int ring = 0;
    for (int dx = -5; dx <= 5; ++dx)
        for (int dy = -5; dy <= 5; ++dy)
            ring += near(bitmap.Pixel(at.x() + dx, at.y() + dy), Ring, 50) ? 1 : 0;
    EXPECT_GE(ring, 3);
}

} // namespace

TEST(NumberLineExample, TheValueBoxNeverShrinksAgain)
{
    Interval t(7);
    t.p.Display(&t.host);
    t.host.show();
    ASSERT_NE(t.box(), nullptr);
    EXPECT_EQ(t.box()->Shown(), QStringLiteral("0"));
    const int narrow = t.box()->width();
    for (int i = 0; i < 3; ++i)
        t.key(Qt::Key_Left);
    ASSERT_EQ(t.box()->Shown(), QStringLiteral("-3"));
    const int wide = t.box()->width();
    EXPECT_GE(wide, narrow);
    for (int i = 0; i < 3; ++i)
        t.key(Qt::Key_Right);
    EXPECT_EQ(t.box()->Shown(), QStringLiteral("0"));
    EXPECT_EQ(t.box()->width(), wide);
    EXPECT_EQ(t.box()->minimumWidth(), wide);
}

TEST(NumberLineExample, PlaceTheClosedEndByDragKeysAndEnterAndComeBackWithTheReview)
{
    Interval t(7);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();
    const int a = t.var("a"), b = t.var("b");
    ASSERT_NE(t.cursorObject(), nullptr) << t.p.Log().join('\n').toStdString();
    ASSERT_NE(t.line(), nullptr) << t.p.Log().join('\n').toStdString();
    ASSERT_NE(t.box(), nullptr);
    // The line spans the text and shows the interval (a, b].
    EXPECT_GT(t.line()->width(), 400);
    expectInterval(t, a, b);
    // The cursor starts placed at 0, which is no answer until it is moved.
    expectDiscAt(t, 0);
    EXPECT_EQ(t.box()->Shown(), QStringLiteral("0"));
    EXPECT_TRUE(t.cursorObject()->Empty());

    // A drag snaps to the ticks; the arrow keys move one tick.
    t.drag(t.pixel(b + 0.3));
    expectDiscAt(t, b);
    EXPECT_FALSE(t.cursorObject()->Empty());
    EXPECT_EQ(t.box()->Shown(), QString::number(b));
    t.key(Qt::Key_Left);
    expectDiscAt(t, b - 1);
    EXPECT_EQ(t.box()->Shown(), QString::number(b - 1));

    // Enter on the placed point checks: one less than the end is wrong.
    t.enter();
    EXPECT_EQ(t.p.Run().State, waitinginput);
    EXPECT_FALSE(t.cursorObject()->IsCorrect());
    EXPECT_TRUE(t.cursorObject()->Checked());
    t.p.StoreAnswers();

    // The review data bring the value back into a fresh problem.
    Interval again(12345);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    again.host.show();
    EXPECT_EQ(again.var("a"), a);
    EXPECT_EQ(again.var("b"), b);
    expectInterval(again, a, b);
    expectDiscAt(again, b - 1);
    EXPECT_EQ(again.box()->Shown(), QString::number(b - 1));
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));
    again.enter();
    EXPECT_FALSE(again.cursorObject()->IsCorrect());

    // The right value: the answer is final, the point is gone and a black
    // marker stands at the value.
    t.key(Qt::Key_Right);
    t.enter();
    EXPECT_EQ(t.p.Run().State, complete) << t.feedback.join(" | ").toStdString();
    EXPECT_TRUE(t.cursorObject()->IsCorrect());
    EXPECT_EQ(t.cursorObject()->ScreenCursor(), nullptr);
    TZynCursorMarker *marker = t.cursorObject()->ScreenMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->SymbolColor(), TColor(clBlack));
    EXPECT_DOUBLE_EQ(marker->LocationX(), b);
    expectMarkerAt(t, b, Color32(0, 0, 0));
    // A right answer shows no popup.
    QTest::mouseMove(t.line(), t.pixel(b));
    EXPECT_EQ(t.cursorObject()->ResponseHint(), nullptr);
}

TEST(NumberLineExample, PlusInfinityIsWrongAndComesBackFromTheReviewAndTheMarkerIsRed)
{
    Interval t(3);
    t.p.Display(&t.host);
    t.host.show();
    const int b = t.var("b");
    // Pushed past the right end the point stands for plus infinity.
    t.drag(t.pixel(6) + QPoint(15, 0));
    expectDiscAt(t, std::numeric_limits<double>::infinity());
    EXPECT_EQ(t.box()->Shown(), QStringLiteral("&inf;"));
    t.enter();
    EXPECT_FALSE(t.cursorObject()->IsCorrect());
    t.p.StoreAnswers();
    EXPECT_TRUE(t.p.SaveReviewDataToString().contains(QStringLiteral("value=\"INF\"")));

    Interval again(99);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    again.p.Display(&again.host);
    again.host.show();
    EXPECT_EQ(again.cursorObject()->Value, std::numeric_limits<double>::infinity());
    expectDiscAt(again, std::numeric_limits<double>::infinity());
    EXPECT_EQ(again.box()->Shown(), QStringLiteral("&inf;"));
    again.enter();
    EXPECT_FALSE(again.cursorObject()->IsCorrect());

    // The arrow key toward the axis brings the point back onto its end:
    // another answer, checked. Pushed out again, plus infinity is the last
    // try's answer.
    ASSERT_NE(b, 6);
    const QPointer<TZynNumberLineEdit> box = t.box();
    ASSERT_NE(box, nullptr);
    t.key(Qt::Key_Left);
    expectDiscAt(t, 6);
    t.enter();
    EXPECT_EQ(t.p.Run().Tries, 2);
    t.drag(t.pixel(6) + QPoint(15, 0));
    t.enter();
    ASSERT_NE(t.p.Run().State, waitinginput);
    EXPECT_FALSE(t.cursorObject()->IsCorrect());
    EXPECT_EQ(t.cursorObject()->ScreenCursor(), nullptr);
    TZynCursorMarker *marker = t.cursorObject()->ScreenMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->SymbolColor(), TColor(0x2423BF));
    EXPECT_DOUBLE_EQ(marker->LocationX(), b);
    expectMarkerAt(t, b, Color32(191, 35, 36));
    // The completed box shows the correct value as plainly as a completed
    // answer field shows its answer: dark on the answered colour.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Shown(), QString::number(b));
    EXPECT_EQ(box->Color(), t.p.AnsweredColor);
    EXPECT_GE(inkContrast(*box), 4.5);
    // The pointer on the marker shows what the student answered.
    const QPoint at = t.pixel(b);
    QTest::mouseMove(t.line(), at + QPoint(20, 15));
    QTest::mouseMove(t.line(), at);
    ASSERT_NE(t.cursorObject()->ResponseHint(), nullptr);
    EXPECT_EQ(t.cursorObject()->ResponseHint()->Response(), QStringLiteral("&inf;"));
    EXPECT_EQ(t.cursorObject()->ResponseHint()->pos(), t.line()->mapToGlobal(at + QPoint(10, 10)));
    QTest::mouseMove(t.line(), at + QPoint(30, 15));
    EXPECT_EQ(t.cursorObject()->ResponseHint(), nullptr);
}

// The enlarged line says a click on it plots the point: a click moves the
// placed point there (snapped to the ticks), a press beyond the right end
// stands for plus infinity, and OK hands the point back to the page.
TEST(NumberLineExample, AClickInTheEnlargedLinePlotsThePoint)
{
    Interval t(7);
    t.p.Display(&t.host);
    t.host.show();
    QStringList prompts, readouts;
    t.prompt.AnswerModal = [&](PromptWindow &w) {
        auto *form = dynamic_cast<TFrmNumberLineGrapher *>(&w);
        if (!form)
            return 0;
        form->show();
        prompts.append(form->Text());
        TKivNumberLine *l = form->NumberLine;
        l->RenderIfNeeded();
        auto clickAt = [l](QPoint At) {
            QTest::mouseMove(l, At);
            QTest::mousePress(l, Qt::LeftButton, {}, At);
            QTest::mouseRelease(l, Qt::LeftButton, {}, At);
        };
        const int y = l->AxisY().ValueToPixel(0);
        clickAt(QPoint(l->AxisX().ValueToPixel(6), y) + QPoint(15, 0));
        readouts.append(form->Position());
        clickAt({l->AxisX().ValueToPixel(-2.2), y});
        readouts.append(form->Position());
        prompts.append(form->Text());
        w.Trigger(QStringLiteral("OK"));
        return w.Result();
    };
    QTest::mouseDClick(t.line(), Qt::LeftButton, {}, t.pixel(4));
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.size(), 2) << "the enlarged line did not open";
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("Click on the graph or use the arrow keys to plot a point."),
                                    QStringLiteral("Click on the graph or use the arrow keys to plot a point.")}));
    EXPECT_EQ(readouts, (QStringList{QStringLiteral("(&inf;) "), QStringLiteral("(-2) ")}));
    expectDiscAt(t, -2);
    EXPECT_EQ(t.box()->Shown(), QStringLiteral("-2"));
    t.p.StoreAnswers();
    EXPECT_TRUE(t.p.SaveReviewDataToString().contains(QStringLiteral("value=\"-2\""))) << t.p.SaveReviewDataToString().toStdString();
}
