/*
 * Turns chart texts and new chart widgets into what the problem calls for, with a plain fallback
 * when there is no problem or its expansion throws.
 */
#include "graphobjects/ChartObjectSupport.h"

#include "objects/ZynEqControls.h"
#include "platform/RichStyleSheet.h"

#include <exception>

QString ExpandChartText(TZynProblem *Problem, const QString &Text)
{
    if (!Problem)
        return Text;
    try {
        return Problem->ExpandText(Text);
    } catch (const std::exception &) {
        return Text;
    }
}

void PrepareChartControl(TKivCustomGraph &Chart, TZynProblem *Problem, QWidget *View)
{
    Chart.SetColor(0xFFFFFF);
    // Without a problem the chart keeps the number settings it was built with; the size, the font
    // and the disabled state below apply either way.
    if (Problem) {
        Chart.SIComma = Problem->SICommaFormatting;
        Chart.SICommaChar = Problem->SICommaChar;
        Chart.SICommaDecimal = Problem->SICommaDecimal;
        Chart.CurrencyType = Problem->CurrencyType;
    }
    Chart.resize(1, 1);
    Chart.setEnabled(false);
    Chart.setFont(toQFont(ViewTextFont(View)));
}

QString ChartFontName(TZynProblem *Problem)
{
    return Problem ? Problem->StyleSheet().textStyleAt(0).FontName : QStringLiteral("Times New Roman");
}
