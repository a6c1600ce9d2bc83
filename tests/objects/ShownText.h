// What a rich view shows, as text: paragraphs on lines of their own, table
// cells separated by " | " and rows by " / ", and each embedded control by
// what it shows (an equation label's text, a label's text), in brackets.
#pragma once

#include "equation/KivEqLabel.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichItemList.h"
#include "platform/RichTableItem.h"

#include <QLabel>

inline QString ShownText(const RichItemList &List)
{
    QString text;
    for (int i = 0; i < List.count(); ++i) {
        const RichItem *item = List.item(i);
        if (i > 0 && (!item->SameAsPrev || item->BR))
            text += QLatin1Char('\n');
        if (const auto *table = dynamic_cast<const RichTableItem *>(item)) {
            QStringList rows;
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->colCount(); ++c)
                    if (const RichTableCell *cell = table->cell(r, c))
                        cells.append(ShownText(*cell));
                rows.append(cells.join(QStringLiteral(" | ")));
            }
            text += rows.join(QStringLiteral(" / "));
        } else if (const auto *control = dynamic_cast<const RichControlItem *>(item)) {
            QWidget *w = control->Control ? control->Control->widget() : nullptr;
            if (const auto *label = dynamic_cast<const TKivEqLabel *>(w))
                text += QLatin1Char('[') + label->GetText() + QLatin1Char(']');
            else if (const auto *plain = qobject_cast<const QLabel *>(w))
                text += QLatin1Char('[') + plain->text() + QLatin1Char(']');
            else
                text += QStringLiteral("[control]");
        } else {
            text += item->Text;
        }
    }
    return text;
}
