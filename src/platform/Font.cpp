#include "platform/Font.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxPixelHeight = 4000;
}

int Font::PixelHeight() const
{
    // Huge sizes (nested size changes in stored markup) are capped so that the
    // conversion never overflows and the rasteriser is never asked for glyphs
    // larger than any screen.
    const double px = std::nearbyint(double(Size) * PixelsPerInch / 72.0);
    return int(std::clamp(px, -kMaxPixelHeight, kMaxPixelHeight));
}

bool Font::IsSymbolFont() const
{
    return Name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QString substituteFontFamily(const QString &windowsName)
{
    struct Pair { const char *windows; const char *linux; };
    // Liberation fonts share the advance widths and vertical metrics of the
    // Windows core fonts; DejaVu covers the Unicode range of Lucida Sans
    // Unicode and draws the Symbol font's Greek and mathematical glyphs.
    static constexpr Pair kPairs[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Lucida Sans Unicode", "DejaVu Sans"},
        {"Symbol", "DejaVu Serif"},
    };
    for (const Pair &p : kPairs) {
        if (windowsName.compare(QLatin1String(p.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.linux);
    }
    return windowsName;
}

QFont toQFont(const Font &font)
{
    QFont f;
    f.setFamilies({substituteFontFamily(font.Name)});
    f.setPixelSize(std::max(1, font.PixelHeight()));
    f.setBold(font.IsBold());
    f.setItalic(font.IsItalic());
    f.setUnderline((font.Style & fsUnderline) != 0);
    f.setStrikeOut((font.Style & fsStrikeOut) != 0);
    // GDI places glyphs by their advance widths alone; kerning would make the
    // drawn text disagree with measured prefixes.
    f.setKerning(false);
    return f;
}
