// Review data: the document written for a problem's state and its objects'
// answers, exactly as the server stores it, and read back into the saved
// state that the display replays.
#include "RunTestSupport.h"

#include "answer/Variant.h"
#include "answer/ZynModelManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The root's start tag of the review data, time stamp replaced.
QString startTag(TZynProblem &p)
{
    const QString data = withoutTime(p.SaveReviewDataToString());
    const qsizetype from = data.indexOf(QStringLiteral("<kivxreviewdata"));
    const qsizetype to = data.indexOf(QLatin1Char('>'), from);
    return data.mid(from, to - from + 1);
}

} // namespace

TEST(ReviewData, WrittenExactlyWithTheHostsFormat)
{
    RunFixture f;
    TXMLFormat format = reviewDataFormat();
    f.problem().ReviewFormat = &format;
    f.load(threeQuestions());
    f.display();
    ASSERT_EQ(f.current(), QStringLiteral("Q1"));
    f.type(QStringLiteral("A1"), QStringLiteral("3"));
    f.problem().StoreAnswers();
    runFrom(f.problem(), [&](TZynRunState &r) { r.Tries = 2; r.Attempted = true; });
    EXPECT_EQ(withoutTime(f.problem().SaveReviewDataToString()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<kivxreviewdata version=\"1.0\" time=\"T\" state=\"waitinginput\" attempted=\"1\" "
                             "step=\"Q1\" tries=\"2\">\r\n"
                             "  <data value=\"3\" name=\"A1\"/>\r\n"
                             "  <data value=\"\" name=\"A2\"/>\r\n"
                             "  <data value=\"\" name=\"A3\"/>\r\n"
                             "</kivxreviewdata>"));
    // Writing changes nothing in the problem.
    EXPECT_EQ(f.problem().Run().State, waitinginput);
    EXPECT_EQ(f.problem().Run().Tries, 2);
}

TEST(ReviewData, RootAttributesByStateAndMode)
{
    struct Case {
        const char *what;
        std::function<void(TZynProblem &)> setUp;
        const char *tag;
    };
    const Case cases[] = {
        {"waiting", [](TZynProblem &) {},
         R"(<kivxreviewdata version="1.0" time="T" state="waitinginput" step="Q1" tries="0">)"},
        {"paused: no tries", [](TZynProblem &p) { runFrom(p, [&](TZynRunState &r) { r.State = paused; }); },
         R"(<kivxreviewdata version="1.0" time="T" state="paused" step="Q1">)"},
        {"complete: $$$", [](TZynProblem &p) { runFrom(p, [&](TZynRunState &r) { r.State = complete; }); },
         R"(<kivxreviewdata version="1.0" time="T" state="complete" step="$$$">)"},
        {"no step yet", [](TZynProblem &p) { runFrom(p, [&](TZynRunState &r) { r.CurrentStep = nullptr; r.State = notstarted; }); },
         R"(<kivxreviewdata version="1.0" time="T" state="notstarted">)"},
        {"host settings",
         [](TZynProblem &p) {
             p.PlayerVersion = QStringLiteral("2.1");
             p.SICommaFormatting = true;
             p.SourceId = QStringLiteral("ch3-12");
         },
         R"(<kivxreviewdata version="1.0" time="T" player="ledra_2.1" usesi="1" state="waitinginput" step="Q1" tries="0" srcid="ch3-12">)"},
        {"test mode: nothing of the state",
         [](TZynProblem &p) {
             p.TestMode = true;
             runFrom(p, [&](TZynRunState &r) { r.Attempted = true; });
             p.SourceId = QStringLiteral("x");
         },
         R"(<kivxreviewdata version="1.0" time="T" srcid="x">)"},
        {"a detour opened",
         [](TZynProblem &p) { runFrom(p, [&](TZynRunState &r) { r.OpenedDetours = QStringList{QStringLiteral("Q1")}; }); },
         R"(<kivxreviewdata version="1.0" time="T" state="waitinginput" step="Q1" tries="0" detours="Q1">)"},
    };
    for (const Case &c : cases) {
        RunFixture f;
        f.load(threeQuestions());
        f.display();
        c.setUp(f.problem());
        EXPECT_EQ(startTag(f.problem()), QString::fromUtf8(c.tag)) << c.what;
    }
}

