// Socratic hints: the record of a step and its XML, what a hint costs (the
// point multiplier, group charges, the cap on the solution hint), the books
// a choice keeps, the headers above what a hint opens, and the points toward
// a solution step.
#include "ObjectTestSupport.h"

#include "engine/ZynProblem.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

// S1 offers three hints (two of group G) and a solution leading to SOL; S2
// names itself as its successor; SOL ends the chain.
const QByteArray socraticDocument = R"(<zyn>
<meta name="problemtype" value="socratic"/>
<windows><window name="W">
 <step name="S1"><socratic navto="S2" solnpts="60" solnstep="SOL">
   <hint text="Think about slopes" summary="Slopes" nav="H1" points="10" group="G"/>
   <hint text="Look at the graph" nav="H2" points="15" group="g"/>
   <hint text="Read more" summary="Reading" nav="http://x.org/a?b=1&amp;c=2" points="4" link="yes"/>
   <hintinc text="Incomplete" nav="HI" points="3"/>
 </socratic></step>
 <step name="S2"><socratic navto="s2"/></step>
 <step name="H1"/><step name="H2"/><step name="SOL"/>
</window></windows>
</zyn>)";

class SocraticHint : public ::testing::Test {
protected:
    SocraticHint()
    {
        loadProblem(p, socraticDocument);
        s1 = p.FindStep(QStringLiteral("S1"));
    }
    TZynStepSocratic &record() { return s1->Socratic(); }
    TZynSocraticHint &hint(int i) { return *record().GetHint(i); }
    TZynSocraticHint &solution() { return *record().SolutionHint(); }

    TZynProblem p;
    TZynStep *s1 = nullptr;
};

} // namespace

TEST_F(SocraticHint, RecordReadsHintsSolutionAndNavto)
{
    ASSERT_TRUE(s1);
    EXPECT_EQ(record().NavTo, QStringLiteral("S2"));
    ASSERT_EQ(record().GetHintCount(), 3);
    ASSERT_EQ(record().GetHintIncCount(), 1);
    EXPECT_EQ(hint(0).Text, QStringLiteral("Think about slopes"));
    EXPECT_EQ(hint(0).Points, 10);
    EXPECT_EQ(hint(0).Group, QStringLiteral("G"));
    EXPECT_TRUE(hint(2).Link);
    EXPECT_EQ(hint(2).Nav, QStringLiteral("http://x.org/a?b=1&c=2"));
    EXPECT_EQ(solution().Points, 60);
    EXPECT_EQ(solution().Nav, QStringLiteral("SOL"));
    EXPECT_TRUE(solution().IsSolution());
    EXPECT_FALSE(hint(0).IsSolution());
    // A navto naming the step itself (in any case) is dropped.
    EXPECT_TRUE(p.FindStep(QStringLiteral("S2"))->Socratic().NavTo.isEmpty());
    // A step without a socratic element: 100 points, no navto, no solution step.
    const TZynStepSocratic &plain = p.FindStep(QStringLiteral("H1"))->Socratic();
    EXPECT_EQ(plain.SolutionHint()->Points, 100);
    EXPECT_EQ(plain.GetSolutionStep(), nullptr);
    EXPECT_EQ(record().GetSolutionStep(), p.FindStep(QStringLiteral("SOL")));
}

TEST_F(SocraticHint, FindHintLooksAtHintsThenHintIncThenTheSolution)
{
    EXPECT_EQ(record().FindHint(QStringLiteral("h2")), &hint(1));
    EXPECT_EQ(record().FindHint(QStringLiteral("HI")), record().GetHintInc(0));
    EXPECT_EQ(record().FindHint(QStringLiteral("sol")), &solution());
    EXPECT_EQ(record().FindHint(QStringLiteral("nowhere")), nullptr);
    // A hint of hints comes before a hintinc hint of the same nav.
    record().AddHintInc()->Nav = QStringLiteral("H1");
    EXPECT_EQ(record().FindHint(QStringLiteral("H1")), &hint(0));
}

