// A test's items scored as the student earned them, played by the control as
// a page sets it up against the local test server: what each item's record
// posts (read from the server's log), what the summary and the question
// strip say of it. An author's slip is left out of both parts of a score;
// an item with nothing left to grade is left for the teacher, never correct
// nor incorrect; a written essay waits for the teacher's grade. Nothing
// stands in for a part of the player.
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynEssayControl.h"
#include "player/AssignmentFixture.h"
#include "player/frmLedraTestNav.h"
#include "player/ZynTestSummary.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A test item: the objects and the text of its one step.
QByteArray Item(const QByteArray &Objects, const QByteArray &Text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">"
           "<meta name=\"problemtype\" value=\"exercise\"/><meta name=\"title\" value=\"Scored\"/><objects>"
           + Objects + "</objects><windows><window name=\"Main\"><step name=\"Question\"><rvxml><document>" + Text
           + "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"Main\"/></layout>"
             "<controller><display step=\"Question\"/></controller></zyn>";
}

QByteArray Example(const char *Name)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/") + QLatin1String(Name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
}

const QByteArray Fields = "<field name=\"A1\"><solution><expr>20</expr></solution></field>"
                          "<field name=\"A2\"><solution><expr>30</expr></solution></field>";
const QByteArray BothFields = "<text>Units? </text><control br=\"0\">A1</control>"
                              "<text>Profit? </text><control br=\"0\">A2</control>";
// A collection whose entry cannot be chosen: it shows nothing.
const QByteArray Collection = "<formula name=\"F1\"><expr>1</expr></formula><formula name=\"F2\"><expr>2</expr></formula>"
                              "<collection name=\"C1\" enumvar=\"NOPE\"><object name=\"F1\"/><object name=\"F2\"/>"
                              "</collection>";
const QByteArray CollectionShown = "<control br=\"0\">C1</control>";

// The example test whose first item is Item1; records go to /submit.
struct ScoredTest : Assignment {
    explicit ScoredTest(const QByteArray &Item1) : Assignment(TestList)
    {
        site.Write(QStringLiteral("test1.xml"), Item1);
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        Test();
        Start();
    }
    ~ScoredTest() { control->SetSubmitURL(QString()); }
    // The records posted, in order, as plain form text.
    QStringList posts() { return postedBodies(); }
    // The value of Name in the first record of item Number.
    QString posted(int Number, const char *Name)
    {
        for (const QString &body : posts()) {
            const QUrlQuery q(body);
            if (q.queryItemValue(QStringLiteral("item")) == QString::number(Number))
                return q.queryItemValue(QLatin1String(Name));
        }
        return QStringLiteral("(not posted)");
    }
    // Submit Test, as the student clicks it, its questions answered with
    // Answers (Yes to the incomplete questions); true when the summary shows.
    bool handIn(const QList<PromptAnswer> &Answers = {PromptAnswer::Yes})
    {
        prompt.answers = Answers;
        panel().btnSubmitTest->click();
        return panel().SummaryPage() && !control->Problem();
    }
    TfrmTestSummary &summary() { return *panel().SummaryPage(); }
    // The live grid of the current problem's accounting table.
    TZynAccountingGrid *grid()
    {
        TZynProblem *p = control->Problem();
        for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
            if (auto *g = dynamic_cast<TZynAccountingGrid *>(info->Control.data()); g && info->Kind.isEmpty())
                return g;
        }
        return nullptr;
    }
    QString hint(int Index) { return panel().Navigator()->GetButton(Index)->toolTip(); }
    // The essay box of the current problem (Kind: its face).
    TZynEssayControl *essay(const QString &Kind = QString())
    {
        TZynProblem *p = control->Problem();
        for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
            if (auto *c = dynamic_cast<TZynEssayControl *>(info->Control.data()); c && info->Kind == Kind)
                return c;
        }
        return nullptr;
    }
    void write(const QString &Text)
    {
        TZynEssayControl *box = essay();
        ASSERT_NE(box, nullptr);
        box->Edit()->setFocus(Qt::MouseFocusReason);
        box->Edit()->setCaret(box->Edit()->editor().length());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
        QApplication::sendEvent(box->Edit(), &press);
    }
};

} // namespace

