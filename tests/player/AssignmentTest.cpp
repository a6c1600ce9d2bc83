// Assignments played by the control as a page sets it up, against the local
// test server: the navigation list with its retries, test, homework and
// exercise-list items fetched by their addresses, the moves between them
// with their completion questions, the records of each mode, the hand-in and
// the summary page. Nothing stands in for a part of the player.
#include "player/AssignmentFixture.h"
#include "player/PlayerProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

TEST(Assignments, ListFailuresAskToRetryThenShowTheLoadErrorPage)
{
    const PromptAnswer R = PromptAnswer::Retry, C = PromptAnswer::Cancel;
    struct Row {
        QList<PromptAnswer> Answers;
        int Requests;
        QStringList Texts;
    } rows[] = {
        {{R, R, R}, 3, {Trouble, Trouble, Trouble, TroubleFinal}},
        {{C}, 1, {Trouble}},
        {{R, C}, 2, {Trouble, Trouble}},
    };
    for (const Row &r : rows) {
        Assignment a(TestList);
        a.server.Route(QStringLiteral("/list.xml"), QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>no</html>"}}});
        a.Test();
        a.prompt.answers = r.Answers;
        a.Start();
        EXPECT_EQ(a.prompt.texts, r.Texts);
        EXPECT_EQ(a.server.Requests(QStringLiteral("/list.xml")).size(), r.Requests);
        EXPECT_TRUE(a.control->LoadFailed());
        EXPECT_TRUE(a.loadError());
        EXPECT_EQ(a.control->Problem(), nullptr);
    }
    // A list that is not XML is a failed attempt too; Try Again reads it anew.
    Assignment a(TestList);
    a.server.Route(QStringLiteral("/list.xml"),
                   QJsonArray{QJsonObject{{"body", "<results/>"}}, QJsonObject{{"body_file", "list.xml"}}});
    a.Test();
    a.Start();
    EXPECT_EQ(a.prompt.texts, QStringList{Trouble});
    EXPECT_TRUE(a.control->LoadErrorText().contains(QLatin1String("unknown root node <results>")));
    a.control->ReloadCurrent();
    EXPECT_FALSE(a.control->LoadFailed());
    EXPECT_EQ(a.title(), QStringLiteral("Break-even units"));
}

TEST(Assignments, TestItemsComeOnceByTheirAddressesAndKeepTheirAnswers)
{
    Assignment a(TestList);
    a.control->ServerParams = QStringLiteral("s=2");
    a.Test(QStringLiteral("?x=1"));
    a.put("CurQuestion", 2); // before the content: the test opens there
    a.Start();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 2);
    EXPECT_EQ(a.get("ExerciseId").toInt(), 2) << "in test mode the current index + 1";
    EXPECT_EQ(a.title(), QStringLiteral("Average cost"));
    EXPECT_EQ(a.control->Problem()->ExerciseId, QStringLiteral("-1.-1.202"));
    a.type(0, QStringLiteral("8"));
    a.go(1);
    EXPECT_TRUE(a.prompt.texts.isEmpty()) << "a move to the same item asks and posts nothing";
    a.prompt.answers = {PromptAnswer::Yes};
    a.control->PreviousExercise();
    EXPECT_EQ(a.prompt.texts, QStringList{TestIncomplete});
    EXPECT_EQ(a.title(), QStringLiteral("Average cost")) << "Yes: the student completes it first";
    a.prompt.answers = {PromptAnswer::No};
    a.control->PreviousExercise();
    EXPECT_EQ(a.title(), QStringLiteral("Break-even units"));
    EXPECT_EQ(a.control->Problem()->ExerciseId, QStringLiteral("4.2.201"));
    a.go(1);
    ASSERT_EQ(a.fields().size(), 2);
    EXPECT_EQ(a.fields()[0]->GetText(), QStringLiteral("8")) << "the item came back from its slot";
    EXPECT_EQ(a.queries(QStringLiteral("/t/item")),
              (QStringList{QStringLiteral("x=1&s=2&item=2"), QStringLiteral("x=1&s=2&item=1")}));
    EXPECT_EQ(a.queries(QStringLiteral("/t/results")),
              (QStringList{QStringLiteral("s=2&item=2"), QStringLiteral("s=2&item=1")}));
    // The record of the half-answered item: partial credit of its points.
    EXPECT_DOUBLE_EQ(a.panel().GetItem(1).Score, 1);
    EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("1 of 3 completed"));
    EXPECT_EQ(a.panel().lblStats->text(), QStringLiteral("This question is worth 2 pts"));
    EXPECT_EQ(a.panel().lblCurQuestion->text(), QStringLiteral("2 of 3"));
}

