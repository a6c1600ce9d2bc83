#include "engine/ZynWindowManager.h"

#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

#include <QHash>
#include <vector>

TZynWindowManager::TZynWindowManager(TZynElement *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynWindowManager::~TZynWindowManager() = default;

TZynWindow *TZynWindowManager::AddWindow()
{
    FWindows.push_back(std::make_unique<TZynWindow>(this));
    return FWindows.back().get();
}

TZynWindow *TZynWindowManager::GetWindow(int Index) const
{
    return Index >= 0 && Index < GetWindowCount() ? FWindows[std::size_t(Index)].get() : nullptr;
}

TZynWindow *TZynWindowManager::FindWindow(const QString &Name) const
{
    for (const auto &window : FWindows)
        if (window->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return window.get();
    return nullptr;
}

TZynStep *TZynWindowManager::FindStep(const QString &Name) const
{
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it) {
        const int index = (*it)->IndexOfStep(Name);
        if (index >= 0)
            return (*it)->GetStep(index);
    }
    return nullptr;
}

void TZynWindowManager::RemoveStep(TZynStep *Step)
{
    if (Step)
        Step->GetWindow()->RemoveStep(Step);
}

void TZynWindowManager::MarkLoopingDetours(const TZynProblem &Problem, const TZynController &Controller)
{
    // The detours are followed as the student meets them: from the steps
    // the controller shows, in its order, then from every other step. A
    // detour step naming a step whose detours are still being followed
    // closes a loop: that detour step is the one marked, and every step
    // keeps the place the rest of the detours give it. Followed without
    // recursion: a document may chain many steps.
    // Only a step with a detour leads anywhere: where none has one, no
    // loop can close and there is nothing to follow.
    bool anyDetour = false;
    qsizetype steps = 0;
    for (const auto &window : FWindows)
        for (int i = 0; i < window->GetStepCount(); ++i) {
            TZynStep *step = window->GetStep(i);
            if (TZynDetour *detour = step->Detour())
                for (int d = 0; d < detour->GetStepCount(); ++d)
                    detour->GetStep(d)->LoopsBack = false;
            anyDetour = anyDetour || step->HasDetour();
            ++steps;
        }
    if (!anyDetour)
        return;
    std::vector<TZynStep *> roots;
    QStringList shown;
    Controller.GetStepNames(shown);
    for (const QString &name : std::as_const(shown))
        if (TZynStep *step = Problem.FindStep(name))
            roots.push_back(step);
    for (const auto &window : FWindows)
        for (int i = 0; i < window->GetStepCount(); ++i)
            roots.push_back(window->GetStep(i));
    enum class Mark { New, Open, Done };
    QHash<const TZynStep *, Mark> marks;
    marks.reserve(steps);
    struct Frame {
        TZynStep *Step;
        int Next;
    };
    for (TZynStep *root : roots) {
        if (marks.value(root, Mark::New) != Mark::New)
            continue;
        std::vector<Frame> path{{root, 0}};
        marks.insert(root, Mark::Open);
        while (!path.empty()) {
            Frame &top = path.back();
            TZynDetour *detour = top.Step->HasDetour() ? top.Step->Detour() : nullptr;
            if (!detour || top.Next >= detour->GetStepCount()) {
                marks.insert(top.Step, Mark::Done);
                path.pop_back();
                continue;
            }
            TZynDetourStep *entry = detour->GetStep(top.Next++);
            TZynStep *target = Problem.FindStep(entry->Name.trimmed());
            if (!target)
                continue;
            const Mark mark = marks.value(target, Mark::New);
            if (mark == Mark::Open)
                entry->LoopsBack = true;
            else if (mark == Mark::New) {
                marks.insert(target, Mark::Open);
                path.push_back({target, 0});
            }
        }
    }
}

void TZynWindowManager::ReorderSteps()
{
    if (FReordering)
        return;
    FReordering = true;
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{FReordering};

    TZynProblem *problem = GetProblem();
    TZynController *controller = problem ? problem->Controller.get() : nullptr;
    if (!controller)
        return;
    MarkLoopingDetours(*problem, *controller);
    QStringList detourSteps;
    for (const auto &window : FWindows) {
        for (int i = 0; i < window->GetStepCount(); ++i) {
            TZynStep *step = window->GetStep(i);
            if (!step->HasDetour())
                continue;
            // A detour naming its own step, or one whose detours lead back
            // to it (an author's slip, left out when the load tells it),
            // takes nothing from the controller: the step is shown where the
            // controller shows it.
            const TZynDetour *detour = step->Detour();
            for (int d = 0; d < detour->GetStepCount(); ++d)
                if (!detour->LeadsBack(d))
                    detourSteps.append(detour->GetStep(d)->Name);
        }
    }
    controller->DeleteDisplayActionsFor(detourSteps);
    QStringList names;
    controller->GetStepNames(names);
    for (const auto &window : FWindows)
        window->ReorderSteps(names);
}

void TZynWindowManager::LoadFromXML(const XmlNode &Element)
{
    // Every window and step is named: room for them all at once.
    if (TZynProblem *problem = GetProblem()) {
        qsizetype names = 0;
        for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
            if (n.isElement() && n.nameIs("window"))
                names += n.childElementCount();
        problem->ReserveElementNames(names + 1);
    }
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement() || !n.nameIs("window"))
            continue;
        auto window = std::make_unique<TZynWindow>(this);
        window->LoadFromXML(n);
        FWindows.push_back(std::move(window));
    }
}

