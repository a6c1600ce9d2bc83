// The "windows" section of a problem document: the windows of the problem and
// their steps. The manager finds steps by name, keeps the display order of
// each window in step with the controller and the detours, and imports the
// texts of exercise steps into a guided solution.
#pragma once

#include "engine/ZynElement.h"

#include <memory>
#include <vector>

class TZynController;
class TZynStep;
class TZynWindow;

class TZynWindowManager : public TZynElement {
public:
    explicit TZynWindowManager(TZynElement *Owner);
    ~TZynWindowManager() override;

    TZynWindow *AddWindow();
    int GetWindowCount() const { return int(FWindows.size()); }
    TZynWindow *GetWindow(int Index) const;
    // The window of that name (ignoring case), or null.
    TZynWindow *FindWindow(const QString &Name) const;
    // The step of that name (ignoring case), searching the windows from the
    // last to the first; null when none.
    TZynStep *FindStep(const QString &Name) const;
    // Has the step's window remove it.
    void RemoveStep(TZynStep *Step);
    // Display actions of steps that belong to an active detour are deleted
    // (such steps are shown only through their detour); then every window
    // orders its steps by the controller's actions and the detours. Runs
    // once at a time: a call while it runs does nothing.
    void ReorderSteps();

    // Appends a window for every "window" child; other children are ignored.
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // Every step marked import takes the text of the exercise step of its
    // name; the exercise's own styles come along renamed "EX_" + name. A
    // step the exercise does not have is logged and keeps its text.
    void ImportExercise(TZynProblem *Exercise) override;
    void Reset() override;
    void RenameReferences(const QString &OldName, const QString &NewName) override;
    void RenameObject(const QString &OldName, const QString &NewName) override;
    void RemoveStepReference(const QString &StepName) override;
    void Refresh() override;

private:
    // Marks each detour step that leads back to a step whose detour the
    // student is already in (TZynDetourStep::LoopsBack).
    void MarkLoopingDetours(const TZynProblem &Problem, const TZynController &Controller);
    void ImportStep(TZynStep &Step, TZynProblem &Exercise);

    std::vector<std::unique_ptr<TZynWindow>> FWindows;
    bool FReordering = false;
};
