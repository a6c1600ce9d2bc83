// The multiple choice: its element, the drawn order and the labels, tries,
// the check in both modes, feedback texts, the control's layout, clicks,
// keys and marks, the "You answered:" popup, and the review data.
#include "engine/RunTestSupport.h"

#include "engine/ZynErrLabel.h"
#include "engine/ZynFloatingWindow.h"
#include "engine/ZynPictureButton.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynResources.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynMultChoiceHint.h"
#include "objects/ShownText.h"
#include "platform/RichView.h"
#include "utils/Error.h"
#include "utils/RandomSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QByteArray answerXml(const QByteArray &text, const QByteArray &attributes = "", const QByteArray &children = "")
{
    return "<answer" + attributes + "><rvxml><document><text>" + text + "</text></document></rvxml>" + children
         + "</answer>";
}

// M1: single answer, letters, "None" fixed last, its own wrong message on
// Alpha; M2: several answers in two columns, numbers.
const QByteArray choiceDocument =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<multchoice name=\"M1\"><defmsg><display step=\"Wrong\"/></defmsg>"
    + answerXml("Alpha", "", "<msg><display step=\"WhyAlpha\"/></msg>") + answerXml("Beta", " correct=\"1\"")
    + answerXml("Gamma") + answerXml("None", " fixed=\"1\"")
    + "</multchoice>"
      "<multchoice name=\"M2\" multianswers=\"1\" columns=\"2\" distractor=\"number\">"
    + answerXml("Two", " correct=\"1\"") + answerXml("Three", " correct=\"1\"") + answerXml("Four")
    + "</multchoice></objects><windows><window name=\"main\">"
      "<step name=\"Q\" newline=\"nextline\"><rvxml><document><text>Pick</text><control>M1</control>"
      "<control>M2</control></document></rvxml></step>"
      "<step name=\"WhyAlpha\"><rvxml><document><text>Alpha is not it</text></document></rvxml></step>"
      "<step name=\"Wrong\"><rvxml><document><text>Try again</text></document></rvxml></step>"
      "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
      "<controller><display step=\"Q\"/></controller></zyn>";

// A random source that gives the values queued and counts the draws.
class QueuedRandom : public TRandomSource {
public:
    int Random(int Range) override
    {
        ++draws;
        const int v = values.empty() ? 0 : values.front();
        if (!values.empty())
            values.erase(values.begin());
        return std::clamp(v, 0, Range - 1);
    }
    double RandomReal() override { return 0; }
    std::vector<int> values;
    int draws = 0;
};

// Whether the record of a kind of a question's controls takes part in the check.
bool m1IsGraded(TZynProblem &problem, const char *kind)
{
    TZynObjectManager &m = *problem.ObjectManager;
    for (int i = 0; i < m.GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = m.GetControlInfo(i); info->Kind == QLatin1String(kind) && info->Object)
            return info->Object->IsGraded(*info);
    return false;
}

class MultChoiceTest : public ::testing::Test {
protected:
    void load(const QByteArray &text = choiceDocument)
    {
        p().SetRandomSource(&random);
        shown.load(text);
        ASSERT_TRUE(p().Messages.isEmpty()) << p().Messages.join('\n').toStdString();
    }
    void show(const QByteArray &text = choiceDocument)
    {
        load(text);
        p().ShowStep(QStringLiteral("Q"), QString(), true);
    }
    TZynProblem &p() { return shown.problem; }
    TZynMultChoice &choice(const char *name)
    {
        return *dynamic_cast<TZynMultChoice *>(p().FindObject(QLatin1String(name)));
    }
    TZynMCControl *control(const char *name) { return liveControl<TZynMCControl>(p(), QLatin1String(name)); }
    TZynControlInfo &record(const char *name)
    {
        TZynObjectManager &m = *p().ObjectManager;
        for (int i = 0; i < m.GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = m.GetControlInfo(i); info->Object && info->Object->Name() == QLatin1String(name)
                                                            && info->Kind.isEmpty())
                return *info;
        ADD_FAILURE() << "no record of " << name;
        static TZynControlInfo none(nullptr, nullptr, nullptr, QString(), 0, 0);
        return none;
    }
    // Clicks the button of a display position as the student would.
    void click(const char *name, int position)
    {
        TZynMCControl *c = control(name);
        ASSERT_NE(c, nullptr);
        QTest::mouseClick(c->Panel(position)->Button(), Qt::LeftButton);
    }
    // The display position of the answer whose text starts so.
    int positionOf(const char *name, const QString &text)
    {
        TZynMCControl *c = control(name);
        for (int i = 0; c && i < c->PanelCount(); ++i)
            if (DocumentPlainText(c->Panel(i)->View()->document()).startsWith(text))
                return i;
        return -1;
    }

    QueuedRandom random;
    ShownProblem shown;
};

} // namespace

TEST_F(MultChoiceTest, ElementReadAndWrittenWithoutDefaults)
{
    load();
    TZynMultChoice &m1 = choice("M1");
    EXPECT_EQ(m1.AnswerCount(), 4);
    EXPECT_TRUE(m1.Answer(1).FCorrect);
    EXPECT_FALSE(m1.Answer(0).FCorrect) << "the first answer's own flag overrides the one it got when added";
    EXPECT_TRUE(m1.Answer(3).FFixed);
    EXPECT_EQ(m1.Answer(0).FMsg->GetStepsCommaText(), QStringLiteral("WhyAlpha"));
    EXPECT_EQ(writtenElement(m1),
              QStringLiteral("<multchoice name=\"M1\"><defmsg cw=\"70\" ch=\"0\"><display step=\"Wrong\"/></defmsg>"
                             "<answer><rvxml><document><text>Alpha</text></document></rvxml>"
                             "<msg cw=\"70\" ch=\"0\"><display step=\"WhyAlpha\"/></msg></answer>"
                             "<answer correct=\"1\"><rvxml><document><text>Beta</text></document></rvxml></answer>"
                             "<answer><rvxml><document><text>Gamma</text></document></rvxml></answer>"
                             "<answer fixed=\"1\"><rvxml><document><text>None</text></document></rvxml></answer>"
                             "</multchoice>"));
    EXPECT_TRUE(writtenElement(choice("M2")).startsWith(
        QStringLiteral("<multchoice name=\"M2\" columns=\"2\" distractor=\"number\" multianswers=\"1\">")));

    // Every attribute, as the table of names and defaults says.
    struct Case {
        const char *attributes;
        const char *written;
    };
    const Case cases[] = {
        {" distractor=\"NONE\" maxtries=\"2\" distpos=\"Top\" distalignment=\"centerLeft\"",
         " distractor=\"none\" maxtries=\"2\" distpos=\"top\" distalignment=\"centerleft\""},
        {" distractor=\"letter\" maxtries=\"0\" columns=\"1\" multianswers=\"no\"", ""},
        {" distractor=\"roman\" maxtries=\"-2\" distpos=\"left\"", ""},
        // Fewer than one column reads as one.
        {" columns=\"0\"", ""},
        {" columns=\"3\" multianswers=\"yes\"", " columns=\"3\" multianswers=\"1\""},
    };
    for (const Case &c : cases) {
        TZynMultChoice m(nullptr);
        m.SetName(QStringLiteral("M"));
        const XmlDocument doc = parseXml(QByteArray("<multchoice") + c.attributes + "/>");
        m.LoadFromXML(doc.documentElement());
        EXPECT_EQ(writtenElement(m), QStringLiteral("<multchoice name=\"M\"") + QLatin1String(c.written)
                                         + QStringLiteral("/>"))
            << c.attributes;
        EXPECT_GE(m.Columns(), 1);
    }
    // A new question has four empty answers, the first correct.
    TZynMultChoice fresh(nullptr);
    EXPECT_EQ(fresh.AnswerCount(), 4);
    EXPECT_TRUE(fresh.Answer(0).FCorrect);
    EXPECT_FALSE(fresh.Answer(1).FCorrect);
}

