// A homework played by the control as a page sets it up against the local
// test server, its first item a document of the test's: what each check
// posts (read from the server's log), the score OnResultsPosted hands on, and
// what the bar and the status line say.
#pragma once

#include "player/AssignmentFixture.h"

#include <QUrlQuery>

namespace {

const QByteArray PartialList = "<HomeworkResults partialcredit='1'><ex id='101' points='2' title='Unit prices'/>"
                               "<ex id='102' points='2'/><ex id='103' points='1'/></HomeworkResults>";

// The example homework whose first item is Item1 (with its review data
// Review when given), with or without partial credit; records go to /submit
// and a page listens to the events.
struct ScoredHomework : Assignment {
    explicit ScoredHomework(const QByteArray &Item1, bool PartialCredit = true, const QByteArray &Review = {})
        : Assignment(PartialCredit ? PartialList : HomeworkList)
    {
        site.Write(QStringLiteral("hw1.xml"), Item1);
        if (!Review.isEmpty())
            server.Route(QStringLiteral("/h/results"), QJsonObject{{"item", "1"}},
                         QJsonArray{QJsonObject{{"body", QString::fromUtf8(Review)}}});
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        control->Advise(&sink);
        Homework();
        Start();
    }
    ~ScoredHomework()
    {
        control->Advise(nullptr);
        control->SetSubmitURL(QString());
    }
    // Check Answer, as the student clicks it.
    void check()
    {
        ASSERT_TRUE(panel().btnCheckAnswer->isEnabled());
        QTest::mouseClick(panel().btnCheckAnswer, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The records posted, in order, as form text.
    QStringList posts()
    {
        QStringList bodies;
        for (const QJsonObject &p : server.Requests(QStringLiteral("/submit")))
            bodies.append(p.value("body").toString());
        return bodies;
    }
    // The value of Name in the last record posted.
    QString last(const char *Name)
    {
        const QStringList all = posts();
        return all.isEmpty() ? QStringLiteral("(nothing posted)")
                             : QUrlQuery(all.last()).queryItemValue(QLatin1String(Name), QUrl::FullyDecoded);
    }
    // The score the last OnResultsPosted handed on.
    QString event()
    {
        for (qsizetype i = sink.events.size() - 1; i >= 0; --i)
            if (sink.events[i] == QLatin1String("OnResultsPosted"))
                return sink.args[i].value(1).toString();
        return QStringLiteral("(no event)");
    }
    QString bar() { return panel().lblCompleted->text(); }
    QString status() { return panel().lblStatus->text(); }

    RecordingSink sink;
};

} // namespace
