#pragma once

#include "player/FrmVarList.h"

// The inspector's sections of the graph objects, kept apart so that the
// inspector's own file need not see the graph headers.
TVarListSection XYCursorVarListSection();
TVarListSection NumberLineCursorVarListSection();
TVarListSection SDGrapherVarListSection();
