/*
 * Reads reply texts and scrambles bodies in functions that share no state. A reply's caller also
 * says whether the transfer was complete, and an incomplete one gives an empty result before its
 * text is looked at.
 */
#include "player/ServerReply.h"

#include <QRegularExpression>
#include <QStringList>

QByteArray ScrambleBody(const QByteArray &Body, unsigned char Key)
{
    QByteArray result = Body;
    for (char &c : result)
        c = char(static_cast<unsigned char>(c) ^ Key);
    return result;
}

QStringList ReplyLines(const QString &Reply)
{
    // CR LF comes first, so "a\r\nb" gives two lines; with the single characters tried first, an
    // empty line would appear between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return Reply.split(breaks);
}

TResultReply ReadResultReply(const QString &Reply, bool Complete)
{
    TResultReply r;
    if (!Complete)
        return r;
    if (Reply.startsWith(QLatin1String("ERROR:HANDEDIN"))) {
        r.HandedIn = true;
        return r;
    }
    if (!Reply.startsWith(QLatin1String("OK")))
        return r;
    r.Accepted = true;
    const QStringList lines = ReplyLines(Reply);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("TIMESPENT:"))) {
            bool ok = false;
            // "TIMESPENT:95" gives 95; for "95s" or a number beyond int, ok is false and TimeSpent
            // stays unset.
            const int seconds = line.mid(10).toInt(&ok, 10);
            if (ok)
                r.TimeSpent = seconds;
        } else if (line.startsWith(QLatin1String("TIME:"))) {
            r.HandInTime = line.mid(5);
        }
    }
    return r;
}

QString ReadGraphReply(const QString &Reply, bool Complete)
{
    if (!Complete)
        return QString();
    const QStringList lines = ReplyLines(Reply);
    if (lines.size() < 2 || lines[0] != QLatin1String("OK"))
        return QString();
    return lines[1];
}

bool IsQuestionHeader(const QString &Text)
{
    return Text.startsWith(QLatin1String("<rvxml>"));
}
