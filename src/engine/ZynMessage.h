// A feedback message of a step or an object. A message holds no text of its
// own: it names the steps whose rich texts are shown, one page each, in the
// feedback popup, and may carry a condition in the answer language that
// decides whether it applies. Its element is named by its owner ("msgwrong",
// "msgright", "defmsgwrong", ...); the content is the same everywhere.
#pragma once

#include "answer/TZynExpression.h"

#include <QString>
#include <QStringList>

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

    const QString &GetConditionText() const { return FCondition.Text(); }
    void SetConditionText(const QString &Text) { FCondition.SetText(Text); }
    // No steps, and a condition that is empty after trimming.
    bool IsEmpty() const;
    // An empty condition holds. Any other is evaluated in the problem (without
    // "~" expansion; a text of blanks reads as 0) and taken as a Boolean; an
    // error anywhere on the way makes it false.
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

    // Shows the message in the problem's feedback popup; modal: returns the
    // popup's result, else 0. Raises when the problem has no popup to show it in.
    int Show(bool Modal);

private:
    TZynProblem *FProblem = nullptr;
    QStringList FSteps;
    TZynExpression FCondition;
};
