/*
 * Ties a text run to its style in the sheet, for usage marking, renumbering and the jump test.
 */
#include "platform/RichTextItem.h"

#include "platform/RichStyleSheet.h"

void RichTextItem::markStylesInUse(RichStyleUsage &usage) const
{
    RichItem::markStylesInUse(usage);
    usage.markText(TextStyleNo);
}

void RichTextItem::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichItem::renumberStyles(renumbering);
    // A negative result of the mapping becomes style 0.
    TextStyleNo = std::max(0, RichStyleRenumbering::map(renumbering.Text, TextStyleNo));
}

bool RichTextItem::isJump() const
{
    const RichStyleSheet *sheet = styleSheet();
    return sheet && sheet->textStyleAt(TextStyleNo).Jump;
}
