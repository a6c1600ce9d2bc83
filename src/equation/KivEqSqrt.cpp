#include "equation/KivEqSqrt.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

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
    const int em = EmWidth(MetricsSource(), GetFont());
    auto p = [em](int percent) { return ScalePercent(percent, em); };
    const TKivEqBox radicand = ArgBox(0);
    TKivEqMetrics m;
    m.Ascent = EqCheckedAdd(radicand.Ascent, p(25) + 1);
    m.Descent = radicand.Descent;
    m.Width = EqCheckedAdd(em + p(25) + p(10), radicand.Width);
    if (HasIndex()) {
        Arg(1)->MakeScriptFont();
        const TKivEqBox index = ArgBox(1);
        m.Width = EqCheckedAdd(m.Width, p(20) + index.Width - em / 2);
        m.Ascent = std::max(m.Ascent, EqCheckedAdd(em, index.Height()) - m.Descent);
    }
    m.Em = em;
    return m;
}

void TKivEqSqrt::Layout()
{
    const int height = GetHeight();
    if (HasIndex()) {
        TKivEqNode *index = GetChild(1);
        // The index's bottom lies one em above the root's bottom.
        index->SetPosition(PercentOfEm(20), height - GetEm() - index->GetHeight());
    }
    if (TKivEqNode *radicand = OptArg(0))
        radicand->SetPosition(GetWidth() - radicand->GetWidth() - PercentOfEm(35), height - radicand->GetHeight());
}

void TKivEqSqrt::Draw(Canvas &canvas)
{
    const TKivEqBox radicand = ArgBox(0);
    const int width = GetWidth();
    const int height = GetHeight();
    const int e = width - radicand.Width - PercentOfEm(135);
    const int M = PercentOfEm(100);
    const int top = height - radicand.Height() - PercentOfEm(25) - 1;
    // A short rising stroke, the long stroke down to the bottom, the stroke
    // up to the top of the radicand and the bar over it.
    canvas.Polyline({QPoint(e + M / 8, height - M + (3 * M) / 8 - M / 8), QPoint(e + M / 4, height - M + M / 8),
                     QPoint(e + M / 2, height), QPoint(e + M - M / 4, top),
                     QPoint(width - PercentOfEm(10), top)});
}

TKivEqNode *TKivEqSqrt::NodeAt(int x, int y)
{
    EnsureLayout();
    const int rx = x - FLeft, ry = y - FTop;
    if (ContainsPoint(rx, ry)) {
        // The radical sign itself picks the whole root.
        const int signEnd = HasIndex() ? GetChild(1)->Left() : PercentOfEm(50);
        if (rx < signEnd)
            return this;
    }
    return TKivEqComposite::NodeAt(x, y);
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
        // Back over the radical sign: the end of the index, as Left enters
        // any box before the caret.
        event.Row = Arg(1);
        event.Pos = Arg(1)->CaretCount();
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