TEST(Assignments, TestStartsAreKeptInsideTheList)
{
    struct Row {
        int Put;
        int Opened;
    } rows[] = {{8, 3}, {-2, 1}, {1, 1}};
    for (const Row &r : rows) {
        Assignment a(TestList);
        a.Test();
        a.put("CurQuestion", r.Put);
        a.Start();
        EXPECT_EQ(a.get("CurQuestion").toInt(), r.Opened) << r.Put;
    }
}

TEST(Assignments, SubmitTestAsksAboutIncompleteQuestionsAndShowsTheSummary)
{
    Assignment a(TestList);
    a.Test();
    RecordingSink sink;
    a.control->Advise(&sink);
    a.Start();
    a.type(0, QStringLiteral("20"));
    a.type(1, QStringLiteral("30"));
    a.prompt.answers = {PromptAnswer::No};
    a.panel().SubmitTest();
    EXPECT_EQ(a.prompt.texts, QStringList{QStringLiteral(
                                  "You still have 2 incomplete questions.  Are you sure you want to submit your test?")});
    EXPECT_EQ(a.get("CurQuestion").toInt(), 1) << "No keeps the test going";
    EXPECT_EQ(a.panel().GetItem(0).Score, 2);
    a.go(1);
    a.type(0, QStringLiteral("8"));
    a.type(1, QStringLiteral("7"));
    a.prompt.texts.clear();
    a.prompt.answers = {PromptAnswer::Yes};
    sink.events.clear();
    a.panel().btnSubmitTest->click();
    EXPECT_EQ(a.prompt.texts, QStringList{QStringLiteral(
                                  "You still have 1 incomplete question.  Are you sure you want to submit your test?")});
    EXPECT_TRUE(sink.events.contains(QStringLiteral("OnSubmitTest")));
    EXPECT_EQ(a.get("CurQuestion").toInt(), 0) << "the summary page";
    EXPECT_EQ(a.control->Problem(), nullptr);
    EXPECT_TRUE(a.get("ReviewMode").toBool());
    TfrmTestSummary *summary = a.panel().SummaryPage();
    ASSERT_NE(summary, nullptr);
    // 2 of 2, 1 of 2 (partial credit), not attempted 1.
    EXPECT_EQ(summary->fldScore->text(), QStringLiteral("60% (3 of 5 pts)"));
    EXPECT_EQ(summary->fldCorrect->text(), QStringLiteral("1"));
    EXPECT_EQ(summary->fldIncomplete->text(), QStringLiteral("1"));
    EXPECT_EQ(summary->fldPartialCredit->text(), QStringLiteral("1"));

    // Review Test without a page handler opens the first item read-only;
    // with one, the page decides.
    a.control->Advise(nullptr);
    a.panel().ReviewTest();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 1);
    ASSERT_NE(a.control->Problem(), nullptr);
    EXPECT_TRUE(a.control->Problem()->ReviewMode);
    EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("Total Questions: 3"));
    EXPECT_EQ(a.panel().lblStats->text(), QStringLiteral("2 of 2 pts"));
    a.panel().HandInTest(false);
    a.control->Advise(&sink);
    sink.events.clear();
    a.panel().ReviewTest();
    EXPECT_EQ(sink.events, QStringList{QStringLiteral("OnReviewTest")});
    EXPECT_EQ(a.get("CurQuestion").toInt(), 0);
    a.control->Advise(nullptr);
}

