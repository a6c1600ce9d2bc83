// A homework played by the control as a page sets it up against the local
// test server, its first item a document of the test's: what each check
// posts (read from the server's log), the score OnResultsPosted hands on, and
// what the bar and the status line say. The same document can be played
// alone or as a test's first item.
#pragma once

#include "player/AssignmentFixture.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QByteArray PartialList = "<HomeworkResults partialcredit='1'><ex id='101' points='2' title='Unit prices'/>"
                               "<ex id='102' points='2'/><ex id='103' points='1'/></HomeworkResults>";

// How an item is played: alone from a local file as the player program
// plays it (its review data in a file beside it), or as the first item of
// the example homework or of the example test.
enum class PlayedAs { Alone, Homework, Test };

inline const char *PlayedAsName(PlayedAs As)
{
    return As == PlayedAs::Alone ? "alone" : As == PlayedAs::Homework ? "as a homework item" : "as a test item";
}

// The example homework whose first item is Item1 (with its review data
// Review when given), with or without partial credit; records go to /submit
// and a page listens to the events. Played alone or as a test item instead
// when As says so.
struct ScoredHomework : Assignment {
    explicit ScoredHomework(const QByteArray &Item1, bool PartialCredit = true, const QByteArray &Review = {},
                            PlayedAs As = PlayedAs::Homework)
        : Assignment(As == PlayedAs::Test ? TestList : PartialCredit ? PartialList : HomeworkList), as(As)
    {
        const char *first = As == PlayedAs::Test ? "test1.xml" : As == PlayedAs::Alone ? "alone.xml" : "hw1.xml";
        site.Write(QLatin1String(first), Item1);
        if (As == PlayedAs::Alone) {
            reviewFile = QDir(site.dir.path()).filePath(QStringLiteral("review.xml"));
            if (!Review.isEmpty())
                site.Write(QStringLiteral("review.xml"), Review);
            control->Advise(&sink);
            control->GetNavigationListURL.clear();
            control->ReviewDataFile = reviewFile;
            const QString url = QUrl::fromLocalFile(QDir(site.dir.path()).filePath(QLatin1String(first))).toString();
            control->AllowLocalURL(url);
            control->SetSource(url);
            Start();
            return;
        }
        if (!Review.isEmpty())
            server.Route(As == PlayedAs::Test ? QStringLiteral("/t/results") : QStringLiteral("/h/results"),
                         QJsonObject{{"item", "1"}}, QJsonArray{QJsonObject{{"body", QString::fromUtf8(Review)}}});
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        control->Advise(&sink);
        if (As == PlayedAs::Test)
            Test();
        else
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
    // The records posted, in order, as form text (a test's as the server
    // unscrambled them).
    QStringList posts() { return postedBodies(); }
    // The value of Name in the last record posted; played alone, the review
    // data its records wrote for "data".
    QString last(const char *Name)
    {
        if (as == PlayedAs::Alone) {
            QFile saved(reviewFile);
            return qstrcmp(Name, "data") == 0 && saved.open(QIODevice::ReadOnly) ? QString::fromUtf8(saved.readAll())
                                                                                : QStringLiteral("(nothing posted)");
        }
        const QStringList all = posts();
        return all.isEmpty() ? QStringLiteral("(nothing posted)")
                             : QUrlQuery(all.last()).queryItemValue(QLatin1String(Name), QUrl::FullyDecoded);
    }
    // Submit Test, as the student clicks it, Yes to the incomplete
    // questions; true when the summary shows.
    bool handIn()
    {
        prompt.answers = {PromptAnswer::Yes};
        panel().btnSubmitTest->click();
        return panel().SummaryPage() && !control->Problem();
    }
    // The value of Name in the first record posted for item 1; played
    // alone, the review data its records wrote for "data".
    QString item1(const char *Name)
    {
        if (as == PlayedAs::Alone)
            return last(Name);
        for (const QString &body : posts()) {
            const QUrlQuery q(body);
            if (q.queryItemValue(QStringLiteral("item")) == QStringLiteral("1"))
                return q.queryItemValue(QLatin1String(Name), QUrl::FullyDecoded);
        }
        return QStringLiteral("(not posted)");
    }
    // Every feedback box from now on, its text kept in Boxes, answered with
    // its default button.
    void keepBoxes(QStringList &Boxes)
    {
        prompt.AnswerModal = [&Boxes](PromptWindow &w) {
            Boxes.append(w.Text());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
    }
    // Check Answer on an answer that is right: the problem complete, one box
    // (kept in Boxes) that says nothing of "Sorry", and its one point earned.
    void checkedRight(QStringList &Boxes)
    {
        keepBoxes(Boxes);
        check();
        ASSERT_EQ(control->Problem()->Run().State, complete) << Boxes.join('\n').toStdString();
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_FALSE(Boxes[0].contains(QLatin1String("Sorry"))) << Boxes[0].toStdString();
        EXPECT_EQ(control->Problem()->GetEarnedPoints(), 1);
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
    PlayedAs as;
    QString reviewFile;
};

} // namespace
