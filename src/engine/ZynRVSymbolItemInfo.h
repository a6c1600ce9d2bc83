// A small piece of mathematics inline with the words of rich text (item kind
// -300): the item holds equation markup and draws it through an equation
// document in the font of a text style, on the text's baseline.
//
// The document is made when the item first needs it (applying the text
// style, measuring): markup the equation reader refuses shows "!!ERROR"
// instead, while the item keeps its markup and writes it back unchanged.
// Measuring happens when the rich view asks for the item's size, with the
// view's font metrics and in screen pixels; drawing lays the equation out
// again only when the canvas measures differently (a printer's resolution,
// other metrics).
//
// In rich-text XML the item is the element "zynsym": its text is the markup,
// and the attribute "textstyle" names the text style when it is not style 0.
#pragma once

#include "platform/RichCustomItem.h"

#include <QString>
#include <memory>

class FontMetrics;
class RichItemList;
class TKivEqDocument;
class TXMLTag;

class TZynRVSymbolItemInfo : public RichCustomItem {
public:
    static constexpr int StyleNo = -300;

    // An item without markup in text style 0 (for the item registry).
    TZynRVSymbolItemInfo();
    TZynRVSymbolItemInfo(const QString &Markup, int TextStyleNo);
    // Copies the markup, the text style and the placement; the copy makes
    // its own document.
    TZynRVSymbolItemInfo(const TZynRVSymbolItemInfo &Other);
    ~TZynRVSymbolItemInfo() override;

    const QString &GetText() const { return FText; }
    // A new markup drops the document; the next use reads the markup again.
    void SetText(const QString &Markup);
    int GetTextStyleNo() const { return FTextStyleNo; }
    void SetTextStyleNo(int Value);
    // Makes the document when there is none and gives it the font of text
    // style TextStyleNo (style 0 for a number the sheet does not hold; the
    // equation's own default font without a sheet).
    virtual void ApplyTextStyle();

    // The size found by the last measuring (zero before).
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Descent() const { return FDescent; }
    // The equation the item draws; none before its first use.
    const TKivEqDocument *Document() const { return FDocument.get(); }

    int styleNo() const override { return StyleNo; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
    void inserted() override { ApplyTextStyle(); }
    // A link when its text style is a jump style.
    bool isJump() const override;
    RichItemSize measure(FontMetrics &metrics) override;
    void draw(Canvas &canvas, int x, int y, bool selected) override;

    // Registers the kind with the rich-text item registry (at start-up).
    static void Register();

    // The rich-text XML form. ReadXmlTag makes an item of a "zynsym" element
    // (none for any other element) and sets Text to its markup; the text
    // style is looked up by name in Data's style sheet, 0 without the
    // attribute or for a name the sheet lacks. WriteXmlTag names Node
    // "zynsym" and fills it from a symbol item; it leaves Node alone for any
    // other item.
    static std::unique_ptr<TZynRVSymbolItemInfo> ReadXmlTag(const TXMLTag &Node, RichItemList &Data, QString &Text);
    static void WriteXmlTag(const RichItemList &Data, const RichItem &Item, TXMLTag &Node);

private:
    void MakeDocument();
    // Lays the equation out with `metrics` and takes its size.
    void LayOut(FontMetrics &metrics);

    QString FText;
    int FTextStyleNo = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FDescent = 0;
    std::unique_ptr<TKivEqDocument> FDocument;
};