TEST(Assignments, HandInWithoutACurrentProblemIsDoneOnlyWhenTheServerTookIt)
{
    Assignment a(TestList);
    a.server.Route(QStringLiteral("/t/item"), QJsonObject{{"item", "1"}},
                   QJsonArray{QJsonObject{{"status", 500}, {"body", "x"}}, QJsonObject{{"body_file", "test1.xml"}}});
    a.Test();
    a.Start();
    EXPECT_TRUE(a.loadError());
    EXPECT_EQ(a.control->Problem(), nullptr);
    // Try Again fetches the empty slot again.
    a.control->ReloadCurrent();
    EXPECT_EQ(a.title(), QStringLiteral("Break-even units"));
    EXPECT_EQ(a.queries(QStringLiteral("/t/item")).size(), 2);
    a.server.Route(QStringLiteral("/t/item"), QJsonObject{{"item", "2"}},
                   QJsonArray{QJsonObject{{"reset", true}}});
    a.go(1);
    EXPECT_TRUE(a.loadError());
    // The item failed to load: the hand-in still goes to the server, and
    // it is done only when the server took it.
    a.control->SetSubmitURL(a.server.Url(QStringLiteral("/submit")));
    a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"status", 500}, {"body", "down"}}});
    RecordingSink sink;
    a.control->Advise(&sink);
    // The student answers the retry box with Try Later.
    a.prompt.AnswerModal = [](PromptWindow &w) {
        w.Trigger(w.Actions().contains(QStringLiteral("Try Later")) ? QStringLiteral("Try Later") : w.Default());
        return w.Result();
    };
    EXPECT_FALSE(a.panel().HandInTest(false));
    EXPECT_EQ(a.server.Requests(QStringLiteral("/submit")).size(), 1);
    EXPECT_EQ(a.prompt.windows,
              (QStringList{QStringLiteral("server retry modal"), QStringLiteral("server retry final modal")}))
        << "the student is told";
    EXPECT_FALSE(sink.events.contains(QStringLiteral("OnSubmitTest")));
    EXPECT_FALSE(a.panel().Reviewing()) << "the test is not locked";
    EXPECT_EQ(a.get("CurQuestion").toInt(), 2) << "the student stays and can try again";
    a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "OK"}}});
    a.prompt.AnswerModal = nullptr;
    EXPECT_TRUE(a.panel().HandInTest(false));
    EXPECT_EQ(a.server.Requests(QStringLiteral("/submit")).size(), 2);
    EXPECT_TRUE(sink.events.contains(QStringLiteral("OnSubmitTest")));
    EXPECT_TRUE(a.panel().Reviewing());
    EXPECT_EQ(a.get("CurQuestion").toInt(), 0);
    a.control->Advise(nullptr);
}

TEST(Assignments, ReviewDataThatDoesNotArriveShowsTheLoadErrorPage)
{
    Assignment a(HomeworkList);
    a.Homework();
    a.server.Route(QStringLiteral("/h/results"), QJsonArray{QJsonObject{{"status", 500}, {"body", "<html/>"}}});
    a.Start();
    EXPECT_TRUE(a.loadError());
    EXPECT_EQ(a.control->Problem(), nullptr) << "never shown as a fresh attempt";
}

// An item's pictures lie beside the item's address on the server, whatever
// the query that chose the item.
TEST(Assignments, AnItemsPicturesComeFromBesideItsAddress)
{
    Assignment a(HomeworkList);
    a.Homework();
    QFile item(QDir(a.site.dir.path()).filePath(QStringLiteral("hw1.xml")));
    ASSERT_TRUE(item.open(QIODevice::ReadOnly));
    QByteArray text = item.readAll();
    item.close();
    ASSERT_TRUE(text.contains("<document>"));
    text.replace("<document>", "<document><image imgsource=\"pic.png\"/><image imgsource=\"gone.png\"/>");
    a.site.Write(QStringLiteral("hw1.xml"), text);
    ASSERT_TRUE(QDir(a.site.dir.path()).mkpath(QStringLiteral("h")));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(a.site.dir.path()).filePath(QStringLiteral("h/pic.png"))));
    a.Start();
    ASSERT_NE(a.control->Problem(), nullptr);
    const QString messages = a.control->Problem()->Messages.join(QLatin1Char('\n'));
    EXPECT_FALSE(messages.contains(QLatin1String("pic.png"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QLatin1String("/h/gone.png"))) << messages.toStdString();
    EXPECT_EQ(a.server.Requests(QStringLiteral("/h/pic.png")).size(), 1);
    EXPECT_EQ(a.server.Requests(QStringLiteral("/h/gone.png")).size(), 1);
}

