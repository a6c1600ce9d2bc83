#include "platform/FontMetrics.h"
#include "platform/SymbolFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>

QString displayText(const Font &font, const QString &text, bool eightBit)
{
    return eightBit && font.IsSymbolFont() ? symbolFontText(text) : text;
}

QSize FontMetrics::TextExtent(const Font &font, const QString &text)
{
    return QSize(TextWidth(font, text), Metrics(font).Height);
}

QSize FontMetrics::TextExtentW(const Font &font, const QString &text)
{
    return QSize(TextWidthW(font, text), Metrics(font).Height);
}

std::vector<int> FontMetrics::PrefixWidths(const Font &font, const QString &text)
{
    std::vector<int> widths(size_t(text.size()) + 1, 0);
    for (qsizetype i = 1; i <= text.size(); ++i)
        widths[size_t(i)] = TextWidth(font, text.left(i));
    return widths;
}

// ---- fake font ----

TextMetrics FakeFontMetrics::Metrics(const Font &font)
{
    const int s = font.Size;
    TextMetrics m;
    m.Ascent = s;
    m.Descent = s / 4;
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = s / 5;
    return m;
}

int FakeFontMetrics::TextWidth(const Font &font, const QString &text)
{
    return int(text.size()) * (font.Size / 2);
}

int FakeFontMetrics::TextWidthW(const Font &font, const QString &text)
{
    return TextWidth(font, text);
}

// ---- Qt metrics ----

namespace {

struct FontKey {
    QString family;
    int pixels;
    unsigned style;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.pixels, k.style);
}

struct MeasuredFont {
    explicit MeasuredFont(const QFont &f) : metrics(f) {}
    QFontMetrics metrics;
    TextMetrics text;
    QHash<QString, int> widths;
};

// Text widths per font are kept until this many accumulate, then dropped.
constexpr qsizetype kMaxCachedWidths = 4096;
constexpr qsizetype kMaxCachedFonts = 256;

} // namespace

struct QtFontMetrics::Impl {
    QHash<FontKey, std::shared_ptr<MeasuredFont>> fonts;

    // The font asked for last: a layout asks for the same font many times
    // in a row.
    FontKey lastKey{QString(), -1, 0};
    MeasuredFont *last = nullptr;

    MeasuredFont &get(const Font &font)
    {
        // The name is taken as written: a face spelt in another case only
        // gets an entry of its own.
        const FontKey key{font.Name, font.PixelHeight(), font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)};
        if (last && key == lastKey)
            return *last;
        auto it = fonts.find(key);
        if (it != fonts.end()) {
            lastKey = key;
            last = it->get();
            return *last;
        }
        if (fonts.size() >= kMaxCachedFonts) {
            fonts.clear();
            last = nullptr;
        }
        auto m = std::make_shared<MeasuredFont>(toQFont(font));
        const QFontMetrics &qm = m->metrics;
        m->text.Ascent = qm.ascent();
        m->text.Descent = qm.descent();
        m->text.Height = m->text.Ascent + m->text.Descent;
        m->text.InternalLeading = std::max(0, m->text.Height - font.PixelHeight());
        m->text.ExternalLeading = std::max(0, qm.leading());
        fonts.insert(key, m);
        lastKey = key;
        last = m.get();
        return *m;
    }
};

QtFontMetrics::QtFontMetrics() : m_impl(std::make_unique<Impl>()) {}
QtFontMetrics::~QtFontMetrics() = default;

TextMetrics QtFontMetrics::Metrics(const Font &font)
{
    return m_impl->get(font).text;
}

int QtFontMetrics::TextWidth(const Font &font, const QString &text)
{
    return TextWidthW(font, displayText(font, text, true));
}

int QtFontMetrics::TextWidthW(const Font &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    MeasuredFont &m = m_impl->get(font);
    auto it = m.widths.constFind(text);
    if (it != m.widths.constEnd())
        return *it;
    if (m.widths.size() >= kMaxCachedWidths)
        m.widths.clear();
    const int w = m.metrics.horizontalAdvance(text);
    m.widths.insert(text, w);
    return w;
}

FontMetrics &screenFontMetrics()
{
    // Never destroyed: Qt fonts must not outlive the application object, and
    // statics are torn down after it.
    static QtFontMetrics *metrics = new QtFontMetrics;
    return *metrics;
}
