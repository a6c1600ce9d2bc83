/*
 * Keeps a detour's steps as an ordered list of names and tells which of them are no way on.
 * Loading appends to the list, and lookups by index or name give null or -1 when nothing fits.
 * LeadsBack joins two sources: the stored LoopsBack flag and a comparison with the owner's name
 * made afresh at each call.
 */
#include "engine/ZynDetour.h"

#include "engine/ZynStep.h"
#include "platform/XmlDocument.h"

TZynDetour::TZynDetour(TZynStep *Owner) : FOwner(Owner) {}

TZynDetour::~TZynDetour() = default;

TZynDetourStep *TZynDetour::AddStep(const QString &Name)
{
    // Each step has its own allocation, so the returned pointer stays good while the list grows,
    // until that step is deleted.
    FSteps.push_back(std::make_unique<TZynDetourStep>(TZynDetourStep{this, Name}));
    return FSteps.back().get();
}

void TZynDetour::DeleteStep(int Index)
{
    if (Index >= 0 && Index < GetStepCount())
        FSteps.erase(FSteps.begin() + Index);
}

TZynDetourStep *TZynDetour::GetStep(int Index) const
{
    return Index >= 0 && Index < GetStepCount() ? FSteps[std::size_t(Index)].get() : nullptr;
}

int TZynDetour::IndexOfStep(const QString &Name) const
{
    for (int i = 0; i < GetStepCount(); ++i)
        if (FSteps[std::size_t(i)]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TZynDetour::NamesOwner(int Index) const
{
    const TZynDetourStep *step = GetStep(Index);
    // Only the detour step's name is trimmed: " Step1 " matches an owner called "step1", though
    // IndexOfStep would not match the two.
    return step && FOwner && step->Name.trimmed().compare(FOwner->Name(), Qt::CaseInsensitive) == 0;
}

bool TZynDetour::LeadsBack(int Index) const
{
    const TZynDetourStep *step = GetStep(Index);
    return step && (step->LoopsBack || NamesOwner(Index));
}

void TZynDetour::RemoveStep(const QString &Name)
{
    // An unknown name gives -1, which DeleteStep's range check ignores; of duplicates only the
    // first goes.
    DeleteStep(IndexOfStep(Name));
}

void TZynDetour::RenameStep(const QString &OldName, const QString &NewName)
{
    for (auto &step : FSteps)
        if (step->Name.compare(OldName, Qt::CaseInsensitive) == 0)
            step->Name = NewName;
}

void TZynDetour::LoadFromXML(const XmlNode &Element)
{
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("step"))
            AddStep(n.attribute(QStringLiteral("name")));
}

void TZynDetour::SaveToXML(XmlNode &Element) const
{
    for (const auto &step : FSteps)
        if (!step->Name.isEmpty())
            Element.appendElement(QStringLiteral("step")).setAttribute(QStringLiteral("name"), step->Name);
}
