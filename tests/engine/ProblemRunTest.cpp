// A problem played through its run states: the first display, checks and
// advances, what the host's record callback is told, test items, held
// steps, and the homework replay from review data (detours included).
#include "RunTestSupport.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Guided solution: Q1 has a detour (D1, D2, each pausing); Q2 follows.
QByteArray guidedWithDetour(const QByteArray &type = "guided")
{
    return flowDocument(type,
                        "<window name=\"main\">" + namedStep("Intro")
                            + blankStep("Q1", "A1", "", "<detour><step name=\"D1\"/><step name=\"D2\"/></detour>")
                            + namedStep("D1", " pause=\"1\"") + blankStep("D2", "A3") + blankStep("Q2", "A2")
                            + "</window>",
                        "<layout type=\"full\"><frame window=\"main\"/></layout>",
                        "<display step=\"Intro\"/><display step=\"Q1\"/><display step=\"D1\"/><display step=\"D2\"/>"
                        "<display step=\"Q2\"/>");
}

// Answers the current step right and moves on as the panel does.
void answerAndGoOn(RunFixture &f, const QString &blank, const QString &text)
{
    f.type(blank, text);
    if (f.problem().CheckAnswers())
        f.problem().NextStep();
}

int liveInputs(TZynProblem &p)
{
    int n = 0;
    for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i)
        if (auto *e = qobject_cast<QLineEdit *>(p.ObjectManager->GetControlInfo(i)->Control.data()); e && !e->isReadOnly())
            ++n;
    return n;
}

} // namespace

TEST(ProblemRun, PlayedFromStartToComplete)
{
    RunFixture f;
    f.load(threeQuestions());
    f.display();
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
    EXPECT_EQ(f.problem().Run().State, waitinginput);
    EXPECT_EQ(f.shown.frameText(0), QStringLiteral("Intro\nQ1A1"));

    answerAndGoOn(f, QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_EQ(f.current(), QStringLiteral("Q2"));
    EXPECT_EQ(f.problem().Run().Tries, 0);
    // A wrong try counts and keeps the step.
    f.type(QStringLiteral("A2"), QStringLiteral("5"));
    EXPECT_FALSE(f.problem().CheckAnswers());
    EXPECT_EQ(f.problem().Run().Tries, 1);
    EXPECT_TRUE(f.problem().Run().Attempted);
    answerAndGoOn(f, QStringLiteral("A2"), QStringLiteral("4"));
    answerAndGoOn(f, QStringLiteral("A3"), QStringLiteral("4"));
    // End pauses; the next advance runs past the last action.
    EXPECT_EQ(f.current(), QStringLiteral("End"));
    EXPECT_EQ(f.problem().Run().State, paused);
    EXPECT_TRUE(f.codes.empty());
    f.problem().NextStep();
    EXPECT_EQ(f.problem().Run().State, complete);
    // Completion is recorded once, with the all-correct flag.
    EXPECT_EQ(f.codes, std::vector<int>{1});
}

TEST(ProblemRun, RecordCodes)
{
    struct Case {
        const char *what;
        const char *type;
        bool homework;
        const char *a1; // typed into A1 (Q1 is shown; A2 and A3 are not on the page)
        int checkCode;  // RecordCheckResult
        std::vector<int> progress; // RecordProgress (after one check)
    };
    const Case cases[] = {
        {"exercise, right", "exercise", false, "4", 1, {}},
        {"exercise, nothing", "exercise", false, "", -1, {}},
        {"exercise, wrong", "exercise", false, "9", 0, {}},
        {"homework before completion: 2 whatever the answers", "exercise", true, "4", 1, {2}},
        {"homework, wrong", "exercise", true, "9", 0, {2}},
        {"guided solutions record no progress", "guided", true, "4", 1, {}},
    };
    for (const Case &c : cases) {
        RunFixture f;
        f.problem().HomeworkMode = c.homework;
        f.load(threeQuestions(c.type));
        f.display();
        f.type(QStringLiteral("A1"), QString::fromUtf8(c.a1));
        f.codes.clear();
        EXPECT_TRUE(f.problem().RecordCheckResult(false)) << c.what;
        EXPECT_EQ(f.codes, std::vector<int>{c.checkCode}) << c.what;
        f.codes.clear();
        f.problem().CheckAnswers();
        EXPECT_TRUE(f.problem().RecordProgress()) << c.what;
        EXPECT_EQ(f.codes, c.progress) << c.what;
        // Forced: never calls the host; the scores are those of the check
        // (the answers are not checked a second time).
        f.codes.clear();
        const int score = f.blank(QStringLiteral("A1")).Score;
        EXPECT_NE(score, -1) << c.what;
        EXPECT_TRUE(f.problem().RecordCheckResult(true));
        EXPECT_TRUE(f.codes.empty()) << c.what;
        EXPECT_EQ(f.blank(QStringLiteral("A1")).Score, score) << c.what;
    }
}

TEST(ProblemRun, DoRecordByModeAndState)
{
    struct Case {
        const char *type;
        bool homework;
        TZynProblemState state;
        bool flag;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"exercise", false, paused, true, {1}},   {"exercise", false, paused, false, {0}},
        {"exercise", true, paused, true, {2}},    {"exercise", true, complete, false, {0}},
        {"exercise", true, complete, true, {1}},  {"guided", true, complete, true, {}},
        {"sample", false, complete, true, {}},
    };
    for (const Case &c : cases) {
        RunFixture f;
        f.problem().HomeworkMode = c.homework;
        f.load(threeQuestions(c.type));
        runFrom(f.problem(), [&](TZynRunState &r) { r.State = c.state; });
        EXPECT_TRUE(f.problem().DoRecord(c.flag));
        EXPECT_EQ(f.codes, c.codes) << c.type << " " << c.state;
    }
}

