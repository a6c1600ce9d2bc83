// The detour of a step in a guided solution: further steps that the student
// can open from the need-help button of a feedback popup or from a detour
// link. While a detour is open the controller shows its steps before it goes
// on with its own display actions. The step that holds the detour owns it.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TZynDetour;
class TZynStep;
class XmlNode;

// One step a detour shows, by name.
struct TZynDetourStep {
    TZynDetour *Owner = nullptr;
    QString Name;
    // The step named is one whose detour leads, in one or more detours, to
    // the step that holds this one (an author's slip: the student would be
    // sent round for ever, and the steps would leave the controller to
    // each other). Set where the windows are ordered.
    bool LoopsBack = false;
};

class TZynDetour {
public:
    explicit TZynDetour(TZynStep *Owner);
    ~TZynDetour();
    TZynDetour(const TZynDetour &) = delete;
    TZynDetour &operator=(const TZynDetour &) = delete;

    TZynStep *Owner() const { return FOwner; }

    TZynDetourStep *AddStep(const QString &Name);
    void DeleteStep(int Index);
    int GetStepCount() const { return int(FSteps.size()); }
    TZynDetourStep *GetStep(int Index) const;
    // The first detour step of that name (ignoring case), else -1.
    int IndexOfStep(const QString &Name) const;
    // Whether the detour step Index names the step that holds the detour
    // (ignoring case and blanks around it): an author's slip, a detour that
    // would take the step's place with itself.
    bool NamesOwner(int Index) const;
    // Whether the detour step Index names its own step or one whose detours
    // lead back here (see TZynDetourStep::LoopsBack): it is no way on.
    bool LeadsBack(int Index) const;
    // Deletes the detour step IndexOfStep finds, if any.
    void RemoveStep(const QString &Name);
    // Every detour step called OldName (ignoring case) is called NewName.
    void RenameStep(const QString &OldName, const QString &NewName);

    // Appends a detour step for every child element "step", with its "name".
    void LoadFromXML(const XmlNode &Element);
    // A "step" element with "name" for every detour step that has a name.
    void SaveToXML(XmlNode &Element) const;

    // Index of the detour step shown last; 0 when created.
    int Position = 0;

private:
    TZynStep *FOwner;
    std::vector<std::unique_ptr<TZynDetourStep>> FSteps;
};