TEST(ReviewData, SocraticProblemsWriteTheirPointsAndChoices)
{
    TZynProblem p;
    loadFlow(p, threeQuestions("socratic"));
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 40; r.SocLastSolStep = QStringLiteral("Q2"); });
    p.PointMultiplier = 0.1 + 0.2; // needs 17 digits to come back the same
    const QString withoutChoices = withoutTime(p.SaveReviewDataToString());
    EXPECT_TRUE(withoutChoices.contains(
        QStringLiteral(R"(socmaxpoints="40" soclastsolstep="Q2" socpointmult="0.30000000000000004")")))
        << withoutChoices.toStdString();
    EXPECT_FALSE(withoutChoices.contains(QStringLiteral("socraticsteps"))) << "no choice was ever made";

    p.AddSocStepReview(QStringLiteral("<nextstep>"));
    p.AddSocStepReview(QStringLiteral("H1"));
    const QString data = p.SaveReviewDataToString();
    EXPECT_TRUE(data.contains(QStringLiteral(
        R"(<socraticsteps><socstep navto="&lt;nextstep&gt;"/><socstep navto="H1"/></socraticsteps>)")))
        << data.toStdString();

    TZynProblem back;
    loadFlow(back, threeQuestions("socratic"));
    loadReview(back, data.toUtf8());
    EXPECT_EQ(back.PointMultiplier, 0.1 + 0.2);
    ASSERT_TRUE(back.SocraticChoices);
    EXPECT_EQ(*back.SocraticChoices, (QStringList{"<nextstep>", "H1"}));
}

TEST(ReviewData, ReadIntoTheSavedStateWithDefaultsForBadValues)
{
    struct Case {
        const char *root;
        const char *step;
        TZynProblemState state;
        int tries;
        bool attempted;
    };
    const Case cases[] = {
        {R"(<kivxreviewdata state="paused" step="Q2" tries="3" attempted="1"/>)", "Q2", paused, 3, true},
        {R"(<KIVXREVIEWDATA state="WaitingInput" step="$$$" tries=" 2" attempted="yes"/>)", "$$$", waitinginput, 2, true},
        {R"(<kivxreviewdata state="lost" tries="two" attempted="no"/>)", "", notstarted, 0, false},
        {R"(<kivxreviewdata/>)", "", notstarted, 0, false},
        // Counts no problem reaches are kept within bounds.
        {R"(<kivxreviewdata tries="2147483647"/>)", "", notstarted, 1000, false},
        {R"(<kivxreviewdata tries="-4"/>)", "", notstarted, 0, false},
    };
    for (const Case &c : cases) {
        TZynProblem p;
        loadFlow(p, threeQuestions());
        runFrom(p, [&](TZynRunState &r) { r.Attempted = true; });
        loadReview(p, c.root);
        EXPECT_TRUE(p.Run().ReviewLoaded) << c.root;
        EXPECT_EQ(p.Run().SavedStep, QString::fromUtf8(c.step)) << c.root;
        EXPECT_EQ(p.Run().SavedState, c.state) << c.root;
        EXPECT_EQ(p.Run().SavedTries, c.tries) << c.root;
        EXPECT_EQ(p.Run().Attempted, c.attempted) << c.root;
        EXPECT_TRUE(p.Messages.isEmpty()) << c.root;
    }
}

