#include "platform/FontMetrics.h"
#include "platform/SymbolFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <array>
#include <unordered_map>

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
        widths[size_t(i)] = TextWidth(font, QStringView(text).left(i));
    return widths;
}

// ---- fake font ----

namespace {

// Sizes and widths far past any page, so that what a document asks for
// (a font size of a billion) cannot overflow the sums callers make of them.
constexpr qint64 kFakeLimit = qint64(1) << 24;

int fakeSize(const Font &font)
{
    return int(std::clamp<qint64>(font.Size, -kFakeLimit, kFakeLimit));
}

} // namespace

TextMetrics FakeFontMetrics::Metrics(const Font &font)
{
    const int s = fakeSize(font);
    TextMetrics m;
    m.Ascent = s;
    m.Descent = s / 4;
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = s / 5;
    return m;
}

int FakeFontMetrics::TextWidth(const Font &font, QStringView text)
{
    return int(std::clamp<qint64>(qint64(text.size()) * (fakeSize(font) / 2), -kFakeLimit, kFakeLimit));
}

int FakeFontMetrics::TextWidthW(const Font &font, QStringView text)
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

// Measured texts are looked up by a view of the text, so that a part of a
// longer text (line breaking tries many) is measured without a copy; the
// cache owns a copy only of the texts it keeps.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

struct MeasuredFont {
    explicit MeasuredFont(const QFont &f, bool symbol) : metrics(f), symbol(symbol) { ascii.fill(-1); }
    QFontMetrics metrics;
    TextMetrics text;
    // Text in the Symbol face is drawn as the characters its codes show.
    bool symbol;
    // Widths of single ASCII characters (most text that equations measure
    // is one character: a digit, a letter, "m" for the em), -1 until known;
    // longer texts in a hash.
    std::array<int, 128> ascii;
    std::unordered_map<QString, int, TextHash, TextEqual> widths;
};

// Text widths per font are kept until this many accumulate, then dropped.
constexpr qsizetype kMaxCachedWidths = 4096;
constexpr qsizetype kMaxCachedFonts = 256;
// Fonts looked up last, tried before the table: a layout switches between a
// few fonts (the text's, the scripts', the Symbol face) many times.
constexpr size_t kRecentFonts = 4;

unsigned styleKey(const Font &font)
{
    return font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

} // namespace

struct QtFontMetrics::Impl {
    QHash<FontKey, std::shared_ptr<MeasuredFont>> fonts;

    struct Recent {
        QString name;
        int size = 0;
        int pixelsPerInch = 0;
        unsigned style = 0;
        MeasuredFont *font = nullptr;
    };
    std::array<Recent, kRecentFonts> recent;
    size_t nextRecent = 0;

    MeasuredFont &get(const Font &font)
    {
        // The name is taken as written: a face spelt in another case only
        // gets an entry of its own.
        const unsigned style = styleKey(font);
        for (const Recent &r : recent) {
            if (r.font && r.size == font.Size && r.pixelsPerInch == font.PixelsPerInch && r.style == style
                && r.name == font.Name)
                return *r.font;
        }
        const FontKey key{font.Name, font.PixelHeight(), style};
        MeasuredFont *found = nullptr;
        auto it = fonts.find(key);
        if (it != fonts.end()) {
            found = it->get();
        } else {
            if (fonts.size() >= kMaxCachedFonts) {
                fonts.clear();
                recent.fill(Recent());
            }
            auto m = std::make_shared<MeasuredFont>(toQFont(font), font.IsSymbolFont());
            const QFontMetrics &qm = m->metrics;
            m->text.Ascent = qm.ascent();
            m->text.Descent = qm.descent();
            m->text.Height = m->text.Ascent + m->text.Descent;
            m->text.InternalLeading = std::max(0, m->text.Height - font.PixelHeight());
            m->text.ExternalLeading = std::max(0, qm.leading());
            fonts.insert(key, m);
            found = m.get();
        }
        recent[nextRecent] = Recent{font.Name, font.Size, font.PixelsPerInch, style, found};
        nextRecent = (nextRecent + 1) % kRecentFonts;
        return *found;
    }

    static int width(MeasuredFont &m, QStringView shown)
    {
        if (shown.isEmpty())
            return 0;
        if (shown.size() == 1 && shown.at(0).unicode() < 128) {
            int &w = m.ascii[shown.at(0).unicode()];
            if (w < 0)
                w = m.metrics.horizontalAdvance(shown.toString());
            return w;
        }
        if (const auto it = m.widths.find(shown); it != m.widths.end())
            return it->second;
        if (qsizetype(m.widths.size()) >= kMaxCachedWidths)
            m.widths.clear();
        QString text = shown.toString();
        const int w = m.metrics.horizontalAdvance(text);
        m.widths.emplace(std::move(text), w);
        return w;
    }
};

QtFontMetrics::QtFontMetrics() : FImpl(std::make_unique<Impl>()) {}
QtFontMetrics::~QtFontMetrics() = default;

TextMetrics QtFontMetrics::Metrics(const Font &font)
{
    return FImpl->get(font).text;
}

int QtFontMetrics::TextWidth(const Font &font, QStringView text)
{
    if (text.isEmpty())
        return 0;
    MeasuredFont &m = FImpl->get(font);
    if (m.symbol)
        return Impl::width(m, symbolFontText(text.toString()));
    return Impl::width(m, text);
}

int QtFontMetrics::TextWidthW(const Font &font, QStringView text)
{
    if (text.isEmpty())
        return 0;
    return Impl::width(FImpl->get(font), text);
}

FontMetrics &screenFontMetrics()
{
    // Never destroyed: Qt fonts must not outlive the application object, and
    // statics are torn down after it.
    static QtFontMetrics *metrics = new QtFontMetrics;
    return *metrics;
}
