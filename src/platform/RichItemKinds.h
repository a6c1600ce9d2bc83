// Custom item kinds. A kind of item that the rich-text platform does not know
// (an equation symbol, a control that follows a text style) registers its
// style number with a factory, so that code holding only the number can make
// an empty item of that kind again.
#pragma once

#include "platform/RichItem.h"

#include <QString>
#include <functional>
#include <memory>

namespace RichItemKinds {

using Factory = std::function<std::unique_ptr<RichItem>()>;

// Registers (or replaces) the factory of a style number. Numbers of the
// platform's own kinds and text styles (above -100) are refused.
void registerKind(int styleNo, const QString &name, Factory factory);
bool isRegistered(int styleNo);
// The registered name of a kind, or an empty text.
QString kindName(int styleNo);
// A new item of a registered kind, or none.
std::unique_ptr<RichItem> create(int styleNo);

} // namespace RichItemKinds
