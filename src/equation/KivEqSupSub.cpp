/*
 * Sizes and places a base with two scripts at its right, the upper at the top of the box and the
 * lower at its bottom. CalcMetrics gives the scripts their font and reserves the space that Layout
 * then divides up; nothing is drawn here, only the three rows have content.
 */
#include "equation/KivEqSupSub.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

namespace {
// A missing row becomes an empty one, so the arguments keep their fixed order: base 0, superscript
// 1, subscript 2.
std::unique_ptr<TKivEqRow> rowOrEmpty(std::unique_ptr<TKivEqRow> row)
{
    return row ? std::move(row) : std::make_unique<TKivEqRow>();
}
} // namespace

TKivEqSupSub::TKivEqSupSub() : TKivEqSupSub(nullptr, nullptr, nullptr) {}

TKivEqSupSub::TKivEqSupSub(std::unique_ptr<TKivEqRow> base, std::unique_ptr<TKivEqRow> super,
                           std::unique_ptr<TKivEqRow> sub)
{
    AddArg(rowOrEmpty(std::move(base)));
    AddArg(rowOrEmpty(std::move(super)));
    AddArg(rowOrEmpty(std::move(sub)));
}

TKivEqMetrics TKivEqSupSub::CalcMetrics()
{
    // The base keeps the structure's font; both scripts get the script font.
    for (int i = 1; i <= 2; ++i)
        if (TKivEqNode *script = OptArg(i))
            script->MakeScriptFont();
    const TKivEqBox base = ArgBox(0);
    const TKivEqBox super = ArgBox(1);
    const TKivEqBox sub = ArgBox(2);
    const int h = EqFontHeight(GetFontMetrics());
    TKivEqMetrics m;
    // The superscript's bottom sits two thirds of the base's ascent above the baseline. With a
    // base ascent of 30 and a script height of 15 that is 20 + 15 = 35; a script of height 8 gives
    // 28, so the base's own 30 wins.
    m.Ascent = std::max(EqCheckedAdd((2 * base.Ascent) / 3, super.Height()), base.Ascent);
    m.Descent = EqCheckedAdd(ScalePercent(25, h), sub.Descent);
    // A base deeper than the normal drop pushes the subscript further down, to hang from the
    // base's descent.
    if (m.Descent < base.Descent)
        m.Descent = EqCheckedAdd(base.Descent, sub.Descent);
    // The 24 percent are three gaps of 8: before the base, between base and scripts, and after the
    // scripts.
    m.Width = EqCheckedAdd(EqCheckedAdd(ScalePercent(24, h), base.Width), std::max(super.Width, sub.Width));
    m.Em = h;
    return m;
}

void TKivEqSupSub::Layout()
{
    const int ascent = GetAscent();
    int scriptX = PercentOfEm(16);
    if (TKivEqNode *base = OptArg(0)) {
        base->SetPosition(PercentOfEm(8), ascent - base->GetAscent());
        scriptX = EqCheckedAdd(scriptX, base->GetWidth());
    }
    if (TKivEqNode *super = OptArg(1))
        super->SetPosition(scriptX, 0);
    if (TKivEqNode *sub = OptArg(2))
        sub->SetPosition(scriptX, GetHeight() - sub->GetHeight());
}

std::unique_ptr<TKivEqNode> TKivEqSupSub::Clone() const
{
    auto copy = std::make_unique<TKivEqSupSub>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSupSub::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("supsub"), TKivEqOpenLine::Flush);
}
