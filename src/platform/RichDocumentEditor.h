// Editing of a rich-text item list as commands on the model, with undo and
// redo. The editor knows no widget: the editable view (RichEditView) turns
// keys and clicks into these calls, and tests call them directly.
//
// Places in the text are counted linearly: every character of a text item
// is one place, every other item (a control, a picture) is one character,
// and every start of a paragraph or of a line inside one (an item that does
// not continue the line before) is one more. Place 0 lies before everything,
// length() after everything.
//
// An edit takes the paragraphs it touches out of the list, changes them as a
// run of characters, items and paragraph breaks, and puts the result back:
// text items of the same look are joined, an emptied paragraph keeps one
// empty text item of its style, and items that survive (embedded controls
// with their live widgets) are moved, not copied. An item that the edit
// removes is destroyed with its control. The command remembers the
// paragraphs as they were; undo and redo swap the two states, saving each
// control's state through SaveControl as it goes and making the control
// again through RestoreControl as it comes back.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class RichControl;
class RichControlItem;
class RichItem;
class RichItemList;
struct RichPosition;

// What the editor needs to take a control out and put it back.
struct RichEditHooks {
    // The state a control can be made again from (for example its content).
    std::function<QString(const RichControlItem &Item)> SaveControl;
    // A control for an item that undo or redo puts back; none leaves the
    // item without a control.
    std::function<std::unique_ptr<RichControl>(const RichControlItem &Item, const QString &Data)> RestoreControl;
};

class RichDocumentEditor {
public:
    // Commands kept for undo; the oldest go first.
    static constexpr int MaxUndo = 500;

    explicit RichDocumentEditor(RichItemList &List);
    ~RichDocumentEditor();
    RichDocumentEditor(const RichDocumentEditor &) = delete;
    RichDocumentEditor &operator=(const RichDocumentEditor &) = delete;

    RichItemList &list() const { return FList; }
    RichEditHooks Hooks;

    // ---- places ----
    int length() const;
    // The item and offset of a place. Between two items of one line, a text
    // item is preferred (typing continues its style), the one before first.
    RichPosition position(int Place) const;
    // The place of an item and offset (clamped to the item).
    int placeOf(int ItemNo, int Offset) const;
    // The characters between two places; paragraph and line starts become
    // Separator, items that are not text nothing.
    QString plainText(int From, int To, const QString &Separator = QStringLiteral("\n")) const;
    // Whether the place lies right before the start of a paragraph or line
    // (a separator follows it).
    bool isSeparatorAfter(int Place) const;
    // The text style typing at a place uses: that of the text item there,
    // else of the nearest text item before it, else 0.
    int textStyleAt(int Place) const;

    // ---- edits; each returns the place after what it put in ----
    // Text in the style of the place; "\n" starts a new paragraph. With
    // Typing, consecutive typed characters of one word form one command.
    int insertText(int Place, const QString &Text, bool Typing = false);
    // A new paragraph of the same style.
    int insertParagraphBreak(int Place);
    // An item (one character); Inserted receives it as it stands in the list.
    int insertItem(int Place, std::unique_ptr<RichItem> Item, RichItem **Inserted = nullptr);
    // Removes the places From..To (any order); returns the earlier place.
    int remove(int From, int To);
    // Replaces From..To by Text (a typed character over a selection).
    int replaceText(int From, int To, const QString &Text, bool Typing = false);

    // ---- undo ----
    bool canUndo() const;
    bool canRedo() const;
    // Swap the last command back (forth); the caret place it left, or -1
    // when there was nothing to do.
    int undo();
    int redo();
    // Ends the current typing group (the caret moved, the focus left).
    void closeGroup();
    void clearUndo();
    int undoCount() const { return int(FUndo.size()); }

private:
    struct Unit;
    struct Snapshot;
    struct Command;

    int segmentStart(int ItemNo) const;
    int segmentEnd(int ItemNo) const;
    int placeOfItemStart(int ItemNo) const;
    int itemAt(int Place) const;
    // The core of every edit: the places From..To become the units Insert.
    int edit(int From, int To, std::vector<Unit> Insert, std::vector<std::unique_ptr<RichItem>> NewItems,
             int TextStyle, bool Typing, QChar Typed);
    Snapshot snapshot(const RichItem &Item) const;
    std::unique_ptr<RichItem> restore(Snapshot &Snap) const;
    int swap(Command &C, bool Undoing);
    void checkRevision();
    void pushCommand(std::unique_ptr<Command> C);

    RichItemList &FList;
    std::vector<std::unique_ptr<Command>> FUndo;
    std::vector<std::unique_ptr<Command>> FRedo;
    // The list's revision after the editor's last change: a list changed by
    // anyone else no longer matches the commands.
    unsigned long long FRevision = 0;
};
