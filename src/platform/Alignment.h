// Horizontal and vertical placement of text against a point or in a box,
// shared by the equation label and the graph framework.
#pragma once

enum TAlignment : int { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TKivVAlignment : int { taTop = 0, taBottom = 1, taMiddle = 2 };

using TKivHAlignment = TAlignment;
