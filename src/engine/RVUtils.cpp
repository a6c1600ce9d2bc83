/*
 * Looks up text styles, visits the controls embedded in a rich document and escapes text for its
 * XML. Iterate resets the stop flag and runs BeforeIterate, then Walk recurses through items and
 * table cells, handing each control to VisitControl.
 */
#include "engine/RVUtils.h"

#include "engine/RVXMLBase.h"
#include "engine/ZynRVControlItemInfo.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"

int FindTextStyleByName(const RichStyleSheet &Style, const QString &Name)
{
    return Style.findTextStyle(Name);
}

void TRVControlIterator::Iterate(RichDocument &View)
{
    FView = &View;
    FStop = false;
    BeforeIterate();
    Walk(View);
}

void TRVControlIterator::Walk(RichItemList &Data)
{
    for (int i = 0; i < Data.count() && !FStop; ++i) {
        RichItem *item = Data.item(i);
        const int kind = item->styleNo();
        auto *control = dynamic_cast<RichControlItem *>(item);
        if (control && (kind == RichItemKind::Control || kind == TZynRVControlItemInfo::StyleNo)) {
            // Set before the visit; inside a table this is the cell's own list, and the index
            // counts within it.
            FData = &Data;
            FItemNo = i;
            VisitControl(*control);
        } else if (auto *table = dynamic_cast<RichTableItem *>(item)) {
            for (int r = 0; r < table->rowCount() && !FStop; ++r)
                for (int c = 0; c < table->colCount() && !FStop; ++c)
                    if (RichTableCell *cell = table->cell(r, c))
                        Walk(*cell);
        }
    }
}

void TRVControlRenamer::VisitControl(RichControlItem &Item)
{
    if (Item.Text.compare(FOldName, Qt::CaseInsensitive) == 0)
        Item.Text = FNewName;
}

QString EscapeRichXmlText(const QString &Text)
{
    // The replacement must follow the encoding, which would otherwise escape the inserted tags.
    return EncodeXMLText(Text).replace(QLatin1String("&#13;&#10;"), QLatin1String("</text><text>"));
}
