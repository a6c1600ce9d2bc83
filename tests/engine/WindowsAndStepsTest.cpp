// Windows and steps: their XML, lookups, the upkeep of step references, the
// display order after a load, and the import of exercise texts.
#include "FlowTestSupport.h"

#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynMessage.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynRichViewEdit.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "engine/ZynWindowManager.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/XmlParser.h"

#include <gtest/gtest.h>

namespace {

// The "windows" section as written.
QString savedWindows(TZynProblem &p)
{
    const XmlDocument out = XmlParser().parse(saveProblem(p));
    for (const XmlNode &e : out.documentElement().childElements())
        if (e.nameIs("windows"))
            return e.toXml();
    return {};
}

QStringList stepNames(const TZynWindow &w)
{
    QStringList names;
    for (int i = 0; i < w.GetStepCount(); ++i)
        names.append(w.GetStep(i)->Name());
    return names;
}

QStringList actionSteps(const TZynProblem &p)
{
    QStringList names;
    p.Controller->GetStepNames(names);
    return names;
}

} // namespace

TEST(WindowsAndSteps, RoundTripKeepsEverythingAStepSays)
{
    const QByteArray text = flowDocument(
        "guided",
        "<window name=\"Main\">"
        "<step name=\"S1\" pause=\"yes\" clear=\"1\" import=\"true\" newline=\"SameLine\">"
        "<msgwrong cw=\"50\"><expr>x &gt; 1</expr><display step=\"H1\"/></msgwrong>"
        "<msgwrong/>"
        "<msgfinal><display step=\"F1\"/></msgfinal>"
        "<msgcorrect ch=\"3\"><display step=\"C1\"/></msgcorrect>"
        "<detour><step name=\"D1\"/><step name=\"\"/></detour>"
        "<socratic navto=\"S2\"><hint text=\"a &amp; b\"/></socratic>"
        "<unknown/>"
        "<rvxml><document><text>One &amp; two</text></document></rvxml>"
        "</step>"
        "<step name=\"D1\" newline=\"sideways\"><rvxml><document><text>d</text></document></rvxml></step>"
        "<step name=\"S2\"/>"
        "</window>",
        "<layout type=\"full\"><frame window=\"Main\"/></layout>", "<display step=\"S1\"/><display step=\"S2\"/>");
    TZynProblem p;
    loadProblem(p, text);
    // A guided solution reads no socratic part: the author hears of it.
    ASSERT_EQ(p.Messages, QStringList{QStringLiteral(
                              "[Warning] Step S1 socratic: is read only in a socratic problem; it is left out")});

    TZynStep *s1 = p.FindStep(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    EXPECT_TRUE(s1->Pause);
    EXPECT_TRUE(s1->Clear);
    EXPECT_TRUE(s1->Import);
    EXPECT_EQ(s1->NewLineMode, sameline);
    EXPECT_EQ(s1->GetMsgWrongCount(), 2);
    EXPECT_EQ(s1->GetMsgWrong(0)->Cw, 50);
    EXPECT_TRUE(s1->GetMsgCorrect()->CorrectKind);
    EXPECT_FALSE(s1->GetMsgFinal()->CorrectKind);
    EXPECT_TRUE(s1->HasDetour());
    EXPECT_EQ(p.FindStep(QStringLiteral("D1"))->NewLineMode, addblank) << "an unknown mode reads as addblank";

    // Empty messages, the detour step without a name and the unknown child
    // are not written; the socratic element of a guided solution is not
    // either; the text comes last.
    const QString expected = QStringLiteral(
        "<windows><window name=\"Main\">"
        "<step name=\"S1\" pause=\"1\" clear=\"1\" import=\"1\" newline=\"sameline\">"
        "<msgwrong cw=\"50\" ch=\"0\"><expr>x &gt; 1</expr><display step=\"H1\"/></msgwrong>"
        "<msgfinal cw=\"70\" ch=\"0\"><display step=\"F1\"/></msgfinal>"
        "<msgcorrect cw=\"70\" ch=\"3\"><display step=\"C1\"/></msgcorrect>"
        "<detour><step name=\"D1\"/></detour>"
        "<rvxml><document><text>One &amp; two</text></document></rvxml>"
        "</step>"
        "<step name=\"D1\"><rvxml><document><text>d</text></document></rvxml></step>"
        "<step name=\"S2\"/>"
        "</window></windows>");
    EXPECT_EQ(savedWindows(p), expected);

    // Read back, the same.
    TZynProblem again;
    loadProblem(again, saveProblem(p));
    EXPECT_EQ(savedWindows(again), expected);
}

TEST(WindowsAndSteps, DetoursAndSocraticRecordsBelongToTheirProblemTypes)
{
    const QByteArray windows = "<window name=\"W\"><step name=\"S1\"><detour><step name=\"D1\"/></detour>"
                               "<socratic navto=\"S2\" solnpts=\"80\"><hint text=\"t\" nav=\"S2\"/></socratic>"
                               "</step><step name=\"D1\"/><step name=\"S2\"/></window>";
    struct Case {
        const char *type;
        bool detour;   // read, active and written
        bool socratic; // written
    };
    for (const Case &c : {Case{"exercise", false, false}, Case{"guided", true, false}, Case{"socratic", false, true}}) {
        TZynProblem p;
        loadProblem(p, flowDocument(c.type, windows, "", ""));
        TZynStep *s1 = p.FindStep(QStringLiteral("S1"));
        EXPECT_EQ(s1->Detour() != nullptr, c.detour) << c.type;
        EXPECT_EQ(s1->HasDetour(), c.detour) << c.type;
        const QString written = savedWindows(p);
        EXPECT_EQ(written.contains(QStringLiteral("<detour>")), c.detour) << c.type;
        EXPECT_EQ(written.contains(QStringLiteral("<socratic navto=\"S2\" solnpts=\"80\"><hint text=\"t\" nav=\"S2\"/>"
                                                  "</socratic>")),
                  c.socratic)
            << c.type;
    }

    // A detour given in code counts only in a guided solution.
    TZynProblem exercise;
    loadProblem(exercise, flowDocument("exercise", windows, "", ""));
    TZynStep *s1 = exercise.FindStep(QStringLiteral("S1"));
    s1->GetDetour()->AddStep(QStringLiteral("D1"));
    EXPECT_FALSE(s1->HasDetour());
}

TEST(WindowsAndSteps, NamesAreOneNameSpaceAndDuplicatesStopTheLoad)
{
    struct Case {
        const char *windows;
        const char *duplicate;
    };
    const Case cases[] = {
        {"<window name=\"A\"><step name=\"S1\"/></window><window name=\"B\"><step name=\"s1\"/></window>", "s1"},
        {"<window name=\"A\"><step name=\"A\"/></window>", "A"},
        {"<window name=\"W\"/><window name=\"w\"/>", "w"},
    };
    for (const Case &c : cases) {
        TZynProblem p;
        try {
            loadProblem(p, flowDocument("exercise", c.windows, "", ""));
            ADD_FAILURE() << c.windows;
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Element with name %1 already exists.").arg(c.duplicate));
        }
    }

    // Steps without a name are not registered; FindStep finds any window's
    // step whatever the case.
    TZynProblem p;
    loadProblem(p, flowDocument("exercise",
                                "<window name=\"A\"><step/><step name=\"First\"/></window>"
                                "<window name=\"B\"><step/><step name=\"Second\"/></window>",
                                "", ""));
    EXPECT_EQ(p.WindowManager->FindStep(QStringLiteral("FIRST")), p.WindowManager->GetWindow(0)->GetStep(1));
    EXPECT_EQ(p.WindowManager->FindStep(QStringLiteral("second")), p.WindowManager->GetWindow(1)->GetStep(1));
    EXPECT_EQ(p.FindStep(QStringLiteral("A")), nullptr) << "a window is not a step";
    EXPECT_EQ(p.WindowManager->FindStep(QString()), nullptr);
}

TEST(WindowsAndSteps, RenamingAStepReachesMessagesDetoursAndActions)
{
    TZynProblem p;
    loadProblem(p, flowDocument("guided",
                                "<window name=\"W\">"
                                "<step name=\"S1\"><msgwrong><display step=\"h1\"/><display step=\"X\"/></msgwrong>"
                                "<msgfinal><display step=\"H1\"/></msgfinal><detour><step name=\"h1\"/></detour></step>"
                                "<step name=\"H1\"/></window>",
                                "", "<display step=\"S1\"/><display step=\"h1\"/>"));
    p.FindStep(QStringLiteral("H1"))->SetName(QStringLiteral("Help"));
    TZynStep *s1 = p.FindStep(QStringLiteral("S1"));
    EXPECT_EQ(s1->GetMsgWrong(0)->Steps(), (QStringList{"Help", "X"}));
    EXPECT_EQ(s1->GetMsgFinal()->Steps(), QStringList{"Help"});
    EXPECT_EQ(s1->Detour()->GetStep(0)->Name, QStringLiteral("Help"));
    // The action of the detour step went at the load; the other follows.
    EXPECT_EQ(actionSteps(p), QStringList{"S1"});
    p.FindStep(QStringLiteral("S1"))->SetName(QStringLiteral("Start"));
    EXPECT_EQ(actionSteps(p), QStringList{"Start"});
}

TEST(WindowsAndSteps, RemovingAStepForgetsItEverywhere)
{
    ShownProblem shown;
    shown.load(flowDocument("guided",
                            "<window name=\"W\">" + namedStep("S1", "", "<detour><step name=\"D1\"/><step name=\"d1\"/>"
                                                                        "<step name=\"D2\"/></detour>")
                                + namedStep("D1") + namedStep("D2") + "</window>",
                            "<layout type=\"full\"><frame window=\"W\"/></layout>", "<display step=\"S1\"/>"));
    TZynProblem &p = shown.problem;
    TZynStep *d1 = p.FindStep(QStringLiteral("D1"));
    p.StartDetour(QStringLiteral("S1"));
    ASSERT_EQ(p.Run().CurrentStep, p.FindStep(QStringLiteral("D2")));
    p.WindowManager->RemoveStep(p.Run().CurrentStep);
    EXPECT_EQ(p.Run().CurrentStep, nullptr);
    EXPECT_EQ(p.FindStep(QStringLiteral("D2")), nullptr);
    // The first detour step of the name goes from the detour.
    const TZynDetour *detour = p.FindStep(QStringLiteral("S1"))->Detour();
    ASSERT_EQ(detour->GetStepCount(), 2);
    EXPECT_EQ(detour->GetStep(1)->Name, QStringLiteral("d1"));

    // A step on the detour stack leaves it with the step.
    EXPECT_EQ(p.Controller->DetourCount(), 1);
    p.WindowManager->RemoveStep(p.FindStep(QStringLiteral("S1")));
    EXPECT_EQ(p.Controller->DetourCount(), 0);
    EXPECT_EQ(p.WindowManager->GetWindow(0)->GetStepCount(), 1);
    EXPECT_EQ(p.WindowManager->GetWindow(0)->GetStep(0), d1);
}

TEST(WindowsAndSteps, ReorderingFollowsActionsAndDetours)
{
    TZynProblem p;
    loadProblem(p, flowDocument("guided",
                                "<window name=\"W\">"
                                "<step name=\"Loose\"/>"
                                "<step name=\"D2\"/>"
                                "<step name=\"S2\"/>"
                                "<step name=\"D1\"><detour><step name=\"D2\"/><step name=\"Elsewhere\"/></detour></step>"
                                "<step name=\"S1\"><detour><step name=\"D1\"/></detour></step>"
                                "</window><window name=\"V\"><step name=\"Elsewhere\"/></window>",
                                "", "<display step=\"S1\"/><display step=\"D1\"/><display step=\"S2\"/>"
                                    "<display step=\"d2\"/>"));
    // Steps that belong to an active detour are shown only through it.
    EXPECT_EQ(actionSteps(p), (QStringList{"S1", "S2"}));
    const TZynWindow &w = *p.WindowManager->GetWindow(0);
    EXPECT_EQ(stepNames(w), (QStringList{"S1", "D1", "D2", "S2", "Loose"}));
    EXPECT_EQ(p.FindStep(QStringLiteral("S1"))->DetourDepth, 0);
    EXPECT_EQ(p.FindStep(QStringLiteral("D1"))->DetourDepth, 1);
    EXPECT_EQ(p.FindStep(QStringLiteral("D2"))->DetourDepth, 2);
    EXPECT_EQ(p.FindStep(QStringLiteral("S2"))->DetourDepth, 0);
    EXPECT_EQ(p.FindStep(QStringLiteral("Elsewhere"))->DetourDepth, 0) << "only steps of the same window are placed";
    EXPECT_EQ(w.FindDetourOwner(QStringLiteral("d2")), p.FindStep(QStringLiteral("D1")));
    EXPECT_EQ(w.FindDetourOwner(QStringLiteral("S2")), nullptr);

    // In an exercise the same file has no detours: the actions stay.
    TZynProblem exercise;
    loadProblem(exercise, flowDocument("exercise",
                                       "<window name=\"W\"><step name=\"S1\"><detour><step name=\"D1\"/></detour></step>"
                                       "<step name=\"D1\"/></window>",
                                       "", "<display step=\"S1\"/><display step=\"D1\"/>"));
    EXPECT_EQ(actionSteps(exercise), (QStringList{"S1", "D1"}));
}

TEST(WindowsAndSteps, DetoursThatLeadBackEndTheReordering)
{
    // A step that detours to itself, and two steps that detour to each other.
    TZynProblem p;
    loadProblem(p, flowDocument("guided",
                                "<window name=\"W\">"
                                "<step name=\"B\"><detour><step name=\"A\"/></detour></step>"
                                "<step name=\"A\"><detour><step name=\"B\"/></detour></step>"
                                "<step name=\"Self\"><detour><step name=\"Self\"/></detour></step>"
                                "</window>",
                                "", "<display step=\"Self\"/><display step=\"A\"/>"));
    // B's detour back to A closes a loop: it is told and left out, and A
    // keeps its place in the controller with B as its detour. "Self"
    // detouring to itself is an author's slip, told and left out: its
    // question stays where the controller shows it.
    EXPECT_EQ(actionSteps(p), (QStringList{"Self", "A"}));
    EXPECT_TRUE(p.Messages.contains(
        QStringLiteral("[Error] Step B detour: \"A\" is a step whose detour leads back to this one: it is left out")))
        << p.Messages.join('\n').toStdString();
    EXPECT_FALSE(p.FindStep(QStringLiteral("Self"))->HasDetour());
    EXPECT_TRUE(p.Messages.contains(QStringLiteral("[Error] Step Self detour: \"Self\" names the step itself: it is left out")))
        << p.Messages.join('\n').toStdString();
    // Ordered by names that reach them, each step is placed once.
    TZynWindow &w = *p.WindowManager->GetWindow(0);
    w.ReorderSteps({QStringLiteral("Self"), QStringLiteral("A")});
    EXPECT_EQ(stepNames(w), (QStringList{"Self", "A", "B"}));
    EXPECT_EQ(p.FindStep(QStringLiteral("Self"))->DetourDepth, 0);
    EXPECT_EQ(p.FindStep(QStringLiteral("A"))->DetourDepth, 0);
    EXPECT_EQ(p.FindStep(QStringLiteral("B"))->DetourDepth, 1);
}

TEST(WindowsAndSteps, StepsWithoutRichTextWriteNoneAndBrokenTextIsRefused)
{
    TZynProblem p;
    loadProblem(p, flowDocument("exercise", "<window name=\"W\"><step name=\"S\"/></window>", "", ""));
    EXPECT_EQ(savedWindows(p), QStringLiteral("<windows><window name=\"W\"><step name=\"S\"/></window></windows>"));

    p.FindStep(QStringLiteral("S"))->Content = QStringLiteral("<rvxml><document>");
    try {
        saveProblem(p);
        ADD_FAILURE() << "text that is not XML was written";
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The text of step \"S\" is not rich-text XML: ")))
            << e.message().toStdString();
    }
}

