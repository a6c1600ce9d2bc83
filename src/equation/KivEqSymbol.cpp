#include "equation/KivEqSymbol.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"

TKivEqMetrics TKivEqSymbol::CalcMetrics()
{
    if (FParent) {
        InheritFont();
        FFont->Name = QStringLiteral("Symbol");
        FFont->Size = EqCheckedAdd(FFont->Size, 1);
    }
    return MeasureChar();
}

void TKivEqSymbol::Draw(Canvas &canvas)
{
    // The Symbol font's gamma sits low; it is raised by half its descent.
    const int y = FCh == 'g' ? -(GetDescent() / 2) - FLeading : -FLeading;
    canvas.TextOut(PercentOfEm(FPadPercent), y, CharText());
}

std::unique_ptr<TKivEqNode> TKivEqSymbol::Clone() const
{
    return std::make_unique<TKivEqSymbol>(FCh);
}
