// A hint of a socratic step: a wording, the step it leads to (or, for a link
// hint, the link it shows), and a price in points. Hints of one group share
// their price: once one of them was paid for, the others cost only what they
// cost more. The record's solution hint shows the complete solution and
// never costs more than the student has left.
#pragma once

#include "answer/ZynExpression.h"

#include <QString>

class RichView;
class TZynProblem;
class TZynStepSocratic;
class XmlNode;

class TZynSocraticHint {
public:
    static constexpr int DefaultSolutionPoints = 100;

    explicit TZynSocraticHint(TZynStepSocratic *Owner);
    ~TZynSocraticHint();
    TZynSocraticHint(const TZynSocraticHint &) = delete;
    TZynSocraticHint &operator=(const TZynSocraticHint &) = delete;

    TZynStepSocratic *Owner() const { return FOwner; }
    TZynProblem *GetProblem() const;

    QString Text;
    QString Summary;
    // Read and written with the hint; nothing in the engine decides by it.
    TZynExpression Condition;
    // The step the hint leads to; for a link hint, the link.
    QString Nav;
    // The price before the group's charge and the point multiplier.
    int Points = 0;
    bool Link = false;
    QString Group;

    // The wording; the solution hint without one says "Show the complete solution".
    QString GetText() const;
    // The summary, else the text; the solution hint without either is "Solution".
    QString GetSummary() const;
    bool IsSolution() const;
    // The price less what the group was already charged, at least 0.
    int GetPoints() const;
    // GetPoints times the problem's point multiplier, rounded half to even;
    // the solution hint's is further held to the points the student has left
    // and, when its solution step exists, to the points left toward it.
    int GetCost() const;

    // Copies the texts as GetText and GetSummary answer them, the condition,
    // nav, the points as GetPoints answers them, link, group and owner.
    void Assign(const TZynSocraticHint &Source);

    // All seven attributes.
    void LoadFromXML(const XmlNode &Element);
    // Each attribute only when set (texts not empty, points not 0, link true).
    void SaveToXML(XmlNode &Element) const;

    // The choice of the hint as far as the problem's books go: the cost is
    // charged to the group (a group keeps its first charge), the hint is
    // recorded as shown with its cost and its nav is stored for playback.
    // Returns the cost.
    int Charge();
    // The student chooses the hint: Charge, every checked input keeps its
    // answer, then a link hint's header goes below the current step's text
    // and any other hint shows its chain of steps under the header (the
    // solution hint may complete the problem).
    void Select();
    // The same choice replayed into View for printing: Charge, then the
    // link header or the chain rendered into the view.
    void SelectInto(RichView &View);
    // The header shown above what the hint opens: the summary and the cost in
    // the "HintHeader" styles and, for a link hint, a hyperlink to nav
    // captioned with the summary. A whole rich-text document.
    QString HeaderText(int Cost) const;
    // The hint that starts the problem over with new numbers ("<restart>").
    bool IsRestart() const { return Nav == QLatin1String("<restart>"); }
    // A link hint, the restart, or one whose nav names a step of the
    // problem: a hint that leads nowhere (told at load) is not offered.
    bool LeadsSomewhere() const;

private:
    TZynStepSocratic *FOwner;
};
