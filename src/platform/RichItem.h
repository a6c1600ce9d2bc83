// The base of every item of rich text. A document is a list of items (text
// runs, pictures, breaks, tables, embedded controls, ...); each item carries
// the flags that place it in a paragraph and refers to its paragraph style by
// number. The kind of an item is its style number: the text style for text
// (0 or more), a fixed negative number for every other kind (RichItemKind),
// custom kinds registering theirs (RichItemKinds).
#pragma once

#include <QString>
#include <memory>
#include <optional>

class RichControlItem;
class RichCustomItem;
class RichItemList;
class RichStyleSheet;
class RichTextItem;
struct RichStyleUsage;
struct RichStyleRenumbering;

namespace RichItemKind {
constexpr int Break = -1;
constexpr int Picture = -3;
constexpr int Hotspot = -4;
constexpr int Control = -5;
constexpr int Bullet = -6;
constexpr int HotPicture = -10;
constexpr int ListMarker = -11;
constexpr int Tab = -12;
constexpr int Table = -60;
} // namespace RichItemKind

// A named mark on an item that the view can scroll to and report.
struct RichCheckpoint {
    QString Name;
    QString Tag;       // documents with text tags
    int TagNumber = 0; // documents with integer tags
    bool RaiseEvent = true;
    bool operator==(const RichCheckpoint &) const = default;
};

class RichItem {
public:
    virtual ~RichItem() = default;
    RichItem &operator=(const RichItem &) = delete;

    // The item's kind (see the header comment).
    virtual int styleNo() const = 0;
    // Breaks and tables take the whole width: what follows starts a paragraph.
    virtual bool isFullWidth() const { return false; }
    // A copy of the item, not in any list. Embedded controls are not copied.
    virtual std::unique_ptr<RichItem> clone() const = 0;
    // Marks the styles the item uses; renumbers them after styles were removed.
    virtual void markStylesInUse(RichStyleUsage &usage) const;
    virtual void renumberStyles(const RichStyleRenumbering &renumbering);
    // Called after the item was put into a list (and after its table was).
    virtual void inserted() {}
    // Whether the item is a hyperlink (its text style is a jump style, or
    // the kind always is one).
    virtual bool isJump() const { return false; }

    // The item as a text run, an embedded control or a custom item (of
    // any class derived from those), or none. Layout asks this of every
    // item it places: a dynamic_cast that misses compares type names as
    // strings, which the sanitizers and the fuzzer's hooks make costly.
    virtual RichTextItem *asText() { return nullptr; }
    virtual RichControlItem *asControl() { return nullptr; }
    virtual RichCustomItem *asCustom() { return nullptr; }
    const RichTextItem *asText() const { return const_cast<RichItem *>(this)->asText(); }

    // The list that holds the item, or none.
    RichItemList *owner() const { return FOwner.list; }
    // The style sheet of the document that holds the item, or none.
    RichStyleSheet *styleSheet() const;

    // The text of a text item; the name of any other item.
    QString Text;
    int ParaNo = 0;
    bool SameAsPrev = false;      // continues the line of the item before
    bool BR = false;              // starts a new line inside the paragraph
    bool PageBreakBefore = false; // starts a new printed page
    bool DeleteProtect = false;
    QString Tag;       // documents with text tags
    int TagNumber = 0; // documents with integer tags
    QString Hint;
    std::optional<RichCheckpoint> Checkpoint;

protected:
    RichItem() = default;
    RichItem(const RichItem &) = default;

private:
    friend class RichItemList;
    // A copied item belongs to no list.
    struct OwnerLink {
        RichItemList *list = nullptr;
        OwnerLink() = default;
        OwnerLink(const OwnerLink &) {}
        OwnerLink &operator=(const OwnerLink &) { return *this; }
    };
    OwnerLink FOwner;
};

// Copies an item of a concrete kind (for clone()).
template <typename T>
std::unique_ptr<RichItem> cloneRichItem(const T &item)
{
    return std::unique_ptr<RichItem>(new T(item));
}