TEST(Assignments, HomeworkItemsAskBeforeLeavingAndRecordTheUnfinishedAttempt)
{
    Assignment a(HomeworkList);
    a.Homework();
    a.Start();
    EXPECT_EQ(a.title(), QStringLiteral("Unit prices"));
    EXPECT_EQ(a.panel().lblStats->text(), QStringLiteral("This question is worth 2 points"));
    EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("0 Correct"));
    EXPECT_EQ(a.panel().lblCurrentEx1->text(), QStringLiteral("1"));
    EXPECT_FALSE(a.panel().btnExArrowLeft->isEnabled());
    a.type(0, QStringLiteral("1.5"));
    a.control->Problem()->CheckAnswers();
    ASSERT_TRUE(a.control->Problem()->Run().Answered);
    // Yes: the student stays.
    a.prompt.answers = {PromptAnswer::Yes};
    a.panel().btnExArrowRight->click();
    EXPECT_EQ(a.prompt.texts, QStringList{HomeworkIncomplete});
    EXPECT_EQ(a.get("CurQuestion").toInt(), 1);
    // No: the unfinished attempt is recorded, and the move happens.
    a.prompt.answers = {PromptAnswer::No};
    a.control->NextExercise();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 2);
    EXPECT_EQ(a.panel().GetItem(0).InProgress, 1);
    EXPECT_TRUE(a.control->LastResultBody().startsWith(QLatin1String("&time="))) << a.control->LastResultBody().toStdString();
    EXPECT_TRUE(a.control->LastResultBody().contains(QLatin1String("&result=2&item=1&data=")));
    EXPECT_TRUE(a.control->LastResultBody().endsWith(QLatin1String("&state=1")));
    a.control->PreviousExercise();
    ASSERT_EQ(a.fields().size(), 2);
    EXPECT_EQ(a.fields()[0]->GetText(), QStringLiteral("1.5"));
    EXPECT_EQ(a.queries(QStringLiteral("/h/item")), (QStringList{QStringLiteral("item=1"), QStringLiteral("item=2")}));
    // The arrows at the last item: the move does nothing, the event fires.
    RecordingSink sink;
    a.control->Advise(&sink);
    a.go(2);
    EXPECT_EQ(a.get("CurQuestion").toInt(), 3);
    sink.events.clear();
    EXPECT_FALSE(a.panel().btnExArrowRight->isEnabled());
    a.panel().DoNextExercise();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 3);
    EXPECT_EQ(sink.events.filter(QStringLiteral("Exercise")), QStringList{QStringLiteral("OnNextExercise")});
    a.control->Advise(nullptr);
}

// The score a homework record posts and the one OnResultsPosted hands on,
// as the page author's reference gives them: an item in progress posts
// result=2 and its event says 2; an item left untouched posts result=2 with
// state 0, and its event says -1.
TEST(Assignments, AHomeworkRecordsScoreIsPostedAndFiredAsThePageReferenceSays)
{
    Assignment a(HomeworkList);
    a.Homework();
    a.Start();
    RecordingSink sink;
    a.control->Advise(&sink);
    const auto lastResult = [&]() -> QString {
        for (qsizetype i = sink.events.size() - 1; i >= 0; --i)
            if (sink.events[i] == QLatin1String("OnResultsPosted"))
                return sink.args[i].value(1).toString();
        return QStringLiteral("(none)");
    };
    a.type(0, QStringLiteral("1.5"));
    a.control->Problem()->CheckAnswers();
    sink.events.clear();
    sink.args.clear();
    a.prompt.answers = {PromptAnswer::No};
    a.control->NextExercise();
    ASSERT_EQ(a.get("CurQuestion").toInt(), 2);
    QString body = a.control->LastResultBody();
    EXPECT_TRUE(body.contains(QLatin1String("&result=2&")) && body.endsWith(QLatin1String("&state=1")))
        << body.toStdString();
    EXPECT_EQ(lastResult(), QStringLiteral("2"));
    sink.events.clear();
    sink.args.clear();
    a.control->NextExercise();
    ASSERT_EQ(a.get("CurQuestion").toInt(), 3);
    body = a.control->LastResultBody();
    EXPECT_TRUE(body.contains(QLatin1String("&result=2&")) && body.endsWith(QLatin1String("&state=0")))
        << body.toStdString();
    EXPECT_EQ(lastResult(), QStringLiteral("-1"));
    a.control->Advise(nullptr);
}

// On the last item the arrow to the next one is disabled: the student's
// click moves nothing and OnNextExercise does not fire.
TEST(Assignments, TheDisabledArrowOnTheLastItemFiresNoNextExercise)
{
    Assignment a(HomeworkList);
    a.Homework();
    a.Start();
    a.go(2);
    ASSERT_EQ(a.get("CurQuestion").toInt(), 3);
    RecordingSink sink;
    a.control->Advise(&sink);
    sink.events.clear();
    ASSERT_FALSE(a.panel().btnExArrowRight->isEnabled());
    QTest::mouseClick(a.panel().btnExArrowRight, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 3);
    EXPECT_TRUE(sink.events.filter(QStringLiteral("Exercise")).isEmpty()) << sink.events.join(' ').toStdString();
    a.control->Advise(nullptr);
}

