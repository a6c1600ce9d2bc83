// The controller: display actions shown in order, where the flow stops, and
// the detours of guided solutions, shown in the frames of a host panel.
#include "FlowTestSupport.h"

#include "engine/ZynAction.h"
#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindowManager.h"

#include <gtest/gtest.h>

namespace {

const QByteArray fullLayout = "<layout type=\"full\"><frame window=\"W\"/></layout>";

QByteArray displays(std::initializer_list<const char *> steps)
{
    QByteArray text;
    for (const char *s : steps)
        text += QByteArray("<display step=\"") + s + "\"/>";
    return text;
}

} // namespace

TEST(Controller, WithoutActionsTheFlowEndsAtOnce)
{
    struct Case {
        bool testMode;
        bool reviewMode;
        TZynProblemState state;
    };
    for (const Case &c : {Case{false, false, complete}, Case{true, false, waitinginput}, Case{true, true, complete}}) {
        ShownProblem shown;
        shown.problem.TestMode = c.testMode;
        shown.problem.ReviewMode = c.reviewMode;
        shown.load(flowDocument("exercise", "<window name=\"W\"/>", fullLayout, ""));
        EXPECT_TRUE(shown.problem.Controller->Advance());
        EXPECT_EQ(shown.problem.Run().State, c.state) << c.testMode << c.reviewMode;
        EXPECT_TRUE(shown.problem.Controller->Advance()) << "and stays ended";
    }
}

TEST(Controller, WhereTheFlowStops)
{
    const QByteArray plain = "<window name=\"W\">" + namedStep("S1") + namedStep("S2") + namedStep("S3") + "</window>";
    const QByteArray pausing = "<window name=\"W\">" + namedStep("S1", " pause=\"1\"") + namedStep("S2", " pause=\"1\"")
                             + namedStep("S3", " pause=\"1\"") + "</window>";
    struct Case {
        const char *what;
        const QByteArray &windows;
        const char *rootAttributes;
        bool testMode;
        QStringList afterEachNext; // what the frame shows after each next step
        TZynProblemState state;    // after the last
    };
    const Case cases[] = {
        {"steps that do not pause all show at once", plain, "", false, {"S1\nS2\nS3"}, complete},
        {"pausing steps show one at a time", pausing, "", false, {"S1", "S1\nS2", "S1\nS2\nS3", "S1\nS2\nS3"}, complete},
        {"unroll runs through every action, stopping after the last", pausing, " unroll=\"1\"", false,
         {"S1\nS2\nS3", "S1\nS2\nS3"}, complete},
        {"in TestMode a pause does not stop the flow", pausing, "", true, {"S1\nS2\nS3"}, waitinginput},
    };
    for (const Case &c : cases) {
        ShownProblem shown;
        shown.problem.TestMode = c.testMode;
        shown.load(flowDocument("exercise", c.windows, fullLayout, displays({"S1", "S2", "S3"}), c.rootAttributes));
        for (const QString &expected : c.afterEachNext) {
            shown.next();
            EXPECT_EQ(shown.frameText(0), expected) << c.what;
        }
        EXPECT_EQ(shown.problem.Run().State, c.state) << c.what;
    }
}

TEST(Controller, UnrollStopsAfterTheLastActionWithoutEndingTheFlow)
{
    ShownProblem shown;
    shown.load(flowDocument("exercise", "<window name=\"W\">" + namedStep("S1", " pause=\"1\"") + namedStep("S2") + "</window>",
                            fullLayout, displays({"S1", "S2"}), " unroll=\"1\""));
    TZynController &c = *shown.problem.Controller;
    EXPECT_FALSE(c.Advance()) << "a pause does not stop an unrolled flow";
    EXPECT_TRUE(c.Advance()) << "the last action stops it";
    EXPECT_EQ(c.Position(), 2);
    EXPECT_EQ(shown.problem.Run().State, paused) << "S1 paused; nothing ended the flow yet";
    EXPECT_TRUE(c.Advance());
    EXPECT_EQ(shown.problem.Run().State, complete);
}

