// What the page author's reference says a server receives, held against the
// player: the share a test item posts beside what the summary counts, a
// homework essay's result with and without the list's partial credit, the
// hand-in's event, ForceAnswer, and what RandomInitialValues changes. Played
// by the control as a page sets it up, against the local test server; the
// bodies are read from the server's log.
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynEssayControl.h"
#include "player/AssignmentFixture.h"
#include "player/ZynTestSummary.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A problem of one step (and its end, for a socratic one): its objects and
// its text.
QByteArray Problem(const char *Type, const QByteArray &Objects, const QByteArray &Text)
{
    const QByteArray socratic = QByteArray(Type) == "socratic" ? "<socratic navto=\"Done\"/>" : "";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">"
           "<meta name=\"problemtype\" value=\""
           + QByteArray(Type) + "\"/><objects>" + Objects
           + "</objects><windows><window name=\"Main\"><step name=\"Question\"><rvxml><document>" + Text
           + "</document></rvxml>" + socratic + "</step><step name=\"Done\"><rvxml><document><text>Done.</text>"
           + "</document></rvxml>" + (socratic.isEmpty() ? "" : "<socratic/>")
           + "</step></window></windows><layout type=\"full\"><frame window=\"Main\"/></layout>"
             "<controller><display step=\"Question\"/></controller></zyn>";
}

const QByteArray Fields = "<field name=\"A1\"><solution><expr>20</expr></solution></field>"
                          "<field name=\"A2\"><solution><expr>30</expr></solution></field>";
const QByteArray BothFields = "<text>Units? </text><control br=\"0\">A1</control>"
                              "<text>Profit? </text><control br=\"0\">A2</control>";

// An assignment whose records go to /submit, its events heard.
struct Recorded : Assignment {
    Recorded(const QByteArray &List, const QByteArray &Item1, bool Test) : Assignment(List)
    {
        site.Write(Test ? QStringLiteral("test1.xml") : QStringLiteral("hw1.xml"), Item1);
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        control->Advise(&sink);
        prompt.AnswerModal = [](PromptWindow &w) {
            w.Trigger(w.Default());
            return w.Result();
        };
        if (Test)
            Assignment::Test();
        else
            Assignment::Homework();
        Start();
    }
    ~Recorded()
    {
        control->Advise(nullptr);
        control->SetSubmitURL(QString());
        prompt.AnswerModal = nullptr;
    }
    QStringList posts() { return postedBodies(); }
    // Name's value in the last record posted.
    QString last(const char *Name) { return QUrlQuery(posts().value(posts().size() - 1)).queryItemValue(QLatin1String(Name)); }
    // The result of the last OnResultsPosted.
    QString eventResult()
    {
        for (qsizetype i = sink.events.size() - 1; i >= 0; --i)
            if (sink.events[i] == QLatin1String("OnResultsPosted"))
                return sink.args[i].value(1).toString();
        return QStringLiteral("(no event)");
    }
    void write(const QString &Text)
    {
        TZynProblem *p = control->Problem();
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < p->ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
            if (auto *box = dynamic_cast<TZynEssayControl *>(info->Control.data()); box && info->Kind.isEmpty()) {
                box->Edit()->setFocus(Qt::MouseFocusReason);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
                QApplication::sendEvent(box->Edit(), &press);
                return;
            }
        }
        ADD_FAILURE() << "no essay box";
    }
    RecordingSink sink;
};

QByteArray testList(bool Partial)
{
    return QByteArray("<testresults") + (Partial ? " partialcredit='1'" : "")
           + "><ex points='2'/><ex points='2'/><ex points='1'/></testresults>";
}

QByteArray homeworkList(bool Partial)
{
    return QByteArray("<HomeworkResults") + (Partial ? " partialcredit='1'" : "")
           + "><ex id='101' points='2'/><ex id='102' points='2'/><ex id='103' points='1'/></HomeworkResults>";
}

} // namespace

