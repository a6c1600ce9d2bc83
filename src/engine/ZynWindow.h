// A window of a problem: a named, ordered list of steps that one frame of the
// layout shows one after another. The order is the display order used for
// printing; after a load it follows the controller's display actions and the
// detours (ReorderSteps).
#pragma once

#include "engine/ZynElement.h"

#include <QStringList>
#include <memory>
#include <vector>

class TZynStep;
class TZynWindowManager;

class TZynWindow : public TZynElement {
public:
    explicit TZynWindow(TZynWindowManager *Owner);
    ~TZynWindow() override;

    int GetStepCount() const { return int(FSteps.size()); }
    TZynStep *GetStep(int Index) const;
    // The first step of that name (ignoring case), else -1 (also for an
    // empty name).
    int IndexOfStep(const QString &Name) const;
    // Moves a step within the list; the others shift.
    void MoveStep(int FromIndex, int ToIndex);
    // A new, empty step at the end.
    TZynStep *AddStep();
    // Unregisters the step's name, frees the step, and, when it had a name,
    // has the whole problem forget references to it.
    void RemoveStep(TZynStep *Step);
    // The first step whose active detour shows a step of that name; null
    // when none.
    TZynStep *FindDetourOwner(const QString &Name) const;
    // Places the steps that Names (display order) and their detours reach in
    // front, in that order; the others stay behind them in their order.
    void ReorderSteps(const QStringList &Names);
    // Whether the window holds this step.
    bool Contains(const TZynStep *Step) const;

    // The name, then every "step" child in document order; other children are
    // ignored. Loading appends to the steps already there.
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void Reset() override;
    void RenameReferences(const QString &OldName, const QString &NewName) override;
    void RenameObject(const QString &OldName, const QString &NewName) override;
    void RemoveStepReference(const QString &StepName) override;
    void Refresh() override;

private:
    std::vector<std::unique_ptr<TZynStep>> FSteps;
};
