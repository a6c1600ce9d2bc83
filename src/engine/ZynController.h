// The "controller" section of a problem document: the display actions that
// order the steps, the position of the next one, and the detours that are
// open. Each time the flow moves on, the problem asks the controller to
// advance; it shows the next step (an open detour's first) and says whether
// the flow must stop there.
#pragma once

#include "engine/ZynElement.h"

#include <QStringList>
#include <memory>
#include <vector>

class TZynAction;
class TZynStep;

class TZynController : public TZynElement {
public:
    explicit TZynController(TZynElement *Owner);
    ~TZynController() override;

    int GetActionCount() const { return int(FActions.size()); }
    TZynAction *GetAction(int Index) const;
    // A display action for the step, appended.
    TZynAction *AddDisplayAction(const QString &StepName);
    // The first display action of that step (ignoring case), else -1.
    int IndexOfDisplayAction(const QString &StepName) const;
    // Frees the action, then the windows order their steps again.
    void DeleteAction(int Index);
    void DeleteDisplayActionFor(const QString &StepName);
    // DeleteDisplayActionFor each name in turn, in one pass over the actions
    // (a name listed twice deletes two of its display actions).
    void DeleteDisplayActionsFor(const QStringList &StepNames);
    // The step names of the actions, in order (the list is emptied first).
    void GetStepNames(QStringList &Names) const;

    // Index of the next action.
    int Position() const { return FPosition; }
    // Back to the first action; open detours are closed.
    void ResetPosition();

    // Shows what comes next: the next step of the innermost open detour, or
    // the next action. True when the flow must stop.
    bool Advance();

    // Open detours, the most recent last (not owned).
    void PushDetour(TZynStep *Step);
    TZynStep *TopDetour() const;
    TZynStep *PopDetour();
    int DetourCount() const { return int(FDetours.size()); }
    // A step goes away: it leaves the detour stack.
    void ForgetStep(const TZynStep *Step);

    // A display action for every "display" child; any other node is reported.
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void Reset() override;
    void RenameReferences(const QString &OldName, const QString &NewName) override;

private:
    // Shows the next step of the innermost open detour, closing the detours
    // that are used up; false when there is none to show.
    bool ContinueDetour(bool &Stop);

    std::vector<std::unique_ptr<TZynAction>> FActions;
    int FPosition = 0;
    std::vector<TZynStep *> FDetours;
};