TEST_F(SocraticHint, AddHintAppendsOrInserts)
{
    record().AddHint(0)->Nav = QStringLiteral("first");
    record().AddHint()->Nav = QStringLiteral("last");
    record().AddHint(99)->Nav = QStringLiteral("beyond");
    ASSERT_EQ(record().GetHintCount(), 6);
    EXPECT_EQ(hint(0).Nav, QStringLiteral("first"));
    EXPECT_EQ(hint(1).Nav, QStringLiteral("H1"));
    EXPECT_EQ(hint(4).Nav, QStringLiteral("last"));
    EXPECT_EQ(hint(5).Nav, QStringLiteral("beyond"));
    EXPECT_EQ(hint(0).Owner(), &record());
}

TEST_F(SocraticHint, ChainEndsWithoutHintsInputAndNavto)
{
    TZynStep *sol = p.FindStep(QStringLiteral("SOL"));
    EXPECT_TRUE(sol->Socratic().IsChainEnd());
    sol->Socratic().AddHintInc(); // hintinc does not count
    EXPECT_TRUE(sol->Socratic().IsChainEnd());
    sol->HasInput = true;
    EXPECT_FALSE(sol->Socratic().IsChainEnd());
    sol->HasInput = false;
    sol->Socratic().NavTo = QStringLiteral("S1");
    EXPECT_FALSE(sol->Socratic().IsChainEnd());
    EXPECT_FALSE(record().IsChainEnd()); // has hints
}

TEST_F(SocraticHint, WrittenBackAsRead)
{
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(QStringLiteral("socratic"));
    record().SaveToXML(e);
    EXPECT_EQ(e.toXml(),
              QStringLiteral("<socratic navto=\"S2\" solnpts=\"60\" solnstep=\"SOL\">"
                             "<hint text=\"Think about slopes\" summary=\"Slopes\" nav=\"H1\" points=\"10\" group=\"G\"/>"
                             "<hint text=\"Look at the graph\" nav=\"H2\" points=\"15\" group=\"g\"/>"
                             "<hint text=\"Read more\" summary=\"Reading\" nav=\"http://x.org/a?b=1&amp;c=2\" "
                             "points=\"4\" link=\"1\"/>"
                             "<hintinc text=\"Incomplete\" nav=\"HI\" points=\"3\"/></socratic>"));

    // 100 solution points are not written; neither is anything unset.
    XmlNode plain = doc.documentElement().appendElement(QStringLiteral("socratic"));
    p.FindStep(QStringLiteral("S2"))->Socratic().SaveToXML(plain);
    EXPECT_EQ(plain.toXml(), QStringLiteral("<socratic/>"));

    // The whole problem keeps the record on a round trip.
    TZynProblem again;
    loadProblem(again, saveProblem(p));
    auto windows = [](TZynProblem &problem) {
        const QString text = QString::fromUtf8(saveProblem(problem));
        return text.mid(text.indexOf(QStringLiteral("<windows>")));
    };
    EXPECT_EQ(windows(again), windows(p));
    EXPECT_EQ(again.FindStep(QStringLiteral("S1"))->Socratic().GetHintCount(), 3);
}

TEST(SocraticRecord, MalformedNumbersReadAsDefaults)
{
    TZynProblem p;
    loadProblem(p, R"(<zyn><meta name="problemtype" value="socratic"/><windows><window name="W">
        <step name="S"><socratic solnpts="lots"><hint nav="A" points="ten" link="maybe"/></socratic></step>
        </window></windows></zyn>)");
    const TZynStepSocratic &r = p.FindStep(QStringLiteral("S"))->Socratic();
    EXPECT_EQ(r.SolutionHint()->Points, 100);
    ASSERT_EQ(r.GetHintCount(), 1);
    EXPECT_EQ(r.GetHint(0)->Points, 0);
    EXPECT_FALSE(r.GetHint(0)->Link);
}

TEST_F(SocraticHint, CostRoundsHalvesToEven)
{
    struct Case {
        int points;
        double multiplier;
        int cost;
    };
    const Case cases[] = {
        {10, 0.25, 2},  // 2.5
        {10, 0.75, 8},  // 7.5
        {10, 1.0, 10},  //
        {15, 0.5, 8},   // 7.5
        {5, 0.5, 2},    // 2.5
        {7, 0.5, 4},    // 3.5
        {0, 0.5, 0},    //
    };
    TZynSocraticHint &h = *record().GetHintInc(0);
    for (const Case &c : cases) {
        h.Points = c.points;
        p.PointMultiplier = c.multiplier;
        EXPECT_EQ(h.GetCost(), c.cost) << c.points << " x " << c.multiplier;
    }
}