TEST_F(MultChoiceTest, OrderKeepsFixedAnswersAndDrawsTheOthers)
{
    load();
    TZynMultChoice &m1 = choice("M1");
    random.draws = 0;
    random.values = {2, 0, 0};
    m1.ResetRandom();
    m1.BuildOrder();
    // Pool Alpha, Beta, Gamma: the third, then the first, then the last left.
    EXPECT_EQ(m1.Order(), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(random.draws, 3);
    // Built once: asking again draws nothing.
    m1.BuildOrder();
    EXPECT_EQ(random.draws, 3);
    // An evaluation round draws again; a restored order survives it.
    m1.ClearValue();
    m1.Evaluate();
    EXPECT_EQ(random.draws, 6);

    // All fixed: the document order, no draw.
    TZynMultChoice fixed(nullptr);
    for (int i = 0; i < fixed.AnswerCount(); ++i)
        fixed.Answer(i).FFixed = true;
    fixed.SetProblem(&p());
    random.draws = 0;
    fixed.BuildOrder();
    EXPECT_EQ(fixed.Order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(random.draws, 0);
    // One answer among fixed ones lands on its own index.
    fixed.Answer(2).FFixed = false;
    fixed.ResetRandom();
    fixed.BuildOrder();
    EXPECT_EQ(fixed.Order(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MultChoiceTest, TriesByProblemTypeAndAnswers)
{
    struct Case {
        TZynProblemType type;
        int answers;
        const char *maxtries;
        int tries;
    };
    const Case cases[] = {
        {zynExercise, 2, "", 1},        {zynExercise, 1, "", 1},         {zynExercise, 0, "", 1},
        {zynGuidedSolution, 5, "", 2},  {zynSocraticEx, 5, "", 3},       {zynSampleProblem, 5, "", 3},
        {zynExercise, 5, "0", 3},       {zynExercise, 5, "-4", 3},       {zynExercise, 2, "6", 6},
    };
    for (const Case &c : cases) {
        TZynProblem problem;
        problem.ProblemType = c.type;
        TZynMultChoice m(nullptr);
        m.SetProblem(&problem);
        QByteArray xml = "<multchoice maxtries=\"" + QByteArray(c.maxtries) + "\">";
        for (int i = 0; i < c.answers; ++i)
            xml += answerXml("x");
        m.LoadFromXML(parseXml(xml + "</multchoice>").documentElement());
        EXPECT_EQ(m.GetMaxTries(), c.tries) << int(c.type) << " " << c.answers << " " << c.maxtries;
    }
}

TEST_F(MultChoiceTest, LabelsByDisplayPositionResponseByDocumentIndex)
{
    // Labels of display positions for the three kinds.
    struct Case {
        const char *distractor;
        int position;
        const char *label;
        const char *button;
    };
    const Case cases[] = {
        {"letter", 0, "A", "A."},          {"letter", 25, "Z", "Z."},
        {"letter", 26, "[", "[."},         {"number", 0, "1", "1."},
        {"number", 20, "21", "21."},       {"none", 0, "the first choice", ""},
        {"none", 8, "the nineth choice", ""}, {"none", 7, "the eigth choice", ""},
        {"none", 9, "the 10th choice", ""}, {"none", 20, "the 21th choice", ""},
    };
    for (const Case &c : cases) {
        TZynMultChoice m(nullptr);
        QByteArray xml = "<multchoice distractor=\"" + QByteArray(c.distractor) + "\">";
        for (int i = 0; i < 21 + 6; ++i)
            xml += answerXml("x", " fixed=\"1\"");
        m.LoadFromXML(parseXml(xml + "</multchoice>").documentElement());
        EXPECT_EQ(m.AnswerLabel(c.position), QLatin1String(c.label)) << c.distractor << " " << c.position;
        EXPECT_EQ(m.PositionLabel(c.position), QLatin1String(c.button)) << c.distractor << " " << c.position;
    }
    // Past the 8-bit codes there is no letter: a clean range error.
    TZynMultChoice many(nullptr);
    QByteArray xml = "<multchoice>";
    for (int i = 0; i < 200; ++i)
        xml += answerXml("x", " fixed=\"1\"");
    many.LoadFromXML(parseXml(xml + "</multchoice>").documentElement());
    EXPECT_EQ(many.AnswerLabel(190), QString(QChar(0xFF)));
    EXPECT_THROW(many.AnswerLabel(191), RangeError);

    // Shuffled: the response names the chosen answer by its document index,
    // the output the correct one by its display position.
    show();
    TZynMultChoice &m1 = choice("M1");
    ASSERT_EQ(m1.Order(), (std::vector<int>{0, 1, 2, 3})); // every draw gave 0
    random.values = {2, 0, 0};
    m1.ResetRandom();
    m1.BuildOrder(); // Gamma, Alpha, Beta, None
    TZynMCAnswer &beta = m1.Answer(1);
    ASSERT_TRUE(beta.FCorrect);
    EXPECT_EQ(m1.GetProperty(QStringLiteral("output")).ToString(), QStringLiteral("C"));
    EXPECT_EQ(m1.GetPropertyText(QString()), QStringLiteral("C"));
    TZynMultChoice m(nullptr);
    m.LoadFromXML(parseXml("<multchoice><answer/><answer correct=\"1\"/></multchoice>").documentElement());
    TZynControlInfo none(nullptr, &m, nullptr, QString(), 0, 0);
    EXPECT_EQ(m.GetProperty(QString()).ToString(), QString());
    EXPECT_EQ(m.GetValueText(), QStringLiteral("\"\""));
    EXPECT_THROW(m.GetProperty(QStringLiteral("colour")), TarnwellError);
    EXPECT_TRUE(m.HasProperty(QStringLiteral("Incorrect")));
    EXPECT_FALSE(m.HasProperty(QStringLiteral("value")));
}

TEST_F(MultChoiceTest, SingleAnswerCheckedByClicks)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    TZynMCControl *c = control("M1");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->PanelCount(), 4);
    int changes = 0;
    p().OnChange = [&](TZynProblem *) { ++changes; };
    TZynControlInfo &info = record("M1");
    EXPECT_TRUE(m1.IsGraded(info));
    EXPECT_TRUE(m1.IsEmpty(info));
    EXPECT_EQ(m1.CheckAnswer(info), zynNothingEntered);
    EXPECT_EQ(m1.Selected(), -1);

    click("M1", 0); // Alpha
    EXPECT_EQ(c->SelectedPos(), 0);
    EXPECT_TRUE(c->Panel(0)->Button()->IsDown());
    EXPECT_FALSE(m1.IsEmpty(info));
    click("M1", 1); // Beta: Alpha is released
    EXPECT_EQ(c->SelectedPos(), 1);
    EXPECT_FALSE(c->Panel(0)->Button()->IsDown());
    // The pressed one again: released, nothing chosen.
    click("M1", 1);
    EXPECT_EQ(c->SelectedPos(), -1);
    EXPECT_FALSE(c->Panel(1)->Button()->IsDown());
    EXPECT_EQ(changes, 3);

    click("M1", 2);
    EXPECT_EQ(m1.CheckAnswer(info), zynWrong);
    EXPECT_EQ(m1.Selected(), 2);
    EXPECT_FALSE(m1.IsCorrect());
    EXPECT_EQ(m1.Score, 0);
    click("M1", 1);
    EXPECT_EQ(m1.CheckAnswer(info), zynRight);
    EXPECT_EQ(m1.Score, 1);
    EXPECT_EQ(m1.GetProperty(QStringLiteral("response")).ToString(), QStringLiteral("B"));
    EXPECT_EQ(m1.GetValueText(), QStringLiteral("\"B\""));
    EXPECT_EQ(m1.GetProperty(QStringLiteral("correct")).ToString(), Variant(true).ToString());

    // A record whose control is not the question's: wrong, empty, not graded.
    TZynControlInfo other(nullptr, &m1, nullptr, QStringLiteral("output"), 0, 0);
    EXPECT_EQ(m1.CheckAnswer(other), zynWrong);
    EXPECT_TRUE(m1.IsEmpty(other));
    EXPECT_FALSE(m1.IsGraded(other));
}

TEST_F(MultChoiceTest, MultipleAnswersCheckedByTicks)
{
    show();
    TZynMultChoice &m2 = choice("M2");
    TZynMCControl *c = control("M2");
    ASSERT_NE(c, nullptr);
    TZynControlInfo &info = record("M2");
    EXPECT_EQ(m2.CheckAnswer(info), zynNothingEntered);
    click("M2", 0);
    click("M2", 1);
    click("M2", 2);
    EXPECT_TRUE(c->Ticked(0) && c->Ticked(1) && c->Ticked(2));
    EXPECT_EQ(m2.CheckAnswer(info), zynWrong) << "every correct one and a wrong one";
    click("M2", 2);
    click("M2", 1);
    EXPECT_EQ(m2.CheckAnswer(info), zynWrong) << "a correct one left out";
    click("M2", 1);
    EXPECT_EQ(m2.CheckAnswer(info), zynRight);
    EXPECT_EQ(m2.GetProperty(QString()).ToString(), QStringLiteral("1, 2"));
    EXPECT_EQ(m2.GetProperty(QStringLiteral("output")).ToString(), QStringLiteral("1, 2"));
    EXPECT_EQ(m2.GetOutputMarkup(), QStringLiteral("<text br=\"0\">1, 2</text>"));
}

TEST_F(MultChoiceTest, FeedbackTextsAndHints)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    TZynMultChoice &m2 = choice("M2");
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        shown.prompt.texts.append(w.Text());
        return 1;
    };
    // Nothing chosen: "empty"; the hint with a full stop for one answer.
    EXPECT_TRUE(m1.ShowFinalWrongMessage());
    ASSERT_FALSE(shown.prompt.texts.isEmpty());
    EXPECT_TRUE(shown.prompt.texts.last().contains(QStringLiteral("The correct answer is"))) << shown.prompt.texts.last().toStdString();
    EXPECT_TRUE(shown.prompt.texts.last().contains(QStringLiteral("empty")));
    m1.Finish(record("M1"));
    EXPECT_EQ(control("M1")->HintText(), QStringLiteral("You answered nothing."));
    m2.Finish(record("M2"));
    EXPECT_EQ(control("M2")->HintText(), QStringLiteral("You answered nothing"));

    TZynControlInfo &info1 = record("M1");
    m1.ClearResponse(info1);
    EXPECT_FALSE(m1.Finished());
    click("M1", 0);
    m1.CheckAnswer(info1);
    m1.Finish(info1);
    EXPECT_EQ(control("M1")->HintText(), QStringLiteral("You answered A."));
    // No labels, no hint text.
    TZynMultChoice none(nullptr);
    none.LoadFromXML(parseXml("<multchoice distractor=\"none\"><answer/></multchoice>").documentElement());
    EXPECT_EQ(none.FinishedHintText(), QString());

    // The markups escape texts; a question without correct answers says so.
    TZynMultChoice noneCorrect(nullptr);
    noneCorrect.LoadFromXML(
        parseXml("<multchoice multianswers=\"1\"><answer/><answer/></multchoice>").documentElement());
    noneCorrect.Answer(0).FCorrect = false;
    EXPECT_EQ(noneCorrect.GetOutputMarkup(), QStringLiteral("<text br=\"0\">&lt;select no choices&gt;</text>"));
    EXPECT_EQ(noneCorrect.GetResponseMarkup(), QStringLiteral("<text br=\"0\">empty</text>"));
    EXPECT_EQ(noneCorrect.GetProperty(QStringLiteral("output")).ToString(), QString());
    // Without labels the answer itself stands for it, continuing the line.
    none.Answer(0).FRvxml = QStringLiteral("<rvxml><document><text>Only</text><text>two</text></document></rvxml>");
    EXPECT_EQ(none.GetOutputMarkup(), QStringLiteral("<text br=\"0\">Only</text>\r\n<text>two</text>"));
}

