// The fill-in: its element, the order and the choices' values, tries, the
// check, labels, the drop-down driven by keys and mouse, item measuring and
// drawing, the baseline, the red mark, and the review data.
#include "engine/RunTestSupport.h"

#include "engine/frmPopupMsg.h"
#include "equation/KivEqLabel.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynFillInControl.h"
#include "utils/RandomSource.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// FL1: words, "larger" with a message; FL2: numbers with a variable, shuffled;
// FL3: the choices of FL1; FL4: fractions.
const QByteArray gapDocument =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<var name=\"p\" type=\"int\"><constraint><incl><expr>4</expr></incl></constraint></var>"
    "<fillin name=\"FL1\" correct=\"1\"><choice value=\"larger\"><msg><display step=\"Why\"/></msg></choice>"
    "<choice value=\"smaller\"/><choice value=\"the-same\"/></fillin>"
    "<fillin name=\"FL2\" shuffle=\"1\"><choice value=\"~p\"/><choice value=\"1\"/><choice value=\"10\"/></fillin>"
    "<fillin name=\"FL3\" choicesource=\"FL1\" correct=\"7\"><choice value=\"own\"/></fillin>"
    "<fillin name=\"FL4\" useformulas=\"1\" align=\"center\"><choice value=\"@DIV{1;~p}\"/><choice value=\"x\"/></fillin>"
    "</objects><windows><window name=\"main\">"
    "<step name=\"Q\" newline=\"nextline\"><rvxml><document><text>Gaps </text><control br=\"0\">FL1</control>"
    "<control br=\"0\">FL2</control><control br=\"0\">FL4</control><control br=\"0\">FL1.output</control>"
    "<control br=\"0\">FL1.response</control><control br=\"0\">FL1.colour</control></document></rvxml></step>"
    "<step name=\"Why\"><rvxml><document><text>Less for each</text></document></rvxml></step>"
    "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
    "<controller><display step=\"Q\"/></controller></zyn>";

class QueuedRandom : public TRandomSource {
public:
    int Random(int Range) override
    {
        const int v = values.empty() ? 0 : values.front();
        if (!values.empty())
            values.erase(values.begin());
        return std::clamp(v, 0, Range - 1);
    }
    double RandomReal() override { return 0; }
    std::vector<int> values;
};

class FillInTest : public ::testing::Test {
protected:
    void show()
    {
        p().SetRandomSource(&random);
        shown.load(gapDocument);
        p().ShowStep(QStringLiteral("Q"), QString(), true);
    }
    TZynProblem &p() { return shown.problem; }
    TZynFillIn &fillIn(const char *name) { return *dynamic_cast<TZynFillIn *>(p().FindObject(QLatin1String(name))); }
    TZynControlInfo *record(const char *name, const char *kind = "")
    {
        TZynObjectManager &m = *p().ObjectManager;
        for (int i = 0; i < m.GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = m.GetControlInfo(i);
                info->Object && info->Object->Name() == QLatin1String(name) && info->Kind == QLatin1String(kind))
                return info;
        return nullptr;
    }
    TZynFillInControl *gap(const char *name)
    {
        TZynControlInfo *info = record(name);
        return info ? dynamic_cast<TZynFillInControl *>(info->Control.data()) : nullptr;
    }

    QueuedRandom random;
    ShownProblem shown;
};

} // namespace

