// The rich-text item that shows a small piece of mathematics inline with the
// words (item kind -300): a text in the equation markup, drawn through an
// equation document in the font of a text style. Markup that does not parse
// shows "!!ERROR" but is kept, so the item writes it back unchanged.
//
// Measuring: the view asks for the size with its own font metrics; outside a
// view (ApplyTextStyle) the item measures with the screen's. The item never
// keeps metrics beyond the call that gave them, except as the equation's
// source until the next call that lays it out sets another.
#pragma once

#include "platform/RichCustomItem.h"

#include <QString>
#include <memory>

class TKivEqDocument;
struct RichTextStyle;

class TZynRVSymbolItemInfo : public RichCustomItem {
public:
    static constexpr int StyleNo = -300;

    TZynRVSymbolItemInfo();
    TZynRVSymbolItemInfo(const QString &Markup, int TextStyleNo);
    // A copy takes the markup (a document of its own) and the text style.
    TZynRVSymbolItemInfo(const TZynRVSymbolItemInfo &Other);
    ~TZynRVSymbolItemInfo() override;

    const QString &GetText() const { return FText; }
    // A different markup drops the document and applies the text style
    // (which makes it again); the same markup keeps it.
    void SetText(const QString &Markup);
    int GetTextStyleNo() const { return FTextStyleNo; }
    void SetTextStyleNo(int Value);
    // Makes the document when there is none, gives it the font of the text
    // style (style 0 for a number the sheet does not hold) and takes its
    // width, height and descent.
    virtual void ApplyTextStyle();

    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    int GetDescent() const { return FDescent; }
    // The equation (made on first use).
    TKivEqDocument &Document();

    int styleNo() const override { return StyleNo; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
    bool isJump() const override;
    // In a document the item takes the font of its text style.
    void inserted() override { ApplyTextStyle(); }
    RichItemSize measure(FontMetrics &metrics) override;
    void draw(Canvas &canvas, int x, int y, bool selected) override;

    // Registers the kind with the rich-text item registry (at start-up).
    static void Register();

private:
    void MakeDocument();
    // Font and layout with the given metrics; updates the size fields.
    void LayOut(FontMetrics *metrics);
    const RichTextStyle *TextStyle() const;

    int FWidth = 0;
    int FHeight = 0;
    int FDescent = 0;
    int FTextStyleNo = 0;
    QString FText;
    std::unique_ptr<TKivEqDocument> FDocument;
};