TEST_F(SocraticHint, GroupSharesItsPrice)
{
    // G and g are one group. The 10-point hint first: 10, then 15 costs 5.
    EXPECT_EQ(hint(0).Charge(), 10);
    EXPECT_EQ(hint(1).GetPoints(), 5);
    EXPECT_EQ(hint(1).Charge(), 5);
    // The group keeps its first charge.
    EXPECT_EQ(p.GetHintCharge(QStringLiteral("G")), 10);

    // The 15-point hint first: 15, then the 10-point hint costs nothing.
    TZynProblem q;
    loadProblem(q, socraticDocument);
    TZynStepSocratic &r = q.FindStep(QStringLiteral("S1"))->Socratic();
    EXPECT_EQ(r.GetHint(1)->Charge(), 15);
    EXPECT_EQ(r.GetHint(0)->GetCost(), 0);
    EXPECT_EQ(r.GetHint(0)->Charge(), 0);
}

TEST_F(SocraticHint, ChargeKeepsTheBooks)
{
    p.PointMultiplier = 0.5;
    EXPECT_EQ(hint(1).Charge(), 8); // 7.5 rounds to 8
    EXPECT_EQ(hint(2).Charge(), 2);
    ASSERT_EQ(p.ShownHints.size(), 2u);
    EXPECT_EQ(p.ShownHints[0].HintName, QStringLiteral("Look at the graph"));
    EXPECT_EQ(p.ShownHints[0].Points, 8);
    EXPECT_EQ(p.ShownHints[1].Points, 2);
    ASSERT_TRUE(p.SocraticChoices.has_value());
    EXPECT_EQ(*p.SocraticChoices, QStringList({QStringLiteral("H2"), QStringLiteral("http://x.org/a?b=1&c=2")}));
    EXPECT_EQ(p.GetSocMaxPoints(), 50);
    EXPECT_EQ(p.GetSocraticScore(), 40);
}

TEST_F(SocraticHint, SolutionCostIsCappedByWhatIsLeft)
{
    TZynStepSocratic &sol = p.FindStep(QStringLiteral("SOL"))->Socratic();
    // No solution step: only the socratic score caps it.
    TZynSocraticHint &free = *sol.SolutionHint();
    EXPECT_EQ(free.Points, 100);
    p.AddSocPoint(QStringLiteral("earlier"), 70);
    EXPECT_EQ(p.GetSocraticScore(), 30);
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 0; }); // not looked at without a solution step
    EXPECT_EQ(free.GetCost(), 30);

    // With a solution step the points left toward it cap it too.
    solution().Points = 100;
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 40; });
    EXPECT_EQ(solution().GetCost(), 30);
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 20; });
    EXPECT_EQ(solution().GetCost(), 20);
    // Everything spent: nothing more is charged.
    p.AddSocPoint(QStringLiteral("more"), 50);
    EXPECT_EQ(p.GetSocraticScore(), 0);
    EXPECT_EQ(solution().GetCost(), 0);
}

TEST_F(SocraticHint, HeadersAreExactRichText)
{
    EXPECT_EQ(hint(0).HeaderText(10),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "Slopes (10 points)</text></document></rvxml>"));
    // Without a summary the text stands in.
    EXPECT_EQ(hint(1).HeaderText(0),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "Look at the graph (0 points)</text></document></rvxml>"));
    // A link hint adds a hyperlink to its nav captioned with the summary.
    EXPECT_EQ(hint(2).HeaderText(4),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "Reading (4 points)</text><text textstyle=\"_Hyperlink\" "
                             "hint=\"http://x.org/a?b=1&amp;c=2\">Reading</text></document></rvxml>"));
    // Markup characters in a summary do not break the document.
    hint(0).Summary = QStringLiteral("a<b & c");
    EXPECT_EQ(hint(0).HeaderText(1),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "a&lt;b &amp; c (1 points)</text></document></rvxml>"));
    // A summary written with its own blank before the price gets no second one.
    hint(0).Summary = QStringLiteral("Slopes ");
    EXPECT_EQ(hint(0).HeaderText(2),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "Slopes (2 points)</text></document></rvxml>"));
}

