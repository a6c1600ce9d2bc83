// The essay example played as a student plays it, through the player's
// composition root with the real answer language, equation notation and
// screen metrics, and the answer tool palette bound as the host binds it:
// text typed with synthetic keys, equations put in by palette buttons and
// typed into, undo and redo, the check, the sample answer in its place and
// in the popup; then the review data restored into a fresh problem with
// both equations live, and written again the same.
#include "engine/RunTestSupport.h"

#include "../objects/EssayEquations.h"
#include "../objects/ShownText.h"
#include "engine/ZynRichViewEdit.h"
#include "equation/KivEqDocument.h"
#include "platform/KivImageButton.h"
#include "equation/frmToolPalette.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssay.h"
#include "objects/ZynEssayControl.h"
#include "player/ZynPaletteBinding.h"
#include "player/ZynPlayerSetup.h"
#include "player/ZynPrinter.h"
#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EssayPlay {
public:
    explicit EssayPlay(const QString &Document = examplePath(QStringLiteral("shutdown-essay.xml")))
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        p.HomeworkMode = true;
        p.OnRecord = [](TZynProblem *, int) { return true; };
        prompt.AnswerModal = [this](PromptWindow &w) {
            feedback.append(w.Text());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        prompt.OnModeless = [this](PromptWindow &w) { feedback.append(w.Text()); };
        auto *layout = new QHBoxLayout(&host);
        panel = new QWidget(&host);
        palette = new TfrmToolPalette(&host);
        layout->addWidget(panel, 1);
        layout->addWidget(palette, 0, Qt::AlignTop);
        palette->BuildDefaultButtons();
        palette->SetPrompt(&prompt);
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        p.LoadFromFile(Document);
        binding = std::make_unique<TZynPaletteBinding>(*palette, p);
    }
    ~EssayPlay() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Lays the problem out for printing, as the print paths do first.
    void print()
    {
        TZynPrinter printer;
        printer.SetProblem(&p);
        printer.Prepare();
    }

    TZynEssay &essay() { return *dynamic_cast<TZynEssay *>(p.FindObject(QStringLiteral("WHY"))); }
    TZynEssayControl *box(const QString &kind = {})
    {
        TZynObjectManager &m = *p.ObjectManager;
        for (int i = 0; i < m.GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = m.GetControlInfo(i); info->Object == &essay() && info->Kind == kind)
                if (auto *c = dynamic_cast<TZynEssayControl *>(info->Control.data()))
                    return c;
        // Earlier steps keep their controls, without records, once the flow moved on.
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *c = dynamic_cast<TZynEssayControl *>(w); c && c->Essay() == &essay() && c->Kind() == kind)
                return c;
        return nullptr;
    }
    TKivImageButton *button(const char *caption)
    {
        for (TKivImageButton *b : palette->TemplateButtons())
            if (b->Caption() == QLatin1String(caption))
                return b;
        ADD_FAILURE() << "no palette button " << caption;
        return nullptr;
    }
    // Clicks into the box's text at its end, as the student does.
    void intoText(TZynEssayControl &control)
    {
        TZynRichViewEdit *edit = control.Edit();
        edit->setFocus(Qt::MouseFocusReason);
        edit->setCaret(edit->editor().length());
        QCoreApplication::processEvents();
    }
    // Loads the review data From saved into this (fresh) problem and shows
    // it; the essay's box, or none when the review was not taken.
    TZynEssayControl *restoreReviewOf(TZynProblem &From)
    {
        loadReview(p, From.SaveReviewDataToString().toUtf8());
        EXPECT_TRUE(p.Run().ReviewLoaded);
        if (!p.Run().ReviewLoaded)
            return nullptr;
        p.Display(panel);
        return box();
    }
    static QStringList markup(TZynEssayControl &control)
    {
        QStringList texts;
        for (TZynEqEditor *e : EssayEquations(control))
            texts.append(e->GetText());
        return texts;
    }

    RecordingPrompt prompt;
    QWidget host;
    QWidget *panel = nullptr;
    TfrmToolPalette *palette = nullptr;
    TZynProblem p;
    std::unique_ptr<TZynPaletteBinding> binding;
    QStringList feedback;
};

} // namespace