TEST_F(MultChoiceTest, TheFinalMessageLinesExactly)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    TZynMultChoice &m2 = choice("M2");
    QStringList bodies, texts;
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        if (auto *popup = dynamic_cast<TfrmPopupMsg *>(&w))
            bodies.append(popup->Body());
        texts.append(w.Text());
        return 1;
    };
    auto lines = [](const char *correct, const char *answered) {
        return QStringLiteral("<text>Sorry, this is still not correct.  The correct answer is \r\n") + QLatin1String(correct)
             + QStringLiteral("\r\n.  Your answer was \r\n") + QLatin1String(answered) + QStringLiteral("\r\n.</text>\r\n");
    };
    EXPECT_TRUE(m1.ShowFinalWrongMessage());
    click("M1", 2);
    m1.CheckAnswer(record("M1"));
    m1.ShowFinalWrongMessage();
    m2.ShowFinalWrongMessage();
    click("M2", 2);
    m2.CheckAnswer(record("M2"));
    m2.ShowFinalWrongMessage();
    // No correct answer at all: the text stays text in the rich text.
    m2.Answer(0).FCorrect = m2.Answer(1).FCorrect = false;
    m2.ShowFinalWrongMessage();
    ASSERT_EQ(bodies.size(), 5);
    EXPECT_EQ(bodies[0], lines("B", "empty"));
    EXPECT_EQ(bodies[1], lines("B", "C"));
    EXPECT_EQ(bodies[2], lines("1, 2", "empty"));
    EXPECT_EQ(bodies[3], lines("1, 2", "3"));
    EXPECT_EQ(bodies[4], lines("&lt;select no choices&gt;", "3"));
    EXPECT_TRUE(texts[4].contains(QStringLiteral("<select no choices>"))) << texts[4].toStdString();
}