TEST(ReviewData, SocraticPointMultiplierAndRestart)
{
    const struct {
        const char *type;
        const char *mult;
        double expected;
    } cases[] = {{"socratic", "0.75", 0.75}, {"socratic", "1.5", 1.0}, {"socratic", "abc", 1.0}, {"exercise", "1.5", 0.25}};
    for (const auto &c : cases) {
        TZynProblem p;
        loadFlow(p, threeQuestions(c.type));
        p.PointMultiplier = 0.25;
        loadReview(p, QByteArray("<kivxreviewdata socpointmult=\"") + c.mult + "\"/>");
        EXPECT_EQ(p.PointMultiplier, c.expected) << c.type << " " << c.mult;
    }
    // "<restart>" empties the choices read before it.
    TZynProblem p;
    loadFlow(p, threeQuestions("socratic"));
    loadReview(p, R"(<kivxreviewdata><socraticsteps><socstep navto="H1"/><socstep navto="&lt;restart&gt;"/>)"
                  R"(<socstep navto="H2"/></socraticsteps></kivxreviewdata>)");
    ASSERT_TRUE(p.SocraticChoices);
    EXPECT_EQ(*p.SocraticChoices, QStringList{"H2"});
}

TEST(ReviewData, ObjectsGetTheirElementsByName)
{
    RunFixture f;
    f.load(threeQuestions());
    loadReview(f.problem(), R"(<kivxreviewdata><data name="a2" value="7"/><data name="nobody" value="1"/>)"
                            R"(<data value="9"/><other name="A1" value="5"/></kivxreviewdata>)");
    EXPECT_EQ(f.blank(QStringLiteral("A2")).Response, QStringLiteral("7"));
    // Any element with a name goes to its object, whatever its tag.
    EXPECT_EQ(f.blank(QStringLiteral("A1")).Response, QStringLiteral("5"));
    EXPECT_TRUE(f.problem().Messages.isEmpty());
}

TEST(ReviewData, WhatCannotBeReadIsReportedNeverIgnored)
{
    // Not XML: an error line, and the exception leaves the reader.
    {
        TZynProblem p;
        loadFlow(p, threeQuestions());
        EXPECT_THROW(loadReview(p, "<kivxreviewdata state=\"paused\""), TarnwellError);
        EXPECT_FALSE(p.Run().ReviewLoaded);
        ASSERT_EQ(p.Messages.size(), 1);
        EXPECT_TRUE(p.Messages[0].startsWith(QStringLiteral("[Error] The review data cannot be read: ")))
            << p.Messages[0].toStdString();
        EXPECT_TRUE(p.Run().SavedStep.isEmpty());
    }
    // Another document: nothing is read, and that is said.
    {
        TZynProblem p;
        loadFlow(p, threeQuestions());
        loadReview(p, R"(<zyn step="Q2"/>)");
        EXPECT_FALSE(p.Run().ReviewLoaded);
        EXPECT_TRUE(p.Run().SavedStep.isEmpty());
        EXPECT_EQ(p.Messages, QStringList{"[Error] The review data is not a \"kivxreviewdata\" document."});
    }
    // No review data at all is a new attempt, not an error.
    {
        TZynProblem p;
        loadFlow(p, threeQuestions());
        loadReview(p, " \r\n");
        EXPECT_FALSE(p.Run().ReviewLoaded);
        EXPECT_TRUE(p.Messages.isEmpty());
    }
    // An object that cannot read its data: the others still read theirs.
    {
        RunFixture f;
        f.load(threeQuestions());
        loadReview(f.problem(), R"(<kivxreviewdata step="Q2"><data name="A1" value="!"/><data name="A2" value="6"/></kivxreviewdata>)");
        EXPECT_TRUE(f.problem().Run().ReviewLoaded);
        EXPECT_EQ(f.blank(QStringLiteral("A2")).Response, QStringLiteral("6"));
        EXPECT_EQ(f.problem().Messages,
                  QStringList{"[Error] Error reading review data of object <A1>: not an answer"});
    }
    // A file that cannot be opened.
    {
        TZynProblem p;
        loadFlow(p, threeQuestions());
        EXPECT_THROW(p.LoadReviewDataFromFile(QStringLiteral("/nonexistent/review.xml")), TarnwellError);
        ASSERT_EQ(p.Messages.size(), 1);
        EXPECT_TRUE(p.Messages[0].startsWith(QStringLiteral("[Error] Cannot open file")));
    }
}

