/*
 * Funnels every edit of a rich-text item list through edit(), which dissolves the touched
 * paragraphs into a run of units, splices that run and builds items from it again. The public
 * editing calls only prepare its arguments. Each edit leaves a Command with clones of the old
 * items; undo() and redo() pass it between two stacks while swap() exchanges the clones with the
 * live items. Commands find their items by index, so they hold only while the list's revision
 * equals FRevision, which edit(), undo() and redo() check first.
 */
#include "platform/RichDocumentEditor.h"

#include "platform/RichControlItem.h"
#include "platform/RichItemList.h"
#include "platform/RichLayout.h"
#include "platform/RichTextItem.h"

#include <algorithm>
#include <set>

namespace {

// An empty text item has length 0 and so takes no place of its own, while a non-text item counts 1
// whatever its Text holds.
int itemLength(const RichItem &Item)
{
    return dynamic_cast<const RichTextItem *>(&Item) ? int(Item.Text.size()) : 1;
}

bool startsSegment(const RichItemList &List, int ItemNo)
{
    return ItemNo == 0 || !List.item(ItemNo)->SameAsPrev;
}

bool isSpace(QChar C)
{
    return C.isSpace();
}

// Two text items whose characters may stand in one item.
bool sameLook(const RichTextItem *A, const RichTextItem *B)
{
    if (A == B)
        return true;
    // The test is one-sided: a checkpoint on B blocks the join and one on A does not, because the
    // joined item is cloned from A and would lose B's.
    return A && B && A->TextStyleNo == B->TextStyleNo && A->Tag == B->Tag && A->TagNumber == B->TagNumber
           && A->Hint == B->Hint && !B->Checkpoint;
}

} // namespace

// One unit stands for exactly one place, so its index in the run is its place less the place where
// the run begins; edit() relies on this to cut.
struct RichDocumentEditor::Unit {
    enum Kind { Char, Item, Break };
    Kind K = Char;
    QChar Ch;
    // Char: the text item whose look the character has. Break: the look of
    // the paragraph should it end up empty (none: the look before it).
    const RichTextItem *Proto = nullptr;
    int Pool = -1; // Item: index into the edit's pool of items
    // Break: the new paragraph (or line) start.
    int ParaNo = 0;
    bool BR = false;
    bool PageBreak = false;
};

// The clone in Item never carries a control, because copying a RichControlItem leaves Control
// empty; HadControl and Data are what restore() needs to have one made again.
struct RichDocumentEditor::Snapshot {
    std::unique_ptr<RichItem> Item;
    QString Data;
    bool HadControl = false;
};

// Stores one of two states; the other is live in the list from First on, LiveCount items long.
// Their item counts may differ, for instance 1 against 2 after a paragraph was split.
struct RichDocumentEditor::Command {
    int First = 0;
    int LiveCount = 0;               // items of this command now in the list
    std::vector<Snapshot> Stash;     // the other state of those items
    int CaretBefore = 0;
    int CaretAfter = 0;
    bool Typing = false;
    bool Open = false;               // typing may still join it
    bool LastWasSpace = false;
};

RichDocumentEditor::RichDocumentEditor(RichItemList &List) : FList(List), FRevision(List.revision()) {}

RichDocumentEditor::~RichDocumentEditor() = default;

// ---- places ----

int RichDocumentEditor::length() const
{
    int place = 0;
    for (int i = 0; i < FList.count(); ++i) {
        if (i > 0 && startsSegment(FList, i))
            ++place;
        place += itemLength(*FList.item(i));
    }
    return place;
}

int RichDocumentEditor::placeOfItemStart(int ItemNo) const
{
    int place = 0;
    for (int i = 0; i < FList.count() && i <= ItemNo; ++i) {
        if (i > 0 && startsSegment(FList, i))
            ++place;
        if (i == ItemNo)
            return place;
        place += itemLength(*FList.item(i));
    }
    return place;
}

