#include "engine/ZynWindow.h"

#include "engine/ZynDetour.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindowManager.h"
#include "platform/XmlDocument.h"
#include "utils/FoldedName.h"

#include <QHash>
#include <QSet>

TZynWindow::TZynWindow(TZynWindowManager *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynWindow::~TZynWindow()
{
    // The problem may still point at a step of this window.
    if (FProblem)
        for (const auto &step : FSteps)
            FProblem->ForgetStep(step.get());
}

TZynStep *TZynWindow::GetStep(int Index) const
{
    return Index >= 0 && Index < GetStepCount() ? FSteps[std::size_t(Index)].get() : nullptr;
}

int TZynWindow::IndexOfStep(const QString &Name) const
{
    // A step without a name cannot be found by name.
    if (Name.isEmpty())
        return -1;
    for (int i = 0; i < GetStepCount(); ++i)
        if (FSteps[std::size_t(i)]->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TZynWindow::MoveStep(int FromIndex, int ToIndex)
{
    const int count = GetStepCount();
    if (FromIndex < 0 || FromIndex >= count || ToIndex < 0 || ToIndex >= count || FromIndex == ToIndex)
        return;
    std::unique_ptr<TZynStep> step = std::move(FSteps[std::size_t(FromIndex)]);
    FSteps.erase(FSteps.begin() + FromIndex);
    FSteps.insert(FSteps.begin() + ToIndex, std::move(step));
}

TZynStep *TZynWindow::AddStep()
{
    FSteps.push_back(std::make_unique<TZynStep>(this));
    return FSteps.back().get();
}

bool TZynWindow::Contains(const TZynStep *Step) const
{
    for (const auto &s : FSteps)
        if (s.get() == Step)
            return true;
    return false;
}

void TZynWindow::RemoveStep(TZynStep *Step)
{
    const auto it = std::find_if(FSteps.begin(), FSteps.end(), [Step](const auto &s) { return s.get() == Step; });
    if (it == FSteps.end())
        return;
    const QString name = Step->Name();
    Step->SetName(QString());
    TZynProblem *problem = GetProblem();
    std::unique_ptr<TZynStep> owned = std::move(*it);
    FSteps.erase(it);
    if (problem)
        problem->ForgetStep(owned.get());
    owned.reset();
    if (problem && !name.isEmpty())
        problem->RemoveStepReference(name);
}

TZynStep *TZynWindow::FindDetourOwner(const QString &Name) const
{
    for (const auto &step : FSteps)
        if (step->HasDetour() && step->Detour()->IndexOfStep(Name) >= 0)
            return step.get();
    return nullptr;
}

void TZynWindow::ReorderSteps(const QStringList &Names)
{
    // The steps' positions by name (any case); of two steps of one name the
    // first is the one a name finds.
    QHash<FoldedName, int> byName;
    byName.reserve(qsizetype(FSteps.size()));
    for (int i = int(FSteps.size()) - 1; i >= 0; --i)
        if (const QString &name = FSteps[std::size_t(i)]->Name(); !name.isEmpty())
            byName.insert(name, i);
    const auto find = [&byName](const QString &Name) { return Name.isEmpty() ? -1 : byName.value(Name, -1); };

    // The new order: the steps the names reach, each followed by its
    // detour's steps; then the others as they stood.
    std::vector<int> order;
    order.reserve(FSteps.size());
    // A step is placed once: a detour that leads back to itself, or two
    // detours that lead to each other, end there.
    std::vector<bool> placed(FSteps.size(), false);
    int depth = 0;
    auto place = [&](auto &&self, int index) -> void {
        if (placed[std::size_t(index)])
            return;
        placed[std::size_t(index)] = true;
        TZynStep *step = FSteps[std::size_t(index)].get();
        step->DetourDepth = depth;
        order.push_back(index);
        if (step->HasDetour()) {
            ++depth;
            const TZynDetour *detour = step->Detour();
            for (int i = 0; i < detour->GetStepCount(); ++i)
                if (const int next = find(detour->GetStep(i)->Name); next >= 0)
                    self(self, next);
            --depth;
        }
    };
    for (const QString &name : Names)
        if (const int index = find(name); index >= 0)
            place(place, index);

    std::vector<std::unique_ptr<TZynStep>> old = std::move(FSteps);
    FSteps.clear();
    FSteps.reserve(old.size());
    for (const int index : order)
        FSteps.push_back(std::move(old[std::size_t(index)]));
    for (auto &step : old)
        if (step)
            FSteps.push_back(std::move(step));
}

void TZynWindow::LoadFromXML(const XmlNode &Element)
{
    SetName(Element.attribute(QStringLiteral("name")));
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement() || !n.nameIs("step"))
            continue;
        auto step = std::make_unique<TZynStep>(this);
        step->LoadFromXML(n);
        FSteps.push_back(std::move(step));
    }
}

void TZynWindow::SaveToXML(XmlNode &Element)
{
    Element.setAttribute(QStringLiteral("name"), FName);
    for (const auto &step : FSteps) {
        XmlNode e = Element.appendElement(QStringLiteral("step"));
        step->SaveToXML(e);
    }
}

void TZynWindow::Reset()
{
    for (const auto &step : FSteps)
        if (TZynDetour *detour = step->Detour())
            detour->Position = 0;
}

void TZynWindow::RenameReferences(const QString &OldName, const QString &NewName)
{
    for (const auto &step : FSteps)
        step->RenameReferences(OldName, NewName);
}

void TZynWindow::RenameObject(const QString &OldName, const QString &NewName)
{
    for (const auto &step : FSteps)
        step->RenameObject(OldName, NewName);
}

void TZynWindow::RemoveStepReference(const QString &StepName)
{
    for (const auto &step : FSteps)
        step->RemoveStepReference(StepName);
}

void TZynWindow::Refresh()
{
    for (const auto &step : FSteps)
        step->Refresh();
}
