// What the chart objects share: texts with the problem's variable
// references expanded, the set-up of a new chart widget, the font of the
// problem's text style 0 and the start of a widget's update.
#pragma once

#include "engine/ZynProblem.h"
#include "graphframe/KivCustomGraph.h"

// The text with references expanded; a text that cannot be expanded is
// shown as written, so the chart is always shown.
QString ExpandChartText(TZynProblem *Problem, const QString &Text);

// A new chart widget: white, the problem's number settings, not taking
// input, in the font of the view's text style 0, one pixel square until it
// sizes itself.
void PrepareChartControl(TKivCustomGraph &Chart, TZynProblem *Problem, QWidget *View);

// The font name of text style 0 of the problem's style sheet.
QString ChartFontName(TZynProblem *Problem);

// A new chart widget of the kind, prepared as above.
template <class Chart> QWidget *NewChartControl(TZynProblem *Problem, QWidget *View)
{
    auto *chart = new Chart;
    PrepareChartControl(*chart, Problem, View);
    return chart;
}

// The start of an update of a chart widget of the kind (null when Control is
// none): sizing held until the chart is complete, as a chart that sizes
// itself lays itself out again at every setting and item added; the old
// items gone; the title, expanded, on top in the font of text style 0 at
// size 10.
template <class Chart> Chart *BeginChartUpdate(QWidget *Control, TZynProblem *Problem, const QString &Title)
{
    auto *chart = dynamic_cast<Chart *>(Control);
    if (!chart)
        return nullptr;
    chart->SetAutoSize(false);
    chart->ClearAll();
    chart->SetTitleFont(Font(ChartFontName(Problem), 10));
    chart->SetTitlePosition(tpTop);
    chart->SetTitle(ExpandChartText(Problem, Title));
    return chart;
}