TEST_F(MultChoiceTest, RowsHoldTheButtonInTheGlyphStripAndTheAnswerBeside)
{
    // The glyph left of the answer (centred or at the top) and above it.
    struct Case {
        const char *attributes;
        bool left;
    };
    for (const Case &k : {Case{"", true}, Case{" distalignment=\"centerleft\"", true}, Case{" distpos=\"top\"", false}}) {
        SCOPED_TRACE(k.attributes);
        QByteArray document = choiceDocument;
        document.replace("<multchoice name=\"M1\">", "<multchoice name=\"M1\"" + QByteArray(k.attributes) + ">");
        show(document);
        TZynMCControl *c = control("M1");
        ASSERT_NE(c, nullptr);
        int w = 300, h = 0;
        c->ComputeLayout(w, h);
        c->resize(300, h);
        for (int i = 0; i < c->PanelCount(); ++i) {
            TZynMCAnswerPanel *row = c->Panel(i);
            // A row is its button and its answer's view, nothing between.
            EXPECT_EQ(row->Button()->parentWidget(), row);
            EXPECT_EQ(row->View()->parentWidget(), row);
            EXPECT_EQ(row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 2);
            // The glyph's strip: at least 30 pixels, as wide as the widest
            // caption needs past the glyph and a gap before the answer.
            const int strip = row->HostWidth();
            EXPECT_GE(strip, TZynMCAnswerPanel::GlyphHostWidth);
            EXPECT_EQ(strip, c->Panel(0)->HostWidth()) << "every row's answer starts in one column";
            const QPoint viewAt = k.left ? QPoint(strip, 0) : QPoint(0, TZynMCAnswerPanel::GlyphHostHeight);
            EXPECT_EQ(row->View()->pos(), viewAt);
            EXPECT_EQ(row->View()->width(), row->width() - viewAt.x());
            EXPECT_EQ(row->View()->height(), row->height() - viewAt.y());
            EXPECT_EQ(row->Button()->x(), 1);
            EXPECT_EQ(row->Button()->geometry().right(), strip - 2);
            // The caption clear of the 15-pixel glyph and inside the button.
            EXPECT_GE(row->Button()->CaptionOffset(), 15 + 3);
            EXPECT_LE(row->Button()->CaptionOffset() + row->Button()->fontMetrics().horizontalAdvance(row->Label()),
                      row->Button()->width() - 3);
        }
        EXPECT_EQ(positionOf("M1", QStringLiteral("None")), 3);
        // What the student sees: white behind the glyphs and the answers.
        c->show();
        const QImage picture = c->grab().toImage();
        TZynMCAnswerPanel *last = c->Panel(3);
        const QPoint strip = last->geometry().topLeft() + QPoint(29, k.left ? last->height() - 1 : 17);
        EXPECT_EQ(picture.pixelColor(strip), QColor(Qt::white));
        const QPoint text = last->geometry().topLeft() + last->View()->geometry().bottomRight();
        EXPECT_EQ(picture.pixelColor(text), QColor(Qt::white));
        c->hide();
    }
}

TEST_F(MultChoiceTest, RowsMadeOffScreenShowWithTheControlAndRowsAddedOnScreenShowAtOnce)
{
    show();
    TZynMCControl *c = control("M1");
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->isVisible());
    shown.host.show();
    QApplication::processEvents();
    ASSERT_TRUE(c->isVisible());
    for (int i = 0; i < c->PanelCount(); ++i) {
        SCOPED_TRACE(i);
        TZynMCAnswerPanel *row = c->Panel(i);
        for (QWidget *w : {static_cast<QWidget *>(row), static_cast<QWidget *>(row->Button()),
                           static_cast<QWidget *>(row->View()), row->View()->viewport()}) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->testAttribute(Qt::WA_WState_Polished));
        }
    }
    // The student clicks a row shown this way as any other.
    click("M1", 2);
    EXPECT_EQ(c->SelectedPos(), 2);

    const int rows = c->PanelCount();
    c->SetPanelCount(rows + 1);
    EXPECT_TRUE(c->Panel(rows)->isVisible());
    EXPECT_TRUE(c->Panel(rows)->Button()->isVisible());
    shown.host.hide();
}

TEST_F(MultChoiceTest, ButtonsOfAFinishedQuestionComeLockedAndUnlockWithTheirCaption)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    click("M1", 1);
    m1.CheckAnswer(record("M1"));
    m1.Finish(record("M1"));
    // Shown again once finished (a page shown anew): every button locked.
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    TZynMCControl *c = control("M1");
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < c->PanelCount(); ++i)
        EXPECT_FALSE(c->Panel(i)->Button()->isEnabled()) << i;
    c->Unlock();
    for (int i = 0; i < c->PanelCount(); ++i) {
        EXPECT_TRUE(c->Panel(i)->Button()->isEnabled()) << i;
        EXPECT_EQ(c->Panel(i)->Button()->ShownCaptionColor(), c->palette().color(QPalette::Active, QPalette::WindowText))
            << i;
    }
}

