// The feedback windows the problem opens on behalf of its steps and objects:
// the popup message window (one open at a time), the hint confirmation and
// the "correct" popup, all shown through the prompt.
#include "engine/ZynProblem.h"

#include "engine/ZynHintConfirmation.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynPopupCorrect.h"
#include "engine/frmPopupMsg.h"
#include "platform/FontMetrics.h"
#include "platform/Prompt.h"
#include "platform/RichStyleSheet.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <utility>

FontMetrics &TZynProblem::GetFontMetrics() const
{
    return FFontMetrics ? *FFontMetrics : screenFontMetrics();
}

QSize TZynProblem::MeasureCharacter() const
{
    const RichStyleSheet &sheet = StyleSheet();
    Font font;
    if (!sheet.TextStyles.empty()) {
        font.Name = sheet.TextStyles.front().FontName;
        font.Size = sheet.TextStyles.front().Size;
    }
    return GetFontMetrics().TextExtentW(font, QStringLiteral("x"));
}

TZynPopupForm *TZynProblem::PopupMessage() const
{
    return FPopupMessage.data();
}

void TZynProblem::ClosePopup()
{
    if (TZynPopupForm *popup = FPopupMessage.data()) {
        FPopupMessage.clear();
        popup->Finish(int(PromptAnswer::Cancel));
    }
}

int TZynProblem::RunPopup(TZynPopupForm &Popup, bool Modal)
{
    QPointer<TZynPopupForm> popup = &Popup;
    if (FPopupMessage != popup)
        ClosePopup();
    FPopupMessage = popup;
    Popup.OnClosed = [this](TZynPopupForm *Closed) {
        if (FPopupMessage == Closed)
            FPopupMessage.clear();
        FocusFirstInput();
    };
    if (!FPrompt) {
        Popup.OnClosed = nullptr;
        Popup.Finish(int(PromptAnswer::Cancel));
        FPopupMessage.clear();
        throw TarnwellError(QStringLiteral("There is no prompt to show the feedback window in."));
    }
    Popup.setModal(Modal);
    if (!Modal) {
        FPrompt->ShowModeless(Popup);
        return 0;
    }
    const int result = FPrompt->RunModal(Popup);
    // A window the prompt left open is closed with the answer it gave.
    if (popup && popup->IsOpen())
        popup->Finish(result);
    return result;
}

int TZynProblem::ShowFeedback(const std::function<TZynPopupForm *()> &Make, bool Modal)
{
    if (FShowingCheckFeedback)
        FCheckFeedback = Make;
    if (FHoldingFeedback) {
        // Made when shown: a window made now would place its controls among
        // those of a step the check may end. Its answer decides nothing (a
        // box whose Need Help would is never held): the box's Done.
        FHeldFeedback.push_back([this, Make, Modal] { RunPopup(*Make(), Modal); });
        return int(PromptAnswer::Cancel);
    }
    return RunPopup(*Make(), Modal);
}

void TZynProblem::TryJudged(bool BoxDecides)
{
    if (!HoldCheckFeedback)
        return;
    if (!BoxDecides)
        FHoldingFeedback = true;
    else if (OnTryJudged)
        OnTryJudged(this);
}

void TZynProblem::ShowHeldFeedback(bool StepDone)
{
    const std::vector<std::function<void()>> held = std::exchange(FHeldFeedback, {});
    const QScopedValueRollback<bool> showing(FShowingHeld, true);
    const QScopedValueRollback<bool> done(FHeldStepDone, StepDone);
    for (const std::function<void()> &show : held)
        show();
}

TZynStep *TZynProblem::FeedbackStep() const
{
    return FShowingHeld && FHeldStepDone ? nullptr : FRun.CurrentStep;
}

void TZynProblem::ShowCheckFeedbackAgain()
{
    // Beside the page, whatever it was first: it only repeats what the
    // check said, and answers nothing.
    if (const std::function<TZynPopupForm *()> make = FCheckFeedback)
        RunPopup(*make(), false);
    else
        ObjectManager->ShowTryAgainBeside();
}

int TZynProblem::ShowMessage(const QString &RichText, bool Modal, int Width)
{
    ClosePopup();
    return ShowFeedback(
        [this, RichText, Width] { return TfrmPopupMsg::CreateForText(Panel(), this, RichText, false, Width); }, Modal);
}

int TZynProblem::ShowTryAgain(bool Modal)
{
    return ShowMessage(QStringLiteral("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>"), Modal,
                       40);
}

int TZynProblem::ConfirmHint(const QString &RichText, int Width)
{
    if (!FPrompt)
        throw TarnwellError(QStringLiteral("There is no prompt to ask for the hint confirmation."));
    QPointer<TfrmHintConfirmation> form = new TfrmHintConfirmation(Panel(), this, RichText, Width);
    form->setModal(true);
    int result = FPrompt->RunModal(*form);
    if (form && form->IsOpen())
        form->Finish(result);
    if (result != int(PromptAnswer::Ok))
        result = int(PromptAnswer::Cancel);
    delete form.data();
    return result;
}

void TZynProblem::ShowCorrectPopup()
{
    if (FHoldingFeedback) {
        FHeldFeedback.push_back([this] { ::ShowCorrectPopup(FPrompt, Panel(), FRandom); });
        return;
    }
    ::ShowCorrectPopup(FPrompt, Panel(), FRandom);
}