// Ctrl+E in the text puts an equation at the caret as the palette's buttons
// do, with the keys in it; Enter there goes back to the text, where typing
// goes on after the equation. A box that takes no input takes none by keys.
TEST(EssayExample, CtrlEPutsAnEquationInByKeys)
{
    EssayPlay e;
    e.p.Display(e.panel);
    TZynEssayControl *box = e.box();
    ASSERT_NE(box, nullptr);
    TZynRichViewEdit *edit = box->Edit();
    e.intoText(*box);
    QTest::keyClicks(edit, QStringLiteral("The loss is "));
    QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
    std::vector<TZynEqEditor *> eqs = EssayEquations(*box);
    ASSERT_EQ(eqs.size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), eqs[0]) << "the new equation has the keys";
    QTest::keyClicks(eqs[0], QStringLiteral("Q^2"));
    QTest::keyClick(eqs[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral(" dollars."));
    EXPECT_EQ(EssayPlay::markup(*box).size(), 1);
    EXPECT_TRUE(EssayPlay::markup(*box).value(0).contains(QLatin1Char('Q'))) << EssayPlay::markup(*box).join(' ').toStdString();
    EXPECT_EQ(ShownText(edit->document()), QStringLiteral("The loss is [control] dollars."));
    // Checked, the box is locked: Ctrl+E puts nothing in.
    const QString kept = box->SaveText();
    edit->setReadOnly(true);
    e.intoText(*box);
    QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(box->SaveText(), kept);
}

