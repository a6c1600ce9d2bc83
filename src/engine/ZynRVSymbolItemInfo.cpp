/*
 * Draws equation markup as an inline text item, using an equation document that is built on demand
 * and kept between calls. Changes of markup or style go through ApplyTextStyle, which makes the
 * document if needed and sets its font. Measuring and drawing then share that document, each first
 * bringing its font to the resolution it needs and laying it out through LayOut. The markup itself
 * stays untouched by errors, so writing to XML gives back what was read.
 */
#include "engine/ZynRVSymbolItemInfo.h"

#include "engine/RVXMLBase.h"
#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "platform/RichItemKinds.h"
#include "platform/RichItemList.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextStyle.h"

namespace {

const QString &errorMarkup()
{
    static const QString text = QStringLiteral("!!ERROR");
    return text;
}

Font fontOfStyle(const RichTextStyle &style, int pixelsPerInch)
{
    Font font = textStyleFont(style);
    font.PixelsPerInch = pixelsPerInch;
    return font;
}

// Gives the document a font unless it has that font already (a new font
// lays the whole equation out again).
void setFont(TKivEqDocument &doc, const Font &font)
{
    if (!(doc.GetFont() == font))
        doc.SetFont(font);
}

} // namespace

TZynRVSymbolItemInfo::TZynRVSymbolItemInfo() = default;

TZynRVSymbolItemInfo::TZynRVSymbolItemInfo(const QString &Markup, int TextStyleNo)
    : FText(Markup), FTextStyleNo(TextStyleNo)
{
    Text = Markup;
}

// The document is left out because it has a single owner. The copied sizes stand until the copy is
// measured or drawn itself.
TZynRVSymbolItemInfo::TZynRVSymbolItemInfo(const TZynRVSymbolItemInfo &Other)
    : RichCustomItem(Other), FText(Other.FText), FTextStyleNo(Other.FTextStyleNo), FWidth(Other.FWidth),
      FHeight(Other.FHeight), FDescent(Other.FDescent)
{
}

TZynRVSymbolItemInfo::~TZynRVSymbolItemInfo() = default;

void TZynRVSymbolItemInfo::SetText(const QString &Markup)
{
    if (Markup == FText)
        return;
    FText = Markup;
    Text = Markup;
    // The old document must go before ApplyTextStyle, which builds one from FText just when there
    // is none. The stored width, height and descent stay those of the old markup until the next
    // layout.
    FDocument.reset();
    ApplyTextStyle();
}

void TZynRVSymbolItemInfo::SetTextStyleNo(int Value)
{
    if (Value == FTextStyleNo)
        return;
    FTextStyleNo = Value;
    ApplyTextStyle();
}

void TZynRVSymbolItemInfo::MakeDocument()
{
    // Built in a local first, so an exception that escapes leaves FDocument as it was. Just
    // TarnwellError leads to the error text; other exceptions pass through to the caller.
    auto doc = std::make_unique<TKivEqDocument>();
    doc->SetInterpretFunctions(true);
    try {
        doc->SetText(FText);
    } catch (const TarnwellError &) {
        // A broken symbol shows that it is broken; the markup is kept.
        doc->Clear();
        doc->SetText(errorMarkup());
    }
    FDocument = std::move(doc);
}

void TZynRVSymbolItemInfo::ApplyTextStyle()
{
    if (!FDocument)
        MakeDocument();
    const RichStyleSheet *sheet = styleSheet();
    if (!sheet || sheet->TextStyles.empty())
        return;
    // An unknown number is drawn in style 0 but stays stored as it is. With 3 styles, number 5
    // uses entry 0 while GetTextStyleNo still returns 5.
    const bool known = FTextStyleNo >= 0 && std::size_t(FTextStyleNo) < sheet->TextStyles.size();
    const RichTextStyle &style = sheet->TextStyles[known ? std::size_t(FTextStyleNo) : 0];
    // The resolution comes from the document's present font, so a change of style does not undo a
    // switch made by draw or measure.
    setFont(*FDocument, fontOfStyle(style, FDocument->GetFont().PixelsPerInch));
}

// Needs an existing document. Since draw calls this too, the stored sizes are in the pixels of
// whichever device was laid out last.
void TZynRVSymbolItemInfo::LayOut(FontMetrics &metrics)
{
    FDocument->SetFontMetricsSource(&metrics);
    FDocument->EnsureLayout();
    FWidth = FDocument->GetWidth();
    FHeight = FDocument->GetHeight();
    FDescent = FDocument->GetDescent();
}

RichItemSize TZynRVSymbolItemInfo::measure(FontMetrics &metrics)
{
    if (!FDocument)
        ApplyTextStyle();
    // Lines are formatted in screen pixels (printing scales them), so a
    // document last drawn on a printer is laid out for the screen again.
    Font font = FDocument->GetFont();
    if (font.PixelsPerInch != Font::kScreenPixelsPerInch) {
        font.PixelsPerInch = Font::kScreenPixelsPerInch;
        FDocument->SetFont(font);
    }
    LayOut(metrics);
    return RichItemSize{FWidth, FHeight, FDescent};
}

