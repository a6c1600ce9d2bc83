/*
 * Owns items in order and keeps their links back to the list and its revision count in step with
 * changes. Additions go through insert(), so linking, counting and notifying happen in one place.
 * The style sheet lookup and the revision count both climb parentList(), from a table cell towards
 * the document.
 */
#include "platform/RichItemList.h"

#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <stdexcept>

RichItemList::~RichItemList() = default;

RichItem *RichItemList::insert(int index, std::unique_ptr<RichItem> item)
{
    if (!item)
        throw std::invalid_argument("RichItemList::insert: no item");
    if (index < 0 || index > count())
        throw std::out_of_range("RichItemList::insert: index out of range");
    RichItem *raw = item.get();
    // The link, the position and the revision are in place before inserted() runs, so the item can
    // already reach its list there.
    raw->FOwner.list = this;
    FItems.insert(FItems.begin() + index, std::move(item));
    touch();
    raw->inserted();
    return raw;
}

std::unique_ptr<RichItem> RichItemList::take(int index)
{
    // A bad index throws here, before anything has changed.
    std::unique_ptr<RichItem> item = std::move(FItems.at(std::size_t(index)));
    FItems.erase(FItems.begin() + index);
    item->FOwner.list = nullptr;
    touch();
    return item;
}

void RichItemList::deleteItems(int first, int count)
{
    if (first < 0 || count <= 0 || first >= this->count())
        return;
    const int last = std::min(this->count(), first + count);
    FItems.erase(FItems.begin() + first, FItems.begin() + last);
    touch();
}

void RichItemList::clear()
{
    FItems.clear();
    touch();
}

void RichItemList::touch() const
{
    for (const RichItemList *list = this; list; list = list->parentList())
        ++list->FRevision;
}

RichTextItem *RichItemList::addText(const QString &text, int textStyleNo, int paraNo)
{
    auto item = std::make_unique<RichTextItem>(textStyleNo);
    item->Text = text;
    // A negative paraNo joins the last item's line and takes over its paragraph style. In an empty
    // list, or after a break or table, there is no line to join, so the text starts a paragraph
    // with style 0.
    if (paraNo < 0 && !isEmpty() && !lastItem()->isFullWidth()) {
        item->SameAsPrev = true;
        item->ParaNo = lastItem()->ParaNo;
    } else {
        item->ParaNo = std::max(paraNo, 0);
    }
    return static_cast<RichTextItem *>(append(std::move(item)));
}

RichTextItem *RichItemList::addEmptyParagraph(int textStyleNo, int paraNo)
{
    // Raising a negative number to 0 keeps addText() from continuing the last line.
    return addText(QString(), textStyleNo, std::max(paraNo, 0));
}

void RichItemList::appendCopies(const RichItemList &other)
{
    for (const auto &item : other.FItems)
        append(item->clone());
}

void RichItemList::markStylesInUse(RichStyleUsage &usage) const
{
    for (const auto &item : FItems)
        item->markStylesInUse(usage);
}

void RichItemList::renumberStyles(const RichStyleRenumbering &renumbering)
{
    for (const auto &item : FItems)
        item->renumberStyles(renumbering);
}

RichStyleSheet *RichItemList::styleSheet() const
{
    for (const RichItemList *list = this; list; list = list->parentList())
        if (RichStyleSheet *sheet = list->ownStyleSheet())
            return sheet;
    return nullptr;
}
