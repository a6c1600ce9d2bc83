// A feedback message of a step or an object. A message holds no text of its
// own: it names the steps whose rich texts are shown, one page each, in the
// feedback popup, and may carry a condition in the answer language that
// decides whether it applies. Its element is named by its owner ("msgwrong",
// "msgright", "defmsgwrong", ...); the content is the same everywhere.
#pragma once

#include "answer/ZynExpression.h"

#include <QString>
#include <functional>
#include <QStringList>

class RichView;
class TZynProblem;
class XmlNode;

class TZynMessage {
public:
    explicit TZynMessage(TZynProblem *Problem);

    TZynProblem *GetProblem() const { return FProblem; }
    // The problem of the message and of its condition.
    void SetProblem(TZynProblem *Problem);

    // Copies the problem, steps, condition text and size; the correct-answer
    // kind stays this message's own.
    void Assign(const TZynMessage &Source);

    int GetStepCount() const { return int(FSteps.size()); }
    QString GetStepName(int Index) const { return FSteps.value(Index); }
    const QStringList &Steps() const { return FSteps; }
    void AddStep(const QString &Name) { FSteps.append(Name); }
    void ClearSteps() { FSteps.clear(); }
    QString GetStepsCommaText() const;
    // Every step name equal to OldName (ignoring case) becomes NewName.
    void RenameStep(const QString &OldName, const QString &NewName);
    // Every step name equal to Name (ignoring case) is taken out.
    void RemoveStep(const QString &Name);

    const QString &GetConditionText() const { return FCondition.Text(); }
    // The condition itself (its owner installs handlers, parses it early).
    TZynExpression &Condition() { return FCondition; }
    void SetConditionText(const QString &Text) { FCondition.SetText(Text); }
    // Lets the condition read references of the object that owns the message
    // ("@B2.iscorrect" of an accounting table).
    void SetObjectHandlers(TZynObjectValueEvent Value, TZynObjectCheckEvent Check);
    // Asked when the condition fails: true when the failure is no fault of
    // the author (a reference to a student's entry that is no number), so
    // the condition is a quiet false instead of a reported error.
    std::function<bool()> FailedQuietly;
    // No steps, and a condition that is empty after trimming.
    bool IsEmpty() const;
    // An empty condition holds. Any other is evaluated in the problem (without
    // "~" expansion; a text of blanks reads as 0) and taken as a Boolean; an
    // error anywhere on the way makes it false and is reported to the
    // problem as an "[Error] " line naming the message and the expression.
    bool ConditionHolds();

    // Width of the popup in characters (70 unless given) and its height in
    // lines (0: from the content).
    int Cw = 70;
    int Ch = 0;
    // The message answers a right answer: the popup shows the correct-answer
    // header. Set by the owner; not part of the element.
    bool CorrectKind = false;

    void LoadFromXML(const XmlNode &Element);
    // "cw" and "ch" always, an "expr" child when there is a condition, then a
    // "display" child per step.
    void SaveToXML(XmlNode &Element) const;

    // The message has steps to show and its condition holds. A message
    // without steps never applies.
    bool Applies();

    // Shows the message's steps page by page in the problem's feedback popup
    // (closing the open one); modal: waits and returns the popup's result
    // (123 when the student asked for help), else 0. A message without steps
    // shows nothing and gives 0. Raises when the problem has no prompt to
    // show the popup through.
    int Show(bool Modal);
    // Shows the message modally as praise, with the header of right answers,
    // whatever its own kind (which stays as it was); the popup's result.
    int ShowAsRight();
    // The steps' texts one after another in View (an editing view is emptied
    // first), each joined by its newline mode; missing steps are skipped.
    void RenderSteps(RichView &View);

private:
    TZynProblem *FProblem = nullptr;
    QStringList FSteps;
    TZynExpression FCondition;
};