// An object that shows nothing (a collection whose entry cannot be chosen)
// counts in neither part of the item's score: never above 1, and a right
// answer beside it is all right.
TEST(TestItemScore, AnObjectThatShowsNothingIsLeftOutOfBothPartsOfTheScore)
{
    struct Case {
        const char *Name;
        QByteArray Text;
        QString A2;
        const char *Correct, *Score, *Right, *Partial;
    };
    const Case cases[] = {
        {"both right", CollectionShown + BothFields, QStringLiteral("30"), "1", "40% (2 of 5 pts)", "1", "0"},
        {"one of two right", CollectionShown + BothFields, QStringLiteral("31"), "0.5", "20% (1 of 5 pts)", "0", "1"},
        {"its only right answer", CollectionShown + "<control br=\"0\">A1</control>", QString(), "1",
         "40% (2 of 5 pts)", "1", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(Item(Fields + Collection, c.Text));
        t.type(0, QStringLiteral("20"));
        if (!c.A2.isEmpty())
            t.type(1, c.A2);
        ASSERT_TRUE(t.handIn());
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
        EXPECT_EQ(t.summary().fldCorrect->text(), QLatin1String(c.Right));
        EXPECT_EQ(t.summary().fldPartialCredit->text(), QLatin1String(c.Partial));
        EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
    }
}

// An item of which nothing can be graded (its only place names no object,
// its only answer cannot be checked, or the problem cannot be a test item)
// posts 0 and is left for the teacher with the reason: in the summary's
// ungraded count and note, and in the question strip; never correct nor
// incorrect, and answering it changes nothing. (Left blank where something
// could be answered, it is incomplete: HandInAndSummaryCountIncompleteAlike.)
TEST(TestItemScore, AnItemWithNothingToGradeIsLeftForTheTeacher)
{
    struct Case {
        const char *Name;
        QByteArray Document;
        QString Typed;
        QString Why;
    };
    const Case cases[] = {
        {"a place naming no object", Item(Fields, "<text>Units? </text><control br=\"0\">NOPE</control>"), QString(),
         QStringLiteral("Object NOPE does not exist in this problem.")},
        {"its only answer cannot be checked",
         Item("<field name=\"A1\"><solution><expr>20+</expr></solution></field>", "<control br=\"0\">A1</control>"),
         QStringLiteral("20"), QStringLiteral("One answer cannot be checked (A1: the correct answer cannot be read).")},
        {"a socratic problem", Example("socratic-multiplication.xml"), QString(),
         QStringLiteral("This problem can not be displayed as a test item.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(c.Document);
        if (!c.Typed.isEmpty())
            t.type(0, c.Typed);
        ASSERT_TRUE(t.handIn());
        EXPECT_EQ(t.posted(1, "correct"), QStringLiteral("0")) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QStringLiteral("0% (0 of 5 pts)"));
        EXPECT_EQ(t.summary().fldCorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldIncomplete->text(), QStringLiteral("2"));
        EXPECT_FALSE(t.summary().fldUngraded->isHidden());
        EXPECT_EQ(t.summary().fldUngraded->text(), QStringLiteral("1"));
        EXPECT_TRUE(t.summary().lblEssayNote->isHidden()) << "no essay waits";
        const QString note = QStringLiteral("Left for the teacher: ") + c.Why;
        EXPECT_EQ(t.summary().lblUncheckedNote->text(), QStringLiteral("Question 1: ") + note);
        EXPECT_EQ(t.hint(0), QStringLiteral("Go to question 1\n") + note);
        EXPECT_EQ(t.hint(1), QStringLiteral("Go to question 2"));
    }
}

// A problem that cannot be a test item shows only its label, yet Submit Test
// stays in its place on it; left, it posts 0 and is left for the teacher,
// but nothing on it was (or can be) answered: the strip does not mark it
// answered, it is not counted completed, and the hand-in asks only about
// the items that can still be completed. The same holds for an answer that
// cannot be checked, left blank: posted as not attempted (-1), not done;
// that item is incomplete in the summary too, as the hand-in asked about it.
TEST(TestItemScore, AnItemThatCannotBeATestItemKeepsSubmitTestAndIsNeverCompleted)
{
    struct Case {
        const char *Name;
        QByteArray Document;
        const char *Incomplete;
        const char *Ungraded, *IncompleteCount, *Posted;
    };
    const Case cases[] = {
        {"a socratic problem", Example("socratic-multiplication.xml"),
         "You still have 2 incomplete questions.  Are you sure you want to submit your test?", "1", "2", "0"},
        {"its only answer cannot be checked, left blank",
         Item("<field name=\"A1\"><solution><expr>20+</expr></solution></field>", "<control br=\"0\">A1</control>"),
         "You still have 3 incomplete questions.  Are you sure you want to submit your test?", "0", "3", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(c.Document);
        EXPECT_FALSE(t.panel().btnSubmitTest->isHidden());
        t.go(1);
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Posted)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.panel().lblCompleted->text(), QStringLiteral("0 of 3 completed"));
        EXPECT_EQ(t.panel().Navigator()->GetButton(0)->GetState(), TNavButton::Plain);
        t.go(0);
        ASSERT_EQ(t.control->Problem()->Run().State == notstarted, QByteArray(c.Name).startsWith("a socratic"));
        EXPECT_FALSE(t.panel().btnSubmitTest->isHidden()) << "Submit Test stays where it always is";
        t.prompt.texts.clear();
        ASSERT_TRUE(t.handIn());
        EXPECT_EQ(t.prompt.texts, QStringList{QLatin1String(c.Incomplete)});
        EXPECT_EQ(t.summary().fldUngraded->text(), QLatin1String(c.Ungraded));
        EXPECT_EQ(t.summary().fldIncomplete->text(), QLatin1String(c.IncompleteCount));
    }
}

// What the hand-in asks about as incomplete is what its summary then counts
// incomplete: an item with nothing answered where something could be (its
// only answer cannot be checked, left blank; never visited), never an item
// on which nothing can be answered (left for the teacher). The summary and
// the strip name the answer that cannot be checked.
TEST(TestItemScore, HandInAndSummaryCountIncompleteAlike)
{
    const QByteArray unreadable =
        Item("<field name=\"A1\"><solution><expr>20+</expr></solution></field>", "<control br=\"0\">A1</control>");
    const QString unreadableNote =
        QStringLiteral("One answer cannot be checked (A1: the correct answer cannot be read) and is left ungraded.");
    const QString socraticNote = QStringLiteral("Left for the teacher: This problem can not be displayed as a test item.");
    struct Case {
        const char *Name;
        QByteArray First;
        bool Answered;
        const char *Asked, *Incomplete, *Ungraded;
        QStringList Notes;
    };
    const Case cases[] = {
        {"an answer that cannot be checked left blank, a socratic problem, one never visited", unreadable, false,
         "You still have 2 incomplete questions.  Are you sure you want to submit your test?", "2", "1",
         {QStringLiteral("Question 1: ") + unreadableNote, QStringLiteral("Question 2: ") + socraticNote}},
        {"the same answered", unreadable, true,
         "You still have 1 incomplete question.  Are you sure you want to submit your test?", "1", "2",
         {QStringLiteral("Question 1: Left for the teacher: One answer cannot be checked (A1: the correct answer "
                         "cannot be read)."),
          QStringLiteral("Question 2: ") + socraticNote}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(c.First);
        t.site.Write(QStringLiteral("test2.xml"), Example("socratic-multiplication.xml"));
        if (c.Answered)
            t.type(0, QStringLiteral("20"));
        t.go(1);
        t.go(0);
        t.prompt.texts.clear();
        ASSERT_TRUE(t.handIn());
        // Left blank it was not attempted; answered, it is left for the teacher.
        EXPECT_EQ(t.posted(1, "correct"), c.Answered ? QStringLiteral("0") : QStringLiteral("-1"))
            << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.prompt.texts, QStringList{QLatin1String(c.Asked)});
        EXPECT_EQ(t.summary().fldIncomplete->text(), QLatin1String(c.Incomplete));
        EXPECT_EQ(t.summary().fldUngraded->text(), QLatin1String(c.Ungraded));
        EXPECT_EQ(t.summary().fldCorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().lblUncheckedNote->text(), c.Notes.join(QLatin1Char('\n')));
        EXPECT_EQ(t.hint(0), QStringLiteral("Go to question 1\n") + c.Notes[0].mid(12));
    }
}

// A handed-in test read back from the server for review (its list and the
// items' review data) says what its hand-in said of the items left for the
// teacher: the reasons are worked out again from the documents and the
// review data, for the item the review opens with and for the others,
// fetched out of sight; never counted incorrect.
TEST(TestItemScore, AReviewReadBackFromTheServerSaysWhatTheHandInSaid)
{
    const QByteArray socratic = Example("socratic-multiplication.xml");
    const QByteArray unreadable =
        Item("<field name=\"A1\"><solution><expr>20+</expr></solution></field>", "<control br=\"0\">A1</control>");
    const auto counts = [](const TZynReviewSummary &S) {
        return QStringList{QString::number(S.Correct),      QString::number(S.Incorrect),
                           QString::number(S.Incomplete),   QString::number(S.Partial),
                           QString::number(S.Ungraded),     QString::number(S.LeftForTeacher),
                           QString::number(S.Earned)}
               + S.UncheckedNotes;
    };
    // Which item is left for the teacher in which way, in both orders: the
    // review opens with the first.
    const struct {
        const char *Name;
        QByteArray First, Second;
    } orders[] = {{"the problem that cannot be a test item first", socratic, unreadable},
                  {"the answer that cannot be checked first", unreadable, socratic}};
    for (const auto &o : orders) {
        SCOPED_TRACE(o.Name);
        QStringList handedIn, hints;
        QString data;
        const int typed = o.First == unreadable ? 1 : 2;
        {
            ScoredTest t(o.First);
            t.site.Write(QStringLiteral("test2.xml"), o.Second);
            // Both items seen, the answer that cannot be checked given.
            if (typed == 2)
                t.go(1);
            t.type(0, QStringLiteral("20"));
            if (typed == 1)
                t.go(1);
            ASSERT_TRUE(t.handIn());
            EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
            EXPECT_EQ(t.summary().fldUngraded->text(), QStringLiteral("2"));
            handedIn = counts(t.panel().ReviewSummary());
            for (int i : {0, 1})
                hints.append(t.hint(i));
            for (const QString &body : t.posts())
                if (QUrlQuery(body).queryItemValue(QStringLiteral("item")) == QString::number(typed))
                    data = QUrlQuery(body).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
        }
        ASSERT_TRUE(data.contains(QLatin1String("20"))) << data.toStdString();
        // What the server keeps: both items scored 0, the third untouched.
        Assignment a("<testresults handedin='12/01/2026 10:00' partialcredit='1'><ex points='2' lastcorrect='0'/>"
                     "<ex points='2' lastcorrect='0'/><ex points='1'/></testresults>");
        a.site.Write(QStringLiteral("test1.xml"), o.First);
        a.site.Write(QStringLiteral("test2.xml"), o.Second);
        a.server.Route(QStringLiteral("/t/results"), QJsonObject{{"item", QString::number(typed)}},
                       QJsonArray{QJsonObject{{"body", data}}});
        a.Test();
        a.Start();
        ASSERT_TRUE(a.get("ReviewMode").toBool());
        ASSERT_NE(a.control->Problem(), nullptr);
        EXPECT_EQ(a.get("CurQuestion").toInt(), 1) << "the review opens with the first item";
        EXPECT_EQ(counts(a.panel().ReviewSummary()), handedIn);
        for (int i : {0, 1})
            EXPECT_EQ(a.panel().Navigator()->GetButton(i)->toolTip(), hints[i]);
        a.go(1);
        a.go(0);
        EXPECT_EQ(counts(a.panel().ReviewSummary()), handedIn) << "seeing the items changes nothing";
    }
}

// An item one of whose answers cannot be checked, scored in full or in part
// by the others: read back for review, the strip and the summary name that
// answer at once, as at the hand-in, before the item is visited.
TEST(TestItemScore, AReviewReadBackNamesAnAnswerThatCannotBeCheckedBeforeTheItemIsVisited)
{
    const QByteArray item = Item("<field name=\"A1\"><solution><expr>20+</expr></solution></field>"
                                 "<field name=\"A2\"><solution><expr>30</expr></solution></field>"
                                 "<field name=\"A3\"><solution><expr>40</expr></solution></field>",
                                 "<control br=\"0\">A1</control><control br=\"0\">A2</control>"
                                 "<control br=\"0\">A3</control>");
    const struct {
        const char *Name, *A3, *Scored, *Score;
    } cases[] = {{"the others right", "40", "2", "40% (2 of 5 pts)"},
                 {"one of the others wrong", "41", "1", "20% (1 of 5 pts)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString hint, note, data;
        {
            ScoredTest t(Item(Fields, BothFields));
            t.site.Write(QStringLiteral("test2.xml"), item);
            t.go(1);
            for (const auto &[field, text] : {std::pair{0, "20"}, std::pair{1, "30"}, std::pair{2, c.A3}})
                t.type(field, QLatin1String(text));
            t.go(0);
            ASSERT_TRUE(t.handIn());
            EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
            hint = t.hint(1);
            note = t.summary().lblUncheckedNote->text();
            for (const QString &body : t.posts())
                if (QUrlQuery(body).queryItemValue(QStringLiteral("item")) == QStringLiteral("2"))
                    data = QUrlQuery(body).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
        }
        ASSERT_TRUE(hint.contains(QLatin1String("One answer cannot be checked (A1"))) << hint.toStdString();
        ASSERT_TRUE(note.startsWith(QLatin1String("Question 2: One answer cannot be checked"))) << note.toStdString();
        ASSERT_TRUE(data.contains(QLatin1String("A3"))) << data.toStdString();
        Assignment a(QByteArray("<testresults handedin='12/01/2026 10:00' partialcredit='1'><ex points='2'/>"
                                "<ex points='2' lastcorrect='")
                     + c.Scored + "'/><ex points='1'/></testresults>");
        a.site.Write(QStringLiteral("test2.xml"), item);
        a.server.Route(QStringLiteral("/t/results"), QJsonObject{{"item", "2"}}, QJsonArray{QJsonObject{{"body", data}}});
        a.Test();
        a.Start();
        ASSERT_TRUE(a.get("ReviewMode").toBool());
        ASSERT_EQ(a.get("CurQuestion").toInt(), 1) << "the review opens with the first item";
        EXPECT_EQ(a.panel().Navigator()->GetButton(1)->toolTip(), hint);
        EXPECT_EQ(a.panel().ReviewSummary().UncheckedNotes.join(QLatin1Char('\n')), note);
    }
}

// A written essay is graded by the teacher: the record posts what was
// earned so far over the item's points, and the summary and the strip say
// it awaits the teacher's grade; it is never counted incorrect nor partly
// right. An essay left empty beside right answers is an answer missing.
TEST(TestItemScore, AWrittenEssayAwaitsTheTeachersGrade)
{
    const QByteArray essay = "<essay name=\"ES1\"/>";
    const QByteArray box = "<text>Explain. </text><control>ES1</control>";
    struct Case {
        const char *Name;
        QByteArray Document;
        bool Fields, Written;
        const char *Correct, *Score, *Partial, *Ungraded;
        bool Waits;
    };
    const Case cases[] = {
        {"an essay alone", Item(essay, box), false, true, "0", "0% (0 of 5 pts)", "0", "1", true},
        {"an essay beside two right answers", Item(Fields + essay, BothFields + box), true, true, "0.6666666666666666",
         "26.7% (1.33 of 5 pts)", "0", "1", true},
        {"an empty essay beside two right answers", Item(Fields + essay, BothFields + box), true, false,
         "0.6666666666666666", "26.7% (1.33 of 5 pts)", "1", "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(c.Document);
        if (c.Fields) {
            t.type(0, QStringLiteral("20"));
            t.type(1, QStringLiteral("30"));
        }
        if (c.Written)
            t.write(QStringLiteral("Because it pays."));
        // An empty essay leaves the item incomplete: No to completing it.
        ASSERT_TRUE(t.handIn(c.Written ? QList<PromptAnswer>{PromptAnswer::Yes}
                                       : QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes}));
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
        EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldCorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldPartialCredit->text(), QLatin1String(c.Partial));
        EXPECT_EQ(t.summary().fldUngraded->text(), QLatin1String(c.Ungraded));
        EXPECT_EQ(t.summary().lblEssayNote->isHidden(), !c.Waits);
        const QString note = QStringLiteral("The essay awaits the teacher's grade.");
        EXPECT_EQ(t.summary().lblUncheckedNote->text(), c.Waits ? QStringLiteral("Question 1: ") + note : QString());
        EXPECT_EQ(t.hint(0), QStringLiteral("Go to question 1") + (c.Waits ? QLatin1Char('\n') + note : QString()));
    }
}

// An essay's sample answer placed in the text of a test item shows nothing
// before the test is handed in; its review shows it.
TEST(TestItemScore, ATestShowsNoSampleAnswerBeforeItIsHandedIn)
{
    ScoredTest t(Example("shutdown-essay.xml"));
    TZynEssayControl *sample = t.essay(QStringLiteral("output"));
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(sample->SaveText().contains(QLatin1String("short run"))) << sample->SaveText().toStdString();
    t.write(QStringLiteral("It should shut down."));
    ASSERT_TRUE(t.handIn());
    t.panel().ReviewTest();
    ASSERT_NE(t.control->Problem(), nullptr);
    sample = t.essay(QStringLiteral("output"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->SaveText().contains(QLatin1String("short run"))) << sample->SaveText().toStdString();
}

// A fill-in whose "correct" names no choice is left out of the score
// whether it is picked or left blank: two right answers beside it are all
// right, and the summary names it. Left blank with the rest, the item is
// still not attempted.
TEST(TestItemScore, AFillInThatCannotBeCheckedIsLeftOutEvenWhenBlank)
{
    const QByteArray fillIn = "<fillin name=\"F1\" correct=\"5\"><choice value=\"more\"/><choice value=\"less\"/>"
                              "</fillin>";
    struct Case {
        const char *Name;
        bool Answered;
        const char *Correct, *Score, *Right, *Incomplete;
    };
    const Case cases[] = {
        {"the fields right", true, "1", "40% (2 of 5 pts)", "1", "2"},
        {"nothing answered", false, "-1", "0% (0 of 5 pts)", "0", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(Item(Fields + fillIn, "<control br=\"0\">F1</control>" + BothFields));
        if (c.Answered) {
            t.type(0, QStringLiteral("20"));
            t.type(1, QStringLiteral("30"));
        }
        // The blank asks to complete the item first: No.
        ASSERT_TRUE(t.handIn(c.Answered ? QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes}
                                        : QList<PromptAnswer>{PromptAnswer::Yes}));
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
        EXPECT_EQ(t.summary().fldCorrect->text(), QLatin1String(c.Right));
        EXPECT_EQ(t.summary().fldIncorrect->text(), QStringLiteral("0"));
        EXPECT_EQ(t.summary().fldIncomplete->text(), QLatin1String(c.Incomplete));
        EXPECT_EQ(t.summary().lblUncheckedNote->text(),
                  QStringLiteral("Question 1: One answer cannot be checked (F1: the correct answer cannot be read) and "
                                 "is left ungraded."));
    }
}

// Submit Test on the last item posts that item once, then the hand-in.
TEST(TestItemScore, TheHandInPostsTheItemShownOnce)
{
    ScoredTest t(Example("assignments/test1.xml"));
    t.go(2);
    t.type(0, QStringLiteral("25"));
    t.type(1, QStringLiteral("20"));
    ASSERT_TRUE(t.handIn());
    QStringList items;
    for (const QString &body : t.posts())
        items.append(QUrlQuery(body).queryItemValue(QStringLiteral("item")));
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QString()})) << t.posts().join('\n').toStdString();
    EXPECT_EQ(t.posted(3, "correct"), QStringLiteral("1"));
}

