// The record of one object control placed in rich text: which control shows
// which face of which object, in which step and view. The object manager keeps
// one per control it made; the step check, focus movement and the binding of
// controls to their items work on these records.
//
// The record does not own its control (the object does); the manager drops the
// record as soon as the control is destroyed, and the QPointer fields turn null
// if anything outlives that.
#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <memory>

class QWidget;
class TZynNamedObject;
class TZynStep;

class TZynControlInfo {
public:
    TZynControlInfo(QWidget *Control, TZynNamedObject *Object, TZynStep *Step, QString Kind, int Width, int Height);
    ~TZynControlInfo();

    // A record with the same control, object, step, kind, size and settled
    // mark; its check text, view and error text start empty.
    std::unique_ptr<TZynControlInfo> Copy() const;

    // The record has an object whose focus control is enabled, visible and
    // takes the focus, the object grades this record, and the problem's
    // panel (when it has one) is visible.
    bool CanFocus();
    // CanFocus and the focus control has the focus.
    bool IsFocused();
    // Gives the focus control the focus when CanFocus.
    void SetFocus();

    // The control in the rich text (an object's control or an error label).
    QPointer<QWidget> Control;
    // The object shown; null for a missing object.
    TZynNamedObject *Object = nullptr;
    // The problem's current step when the control was made.
    TZynStep *Step = nullptr;
    // The face: empty for the live input, "output", "response", or a word a
    // kind understands.
    QString Kind;
    // Size from the control's data; 0 = not given.
    int Width = 0;
    int Height = 0;
    // Explanation left by the last check.
    QString CheckText;
    // The result code of the last check kept for reuse, with the answer it
    // was for (its review value); it holds while the answer is that value.
    std::optional<int> CheckCode;
    std::optional<QString> CheckedValue;
    // The answer (its review value) the student's last check (Check Answer,
    // Enter) looked at.
    std::optional<QString> StepValue;
    // The rich view that holds the control.
    QPointer<QWidget> View;
    // Message of the error that replaced the control by an error label.
    QString ErrorText;
    // The text placed an object the problem does not have: the label that
    // stands for it holds an answer nobody can judge.
    bool MissingObject = false;
    // The place was made for an object whose answer an earlier step settled
    // (answered right, or its last try used): it shows that answer, as the
    // object's other places do, and takes none.
    bool Settled = false;

    // The record is an answer of the step: its object grades it and it is
    // not settled.
    bool Graded();
};