TEST(WindowsAndSteps, GuidedSolutionsImportExerciseTextsWithTheirStyles)
{
    RichStyleSheet exerciseSheet = hostStyleSheet();
    RichTextStyle heading;
    heading.StyleName = QStringLiteral("Heading");
    heading.Standard = false;
    heading.Bold = true;
    exerciseSheet.TextStyles.push_back(heading);
    RichParaStyle wide;
    wide.StyleName = QStringLiteral("Wide");
    wide.Standard = false;
    wide.SpaceAfter = 12;
    exerciseSheet.ParaStyles.push_back(wide);

    TZynProblem exercise;
    exercise.AssignStyleSheet(exerciseSheet);
    loadProblem(exercise, flowDocument("exercise",
                                       "<window name=\"W\"><step name=\"Q\"><rvxml><document>"
                                       "<text textstyle=\"Heading\" parastyle=\"Wide\">From the exercise</text>"
                                       "<text textstyle=\"Normal\">plain</text></document></rvxml></step></window>",
                                       "", ""));
    exercise.AssignStyleSheet(exerciseSheet);

    TZynProblem guided;
    guided.AssignStyleSheet(hostStyleSheet());
    loadProblem(guided, flowDocument("guided",
                                     "<window name=\"W\"><step name=\"Q\" import=\"1\"><rvxml><document><text>own</text>"
                                     "</document></rvxml></step><step name=\"Missing\" import=\"1\"><rvxml><document>"
                                     "<text>kept</text></document></rvxml></step><step name=\"Q2\"><rvxml><document>"
                                     "<text>untouched</text></document></rvxml></step></window>",
                                     "", ""));
    guided.ImportExercise(&exercise);

    const RichStyleSheet &sheet = guided.StyleSheet();
    ASSERT_EQ(sheet.TextStyles.size(), 3u);
    EXPECT_EQ(sheet.TextStyles[2].StyleName, QStringLiteral("EX_Heading"));
    EXPECT_TRUE(sheet.TextStyles[2].Standard);
    EXPECT_TRUE(sheet.TextStyles[2].Bold);
    ASSERT_EQ(sheet.ParaStyles.size(), 3u);
    EXPECT_EQ(sheet.ParaStyles[2].StyleName, QStringLiteral("EX_Wide"));
    // The text refers to the styles by their new names.
    const QString q = guided.FindStep(QStringLiteral("Q"))->Content;
    EXPECT_TRUE(q.contains(QStringLiteral("textstyle=\"EX_Heading\""))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("parastyle=\"EX_Wide\""))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("From the exercise")));
    EXPECT_FALSE(q.contains(QStringLiteral("own")));
    EXPECT_TRUE(guided.FindStep(QStringLiteral("Missing"))->Content.contains(QStringLiteral("kept")));
    EXPECT_TRUE(guided.FindStep(QStringLiteral("Q2"))->Content.contains(QStringLiteral("untouched")));
    ASSERT_FALSE(guided.Log().isEmpty());
    EXPECT_TRUE(guided.Log().last().endsWith(QStringLiteral("Could not find step <Missing> in exercise to import into GS")));
    EXPECT_EQ(guided.ObjectManager->ExerciseProblem, nullptr);

    // Imported styles stay once, whichever number of steps bring them.
    guided.ImportExercise(&exercise);
    EXPECT_EQ(guided.StyleSheet().TextStyles.size(), 3u);
}

