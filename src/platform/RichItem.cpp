/*
 * Reaches the style sheet through the owning list and handles the paragraph style number that
 * items have in common.
 */
#include "platform/RichItem.h"

#include "platform/RichItemList.h"
#include "platform/RichStyleSheet.h"

RichStyleSheet *RichItem::styleSheet() const
{
    return FOwner.list ? FOwner.list->styleSheet() : nullptr;
}

void RichItem::markStylesInUse(RichStyleUsage &usage) const
{
    usage.markPara(ParaNo);
}

void RichItem::renumberStyles(const RichStyleRenumbering &renumbering)
{
    // A negative mapping result falls back to paragraph style 0.
    ParaNo = std::max(0, RichStyleRenumbering::map(renumbering.Para, ParaNo));
}