RichPosition RichDocumentEditor::position(int Place) const
{
    RichPosition result;
    result.List = &FList;
    const int n = FList.count();
    if (n == 0)
        return result;
    Place = std::clamp(Place, 0, length());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && startsSegment(FList, i))
            ++start;
        const RichItem &item = *FList.item(i);
        const int len = itemLength(item);
        // The <= gives a place on a boundary to the earlier item. With paragraphs "ab" and "cd",
        // place 2 is item 0 offset 2, and place 3 is item 1 offset 0, since the separator has by
        // then raised start to 3.
        if (Place <= start + len) {
            result.ItemNo = i;
            result.Offset = Place - start;
            // Between two items of one line a text item is preferred.
            if (Place == start + len && i + 1 < n && !startsSegment(FList, i + 1)
                && !dynamic_cast<const RichTextItem *>(&item) && dynamic_cast<const RichTextItem *>(FList.item(i + 1))) {
                result.ItemNo = i + 1;
                result.Offset = 0;
            }
            return result;
        }
        start += len;
    }
    result.ItemNo = n - 1;
    result.Offset = itemLength(*FList.item(n - 1));
    return result;
}

int RichDocumentEditor::placeOf(int ItemNo, int Offset) const
{
    if (ItemNo < 0 || ItemNo >= FList.count())
        return ItemNo < 0 ? 0 : length();
    return placeOfItemStart(ItemNo) + std::clamp(Offset, 0, itemLength(*FList.item(ItemNo)));
}

int RichDocumentEditor::itemAt(int Place) const
{
    return position(Place).ItemNo;
}

QString RichDocumentEditor::plainText(int From, int To, const QString &Separator) const
{
    if (From > To)
        std::swap(From, To);
    QString text;
    int place = 0;
    for (int i = 0; i < FList.count(); ++i) {
        const RichItem &item = *FList.item(i);
        if (i > 0 && startsSegment(FList, i)) {
            // The range includes From but not To. For "ab", a control and "c" on one line, 1 to 4
            // gives "bc": the control uses up place 2 without adding a character.
            if (place >= From && place < To)
                text += Separator;
            ++place;
        }
        if (dynamic_cast<const RichTextItem *>(&item)) {
            for (const QChar c : item.Text) {
                if (place >= From && place < To)
                    text += c;
                ++place;
            }
        } else {
            ++place;
        }
    }
    return text;
}

bool RichDocumentEditor::isSeparatorAfter(int Place) const
{
    const RichPosition p = position(Place);
    if (p.ItemNo < 0)
        return false;
    const int next = p.ItemNo + 1;
    return Place == placeOfItemStart(p.ItemNo) + itemLength(*FList.item(p.ItemNo)) && next < FList.count()
           && startsSegment(FList, next);
}

int RichDocumentEditor::textStyleAt(int Place) const
{
    const RichPosition p = position(Place);
    // The search goes back past the paragraph's start, so a paragraph holding just a control takes
    // the style of the last text above it.
    for (int i = p.ItemNo; i >= 0; --i)
        if (auto *text = dynamic_cast<const RichTextItem *>(FList.item(i)))
            return text->TextStyleNo;
    return 0;
}

int RichDocumentEditor::segmentStart(int ItemNo) const
{
    while (ItemNo > 0 && !startsSegment(FList, ItemNo))
        --ItemNo;
    return ItemNo;
}

int RichDocumentEditor::segmentEnd(int ItemNo) const
{
    while (ItemNo + 1 < FList.count() && !startsSegment(FList, ItemNo + 1))
        ++ItemNo;
    return ItemNo;
}

// ---- edits ----

int RichDocumentEditor::insertText(int Place, const QString &Text, bool Typing)
{
    return replaceText(Place, Place, Text, Typing);
}

int RichDocumentEditor::insertParagraphBreak(int Place)
{
    return replaceText(Place, Place, QStringLiteral("\n"), false);
}

int RichDocumentEditor::replaceText(int From, int To, const QString &Text, bool Typing)
{
    std::vector<Unit> units;
    for (const QChar c : Text) {
        Unit u;
        u.K = c == QLatin1Char('\n') ? Unit::Break : Unit::Char;
        u.Ch = c;
        units.push_back(u);
    }
    // Only a single QChar put in without a selection may join a typing group; a character typed
    // over a selection is an undo step of its own.
    const bool typing = Typing && Text.size() == 1 && From == To;
    return edit(From, To, std::move(units), {}, -1, typing, Text.isEmpty() ? QChar() : Text.back());
}