TEST(Assignments, ExerciseListItemsAreFetchedOnEveryVisitByTheirIds)
{
    Assignment a("<navigation><ex id='101' sectionid='7' lastcorrect='1'/><ex id='102' chapterid='3' "
                 "sectionid='1'/><ex id='103'/></navigation>");
    a.control->GetExerciseURL = a.server.Url(QStringLiteral("/x/item"));
    a.put("ExerciseId", 102);
    a.Start();
    EXPECT_EQ(a.title(), QStringLiteral("Percent change"));
    EXPECT_EQ(a.get("ExerciseId").toInt(), 102);
    EXPECT_EQ(a.get("SectionId").toInt(), 1);
    a.go(0);
    a.go(1);
    // The section filter is the last item's now: 103 (no section) is found
    // only without it.
    a.control->SetExerciseId(103);
    EXPECT_EQ(a.title(), QStringLiteral("Percent change"));
    a.put("SectionId", -1);
    a.control->SetExerciseId(103);
    EXPECT_EQ(a.title(), QStringLiteral("Simple interest"));
    EXPECT_EQ(a.queries(QStringLiteral("/x/item")),
              (QStringList{QStringLiteral("exerciseId=102&sId=1"), QStringLiteral("exerciseId=101&sId=7"),
                           QStringLiteral("exerciseId=102&sId=1"), QStringLiteral("exerciseId=103")}));
    EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("1 Correct"));
    a.panel().GetItem(1).ChapterId = 3;
    EXPECT_EQ(a.control->FindExercise(102, 3, -1), 1);
    EXPECT_EQ(a.control->FindExercise(102, 4, -1), -1);
    EXPECT_EQ(a.control->FindExercise(101, -1, 7), 0);
    EXPECT_EQ(a.control->FindExercise(999, -1, -1), -1);
}

TEST(Assignments, GetItemWithoutAListIsAStandIn)
{
    TZynProblemPanelBase panel;
    EXPECT_EQ(panel.GetItem(4).Id, 5);
    panel.AddItem(TZynExerciseInfo());
    EXPECT_THROW(panel.GetItem(1), TarnwellError);
    EXPECT_EQ(panel.GetCurrentItem(), nullptr);
}

TEST(Assignments, RecordBodiesOfEachModeAndTheirItemUpdates)
{
    const auto matches = [](const QString &Body, const char *Pattern) {
        return QRegularExpression(QStringLiteral("^") + QLatin1String(Pattern) + QStringLiteral("$"))
            .match(Body)
            .hasMatch();
    };
    {
        // A test item left all right: its score and the item's points.
        Assignment a(TestList);
        a.control->ServerParams = QStringLiteral("a=1");
        a.Test();
        a.Start();
        a.type(0, QStringLiteral("20"));
        a.type(1, QStringLiteral("30"));
        a.go(2);
        const QString body = a.control->LastResultBody();
        EXPECT_TRUE(matches(body, "a=1&&duration=\\d+&item=1&correct=1&data=%3C[0-9A-Za-z%]+")) << body.toStdString();
        EXPECT_EQ(a.panel().GetItem(0).Score, 2);
        // An untouched item left: nothing answered, not attempted.
        a.go(1);
        EXPECT_TRUE(matches(a.control->LastResultBody(), "a=1&&duration=\\d+&item=3&correct=-1&data=%3C[0-9A-Za-z%]+"))
            << a.control->LastResultBody().toStdString();
        EXPECT_EQ(a.panel().GetItem(2).Score, -1);
        // The hand-in carries the parameters and the "&" alone.
        a.panel().HandInTest(false);
        EXPECT_EQ(a.control->LastResultBody(), QStringLiteral("a=1&"));
    }
    {
        // Homework item 2 left untouched: state 0, its score unchanged.
        Assignment a(HomeworkList);
        a.control->ServerParams = QStringLiteral("a=1");
        a.Homework();
        a.put("CurQuestion", 2);
        a.Start();
        a.go(0);
        const QString body = a.control->LastResultBody();
        EXPECT_TRUE(matches(body, "a=1&time=\\d+&result=2&item=2&data=%3C[0-9A-Za-z%]+&sourceId=[0-9A-Za-z%]*&state=0"))
            << body.toStdString();
        EXPECT_EQ(a.panel().GetItem(1).Score, -1);
        EXPECT_EQ(a.panel().GetItem(1).InProgress, 0);
    }
    {
        // An exercise of a list, checked right: its section and id.
        Assignment a("<navigation><ex id='101' sectionid='4' points='2'/></navigation>");
        a.control->GetExerciseURL = a.server.Url(QStringLiteral("/x/item"));
        a.Start();
        a.type(0, QStringLiteral("1.5"));
        a.type(1, QStringLiteral("15"));
        a.control->Problem()->CheckAnswers();
        a.control->Problem()->RecordCheckResult(false);
        const QString body = a.control->LastResultBody();
        EXPECT_TRUE(matches(body, "&sId=4&exerciseId=101&time=\\d+&result=1")) << body.toStdString();
        EXPECT_EQ(a.panel().GetItem(0).Score, 2);
        EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("1 Correct"));
    }
}