// A test item posts the share of its points earned whatever the list's
// partial credit: the server applies it. The summary counts what the list
// says: without partial credit an item half right earns nothing there.
TEST(PostedValues, ATestItemPostsTheShareEarnedAndTheSummaryAppliesTheListsPartialCredit)
{
    const struct {
        bool Partial;
        const char *Score;
    } cases[] = {{false, "0% (0 of 5 pts)"}, {true, "20% (1 of 5 pts)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Partial ? "partial credit" : "no partial credit");
        Recorded t(testList(c.Partial), Problem("exercise", Fields, BothFields), true);
        t.type(0, QStringLiteral("20"));
        t.type(1, QStringLiteral("31"));
        t.go(1);
        EXPECT_EQ(t.last("correct"), QStringLiteral("0.5")) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.eventResult(), QStringLiteral("0.5"));
        t.prompt.answers = {PromptAnswer::Yes};
        t.panel().btnSubmitTest->click();
        ASSERT_NE(t.panel().SummaryPage(), nullptr);
        EXPECT_EQ(t.panel().SummaryPage()->fldScore->text(), QLatin1String(c.Score));
        // The hand-in carries no score: its event says 0, whatever the item
        // shown when it was handed in earned.
        EXPECT_EQ(t.last("correct"), QString()) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.eventResult(), QStringLiteral("0"));
    }
}

// The hand-in from an item answered right, or out of time: the event's
// result is 0, never the item's share nor the hand-in's code.
TEST(PostedValues, TheHandInsEventSaysZero)
{
    for (const bool outOfTime : {false, true}) {
        SCOPED_TRACE(outOfTime ? "out of time" : "handed in");
        Recorded t(testList(true), Problem("exercise", Fields, BothFields), true);
        t.type(0, QStringLiteral("20"));
        t.type(1, QStringLiteral("30"));
        t.prompt.answers = {PromptAnswer::Yes};
        ASSERT_TRUE(t.panel().HandInTest(outOfTime));
        const QStringList posts = t.posts();
        ASSERT_EQ(posts.size(), 2) << posts.join('\n').toStdString();
        EXPECT_EQ(QUrlQuery(posts[0]).queryItemValue(QStringLiteral("correct")), QStringLiteral("1"));
        EXPECT_EQ(QUrlQuery(posts[1]).queryItemValue(QStringLiteral("outoftime")),
                  outOfTime ? QStringLiteral("yes") : QString());
        const qsizetype events = t.sink.events.count(QStringLiteral("OnResultsPosted"));
        ASSERT_EQ(events, 2);
        EXPECT_EQ(t.eventResult(), QStringLiteral("0"));
    }
}

// A homework essay: the teacher grades it. Without the list's partial credit
// the finished item posts 1 (complete); with it, the share of the item's
// points earned so far, the essay earning nothing until it is graded.
TEST(PostedValues, AHomeworkEssayPostsCompleteWithoutPartialCreditAndTheShareEarnedWithIt)
{
    const QByteArray essay = "<field name=\"A1\"><solution><expr>20</expr></solution></field><essay name=\"ES1\"/>";
    const QByteArray text = "<text>Units? </text><control br=\"0\">A1</control><text>Explain. </text><control>ES1</control>";
    const struct {
        bool Partial;
        const char *Result;
    } cases[] = {{false, "1"}, {true, "0.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Partial ? "partial credit" : "no partial credit");
        Recorded h(homeworkList(c.Partial), Problem("exercise", essay, text), false);
        h.type(0, QStringLiteral("20"));
        h.write(QStringLiteral("Because it pays."));
        h.panel().btnCheckAnswer->click();
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.last("state"), QStringLiteral("2")) << h.posts().join('\n').toStdString();
        EXPECT_EQ(h.last("result"), QLatin1String(c.Result));
        EXPECT_EQ(h.eventResult(), QLatin1String(c.Result));
    }
}

