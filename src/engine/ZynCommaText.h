// Lists written as one comma-separated text, as the problem file stores its
// tool buttons and question types.
#pragma once

#include <QString>
#include <QStringList>

// Items joined by ","; an item that is empty or holds a blank, a comma or a
// double quote is written in double quotes with inner quotes doubled.
QString ToCommaText(const QStringList &Items);
// The reverse: items are separated by commas and blanks (control characters
// count as blanks); a double-quoted item may hold both.
QStringList FromCommaText(const QString &Text);
