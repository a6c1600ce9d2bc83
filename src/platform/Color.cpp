/*
 * Converts colour values to and from QColor and text. Drawing goes through toQColor, which looks
 * system colours up in a fixed table rather than asking the desktop. Text goes through one name
 * table in both directions, with a number as the fallback, so what ColorToString writes
 * StringToColor reads back to the same value.
 */
#include "platform/Color.h"

#include <array>
#include <string_view>

namespace {

struct NamedColor {
    TColor value;
    std::string_view name;
};

// Order matters where two names share a value: the first is the one written.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"}, {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"}, {clNone, "clNone"},
    {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// The classic Windows defaults of the system colours, as 0x00BBGGRR.
constexpr std::uint32_t kSystemDefaults[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

} // namespace

QColor toQColor(TColor c)
{
    // Tested before the bytes are split: clNone would otherwise come out white and clDefault
    // black.
    if (c == clNone || c == clDefault)
        return QColor();
    std::uint32_t v = std::uint32_t(c);
    if (isSystemColor(c)) {
        // clHighlight is 0x8000000D, so index 13 gives 0xFF9933, that is red 0x33, green 0x99,
        // blue 0xFF. An index past the table gives black.
        const unsigned index = v & 0xFF;
        v = index < std::size(kSystemDefaults) ? kSystemDefaults[index] : 0;
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor fromQColor(const QColor &c)
{
    // Not a full inverse of toQColor: clWindow comes back as clWhite, and the invalid colour made
    // from clNone as black.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QString ColorToString(TColor c)
{
    // The names as texts, made once and shared: documents write a colour
    // name for most of their styles.
    static const auto texts = [] {
        std::array<QString, std::size(kNames)> all;
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            all[i] = QString::fromLatin1(kNames[i].name.data(), qsizetype(kNames[i].name.size()));
        return all;
    }();
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i].value == c)
            return texts[i];
    // The unsigned cast keeps a value with the top bit set from being written with a minus sign:
    // system index 25, which has no name, gives "$80000019".
    return QStringLiteral("$%1").arg(std::uint32_t(c), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    // Every name starts with "cl": most colours read are numbers, which need
    // no comparison with the names; a name is compared only with the names
    // of its length.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        for (const NamedColor &n : kNames)
            if (qsizetype(n.name.size()) == t.size()
                && t.compare(QLatin1String(n.name.data(), qsizetype(n.name.size())), Qt::CaseInsensitive) == 0)
                return n.value;
    // An unknown name starting with "cl" also gets here and fails as a decimal number.
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("-$")))
        v = -t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Parsed in 64 bits so that both the signed and the unsigned spelling of a 32-bit value pass:
    // "$80000005" and "-2147483643" both end as clWindow after the cast below.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return TColor(std::uint32_t(v));
}