TEST_F(MultChoiceTest, LayoutInColumns)
{
    show();
    TZynMCControl *c = control("M2");
    ASSERT_NE(c, nullptr);
    // Three answers in two columns: two rows, the second with one panel.
    int w = 102, h = 0;
    c->ComputeLayout(w, h);
    EXPECT_EQ(c->Panel(0)->geometry().width(), 50);
    EXPECT_EQ(c->Panel(1)->geometry().width(), 51);
    EXPECT_EQ(c->Panel(1)->x(), 50);
    EXPECT_EQ(c->Panel(2)->geometry().topLeft(), QPoint(0, c->Panel(0)->height() + 2));
    EXPECT_EQ(h, 1 + c->Panel(0)->height() + 1 + c->Panel(2)->height() + 1);
    w = 101;
    c->ComputeLayout(w, h);
    EXPECT_EQ(c->Panel(0)->width(), 50);
    EXPECT_EQ(c->Panel(1)->width(), 50);
    EXPECT_EQ(c->LaidOutWidth(), 101);
    // Rows are at least 10 high; without answers the control is 10 high.
    TZynMultChoice empty(nullptr);
    empty.LoadFromXML(parseXml("<multchoice/>").documentElement());
    TZynMCControl bare(&empty);
    bare.Fill();
    w = 200;
    bare.ComputeLayout(w, h);
    EXPECT_EQ(h, 10);
    TZynMultChoice blank(nullptr);
    blank.LoadFromXML(parseXml("<multchoice><answer/></multchoice>").documentElement());
    TZynMCControl one(&blank);
    one.Fill();
    EXPECT_EQ(one.Panel(0)->HeightFor(200) < 10, true);
    one.ComputeLayout(w, h);
    EXPECT_EQ(one.Panel(0)->height(), 10);
    EXPECT_EQ(h, 12);

    // A column count near the largest int: the three answers stand in one
    // row, and laying them out visits the answers, not the columns (which
    // took seconds, and the rows' count overflowed).
    for (const char *columns : {"1000000000", "2147483647"}) {
        SCOPED_TRACE(columns);
        QByteArray wide = choiceDocument;
        wide.replace("columns=\"2\"", "columns=\"" + QByteArray(columns) + "\"");
        QElapsedTimer clock;
        clock.start();
        show(wide);
        TZynMCControl *huge = control("M2");
        ASSERT_NE(huge, nullptr);
        int width = 600, height = 0;
        for (int i = 0; i < 20; ++i)
            huge->ComputeLayout(width, height);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(huge->Panel(2)->y(), huge->Panel(0)->y());
        EXPECT_EQ(height, 1 + huge->Panel(0)->height() + 1);
    }
    show();

    // In the page the control spans the text width; its height follows.
    TZynMCControl *m1 = control("M1");
    RichView *view = FindRichView(m1->parentWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(m1->width(), 300);
    EXPECT_EQ(m1->height(), m1->heightForWidth(m1->width()));
}

TEST_F(MultChoiceTest, RowsAreMeasuredAtTheWidthTheyGetBeforeTheyAreShown)
{
    // Answers that take one line across the page and several in a narrow
    // view: a control made for a page not on screen yet measures its rows
    // for the width it lays them out at, whether a row's view was sized
    // before or not, in one column and in two.
    const QByteArray words = "Alpha beta gamma delta epsilon";
    QByteArray document = choiceDocument;
    document.replace(">Alpha<", ">" + words + "<").replace(">Two<", ">" + words + "<");
    for (const char *name : {"M1", "M2"}) {
        SCOPED_TRACE(name);
        show(document);
        TZynMCControl *c = control(name);
        ASSERT_NE(c, nullptr);
        ASSERT_FALSE(c->isVisible());
        for (const int width : {500, 120, 500}) {
            SCOPED_TRACE(width);
            int w = width, h = 0;
            c->ComputeLayout(w, h);
            for (int i = 0; i < c->PanelCount(); ++i) {
                RichView *view = c->Panel(i)->View();
                EXPECT_EQ(view->viewport()->width(), view->width()) << i;
                EXPECT_EQ(view->formatted().ClientWidth, view->width()) << i;
                // The row is as high as its text (or higher, beside a taller
                // answer in the same row).
                EXPECT_GE(c->Panel(i)->height(), std::max(10, view->documentHeight())) << i;
                if (c->Columns() == 1)
                    EXPECT_EQ(c->Panel(i)->height(), std::max(10, view->documentHeight())) << i;
            }
            // The long answer wraps only in the narrow layout.
            const int longRow = positionOf(name, QString::fromLatin1(words));
            ASSERT_GE(longRow, 0);
            const int lines = c->Panel(longRow)->View()->formatted().Root->Lines.size();
            if (width == 500)
                EXPECT_EQ(lines, 1);
            else
                EXPECT_GT(lines, 1);
        }
    }
}

TEST_F(MultChoiceTest, EnterChecksOnlyWhenEverythingIsAnsweredAndKeysWaitWhileChecking)
{
    show();
    int requests = 0;
    p().OnCheckAnswer = [&](QWidget *) { ++requests; };
    TZynMCControl *c = control("M1");
    click("M1", 1);
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(requests, 0) << "M2 has no tick yet";
    click("M2", 0);
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(requests, 1);
    p().Checking = true;
    QTest::keyClick(c, Qt::Key_Enter);
    EXPECT_EQ(requests, 1);
    p().Checking = false;
    QTest::keyClick(c, Qt::Key_Enter);
    EXPECT_EQ(requests, 2);
}

TEST_F(MultChoiceTest, MarksAfterTheLastTry)
{
    show();
    for (const TZynProblemType type : {zynExercise, zynSocraticEx}) {
        SCOPED_TRACE(int(type));
        p().ProblemType = type;
        TZynMultChoice &m1 = choice("M1");
        TZynMultChoice &m2 = choice("M2");
        TZynMCControl *c1 = control("M1");
        TZynMCControl *c2 = control("M2");
        m1.ClearResponse(record("M1"));
        m2.ClearResponse(record("M2"));
        const bool socratic = type == zynSocraticEx;
        click("M1", 0); // Alpha, wrong
        m1.CheckAnswer(record("M1"));
        m1.Finish(record("M1"));
        auto faces = [](TZynMCControl *c, int i) {
            const TZynMCFaces f = c->Panel(i)->Faces();
            return std::vector<int>{f.Up, f.Down, f.Disabled, f.DisabledDown};
        };
        TZynPictureButton *chosen = c1->Panel(0)->Button();
        TZynPictureButton *right = c1->Panel(1)->Button();
        EXPECT_FALSE(chosen->isEnabled());
        EXPECT_TRUE(c1->Panel(0)->isEnabled());
        EXPECT_TRUE(c1->Panel(0)->View()->isEnabled());
        EXPECT_TRUE(chosen->IsDown());
        EXPECT_EQ(faces(c1, 0), (std::vector<int>{1, 0, 4, 0}));
        EXPECT_TRUE(chosen->GreyedWhenDisabled());
        EXPECT_EQ(right->IsDown(), !socratic);
        EXPECT_EQ(faces(c1, 1), socratic ? (std::vector<int>{1, 2, 4, 2}) : (std::vector<int>{1, 6, 4, 6}));
        EXPECT_EQ(right->ShownCaptionColor() == QColor(71, 116, 207), !socratic);
        EXPECT_EQ(c1->Panel(1)->Button()->CurrentFace(),
                  socratic ? TZynButtonFace::Disabled : TZynButtonFace::DisabledDown);
        EXPECT_FALSE(c1->Panel(2)->Button()->IsDown());

        // Ticks: 1 right and ticked, 2 right not ticked, 3 wrong and ticked.
        click("M2", 0);
        click("M2", 2);
        m2.CheckAnswer(record("M2"));
        m2.Finish(record("M2"));
        EXPECT_EQ(faces(c2, 0), (std::vector<int>{7, 12, 9, 12}));
        EXPECT_EQ(faces(c2, 1), socratic ? (std::vector<int>{7, 8, 9, 8}) : (std::vector<int>{13, 13, 13, 13}));
        EXPECT_EQ(faces(c2, 2), (std::vector<int>{7, 11, 9, 11}));
        EXPECT_EQ(c2->Panel(0)->Button()->ShownCaptionColor(), QColor(71, 116, 207));

        // Unlocked again, the choice kept.
        m1.ClearMarks(record("M1"));
        EXPECT_TRUE(chosen->isEnabled());
        EXPECT_TRUE(chosen->IsDown());
        EXPECT_FALSE(right->IsDown());
        EXPECT_EQ(faces(c1, 0), (std::vector<int>{1, 2, 4, 2}));
    }
    // A tick box that is neither right nor ticked shows 9 up.
    TZynMultChoice &m2 = choice("M2");
    m2.ClearResponse(record("M2"));
    click("M2", 0);
    click("M2", 1);
    m2.CheckAnswer(record("M2"));
    m2.Finish(record("M2"));
    EXPECT_EQ(control("M2")->Panel(2)->Faces().Up, 9);
}

TEST_F(MultChoiceTest, AnswerPopupAfterAWrongFinish)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    TZynMCControl *c = control("M1");
    QWidget elsewhere;
    QWidget *under = c;
    SetWidgetUnderPointerFinder([&] { return under; });
    // Not finished: nothing.
    c->ShowAnswerPopup();
    EXPECT_EQ(c->AnswerPopup(), nullptr);
    click("M1", 0);
    m1.CheckAnswer(record("M1"));
    m1.Finish(record("M1"));
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(c, &enter);
    TfrmMultChoiceHint *popup = c->AnswerPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->lblStatic1->text(), QStringLiteral("You answered:"));
    EXPECT_EQ(popup->lblStatic1->geometry(), QRect(7, 4, 79, 15));
    EXPECT_EQ(popup->palette().color(QPalette::Window), QColor(255, 255, 187));
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popup->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(popup->MaxWidth(), c->Panel(0)->View()->width() + 36);
    EXPECT_EQ(ShownText(popup->Panel()->View().document()), QStringLiteral("A. | Alpha"));
    EXPECT_EQ(popup->Panel()->pos(), QPoint(5, 4 + 15 - 2));
    EXPECT_EQ(popup->height(), popup->Panel()->y() + popup->Panel()->height() + 2);
    ASSERT_NE(c->PopupTimer(), nullptr);
    EXPECT_EQ(c->PopupTimer()->interval(), 100);
    // Still over the control: it stays; elsewhere: it goes.
    c->PopupTick();
    EXPECT_EQ(c->AnswerPopup(), popup);
    under = &elsewhere;
    c->PopupTick();
    EXPECT_EQ(c->AnswerPopup(), nullptr);
    EXPECT_EQ(c->PopupTimer(), nullptr);
    ShownProblem::flush();
    SetWidgetUnderPointerFinder({});

    // An answer wider than the first answer's view and 36 pixels: the popup
    // wraps at that width.
    m1.Answer(0).FRvxml = QStringLiteral("<rvxml><document><text>") + QStringLiteral("long words ").repeated(40)
                        + QStringLiteral("</text></document></rvxml>");
    c->Fill();
    under = c;
    SetWidgetUnderPointerFinder([&] { return under; });
    c->ShowAnswerPopup();
    ASSERT_NE(c->AnswerPopup(), nullptr);
    EXPECT_TRUE(c->AnswerPopup()->Panel()->Wrap());
    EXPECT_EQ(c->AnswerPopup()->Panel()->width(), c->AnswerPopup()->MaxWidth());
    EXPECT_GT(c->AnswerPopup()->Panel()->height(), 40);
    c->HideAnswerPopup();
    ShownProblem::flush();
    SetWidgetUnderPointerFinder({});

    // The answer table in the page.
    EXPECT_TRUE(m1.AnswerTable().contains(QStringLiteral("<cell width=\"16\"><text>A.</text></cell>")));
    m1.ClearResponse(record("M1"));
    EXPECT_EQ(m1.AnswerTable(), QStringLiteral("<rvxml><document><text>nothing</text></document></rvxml>"));
}