TEST_F(FillInTest, ElementReadAndWritten)
{
    show();
    // Choices copied from the source come first; a "correct" beyond the last
    // choice makes the first correct.
    TZynFillIn &fl3 = fillIn("FL3");
    ASSERT_EQ(fl3.GetChoiceCount(), 4);
    EXPECT_EQ(fl3.GetChoice(0).FValue, QStringLiteral("larger"));
    EXPECT_EQ(fl3.GetChoice(3).FValue, QStringLiteral("own"));
    EXPECT_EQ(fl3.GetChoice(0).FMessage->GetStepCount(), 0) << "messages are not copied";
    EXPECT_EQ(fl3.Correct(), 0);
    EXPECT_EQ(writtenElement(fillIn("FL1")),
              QStringLiteral("<fillin name=\"FL1\" correct=\"1\"><choice value=\"larger\"><msg cw=\"70\" ch=\"0\">"
                             "<display step=\"Why\"/></msg></choice><choice value=\"smaller\"/>"
                             "<choice value=\"the-same\"/></fillin>"));

    struct Case {
        const char *element;
        const char *written;
    };
    const Case cases[] = {
        {"<fillin shuffle='yes' useformulas='on' interpretfunctions='1' align='RIGHT' correct='1'>"
         "<choice value='a'/><choice value='b'/></fillin>",
         "<fillin name=\"F\" correct=\"1\" shuffle=\"1\" useformulas=\"1\" interpretfunctions=\"1\" align=\"Right\">"
         "<choice value=\"a\"/><choice value=\"b\"/></fillin>"},
        {"<fillin align='left' correct='-3' shuffle='no'><choice value='a'/></fillin>",
         "<fillin name=\"F\" correct=\"0\"><choice value=\"a\"/></fillin>"},
        {"<fillin align='middle' choicesource='NOPE'><choice value='a'/><choice value='b'/></fillin>",
         "<fillin name=\"F\" correct=\"0\"><choice value=\"a\"/><choice value=\"b\"/></fillin>"},
        // A source of another kind is ignored.
        {"<fillin choicesource='p' align='Center'><choice value='c'/></fillin>",
         "<fillin name=\"F\" correct=\"0\" align=\"Center\"><choice value=\"c\"/></fillin>"},
    };
    for (const Case &c : cases) {
        TZynFillIn f(nullptr);
        f.SetProblem(&p());
        f.SetName(QStringLiteral("F"));
        f.LoadFromXML(parseXml(c.element).documentElement());
        EXPECT_EQ(writtenElement(f), QLatin1String(c.written)) << c.element;
    }
    // Without choices: a warning on load.
    p().Messages.clear();
    TZynFillIn empty(nullptr);
    empty.SetProblem(&p());
    empty.SetName(QStringLiteral("E"));
    empty.LoadFromXML(parseXml("<fillin/>").documentElement());
    EXPECT_EQ(p().Messages, QStringList{QStringLiteral("[Warning] Fill-in E has no choices.")});
    EXPECT_EQ(empty.Correct(), -1);
}