// ForceAnswer finishes the problem as Show Answer does: every answer not
// given right shows its correct answer, marked wrong (the student did not
// give it); the problem is complete and recorded as not all right, with
// OnResultsPosted. An answer the student gave right stays.
TEST(PostedValues, ForceAnswerFinishesTheProblemAsShowAnswerDoes)
{
    const struct {
        const char *Name;
        QString A1;
        double Earned;
    } cases[] = {{"nothing answered", QString(), 0}, {"the first answer right", QStringLiteral("20"), 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("two.xml"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Problem("exercise", Fields, BothFields));
        }
        QFile::copy(QStringLiteral(TARNWELL_SOURCE_DIR "/data/zyn.dtd"), dir.filePath(QStringLiteral("zyn.dtd")));
        QWidget page;
        page.resize(1024, 768);
        auto *control = new TTarnwellX(&page);
        RecordingPrompt prompt;
        control->SetPrompt(&prompt);
        RecordingSink sink;
        const QString url = QUrl::fromLocalFile(file).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
        control->Advise(&sink);
        TZynProblem *p = control->Problem();
        ASSERT_NE(p, nullptr) << prompt.texts.join('\n').toStdString();
        QList<TZynEqEditorField *> fields;
        for (int i = 0; i < p->ObjectManager->GetControlInfoCount(); ++i)
            if (auto *e = dynamic_cast<TZynEqEditorField *>(p->ObjectManager->GetControlInfo(i)->Control.data()))
                fields.append(e);
        ASSERT_EQ(fields.size(), 2);
        if (!c.A1.isEmpty())
            QTest::keyClicks(fields[0], c.A1);
        control->ForceAnswer();
        EXPECT_EQ(p->Run().State, complete);
        EXPECT_EQ(fields[0]->GetText(), QStringLiteral("20"));
        EXPECT_EQ(fields[1]->GetText(), QStringLiteral("30"));
        EXPECT_FALSE(p->ObjectManager->FindObject(QStringLiteral("A2"))->IsCorrect()) << "not the student's answer";
        EXPECT_EQ(p->ObjectManager->FindObject(QStringLiteral("A1"))->IsCorrect(), !c.A1.isEmpty());
        EXPECT_EQ(p->GetEarnedPoints(), c.Earned);
        const qsizetype at = sink.events.indexOf(QStringLiteral("OnResultsPosted"));
        ASSERT_GE(at, 0) << sink.events.join(' ').toStdString();
        EXPECT_EQ(sink.args[at].value(1).toString(), QStringLiteral("0"));
        control->Advise(nullptr);
        delete control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// RandomInitialValues chooses among a variable's initial values, and only
// for a socratic problem played as homework without review data to read:
// on, one set drawn at random; off, always the first (and the record says
// initialvalues=1). Elsewhere (an exercise, or no homework) the variables
// are drawn from their constraints whatever it says.
TEST(PostedValues, RandomInitialValuesChoosesTheFirstInitialValuesOnlyInASocraticHomework)
{
    const QByteArray x = "<var name=\"X\" type=\"int\"><constraint><incl><expr>3</expr><expr>5</expr></incl>"
                         "</constraint><initvalues><expr>7</expr><expr>11</expr></initvalues></var>"
                         "<field name=\"A1\"><solution><expr>~X</expr></solution></field>";
    const QByteArray text = "<text>Type </text><control br=\"0\">X</control><text>: </text><control br=\"0\">A1</control>";
    const struct {
        const char *Name, *Type;
        bool Homework, Random;
        QStringList Values;
    } cases[] = {
        {"a socratic homework, off", "socratic", true, false, {QStringLiteral("7")}},
        {"a socratic homework, on", "socratic", true, true, {QStringLiteral("7"), QStringLiteral("11")}},
        {"an exercise as homework, off", "exercise", true, false, {QStringLiteral("3"), QStringLiteral("5")}},
        {"a socratic problem in an exercise list, off", "socratic", false, false,
         {QStringLiteral("3"), QStringLiteral("5")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Several starts: each draws anew.
        for (int start = 0; start < 4; ++start) {
            const QByteArray list = c.Homework ? homeworkList(false)
                                               : QByteArray("<navigation><ex id='101'/><ex id='102'/></navigation>");
            Assignment a(list);
            a.site.Write(QStringLiteral("hw1.xml"), Problem(c.Type, x, text));
            if (c.Homework)
                a.Homework();
            else
                a.control->GetExerciseURL = a.server.Url(QStringLiteral("/x/item"));
            a.put("RandomInitialValues", c.Random);
            a.Start();
            TZynProblem *p = a.control->Problem();
            ASSERT_NE(p, nullptr);
            const QString value = p->GetVariableValue(QStringLiteral("X")).ToString();
            EXPECT_TRUE(c.Values.contains(value)) << value.toStdString();
        }
    }
}