TEST(ReviewData, UnrolledHomeworkReplaysToTheLastDisplayedStep)
{
    const struct {
        bool homework;
        const char *state;
        const char *saved;
    } cases[] = {{true, "paused", "End"}, {true, "complete", "Q1"}, {false, "paused", "Q1"}};
    for (const auto &c : cases) {
        TZynProblem p;
        p.HomeworkMode = c.homework;
        loadFlow(p, threeQuestions("exercise", " unroll=\"1\""));
        ASSERT_TRUE(p.Unroll);
        loadReview(p, QByteArray("<kivxreviewdata step=\"Q1\" state=\"") + c.state + "\"/>");
        EXPECT_EQ(p.Run().SavedStep, QString::fromUtf8(c.saved)) << c.state << c.homework;
    }
}

TEST(ReviewData, SocraticHomeworkWithoutReviewDataTakesInitialValues)
{
    const struct {
        bool random;
        TZynUsingInitialValues expected;
    } cases[] = {{true, zynRandomInitialValues}, {false, zynDefaultInitialValues}};
    for (const auto &c : cases) {
        TZynProblem p;
        p.HomeworkMode = true;
        p.RandomInitialValues = c.random;
        loadFlow(p, threeQuestions("socratic"));
        loadReview(p, "");
        EXPECT_EQ(p.UsingInitialValues(), c.expected);
    }
    TZynProblem p;
    p.HomeworkMode = true;
    loadFlow(p, threeQuestions("socratic"));
    loadReview(p, "<kivxreviewdata/>");
    EXPECT_EQ(p.UsingInitialValues(), zynRandomValues);
}

TEST(ReviewData, SavedToAFileAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.xml"));
    RunFixture f;
    f.load(threeQuestions());
    f.display();
    runFrom(f.problem(), [&](TZynRunState &r) { r.State = paused; });
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        f.problem().SaveReviewData(file);
    }
    TZynProblem back;
    loadFlow(back, threeQuestions());
    back.LoadReviewDataFromFile(path);
    EXPECT_TRUE(back.Run().ReviewLoaded);
    EXPECT_EQ(back.Run().SavedStep, QStringLiteral("Q1"));
    EXPECT_EQ(back.Run().SavedState, paused);
}

TEST(ReviewData, AProblemLoadedAgainPlaysAsANewOne)
{
    // A load starts the problem over: the same document and review data give
    // the same state and the same review data, whether the problem is new or
    // played another document before, and however often it is loaded.
    const QByteArray review = "<kivxreviewdata state=\"waitinginput\" step=\"Q2\" tries=\"1\">"
                              "<data name=\"A1\" value=\"7\"/></kivxreviewdata>";
    const auto play = [&](RunFixture &f) {
        f.resume(threeQuestions(), review);
        return withoutTime(f.problem().SaveReviewDataToString()) + QLatin1Char('|') + f.current()
             + QLatin1Char('|') + QString::number(f.problem().Run().Tries);
    };
    RunFixture fresh;
    const QString expected = play(fresh);
    EXPECT_TRUE(expected.contains(QStringLiteral("step=\"Q2\""))) << expected.toStdString();

    RunFixture reused;
    reused.resume(threeQuestions("guided", " unroll=\"1\""),
                  "<kivxreviewdata state=\"paused\" step=\"Q3\" detours=\"Q1\"/>");
    reused.problem().NextStep();
    const TZynModelManager *models = &reused.problem().Models();
    EXPECT_EQ(play(reused), expected);
    EXPECT_EQ(play(reused), expected) << "loaded a third time";
    // The model library holds nothing of a document: it is kept, and works.
    EXPECT_EQ(reused.problem().ModelManager.get(), models);
    const Variant sum = reused.problem().CallModel(QStringLiteral("Sum"),
                                                   Variant::FromArray(VariantArray{Variant(2), Variant(3)}));
    EXPECT_EQ(sum.ToDouble(), 5);
}