int RichDocumentEditor::insertItem(int Place, std::unique_ptr<RichItem> Item, RichItem **Inserted)
{
    // The pointer stays right after the hand-over, because edit() moves the item itself into the
    // list instead of cloning it. A null item gives null back and changes nothing.
    if (Inserted)
        *Inserted = Item.get();
    if (!Item)
        return Place;
    std::vector<std::unique_ptr<RichItem>> items;
    items.push_back(std::move(Item));
    Unit u;
    u.K = Unit::Item;
    u.Pool = 0; // the first of the new items
    return edit(Place, Place, {u}, std::move(items), -1, false, QChar());
}

int RichDocumentEditor::remove(int From, int To)
{
    if (From > To)
        std::swap(From, To);
    if (From == To)
        return From;
    return edit(From, To, {}, {}, -1, false, QChar());
}

// Places, look and snapshots are read while the list is still whole, because the helpers walk it;
// only then do the touched segments move to the pool. From and To may come in either order or out
// of range. The result is From plus the number of units put in.
int RichDocumentEditor::edit(int From, int To, std::vector<Unit> Insert, std::vector<std::unique_ptr<RichItem>> NewItems,
                             int TextStyle, bool Typing, QChar Typed)
{
    checkRevision();
    const int total = length();
    From = std::clamp(From, 0, total);
    To = std::clamp(To, 0, total);
    if (From > To)
        std::swap(From, To);

    // The paragraphs the edit touches.
    int first = 0, last = -1, base = 0;
    if (FList.count() > 0) {
        first = segmentStart(itemAt(From));
        last = segmentEnd(itemAt(To));
        base = placeOfItemStart(first);
    }
    // The look of what is put in: the text item at the place, else the
    // nearest one of its paragraph, else a new one in the style there.
    std::unique_ptr<RichTextItem> freshProto;
    const RichTextItem *proto = nullptr;
    if (FList.count() > 0) {
        const RichPosition at = position(From);
        const int segFirst = segmentStart(at.ItemNo), segLast = segmentEnd(at.ItemNo);
        for (int i = at.ItemNo; i >= segFirst && !proto; --i)
            proto = dynamic_cast<const RichTextItem *>(FList.item(i));
        for (int i = at.ItemNo + 1; i <= segLast && !proto; ++i)
            proto = dynamic_cast<const RichTextItem *>(FList.item(i));
    }
    if (!proto) {
        freshProto = std::make_unique<RichTextItem>(TextStyle >= 0 ? TextStyle : textStyleAt(From));
        proto = freshProto.get();
    }
    const int splitPara = FList.count() > 0 ? FList.item(itemAt(From))->ParaNo : 0;

    auto command = std::make_unique<Command>();
    command->First = first;
    command->CaretBefore = To;
    // SaveControl runs here for every control in the touched segments, even one that survives the
    // edit, because undo replaces all of these items.
    for (int i = first; i <= last; ++i)
        command->Stash.push_back(snapshot(*FList.item(i)));

    // The touched items leave the list; the new items follow them in the pool.
    std::vector<std::unique_ptr<RichItem>> pool;
    // Taking at the same index works because the list closes up each time. The pool now owns the
    // old items and keeps the Proto pointers valid until it is cleared, so old text items are
    // cloned from and never moved out.
    for (int i = first; i <= last; ++i)
        pool.push_back(FList.take(first));
    const int oldCount = int(pool.size());
    for (auto &item : NewItems)
        pool.push_back(std::move(item));

    // The touched paragraphs as a run of units.
    struct Head {
        int ParaNo = 0;
        bool BR = false;
        bool PageBreak = false;
        const RichTextItem *Proto = nullptr;
    } head;
    std::vector<Unit> units;
    // An empty text item yields no units, so its look would vanish; this finds it so that the head
    // or break can carry it to a paragraph that ends up empty.
    auto firstTextOfSegment = [&](int k) -> const RichTextItem * {
        for (int j = k; j < oldCount && (j == k || pool[std::size_t(j)]->SameAsPrev); ++j)
            if (auto *t = dynamic_cast<const RichTextItem *>(pool[std::size_t(j)].get()))
                return t;
        return nullptr;
    };
    if (oldCount > 0) {
        head.ParaNo = pool[0]->ParaNo;
        head.BR = pool[0]->BR;
        head.PageBreak = pool[0]->PageBreakBefore;
        head.Proto = firstTextOfSegment(0);
    } else {
        head.Proto = proto;
    }
    for (int k = 0; k < oldCount; ++k) {
        const RichItem &item = *pool[std::size_t(k)];
        if (k > 0 && !item.SameAsPrev) {
            Unit b;
            b.K = Unit::Break;
            b.ParaNo = item.ParaNo;
            b.BR = item.BR;
            b.PageBreak = item.PageBreakBefore;
            b.Proto = firstTextOfSegment(k);
            units.push_back(b);
        }
        if (auto *text = dynamic_cast<const RichTextItem *>(&item)) {
            for (const QChar c : item.Text) {
                Unit u;
                u.Ch = c;
                u.Proto = text;
                units.push_back(u);
            }
        } else {
            Unit u;
            u.K = Unit::Item;
            u.Pool = k;
            units.push_back(u);
        }
    }
    for (Unit &u : Insert) {
        if (u.K == Unit::Item)
            u.Pool += oldCount;
        else if (u.K == Unit::Char)
            u.Proto = proto;
        else {
            u.Proto = proto;
            u.ParaNo = splitPara;
        }
    }
    // Places become unit indexes. Removing 2 to 3 from paragraphs "ab" and "cd" with base 0 erases
    // index 2 of a, b, break, c, d: the break goes and both texts join under the first paragraph's
    // ParaNo.
    const int cut = From - base, cutEnd = To - base;
    const int inserted = int(Insert.size());
    units.erase(units.begin() + cut, units.begin() + cutEnd);
    units.insert(units.begin() + cut, Insert.begin(), Insert.end());

    // Back into items.
    std::vector<std::unique_ptr<RichItem>> result;
    std::set<const RichTextItem *> usedProtos;
    int para = head.ParaNo;
    bool br = head.BR, pageBreak = head.PageBreak, segmentHasItem = false;
    const RichTextItem *emptyProto = head.Proto ? head.Proto : proto;
    const RichTextItem *lastProto = emptyProto;
    // Only the first item of a segment carries BR and the page break; later ones get SameAsPrev
    // instead, and all share the segment's ParaNo.
    auto emit = [&](std::unique_ptr<RichItem> item) {
        item->SameAsPrev = segmentHasItem;
        item->BR = segmentHasItem ? false : br;
        item->PageBreakBefore = segmentHasItem ? false : pageBreak;
        item->ParaNo = para;
        result.push_back(std::move(item));
        segmentHasItem = true;
    };
    auto textFrom = [&](const RichTextItem *from, const QString &text) {
        auto item = from->clone();
        item->Text = text;
        // One old text item can be the source of several new ones, as when a break splits it; only
        // the first keeps the checkpoint, so it does not appear twice.
        if (!usedProtos.insert(from).second)
            item->Checkpoint.reset();
        return item;
    };
    // Keeps at least one item in every segment. It must run before para, br and pageBreak change,
    // since emit() reads them for the segment being closed.
    auto endSegment = [&] {
        if (!segmentHasItem)
            emit(textFrom(emptyProto ? emptyProto : lastProto, QString()));
    };
    for (std::size_t i = 0; i < units.size();) {
        const Unit &u = units[i];
        if (u.K == Unit::Char) {
            QString run;
            std::size_t j = i;
            while (j < units.size() && units[j].K == Unit::Char && sameLook(u.Proto, units[j].Proto))
                run += units[j++].Ch;
            emit(textFrom(u.Proto, run));
            lastProto = u.Proto;
            i = j;
            continue;
        }
        if (u.K == Unit::Item) {
            if (auto &item = pool[std::size_t(u.Pool)])
                emit(std::move(item));
        } else {
            endSegment();
            para = u.ParaNo;
            br = u.BR;
            pageBreak = u.PageBreak;
            emptyProto = u.Proto ? u.Proto : lastProto;
            segmentHasItem = false;
        }
        ++i;
    }
    endSegment();

    const int liveCount = int(result.size());
    for (int k = 0; k < liveCount; ++k)
        FList.insert(first + k, std::move(result[std::size_t(k)]));
    // What the edit took out and did not put back goes now, with its controls.
    pool.clear();
    // Without this the next checkRevision() would take the editor's own changes for foreign ones
    // and drop the history.
    FRevision = FList.revision();

    const int caret = From + inserted;
    command->LiveCount = liveCount;
    command->CaretAfter = caret;
    command->Typing = Typing;
    command->Open = Typing;
    command->LastWasSpace = Typing && isSpace(Typed);
    FRedo.clear();
    if (Typing && !FUndo.empty()) {
        Command &top = *FUndo.back();
        // One word and the spaces after it make one step.
        if (top.Typing && top.Open && top.CaretAfter == From && top.First == first
            && top.LiveCount == int(command->Stash.size()) && !(top.LastWasSpace && !isSpace(Typed))) {
            // The older command keeps its Stash and CaretBefore, so one undo goes back to before
            // the group's first character; the new command is dropped. Typing "ab cd" gives two
            // steps, "ab " and "cd", because c follows a space.
            top.LiveCount = liveCount;
            top.CaretAfter = caret;
            top.LastWasSpace = isSpace(Typed);
            return caret;
        }
    }
    pushCommand(std::move(command));
    return caret;
}

