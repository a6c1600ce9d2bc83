// One paragraph style of a rich-text style sheet: alignment, indents, spacing,
// border, background, tab stops and paragraph options. Items refer to
// paragraph styles by their index in the sheet.
#pragma once

#include "platform/Color.h"
#include "platform/RichTextStyle.h"

#include <QString>
#include <vector>

// Incoming styles are compared by these values, and a different alignment weighs 4 in the
// closest-style score of RichStyleSheet.cpp, where the other paragraph settings weigh 1.
enum class RichAlignment { Left, Right, Center, Justify };
enum class RichLineSpacingType { Percent, SpaceBetween };
enum class RichBorderStyle { None, Single, Double, Triple, ThickInside, ThickOutside };
enum class RichTabAlign { Left, Right, Center };

struct RichRectOffsets {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const RichRectOffsets &) const = default;
};

struct RichBorderSides {
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    bool operator==(const RichBorderSides &) const = default;
};

struct RichTabStop {
    int Position = 0;
    RichTabAlign Align = RichTabAlign::Left;
    QString Leader;
    bool operator==(const RichTabStop &) const = default;
};

struct RichParaBorder {
    RichBorderStyle Style = RichBorderStyle::None;
    TColor Color = clWindowText;
    int Width = 1;
    int InternalWidth = 1;
    RichRectOffsets Offsets;
    RichBorderSides VisibleBorders;
    bool operator==(const RichParaBorder &) const = default;
};

struct RichParaBackground {
    TColor Color = clNone;
    RichRectOffsets Offsets;
    bool operator==(const RichParaBackground &) const = default;
};

struct RichParaStyle {
    QString StyleName = QStringLiteral("Paragraph Style");
    // deleteUnusedStyles keeps a standard style even when nothing uses it. The default is true, so
    // only a style explicitly marked otherwise can be removed.
    bool Standard = true;
    // An index into the same sheet, with -1 for none. Merging and deleting styles renumber it, and
    // a base style that was removed becomes -1.
    int BaseStyleNo = -1;

    RichAlignment Alignment = RichAlignment::Left;
    RichBiDiMode BiDiMode = RichBiDiMode::None;
    int FirstIndent = 0; // pixels
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    // Has meaning only together with LineSpacingType: the default 100 belongs to Percent, so
    // changing one usually means setting the other.
    int LineSpacing = 100;
    RichLineSpacingType LineSpacingType = RichLineSpacingType::Percent;
    int NextParaNo = -1; // the style that follows on Enter

    bool NoWrap = false;
    bool ReadOnly = false;
    bool StyleProtect = false;
    bool IgnoreEnter = false; // the paragraph takes no line breaks
    bool KeepLinesTogether = false;
    bool KeepWithNext = false;

    RichParaBorder Border;
    RichParaBackground Background;
    std::vector<RichTabStop> Tabs;

    // Compares every member, the name and the two style numbers included, so a style that differs
    // from ours only in its name is appended by a merge.
    bool operator==(const RichParaStyle &) const = default;
};
