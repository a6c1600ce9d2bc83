// The outline of one character of a font as a path in pixels, with y growing
// upwards and the origin at the pen on the baseline (the orientation glyph
// outlines come in); empty for characters without ink such as a blank.
#pragma once

#include "platform/Font.h"

#include <QChar>
#include <QPainterPath>

QPainterPath GlyphOutline(const Font &Font, QChar Ch);
