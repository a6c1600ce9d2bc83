/*
 * Converts between a list and its one-line text. ToCommaText quotes whatever FromCommaText would
 * otherwise split or drop, so a written list reads back item for item.
 */
#include "engine/ZynCommaText.h"

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString ToCommaText(const QStringList &Items)
{
    QString result;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        if (i > 0)
            result += QLatin1Char(',');
        const QString &item = Items[i];
        // Without quotes, a list holding one empty item would read back as an empty list.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (isBlank(c) || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString escaped = item;
            escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
            result += QLatin1Char('"') + escaped + QLatin1Char('"');
        } else {
            result += item;
        }
    }
    return result;
}

QStringList FromCommaText(const QString &Text)
{
    QStringList items;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n && isBlank(Text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (Text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one, so "a""b" gives a"b; a single quote closes
                    // the item. An unclosed item runs to the end of the text.
                    if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            while (i < n && !isBlank(Text[i]) && Text[i] != QLatin1Char(','))
                item += Text[i++];
        }
        items.append(item);
        while (i < n && isBlank(Text[i]))
            ++i;
        // The comma is optional after blanks: "a b" gives two items, while "a,,b" gives three, the
        // middle one empty.
        if (i < n && Text[i] == QLatin1Char(',')) {
            ++i;
            while (i < n && isBlank(Text[i]))
                ++i;
            if (i == n)
                items.append(QString()); // a trailing comma ends with an empty item
        }
    }
    return items;
}