TEST(Assignments, AHandedInListOpensForReviewAndGradingStartsAtTheFirstUngradedEssay)
{
    Assignment a("<testresults handedin='12/01/2026 10:00' timespent='95'><ex points='2' lastcorrect='2'/>"
                 "<ex essay='1' graded='1' lastcorrect='1' points='2'/><ex essay='yes' points='1' lastcorrect='0'/>"
                 "</testresults>");
    a.Test();
    a.put("GradeEssay", true);
    a.Start();
    EXPECT_TRUE(a.get("ReviewMode").toBool());
    EXPECT_EQ(a.get("CurQuestion").toInt(), 3) << "the first essay not yet graded";
    ASSERT_NE(a.control->Problem(), nullptr);
    EXPECT_TRUE(a.control->Problem()->ReviewMode);
    const TZynReviewSummary &s = a.panel().ReviewSummary();
    EXPECT_EQ(s.HandInTime, QStringLiteral("12/01/2026 10:00"));
    EXPECT_EQ(s.TimeSpent, 95);
    EXPECT_EQ(s.Ungraded, 1);
    EXPECT_EQ(s.Correct, 1);
    EXPECT_FALSE(a.panel().pnlGradeEssay->isHidden());
    EXPECT_EQ(a.panel().lblGradeMaxPoints->text(), QStringLiteral("of 1 point"));
    // Reviewing records nothing.
    const QString before = a.control->LastResultBody();
    a.go(0);
    EXPECT_EQ(a.control->LastResultBody(), before);
    EXPECT_EQ(a.panel().lblCompleted->text(), QStringLiteral("Total Questions: 3"));
    a.put("GradeEssay", false);
    a.go(2);
    EXPECT_EQ(a.panel().lblStats->text(), QStringLiteral("Not yet graded: 0 of 1 pt"));
    a.go(1);
    EXPECT_EQ(a.panel().lblStats->text(), QStringLiteral("1 of 2 pts"));
}

namespace {

// The correctness mark of the title bar: its picture's index, -1 hidden.
int mark(Assignment &A)
{
    QLabel &img = *A.panel().imgCorrect;
    return img.isHidden() ? -1 : img.property("imageIndex").toInt();
}

} // namespace

TEST(Assignments, AReviewedTestMarksEachItemByItsScore)
{
    Assignment a("<testresults handedin='12/01/2026 10:00' partialcredit='yes'><ex points='2' lastcorrect='2'/>"
                 "<ex essay='1' graded='1' lastcorrect='1' points='2'/><ex essay='yes' points='1' lastcorrect='0'/>"
                 "</testresults>");
    a.Test();
    a.Start();
    ASSERT_TRUE(a.get("ReviewMode").toBool());
    a.go(0);
    // Full marks on the list stand, whatever the problem grades now.
    EXPECT_EQ(mark(a), 1);
    EXPECT_FALSE(a.panel().imgCorrect->pixmap().isNull());
    a.go(1);
    EXPECT_EQ(mark(a), 4) << "a graded essay with part of its points";
    a.go(2);
    EXPECT_EQ(mark(a), -1) << "an essay not yet graded";
}

TEST(Assignments, TheInstructorSeesAnItemThePublisherHasSinceMadeCorrect)
{
    // The review data of a test item answered correctly.
    QString review;
    {
        Assignment first("<testresults><ex points='1'/><ex points='1'/></testresults>");
        first.Test();
        first.Start();
        ASSERT_NE(first.control->Problem(), nullptr);
        first.type(0, QStringLiteral("20"));
        first.type(1, QStringLiteral("30"));
        TZynProblem &p = *first.control->Problem();
        p.CheckAnswers();
        ASSERT_TRUE(p.Run().AllCorrect);
        review = p.SaveReviewDataToString();
    }
    const struct {
        const char *Root;
        int Mark;
        bool Hint;
    } cases[] = {
        // Scored 0 when handed in, correct now: the instructor is told.
        {"<testresults handedin='12/01/2026' profview='yes'>", 2, true},
        // The student sees the score that stands.
        {"<testresults handedin='12/01/2026'>", 0, false},
    };
    for (const auto &c : cases) {
        Assignment a(QByteArray(c.Root) + "<ex points='1' lastcorrect='0'/><ex points='1'/></testresults>");
        a.Test();
        a.server.Route(QStringLiteral("/t/results"), QJsonObject{{"item", "1"}}, QJsonArray{QJsonObject{{"body", review}}});
        a.Start();
        ASSERT_NE(a.control->Problem(), nullptr) << c.Root;
        ASSERT_TRUE(a.control->Problem()->ReviewMode) << c.Root;
        ASSERT_TRUE(a.control->Problem()->Run().AllCorrect) << c.Root;
        EXPECT_EQ(mark(a), c.Mark) << c.Root;
        EXPECT_EQ(a.panel().imgCorrect->toolTip().contains(QStringLiteral("updated by the Publisher")), c.Hint) << c.Root;
    }
}

