/*
 * Copies a component by looking up a clone function under its class name; a class must be
 * registered first.
 */
#include "graphframe/ComponentCopy.h"

#include <QHash>

namespace {

QHash<QString, TKivCloneFunction> &registry()
{
    static QHash<QString, TKivCloneFunction> clones;
    return clones;
}

} // namespace

void RegisterCloneFunction(const QString &ClassName, TKivCloneFunction Clone)
{
    // Registering a name again replaces its earlier function.
    registry().insert(ClassName, std::move(Clone));
}

bool IsCloneRegistered(const QString &ClassName)
{
    return registry().contains(ClassName);
}

std::unique_ptr<TKivPersistent> StreamCopyComponent(const TKivPersistent &Component)
{
    const auto it = registry().constFind(Component.ClassName());
    // An unregistered class or an empty function gives null, so callers must check the result.
    if (it == registry().constEnd() || !*it)
        return nullptr;
    return (*it)(Component);
}
