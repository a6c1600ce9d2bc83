// Colours as stored in problem files and style sheets: a 32-bit value laid out
// 0x00BBGGRR, where the high byte 0x80 marks a system colour (its low byte the
// system colour index) and two special values stand for "no colour" and "the
// control's default". Texts are the conventional names ("clRed") or "$"
// followed by eight hexadecimal digits.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;

// System colours: 0x80000000 | index.
constexpr TColor systemColor(int index) { return TColor(0x80000000u | unsigned(index)); }
constexpr TColor clScrollBar = systemColor(0), clBackground = systemColor(1),
                 clActiveCaption = systemColor(2), clInactiveCaption = systemColor(3),
                 clMenu = systemColor(4), clWindow = systemColor(5), clWindowFrame = systemColor(6),
                 clMenuText = systemColor(7), clWindowText = systemColor(8),
                 clCaptionText = systemColor(9), clActiveBorder = systemColor(10),
                 clInactiveBorder = systemColor(11), clAppWorkSpace = systemColor(12),
                 clHighlight = systemColor(13), clHighlightText = systemColor(14),
                 clBtnFace = systemColor(15), clBtnShadow = systemColor(16),
                 clGrayText = systemColor(17), clBtnText = systemColor(18),
                 clInactiveCaptionText = systemColor(19), clBtnHighlight = systemColor(20),
                 cl3DDkShadow = systemColor(21), cl3DLight = systemColor(22),
                 clInfoText = systemColor(23), clInfoBk = systemColor(24),
                 clHotLight = systemColor(26), clGradientActiveCaption = systemColor(27),
                 clGradientInactiveCaption = systemColor(28), clMenuHighlight = systemColor(29),
                 clMenuBar = systemColor(30);

constexpr bool isSystemColor(TColor c) { return (std::uint32_t(c) & 0xFF000000u) == 0x80000000u; }

// The RGB colour a value stands for; system colours resolve to the classic
// Windows defaults so drawing is the same on every desktop. clNone and
// clDefault give an invalid QColor.
QColor toQColor(TColor c);

// The colour value of an opaque QColor (alpha is dropped).
TColor fromQColor(const QColor &c);

// "clRed" for named colours, else "$" + eight upper-case hexadecimal digits.
QString ColorToString(TColor c);

// Reads a colour name (case-insensitive) or an integer ("$" hexadecimal or
// decimal, optionally negative). Returns nothing for any other text.
std::optional<TColor> StringToColor(const QString &text);