TEST(EssayExample, WrittenWithEquationsCheckedAndRestored)
{
    EssayPlay e;
    ASSERT_TRUE(e.p.Messages.isEmpty()) << e.p.Messages.join('\n').toStdString();
    e.p.Display(e.panel);
    ASSERT_EQ(e.p.Run().CurrentStep->Name(), QStringLiteral("Question"));
    TZynEssayControl *box = e.box();
    ASSERT_NE(box, nullptr);
    TZynRichViewEdit *edit = box->Edit();
    EXPECT_EQ(box->height(), 150);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(e.p.ObjectManager->GetCheckResult(), zynNothingEntered) << "an empty box is no answer";
    EXPECT_EQ(e.p.GetInstructions(),
              QStringLiteral("Enter your answers (Ctrl+E: equation; Tab, then Enter: check), then click Check Answer."));
    e.p.TestMode = true;
    EXPECT_EQ(e.p.GetInstructions(), QStringLiteral("Enter your answer in the form of an essay (Ctrl+E: equation)."))
        << "an essay counts as one";
    e.p.TestMode = false;

    // Text typed into the box; the palette's fraction button puts an
    // equation at the caret, which takes the keys that follow.
    e.intoText(*box);
    EXPECT_TRUE(e.palette->btnMore()->isEnabled()) << "the palette serves the essay's text";
    QTest::keyClicks(edit, QStringLiteral("Each batch loses "));
    QTest::mouseClick(e.button("over"), Qt::LeftButton);
    std::vector<TZynEqEditor *> eqs = EssayEquations(*box);
    ASSERT_EQ(eqs.size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), eqs[0]) << "the new equation has the focus";
    QTest::keyClicks(eqs[0], QStringLiteral("1200"));
    QTest::keyClick(eqs[0], Qt::Key_Down);
    QTest::keyClicks(eqs[0], QStringLiteral("3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(e.palette->Editor(), eqs[0]);
    EXPECT_EQ(box->FocusedEditor(), eqs[0]);
    const QString fraction = eqs[0]->GetText();
    EXPECT_TRUE(fraction.contains(QLatin1String("1200"))) << fraction.toStdString();
    // Written at the size of the answer's text, not at an editor's own.
    EXPECT_EQ(eqs[0]->EqFont().Size, ViewTextFont(edit).Size);
    EXPECT_EQ(eqs[0]->EqFont().Name, ViewTextFont(edit).Name);

    // Back in the text: a second equation from the superscript button.
    e.intoText(*box);
    EXPECT_EQ(e.palette->Editor(), nullptr);
    QTest::keyClicks(edit, QStringLiteral(" dollars, so the loss grows as "));
    QTest::mouseClick(e.button("super"), Qt::LeftButton);
    eqs = EssayEquations(*box);
    ASSERT_EQ(eqs.size(), 2u);
    QTest::keyClicks(eqs[1], QStringLiteral("Q"));
    const QString power = eqs[1]->GetText();
    e.intoText(*box);
    QTest::keyClicks(edit, QStringLiteral(" grows."));
    for (int i = 0; i < 8; ++i)
        QTest::keyClicks(edit, QStringLiteral("\rThe fixed costs are lost either way."));
    const QStringList written = EssayPlay::markup(*box);
    EXPECT_EQ(written, (QStringList{fraction, power}));
    const QString shown = ShownText(edit->document());
    EXPECT_TRUE(shown.startsWith(QLatin1String("Each batch loses [control] dollars, so the loss grows as [control] grows.")))
        << shown.toStdString();
    // The box grew with the lines.
    EXPECT_GT(box->height(), 150);
    EXPECT_EQ(box->height(), edit->documentHeight() + edit->smallStep() + 2);

    // Undo and redo by keys: the last line goes and comes back, and the
    // equations of the first paragraph survive an undo that reaches them.
    const QString full = box->SaveText();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(box->SaveText(), full);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box->SaveText(), full);
    e.intoText(*box);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("!"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->SaveText(), full);
    EXPECT_EQ(EssayPlay::markup(*box), written) << "the equations were made again with their markup";
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->SaveText(), full);

    // Checked: not machine-graded, and the next step shows the sample answer.
    EXPECT_EQ(e.p.ObjectManager->GetCheckResult(), zynNotGraded);
    const qsizetype shownBefore = e.feedback.size();
    e.p.Checking = true;
    if (e.p.CheckAnswers())
        e.p.NextStep();
    e.p.Checking = false;
    ASSERT_EQ(e.feedback.size(), shownBefore + 1);
    EXPECT_TRUE(e.feedback.last().contains(QLatin1String("kept for your teacher"))) << e.feedback.last().toStdString();
    EXPECT_EQ(e.essay().Text(), full);
    EXPECT_EQ(e.p.Run().CurrentStep->Name(), QStringLiteral("Review"));
    // The sample answer is no input: the last try's one check finished it.
    EXPECT_EQ(e.p.Run().State, complete);
    TZynEssayControl *sample = e.box(QStringLiteral("output"));
    ASSERT_NE(sample, nullptr);
    const QString sampleText = ShownText(sample->Edit()->document());
    EXPECT_TRUE(sampleText.startsWith(QLatin1String("In the short run a firm keeps producing"))) << sampleText.toStdString();
    EXPECT_TRUE(sampleText.contains(QLatin1String("each batch adds to the loss: ["))) << sampleText.toStdString();
    // The loss worked out: the product of the numbers, then what it comes to.
    const int price = int(e.p.GetVariableValue(QStringLiteral("PRICE")).ToDouble());
    EXPECT_TRUE(sampleText.contains(QStringLiteral("loss: [($%1-$%2)*400 = -$1,200].").arg(price).arg(price + 3)))
        << sampleText.toStdString();
    EXPECT_TRUE(sampleText.endsWith(QLatin1String("The firm should shut down."))) << sampleText.toStdString();
    EXPECT_TRUE(sample->Edit()->isReadOnly());
    // Measured at the width it is shown at: the two short paragraphs need
    // no more than the smallest box.
    EXPECT_EQ(sample->height(), 150);

    // Printed on the step of the sample answer: the answer stays the
    // student's, and so does the review data.
    e.print();
    EXPECT_EQ(e.essay().Text(), full) << "the sample answer was taken as the answer";

    // The sample answer on request, in the popup.
    const qsizetype before = e.feedback.size();
    e.essay().ShowSampleAnswer();
    ASSERT_EQ(e.feedback.size(), before + 1);
    EXPECT_TRUE(e.feedback.last().contains(QLatin1String("keeps producing only while the price covers")))
        << e.feedback.last().toStdString();

    // Restored into a fresh problem: the same text, both equations live
    // with the same markup, the same review data written again.
    const QString saved = withoutTime(e.p.SaveReviewDataToString());
    EXPECT_TRUE(saved.contains(QLatin1String("<data name=\"WHY\"><rvxml"))) << saved.toStdString();
    EssayPlay again;
    TZynEssayControl *restored = again.restoreReviewOf(e.p);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(EssayPlay::markup(*restored), written);
    // The essay was checked: settled, its box and the editors in it take
    // no more writing.
    EXPECT_TRUE(restored->Edit()->isReadOnly());
    for (TZynEqEditor *eq : EssayEquations(*restored))
        EXPECT_TRUE(eq->EqDocument().Authoring() && eq->ReadOnly()) << "live editors, settled with the box";
    EXPECT_EQ(ShownText(restored->Edit()->document()), shown);
    EXPECT_EQ(restored->SaveText(), full);
    EXPECT_EQ(withoutTime(again.p.SaveReviewDataToString()), saved);
}