void TZynRVSymbolItemInfo::draw(Canvas &canvas, int x, int y, bool selected)
{
    // Drawing does not build the document; measuring or applying the style must have done so
    // before.
    if (!FDocument)
        return;
    // A canvas of another resolution (a printer) gets the equation laid out
    // again at the same point size.
    Font font = FDocument->GetFont();
    const int pixelsPerInch = canvas.GetFont().PixelsPerInch;
    // On a 600 pixels per inch canvas, a document at screen resolution gets a font with 600 here
    // and keeps it afterwards; the next measure sets it back.
    if (font.PixelsPerInch != pixelsPerInch) {
        font.PixelsPerInch = pixelsPerInch;
        FDocument->SetFont(font);
    }
    // With the origin moved to the item's position, the equation and the selection background both
    // start at 0, 0.
    CanvasOriginMove move(canvas, x, y);
    CanvasStateSaver saver(canvas);
    if (!selected) {
        LayOut(canvas.Metrics());
        FDocument->Paint(canvas);
        return;
    }
    const RichStyleSheet *sheet = styleSheet();
    // Selection is shown by lending the document a recoloured font; font keeps the normal colour,
    // at the canvas's resolution, for putting back.
    Font shown = font;
    shown.Color = sheet ? sheet->SelTextColor : clHighlightText;
    FDocument->SetFont(shown);
    // The layout comes before the fill because the rectangle uses the width and height it sets,
    // and the fill comes before Paint so that it lies behind the equation.
    LayOut(canvas.Metrics());
    canvas.SetBrush(Brush{sheet ? sheet->SelColor : clHighlight, BrushStyle::Solid});
    canvas.FillRect(0, 0, FWidth, FHeight);
    try {
        FDocument->Paint(canvas);
    } catch (...) {
        // The document outlives this call, so the normal colour is put back before the exception
        // travels on; otherwise the next unselected drawing would use the selection colour.
        FDocument->SetFont(font);
        throw;
    }
    FDocument->SetFont(font);
}

bool TZynRVSymbolItemInfo::isJump() const
{
    const RichStyleSheet *sheet = styleSheet();
    // Unlike ApplyTextStyle there is no fallback to style 0: an item with an unknown number is no
    // link, even if style 0 is a jump style.
    return sheet && FTextStyleNo >= 0 && std::size_t(FTextStyleNo) < sheet->TextStyles.size()
           && sheet->TextStyles[std::size_t(FTextStyleNo)].Jump;
}

void TZynRVSymbolItemInfo::markStylesInUse(RichStyleUsage &usage) const
{
    RichCustomItem::markStylesInUse(usage);
    usage.markText(FTextStyleNo);
}

void TZynRVSymbolItemInfo::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichCustomItem::renumberStyles(renumbering);
    // Applied directly afterwards, since the same number can stand for another style once the
    // sheet has been renumbered.
    FTextStyleNo = std::max(0, RichStyleRenumbering::map(renumbering.Text, FTextStyleNo));
    ApplyTextStyle();
}

void TZynRVSymbolItemInfo::Register()
{
    RichItemKinds::registerKind(StyleNo, QStringLiteral("TZynRVSymbolItemInfo"),
                                [] { return std::make_unique<TZynRVSymbolItemInfo>(); });
}

std::unique_ptr<TZynRVSymbolItemInfo> TZynRVSymbolItemInfo::ReadXmlTag(const TXMLTag &Node, RichItemList &Data,
                                                                       QString &Text)
{
    // An element without text also yields no item, and Text is then left as the caller passed it.
    if (Node.Name.compare(QLatin1String("zynsym"), Qt::CaseInsensitive) != 0 || Node.Text.isEmpty())
        return nullptr;
    int styleNo = 0;
    if (const TXMLAttr *attr = Node.Attributes.Find(QStringLiteral("textstyle"))) {
        if (const RichStyleSheet *sheet = Data.styleSheet())
            styleNo = std::max(0, sheet->findTextStyle(attr->Value));
    }
    Text = Node.Text;
    return std::make_unique<TZynRVSymbolItemInfo>(Node.Text, styleNo);
}

void TZynRVSymbolItemInfo::WriteXmlTag(const RichItemList &Data, const RichItem &Item, TXMLTag &Node)
{
    const auto *symbol = dynamic_cast<const TZynRVSymbolItemInfo *>(&Item);
    if (!symbol)
        return;
    Node.Name = QStringLiteral("zynsym");
    Node.Text = symbol->GetText();
    const RichStyleSheet *sheet = Data.styleSheet();
    const int no = symbol->GetTextStyleNo();
    // Style 0 and numbers outside the sheet are written without the attribute, and reading turns
    // both into style 0. Others are stored by name, so they can be found again in a sheet with a
    // different order.
    if (no != 0 && sheet && no > 0 && std::size_t(no) < sheet->TextStyles.size())
        Node.Attributes.Add(QStringLiteral("textstyle"), sheet->TextStyles[std::size_t(no)].StyleName);
}