TEST_F(MultChoiceTest, LabelsAndTheAnswerTableInThePage)
{
    QByteArray text = choiceDocument;
    text.replace("<control>M2</control>", "<control>M1.output</control><control>M1.response</control>"
                                          "<control>M1.hint</control><control>M1.colour</control>");
    show(text);
    auto placed = [&](const char *kind) -> QWidget * {
        TZynObjectManager &m = *p().ObjectManager;
        for (int i = 0; i < m.GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = m.GetControlInfo(i); info->Kind == QLatin1String(kind))
                return info->Control.data();
        return nullptr;
    };
    auto *output = dynamic_cast<TZynEqLabel *>(placed("output"));
    auto *response = dynamic_cast<TZynEqLabel *>(placed("response"));
    auto *other = dynamic_cast<TZynEqLabel *>(placed("colour"));
    auto *table = dynamic_cast<TZynRichViewPanel *>(placed("hint"));
    ASSERT_TRUE(output && response && other && table);
    EXPECT_EQ(output->GetText(), QStringLiteral("B"));
    EXPECT_EQ(response->GetText(), QStringLiteral("nothing"));
    EXPECT_EQ(other->GetText(), QStringLiteral("M1.colour"));
    EXPECT_FALSE(output->isEnabled());
    EXPECT_EQ(ShownText(table->View().document()), QStringLiteral("nothing"));
    EXPECT_FALSE(m1IsGraded(p(), "response"));

    // Finished with a wrong choice: the page shows it when laid out again.
    click("M1", 0);
    TZynMultChoice &m1 = choice("M1");
    m1.CheckAnswer(record("M1"));
    m1.Finish(record("M1"));
    p().BindControls(*FindRichView(control("M1")));
    EXPECT_EQ(response->GetText(), QStringLiteral("A"));
    EXPECT_EQ(ShownText(table->View().document()), QStringLiteral("A. | Alpha"));
    EXPECT_GT(table->width(), 300);
}

