/*
 * Makes the rich-text style sheet from a base font and size that the constructor picks by kind.
 * CreateStyle builds each named style from these two values, apart from the few with a face or
 * size of their own, and returns a new sheet at each call. The factory does not change after
 * construction, so the shared one can serve any number of sheets.
 */
#include "player/ZynFactory.h"

#include "platform/FontCharset.h"
#include "platform/RichStyleSheet.h"

#include <cmath>

namespace {

// A TColor has blue in its high byte and red in its low one, so 0xFF0000 is blue and 0x800000
// navy.
constexpr TColor grey = 0x808080;
constexpr TColor navy = 0x800000;
constexpr TColor blue = 0xFF0000;

RichTextStyle textStyle(const char *Name, const QString &Font, int Size)
{
    RichTextStyle style;
    style.StyleName = QLatin1String(Name);
    style.FontName = Font;
    style.Size = Size;
    return style;
}

} // namespace

TZynFactory::TZynFactory(uint8_t Kind)
    : FKind(Kind), FBaseFontName(Kind == 3 ? QStringLiteral("Arial") : QStringLiteral("Times New Roman")),
      FBaseSize(Kind == 3 ? 10 : 11)
{
}

std::unique_ptr<RichStyleSheet> TZynFactory::CreateStyle() const
{
    auto sheet = std::make_unique<RichStyleSheet>();
    // The sheet's own default styles go: it ends up with just the nine text and three paragraph
    // styles set below.
    sheet->TextStyles.clear();
    sheet->ParaStyles.clear();
    const QString &f = FBaseFontName;
    // Sizes derived from the base size are rounded half to even.
    const auto scaled = [this](double Factor) { return int(std::nearbyint(FBaseSize * Factor)); };

    // Base size 11 gives 8.25 and so 8; base size 10 gives 7.5, which also becomes the even 8.
    RichTextStyle superscript = textStyle("Superscript", f, scaled(0.75));
    superscript.VShift = 50;
    RichTextStyle subscript = textStyle("Subscript", f, scaled(0.75));
    subscript.VShift = -33;
    // Takes the default size of RichTextStyle, not the base size, so this style is the same for
    // every kind.
    RichTextStyle symbol = textStyle("Symbol", QStringLiteral("Symbol"), RichTextStyle().Size);
    symbol.Charset = SYMBOL_CHARSET;
    symbol.StyleChangeProtect = true;
    symbol.TextEditingProtect = true;
    RichTextStyle hintHeader = textStyle("HintHeader", QStringLiteral("Verdana"), scaled(0.75));
    hintHeader.Italic = true;
    hintHeader.Color = grey;
    RichTextStyle instructions = textStyle("Instructions", f, FBaseSize);
    instructions.Color = grey;
    RichTextStyle hyperlink = textStyle("_Hyperlink", f, FBaseSize);
    hyperlink.Underline = true;
    hyperlink.Color = navy;
    hyperlink.HoverColor = blue;
    hyperlink.Jump = true;
    RichTextStyle bold = textStyle("Bold", f, FBaseSize);
    bold.Bold = true;
    sheet->TextStyles = {textStyle("Normal", f, FBaseSize),
                         textStyle("Monospaced", QStringLiteral("Courier New"), scaled(0.8)),
                         superscript,
                         subscript,
                         symbol,
                         hintHeader,
                         instructions,
                         hyperlink,
                         bold};

    RichParaStyle normal;
    normal.StyleName = QStringLiteral("Normal");
    RichParaStyle header;
    header.StyleName = QStringLiteral("HintHeader");
    header.SpaceAfter = 6;
    header.Alignment = RichAlignment::Right;
    header.Border.Style = RichBorderStyle::Single;
    header.Border.Color = grey;
    header.Border.VisibleBorders = {false, false, false, true};
    RichParaStyle center;
    center.StyleName = QStringLiteral("Center");
    center.Alignment = RichAlignment::Center;
    sheet->ParaStyles = {normal, header, center};

    sheet->InactiveSelColor = clNone;
    sheet->InactiveSelTextColor = clNone;
    return sheet;
}

const TZynFactory &TZynFactory::Global()
{
    // Made at the first call and kept until the program ends; kind 1 means Times New Roman 11.
    static const TZynFactory factory(1);
    return factory;
}
