#include "platform/RichTextStyle.h"

#include <algorithm>

Font textStyleFont(const RichTextStyle &style)
{
    unsigned flags = 0;
    if (style.Bold)
        flags |= fsBold;
    if (style.Italic)
        flags |= fsItalic;
    if (style.Underline)
        flags |= fsUnderline;
    if (style.StrikeOut)
        flags |= fsStrikeOut;
    // Sizes come from documents; anything beyond a few thousand points is a
    // damaged style, and measuring it would overflow line heights.
    return Font(style.FontName, std::clamp(style.Size, 1, 2000), flags, style.Color);
}