namespace {

const QByteArray UnitsStep = "<text>Units? </text><control br=\"0\">A1</control>";
const QByteArray ProfitStep = "<text>With </text><control br=\"0\">A1</control><text> units, profit? </text>"
                              "<control br=\"0\">A2</control>";

// An accounting table of three typed cells, A = 6: the second cell's
// answer (Second) may be one that cannot be read.
QByteArray ThreeCellTable(const char *Second)
{
    return QByteArray("<var name=\"A\" type=\"int\" format=\"#\"><constraint><incl><expr>6</expr></incl></constraint>"
                      "</var><acctable name=\"AT1\" format=\"#\" maxtries=\"2\"><columns><col widthm=\"10\"/>"
                      "<col widthm=\"8\"/></columns><rows>"
                      "<row><cell text=\"Sales\"/><cell type=\"inputfield\" text=\"~A\"/></row>"
                      "<row><cell text=\"Other\"/><cell type=\"inputfield\" text=\"")
           + Second
           + "\"/></row><row><cell text=\"Cost\"/><cell type=\"inputfield\" text=\"~A+1\"/></row></rows></acctable>";
}

} // namespace

// One object is one answer wherever it is placed: a field asked in one step
// and shown again in the next counts its points once, and what is typed in
// one of its places shows in the other, whichever the student typed in.
TEST(TestItemScore, AFieldPlacedInTwoStepsIsOneAnswer)
{
    struct Case {
        const char *Name;
        int Box; // of A1 typed in
        QString A2;
        const char *Correct, *Score, *Right, *Partial;
    };
    const Case cases[] = {
        {"both right", 0, QStringLiteral("30"), "1", "40% (2 of 5 pts)", "1", "0"},
        {"typed in its second place", 1, QStringLiteral("30"), "1", "40% (2 of 5 pts)", "1", "0"},
        {"one of two right", 0, QStringLiteral("31"), "0.5", "20% (1 of 5 pts)", "0", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(Steps(Fields, {UnitsStep, ProfitStep}));
        ASSERT_EQ(t.fields().size(), 3) << "A1 in both steps, A2";
        t.type(c.Box, QStringLiteral("20"));
        EXPECT_EQ(t.fields()[0]->GetText(), QStringLiteral("20"));
        EXPECT_EQ(t.fields()[1]->GetText(), QStringLiteral("20"));
        t.type(2, c.A2);
        ASSERT_TRUE(t.handIn());
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
        EXPECT_EQ(t.summary().fldCorrect->text(), QLatin1String(c.Right));
        EXPECT_EQ(t.summary().fldPartialCredit->text(), QLatin1String(c.Partial));
    }
}

// An accounting table one of whose cells cannot be checked is graded on the
// cells that can: all of them right is all right, whatever was typed in the
// other cell or none; one of the two wrong is half. The summary names the
// cell left ungraded, whatever the others earned. A cell with no answer written in a group of lists is
// the same.
TEST(TestItemScore, ATablesCellsThatCanBeCheckedAreGraded)
{
    const QByteArray grouped =
        "<var name=\"A\" type=\"int\" format=\"#\"><constraint><incl><expr>6</expr></incl></constraint></var>"
        "<acctable name=\"AT1\" format=\"#\" maxtries=\"2\"><lists><list name=\"L\"><item text=\"Rent\"/>"
        "<item text=\"Wages\"/></list></lists><columns><col widthm=\"10\"/><col widthm=\"8\"/></columns><rows>"
        "<row><cell type=\"inputlist\" list=\"L\" listitem=\"0\" group=\"g\" links=\"B1\"/>"
        "<cell type=\"inputfield\" text=\"~A\"/></row>"
        "<row><cell type=\"inputlist\" list=\"L\" listitem=\"1\" group=\"g\" links=\"B2\"/>"
        "<cell type=\"inputfield\" text=\"\"/></row></rows></acctable>";
    struct Case {
        const char *Name;
        QByteArray Objects;
        // What the student gives in the table's first two columns, row by
        // row: the account picked (by its place in the list) and the amount.
        QList<int> Picks;
        QStringList Amounts;
        const char *Correct, *Score, *Right, *Partial;
        bool Named; // the summary names the cell left ungraded
    };
    const Case cases[] = {
        {"the others right", ThreeCellTable("~A*"), {}, {"6", "12", "7"}, "1", "40% (2 of 5 pts)", "1", "0", true},
        {"the others right, it left blank", ThreeCellTable("~A*"), {}, {"6", "", "7"}, "1", "40% (2 of 5 pts)", "1",
         "0", true},
        {"one of the others wrong", ThreeCellTable("~A*"), {}, {"6", "12", "8"}, "0.5", "20% (1 of 5 pts)", "0", "1",
         true},
        {"no answer written, in a group", grouped, {0, 1}, {"6", "9"}, "1", "40% (2 of 5 pts)", "1", "0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScoredTest t(Item(c.Objects, "<control>AT1</control>"));
        TZynAccountingGrid *grid = t.grid();
        ASSERT_NE(grid, nullptr);
        // Each cell's editor used as the student uses it, and left: the
        // list opened with Down and walked to the account, the amount typed.
        const auto edit = [grid](int Col, int Row) {
            grid->FocusCell(Col, Row, true);
            grid->ShowEditor();
            return grid->AccountingEdit();
        };
        for (int row = 0; row < c.Picks.size(); ++row) {
            TZynAccountingInPlaceEdit *list = edit(0, row);
            ASSERT_NE(list, nullptr);
            for (int down = 0; down <= c.Picks[row] + 1; ++down) // the first opens the list
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        for (int row = 0; row < c.Amounts.size(); ++row) {
            TZynAccountingInPlaceEdit *amount = edit(1, row);
            ASSERT_NE(amount, nullptr);
            QTest::keyClicks(amount, c.Amounts[row]);
        }
        grid->FocusCell(1, 0, true);
        for (int row = 0; row < c.Amounts.size(); ++row)
            EXPECT_EQ(grid->ShownText(1, row).trimmed(), c.Amounts[row]);
        const QStringList accounts{QStringLiteral("Rent"), QStringLiteral("Wages")};
        for (int row = 0; row < c.Picks.size(); ++row)
            EXPECT_EQ(grid->ShownText(0, row).trimmed(), accounts[c.Picks[row]]);
        // A blank that cannot be judged leaves nothing to complete.
        ASSERT_TRUE(t.handIn());
        EXPECT_EQ(t.posted(1, "correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
        EXPECT_EQ(t.summary().fldScore->text(), QLatin1String(c.Score));
        EXPECT_EQ(t.summary().fldCorrect->text(), QLatin1String(c.Right));
        EXPECT_EQ(t.summary().fldPartialCredit->text(), QLatin1String(c.Partial));
        EXPECT_EQ(t.summary().fldUngraded->text(), QStringLiteral("0")) << "nothing is left for the teacher";
        EXPECT_EQ(t.summary().lblUncheckedNote->text().contains(QLatin1String("(AT1: the correct answer cannot be read)")),
                  c.Named)
            << t.summary().lblUncheckedNote->text().toStdString();
    }
}
