// A list style of a rich-text style sheet: one marker description per list
// level. List marker items refer to list styles by their index in the sheet.
#pragma once

#include "platform/Color.h"
#include "platform/FontCharset.h"
#include "platform/RichImageList.h"
#include "platform/RichPicture.h"

#include <QString>
#include <memory>
#include <vector>

enum class RichListType {
    Bullet,
    Picture,
    ImageList,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
    ImageListCounter,
    UnicodeBullet,
};

enum class RichMarkerAlignment { Left, Right, Center };

struct RichListLevel {
    RichListType ListType = RichListType::Bullet;
    QString FormatString;  // marker text pattern of 8-bit styles
    QString FormatStringW; // marker text pattern of Unicode styles
    int LeftIndent = 0;
    int MarkerIndent = 0;
    int FirstIndent = 10;
    RichMarkerAlignment MarkerAlignment = RichMarkerAlignment::Left;
    bool Continuous = true;
    bool LevelReset = true;
    bool LegalStyleNumbering = false;

    // The marker's font.
    QString FontName = QStringLiteral("Arial");
    int FontSize = 8;
    int FontCharset = DEFAULT_CHARSET;
    TColor FontColor = clWindowText;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeOut = false;

    RichPicture Picture; // type Picture
    // Types ImageList and ImageListCounter: the images from ImageIndex on.
    // Image lists are never changed once built, so styles share them.
    std::shared_ptr<const RichImageList> ImageList;
    int ImageIndex = 0;

    bool operator==(const RichListLevel &) const = default;
};

struct RichListStyle {
    QString StyleName = QStringLiteral("List Style");
    bool Standard = true;
    std::vector<RichListLevel> Levels;

    bool operator==(const RichListStyle &) const = default;
};
