// The problem's side of rich text: loading step texts and other rich texts
// into views with the problem's handlers for embedded objects and symbols,
// and writing a view back as rich-text XML.
#include "engine/ZynProblem.h"

#include "engine/RVXMLBase.h"
#include "engine/RVUtils.h"
#include "engine/RichViewXML.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "equation/KivEqSymbolW.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "platform/Win1252.h"

namespace {

// The Symbol-font character of an old "symbol" element as the entity of the
// equation symbol with that code, or nothing.
QString symbolEntity(const QString &text)
{
    if (text.isEmpty())
        return {};
    const int code = win1252::fromUnicode(text.front());
    int index = -1;
    if (code < 0 || !FindEqSymbolByCode(static_cast<unsigned char>(code), index))
        return {};
    return QLatin1Char('&') + QString::fromLatin1(EqSymbolEntry(index).Entity) + QLatin1Char(';');
}

} // namespace

std::unique_ptr<RichItem> TZynProblem::LoadSymbolTag(const TXMLTag &Tag, RichItemList &Data, QString &Text) const
{
    QString markup;
    if (Tag.Name.compare(QLatin1String("symbol"), Qt::CaseInsensitive) == 0)
        markup = symbolEntity(Tag.Text);
    else if (Tag.Name.compare(QLatin1String("zynsym"), Qt::CaseInsensitive) == 0)
        markup = Tag.Text;
    if (markup.isEmpty())
        return nullptr;
    // A style name the sheet does not hold gives style 0, never a number
    // beyond the sheet.
    int style = 0;
    if (const TXMLAttr *attr = Tag.Attributes.Find(QStringLiteral("textstyle"))) {
        const RichStyleSheet *sheet = Data.styleSheet();
        style = std::max(0, sheet ? FindTextStyleByName(*sheet, attr->Value) : 0);
    }
    Text = markup;
    return std::make_unique<TZynRVSymbolItemInfo>(markup, style);
}

void TZynProblem::SaveSymbolItem(const RichItem &Item, TXMLTag &Node) const
{
    const auto *symbol = dynamic_cast<const TZynRVSymbolItemInfo *>(&Item);
    if (!symbol)
        return;
    Node.Name = QStringLiteral("zynsym");
    Node.Text = symbol->GetText();
    const int style = symbol->GetTextStyleNo();
    const RichStyleSheet *sheet = Item.styleSheet();
    if (style != 0 && sheet && style > 0 && std::size_t(style) < sheet->TextStyles.size())
        Node.Attributes.Add(QStringLiteral("textstyle"), sheet->TextStyles[std::size_t(style)].StyleName);
}

int TZynProblem::LoadStepText(RichView &View, const QString &Text, bool Format, TZynNewLineMode Mode)
{
    RichDocument &doc = View.document();
    TRichViewXML reader;
    reader.RichView = &doc;
    reader.OnUnknownTag = [this](const TXMLTag &Tag, RichItemList &Data, int, QString &ItemText) {
        return LoadSymbolTag(Tag, Data, ItemText);
    };
    int start = doc.count();
    // An editing view holds one text at a time.
    if (!View.isReadOnly()) {
        View.clear();
        start = 0;
    }
    if (start > 0 && Mode == addblank) {
        doc.addEmptyParagraph();
        ++start;
    }
    reader.LoadFromString(Text);
    if (start > 0 && Mode == sameline && doc.count() > start) {
        RichItem *first = doc.item(start);
        first->SameAsPrev = true;
        first->BR = false;
        first->ParaNo = doc.item(start - 1)->ParaNo;
    }
    if (Format)
        View.format();
    return start;
}

void TZynProblem::LoadRichText(RichView &View, const QString &Text)
{
    if (!Text.isEmpty()) {
        TRichViewXML reader;
        reader.RichView = &View.document();
        reader.OnUnknownTag = [this](const TXMLTag &Tag, RichItemList &Data, int, QString &ItemText) {
            return LoadSymbolTag(Tag, Data, ItemText);
        };
        reader.LoadFromString(Text);
    }
    View.format();
}

QString TZynProblem::SaveRichText(RichView &View)
{
    MakeStyleNamesUnique(&View.richStyleSheet());
    TRichViewXML writer;
    writer.RichView = &View.document();
    writer.SaveBackground = false;
    writer.SaveStyles = false;
    writer.SaveStyleNames = true;
    writer.UseStyleNames = true;
    writer.OnUnknownItem = [this](const RichItemList &, int, const RichItem &Item, TXMLTag &Node) {
        SaveSymbolItem(Item, Node);
    };
    return writer.SaveToString();
}
