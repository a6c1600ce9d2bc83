/*
 * Turns an equation tree into one line by recursion: leaf nodes answer with their own text, and a
 * list joins what its children return. A node that is neither a handled leaf nor a list gives an
 * empty string, so it drops out of the line unnoticed.
 */
#include "equation/KivEqShownText.h"

#include "equation/KivEqABS.h"
#include "equation/KivEqChar.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqList.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqSqrt.h"
#include "equation/KivEqSymbolW.h"
#include "equation/KivEqText.h"

#include <QStringList>

QString EqShownText(const TKivEqNode &Node)
{
    if (const auto *text = dynamic_cast<const TKivEqText *>(&Node))
        return text->Text();
    if (const auto *ch = dynamic_cast<const TKivEqChar *>(&Node))
        return ch->CharText();
    if (const auto *op = dynamic_cast<const TKivEqOp *>(&Node))
        return op->GlyphText();
    if (const auto *symbol = dynamic_cast<const TKivEqSymbolW *>(&Node))
        return symbol->GetUnicodeText();
    const auto *list = dynamic_cast<const TKivEqList *>(&Node);
    if (!list)
        return QString();
    QStringList parts;
    for (int i = 0; i < list->GetCount(); ++i)
        parts << EqShownText(*list->GetChild(i));
    // The slash needs exactly two parts; a divide with another count falls through to the plain
    // join at the end.
    if (dynamic_cast<const TKivEqDivide *>(&Node) && parts.size() == 2)
        return parts[0] + QLatin1Char('/') + parts[1];
    if (dynamic_cast<const TKivEqSqrt *>(&Node))
        return QChar(0x221A) + parts.join(QString());
    if (dynamic_cast<const TKivEqABS *>(&Node))
        return QLatin1Char('|') + parts.join(QString()) + QLatin1Char('|');
    return parts.join(QString());
}
