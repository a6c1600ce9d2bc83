/*
 * Keeps one process-wide map from style number to name and factory, which registration fills and
 * the lookups read.
 */
#include "platform/RichItemKinds.h"

#include <map>
#include <stdexcept>

namespace {

struct Kind {
    QString name;
    RichItemKinds::Factory factory;
};

std::map<int, Kind> &registry()
{
    // Built on the first call, so a kind can be registered during the static initialisation of
    // another source file.
    static std::map<int, Kind> kinds;
    return kinds;
}

} // namespace

namespace RichItemKinds {

void registerKind(int styleNo, const QString &name, Factory factory)
{
    // -100 itself is accepted, -99 is refused.
    if (styleNo > -100 || !factory)
        throw std::invalid_argument("RichItemKinds: custom kinds take numbers below -99 and a factory");
    registry()[styleNo] = Kind{name, std::move(factory)};
}

bool isRegistered(int styleNo)
{
    return registry().count(styleNo) != 0;
}

QString kindName(int styleNo)
{
    auto it = registry().find(styleNo);
    return it == registry().end() ? QString() : it->second.name;
}

std::unique_ptr<RichItem> create(int styleNo)
{
    auto it = registry().find(styleNo);
    return it == registry().end() ? nullptr : it->second.factory();
}

} // namespace RichItemKinds
