// An ordered list of rich-text items: the content of a document or of one
// table cell. The list owns its items and tells each one when it was put in.
#pragma once

#include "platform/RichItem.h"

#include <QString>
#include <memory>
#include <vector>

class RichTextItem;

class RichItemList {
public:
    RichItemList() = default;
    RichItemList(const RichItemList &) = delete;
    RichItemList &operator=(const RichItemList &) = delete;
    virtual ~RichItemList();

    int count() const { return int(FItems.size()); }
    bool isEmpty() const { return FItems.empty(); }
    // The item at an index (0 <= index < count()).
    RichItem *item(int index) const { return FItems.at(std::size_t(index)).get(); }
    RichItem *lastItem() const { return FItems.empty() ? nullptr : FItems.back().get(); }

    // Puts an item at an index (0 <= index <= count()) and returns it.
    RichItem *insert(int index, std::unique_ptr<RichItem> item);
    RichItem *append(std::unique_ptr<RichItem> item) { return insert(count(), std::move(item)); }
    // Removes an item from the list and hands it over.
    std::unique_ptr<RichItem> take(int index);
    // Deletes up to count items from first on (what lies beyond the end is ignored).
    void deleteItems(int first, int count);
    void clear();

    // Adds a text item; paraNo -1 continues the line of the last item.
    RichTextItem *addText(const QString &text, int textStyleNo, int paraNo);
    // Adds an empty text item that starts a new paragraph.
    RichTextItem *addEmptyParagraph(int textStyleNo = 0, int paraNo = 0);
    // Appends copies of the items of another list.
    void appendCopies(const RichItemList &other);

    // Marks the styles the items use; renumbers them after styles were removed.
    void markStylesInUse(RichStyleUsage &usage) const;
    void renumberStyles(const RichStyleRenumbering &renumbering);

    // The style sheet of the document this list belongs to, or none.
    RichStyleSheet *styleSheet() const;

    // A number that changes whenever items are put in or taken out, here or
    // in a list inside (table cells): views compare it to know that their
    // layout no longer fits.
    quint64 revision() const { return FRevision; }
    // Counts a change of this list and of the lists that hold it.
    void touch() const;

protected:
    // Where a list that is no document finds its style sheet (the list that
    // holds its table), and the sheet a document has.
    virtual const RichItemList *parentList() const { return nullptr; }
    virtual RichStyleSheet *ownStyleSheet() const { return nullptr; }

private:
    std::vector<std::unique_ptr<RichItem>> FItems;
    mutable quint64 FRevision = 0;
};