TEST(EssayExample, ANumberTypedWithAnOddGroupingIsRestoredAsTyped)
{
    // "0,200" would come back from a grouped-number form as " 200": the
    // student's equation keeps what was typed through save and restore.
    EssayPlay e;
    e.p.Display(e.panel);
    TZynEssayControl *box = e.box();
    ASSERT_NE(box, nullptr);
    e.intoText(*box);
    QTest::keyClicks(box->Edit(), QStringLiteral("Each batch loses "));
    QTest::mouseClick(e.button("over"), Qt::LeftButton);
    std::vector<TZynEqEditor *> eqs = EssayEquations(*box);
    ASSERT_EQ(eqs.size(), 1u);
    QTest::keyClicks(eqs[0], QStringLiteral("0,200"));
    QTest::keyClick(eqs[0], Qt::Key_Down);
    QTest::keyClicks(eqs[0], QStringLiteral("3"));
    QCoreApplication::processEvents();
    const QStringList written = EssayPlay::markup(*box);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].contains(QLatin1String("0,200"))) << written[0].toStdString();
    e.p.Checking = true;
    if (e.p.CheckAnswers())
        e.p.NextStep();
    e.p.Checking = false;

    const QString saved = withoutTime(e.p.SaveReviewDataToString());
    EssayPlay again;
    TZynEssayControl *restored = again.restoreReviewOf(e.p);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(EssayPlay::markup(*restored), written);
    EXPECT_EQ(withoutTime(again.p.SaveReviewDataToString()), saved);
}

// The sample answer placed beside the answer box: only the box the student
// writes in is checked, stored, printed and counted.
TEST(EssayExample, TheSampleAnswerBesideTheBoxIsNoAnswer)
{
    EssayPlay e(fixturePath(QStringLiteral("player/essay-with-sample.xml")));
    ASSERT_TRUE(e.p.Messages.isEmpty()) << e.p.Messages.join('\n').toStdString();
    e.p.Display(e.panel);
    EXPECT_EQ(e.p.TotalAnswerPoints(), 3) << "the points of the essay count once";
    TZynEssayControl *box = e.box();
    TZynEssayControl *sample = e.box(QStringLiteral("output"));
    ASSERT_TRUE(box && sample);
    EXPECT_TRUE(ShownText(sample->Edit()->document()).contains(QLatin1String("below the average variable cost")));
    EXPECT_EQ(e.p.ObjectManager->GetCheckResult(), zynNothingEntered) << "the sample answer is no answer";

    e.intoText(*box);
    QTest::keyClicks(box->Edit(), QStringLiteral("Price under cost."));
    const QString written = box->SaveText();
    e.print();
    EXPECT_EQ(e.essay().Text(), written) << "printing stored the sample answer";
    e.p.Checking = true;
    if (e.p.CheckAnswers())
        e.p.NextStep();
    e.p.Checking = false;
    EXPECT_EQ(e.essay().Text(), written) << "the check took the sample answer";
    for (const QString &shown : e.feedback)
        EXPECT_FALSE(shown.contains(QLatin1String("WHY.output"))) << shown.toStdString();
    const QString saved = e.p.SaveReviewDataToString();
    EXPECT_TRUE(saved.contains(QLatin1String("Price under cost."))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QLatin1String("below the average variable cost"))) << saved.toStdString();
}