TEST_F(MultChoiceTest, RenamedObjectsAreRenamedInsideTheAnswers)
{
    QByteArray text = choiceDocument;
    text.replace("<objects>", "<objects><formula name=\"F1\"><expr>7</expr></formula>");
    text.replace("<text>Gamma</text>", "<text>Gamma </text><control br=\"0\">F1</control>");
    load(text);
    TZynMultChoice &m1 = choice("M1");
    p().FindObject(QStringLiteral("F1"))->SetName(QStringLiteral("SEVEN"));
    EXPECT_TRUE(m1.Answer(2).FRvxml.contains(QStringLiteral(">SEVEN</control>"))) << m1.Answer(2).FRvxml.toStdString();
    EXPECT_FALSE(m1.Answer(2).FRvxml.contains(QStringLiteral("F1")));
    // Answers that do not name it are left as they were.
    EXPECT_EQ(m1.Answer(1).FRvxml, QStringLiteral("<rvxml><document><text>Beta</text></document></rvxml>"));
}

TEST_F(MultChoiceTest, TheAnswersOwnTheDefaultAndTheRightMessage)
{
    QByteArray text = choiceDocument;
    // Beta's own message, shown as praise; M2's right message.
    text.replace(answerXml("Beta", " correct=\"1\""),
                 answerXml("Beta", " correct=\"1\"", "<msg><display step=\"WhyAlpha\"/></msg>"));
    text.replace("<multchoice name=\"M2\" multianswers=\"1\" columns=\"2\" distractor=\"number\">",
                 "<multchoice name=\"M2\" multianswers=\"1\" columns=\"2\" distractor=\"number\">"
                 "<msgright><display step=\"Wrong\"/></msgright>");
    show(text);
    QStringList shownPopups;
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        auto *popup = dynamic_cast<TfrmPopupMsg *>(&w);
        shownPopups.append(popup && popup->Message() ? popup->Message()->GetStepsCommaText()
                                                        + (popup->Message()->CorrectKind ? " right" : "")
                                                  : w.Kind());
        return 1;
    };
    // A try that is not the last one shows its message beside the page.
    shown.prompt.OnModeless = [&](PromptWindow &w) {
        auto *popup = dynamic_cast<TfrmPopupMsg *>(&w);
        shownPopups.append((popup && popup->Message() ? popup->Message()->GetStepsCommaText() : w.Kind())
                           + QStringLiteral(" modeless"));
    };
    TZynMultChoice &m1 = choice("M1");
    TZynMultChoice &m2 = choice("M2");
    int result = -1;
    // Alpha chosen: its own message; Gamma: the default one.
    click("M1", 0);
    EXPECT_TRUE(m1.ShowWrongMessage(record("M1"), true, result));
    click("M1", 2);
    EXPECT_TRUE(m1.ShowWrongMessage(record("M1"), false, result));
    // Several answers have no chosen one: only the default (M2 has none).
    EXPECT_FALSE(m2.ShowWrongMessage(record("M2"), true, result));
    EXPECT_EQ(result, 0);
    // Right: the last correct answer's message with the right-answer header,
    // its own kind kept; else the right message.
    EXPECT_TRUE(m1.ShowRightMessage(record("M1")));
    EXPECT_FALSE(m1.Answer(1).FMsg->CorrectKind);
    EXPECT_TRUE(m2.ShowRightMessage(record("M2")));
    EXPECT_EQ(shownPopups, (QStringList{"WhyAlpha", "Wrong modeless", "WhyAlpha right", "Wrong right"}))
        << shownPopups.join(" | ").toStdString();
}

TEST_F(MultChoiceTest, ReviewModeShowsTheQuestionsFinishedAndMarked)
{
    QByteArray text = choiceDocument;
    p().ReviewMode = true;
    load(text);
    loadReview(p(), "<kivxreviewdata version=\"1.0\" state=\"complete\" attempted=\"1\" step=\"$$$\">"
                    "<data name=\"M1\" order=\"3,2,1,0\" value=\"2\"/>"
                    "<data name=\"M2\" order=\"0,1,2\" multiresponses=\"1\"/></kivxreviewdata>");
    p().Display(&shown.host);
    TZynMultChoice &m1 = choice("M1");
    EXPECT_TRUE(m1.Finished());
    EXPECT_EQ(m1.Order(), (std::vector<int>{3, 2, 1, 0}));
    TZynMCControl *c = nullptr;
    for (QWidget *w : shown.host.findChildren<QWidget *>())
        if (auto *mc = dynamic_cast<TZynMCControl *>(w); mc && mc->Choice() == &m1)
            c = mc;
    ASSERT_NE(c, nullptr);
    // Gamma (position 1) chosen and wrong, Beta (position 2) right.
    EXPECT_EQ(c->Panel(1)->Faces().Down, 0);
    EXPECT_TRUE(c->Panel(1)->Button()->IsDown());
    EXPECT_EQ(c->Panel(2)->Faces().Down, 6);
    EXPECT_FALSE(c->Panel(0)->Button()->isEnabled());
    EXPECT_EQ(c->Panel(0)->Button()->text(), QStringLiteral("A."));
}

TEST(MultChoicePopup, PlacedBelowAboveOrShiftedLeft)
{
    const QRect screen(0, 0, 800, 600);
    struct Case {
        QPoint at;
        QSize popup;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 100}, {120, 40}, {100, 100}},
        // No room below: above the control (30 high).
        {{100, 580}, {120, 40}, {100, 580 - 40 - 5 - 30}},
        // No room to the right: ending at the edge.
        {{750, 100}, {120, 40}, {680, 100}},
        {{800 - 120, 600 - 40}, {120, 40}, {680, 560}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultChoiceHintPosition(c.at, c.popup, 30, screen), c.expected) << c.at.x() << "," << c.at.y();
}