TEST(WindowsAndSteps, AStepShownForEditingFollowsItsView)
{
    TZynProblem p;
    p.AssignStyleSheet(hostStyleSheet());
    loadProblem(p, flowDocument("exercise",
                                "<window name=\"W\"><step name=\"S\"><rvxml><document><text>Price</text>"
                                "</document></rvxml></step></window>",
                                "", ""));
    TZynStep &step = *p.FindStep(QStringLiteral("S"));
    TZynRichViewEdit view(p.SharedStyleSheet());
    EXPECT_TRUE(view.smallStep() == 1 && !view.isReadOnly());
    p.LoadStepText(view, step.Content, true, addblank);
    auto control = std::make_unique<RichControlItem>();
    control->Text = QStringLiteral("Old");
    RichControlItem *item = control.get();
    view.document().insert(view.document().count(), std::move(control));

    // Without a view attached a renamed object changes nothing of the step;
    // with one, the controls in the view follow the new name.
    step.RenameObject(QStringLiteral("Old"), QStringLiteral("New"));
    EXPECT_EQ(item->Text, QStringLiteral("Old"));
    step.SetView(&view);
    EXPECT_EQ(step.View(), &view);
    step.RenameObject(QStringLiteral("old"), QStringLiteral("New"));
    EXPECT_EQ(item->Text, QStringLiteral("New"));

    // Written, the step's text is the view's.
    view.document().deleteItems(view.document().count() - 1, 1);
    view.document().addText(QStringLiteral(" more"), 0, 0);
    const QString written = savedWindows(p);
    EXPECT_TRUE(written.contains(QStringLiteral("<text> more</text>"))) << written.toStdString();
    EXPECT_TRUE(step.Content.contains(QStringLiteral(" more")));
    step.SetView(nullptr);
    EXPECT_EQ(step.View(), nullptr);

    // The pasting mark is set only while a paste runs.
    bool during = false;
    view.Paste([&] { during = view.Pasting(); });
    EXPECT_TRUE(during);
    EXPECT_FALSE(view.Pasting());
}
