// A font as drawing code names it: a Windows face name, a size in points, a
// style and a colour. Sizes are points at a fixed 96 pixels per inch, so one
// point is 4/3 pixel and a 20-point font has an em of 27 pixels.
//
// The faces problems name are mapped to fonts with the same metrics that exist
// on Linux (Times New Roman to Liberation Serif and so on). The Windows
// "Symbol" font has no such twin: its 8-bit codes address Greek letters and
// mathematical signs, so text in that face is drawn by mapping each code to
// the Unicode character it shows (see SymbolFont.h).
#pragma once

#include "platform/Color.h"

#include <QString>

class QFont;

enum FontStyleFlag : unsigned {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

class Font {
public:
    static constexpr int kScreenPixelsPerInch = 96;

    Font() = default;
    Font(QString name, int size, unsigned style = 0, TColor color = clWindowText)
        : Name(std::move(name)), Size(size), Style(style), Color(color) {}

    QString Name = QStringLiteral("Times New Roman");
    int Size = 10; // points
    unsigned Style = 0; // FontStyleFlag bits
    TColor Color = clWindowText;
    int PixelsPerInch = kScreenPixelsPerInch;

    bool IsBold() const { return (Style & fsBold) != 0; }
    bool IsItalic() const { return (Style & fsItalic) != 0; }

    // The character height (em square) in pixels: points * ppi / 72, rounded.
    int PixelHeight() const;

    // Whether the face is the 8-bit "Symbol" font.
    bool IsSymbolFont() const;

    bool operator==(const Font &other) const = default;
};

// The Linux family drawn for a Windows face name; unknown names pass through
// to fontconfig unchanged.
QString substituteFontFamily(const QString &windowsName);

// The Qt font that draws and measures `font`, sized in pixels so that the
// result does not depend on the paint device's resolution.
QFont toQFont(const Font &font);