TEST(Assignments, AHandedInHomeworkShownWhereNothingIsRecordedMarksEachItem)
{
    Assignment a("<HomeworkResults partialcredit='yes'><ex id='1' points='2' lastcorrect='2'/>"
                 "<ex id='2' points='2' lastcorrect='1'/><ex id='3' points='1' lastcorrect='0'/></HomeworkResults>");
    a.Homework();
    a.Start();
    EXPECT_EQ(mark(a), -1) << "not handed in: no mark while the student works";
    a.put("ReviewMode", true);
    const struct {
        int Item, Mark;
    } cases[] = {{1, 4}, {2, 0}, {0, 1}};
    for (const auto &c : cases) {
        a.go(c.Item);
        EXPECT_EQ(mark(a), c.Mark) << "item " << c.Item;
    }
    // A page that records shows no marks.
    a.put("SubmitURL", a.server.Url(QStringLiteral("/submit")));
    a.go(1);
    EXPECT_EQ(mark(a), -1);
}

TEST(Assignments, TheSummaryOfATestHandedInElsewhereHasAnEmptyBar)
{
    Assignment a(TestList);
    a.Test();
    a.Start();
    { TZynPanelOptions o = a.panel().Options(); o.AllowReview = false; a.panel().SetOptions(o); }
    a.panel().Assignment().SetHandedInElsewhere(true);
    a.panel().ShowTestHandedIn();
    TfrmTestSummary *summary = a.panel().SummaryPage();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->nbkMain->currentWidget(), summary->pageSummaryError);
    EXPECT_TRUE(a.panel().ChosenButtons().isEmpty());
    // Without those, the summary's bar offers the review and the print.
    { TZynPanelOptions o = a.panel().Options(); o.AllowReview = true; a.panel().SetOptions(o); }
    a.panel().Assignment().SetHandedInElsewhere(false);
    a.panel().ShowTestHandedIn();
    EXPECT_EQ(a.panel().ChosenButtons(), (QList<QPushButton *>{a.panel().btnReviewTest, a.panel().btnPrintSummary}));
}

TEST(Assignments, TheHandedInMessageRunsAfterTheCurrentEventAndTellsThePage)
{
    Assignment a(TestList);
    a.Test();
    RecordingSink sink;
    a.control->Advise(&sink);
    a.Start();
    sink.events.clear();
    a.control->PostTestHandedIn();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 1) << "queued, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(a.get("CurQuestion").toInt(), 0);
    EXPECT_TRUE(a.get("ReviewMode").toBool());
    EXPECT_EQ(sink.events, QStringList{QStringLiteral("OnSubmitTest")});
    a.control->Advise(nullptr);
}

namespace {

// The title bar as the student reads it: the banner on the first row, the
// item texts on their own row under it, left to right (the item number
// centred where there is room, at least 10 pixels after the completion
// text, the points 15 after it), nothing over anything else, all inside the
// bar.
void expectTitleBarClear(TZynProblemPanel &P, const char *When)
{
    SCOPED_TRACE(When);
    QCoreApplication::processEvents();
    const QList<QWidget *> all = {P.lblBanner, P.lblCompleted, P.lblCurQuestion, P.lblStats,
                                  P.btnSubmitHomework, P.imgCorrect, P.pnlGradeEssay};
    QList<QWidget *> shown;
    for (QWidget *w : all)
        if (!w->isHidden())
            shown.append(w);
    ASSERT_TRUE(P.pnlTop->isVisible());
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(P.pnlTop->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
    }
    const QRect banner = P.lblBanner->geometry(), done = P.lblCompleted->geometry(),
                number = P.lblCurQuestion->geometry(), stats = P.lblStats->geometry();
    EXPECT_GT(done.top(), banner.bottom());
    EXPECT_EQ(number.center().y(), done.center().y());
    EXPECT_EQ(stats.center().y(), done.center().y());
    EXPECT_GE(number.left(), done.right() + 1 + 10);
    EXPECT_EQ(stats.left(), number.right() + 1 + 15);
}

} // namespace

