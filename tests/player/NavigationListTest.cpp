// The navigation-list reader per root, the server parameters of item
// addresses, and the review summary of a test with its page.
#include "player/ZynNavigationList.h"
#include "player/ZynTestSummary.h"
#include "utils/Error.h"

#include <QLabel>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Errors from the reader pass straight through, so a test that expects a refusal goes through
// errorOf instead.
TZynNavigationList read(const char *Xml)
{
    return ReadNavigationList(QByteArray(Xml));
}

// Gives the message of the TarnwellError that reading raises, or the marker text "(no error)" when
// a list comes back. Tests that don't care about the wording compare against the marker. Another
// exception type is not caught here and fails the test.
QString errorOf(const char *Xml)
{
    try {
        read(Xml);
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// The three ex elements cover a full item, a sparse one and a malformed one. The mixed-case root
// and the upper-case EX also show that element names match without regard to case.
TEST(NavigationList, ExerciseListItemsWithTheirDefaultsAndLastCorrectRules)
{
    const TZynNavigationList l = read("<Navigation useordinals='yes'>"
                                      "<ex id='7' lastcorrect='1' points='3' sectionid='2' objectiveid='9' "
                                      "idalias='A' title='T' fulltitle='Full'/>"
                                      "<other id='99'/>"
                                      "<EX id=' 8 ' lastcorrect='0'/>"
                                      "<ex lastcorrect='x' points='zwei'/>"
                                      "</Navigation>");
    EXPECT_EQ(l.Mode, TZynNavigationMode::ExerciseList);
    EXPECT_TRUE(l.UseOrdinals);
    // An assertion that stops the test, because the references below index three items and would
    // reach past the end of a shorter list.
    ASSERT_EQ(l.Items.size(), 3u) << "only ex children are items";
    const TZynExerciseInfo &a = l.Items[0], &b = l.Items[1], &c = l.Items[2];
    EXPECT_EQ(a.Id, 7);
    EXPECT_EQ(a.Score, 3) << "correct: the score becomes the points";
    EXPECT_EQ(a.SectionId, 2);
    EXPECT_EQ(a.ObjectiveId, 9);
    // The full title wins over title and alias for the display name, while the short name takes
    // the title before the alias. With none of them given, as in the second item, the display name
    // falls back to the id.
    EXPECT_EQ(a.GetDisplayName(), QStringLiteral("Full"));
    EXPECT_EQ(a.GetShortName(), QStringLiteral("T"));
    EXPECT_EQ(b.Id, 8) << "integers are trimmed";
    EXPECT_EQ(b.Score, 0);
    EXPECT_EQ(b.Points, 1);
    EXPECT_EQ(b.ChapterId, -1);
    EXPECT_EQ(b.ObjectiveId, -1);
    EXPECT_EQ(b.GetDisplayName(), QStringLiteral("8"));
    EXPECT_EQ(c.Id, -1);
    EXPECT_EQ(c.Score, -1) << "a malformed lastcorrect counts as missing: not attempted";
    EXPECT_EQ(c.Points, 1);
    // Ordinals count the accepted items from 0, so the skipped element leaves no gap: the last
    // item has 2, not 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.Items[size_t(i)].Ordinal, i);
}

TEST(NavigationList, TestResultsRootAndItems)
{
    // Each row pairs a root with its expected values. A negative time becomes 0; a hand-in date or
    // a true profview is enough for reviewing. In the last row the first essay is graded, so the
    // first ungraded one is at index 1; -1 means there is none.
    struct Row {
        const char *Xml;
        int TimeSpent;
        bool Reviewing;
        int FirstUngraded;
    } rows[] = {
        {"<testresults timespent='-20'><ex/></testresults>", 0, false, -1},
        {"<TestResults timespent=' 95 ' handedin='2026-12-01 10:00'><ex/></TestResults>", 95, true, -1},
        {"<testresults profview='TRUE'><ex/></testresults>", 0, true, -1},
        {"<testresults profview='no'><ex essay='1' graded='1'/><ex essay='on'/><ex essay='yes'/></testresults>", 0,
         false, 1},
    };
    for (const Row &r : rows) {
        const TZynNavigationList l = read(r.Xml);
        EXPECT_EQ(l.Mode, TZynNavigationMode::Test) << r.Xml;
        EXPECT_EQ(l.TimeSpent, r.TimeSpent) << r.Xml;
        EXPECT_EQ(l.Reviewing(), r.Reviewing) << r.Xml;
        EXPECT_EQ(l.FirstUngradedEssay, r.FirstUngraded) << r.Xml;
    }
    const TZynNavigationList l = read("<testresults timelimit='600' warninglimit='120' showtime='on' "
                                      "useplaintext='1' partialcredit='true'>"
                                      "<ex id='4' lastcorrect='0.5' points='2' exerciseid='31' chapterid='3' "
                                      "sectionid='5'/><ex/></testresults>");
    EXPECT_EQ(l.TimeLimit, 600);
    EXPECT_EQ(l.WarningLimit, 120);
    EXPECT_TRUE(l.ShowTime && l.UsePlainText && l.PartialCredit);
    // Exact comparison is fine here, since 0.5 has an exact binary form. Unlike a lastcorrect of
    // 1, which turns into the item's points, the fraction is taken as the score itself: 0.5 out of
    // 2.
    EXPECT_EQ(l.Items[0].Score, 0.5) << "a decimal score is kept";
    EXPECT_TRUE(l.Items[0].IsPartial());
    EXPECT_EQ(l.Items[0].ExerciseId, 31);
    EXPECT_EQ(l.Items[0].ChapterId, 3);
    EXPECT_EQ(l.Items[0].SectionId, 5);
    EXPECT_EQ(l.Items[1].Score, -1);
    EXPECT_EQ(l.Items[1].ExerciseId, -1);
    // A root with neither attributes nor items is still a valid list, and its limits read -1 when
    // they are not given.
    const TZynNavigationList d = read("<testresults/>");
    EXPECT_EQ(d.TimeLimit, -1);
    EXPECT_EQ(d.WarningLimit, -1);
    EXPECT_FALSE(d.ShowTime || d.PartialCredit || d.ProfView);
}

TEST(NavigationList, HomeworkResultsItems)
{
    const TZynNavigationList l = read("<homeworkresults partialcredit='yes'>"
                                      "<ex id='12' chapterid='2' sectionid='1' lastcorrect='1.5' inprogress='1' "
                                      "points='2' idalias='Q12'/><ex/></homeworkresults>");
    EXPECT_EQ(l.Mode, TZynNavigationMode::Homework);
    EXPECT_TRUE(l.PartialCredit);
    // In a test the exercise id comes from its own attribute, 31 beside id 4 above; homework items
    // carry just the one id, which fills both fields.
    EXPECT_EQ(l.Items[0].ExerciseId, 12) << "the id is also the exercise id";
    EXPECT_EQ(l.Items[0].Score, 1.5);
    EXPECT_EQ(l.Items[0].InProgress, 1);
    EXPECT_EQ(l.Items[0].GetShortName(), QStringLiteral("Q12"));
    EXPECT_EQ(l.Items[1].Score, -1);
    EXPECT_EQ(l.Items[1].InProgress, 0);
    EXPECT_EQ(l.Items[1].Points, 1);
}

TEST(NavigationList, RefusesWhatIsNoList)
{
    // Here the wording is pinned, root name included; for the empty and the broken text below it
    // is enough that reading fails.
    EXPECT_EQ(errorOf("<results><ex/></results>"),
              QStringLiteral("Navigation XML contains unknown root node <results>"));
    EXPECT_NE(errorOf(""), QStringLiteral("(no error)"));
    EXPECT_NE(errorOf("<html>Internal error"), QStringLiteral("(no error)"));
    // Nothing outside the text is read: a list that needs an external
    // entity is refused.
    const QString external = errorOf("<!DOCTYPE navigation [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                                     "<navigation><ex title='&x;'/></navigation>");
    EXPECT_NE(external, QStringLiteral("(no error)"));
    // The password file's entries usually start with "root:", so finding that in the message would
    // mean the file's content had leaked into the error.
    EXPECT_FALSE(external.contains(QLatin1String("root:")));
}

// The separator depends on whether the address already has a question mark, and empty parameters
// add no separator at all.
TEST(NavigationList, ServerParamsJoinTheAddress)
{
    EXPECT_EQ(AppendServerParams(QStringLiteral("a/ex?x=1"), QStringLiteral("s=2")), QStringLiteral("a/ex?x=1&s=2"));
    EXPECT_EQ(AppendServerParams(QStringLiteral("a/ex"), QStringLiteral("s=2")), QStringLiteral("a/ex?s=2"));
    EXPECT_EQ(AppendServerParams(QStringLiteral("a/ex"), QString()), QStringLiteral("a/ex"));
}

TEST(TestSummary, CountsAndTheScoreLine)
{
    // Points 2, 2, 1; scores 2, an unanswered essay, 0.5; partial credit on.
    std::vector<TZynExerciseInfo> items(3);
    items[0].Points = 2;
    items[0].Score = 2;
    items[1].Points = 2;
    items[1].Score = -1;
    items[1].Essay = true;
    items[2].Points = 1;
    items[2].Score = 0.5;
    TZynReviewSummary s;
    BuildReviewSummary(s, items, true, QStringLiteral("12/12/2026 10:00"), 3725);
    EXPECT_EQ(s.TotalPoints, 5);
    // 2 + 0 + 0.5: the -1 of the unanswered essay stands for no attempt and must not be
    // subtracted.
    EXPECT_DOUBLE_EQ(s.Earned, 2.5);
    EXPECT_EQ(s.Questions, 3);
    EXPECT_EQ(s.Correct, 1);
    EXPECT_EQ(s.Incorrect, 1) << "the unanswered essay counts as wrong";
    EXPECT_EQ(s.Partial, 1);
    EXPECT_EQ(s.Ungraded, 0);
    EXPECT_EQ(s.Incomplete, 0);
    // The builder writes back into the items: an essay left unanswered is marked graded, which is
    // why the ungraded count above is 0.
    EXPECT_TRUE(items[1].Graded);

    TfrmTestSummary page;
    page.ShowSummary(s);
    EXPECT_EQ(page.nbkMain->currentWidget(), page.pageSummaryStats);
    EXPECT_EQ(page.fldScore->text(), QStringLiteral("50% (2.5 of 5 pts)"));
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
    EXPECT_EQ(page.fldTimeSpent->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(page.fldDate->text(), QStringLiteral("12/12/2026 10:00"));
    // The page is never shown, so isVisible would be false for every field; isHidden tells whether
    // the field itself was hidden.
    EXPECT_FALSE(page.fldPartialCredit->isHidden());
    EXPECT_FALSE(page.fldUngraded->isHidden()) << "a test with essays shows its ungraded row";
    EXPECT_TRUE(page.lblEssayNote->isHidden()) << "no essay is left ungraded";

    // Without partial credit a partly right answer is wrong; an ungraded
    // essay shows the note; the time and date stay when none is given.
    std::vector<TZynExerciseInfo> more(3);
    for (auto &i : more)
        i.Points = 1;
    more[0].Score = 0.5;
    more[1].Essay = true;
    more[1].Score = 1;
    more[2].Score = -1;
    // The summary is reused on purpose: the counts start afresh, while the empty date and the 0
    // seconds leave the earlier values in place. The last item, unanswered but no essay, counts as
    // incomplete, not as wrong.
    BuildReviewSummary(s, more, false, QString(), 0);
    EXPECT_EQ(s.Incorrect, 1);
    EXPECT_EQ(s.Partial, 0);
    EXPECT_EQ(s.Ungraded, 1);
    EXPECT_EQ(s.Incomplete, 1);
    EXPECT_EQ(s.TimeSpent, 3725);
    EXPECT_EQ(s.HandInTime, QStringLiteral("12/12/2026 10:00"));
    page.ShowSummary(s);
    EXPECT_FALSE(page.lblEssayNote->isHidden());
    EXPECT_FALSE(page.fldPartialCredit->isHidden()) << "a test with essays shows the partial row";

    // One right answer, no essay and no partial credit: the same page must now hide rows it showed
    // before, so showing a summary has to set their visibility both ways.
    std::vector<TZynExerciseInfo> plain(1);
    plain[0].Points = 1;
    plain[0].Score = 1;
    BuildReviewSummary(s, plain, false, QString(), 0);
    page.ShowSummary(s);
    EXPECT_TRUE(page.fldPartialCredit->isHidden());
    EXPECT_TRUE(page.fldUngraded->isHidden());
    EXPECT_EQ(page.fldScore->text(), QStringLiteral("100% (1 of 1 pts)"));
    // Switches the same stack away from the statistics page that the last summary left in front.
    page.ShowHandedInError();
    EXPECT_EQ(page.nbkMain->currentWidget(), page.pageSummaryError);
}
