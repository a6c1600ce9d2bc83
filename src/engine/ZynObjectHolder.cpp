/*
 * Owns a problem's named objects in an ordered list and keeps an index by name beside it for
 * lookup. Insert, Extract and NameChanged keep the two in step; an unnamed object is in the list
 * only. A rename needs ValidateRename before NameChanged, because only the former refuses a name
 * already taken. The holder also passes the destruction of watched controls on to the manager.
 */
#include "engine/ZynObjectHolder.h"

#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "utils/Error.h"

#include <QObject>
#include <QWidget>

TZynObjectHolder::TZynObjectHolder(TZynObjectManager *Manager)
    : FManager(Manager), FWatcher(std::make_unique<QObject>())
{
}

TZynObjectHolder::~TZynObjectHolder()
{
    // No control destroyed with its object reaches a manager that is going.
    FWatcher.reset();
    // The index is emptied first, so a lookup made while the objects are being destroyed finds
    // none of them.
    FNames.clear();
    while (!FObjects.empty())
        FObjects.pop_back();
}

int TZynObjectHolder::IndexOf(const TZynNamedObject *Object) const
{
    for (std::size_t i = 0; i < FObjects.size(); ++i)
        if (FObjects[i].get() == Object)
            return int(i);
    return -1;
}

void TZynObjectHolder::Reserve(qsizetype Count)
{
    FObjects.reserve(FObjects.size() + std::size_t(Count));
    FNames.reserve(FNames.size() + Count);
}

TZynNamedObject *TZynObjectHolder::Insert(std::unique_ptr<TZynNamedObject> Object)
{
    if (!Object)
        return nullptr;
    // The current name is passed as empty so that the object's own name is checked too. On a clash
    // this throws before list or index change, and the passed object is destroyed.
    ValidateRename(Object.get(), QString(), Object->Name());
    Object->FOwner = this;
    if (!Object->Name().isEmpty())
        FNames.insert(Object->Name(), Object.get());
    FObjects.push_back(std::move(Object));
    return FObjects.back().get();
}

std::unique_ptr<TZynNamedObject> TZynObjectHolder::Extract(TZynNamedObject *Object)
{
    const int i = IndexOf(Object);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TZynNamedObject> taken = std::move(FObjects[std::size_t(i)]);
    FObjects.erase(FObjects.begin() + i);
    taken->FOwner = nullptr;
    if (!taken->Name().isEmpty())
        FNames.remove(taken->Name());
    return taken;
}

void TZynObjectHolder::Remove(TZynNamedObject *Object)
{
    Extract(Object).reset();
}

void TZynObjectHolder::Move(TZynNamedObject *Object, int Index)
{
    const int from = IndexOf(Object);
    if (from < 0)
        return;
    // The index is the final position: with three objects, moving 0 to 5 clamps to 2, and after
    // the erase leaves two, inserting at 2 appends.
    const int to = std::clamp(Index, 0, Count() - 1);
    if (from == to)
        return;
    std::unique_ptr<TZynNamedObject> taken = std::move(FObjects[std::size_t(from)]);
    FObjects.erase(FObjects.begin() + from);
    FObjects.insert(FObjects.begin() + to, std::move(taken));
}

TZynNamedObject *TZynObjectHolder::FindComponent(const QString &Name) const
{
    if (Name.isEmpty())
        return nullptr;
    return FNames.value(Name, nullptr);
}

void TZynObjectHolder::NameChanged(TZynNamedObject *Object, const QString &OldName, const QString &NewName)
{
    // The old entry goes first, and only if it is this object's; in the reverse order, an
    // unchanged name would lose its new entry.
    if (!OldName.isEmpty()) {
        const auto it = FNames.find(OldName);
        if (it != FNames.end() && it.value() == Object)
            FNames.erase(it);
    }
    if (!NewName.isEmpty())
        FNames.insert(NewName, Object);
}

void TZynObjectHolder::ValidateRename(const TZynNamedObject *Object, const QString &CurName,
                                      const QString &NewName) const
{
    if (NewName.isEmpty() || CurName.compare(NewName, Qt::CaseInsensitive) == 0)
        return;
    const TZynNamedObject *other = FindComponent(NewName);
    if (other && other != Object)
        throw TarnwellError(QStringLiteral("A component named %1 already exists").arg(NewName));
}

void TZynObjectHolder::WatchControl(QWidget *Control)
{
    if (!Control)
        return;
    // The watcher is the connection's context, so destroying it ends the notices. The control is
    // already partly destroyed when the signal comes, so its pointer serves only as an identity.
    TZynObjectManager *manager = FManager;
    QObject::connect(Control, &QObject::destroyed, FWatcher.get(),
                     [manager](QObject *control) {
                         if (manager)
                             manager->ControlDestroyed(control);
                     });
}
