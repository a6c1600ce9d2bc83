// The socratic record of a step: what a socratic exercise reads from the
// step's "socratic" element. A socratic exercise does not follow the
// controller: each step names the step that follows it (navto), and a step
// offers hints that lead elsewhere when the student's answer is wrong. One
// hint of every step, the solution hint, shows the complete solution.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TZynElement;
class TZynProblem;
class TZynSocraticHint;
class TZynStep;
class XmlNode;

class TZynStepSocratic {
public:
    explicit TZynStepSocratic(TZynStep *Owner);
    ~TZynStepSocratic();
    TZynStepSocratic(const TZynStepSocratic &) = delete;
    TZynStepSocratic &operator=(const TZynStepSocratic &) = delete;

    TZynStep *Owner() const { return FOwner; }
    TZynProblem *GetProblem() const;

    // The step that follows this one in the chain; empty at the end of a chain.
    QString NavTo;
    // The "navto" as written where it named the step itself (dropped: a
    // chain that would show the step again and again); empty otherwise.
    QString NavToItself;
    // The "solnpts" as written where it was below 0 (read as 100: a
    // solution that paid the student would be an author's slip); empty
    // otherwise.
    QString SolnPtsNegative;

    // Reads "navto" (dropped when it names the step itself), "solnpts",
    // "solnstep" and "solntext" into the solution hint, then appends a hint
    // for every "hint" and "hintinc" child; other children are ignored.
    void LoadFromXML(const XmlNode &Element);
    // "navto" when set, "solnpts" unless 100, "solnstep" and "solntext" when
    // set, then the hints and the hintinc hints in list order.
    void SaveToXML(XmlNode &Element) const;

    // A new hint appended (Index below 0) or inserted at Index.
    TZynSocraticHint *AddHint(int Index = -1);
    TZynSocraticHint *AddHintInc(int Index = -1);
    int GetHintCount() const { return int(FHints.size()); }
    TZynSocraticHint *GetHint(int Index) const;
    int GetHintIncCount() const { return int(FHintInc.size()); }
    TZynSocraticHint *GetHintInc(int Index) const;
    TZynSocraticHint *SolutionHint() const { return FSolution.get(); }

    // The first hint, then hintinc hint, whose nav is Name (ignoring case),
    // else the solution hint when its nav is Name; null when none.
    TZynSocraticHint *FindHint(const QString &Name) const;
    // The problem's element named by the solution hint's nav, or null.
    TZynElement *GetSolutionStep() const;
    // No hints (hintinc does not count), no live input and no navto: the
    // chain ends at this step.
    bool IsChainEnd() const;
    // The hints a student is offered after a wrong last try, in the order
    // shown: the hints, the hintinc hints and the solution hint, each one
    // that leads somewhere.
    std::vector<TZynSocraticHint *> OfferedHints() const;

private:
    TZynSocraticHint *Insert(std::vector<std::unique_ptr<TZynSocraticHint>> &List, int Index);

    TZynStep *FOwner;
    std::vector<std::unique_ptr<TZynSocraticHint>> FHints;
    std::vector<std::unique_ptr<TZynSocraticHint>> FHintInc;
    std::unique_ptr<TZynSocraticHint> FSolution;
};
