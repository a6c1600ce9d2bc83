/*
 * Marks and renumbers the leader's text style along with the styles of the base item.
 */
#include "platform/RichTabItem.h"

#include "platform/RichStyleSheet.h"

void RichTabItem::markStylesInUse(RichStyleUsage &usage) const
{
    RichItem::markStylesInUse(usage);
    usage.markText(TextStyleNo);
}

void RichTabItem::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichItem::renumberStyles(renumbering);
    // A removed style maps to -1, which becomes style 0.
    TextStyleNo = std::max(0, RichStyleRenumbering::map(renumbering.Text, TextStyleNo));
}
