// The market example played as the player plays it: its figure drawn on the
// page (axes, curves, the dashed equilibrium lines, the formula with the
// random intercept, the picture), the intercept shown in the question and in
// the hint after a wrong answer, the equilibrium price answered, and the
// review data restored into a fresh problem that draws the same figure.
#include "engine/RunTestSupport.h"

#include "engine/frmPopupMsg.h"
#include "objects/ZynEqControls.h"
#include "objects/figure/TextElement.h"
#include "objects/ZynEqEditorField.h"
#include "objects/figure/ZynFigure.h"
#include "objects/ZynInputField.h"
#include "player/ZynPlayerSetup.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kExample = QStringLiteral("market-equilibrium.xml");

class MarketProblem {
public:
    MarketProblem()
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        p.HomeworkMode = true;
        prompt.AnswerModal = [this](PromptWindow &w) {
            record(w);
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        prompt.OnModeless = [this](PromptWindow &w) { record(w); };
        host.resize(800, 600);
        p.LoadFromFile(examplePath(kExample));
    }
    // A feedback window's text and the values its controls show.
    void record(PromptWindow &w)
    {
        feedback.append(w.Text());
        if (auto *popup = dynamic_cast<TfrmPopupMsg *>(&w))
            for (QWidget *child : popup->findChildren<QWidget *>())
                if (auto *label = dynamic_cast<TZynEqLabel *>(child))
                    feedbackValues.append(label->GetText());
    }
    ~MarketProblem() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TFigureControl *figure() { return liveControl<TFigureControl>(p, QStringLiteral("Market")); }
    TZynFigure *figureObject() { return dynamic_cast<TZynFigure *>(p.FindObject(QStringLiteral("Market"))); }
    TTextElement *text(const QString &name)
    {
        TZynFigure *f = figureObject();
        return f ? dynamic_cast<TTextElement *>(f->FindChild(name)) : nullptr;
    }
    void answer(const QString &keys)
    {
        auto *e = liveControl<TZynEqEditorField>(p, QStringLiteral("S1"));
        ASSERT_NE(e, nullptr);
        e->SetText(QString());
        e->setFocus();
        QTest::keyClicks(e, keys);
    }
    bool check()
    {
        const bool done = p.CheckAnswers();
        if (done)
            p.NextStep();
        return done;
    }

    RecordingPrompt prompt;
    QWidget host;
    TZynProblem p;
    QStringList feedback;
    QStringList feedbackValues;
};

// The pixel of a figure point (y up) in the control's bitmap.
TColor32 at(TFigureControl &c, int x, int y)
{
    return c.Bitmap().Pixel(x, c.Bitmap().Height() - y);
}
bool dark(TColor32 c)
{
    return RedComponent(c) < 100 && GreenComponent(c) < 100 && BlueComponent(c) < 100;
}
bool bluish(TColor32 c)
{
    return BlueComponent(c) > 150 && RedComponent(c) < 120 && GreenComponent(c) < 120;
}

// What the student sees of the figure, point by point.
void expectMarketDrawn(TFigureControl &c)
{
    EXPECT_EQ(c.size(), QSize(300, 240));
    EXPECT_EQ(c.toolTip(), QString()) << c.toolTip().toStdString();
    // The axes, and an arrow head at the end of the quantity axis.
    EXPECT_TRUE(dark(at(c, 100, 30)));
    EXPECT_TRUE(dark(at(c, 40, 150)));
    EXPECT_TRUE(dark(at(c, 270, 30)));
    EXPECT_TRUE(dark(at(c, 270, 32)));
    // The equilibrium point where the curves cross.
    EXPECT_TRUE(dark(at(c, 150, 110)));
    // The demand curve's first point, in blue; the supply curve's, in red.
    EXPECT_TRUE(bluish(at(c, 60, 200)));
    EXPECT_GT(RedComponent(at(c, 60, 60)), 150);
    EXPECT_LT(GreenComponent(at(c, 60, 60)), 120);
    // The dashed line to the price axis: dashes and gaps.
    int inked = 0, gaps = 0;
    for (int x = 45; x < 140; ++x)
        (at(c, x, 110) == clWhite32 ? gaps : inked) += 1;
    EXPECT_GT(inked, 20);
    EXPECT_GT(gaps, 20);
    // The picture: green with a white bar, stretched to 24 x 24.
    EXPECT_EQ(at(c, 266, 220), Color32(0, 160, 60));
    EXPECT_EQ(at(c, 272, 212), clWhite32);
    EXPECT_EQ(at(c, 290, 212), clWhite32); // beside it
    // The demand formula in blue ink above its insertion point.
    int blueInk = 0;
    for (int y = 215; y < 240; ++y)
        for (int x = 160; x < 260; ++x)
            blueInk += bluish(at(c, x, y));
    EXPECT_GT(blueInk, 10);
}

} // namespace

