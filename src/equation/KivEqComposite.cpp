/*
 * Gives structures their shared behaviour as lists of argument rows. Caret movement, hit tests and
 * insertions that concern a structure are turned into a position in one of its arguments or a
 * selection in the parent row. While measuring, a derived class reads its arguments through ArgBox
 * and then asks HidesIncomplete, which also stores the completeness that IsComplete later returns
 * without a new walk. GetText writes the arguments back as markup, and CloneArgsInto copies them
 * into a structure that is already constructed.
 */
#include "equation/KivEqComposite.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqRow.h"
#include "utils/Error.h"

TKivEqRow *TKivEqComposite::Arg(int index) const
{
    auto *row = EqAsRow(GetChild(index));
    if (!row)
        throw RangeError(QStringLiteral("Structure argument %1 is not a row").arg(index));
    return row;
}

void TKivEqComposite::AddArg(std::unique_ptr<TKivEqRow> row)
{
    Add(std::move(row));
}

TKivEqRow *TKivEqComposite::LastRow()
{
    TKivEqNode *last = LastChild();
    return last ? last->LastRow() : nullptr;
}

TKivEqRow *TKivEqComposite::FirstRow()
{
    return GetCount() > 0 ? GetChild(0)->FirstRow() : nullptr;
}

void TKivEqComposite::DeleteRange(TKivEqCaretEvent &event)
{
    // The first deletion only selects the structure; the next removes it.
    event.Select = true;
}

// Picks the first empty argument row, else argument 0. With a filled argument 0 and empty
// arguments 1 and 2, the caret goes to argument 1, position 0. Without arguments, or when nothing
// is empty and child 0 is not a row, the plain node's rule decides.
void TKivEqComposite::GetInsertCaret(TKivEqRow *&row, int &pos)
{
    if (GetCount() == 0) {
        TKivEqNode::GetInsertCaret(row, pos);
        return;
    }
    TKivEqRow *target = nullptr;
    for (int i = 0; i < GetCount() && !target; ++i) {
        auto *arg = dynamic_cast<TKivEqRow *>(GetChild(i));
        if (arg && arg->GetCount() == 0)
            target = arg;
    }
    if (!target)
        target = dynamic_cast<TKivEqRow *>(GetChild(0));
    if (!target) {
        TKivEqNode::GetInsertCaret(row, pos);
        return;
    }
    row = target;
    pos = target->GetCount() == 0 ? 0 : target->CaretCount();
}

void TKivEqComposite::AdoptNodes(TKivEqOwnedNodes nodes)
{
    if (GetCount() == 0)
        return;
    if (auto *first = dynamic_cast<TKivEqList *>(GetChild(0)))
        first->AppendNodes(std::move(nodes));
}

// While selecting, leaving an argument selects the whole structure in the parent row. At caret
// offset 4, a left exit sets Anchor 5 and Pos 4, and CaretExitRight sets Anchor 4 and Pos 5, so
// the moving end lies on the side the caret left by. With a parent that is not a row, the event
// stays unchanged.
void TKivEqComposite::CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event)
{
    if (!event.Select) {
        TKivEqList::CaretExitLeft(child, event);
        return;
    }
    if (auto *row = dynamic_cast<TKivEqRow *>(FParent)) {
        const int offset = row->GetCaretOffset(row->IndexOf(this));
        event.Row = row;
        event.Pos = offset;
        event.Anchor = offset + 1;
    }
}

void TKivEqComposite::CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event)
{
    if (!event.Select) {
        TKivEqList::CaretExitRight(child, event);
        return;
    }
    if (auto *row = dynamic_cast<TKivEqRow *>(FParent)) {
        const int offset = row->GetCaretOffset(row->IndexOf(this));
        event.Row = row;
        event.Anchor = offset;
        event.Pos = offset + 1;
    }
}

TKivEqNode *TKivEqComposite::NodeAt(int x, int y)
{
    TKivEqNode *hit = TKivEqList::NodeAt(x, y);
    if (hit != this)
        return hit;
    // A click in the blank area of a structure picks the nearest argument on
    // that height.
    const int rx = x - FLeft, ry = y - FTop;
    constexpr long long kNever = 9999999;
    TKivEqNode *best = nullptr;
    // Distances are horizontal only, in long long so that adding a width cannot overflow. With
    // arguments spanning 0 to 10 and 20 to 30 on the clicked height, rx = 14 gives distances 4 and
    // 6 and picks the first.
    long long bestDistance = kNever;
    for (auto &arg : FChildren) {
        const int top = arg->Top();
        const long long bottom = (long long)top + arg->GetHeight();
        if (ry < top || ry > bottom)
            continue;
        const long long left = arg->Left();
        const long long right = left + arg->GetWidth();
        long long distance;
        if (rx < left)
            distance = left - rx;
        else if (rx <= right)
            distance = 0;
        else
            distance = rx - right;
        // The strict comparison lets the earlier argument win a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = arg.get();
        }
    }
    return best ? best : this;
}

// A structure named DIV with argument texts a and b gives "@DIV{a;b}"; without arguments it gives
// "@DIV{}".
QString TKivEqComposite::GetText() const
{
    QString text = QLatin1Char('@') + GetName() + QLatin1Char('{');
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        text += GetChild(i)->GetText();
    }
    return text + QLatin1Char('}');
}

void TKivEqComposite::CloneArgsInto(TKivEqComposite &target) const
{
    // The target's constructor may already have made empty rows, as TKivEqDivide's does; if they
    // stayed, a cloned fraction would have four arguments.
    target.FreeChildren();
    for (const auto &arg : FChildren)
        target.Add(arg->Clone());
}

void TKivEqComposite::WriteArgsMathML(QStringList &lines, int indent) const
{
    for (const auto &arg : FChildren)
        arg->WriteMathML(lines, indent + 1);
}

TKivEqNode *TKivEqComposite::OptArg(int index) const
{
    return index >= 0 && index < GetCount() ? FChildren[size_t(index)].get() : nullptr;
}

TKivEqBox TKivEqComposite::ArgBox(int index)
{
    TKivEqBox box;
    if (TKivEqNode *arg = OptArg(index)) {
        if (const TKivEqMetrics *m = arg->GetMetrics()) {
            box.Ascent = m->Ascent;
            box.Descent = m->Descent;
            box.Width = m->Width;
        }
    }
    return box;
}

bool TKivEqComposite::IsComplete() const
{
    // Known since this structure was measured (nothing in it changed, or
    // its metrics would be gone): a structure nested in others is asked
    // once per level instead of being walked again for each level above it.
    if (FCompleteKnown && FMetrics)
        return FComplete;
    return TKivEqList::IsComplete();
}

// Call this after measuring the arguments: nested structures then answer from their stored result.
// In an editable document the stored result is dropped, so IsComplete walks the children again. A
// structure without a document counts as not editable.
bool TKivEqComposite::HidesIncomplete() const
{
    FCompleteKnown = false;
    const TKivEqDocument *doc = GetDocument();
    if (doc && doc->Editable())
        return false;
    FComplete = TKivEqList::IsComplete();
    FCompleteKnown = true;
    return !FComplete;
}