// ---- undo ----

RichDocumentEditor::Snapshot RichDocumentEditor::snapshot(const RichItem &Item) const
{
    Snapshot s;
    s.Item = Item.clone();
    if (auto *control = dynamic_cast<const RichControlItem *>(&Item); control && control->Control) {
        // Set even without a SaveControl hook, so restore() still asks for a control, then with
        // empty Data.
        s.HadControl = true;
        if (Hooks.SaveControl)
            s.Data = Hooks.SaveControl(*control);
    }
    return s;
}

std::unique_ptr<RichItem> RichDocumentEditor::restore(Snapshot &Snap) const
{
    std::unique_ptr<RichItem> item = std::move(Snap.Item);
    if (auto *control = dynamic_cast<RichControlItem *>(item.get()); control && Snap.HadControl && Hooks.RestoreControl)
        control->Control = Hooks.RestoreControl(*control, Snap.Data);
    return item;
}

// The live items are snapshotted before deleteItems() destroys them with their controls, and those
// snapshots become the new stash. Running it again gives the reverse step, so one command serves
// both undo and redo. Clearing Open keeps later typing from joining a command that was undone and
// redone.
int RichDocumentEditor::swap(Command &C, bool Undoing)
{
    std::vector<Snapshot> live;
    const int count = std::min(C.LiveCount, FList.count() - C.First);
    for (int k = 0; k < count; ++k)
        live.push_back(snapshot(*FList.item(C.First + k)));
    FList.deleteItems(C.First, count);
    int n = 0;
    for (Snapshot &s : C.Stash)
        FList.insert(C.First + n++, restore(s));
    C.LiveCount = n;
    C.Stash = std::move(live);
    C.Open = false;
    FRevision = FList.revision();
    return Undoing ? C.CaretBefore : C.CaretAfter;
}