TEST(ProblemRun, AFailedRecordIsNotTakenAsKept)
{
    RunFixture f;
    f.recordOk = false;
    f.load(threeQuestions());
    f.display();
    f.type(QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_FALSE(f.problem().RecordCheckResult(false));
    EXPECT_TRUE(f.problem().Run().RecordFailed);
    f.recordOk = true;
    EXPECT_TRUE(f.problem().RecordCheckResult(false));
    EXPECT_FALSE(f.problem().Run().RecordFailed);

    // Completion that the host could not record stays marked as not kept.
    f.recordOk = false;
    runFrom(f.problem(), [&](TZynRunState &r) { r.State = complete; });
    EXPECT_FALSE(f.problem().RecordIfDue());
    EXPECT_TRUE(f.problem().Run().RecordFailed);
    // Nothing is due in test or review mode, or while initialising.
    f.codes.clear();
    f.problem().TestMode = true;
    EXPECT_TRUE(f.problem().RecordIfDue());
    EXPECT_TRUE(f.codes.empty());
}

TEST(ProblemRun, AggressiveRecordingRecordsEveryAdvanceOfHomework)
{
    RunFixture f;
    f.problem().HomeworkMode = true;
    f.problem().AggressiveRecording = true;
    f.load(threeQuestions());
    f.display();
    EXPECT_TRUE(f.codes.empty()) << "nothing while the display initialises";
    answerAndGoOn(f, QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_EQ(f.codes, std::vector<int>{2});
}

TEST(ProblemRun, NotestItemsShowOnlyTheirLabelInTestMode)
{
    const struct {
        const char *meta;
        const char *type;
        bool refused;
    } cases[] = {
        {"<meta name=\"notest\" value=\"yes\"/>", "exercise", true},
        {"<meta name=\"notest\" value=\"0\"/>", "exercise", false},
        {"", "socratic", true},
    };
    for (const auto &c : cases) {
        RunFixture f;
        f.problem().TestMode = true;
        f.load(threeQuestions(c.type, "", c.meta));
        f.display();
        const QList<QLabel *> labels = f.shown.host.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        if (c.refused) {
            ASSERT_EQ(labels.size(), 1) << c.meta;
            EXPECT_EQ(labels[0]->text(), QStringLiteral("This problem can not be displayed as a test item."));
            EXPECT_EQ(labels[0]->pos(), QPoint(10, 10));
            EXPECT_FALSE(labels[0]->isHidden());
            EXPECT_EQ(f.problem().Run().State, notstarted);
            EXPECT_EQ(f.problem().Run().CurrentStep, nullptr);
        } else {
            EXPECT_TRUE(labels.isEmpty());
            // In test mode no step stops the flow: every step is shown at once.
            EXPECT_EQ(f.current(), QStringLiteral("End"));
            EXPECT_EQ(f.problem().Run().State, waitinginput);
        }
    }
}

TEST(ProblemRun, HoldStepKeepsTheStepOpen)
{
    RunFixture f;
    f.problem().HoldStep = true;
    f.load(threeQuestions());
    f.display();
    f.type(QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_FALSE(f.problem().CheckAnswers());
    EXPECT_EQ(f.problem().Run().Tries, 0);
    EXPECT_FALSE(f.edit(QStringLiteral("A1"))->isReadOnly()) << "nothing is locked";
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
}

TEST(ProblemRun, HomeworkReplaysToTheSavedStepGradingOnTheWay)
{
    RunFixture first;
    first.problem().HomeworkMode = true;
    first.load(threeQuestions());
    first.display();
    answerAndGoOn(first, QStringLiteral("A1"), QStringLiteral("4"));
    answerAndGoOn(first, QStringLiteral("A2"), QStringLiteral("7"));
    first.type(QStringLiteral("A2"), QStringLiteral("4"));
    ASSERT_TRUE(first.problem().CheckAnswers());
    first.problem().NextStep();
    ASSERT_EQ(first.current(), QStringLiteral("Q3"));
    first.type(QStringLiteral("A3"), QStringLiteral("1"));
    first.problem().CheckAnswers();
    first.problem().StoreAnswers();
    const QByteArray data = first.problem().SaveReviewDataToString().toUtf8();
    ASSERT_TRUE(data.contains("step=\"Q3\" tries=\"1\"")) << data.toStdString();

    RunFixture again;
    again.resume(threeQuestions(), data);
    EXPECT_EQ(again.current(), QStringLiteral("Q3"));
    EXPECT_EQ(again.problem().Run().State, waitinginput);
    EXPECT_EQ(again.problem().Run().Tries, 1);
    EXPECT_TRUE(again.problem().Run().Attempted);
    EXPECT_EQ(again.edit(QStringLiteral("A3"))->text(), QStringLiteral("1"));
    // The steps on the way were graded and locked.
    EXPECT_TRUE(again.blank(QStringLiteral("A1")).Finished);
    EXPECT_TRUE(again.blank(QStringLiteral("A2")).Finished);
    EXPECT_FALSE(again.blank(QStringLiteral("A3")).Finished);
    EXPECT_EQ(again.shown.frameText(0), QStringLiteral("Intro\nQ1A1\nQ2A2\nQ3A3"));
    EXPECT_TRUE(again.codes.empty()) << "a replay records nothing";
    // The same verdict as the original attempt.
    EXPECT_EQ(withoutTime(again.problem().SaveReviewDataToString()), withoutTime(first.problem().SaveReviewDataToString()));
}

TEST(ProblemRun, HomeworkSavedPausedEndsPausedWithoutLiveInputs)
{
    RunFixture f;
    f.resume(threeQuestions(), R"(<kivxreviewdata state="paused" step="Q2"><data name="A1" value="4"/><data name="A2" value="4"/></kivxreviewdata>)");
    EXPECT_EQ(f.current(), QStringLiteral("Q2"));
    EXPECT_EQ(f.problem().Run().State, paused);
    EXPECT_EQ(f.problem().ObjectManager->GetControlInfoCount(), 0);
    EXPECT_EQ(liveInputs(f.problem()), 0);
    EXPECT_TRUE(f.blank(QStringLiteral("A2")).Finished);
}

TEST(ProblemRun, CompleteHomeworkReplaysToTheEnd)
{
    RunFixture f;
    f.resume(threeQuestions(), R"(<kivxreviewdata state="complete" step="$$$"/>)");
    EXPECT_EQ(f.problem().Run().State, complete);
    EXPECT_FALSE(f.problem().Run().AllCorrect) << "the empty answers were graded wrong";
}

TEST(ProblemRun, AStepSavedInsideADetourIsReachedAgain)
{
    // First attempt: Q1 wrong, the detour opened, D1 passed, saved at D2.
    RunFixture first;
    first.problem().HomeworkMode = true;
    first.load(guidedWithDetour());
    first.display();
    ASSERT_EQ(first.current(), QStringLiteral("Q1"));
    first.problem().StartDetour(QStringLiteral("Q1"));
    ASSERT_EQ(first.current(), QStringLiteral("D1"));
    first.problem().NextStep();
    ASSERT_EQ(first.current(), QStringLiteral("D2"));
    const QByteArray data = first.problem().SaveReviewDataToString().toUtf8();
    ASSERT_TRUE(data.contains("step=\"D2\" tries=\"0\" detours=\"Q1\"")) << data.toStdString();

    RunFixture again;
    again.resume(guidedWithDetour(), data);
    EXPECT_EQ(again.current(), QStringLiteral("D2"));
    EXPECT_EQ(again.problem().Run().State, waitinginput);
    EXPECT_EQ(again.shown.frameText(0), QStringLiteral("Intro\nD1\nD2A3"));
    EXPECT_EQ(again.problem().Run().OpenedDetours, QStringList{"Q1"});
    // Going on leaves the detour for Q2.
    answerAndGoOn(again, QStringLiteral("A3"), QStringLiteral("4"));
    EXPECT_EQ(again.current(), QStringLiteral("Q2"));
}

TEST(ProblemRun, OlderDataInsideADetourStopsWhereTheDetourOpens)
{
    RunFixture f;
    f.resume(guidedWithDetour(), R"(<kivxreviewdata state="waitinginput" step="D2" tries="1"/>)");
    // Not graded through to complete: the student is back at Q1.
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
    EXPECT_EQ(f.problem().Run().State, waitinginput);
    EXPECT_EQ(f.problem().Run().Tries, 0);
    EXPECT_FALSE(f.blank(QStringLiteral("A1")).Finished);
    EXPECT_TRUE(f.problem().Messages.isEmpty());
}

TEST(ProblemRun, AStepTheFlowCannotReachStartsOverWithAWarning)
{
    RunFixture f;
    f.resume(threeQuestions(), R"(<kivxreviewdata state="waitinginput" step="Gone"/>)");
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
    EXPECT_NE(f.problem().Run().State, complete);
    ASSERT_EQ(f.problem().Messages.size(), 1);
    EXPECT_TRUE(f.problem().Messages[0].startsWith(QStringLiteral("[Warning] ")));
}

TEST(ProblemRun, RedisplayKeepsWhereTheStudentWas)
{
    // Outside homework: the first stop again, tries kept.
    {
        RunFixture f;
        f.load(threeQuestions());
        f.display();
        answerAndGoOn(f, QStringLiteral("A1"), QStringLiteral("4"));
        runFrom(f.problem(), [&](TZynRunState &r) { r.Tries = 2; });
        QWidget other;
        other.resize(600, 400);
        f.problem().Redisplay(&other);
        EXPECT_EQ(f.current(), QStringLiteral("Q1"));
        EXPECT_EQ(f.problem().Run().Tries, 2);
        EXPECT_FALSE(f.problem().Refreshing());
        f.problem().SetPanel(&f.shown.host);
    }
    // Homework: replayed to the step, paused kept.
    {
        RunFixture f;
        f.problem().HomeworkMode = true;
        f.load(guidedWithDetour());
        f.display();
        f.problem().StartDetour(QStringLiteral("Q1"));
        ASSERT_EQ(f.current(), QStringLiteral("D1"));
        ASSERT_EQ(f.problem().Run().State, paused);
        QWidget other;
        other.resize(600, 400);
        f.problem().Redisplay(&other);
        EXPECT_EQ(f.current(), QStringLiteral("D1"));
        EXPECT_EQ(f.problem().Run().State, paused);
        EXPECT_TRUE(f.codes.empty());
        f.problem().SetPanel(&f.shown.host);
    }
}

TEST(ProblemRun, ResetStartsAgain)
{
    RunFixture f;
    f.load(threeQuestions());
    f.display();
    answerAndGoOn(f, QStringLiteral("A1"), QStringLiteral("4"));
    f.problem().Reset();
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
    EXPECT_EQ(f.problem().Run().State, waitinginput);
    EXPECT_EQ(f.problem().Run().Tries, 0);
    EXPECT_TRUE(f.problem().Run().AllCorrect);
    EXPECT_EQ(f.shown.frameText(0), QStringLiteral("Intro\nQ1A1"));
}

TEST(ProblemRun, StartDetourOutsideGuidedSolutionsDoesNothing)
{
    RunFixture f;
    f.load(guidedWithDetour("exercise"));
    f.display();
    EXPECT_TRUE(f.problem().StartDetour(QStringLiteral("Q1")));
    EXPECT_EQ(f.current(), QStringLiteral("Q1"));
    EXPECT_TRUE(f.problem().Run().OpenedDetours.isEmpty());
}

TEST(ProblemRun, SocraticPoints)
{
    TZynProblem p;
    p.MaxPoints = 5;
    p.PointMultiplier = 0.5;
    EXPECT_EQ(p.GetSocMaxPoints(), 2) << "2.5 rounds half to even";
    p.AddSocPoint(QStringLiteral("H1"), 1);
    EXPECT_EQ(p.GetSocraticScore(), 1);
    p.AddSocPoint(QStringLiteral("H2"), 4);
    EXPECT_EQ(p.GetSocraticScore(), 0);
}

TEST(ProblemRun, RenderedForPrintingAsFarAsReached)
{
    const struct {
        bool detour;
        const char *text;
    } cases[] = {{false, "Intro\nQ1A1\nQ2A2"}, {true, "Intro\nD1\nD2A3"}};
    for (const auto &c : cases) {
        RunFixture f;
        f.load(guidedWithDetour());
        f.display();
        if (c.detour) {
            f.problem().StartDetour(QStringLiteral("Q1"));
            f.problem().NextStep();
            ASSERT_EQ(f.current(), QStringLiteral("D2"));
        } else {
            answerAndGoOn(f, QStringLiteral("A1"), QStringLiteral("4"));
            ASSERT_EQ(f.current(), QStringLiteral("Q2"));
        }
        const TZynProblemState state = f.problem().Run().State;
        RichView view(f.problem().SharedStyleSheet());
        view.setReadOnly(true);
        view.setLayoutMetrics(&f.shown.metrics);
        f.problem().RenderSteps({&view}, 0);
        EXPECT_EQ(DocumentPlainText(view.document()), QString::fromUtf8(c.text));
        EXPECT_EQ(f.problem().Run().State, state) << "rendering changes nothing of the run";
    }
}

TEST(ProblemRun, RenderStepLeavesTheRunState)
{
    RunFixture f;
    f.load(threeQuestions());
    f.display();
    RichView view(f.problem().SharedStyleSheet());
    view.setReadOnly(true);
    view.setLayoutMetrics(&f.shown.metrics);
    TZynStep *q2 = f.problem().FindStep(QStringLiteral("Q2"));
    EXPECT_TRUE(f.problem().RenderStep(view, QStringLiteral("Q2"), QString())) << "it holds an input";
    EXPECT_FALSE(q2->HasInput) << "restored";
    EXPECT_FALSE(f.problem().RenderStep(view, QStringLiteral("Intro"), QString()));
    EXPECT_TRUE(f.problem().RenderStep(view, QString(), QStringLiteral("<rvxml><document><text>note</text></document></rvxml>")));
    EXPECT_TRUE(f.problem().RenderStep(view, QStringLiteral("Nowhere"), QString()));
    EXPECT_EQ(DocumentPlainText(view.document()), QStringLiteral("Q2A2\nIntro\nnote"));
    EXPECT_EQ(f.problem().Run().State, waitinginput);
}

TEST(ProblemRun, InputsClearedUnlockedAndFinished)
{
    RunFixture f;
    f.load(threeQuestions());
    f.display();
    f.type(QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_TRUE(f.problem().IsAllCorrect());
    runFrom(f.problem(), [&](TZynRunState &r) { r.Tries = 2; });
    f.problem().FinishInputs();
    EXPECT_TRUE(f.edit(QStringLiteral("A1"))->isReadOnly());
    // Unlocked: the answer stays, the tries start again.
    f.problem().UnlockInputs();
    EXPECT_EQ(f.problem().Run().Tries, 0);
    EXPECT_EQ(f.edit(QStringLiteral("A1"))->text(), QStringLiteral("4"));
    EXPECT_FALSE(f.edit(QStringLiteral("A1"))->isReadOnly());
    // Cleared: the answer goes.
    runFrom(f.problem(), [&](TZynRunState &r) { r.Tries = 1; });
    f.problem().ResetInputs();
    EXPECT_EQ(f.problem().Run().Tries, 0);
    EXPECT_TRUE(f.edit(QStringLiteral("A1"))->text().isEmpty());
    EXPECT_FALSE(f.problem().IsAllCorrect());
    // A new load forgets what review data and detours said.
    runFrom(f.problem(), [&](TZynRunState &r) {
        r.SavedDetours = QStringList{QStringLiteral("Q1")};
        r.OpenedDetours = QStringList{QStringLiteral("Q1")};
    });
    loadFlow(f.problem(), threeQuestions());
    EXPECT_TRUE(f.problem().Run().SavedDetours.isEmpty());
    EXPECT_TRUE(f.problem().Run().OpenedDetours.isEmpty());
}

TEST(ProblemRun, AlgorithmicWhenAVariableDrawsAtRandom)
{
    const struct {
        const char *objects;
        bool custom;
        bool algorithmic;
    } cases[] = {
        {"<var name=\"n\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">9</limit>"
         "</limits></constraint></var>", false, true},
        {"<var name=\"n\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">9</limit>"
         "</limits></constraint></var>", true, false},
        {"<var name=\"n\" type=\"int\"><constraint><incl><expr>4</expr></incl></constraint></var>", false, false},
    };
    for (const auto &c : cases) {
        RunFixture f;
        f.load(flowDocument("exercise", "<window name=\"main\">" + namedStep("Intro") + "</window>",
                            "<objects>" + QByteArray(c.objects) + "</objects><layout type=\"full\"><frame window=\"main\"/></layout>",
                            "<display step=\"Intro\"/>"),
               {});
        if (c.custom)
            f.problem().SetStaticInitialValueIndex(0);
        f.display();
        EXPECT_EQ(f.problem().IsAlgorithmic, c.algorithmic) << c.objects;
    }
}
