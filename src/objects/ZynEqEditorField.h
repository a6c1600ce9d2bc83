// The controls of an answer field in the text of a step: the live editor the
// student types into, and the label views that show the correct answer
// ("output") or the student's answer ("response").
//
// A finished field whose answer was wrong marks its editor with a small red
// triangle in the upper right corner; outside socratic exercises, pointing at
// such an editor shows what the student had typed ("You answered").
#pragma once

#include "objects/ZynEqControls.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynWrongMark.h"

#include <QPointer>

class TZynInputField;

class TZynEqEditorField : public TZynEqEditor, public TZynWrongMarkControl {
public:
    // The editor of Field (which owns it; the field outlives its controls).
    explicit TZynEqEditorField(TZynInputField *Field, QWidget *Parent = nullptr);
    ~TZynEqEditorField() override;

    TZynInputField *InputField() const { return FInputField; }
    // The field is finished and its answer is not right.
    bool MarkedWrong() const;
    // The hint shown on mouse entry; null until first shown.
    TfrmResponseHint *Rollover() const { return FRollover.data(); }
    // Whether the hint has something to show: the mark is there, outside a
    // socratic exercise.
    bool ShowsRollover() const;
    // Shows the hint below the editor, as on mouse entry (the keys ask for it
    // too); HideRollover hides it.
    void ShowRollover();
    void HideRollover();
    bool HasWrongMark() const override;
    void HideWrongMark() override { HideRollover(); }

    // The colour of the wrong-answer mark.
    static constexpr int MarkRed = 191, MarkGreen = 35, MarkBlue = 36;
    // The box keeps a little room from the letters beside it in the text
    // (a "$" before it would otherwise touch its frame).
    static constexpr int BoxSideGap = 2;
    int sideGap() const override { return BoxSideGap; }

protected:
    void ShowOneWrongMark() override { ShowRollover(); }
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    TZynInputField *FInputField = nullptr;
    QPointer<TfrmResponseHint> FRollover;
};

// An answer field's output or response view.
class TZynEqLabelField : public TZynEqLabel {
public:
    explicit TZynEqLabelField(QWidget *Parent = nullptr) : TZynEqLabel(Parent) {}
};