TEST_F(SocraticHint, SolutionWithoutWordsListsAndHeadsItsChain)
{
    TZynSocraticHint &sol = *p.FindStep(QStringLiteral("H1"))->Socratic().SolutionHint();
    EXPECT_EQ(sol.GetText(), QStringLiteral("Show the complete solution"));
    EXPECT_EQ(sol.GetSummary(), QStringLiteral("Solution"));
    EXPECT_EQ(sol.HeaderText(sol.GetCost()),
              QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">"
                             "Solution (100 points)</text></document></rvxml>"));
    // An ordinary hint without words stays without them.
    TZynSocraticHint &empty = *p.FindStep(QStringLiteral("H1"))->Socratic().AddHint();
    EXPECT_TRUE(empty.GetText().isEmpty());
    EXPECT_TRUE(empty.GetSummary().isEmpty());
}

TEST_F(SocraticHint, AssignCopiesWhatTheHintAnswers)
{
    p.SetHintCharge(QStringLiteral("G"), 4);
    TZynSocraticHint copy(nullptr);
    hint(1).Condition.SetText(QStringLiteral("x > 1"));
    copy.Assign(hint(1));
    EXPECT_EQ(copy.Text, QStringLiteral("Look at the graph"));
    EXPECT_EQ(copy.Summary, QStringLiteral("Look at the graph")); // the summary as answered
    EXPECT_EQ(copy.Points, 11);                                  // less the group's charge
    EXPECT_EQ(copy.Condition.Text(), QStringLiteral("x > 1"));
    EXPECT_EQ(copy.Nav, QStringLiteral("H2"));
    EXPECT_EQ(copy.Group, QStringLiteral("g"));
    EXPECT_EQ(copy.Owner(), &record());

    TZynSocraticHint sol(nullptr);
    sol.Assign(*p.FindStep(QStringLiteral("H1"))->Socratic().SolutionHint());
    EXPECT_EQ(sol.Text, QStringLiteral("Show the complete solution"));
    EXPECT_EQ(sol.Summary, QStringLiteral("Solution"));
}

TEST_F(SocraticHint, PointsTowardTheSolutionStep)
{
    // Without a current step, or a step without a solution step: nothing.
    p.UpdateSocPoints(5);
    EXPECT_EQ(p.Run().SocMaxPoints, 0);
    runFrom(p, [&](TZynRunState &r) { r.CurrentStep = p.FindStep(QStringLiteral("H1")); });
    p.UpdateSocPoints(5);
    EXPECT_EQ(p.Run().SocMaxPoints, 0);
    EXPECT_TRUE(p.Run().SocLastSolStep.isEmpty());

    // A new solution step starts at its solution hint's points; costs are
    // taken from it while it stays; -1 takes nothing.
    runFrom(p, [&](TZynRunState &r) { r.CurrentStep = s1; });
    p.UpdateSocPoints(-1);
    EXPECT_EQ(p.Run().SocMaxPoints, 60);
    EXPECT_EQ(p.Run().SocLastSolStep, QStringLiteral("SOL"));
    p.UpdateSocPoints(15);
    p.UpdateSocPoints(0);
    p.UpdateSocPoints(-1);
    EXPECT_EQ(p.Run().SocMaxPoints, 45);
    // The solution hint's group charge counts when a solution step is new.
    solution().Group = QStringLiteral("G");
    p.SetHintCharge(QStringLiteral("G"), 25);
    runFrom(p, [&](TZynRunState &r) { r.SocLastSolStep = QStringLiteral("other"); });
    p.UpdateSocPoints(10);
    EXPECT_EQ(p.Run().SocMaxPoints, 35);
}