TEST_F(MultChoiceTest, ReviewDataExactlyAndUntrusted)
{
    show();
    TZynMultChoice &m1 = choice("M1");
    TZynMultChoice &m2 = choice("M2");
    random.values = {1, 1, 0};
    m1.ResetRandom();
    m1.BuildOrder(); // Beta, Gamma, Alpha, None
    click("M2", 0);
    click("M2", 2);
    m2.StoreResponse(record("M2"));
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("r"));
    EXPECT_EQ(m1.SaveReviewData(root).toXml(), QStringLiteral("<data order=\"1,2,0,3\" value=\"-1\"/>"));
    EXPECT_EQ(m2.SaveReviewData(root).toXml(), QStringLiteral("<data order=\"0,1,2\" multiresponses=\"0,2\"/>"));

    struct Case {
        const char *data;
        std::vector<int> order; // empty: drawn afresh
        int value;
        bool warned;
    };
    const Case cases[] = {
        {"order=\"3,2,1,0\" value=\"2\"", {3, 2, 1, 0}, 2, false},
        {"order=\"3,2,1\" value=\"1\"", {}, 1, true},
        {"order=\"3,2,1,1\" value=\"1\"", {}, 1, true},
        {"order=\"3,2,1,9\"", {}, -1, true},
        {"order=\"a,b,c,d\"", {}, -1, true},
        {"order=\"0,1,2,3\" value=\"7\"", {0, 1, 2, 3}, -1, true},
        {"order=\"0,1,2,3\" value=\"x\"", {0, 1, 2, 3}, -1, false},
    };
    for (const Case &c : cases) {
        TZynMultChoice m(nullptr);
        m.SetProblem(&p());
        m.SetName(QStringLiteral("Q"));
        m.LoadFromXML(parseXml("<multchoice>" + answerXml("a") + answerXml("b") + answerXml("c") + answerXml("d")
                               + "</multchoice>")
                          .documentElement());
        p().Messages.clear();
        m.LoadReviewData(parseXml(QByteArray("<data ") + c.data + "/>").documentElement());
        EXPECT_TRUE(m.Restored());
        if (!c.order.empty())
            EXPECT_EQ(m.Order(), c.order) << c.data;
        else
            EXPECT_TRUE(m.Order().empty()) << c.data;
        EXPECT_EQ(m.Selected(), c.value) << c.data;
        EXPECT_EQ(!p().Messages.isEmpty(), c.warned) << c.data;
        if (c.warned)
            EXPECT_TRUE(p().Messages.first().startsWith(QStringLiteral("[Warning] "))) << c.data;
        // A fresh order has every answer.
        m.BuildOrder();
        EXPECT_EQ(m.Order().size(), 4u);
    }
    // Ticks: items that name no answer are skipped; earlier ticks stay.
    TZynMultChoice ticks(nullptr);
    ticks.LoadFromXML(parseXml("<multchoice multianswers=\"1\">" + answerXml("a") + answerXml("b") + answerXml("c")
                               + "</multchoice>")
                          .documentElement());
    ticks.Answer(1).FChecked = true;
    ticks.LoadReviewData(parseXml("<data multiresponses=\"2,x,7,-1\"/>").documentElement());
    EXPECT_TRUE(ticks.Answer(1).FChecked);
    EXPECT_TRUE(ticks.Answer(2).FChecked);
    EXPECT_FALSE(ticks.Answer(0).FChecked);
}

TEST_F(MultChoiceTest, AnAnswerThatShowsItsOwnQuestionGetsAnErrorLabel)
{
    const QByteArray text =
        "<zyn><objects><multchoice name=\"M1\">" + answerXml("Self", " correct=\"1\"") + "</multchoice></objects>"
        "<windows><window name=\"main\"><step name=\"Q\"><rvxml><document><control>M1</control></document></rvxml>"
        "</step></window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
        "<controller><display step=\"Q\"/></controller></zyn>";
    QByteArray looping = text;
    looping.replace("<text>Self</text>", "<text>Self </text><control br=\"0\">M1</control>");
    // The author is told at load; the page still shows where it goes wrong.
    p().SetRandomSource(&random);
    shown.load(looping);
    ASSERT_EQ(p().Messages.size(), 1) << p().Messages.join('\n').toStdString();
    EXPECT_TRUE(p().Messages.first().contains(QLatin1String("M1 answer 1: \"M1\" is the choice itself")))
        << p().Messages.first().toStdString();
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    TZynMCControl *c = control("M1");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->PanelCount(), 1);
    const QList<TErrLabel *> labels = c->Panel(0)->View()->findChildren<TErrLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("!ERROR: M1"));
}

TEST(MultChoiceGlyphs, FourteenGlyphsAndGroupedButtons)
{
    TZynResources &r = ZynResources();
    for (int i = 0; i < TZynResources::ChoiceGlyphCount; ++i) {
        const QImage glyph = r.ChoiceGlyph(i).toImage();
        EXPECT_EQ(glyph.size(), QSize(15, 15)) << i;
        const bool blank = glyph == QImage(r.ChoiceGlyph(5).toImage());
        EXPECT_EQ(blank, i == 5 || i == 10) << i;
    }
    EXPECT_NE(r.ChoiceGlyph(1).toImage(), r.ChoiceGlyph(2).toImage());
    EXPECT_NE(r.ChoiceGlyph(3).toImage(), r.ChoiceGlyph(0).toImage());
    EXPECT_TRUE(r.ChoiceGlyph(14).isNull());

    // A group whose buttons may all be up: a click toggles; a group that
    // keeps one down does not release the pressed one.
    QWidget parent;
    auto faces = [](TZynButtonFace) { return QPixmap(); };
    TZynPictureButton a(QStringLiteral("A."), faces, &parent), b(QStringLiteral("B."), faces, &parent);
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    a.SetAllowAllUp(true);
    a.click();
    EXPECT_TRUE(a.IsDown());
    b.click();
    EXPECT_TRUE(b.IsDown());
    EXPECT_FALSE(a.IsDown());
    b.click();
    EXPECT_TRUE(b.IsDown()) << "b must keep one down";
    a.click();
    a.click();
    EXPECT_FALSE(a.IsDown());
    EXPECT_FALSE(b.IsDown());
    // The caption beside the glyph: greyed when disabled unless told not to.
    a.SetCaptionOffset(15);
    a.SetCaptionColor(Qt::blue);
    a.setEnabled(false);
    EXPECT_NE(a.ShownCaptionColor(), QColor(Qt::blue));
    a.SetGreyedWhenDisabled(false);
    EXPECT_EQ(a.ShownCaptionColor(), QColor(Qt::blue));
    a.SetDown(true);
    EXPECT_EQ(a.CurrentFace(), TZynButtonFace::DisabledDown);
}