// A step the controller names that does not exist was told at load: the
// flow skips it as if it were not there, with no box for the student, and
// goes on to the next action.
TEST(Controller, AMissingStepIsSkippedAndTheFlowGoesOn)
{
    ShownProblem shown;
    shown.load(flowDocument("exercise",
                            "<window name=\"W\">" + namedStep("S1", " pause=\"1\"") + namedStep("S2", " pause=\"1\"")
                                + "</window><window name=\"Off\">" + namedStep("Unframed") + "</window>",
                            fullLayout, displays({"S1", "Nowhere", "S2", "Unframed"})));
    TZynProblem &p = shown.problem;
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1"));
    shown.next();
    EXPECT_EQ(shown.prompt.texts, QStringList{}) << "no box";
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1\nS2")) << "the next step shows in the same advance";
    EXPECT_EQ(p.Run().CurrentStep, p.FindStep(QStringLiteral("S2")));
    EXPECT_EQ(p.Controller->Position(), 3);
    EXPECT_TRUE(p.Log().join('\n').contains(QStringLiteral("Step with name \"Nowhere\" does not exist")))
        << p.Log().join('\n').toStdString();
    // A step whose window has no frame cannot be shown.
    try {
        shown.next();
        ADD_FAILURE() << "a step without a frame was shown";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not find window for step <Unframed>."));
    }
}

TEST(Controller, StepsMarkedClearEmptyTheirFrame)
{
    ShownProblem shown;
    shown.load(flowDocument("exercise",
                            "<window name=\"W\">" + namedStep("S1", " pause=\"1\"") + namedStep("S2", " clear=\"1\"")
                                + "</window>",
                            fullLayout, displays({"S1", "S2"})));
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1"));
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S2"));
}

TEST(Controller, ADetourReplacesItsStepAndIsServedBeforeTheActions)
{
    // S1's detour shows D1, D2 (in another window) and D3; D1 and D3 pause.
    const QByteArray windows = "<window name=\"W\">"
                             + namedStep("S1", " pause=\"1\"",
                                         "<detour><step name=\"D1\"/><step name=\"D2\"/><step name=\"D3\"/></detour>")
                             + namedStep("D1", " pause=\"1\"") + namedStep("D3", " pause=\"1\"") + namedStep("S2", " pause=\"1\"")
                             + "</window><window name=\"V\">" + namedStep("D2") + "</window>";
    const QByteArray layout = "<layout type=\"topbottom\"><frame window=\"W\"/><frame window=\"V\"/></layout>";
    ShownProblem shown;
    shown.load(flowDocument("guided", windows, layout, displays({"S1", "D1", "S2"})));
    TZynProblem &p = shown.problem;
    int changes = 0;
    p.OnChange = [&changes](TZynProblem *) { ++changes; };

    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1"));
    EXPECT_TRUE(p.StartDetour(QStringLiteral("s1")));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(p.FindStep(QStringLiteral("S1"))->DetourOpened);
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1")) << "the detour takes the place of its step's text";
    EXPECT_EQ(p.Run().State, paused);

    // Each advance shows one more detour step, in its own window.
    shown.next();
    EXPECT_EQ(shown.frameText(1), QStringLiteral("D2"));
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1\nD3")) << "D2 does not pause; D3 follows at once";
    EXPECT_EQ(p.Run().CurrentStep, p.FindStep(QStringLiteral("D3")));
    // Used up, the detour closes and the controller goes on: D1's own action
    // went at the load, so S2 is next.
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1\nD3\nS2"));
    EXPECT_EQ(p.Controller->DetourCount(), 0);
    shown.next();
    EXPECT_EQ(p.Run().State, complete);
}

TEST(Controller, ADetourThatNeverPausesIsShownWholeAndLeavesTheFlowPaused)
{
    ShownProblem shown;
    shown.load(flowDocument("guided",
                            "<window name=\"W\">"
                                + namedStep("S1", " pause=\"1\"", "<detour><step name=\"D1\"/><step name=\"D2\"/></detour>")
                                + namedStep("D1") + namedStep("D2") + namedStep("S2", " pause=\"1\"") + "</window>",
                            fullLayout, displays({"S1", "S2"})));
    TZynProblem &p = shown.problem;
    shown.next();
    p.StartDetour(QStringLiteral("S1"));
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1\nD2"));
    EXPECT_EQ(p.Run().State, paused);
    EXPECT_EQ(p.Controller->DetourCount(), 1);
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1\nD2\nS2"));
    EXPECT_EQ(p.Controller->DetourCount(), 0);
}

