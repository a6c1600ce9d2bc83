#include "equation/KivEqSqrt.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqSqrt::TKivEqSqrt(TKivEqRootForm form)
{
    AddArg(std::make_unique<TKivEqRow>());
    if (form == TKivEqRootForm::WithIndex)
        AddArg(std::make_unique<TKivEqRow>());
}

TKivEqSqrt::TKivEqSqrt(std::unique_ptr<TKivEqRow> radicand, std::unique_ptr<TKivEqRow> index)
{
    AddArg(radicand ? std::move(radicand) : std::make_unique<TKivEqRow>());
    if (index)
        AddArg(std::move(index));
}

TKivEqMetrics TKivEqSqrt::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqSqrt::Layout()
{
    EqInlineArgsLayout(*this);
}

TKivEqRow *TKivEqSqrt::FirstRow()
{
    if (HasIndex())
        return Arg(1);
    return GetCount() > 0 ? Arg(0) : nullptr;
}

TKivEqRow *TKivEqSqrt::LastRow()
{
    return GetCount() > 0 ? Arg(0) : nullptr;
}

void TKivEqSqrt::CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event)
{
    if (!HasIndex()) {
        TKivEqComposite::CaretExitLeft(child, event);
        return;
    }
    if (child == Arg(0)) {
        event.Row = Arg(1);
        event.Pos = 0;
        return;
    }
    // Leaving the index, the first row the caret visits, leaves the root.
    TKivEqComposite::CaretExitLeft(GetChild(0), event);
}

void TKivEqSqrt::CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event)
{
    if (!HasIndex()) {
        TKivEqComposite::CaretExitRight(child, event);
        return;
    }
    if (child == Arg(1)) {
        event.Row = Arg(0);
        event.Pos = 0;
        return;
    }
    // Leaving the radicand, the last row the caret visits, leaves the root.
    TKivEqComposite::CaretExitRight(LastChild(), event);
}

std::unique_ptr<TKivEqNode> TKivEqSqrt::Clone() const
{
    auto copy = std::make_unique<TKivEqSqrt>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSqrt::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, HasIndex() ? QStringLiteral("mroot") : QStringLiteral("msqrt"),
                         TKivEqOpenLine::Indented);
}
