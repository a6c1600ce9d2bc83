#include "engine/ZynRVSymbolItemInfo.h"

#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/RichItemKinds.h"
#include "platform/RichStyleSheet.h"

TZynRVSymbolItemInfo::TZynRVSymbolItemInfo()
{
    VAlign = RichVAlign::Baseline;
}

TZynRVSymbolItemInfo::TZynRVSymbolItemInfo(const QString &Markup, int TextStyleNo)
    : FTextStyleNo(TextStyleNo), FText(Markup)
{
    // The text style is applied once the item is in a document (inserted),
    // where its style sheet is.
    VAlign = RichVAlign::Baseline;
}

TZynRVSymbolItemInfo::TZynRVSymbolItemInfo(const TZynRVSymbolItemInfo &Other)
    : RichCustomItem(Other), FWidth(Other.FWidth), FHeight(Other.FHeight), FDescent(Other.FDescent),
      FTextStyleNo(Other.FTextStyleNo), FText(Other.FText)
{
}

TZynRVSymbolItemInfo::~TZynRVSymbolItemInfo() = default;

void TZynRVSymbolItemInfo::SetText(const QString &Markup)
{
    if (Markup == FText)
        return;
    FText = Markup;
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
    FDocument = std::make_unique<TKivEqDocument>();
    FDocument->SetInterpretFunctions(true);
    try {
        FDocument->SetText(FText);
    } catch (const TarnwellError &) {
        // A broken symbol shows that it is broken; its markup stays as it was.
        FDocument->SetText(QStringLiteral("!!ERROR"));
    }
}

TKivEqDocument &TZynRVSymbolItemInfo::Document()
{
    if (!FDocument)
        MakeDocument();
    return *FDocument;
}

const RichTextStyle *TZynRVSymbolItemInfo::TextStyle() const
{
    const RichStyleSheet *sheet = styleSheet();
    return sheet ? &sheet->textStyleAt(FTextStyleNo) : nullptr;
}

void TZynRVSymbolItemInfo::LayOut(FontMetrics *metrics)
{
    TKivEqDocument &doc = Document();
    doc.SetFontMetricsSource(metrics);
    // Sizes are screen pixels; drawing on a canvas of another resolution
    // lays the equation out again for that canvas (see draw).
    Font font = doc.GetFont();
    if (const RichTextStyle *style = TextStyle())
        font = textStyleFont(*style);
    font.PixelsPerInch = Font::kScreenPixelsPerInch;
    if (!(font == doc.GetFont()))
        doc.SetFont(font);
    doc.EnsureLayout();
    FWidth = doc.GetWidth();
    FHeight = doc.GetHeight();
    FDescent = doc.GetDescent();
}

void TZynRVSymbolItemInfo::ApplyTextStyle()
{
    LayOut(nullptr);
}

RichItemSize TZynRVSymbolItemInfo::measure(FontMetrics &metrics)
{
    LayOut(&metrics);
    return RichItemSize{FWidth, FHeight, FDescent};
}

void TZynRVSymbolItemInfo::draw(Canvas &canvas, int x, int y, bool selected)
{
    if (!FDocument)
        return;
    TKivEqDocument &doc = *FDocument;
    doc.SetFontMetricsSource(&canvas.Metrics());
    // A canvas of another resolution (a printer's) gets the equation laid
    // out for it, at the same point size.
    if (doc.GetFont().PixelsPerInch != canvas.GetFont().PixelsPerInch) {
        Font font = doc.GetFont();
        font.PixelsPerInch = canvas.GetFont().PixelsPerInch;
        doc.SetFont(font);
    }
    CanvasOriginMove move(canvas, x, y);
    CanvasStateSaver saver(canvas);
    const TColor color = doc.GetFont().Color;
    const RichStyleSheet *sheet = styleSheet();
    if (selected && sheet) {
        canvas.SetBrush(Brush{sheet->SelColor, BrushStyle::Solid});
        Font font = doc.GetFont();
        font.Color = sheet->SelTextColor;
        doc.SetFont(font);
        canvas.FillRect(0, 0, FWidth, FHeight);
    }
    canvas.SetBrushStyle(BrushStyle::Clear);
    doc.Paint(canvas);
    if (selected && sheet) {
        Font font = doc.GetFont();
        font.Color = color;
        doc.SetFont(font);
    }
}

bool TZynRVSymbolItemInfo::isJump() const
{
    const RichStyleSheet *sheet = styleSheet();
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
    FTextStyleNo = std::max(0, RichStyleRenumbering::map(renumbering.Text, FTextStyleNo));
    ApplyTextStyle();
}

void TZynRVSymbolItemInfo::Register()
{
    RichItemKinds::registerKind(StyleNo, QStringLiteral("TZynRVSymbolItemInfo"),
                                [] { return std::make_unique<TZynRVSymbolItemInfo>(); });
}