TEST_F(FillInTest, OrderValuesAndTries)
{
    random.values = {2, 0, 0};
    show();
    // Shuffled with the draws 2, 0, 0: "10", "~p", "1".
    EXPECT_EQ(fillIn("FL2").Order(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(fillIn("FL1").Order(), (std::vector<int>{0, 1, 2}));
    TZynFillInControl *g = gap("FL2");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ItemText(0), QString());
    EXPECT_EQ(g->ItemText(1), QStringLiteral("10"));
    EXPECT_EQ(g->ItemText(2), QStringLiteral("4"));

    // Values with references filled in; formulas in their equation form.
    TZynFillIn &fl4 = fillIn("FL4");
    EXPECT_EQ(fl4.GetOutput().ToString(), QStringLiteral("@DIV{1;4}"));
    EXPECT_TRUE(fl4.GetResponse().isNull());
    EXPECT_EQ(fillIn("FL2").GetOutput().ToString(), QStringLiteral("4"));

    struct Case {
        TZynProblemType type;
        int choices;
        int maxtries;
        int tries;
    };
    const Case cases[] = {{zynExercise, 2, 0, 1},       {zynGuidedSolution, 5, 0, 2}, {zynExercise, 5, 0, 3},
                          {zynSocraticEx, 5, 0, 2},     {zynExercise, 0, 0, 1},       {zynExercise, 2, 4, 4}};
    for (const Case &c : cases) {
        TZynProblem problem;
        problem.ProblemType = c.type;
        TZynFillIn f(nullptr);
        f.SetProblem(&problem);
        for (int i = 0; i < c.choices; ++i)
            f.AddChoice(QString::number(i));
        f.SetMaxTries(c.maxtries);
        EXPECT_EQ(f.GetMaxTries(), c.tries) << int(c.type) << " " << c.choices;
    }
}

TEST_F(FillInTest, CheckCodesAndLabels)
{
    show();
    TZynFillIn &fl1 = fillIn("FL1");
    TZynFillInControl *g = gap("FL1");
    TZynControlInfo &info = *record("FL1");
    EXPECT_TRUE(fl1.IsGraded(info));
    EXPECT_TRUE(fl1.IsEmpty(info));
    EXPECT_EQ(fl1.CheckAnswer(info), zynNothingEntered);
    g->SelectIndex(0);
    EXPECT_EQ(fl1.CheckAnswer(info), zynNothingEntered) << "the empty item is no answer";
    g->SelectIndex(1);
    EXPECT_FALSE(fl1.IsEmpty(info));
    EXPECT_EQ(fl1.CheckAnswer(info), zynWrong);
    EXPECT_EQ(fl1.Selection(), 0);
    g->SelectIndex(2);
    EXPECT_EQ(fl1.CheckAnswer(info), zynRight);
    EXPECT_EQ(fl1.Score, 1);
    EXPECT_TRUE(fl1.IsCorrect());

    // A fill-in without choices is no right answer.
    TZynFillIn empty(nullptr);
    TZynFillInControl control(&empty, nullptr);
    TZynControlInfo emptyInfo(&control, &empty, nullptr, QString(), 0, 0);
    EXPECT_EQ(empty.CheckAnswer(emptyInfo), zynNothingEntered);
    EXPECT_FALSE(empty.IsCorrect());

    // The labels: the correct and the chosen choice, or what stands for them.
    auto label = [&](const char *kind) {
        TZynControlInfo *r = record("FL1", kind);
        auto *l = r ? dynamic_cast<TKivEqLabel *>(r->Control.data()) : nullptr;
        return l ? l->GetText() : QStringLiteral("<none>");
    };
    EXPECT_EQ(label("output"), QStringLiteral("smaller"));
    EXPECT_EQ(label("response"), QStringLiteral("FL1.response"));
    EXPECT_EQ(label("colour"), QStringLiteral("INVALID_INPUT_PROPERTY"));
    TZynFillIn none(nullptr);
    none.SetName(QStringLiteral("N"));
    TZynEqLabelField output, response;
    output.Kind = QStringLiteral("output");
    response.Kind = QStringLiteral("response");
    int shift = 0;
    none.UpdateControl(nullptr, &output, shift);
    EXPECT_EQ(output.GetText(), QStringLiteral("Correct answer not defined"));
    none.Finish(emptyInfo);
    none.UpdateControl(nullptr, &response, shift);
    EXPECT_EQ(response.GetText(), QStringLiteral("nothing"));
}

TEST_F(FillInTest, TheChoicesOwnMessages)
{
    show();
    QStringList popups;
    auto record = [&](PromptWindow &w, const char *how) {
        auto *popup = dynamic_cast<TfrmPopupMsg *>(&w);
        popups.append((popup && popup->Message() ? popup->Message()->GetStepsCommaText()
                                                       + (popup->Message()->CorrectKind ? " right" : "")
                                                 : w.Kind())
                      + QLatin1String(how));
    };
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        record(w, "");
        return 1;
    };
    shown.prompt.OnModeless = [&](PromptWindow &w) { record(w, " modeless"); };
    TZynFillIn &fl1 = fillIn("FL1");
    TZynControlInfo &info = *this->record("FL1");
    int result = -1;
    gap("FL1")->SelectIndex(1); // "larger": its own message
    fl1.CheckAnswer(info);
    EXPECT_TRUE(fl1.ShowWrongMessage(info, false, result));
    gap("FL1")->SelectIndex(3); // "the-same": none, and no default message
    fl1.CheckAnswer(info);
    EXPECT_FALSE(fl1.ShowWrongMessage(info, true, result));
    EXPECT_FALSE(fl1.ShowRightMessage(info));
    fl1.GetDefMsgWrong()->AddStep(QStringLiteral("Why"));
    EXPECT_TRUE(fl1.ShowWrongMessage(info, true, result));
    // The right choice's message, with the header of right answers.
    fl1.GetChoice(1).FMessage->AddStep(QStringLiteral("Why"));
    EXPECT_TRUE(fl1.ShowRightMessage(info));
    EXPECT_FALSE(fl1.GetChoice(1).FMessage->CorrectKind);
    EXPECT_EQ(popups, (QStringList{"Why modeless", "Why", "Why right"})) << popups.join(" | ").toStdString();
    // Renaming a step leaves the choices' messages alone.
    fl1.RenameStepReferences(QStringLiteral("Why"), QStringLiteral("Because"));
    EXPECT_EQ(fl1.GetChoice(0).FMessage->GetStepsCommaText(), QStringLiteral("Why"));
    EXPECT_EQ(fl1.GetDefMsgWrong()->GetStepsCommaText(), QStringLiteral("Because"));
}

