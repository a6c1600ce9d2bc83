// A homework item keeps the attempt the student sees. A new attempt made in
// the item's place (Try Again, Similar Exercise, Back to Exercise, the page's
// OpenExercise) is the one shown when the student comes back and the one
// recorded when the student leaves; no older attempt is posted after it. A
// leave records the item once. Played through the control as a page sets
// it up, against the local test server.
#include "player/AssignmentFixture.h"

#include <QUrlQuery>

namespace {

// The example homework recording to /submit; item 1 can be the example
// package instead of hw1.xml.
struct Homework : Assignment {
    explicit Homework(bool PackageFirst = false) : Assignment(HomeworkList)
    {
        if (PackageFirst) {
            QFile::copy(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE), QDir(site.dir.path()).filePath("pkg.zip"));
            server.Route(QStringLiteral("/h/item"), QJsonObject{{"item", "1"}},
                         QJsonArray{QJsonObject{{"body_file", "pkg.zip"}}});
        }
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        control->Advise(&sink);
        prompt.AnswerModal = [this](PromptWindow &w) {
            modalKinds.append(w.Kind());
            w.Trigger(modalAnswers.isEmpty() ? w.Default() : modalAnswers.takeFirst());
            return w.Result();
        };
        Assignment::Homework();
        // The package's exercise shows a math image.
        panel().MathServer = server.MathServer();
        Start();
    }
    ~Homework()
    {
        control->Advise(nullptr);
        control->SetSubmitURL(QString());
        prompt.AnswerModal = nullptr;
    }
    // The arrows as the student presses them; an unfinished item is left
    // (No: not completed now).
    void arrow(QPushButton *Button)
    {
        prompt.answers = {PromptAnswer::No};
        QTest::mouseClick(Button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    struct Post {
        QString Item, State, Data, Rand;
    };
    // The posts to /submit, as the server received them.
    QList<Post> posts()
    {
        QList<Post> result;
        for (const QJsonObject &r : server.Requests(QStringLiteral("/submit"))) {
            const QUrlQuery body(r.value("body").toString());
            result.append({body.queryItemValue("item"), body.queryItemValue("state"),
                           body.queryItemValue("data", QUrl::FullyDecoded),
                           QUrlQuery(r.value("query").toString()).queryItemValue("rand")});
        }
        return result;
    }
    QList<Post> postsOf(const QString &Item)
    {
        QList<Post> result;
        for (const Post &p : posts())
            if (p.Item == Item)
                result.append(p);
        return result;
    }
    int resultsPosted() { return int(sink.events.count(QStringLiteral("OnResultsPosted"))); }
    void showAnswersToTheEnd()
    {
        for (int i = 0; i < 20 && control->Problem() && control->Problem()->Run().State != complete; ++i)
            panel().ShowAnswer();
        ASSERT_NE(control->Problem(), nullptr);
        ASSERT_EQ(control->Problem()->Run().State, complete);
    }

    RecordingSink sink;
    QStringList modalAnswers, modalKinds;
};

} // namespace

TEST(HomeworkAttempts, ANewAttemptInTheItemsPlaceIsTheOneKeptShownAndRecorded)
{
    struct Case {
        const char *Name;
        bool Package;
        std::function<void(Homework &)> NewAttempt;
    } cases[] = {
        {"Try Again", false,
         [](Homework &h) {
             h.showAnswersToTheEnd();
             ASSERT_FALSE(h.panel().btnTryAgain->isHidden());
             QTest::mouseClick(h.panel().btnTryAgain, Qt::LeftButton);
         }},
        {"Similar Exercise", true,
         [](Homework &h) {
             h.showAnswersToTheEnd();
             ASSERT_FALSE(h.panel().btnSimilarExercise->isHidden());
             QTest::mouseClick(h.panel().btnSimilarExercise, Qt::LeftButton);
         }},
        {"Back to Exercise", true,
         [](Homework &h) {
             QTest::mouseClick(h.panel().btnLAGuidedSoln, Qt::LeftButton);
             ASSERT_TRUE(h.panel().GuidedInPlace());
             ASSERT_FALSE(h.panel().btnBackToEx->isHidden());
             QTest::mouseClick(h.panel().btnBackToEx, Qt::LeftButton);
         }},
        {"the page's OpenExercise", true, [](Homework &h) { h.control->OpenExercise(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Homework h(c.Package);
        ASSERT_NE(h.control->Problem(), nullptr) << h.panel().LoadErrorText().toStdString();
        c.NewAttempt(h);
        QCoreApplication::processEvents();
        ASSERT_NE(h.control->Problem(), nullptr);
        ASSERT_FALSE(h.panel().GuidedInPlace());
        ASSERT_EQ(h.control->Problem()->Run().State, waitinginput);
        // Made again, it is still the item (the inspector's ExerciseId).
        EXPECT_EQ(h.control->Problem()->ExerciseId, QStringLiteral("-1.-1.101"));
        // The student works on the new attempt and leaves it unfinished.
        h.type(0, QStringLiteral("7"));
        h.arrow(h.panel().btnExArrowRight);
        ASSERT_EQ(h.get("CurQuestion").toInt(), 2);
        ASSERT_FALSE(h.postsOf("1").isEmpty());
        const QString left = h.postsOf("1").last().Data;
        EXPECT_TRUE(left.contains(QLatin1String("value=\"7\""))) << left.toStdString();
        // Back on the item: the attempt left, with its answer and its numbers.
        h.arrow(h.panel().btnExArrowLeft);
        ASSERT_EQ(h.get("CurQuestion").toInt(), 1);
        ASSERT_NE(h.control->Problem(), nullptr);
        EXPECT_EQ(h.control->Problem()->Run().State, waitinginput);
        ASSERT_FALSE(h.fields().isEmpty());
        EXPECT_EQ(h.fields()[0]->GetText(), QStringLiteral("7"));
        EXPECT_EQ(h.control->Problem()->ExerciseId, QStringLiteral("-1.-1.101"));
        EXPECT_FALSE(h.panel().btnCheckAnswer->isHidden());
        // Leaving again records that attempt, not one the student left before.
        const qsizetype before = h.postsOf("1").size();
        h.arrow(h.panel().btnExArrowRight);
        ASSERT_EQ(h.postsOf("1").size(), before + 1);
        const QString again = h.postsOf("1").last().Data;
        // Its answer and its numbers (the review data's time aside).
        const QRegularExpression time(QStringLiteral(" time=\"[^\"]*\""));
        EXPECT_EQ(QString(again).remove(time), QString(left).remove(time));
    }
}

TEST(HomeworkAttempts, OneLeaveIsOneRecordAlsoAfterARetriedPost)
{
    // The arrow's completion check records the unfinished item; the move
    // after it records nothing more: one post (its retry carries the same
    // bytes), one OnResultsPosted.
    for (const bool retried : {false, true}) {
        SCOPED_TRACE(retried ? "the first try answered with a server error" : "taken at once");
        Homework h;
        h.type(0, QStringLiteral("1.5"));
        h.control->Problem()->CheckAnswers();
        ASSERT_TRUE(h.control->Problem()->Run().Answered);
        if (retried)
            h.server.Route(QStringLiteral("/submit"),
                           QJsonArray{QJsonObject{{"status", 500}, {"body", "ERROR"}}, QJsonObject{{"body", "OK"}}});
        const qsizetype before = h.posts().size();
        const int postedBefore = h.resultsPosted();
        h.arrow(h.panel().btnExArrowRight);
        EXPECT_EQ(h.get("CurQuestion").toInt(), 2);
        const QList<Homework::Post> sent = h.posts().mid(before);
        ASSERT_EQ(sent.size(), retried ? 2 : 1);
        EXPECT_EQ(sent.first().Item, QStringLiteral("1"));
        EXPECT_EQ(sent.last().Rand, sent.first().Rand) << "a retry, not a new record";
        EXPECT_EQ(h.resultsPosted(), postedBefore + 1);
        EXPECT_EQ(h.modalKinds, retried ? QStringList{QStringLiteral("server retry")} : QStringList());
        EXPECT_EQ(h.panel().GetItem(0).InProgress, 1);
        // Back and leaving again: the next leave records again, once.
        h.arrow(h.panel().btnExArrowLeft);
        const qsizetype back = h.postsOf("1").size();
        h.arrow(h.panel().btnExArrowRight);
        EXPECT_EQ(h.postsOf("1").size(), back + 1);
    }
}
