#include "engine/ZynObjectManager.h"

#include <algorithm>

TZynObjectManager::TZynObjectManager(TZynElement *Owner)
    : TZynKeptSection(Owner, QStringLiteral("objects"))
{
}

std::optional<QString> TZynObjectManager::FindObjectName(const QString &) const
{
    return std::nullopt;
}

TZynReferenceKind TZynObjectManager::ReferenceKind(const QString &) const
{
    return TZynReferenceKind::Other;
}

bool TZynObjectManager::HasProperty(const QString &, const QString &Property) const
{
    return Property.isEmpty();
}

std::optional<QString> TZynObjectManager::GetPropertyText(const QString &, const QString &)
{
    return std::nullopt;
}

QString TZynObjectManager::GetVariableValueText(const QString &)
{
    return {};
}

QStringList TZynObjectManager::GetObjectKinds() const
{
    QStringList kinds;
    for (const XmlNode &section : KeptElements()) {
        for (const XmlNode &e : section.childElements()) {
        const QString kind = e.name();
        const bool known = std::any_of(kinds.cbegin(), kinds.cend(), [&](const QString &k) {
            return k.compare(kind, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            kinds.append(kind);
        }
    }
    std::sort(kinds.begin(), kinds.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return kinds;
}

void TZynObjectManager::UpdateMetaAll() {}

bool TZynObjectManager::AnyAnswered() const
{
    return false;
}

double TZynObjectManager::GetEarnedPoints() const
{
    return 0;
}
