/*
 * Measures, lays out and draws a summation sign through the shared limit-sign helpers, and writes
 * it as markup or MathML. CalcMetrics hands FSign to the measuring helper and Draw reads glyph
 * width and leading from it, so measuring has to come before drawing.
 */
#include "equation/KivEqSum.h"
#include "equation/KivEqLimitSign.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <algorithm>

TKivEqSum::TKivEqSum(TKivEqSumForm form) : FNoLimits(form == TKivEqSumForm::Bare) {}

TKivEqMetrics TKivEqSum::CalcMetrics()
{
    return EqMeasureLimitSign(*this, HasLimits(), TKivEqSignKind::Sum, FSign);
}

void TKivEqSum::Layout()
{
    EqLayOutLimits(*this, HasLimits());
}

void TKivEqSum::Draw(Canvas &canvas)
{
    // The sign starts under the upper limit, or at the top of the box when there are no limits.
    const int upper = HasLimits() ? GetChild(1)->GetHeight() : 0;
    CanvasStateSaver saver(canvas);
    canvas.SetFont(EqSignFont(GetFont(), TKivEqSignKind::Sum));
    canvas.TextOut((GetWidth() - FSign.GlyphWidth) / 2, upper - FSign.Leading, QString(win1252::toUnicode(229)));
}

std::unique_ptr<TKivEqNode> TKivEqSum::Clone() const
{
    auto copy = std::make_unique<TKivEqSum>();
    // The copy starts in the Plain form; without this line a copied bare sign would be written as
    // "@SUM{;}".
    copy->FNoLimits = FNoLimits;
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSum::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("msum"), TKivEqOpenLine::Indented);
}

QString TKivEqSum::GetText() const
{
    if (FNoLimits)
        return QStringLiteral("&sum;");
    if (GetCount() == 2)
        return TKivEqStack::GetText();
    return QStringLiteral("@SUM{;}");
}