TEST_F(SocraticHint, ReviewDataKeepsTheChoicesAndPoints)
{
    // Nothing chosen yet: the attributes, no choice list.
    QString review = p.SaveReviewDataToString();
    EXPECT_TRUE(review.contains(QStringLiteral("socmaxpoints=\"0\" soclastsolstep=\"\" socpointmult=\"1\"")))
        << review.toStdString();
    EXPECT_FALSE(review.contains(QStringLiteral("socraticsteps")));

    p.PointMultiplier = 0.5;
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 45; r.SocLastSolStep = QStringLiteral("SOL"); });
    hint(0).Charge();
    p.AddSocStepReview(QStringLiteral("<nextstep>"));
    review = p.SaveReviewDataToString();
    EXPECT_TRUE(review.contains(QStringLiteral("socmaxpoints=\"45\" soclastsolstep=\"SOL\" socpointmult=\"0.5\">"
                                               "<socraticsteps><socstep navto=\"H1\"/>"
                                               "<socstep navto=\"&lt;nextstep&gt;\"/></socraticsteps>")))
        << review.toStdString();

    TZynProblem q;
    loadProblem(q, socraticDocument);
    q.ReadReviewData(parseXml(review.toUtf8()).documentElement());
    EXPECT_EQ(q.PointMultiplier, 0.5);
    ASSERT_TRUE(q.SocraticChoices.has_value());
    EXPECT_EQ(*q.SocraticChoices, QStringList({QStringLiteral("H1"), QStringLiteral("<nextstep>")}));
}

TEST_F(SocraticHint, ReviewDataReadsLeniently)
{
    // A multiplier outside 0..1 is bounded and told, naming the attribute
    // and the value; no number keeps the whole share.
    struct Case {
        const char *mult;
        double read;
        const char *told;
    };
    const Case cases[] = {{"1.5", 1.0, "\"1.5\" is no multiplier from 0 to 1; 1 is used."},
                          {"abc", 1.0, "\"abc\" is no multiplier from 0 to 1; 1 is used."},
                          {"", 1.0, nullptr},
                          {"-2", 0.0, "\"-2\" is no multiplier from 0 to 1; 0 is used."},
                          {"0", 0.0, nullptr},
                          {"0.5", 0.5, nullptr},
                          {"1", 1.0, nullptr},
                          {"1e999", 1.0, "\"1e999\" is no multiplier from 0 to 1; 1 is used."}};
    for (const Case &c : cases) {
        p.PointMultiplier = 7;
        p.Messages.clear();
        const XmlDocument doc = parseXml(QByteArray("<kivxreviewdata socpointmult=\"") + c.mult + "\"/>");
        p.ReadReviewData(doc.documentElement());
        EXPECT_EQ(p.PointMultiplier, c.read) << c.mult;
        EXPECT_EQ(p.Messages, c.told ? QStringList{QStringLiteral("[Warning] The review data's socpointmult ")
                                                   + QLatin1String(c.told)}
                                     : QStringList())
            << c.mult;
    }
    // Each list read replaces the choices; a restart empties what came before.
    const XmlDocument doc = parseXml(R"(<kivxreviewdata><SocraticSteps><socstep navto="A"/><other navto="X"/>
        <socstep navto="&lt;restart&gt;"/><socstep navto="B"/></SocraticSteps></kivxreviewdata>)");
    p.AddSocStepReview(QStringLiteral("old"));
    p.ReadReviewData(doc.documentElement());
    EXPECT_EQ(*p.SocraticChoices, QStringList{QStringLiteral("B")});
}

TEST(SocraticExample, LoadsCleanAndIsWrittenBackAsRead)
{
    TZynProblem p;
    p.LoadFromFile(examplePath(QStringLiteral("socratic-multiplication.xml")));
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
    EXPECT_EQ(p.ProblemType, zynSocraticEx);
    const TZynStepSocratic &question = p.FindStep(QStringLiteral("Question"))->Socratic();
    EXPECT_EQ(question.GetHintCount(), 3);
    EXPECT_EQ(question.GetSolutionStep(), p.FindStep(QStringLiteral("Solution")));
    EXPECT_TRUE(p.FindStep(QStringLiteral("Solution"))->Socratic().IsChainEnd());
    EXPECT_EQ(question.SolutionHint()->GetText(), QStringLiteral("Show the complete solution"));
    TZynProblem again;
    loadProblem(again, saveProblem(p));
    EXPECT_TRUE(again.Messages.isEmpty()) << again.Messages.join('\n').toStdString();
    auto objectsOn = [](TZynProblem &problem) {
        const QString text = QString::fromUtf8(saveProblem(problem));
        return text.mid(text.indexOf(QStringLiteral("<objects>")));
    };
    EXPECT_EQ(objectsOn(again), objectsOn(p));
}
