// Font measuring with the numbers Windows gives: ascent and descent of the
// font's cell, its height, and the internal leading (the part of the ascent
// above the em square, where accents sit). Layout code takes its metrics
// through the FontMetrics interface, so tests can measure with a fixed fake
// font and check exact pixel numbers while the program measures real glyphs.
//
// Text comes in two forms, as in GDI: "8-bit" text, whose characters are taken
// by their Windows-1252 code (and in the Symbol font show that font's glyph for
// the code), and Unicode text, measured as it is.
#pragma once

#include "platform/Font.h"

#include <QSize>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

struct TextMetrics {
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    virtual TextMetrics Metrics(const Font &font) = 0;
    // Advance width of 8-bit text (see above) and of Unicode text. A view,
    // so that line breaking measures parts of a text without copying them.
    virtual int TextWidth(const Font &font, QStringView text) = 0;
    virtual int TextWidthW(const Font &font, QStringView text) = 0;

    // Width and cell height of a one-line text, as GDI's text extent.
    QSize TextExtent(const Font &font, const QString &text);
    QSize TextExtentW(const Font &font, const QString &text);
    // Widths of every prefix of 8-bit text: element i is the width of the first
    // i characters (element 0 is 0).
    std::vector<int> PrefixWidths(const Font &font, const QString &text);
};

// The fixed font of layout tests: for a size of s points, ascent s, descent
// s div 4, internal leading s div 5, and every character advances s div 2,
// whatever the face, style or character.
class FakeFontMetrics : public FontMetrics {
public:
    TextMetrics Metrics(const Font &font) override;
    int TextWidth(const Font &font, QStringView text) override;
    int TextWidthW(const Font &font, QStringView text) override;
};

// Real glyph metrics through Qt at 96 pixels per inch. Qt reports no internal
// leading; it is derived as ascent + descent - em height (at least 0).
// Measured fonts and text widths are cached.
class QtFontMetrics : public FontMetrics {
public:
    QtFontMetrics();
    ~QtFontMetrics() override;

    TextMetrics Metrics(const Font &font) override;
    int TextWidth(const Font &font, QStringView text) override;
    int TextWidthW(const Font &font, QStringView text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// The metrics of the screen: one QtFontMetrics for the whole program (measuring
// needs a QGuiApplication).
FontMetrics &screenFontMetrics();

// The characters drawn for text in `font`: 8-bit text in the Symbol font is
// mapped to the glyphs that font shows, all other text is unchanged.
QString displayText(const Font &font, const QString &text, bool eightBit);