// A change made past the editor may have moved or removed the items that First and LiveCount point
// at, so both stacks are dropped rather than applied to the wrong items.
void RichDocumentEditor::checkRevision()
{
    if (FList.revision() != FRevision) {
        FUndo.clear();
        FRedo.clear();
        FRevision = FList.revision();
    }
}

bool RichDocumentEditor::canUndo() const
{
    return !FUndo.empty() && FList.revision() == FRevision;
}

bool RichDocumentEditor::canRedo() const
{
    return !FRedo.empty() && FList.revision() == FRevision;
}

int RichDocumentEditor::undo()
{
    checkRevision();
    if (FUndo.empty())
        return -1;
    std::unique_ptr<Command> c = std::move(FUndo.back());
    FUndo.pop_back();
    const int caret = swap(*c, true);
    FRedo.push_back(std::move(c));
    return caret;
}

int RichDocumentEditor::redo()
{
    checkRevision();
    if (FRedo.empty())
        return -1;
    std::unique_ptr<Command> c = std::move(FRedo.back());
    FRedo.pop_back();
    const int caret = swap(*c, false);
    FUndo.push_back(std::move(c));
    return caret;
}

void RichDocumentEditor::closeGroup()
{
    if (!FUndo.empty())
        FUndo.back()->Open = false;
}

void RichDocumentEditor::clearUndo()
{
    FUndo.clear();
    FRedo.clear();
    FRevision = FList.revision();
}

// The previous top is closed before the new command goes in, so the new one keeps its own Open
// flag and typing can go on joining it.
void RichDocumentEditor::pushCommand(std::unique_ptr<Command> C)
{
    closeGroup();
    FUndo.push_back(std::move(C));
    if (int(FUndo.size()) > MaxUndo)
        FUndo.erase(FUndo.begin());
}