TEST(Assignments, TitleBarTextsKeepTheirOwnRowAtAnyWidth)
{
    struct Row {
        bool Test;
        QString Completed, Stats;
    } rows[] = {
        {false, QStringLiteral("0 Correct"), QStringLiteral("This question is worth 2 points")},
        {true, QStringLiteral("0 of 3 completed"), QStringLiteral("This question is worth 2 pts")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Test ? "test" : "homework");
        Assignment a(r.Test ? TestList : HomeworkList);
        if (r.Test)
            a.Test();
        else
            a.Homework();
        a.put("BannerTitle", QStringLiteral("Unit 4: prices and costs"));
        a.control->resize(a.page.size());
        a.control->show();
        a.Start();
        TZynProblemPanel &p = a.panel();
        ASSERT_EQ(p.lblCompleted->text(), r.Completed);
        ASSERT_EQ(p.lblStats->text(), r.Stats);
        ASSERT_EQ(p.lblCurQuestion->text(), QStringLiteral("1 of 3"));
        expectTitleBarClear(p, "at the start");
        // With room the item number is centred between the side panels.
        const int left = p.pnlLeft->isHidden() ? 0 : p.pnlLeft->width();
        const int right = p.pnlTop->width() - p.pnlRight->width();
        EXPECT_NEAR(p.lblCurQuestion->geometry().center().x(), (left + right) / 2, 1);
        a.go(1);
        EXPECT_EQ(p.lblCurQuestion->text(), QStringLiteral("2 of 3"));
        expectTitleBarClear(p, "on the second item");
        a.control->resize(560, 600);
        expectTitleBarClear(p, "narrow");
        a.control->resize(1280, 800);
        expectTitleBarClear(p, "wide");
    }
}

// Review Test and Submit Homework are the page's to take over: only a page
// that listens takes them. Without one (no sink, or the player program's
// own, which answers only the print aids) Review Test opens the first item
// read-only and Submit Homework tells the student there is nothing more to
// submit.
TEST(Assignments, ReviewTestAndSubmitHomeworkAreThePagesOnlyWhenAPageListens)
{
    enum class Listener { None, Program, Page };
    struct Case {
        const char *Name;
        Listener Sink;
    };
    for (const Case &c : {Case{"no page", Listener::None}, Case{"the program's own sink", Listener::Program},
                          Case{"a page", Listener::Page}}) {
        SCOPED_TRACE(c.Name);
        const bool page = c.Sink == Listener::Page;
        RecordingSink script;
        HostPageEvents program;
        const auto advise = [&](TTarnwellX &Control) {
            program.SetControl(Control);
            if (c.Sink == Listener::Program)
                Control.Advise(&program);
            else if (page)
                Control.Advise(&script);
        };
        {
            Assignment a(TestList);
            a.Test();
            a.put("AllowReview", true);
            advise(*a.control);
            a.Start();
            ASSERT_TRUE(a.panel().HandInTest(false));
            ASSERT_NE(a.panel().SummaryPage(), nullptr);
            script.events.clear();
            a.panel().btnReviewTest->click();
            if (page) {
                EXPECT_EQ(script.events, QStringList{QStringLiteral("OnReviewTest")});
                EXPECT_EQ(a.get("CurQuestion").toInt(), 0) << "the page decides";
            } else {
                EXPECT_EQ(a.get("CurQuestion").toInt(), 1);
                ASSERT_NE(a.control->Problem(), nullptr);
                EXPECT_TRUE(a.control->Problem()->ReviewMode);
                EXPECT_EQ(a.panel().SummaryPage(), nullptr);
            }
            a.control->Advise(nullptr);
        }
        {
            Assignment a(HomeworkList);
            a.Homework();
            a.server.Results(QStringLiteral("/submit"));
            a.control->SetSubmitURL(a.server.Url(QStringLiteral("/submit")));
            advise(*a.control);
            a.Start();
            ASSERT_NE(a.control->Problem(), nullptr);
            ASSERT_FALSE(a.panel().btnSubmitHomework->isHidden());
            script.events.clear();
            a.prompt.texts.clear();
            a.panel().btnSubmitHomework->click();
            if (page) {
                EXPECT_EQ(script.events, QStringList{QStringLiteral("OnSubmitHomework")});
                EXPECT_TRUE(a.prompt.texts.isEmpty()) << a.prompt.texts.join('\n').toStdString();
            } else {
                EXPECT_EQ(a.prompt.texts, QStringList{TTarnwellX::SubmitHomeworkText});
                EXPECT_TRUE(!a.prompt.kinds.isEmpty() && a.prompt.kinds.last() == PromptKind::Information);
            }
            a.control->Advise(nullptr);
            a.control->SetSubmitURL(QString());
        }
    }
}