TEST(FigureExample, MarketFigureAnsweredAndRestored)
{
    MarketProblem g;
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    TFigureControl *control = g.figure();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisibleTo(&g.host));
    const QString a = g.p.ExpandVariables(QStringLiteral("~A"), 0);
    ASSERT_TRUE(QStringList({"60", "70", "80", "90"}).contains(a)) << a.toStdString();
    expectMarketDrawn(*control);
    // The formula shows the variable's value.
    ASSERT_NE(g.text(QStringLiteral("DemandFormula")), nullptr);
    EXPECT_EQ(g.text(QStringLiteral("DemandFormula"))->ShownText(), QStringLiteral("Q=") + a + QStringLiteral("-2P"));
    EXPECT_EQ(g.text(QStringLiteral("PLabel"))->ShownText(), QStringLiteral("P"));

    // A wrong price, then the right one.
    // The question shows the intercept through the variable's control.
    auto *shownA = liveControl<TZynEqLabel>(g.p, QStringLiteral("A"));
    ASSERT_NE(shownA, nullptr);
    EXPECT_EQ(shownA->GetText(), a);

    const int price = (a.toInt() + 20) / 5;
    g.answer(QString::number(price + 1));
    EXPECT_FALSE(g.check());
    // The hint names the demand with the drawn intercept, never "~A".
    ASSERT_FALSE(g.feedback.isEmpty());
    EXPECT_TRUE(g.feedback.last().contains(QStringLiteral("2P equal to 3P - 20"))) << g.feedback.last().toStdString();
    EXPECT_FALSE(g.feedback.join(' ').contains(QLatin1Char('~'))) << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.feedbackValues.contains(a)) << g.feedbackValues.join(" | ").toStdString();
    g.p.StoreAnswers();

    // Restored from the review data: the same variable, the same figure,
    // and the same review data written again.
    MarketProblem restored;
    loadReview(restored.p, g.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(restored.p.Run().ReviewLoaded);
    restored.p.Display(&restored.host);
    EXPECT_EQ(restored.p.ExpandVariables(QStringLiteral("~A"), 0), a);
    ASSERT_NE(restored.figure(), nullptr);
    expectMarketDrawn(*restored.figure());
    EXPECT_EQ(restored.text(QStringLiteral("DemandFormula"))->ShownText(),
              g.text(QStringLiteral("DemandFormula"))->ShownText());
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(restored.figure()->Bitmap().Pixel(x, y), control->Bitmap().Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(withoutTime(restored.p.SaveReviewDataToString()), withoutTime(g.p.SaveReviewDataToString()));

    restored.answer(QString::number(price));
    EXPECT_TRUE(restored.check()) << restored.feedback.join(" | ").toStdString();
    EXPECT_EQ(restored.p.Run().State, complete);
}

TEST(FigureExample, FigureSurvivesTheProblemFileRoundTrip)
{
    MarketProblem g;
    TZynFigure *f = g.figureObject();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Children().size(), 16u);
    // Written into the problem file and read back: the same figure.
    TZynFigure copy(nullptr);
    copy.Assign(*f);
    copy.SetName(f->Name()); // the manager names objects, not the copy
    QBuffer a, b;
    a.open(QIODevice::ReadWrite);
    b.open(QIODevice::ReadWrite);
    f->SaveToStream(a);
    copy.SaveToStream(b);
    EXPECT_EQ(QString::fromUtf8(a.data()).toStdString(), QString::fromUtf8(b.data()).toStdString());
    EXPECT_TRUE(a.data().contains("<picture name=\"Money\""));
}
