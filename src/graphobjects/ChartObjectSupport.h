// What the chart objects share: texts with the problem's variable
// references expanded, the set-up of a new chart widget and the font of the
// problem's text style 0.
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