TEST_F(FillInTest, KeysAndMouseOnTheDropDown)
{
    show();
    TZynFillInControl *g = gap("FL1");
    ASSERT_NE(g, nullptr);
    int changes = 0;
    p().OnChange = [&](TZynProblem *) { ++changes; };
    // Closed: Up on the empty item does nothing; Down walks the choices.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->ShownIndex(), -1);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("the-same"));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("the-same")) << "Down on the last item";
    EXPECT_EQ(changes, 3);
    // Up back to the empty item clears the answer.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->ShownIndex(), -1);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral(" "));
    EXPECT_TRUE(fillIn("FL1").IsEmpty(*record("FL1")));

    // Alt+Down opens; one Down moves the highlight by one (from nothing to
    // the first choice); Esc keeps the choice.
    QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(g->DroppedDown());
    EXPECT_EQ(g->List()->ItemIndex(), -1);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->List()->ItemIndex(), 1);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->List()->ItemIndex(), 2);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(g->DroppedDown());
    EXPECT_EQ(g->ShownIndex(), -1);
    // F4 and Enter in the open list take the highlighted item.
    QTest::keyClick(g, Qt::Key_F4);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_FALSE(g->DroppedDown());
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));

    // Closed by a key or by a click, the list opens to the next click on
    // the box or its arrow, the pointer never leaving it; a click while it
    // is open closes it without taking anything.
    for (QWidget *clicked : {static_cast<QWidget *>(g), static_cast<QWidget *>(g->Arrow())})
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(clicked, Qt::LeftButton);
            EXPECT_EQ(g->DroppedDown(), i % 2 == 0) << "click " << i + 1;
        }
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));
    QTest::mouseClick(g, Qt::LeftButton);
    ASSERT_TRUE(g->DroppedDown());
    // A press elsewhere closes it.
    QTest::mouseClick(&shown.host, Qt::LeftButton, {}, QPoint(590, 390));
    EXPECT_FALSE(g->DroppedDown());
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));

    // While the answers are being checked keys wait; Enter then asks for the check.
    int requests = 0;
    p().OnCheckAnswer = [&](QWidget *) { ++requests; };
    p().Checking = true;
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));
    p().Checking = false;
    gap("FL2")->SelectIndex(1);
    gap("FL4")->SelectIndex(1);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(requests, 1);

    // Finished: the wheel does nothing and the list does not open.
    fillIn("FL1").Finish(*record("FL1"));
    QWheelEvent wheel(QPointF(3, 3), QPointF(3, 3), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(g, &wheel);
    EXPECT_EQ(g->GetDisplayText(), QStringLiteral("larger"));
    QTest::mouseClick(g, Qt::LeftButton);
    EXPECT_FALSE(g->DroppedDown());
}