void TZynWindowManager::SaveToXML(XmlNode &Element)
{
    for (const auto &window : FWindows) {
        XmlNode e = Element.appendElement(QStringLiteral("window"));
        window->SaveToXML(e);
    }
}

void TZynWindowManager::ImportExercise(TZynProblem *Exercise)
{
    TZynProblem *problem = GetProblem();
    if (!Exercise || !problem)
        return;
    TZynObjectManager &objects = *problem->ObjectManager;
    TZynProblem *previous = objects.ExerciseProblem;
    objects.ExerciseProblem = Exercise;
    struct Restore {
        TZynObjectManager &objects;
        TZynProblem *previous;
        ~Restore() { objects.ExerciseProblem = previous; }
    } restore{objects, previous};

    for (const auto &window : FWindows)
        for (int i = 0; i < window->GetStepCount(); ++i)
            if (TZynStep *step = window->GetStep(i); step->Import)
                ImportStep(*step, *Exercise);
}

void TZynWindowManager::ImportStep(TZynStep &Step, TZynProblem &Exercise)
{
    TZynProblem *problem = GetProblem();
    const auto *source = dynamic_cast<const TZynStep *>(Exercise.FindElement(Step.Name()));
    if (!source) {
        problem->DebugLog(QStringLiteral("Could not find step <%1> in exercise to import into GS").arg(Step.Name()));
        return;
    }
    Step.Content = source->Content;

    // The text is read with the exercise's styles, which then join this
    // problem's sheet as standard styles under "EX_" names; written back, the
    // text refers to them by those names.
    auto sheet = std::make_shared<RichStyleSheet>(Exercise.StyleSheet());
    RichView view(sheet);
    view.setReadOnly(true);
    problem->LoadRichText(view, Step.Content);
    RichStyleSheet &own = problem->StyleSheet();
    for (RichTextStyle &style : sheet->TextStyles) {
        if (style.Standard)
            continue;
        style.StyleName = QStringLiteral("EX_") + style.StyleName;
        style.Standard = true;
        if (std::find(own.TextStyles.begin(), own.TextStyles.end(), style) == own.TextStyles.end())
            own.TextStyles.push_back(style);
    }
    for (RichParaStyle &style : sheet->ParaStyles) {
        if (style.Standard)
            continue;
        style.StyleName = QStringLiteral("EX_") + style.StyleName;
        style.Standard = true;
        if (std::find(own.ParaStyles.begin(), own.ParaStyles.end(), style) == own.ParaStyles.end())
            own.ParaStyles.push_back(style);
    }
    Step.Content = problem->SaveRichText(view);
}

void TZynWindowManager::Reset()
{
    for (const auto &window : FWindows)
        window->Reset();
}

void TZynWindowManager::RenameReferences(const QString &OldName, const QString &NewName)
{
    for (const auto &window : FWindows)
        window->RenameReferences(OldName, NewName);
}

void TZynWindowManager::RenameObject(const QString &OldName, const QString &NewName)
{
    for (const auto &window : FWindows)
        window->RenameObject(OldName, NewName);
}

void TZynWindowManager::RemoveStepReference(const QString &StepName)
{
    for (const auto &window : FWindows)
        window->RemoveStepReference(StepName);
}

void TZynWindowManager::Refresh()
{
    for (const auto &window : FWindows)
        window->Refresh();
}
