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
    raw->m_owner.list = this;
    m_items.insert(m_items.begin() + index, std::move(item));
    touch();
    raw->inserted();
    return raw;
}

std::unique_ptr<RichItem> RichItemList::take(int index)
{
    std::unique_ptr<RichItem> item = std::move(m_items.at(std::size_t(index)));
    m_items.erase(m_items.begin() + index);
    item->m_owner.list = nullptr;
    touch();
    return item;
}

void RichItemList::deleteItems(int first, int count)
{
    if (first < 0 || count <= 0 || first >= this->count())
        return;
    const int last = std::min(this->count(), first + count);
    m_items.erase(m_items.begin() + first, m_items.begin() + last);
    touch();
}

void RichItemList::clear()
{
    m_items.clear();
    touch();
}

void RichItemList::touch() const
{
    for (const RichItemList *list = this; list; list = list->parentList())
        ++list->m_revision;
}

RichTextItem *RichItemList::addText(const QString &text, int textStyleNo, int paraNo)
{
    auto item = std::make_unique<RichTextItem>(textStyleNo);
    item->Text = text;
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
    return addText(QString(), textStyleNo, std::max(paraNo, 0));
}

void RichItemList::appendCopies(const RichItemList &other)
{
    for (const auto &item : other.m_items)
        append(item->clone());
}

void RichItemList::markStylesInUse(RichStyleUsage &usage) const
{
    for (const auto &item : m_items)
        item->markStylesInUse(usage);
}

void RichItemList::renumberStyles(const RichStyleRenumbering &renumbering)
{
    for (const auto &item : m_items)
        item->renumberStyles(renumbering);
}

RichStyleSheet *RichItemList::styleSheet() const
{
    for (const RichItemList *list = this; list; list = list->parentList())
        if (RichStyleSheet *sheet = list->ownStyleSheet())
            return sheet;
    return nullptr;
}
