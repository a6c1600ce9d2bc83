/*
 * Keeps one program-wide list of object kinds and makes objects from its entries. Registration and
 * lookup share one linear search that ignores case, so an element name has at most one entry.
 */
#include "engine/ZynObjectRegistry.h"

#include "engine/ZynKeptObject.h"

#include <QString>

namespace {

std::deque<TZynObjectKind> &kinds()
{
    // Built on the first call, so registration works even from another file's static initialiser;
    // push_back on a deque leaves references to existing entries valid.
    static std::deque<TZynObjectKind> registered;
    return registered;
}

TZynObjectKind *find(QStringView ElementName)
{
    for (TZynObjectKind &kind : kinds())
        if (ElementName.compare(QLatin1String(kind.ElementName), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

} // namespace

void TZynObjectRegistry::Register(TZynObjectKind Kind)
{
    if (TZynObjectKind *known = find(QString::fromLatin1(Kind.ElementName)))
        *known = std::move(Kind);
    else
        kinds().push_back(std::move(Kind));
}

const std::deque<TZynObjectKind> &TZynObjectRegistry::Kinds()
{
    return kinds();
}

const TZynObjectKind *TZynObjectRegistry::Find(QStringView ElementName)
{
    return find(ElementName);
}

std::unique_ptr<TZynNamedObject> TZynObjectRegistry::Create(const TZynObjectKind &Kind, TZynObjectHolder *Owner)
{
    if (Kind.Create)
        return Kind.Create(Owner);
    const QString type = QLatin1String(Kind.TypeName);
    if (Kind.InputObject)
        return std::make_unique<TZynKeptInputObject>(Owner, type);
    return std::make_unique<TZynKeptObject>(Owner, type, type.isEmpty() ? QLatin1String(Kind.ElementName) : type);
}
