// Stand-in geometry for structures that do not yet measure themselves: the
// arguments stand side by side on one baseline and the structure draws nothing
// of its own. A structure without arguments takes the size of one "m" of its
// font, so that it still occupies room and can be hit.
#pragma once

#include "equation/KivEqMetrics.h"

class TKivEqComposite;

TKivEqMetrics EqInlineArgsMetrics(TKivEqComposite &structure);
void EqInlineArgsLayout(TKivEqComposite &structure);
