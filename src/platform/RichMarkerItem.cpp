/*
 * Extends the base class's style bookkeeping to the list style: ListNo is reported as used, and
 * remapped unless it is negative.
 */
#include "platform/RichMarkerItem.h"

#include "platform/RichStyleSheet.h"

void RichMarkerItem::markStylesInUse(RichStyleUsage &usage) const
{
    RichItem::markStylesInUse(usage);
    usage.markList(ListNo);
}

void RichMarkerItem::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichItem::renumberStyles(renumbering);
    if (ListNo >= 0)
        ListNo = RichStyleRenumbering::map(renumbering.List, ListNo);
}
