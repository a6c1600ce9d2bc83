// A guided solution played through from its file: the DTD accepts it, the
// controller shows its steps in two frames, a feedback popup pages through
// hints, and its need-help button opens the step's detour.
#include "FlowTestSupport.h"

#include "engine/ZynMessage.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "engine/ZynWindowManager.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(GuidedSolution, PlayedFromItsFile)
{
    ShownProblem shown;
    TZynProblem &p = shown.problem;
    p.LoadFromFile(fixturePath(QStringLiteral("flow/guided-solution.xml")));
    // Validated against the DTD without a complaint.
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
    EXPECT_TRUE(shown.prompt.texts.isEmpty()) << "the DTD was found";
    p.SetPanel(&shown.host);
    p.LayoutManager->BuildPanels(&shown.host);

    // "Why" belongs to Q1's detour: its action went, and the window lists it
    // after Q1, one level down.
    QStringList names;
    const TZynWindow &main = *p.WindowManager->FindWindow(QStringLiteral("main"));
    for (int i = 0; i < main.GetStepCount(); ++i)
        names.append(main.GetStep(i)->Name() + QString::number(main.GetStep(i)->DetourDepth));
    EXPECT_EQ(names, (QStringList{"Intro0", "Q10", "Why1", "Q20"}));

    shown.next();
    EXPECT_EQ(shown.frameText(0), QStringLiteral("Intro\nQ1"));
    EXPECT_EQ(p.Run().State, paused);

    // A wrong answer: the message pages through two hints, then need-help.
    QStringList detours;
    p.OnDetourRequest = [&detours](TZynProblem *, const QString &step) { detours.append(step); };
    TZynMessage &wrong = *p.Run().CurrentStep->GetMsgWrong(0);
    ASSERT_TRUE(wrong.Applies());
    QStringList seen;
    shown.prompt.AnswerModal = [&seen](PromptWindow &w) {
        seen.append(w.Actions().join('+'));
        w.Trigger(QStringLiteral("Continue"));
        seen.append(w.Text());
        w.Trigger(QStringLiteral("Need Help"));
        return w.Result();
    };
    EXPECT_EQ(wrong.Show(true), TfrmPopupMsg::NeedHelpResult);
    EXPECT_EQ(seen, (QStringList{"Continue+Done+Need Help", "Hint one\nHint two"}));
    // The panel opens the detour it was asked for once the popup is done.
    ASSERT_EQ(detours, QStringList{"Q1"});
    p.StartDetour(detours.takeFirst());
    // The detour replaced Q1: Why pauses in Main; How then shows in Help.
    EXPECT_EQ(shown.frameText(0), QStringLiteral("Intro\nWhy"));
    shown.next();
    EXPECT_EQ(shown.frameText(1), QStringLiteral("How"));
    // Back from the detour, Q2 continues the last line.
    EXPECT_EQ(shown.frameText(0), QStringLiteral("Intro\nWhy and Q2"));
    shown.next();
    EXPECT_EQ(p.Run().State, complete);

    // The correct message uses the correct-answer header and offers no help.
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        EXPECT_EQ(w.Actions(), QStringList{"Done"});
        EXPECT_FALSE(dynamic_cast<TfrmPopupMsg &>(w).Image2->isHidden());
        EXPECT_EQ(dynamic_cast<TfrmPopupMsg &>(w).windowTitle(), QStringLiteral("Correct"));
        return 0;
    };
    p.FindStep(QStringLiteral("Q1"))->GetMsgCorrect()->Show(true);
}
