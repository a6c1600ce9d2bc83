// The socratic flow of a problem: steps follow their navto targets, a wrong
// last try leads into the hint chain, hints charge points and show their
// chains or link headers, the solution hint completes the problem, and
// homework replays the stored choices.
#include "RunTestSupport.h"

#include "engine/ZynSocraticHint.h"
#include "engine/ZynStepSocratic.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"

#include <gtest/gtest.h>

namespace {

// Q1 asks A1 (4) and offers a hint into HQ (which asks A2), a link hint and
// the solution Sol; after Q1 come Mid (a pause) and End. C1 and C2 name each
// other.
QByteArray socraticProblem()
{
    const QByteArray q1Socratic =
        "<socratic navto=\"Mid\" solnstep=\"Sol\" solnpts=\"60\">"
        "<hint text=\"Try halves\" summary=\"Halves\" nav=\"HQ\" points=\"10\"/>"
        "<hint text=\"A table\" summary=\"Table\" nav=\"http://x.org/t\" points=\"4\" link=\"1\"/>"
        "<hint text=\"Loop\" nav=\"C1\" points=\"1\"/>"
        "</socratic>";
    return flowDocument("socratic",
                        "<window name=\"main\">" + blankStep("Q1", "A1", "", q1Socratic)
                            + blankStep("HQ", "A2", "", "<socratic navto=\"Mid\" solnstep=\"Sol\"/>")
                            + namedStep("Mid", " pause=\"1\"", "<socratic navto=\"End\"/>") + namedStep("End")
                            + namedStep("Sol") + namedStep("C1", "", "<socratic navto=\"C2\"/>")
                            + namedStep("C2", "", "<socratic navto=\"c1\"/>") + "</window>",
                        "<layout type=\"full\"><frame window=\"main\"/></layout>", "<display step=\"Q1\"/>");
}

class SocraticRun : public ::testing::Test {
protected:
    SocraticRun()
    {
        run.shown.prompt.AnswerModal = [this](PromptWindow &w) {
            feedback.append(w.Text());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        run.load(socraticProblem(), {"A1", "A2"});
        run.blank(QStringLiteral("A2")).Expected = QStringLiteral("2");
    }
    TZynProblem &p() { return run.problem(); }
    TZynSocraticHint &hint(int i) { return *p().FindStep(QStringLiteral("Q1"))->Socratic().GetHint(i); }
    TZynSocraticHint &solution() { return *p().FindStep(QStringLiteral("Q1"))->Socratic().SolutionHint(); }
    QString page() const { return run.shown.frameText(0); }
    // Two wrong tries on Q1: the hint chain starts.
    void missTwice()
    {
        run.display();
        for (int i = 0; i < 2; ++i) {
            run.type(QStringLiteral("A1"), QStringLiteral("5"));
            EXPECT_FALSE(p().CheckAnswers());
        }
    }

    // The socratic homework resumed in Again from the review data.
    void resume(RunFixture &Again, const QString &Review)
    {
        Again.shown.prompt.AnswerModal = run.shown.prompt.AnswerModal;
        Again.load(socraticProblem(), {"A1", "A2"});
        Again.problem().HomeworkMode = true;
        loadReview(Again.problem(), Review.toUtf8());
        Again.display();
    }

    RunFixture run;
    QStringList feedback;
};

} // namespace

TEST_F(SocraticRun, AWrongLastTryLeadsIntoTheHints)
{
    run.display();
    EXPECT_EQ(run.current(), QStringLiteral("Q1"));
    EXPECT_EQ(p().Run().State, waitinginput);
    // The solution step's points are taken over when the step is shown.
    EXPECT_EQ(p().Run().SocLastSolStep, QStringLiteral("Sol"));
    EXPECT_EQ(p().Run().SocMaxPoints, 60);

    run.type(QStringLiteral("A1"), QStringLiteral("5"));
    EXPECT_FALSE(p().CheckAnswers());
    EXPECT_EQ(p().Run().State, waitinginput);
    ASSERT_EQ(feedback.size(), 0); // the first try is told without waiting
    // The same answer typed again is not checked again; another one is.
    run.type(QStringLiteral("A1"), QStringLiteral("5"));
    EXPECT_FALSE(p().CheckAnswers());
    EXPECT_EQ(p().Run().Tries, 1);
    EXPECT_EQ(feedback.size(), 0);
    run.type(QStringLiteral("A1"), QStringLiteral("6"));
    EXPECT_FALSE(p().CheckAnswers());
    ASSERT_FALSE(feedback.isEmpty());
    EXPECT_EQ(feedback.last(), QStringLiteral("Your answer is not correct. Please select a hint."));
    EXPECT_EQ(p().Run().State, waitinghint);
    EXPECT_FALSE(p().Run().CurrentStep->HasInput);
    EXPECT_TRUE(run.edit(QStringLiteral("A1")) == nullptr || run.edit(QStringLiteral("A1"))->isReadOnly());
    EXPECT_EQ(p().Run().Tries, 0);
}

TEST_F(SocraticRun, AHintShowsItsChainUnderItsHeader)
{
    missTwice();
    hint(0).Select();
    EXPECT_EQ(run.current(), QStringLiteral("HQ"));
    EXPECT_EQ(p().Run().State, waitinginput);
    EXPECT_TRUE(page().contains(QStringLiteral("Halves (10 points)\nHQ"))) << page().toStdString();
    ASSERT_EQ(p().ShownHints.size(), 1u);
    EXPECT_EQ(p().ShownHints[0].Points, 10);
    EXPECT_EQ(p().GetSocraticScore(), 90);
    EXPECT_EQ(p().Run().SocMaxPoints, 50);
    EXPECT_EQ(*p().SocraticChoices, QStringList{QStringLiteral("HQ")});
    EXPECT_TRUE(p().Run().Answered);

    // The chain's question answered: on to Mid, which pauses, then End.
    run.type(QStringLiteral("A2"), QStringLiteral("2"));
    EXPECT_TRUE(p().CheckAnswers());
    p().NextStep();
    EXPECT_EQ(run.current(), QStringLiteral("Mid"));
    EXPECT_EQ(p().Run().State, paused);
    p().NextStep();
    EXPECT_EQ(run.current(), QStringLiteral("End"));
    EXPECT_EQ(p().Run().State, complete);
    EXPECT_EQ(*p().SocraticChoices,
              QStringList({QStringLiteral("HQ"), QStringLiteral("<nextstep>"), QStringLiteral("<nextstep>")}));
}

TEST_F(SocraticRun, TheSolutionCompletesTheProblem)
{
    missTwice();
    hint(0).Select(); // 10 points
    EXPECT_EQ(solution().GetCost(), 50); // capped by the points left toward Sol
    solution().Select();
    EXPECT_EQ(run.current(), QStringLiteral("Sol"));
    EXPECT_TRUE(page().contains(QStringLiteral("Solution (50 points)\nSol"))) << page().toStdString();
    EXPECT_EQ(p().Run().State, complete);
    EXPECT_EQ(p().GetSocraticScore(), 40);
    EXPECT_FALSE(run.codes.empty()); // the completion was recorded
}

TEST_F(SocraticRun, ALinkHintShowsAHeaderAndUnlocksTheAnswer)
{
    missTwice();
    hint(1).Select();
    EXPECT_EQ(run.current(), QStringLiteral("Q1"));
    EXPECT_TRUE(page().endsWith(QStringLiteral("Table (4 points)\nTable"))) << page().toStdString();
    EXPECT_EQ(p().Run().State, waitinginput);
    ASSERT_TRUE(run.edit(QStringLiteral("A1")));
    EXPECT_FALSE(run.edit(QStringLiteral("A1"))->isReadOnly());
    EXPECT_EQ(p().GetSocraticScore(), 96);
    // The answer is right now.
    run.type(QStringLiteral("A1"), QStringLiteral("4"));
    EXPECT_TRUE(p().CheckAnswers());
}

TEST_F(SocraticRun, AChainThatComesBackStops)
{
    missTwice();
    hint(2).Select();
    EXPECT_EQ(run.current(), QStringLiteral("C2"));
    const QString text = page();
    EXPECT_EQ(text.count(QStringLiteral("C1")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("C2")), 1) << text.toStdString();
    // The chain ends on no question and no hint to choose: the problem has
    // gone as far as it goes, though the hint was not the solution.
    EXPECT_EQ(p().Run().State, complete);
}

TEST_F(SocraticRun, HomeworkReplaysTheStoredChoices)
{
    p().HomeworkMode = true;
    missTwice();
    hint(1).Select();
    run.type(QStringLiteral("A1"), QStringLiteral("5"));
    p().CheckAnswers();
    p().CheckAnswers();
    hint(0).Select();
    const QString before = page();
    const QString review = p().SaveReviewDataToString();

    RunFixture again;
    resume(again, review);
    EXPECT_EQ(again.current(), QStringLiteral("HQ"));
    EXPECT_EQ(again.shown.frameText(0), before);
    EXPECT_EQ(again.problem().GetSocraticScore(), p().GetSocraticScore());
    EXPECT_EQ(*again.problem().SocraticChoices, *p().SocraticChoices);
    EXPECT_TRUE(again.problem().Run().Attempted);
    EXPECT_FALSE(again.problem().Run().Replaying);
}

TEST_F(SocraticRun, AStoredHintThatIsGoneStopsTheReplay)
{
    p().HomeworkMode = true;
    loadReview(p(), R"(<kivxreviewdata state="waitinginput"><socraticsteps><socstep navto="http://x.org/t"/>
        <socstep navto="Vanished"/><socstep navto="HQ"/></socraticsteps></kivxreviewdata>)");
    run.display();
    EXPECT_EQ(run.shown.prompt.texts.last(),
              QStringLiteral("The hint you previously selected which was stored for playback can not be found "
                             "anymore.  Your playback may not be representative of how you left the problem."));
    // The replay stopped before HQ.
    EXPECT_EQ(run.current(), QStringLiteral("Q1"));
    EXPECT_EQ(p().ShownHints.size(), 1u);
    EXPECT_FALSE(p().Run().Replaying);
}

TEST_F(SocraticRun, PrintingRendersTheStepsAndHintsReached)
{
    missTwice();
    hint(0).Select();
    run.type(QStringLiteral("A2"), QStringLiteral("2"));
    ASSERT_TRUE(p().CheckAnswers());
    p().NextStep(); // Mid pauses
    const QString shown = page();
    const QStringList choices = *p().SocraticChoices;
    const auto hints = p().ShownHints.size();
    const int points = p().Run().SocMaxPoints;

    RichView view(p().SharedStyleSheet());
    p().Printing = true;
    p().RenderSteps({&view}, 0);
    p().Printing = false;
    EXPECT_EQ(DocumentPlainText(view.document()), shown);
    // The run is where it was.
    EXPECT_EQ(run.current(), QStringLiteral("Mid"));
    EXPECT_EQ(p().Run().State, paused);
    EXPECT_EQ(*p().SocraticChoices, choices);
    EXPECT_EQ(p().ShownHints.size(), hints);
    EXPECT_EQ(p().Run().SocMaxPoints, points);

    // Everything past the stops with RenderAllSocratic and no choices.
    p().SocraticChoices.reset();
    p().RenderAllSocratic = true;
    RichView all(p().SharedStyleSheet());
    p().RenderSteps({&all}, 0);
    EXPECT_EQ(DocumentPlainText(all.document()), QStringLiteral("Q1A1\nMid\nEnd"));
}

// Every way through the hints that the live run allows can be replayed:
// played, saved, restored into a fresh problem, the same step, score and
// review data come back. A hint of the question step may be picked while a
// hint step is current.
TEST_F(SocraticRun, EveryHintPathIsReplayed)
{
    const struct {
        const char *what;
        std::vector<int> picks; // hints of Q1 by index, -1 its solution hint
    } paths[] = {
        {"one hint", {0}},
        {"a hint, then a link hint of the question at the hint step", {0, 1}},
        {"a link hint, then a hint", {1, 0}},
        {"a hint, then the solution at the hint step", {0, -1}},
        {"a hint, then a chain that comes back", {0, 2}},
        {"the solution", {-1}},
    };
    for (const auto &path : paths) {
        RunFixture live;
        live.shown.prompt.AnswerModal = run.shown.prompt.AnswerModal;
        live.problem().HomeworkMode = true;
        live.load(socraticProblem(), {"A1", "A2"});
        live.display();
        for (int i = 0; i < 2; ++i) {
            live.type(QStringLiteral("A1"), QStringLiteral("5"));
            live.problem().CheckAnswers();
        }
        TZynStepSocratic &q1 = live.problem().FindStep(QStringLiteral("Q1"))->Socratic();
        for (int pick : path.picks)
            (pick < 0 ? *q1.SolutionHint() : *q1.GetHint(pick)).Select();
        const QString review = live.problem().SaveReviewDataToString();

        RunFixture again;
        resume(again, review);
        EXPECT_EQ(again.current(), live.current()) << path.what;
        EXPECT_EQ(again.problem().Run().State, live.problem().Run().State) << path.what;
        EXPECT_EQ(again.problem().GetSocraticScore(), live.problem().GetSocraticScore()) << path.what;
        EXPECT_EQ(again.shown.frameText(0), live.shown.frameText(0)) << path.what;
        EXPECT_EQ(withoutTime(again.problem().SaveReviewDataToString()), withoutTime(review)) << path.what;
        EXPECT_FALSE(again.shown.prompt.texts.join('\n').contains(QStringLiteral("can not be found anymore")))
            << path.what;
    }
}