TEST(Controller, DetoursOpenOnlyInGuidedSolutions)
{
    const QByteArray windows = "<window name=\"W\">"
                             + namedStep("S1", " pause=\"1\"", "<detour><step name=\"D1\"/></detour>") + namedStep("D1")
                             + "</window>";
    for (const char *type : {"exercise", "sample", "socratic"}) {
        ShownProblem shown;
        shown.load(flowDocument(type, windows, fullLayout, displays({"S1"})));
        shown.next();
        int changes = 0;
        shown.problem.OnChange = [&changes](TZynProblem *) { ++changes; };
        EXPECT_TRUE(shown.problem.StartDetour(QStringLiteral("S1")));
        EXPECT_EQ(shown.frameText(0), QStringLiteral("S1")) << type;
        EXPECT_EQ(shown.problem.Controller->DetourCount(), 0) << type;
        EXPECT_EQ(changes, 0) << type;
    }
    // In a guided solution a step without detour steps starts nothing either.
    ShownProblem shown;
    shown.load(flowDocument("guided", "<window name=\"W\">" + namedStep("S1", " pause=\"1\"") + "</window>", fullLayout,
                            displays({"S1"})));
    shown.next();
    shown.problem.StartDetour(QStringLiteral("S1"));
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1"));
    EXPECT_EQ(shown.problem.Controller->DetourCount(), 0);
}

TEST(Controller, ResetClosesDetoursAndStartsOver)
{
    ShownProblem shown;
    shown.load(flowDocument("guided",
                            "<window name=\"W\">"
                                + namedStep("S1", " pause=\"1\"", "<detour><step name=\"D1\"/><step name=\"D2\"/></detour>")
                                + namedStep("D1", " pause=\"1\"") + namedStep("D2", " pause=\"1\"") + "</window>",
                            fullLayout, displays({"S1"})));
    TZynProblem &p = shown.problem;
    shown.next();
    p.StartDetour(QStringLiteral("S1"));
    ASSERT_EQ(p.Controller->DetourCount(), 1);
    p.WindowManager->Reset();
    p.Controller->Reset();
    p.LayoutManager->Reset();
    EXPECT_EQ(p.Controller->DetourCount(), 0);
    EXPECT_EQ(p.Controller->Position(), 0);
    EXPECT_EQ(p.FindStep(QStringLiteral("S1"))->Detour()->Position, 0);
    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("S1")) << "the flow starts with the first action, not the detour";
}

TEST(Controller, ActionsAreReadWrittenAndRenamed)
{
    TZynProblem p;
    loadProblem(p, "<zyn><controller><display step=\"S1\"/><!-- note --><Display step=\"\"/><other/>"
                   "<display step=\"s1\"/></controller></zyn>");
    // The document has no steps: the load tells of each the controller names.
    EXPECT_EQ(p.Messages, (QStringList{"[Unknown Element] line 1", "<other/>",
                                       "[Error] Controller display: \"S1\" names no step of the problem",
                                       "[Error] Controller display: \"s1\" names no step of the problem"}));
    ASSERT_EQ(p.Controller->GetActionCount(), 3);
    EXPECT_EQ(p.Controller->IndexOfDisplayAction(QStringLiteral("S1")), 0);
    EXPECT_EQ(p.Controller->IndexOfDisplayAction(QStringLiteral("nope")), -1);

    p.Controller->RenameReferences(QStringLiteral("S1"), QStringLiteral("Start"));
    QStringList names;
    p.Controller->GetStepNames(names);
    EXPECT_EQ(names, (QStringList{"Start", "", "Start"}));
    EXPECT_TRUE(saveProblem(p).contains(
        "<controller><display step=\"Start\"/><display step=\"\"/><display step=\"Start\"/></controller>"));

    p.Controller->DeleteDisplayActionFor(QStringLiteral("start"));
    p.Controller->GetStepNames(names);
    EXPECT_EQ(names, (QStringList{"", "Start"}));
}

TEST(Controller, ADetourStepThatDoesNotExistIsToldAtLoad)
{
    const QByteArray windows = "<window name=\"W\">"
                             + namedStep("S1", " pause=\"1\"", "<detour><step name=\"D1\"/><step name=\"Nowhere\"/></detour>")
                             + namedStep("D1", " pause=\"1\"") + "</window>";
    ShownProblem shown;
    shown.load(flowDocument("guided", windows, "<layout type=\"full\"><frame window=\"W\"/></layout>", displays({"S1"})));
    EXPECT_EQ(shown.problem.Messages,
              QStringList{QStringLiteral("[Error] Step S1 detour: \"Nowhere\" names no step of the problem")});
}