TEST_F(FillInTest, ItemsMeasuredAndPlacedByTheAlignment)
{
    show();
    TZynFillInControl *g = gap("FL1");
    FakeFontMetrics metrics;
    const Font font = g->ItemFont();
    const QSize larger = metrics.TextExtent(font, QStringLiteral("larger"));
    EXPECT_EQ(g->MeasureItem(1), larger);
    EXPECT_EQ(g->MeasureItem(0), metrics.TextExtent(font, QStringLiteral(" ")));
    // The box: the widest item with the margins, the bevel and border.
    EXPECT_EQ(g->width(), 2 * 2 + metrics.TextExtent(font, QStringLiteral("the-same")).width() + 2 * 3);

    // Where an item's text starts in a 100-pixel row, by the alignment:
    // inset = bevel 1 + border 2 + margin 2 - 1.
    struct Case {
        int align;
        int x;
    };
    const Case cases[] = {{0, 10 + 4}, {1, 110 - 4 - larger.width()}, {2, 10 + (100 - larger.width()) / 2}};
    for (const Case &c : cases) {
        g->SetAlignment(c.align);
        QImage image(120, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        g->DrawItem(painter, 1, QRect(10, 5, 100, larger.height()), false);
        painter.end();
        int left = -1;
        for (int x = 0; x < image.width() && left < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    left = x;
                    break;
                }
        EXPECT_GE(left, c.x) << c.align;
        EXPECT_LE(left, c.x + 2) << c.align;
    }
    // The list opens below, or above the control near the screen's bottom.
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(TZynFillInControl::ListPosition(QPoint(10, 100), 20, 50, screen), QPoint(10, 100));
    EXPECT_EQ(TZynFillInControl::ListPosition(QPoint(10, 580), 20, 50, screen), QPoint(10, 580 - 20 - 50 + 2));
}

TEST_F(FillInTest, BaselineAndTheMarkOfAWrongLastTry)
{
    show();
    TZynFillInControl *words = gap("FL1");
    TZynFillInControl *formula = gap("FL4");
    FakeFontMetrics metrics;
    EXPECT_EQ(words->GetDescent(), metrics.Metrics(words->ItemFont()).Descent + 3);
    formula->SelectIndex(1);
    formula->SelectIndex(-1);
    formula->SetDisplayText(QStringLiteral("@DIV{1;4}"));
    ASSERT_TRUE(formula->GetDescent().has_value());
    EXPECT_GT(*formula->GetDescent(), *words->GetDescent()) << "a fraction reaches below the line";

    TZynFillIn &fl1 = fillIn("FL1");
    words->SelectIndex(1);
    fl1.CheckAnswer(*record("FL1"));
    const QPoint mark(words->width() - 3, 2);
    EXPECT_NE(words->grab().toImage().pixelColor(mark), TZynFillInControl::MarkColour);
    fl1.ShowCorrectAnswer(*record("FL1"));
    fl1.Finish(*record("FL1"));
    EXPECT_TRUE(p().Run().AnswersShown);
    EXPECT_EQ(words->GetDisplayText(), QStringLiteral("smaller")) << "the correct choice is shown";
    EXPECT_EQ(words->grab().toImage().pixelColor(mark), TZynFillInControl::MarkColour);
    EXPECT_EQ(words->Colour(), toQColor(p().AnsweredColor));
    // The hint shows the hyphen as the symbol entity.
    fillIn("FL1").ClearResponse(*record("FL1"));
    words->SelectIndex(3);
    fl1.CheckAnswer(*record("FL1"));
    fl1.Finish(*record("FL1"));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(words, &enter);
    EXPECT_EQ(fl1.GetResponseHint()->Response(), QStringLiteral("the&hyphen;same"));
    // Never in socratic problems.
    fl1.GetResponseHint()->hide();
    p().ProblemType = zynSocraticEx;
    QApplication::sendEvent(words, &enter);
    EXPECT_TRUE(fl1.GetResponseHint()->isHidden());
}

TEST_F(FillInTest, ReviewDataRestoredAndUntrusted)
{
    random.values = {1, 1};
    show();
    TZynFillIn &fl2 = fillIn("FL2");
    gap("FL2")->SelectIndex(1);
    fl2.StoreResponse(*record("FL2"));
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("r"));
    EXPECT_EQ(fl2.SaveReviewData(root).toXml(), QStringLiteral("<data value=\"1\" order=\"1,2,0\"/>"));

    struct Case {
        const char *data;
        std::vector<int> order; // after BuildOrder
        int value;
        bool warned;
    };
    const Case cases[] = {
        {"value=\"2\" order=\"2,0,1\"", {2, 0, 1}, 2, false},
        // Without an order: the document's.
        {"value=\"0\"", {0, 1, 2}, 0, false},
        {"value=\"-1\" order=\"0,0,1\"", {}, -1, true},
        {"value=\"1\" order=\"0,1\"", {}, 1, true},
        {"value=\"1\" order=\"a,b,c\"", {}, 1, true},
        {"value=\"3\" order=\"0,1,2\"", {0, 1, 2}, -1, true},
        {"value=\"-7\"", {0, 1, 2}, -1, true},
    };
    for (const Case &c : cases) {
        TZynFillIn f(nullptr);
        f.SetProblem(&p());
        f.SetName(QStringLiteral("G"));
        f.LoadFromXML(parseXml("<fillin shuffle='1'><choice value='a'/><choice value='b'/><choice value='c'/></fillin>")
                          .documentElement());
        p().Messages.clear();
        f.LoadReviewData(parseXml(QByteArray("<data ") + c.data + "/>").documentElement());
        EXPECT_TRUE(f.Restored());
        EXPECT_EQ(f.Selection(), c.value) << c.data;
        EXPECT_EQ(!p().Messages.isEmpty(), c.warned) << c.data;
        f.ClearValue();
        f.BuildOrder();
        if (!c.order.empty())
            EXPECT_EQ(f.Order(), c.order) << c.data;
        EXPECT_EQ(f.Order().size(), 3u) << c.data;
        EXPECT_EQ(f.Selection(), c.value) << "restored state survives the evaluation rounds";
    }
}
