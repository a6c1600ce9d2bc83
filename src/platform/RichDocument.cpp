/*
 * Ties a list of rich items to one shared, non-null style sheet and keeps the items' style numbers
 * in step when unused styles are deleted.
 */
#include "platform/RichDocument.h"

#include "platform/RichStyleSheet.h"

#include <stdexcept>

RichDocument::RichDocument(std::shared_ptr<RichStyleSheet> styleSheet)
{
    setStyleSheet(std::move(styleSheet));
}

RichDocument::~RichDocument()
{
    // Items may still ask for the style sheet while they go.
    clear();
}

void RichDocument::setStyleSheet(std::shared_ptr<RichStyleSheet> styleSheet)
{
    if (!styleSheet)
        throw std::invalid_argument("RichDocument: no style sheet");
    FStyleSheet = std::move(styleSheet);
    for (int i = 0; i < count(); ++i)
        item(i)->inserted();
}

void RichDocument::deleteUnusedStyles()
{
    RichStyleUsage usage = FStyleSheet->emptyUsage();
    markStylesInUse(usage);
    // Deleting can change style numbers, so usage is marked before it and the items are renumbered
    // after.
    const RichStyleRenumbering renumbering = FStyleSheet->deleteUnusedStyles(usage);
    renumberStyles(renumbering);
}
