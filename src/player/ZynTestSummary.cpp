/*
 * Counts a handed-in test's items into a summary and shows that summary on one page of a two-page
 * widget, whose other page says the work was not saved. BuildReviewSummary sorts the items into
 * counts and gathers a note for those that have one; ItemGradingNote words the note and leaves the
 * list of uncheckable answers to UncheckedAnswersText. ShowSummary then fills the labels from the
 * finished summary, working out for itself just the percentage and the sum of the two waiting
 * counts. A summary therefore has to be built before it is shown.
 */
#include "player/ZynTestSummary.h"

#include "utils/KivStrUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

// The result is gathered in a fresh local summary and assigned at the end, so calling this again
// on the same Summary does not add the counts twice. Only the hand-in time and the time spent can
// carry over from the old one. Items is changed too: blank essays are given a score in the
// caller's own list.
void BuildReviewSummary(TZynReviewSummary &Summary, std::vector<TZynExerciseInfo> &Items, bool PartialCredit,
                        const QString &HandInTime, int TimeSpent)
{
    TZynReviewSummary s;
    s.HandInTime = HandInTime.isEmpty() ? Summary.HandInTime : HandInTime;
    s.TimeSpent = TimeSpent > 0 ? TimeSpent : Summary.TimeSpent;
    s.PartialCredit = PartialCredit;
    for (TZynExerciseInfo &item : Items) {
        if (item.Essay) {
            s.HasEssays = true;
            // This comes before the tests further down, so that a blank essay is sorted by the
            // score and mark it is given here.
            if (item.IsNotAttempted()) {
                item.Score = 0;
                item.Graded = true;
            }
        }
        if (item.EssayWritten)
            s.HasEssays = true;
        s.TotalPoints += item.Points;
        // A score below zero adds nothing, so an item without a real score does not take points
        // away from the others.
        if (item.Score > 0)
            s.Earned += item.Score;
        // The first test that holds wins, so an item lands in exactly one of the six counts and
        // together they add up to Questions. An item that is neither fully right nor zero, say 3
        // points of 5, reaches the end of the chain: it counts as Partial with partial credit and
        // as Incorrect without it.
        if (item.IsUngraded())
            ++s.Ungraded;
        else if (item.IsIncomplete())
            ++s.Incomplete;
        else if (!item.LeftForTeacher.isEmpty())
            ++s.LeftForTeacher;
        else if (item.IsCorrect())
            ++s.Correct;
        else if (item.IsZero())
            ++s.Incorrect;
        else if (PartialCredit)
            ++s.Partial;
        else
            ++s.Incorrect;
        // Counted before the note is made, so the notes number the questions from 1 by their place
        // in Items.
        ++s.Questions;
        // The note is put in by the last arg call, so a percent sign and digit inside it are not
        // taken for a placeholder.
        if (const QString note = ItemGradingNote(item); !note.isEmpty())
            s.UncheckedNotes.append(QStringLiteral("Question %1: %2").arg(s.Questions).arg(note));
    }
    Summary = s;
}

// Names decides what is told; a name found just in Unworkable or Unreachable is ignored. With
// Names A1 and B2, Unworkable B2 and LeftUngraded set, the text is "2 answers cannot be checked
// (A1: the correct answer cannot be read; B2: the correct answer cannot be worked out) and are
// left ungraded." An empty Names would still give a sentence, about 0 answers, so ItemGradingNote
// tests for that before calling.
QString UncheckedAnswersText(const QStringList &Names, const QStringList &Unworkable, bool LeftUngraded,
                             const QStringList &Unreachable)
{
    const qsizetype n = Names.size();
    QStringList unreadable, unworkable, unreachable;
    // Unworkable is asked first, so a name in both lists is told once, as one that cannot be
    // worked out. A name in neither list counts as unreadable.
    for (const QString &name : Names)
        (Unworkable.contains(name) ? unworkable : Unreachable.contains(name) ? unreachable : unreadable).append(name);
    QStringList why;
    if (!unreadable.isEmpty())
        why.append(unreadable.join(QStringLiteral(", ")) + QStringLiteral(": the correct answer cannot be read"));
    if (!unworkable.isEmpty())
        why.append(unworkable.join(QStringLiteral(", ")) + QStringLiteral(": the correct answer cannot be worked out"));
    if (!unreachable.isEmpty())
        why.append(unreachable.join(QStringLiteral(", "))
                   + QStringLiteral(": the correct answer is out of the point's reach on its graph"));
    // Both values go in with one arg call, so an answer name that holds a percent sign and a digit
    // is not filled in a second time.
    const QString text = QStringLiteral("%1 cannot be checked (%2)")
                             .arg(n == 1 ? QStringLiteral("One answer") : QStringLiteral("%1 answers").arg(n),
                                  why.join(QStringLiteral("; ")));
    if (!LeftUngraded)
        return text + QLatin1Char('.');
    // The arg call binds to the literal after the plus sign alone, so the names already in text
    // are not searched for placeholders.
    return text + QStringLiteral(" and %1 left ungraded.").arg(n == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

// An empty result means that nothing waits, and both BuildReviewSummary and the hints of the
// navigation buttons test for that. The reason left for the teacher is returned alone; otherwise
// up to two sentences are joined with a space.
QString ItemGradingNote(const TZynExerciseInfo &Item)
{
    // An item nothing was answered on leaves the teacher nothing either:
    // only the answers that cannot be checked are named.
    if (!Item.LeftForTeacher.isEmpty() && !Item.IsIncomplete())
        return QStringLiteral("Left for the teacher: ") + Item.LeftForTeacher;
    QStringList notes;
    // The second test keeps a blank essay from being announced as waiting, also when the note is
    // asked for before BuildReviewSummary has marked that essay as graded.
    if (Item.IsUngraded() && !Item.IsNotAttempted())
        notes.append(QStringLiteral("The essay awaits the teacher's grade."));
    if (!Item.UncheckedAnswers.isEmpty())
        notes.append(UncheckedAnswersText(Item.UncheckedAnswers, Item.UnworkableAnswers, true, Item.UnreachableAnswers));
    return notes.join(QLatin1Char(' '));
}

// A negative count is shown as zero time.
QString FormatTime(int Seconds)
{
    return SecsToHMS(std::max(Seconds, 0));
}

// Both pages are built here once, with empty value labels; ShowSummary and ShowHandedInError later
// switch between them. The first page added, the statistics, is the one a stacked widget starts
// on.
TfrmTestSummary::TfrmTestSummary(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("frmTestSummary"));
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Test Summary"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    outer->addWidget(title);
    nbkMain = new QStackedWidget(this);
    nbkMain->setObjectName(QStringLiteral("nbkMain"));
    outer->addWidget(nbkMain, 1);

    pageSummaryStats = new QWidget(nbkMain);
    pageSummaryStats->setObjectName(QStringLiteral("pageSummaryStats"));
    auto *grid = new QGridLayout(pageSummaryStats);
    int row = 0;
    // Adds one caption and value pair on the next grid row, so the order of the calls is the order
    // on screen. Caption_ hands back the caption for the rows that ShowSummary hides, since
    // caption and value have to be hidden together.
    const auto field = [&](const char *Caption, const char *Name, QLabel **Caption_ = nullptr) {
        auto *caption = new QLabel(QString::fromLatin1(Caption), pageSummaryStats);
        auto *value = new QLabel(pageSummaryStats);
        value->setObjectName(QLatin1String(Name));
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        if (Caption_)
            *Caption_ = caption;
        return value;
    };
    fldScore = field("Score:", "fldScore");
    lblEssayNote = new QLabel(QStringLiteral("Essay questions are not yet graded."), pageSummaryStats);
    lblEssayNote->setObjectName(QStringLiteral("lblEssayNote"));
    // Row 0 is named outright because row has already moved on; the note stands to the right of
    // the score.
    grid->addWidget(lblEssayNote, 0, 2);
    lblEssayNote->hide();
    fldQuestions = field("# of Questions:", "fldQuestions");
    fldCorrect = field("Correct:", "fldCorrect");
    fldIncorrect = field("Incorrect:", "fldIncorrect");
    fldIncomplete = field("Incomplete:", "fldIncomplete");
    fldDate = field("Date:", "fldDate");
    fldTimeSpent = field("Time Spent:", "fldTimeSpent");
    fldPartialCredit = field("Partial Credit:", "fldPartialCredit", &lblPartialCredit);
    fldUngraded = field("Ungraded:", "fldUngraded", &lblUngraded);
    lblUncheckedNote = new QLabel(pageSummaryStats);
    lblUncheckedNote->setObjectName(QStringLiteral("lblUncheckedNote"));
    lblUncheckedNote->setWordWrap(true);
    lblUncheckedNote->hide();
    // The nine fields take rows 0 to 8, so the note gets row 9 across all four columns. The empty
    // row 10 then takes the spare height and keeps the fields together at the top.
    grid->addWidget(lblUncheckedNote, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    nbkMain->addWidget(pageSummaryStats);

    pageSummaryError = new QWidget(nbkMain);
    pageSummaryError->setObjectName(QStringLiteral("pageSummaryError"));
    auto *errorLayout = new QVBoxLayout(pageSummaryError);
    auto *handedIn = new QLabel(QStringLiteral("This assignment has already been handed in.  "), pageSummaryError);
    handedIn->setObjectName(QStringLiteral("lblHandedIn"));
    auto *notSaved = new QLabel(QStringLiteral("None of the work you have done on this version of the assignment has "
                                               "been saved.  \r\n\r\nPlease close this browser window and log in "
                                               "again to continue working.\r\n \r\n"),
                                pageSummaryError);
    notSaved->setObjectName(QStringLiteral("lblNotSaved"));
    notSaved->setWordWrap(true);
    errorLayout->addWidget(handedIn);
    errorLayout->addWidget(notSaved);
    errorLayout->addStretch(1);
    nbkMain->addWidget(pageSummaryError);
}

// Sets the text and visibility of every changing label on each call, so nothing of an earlier
// summary stays behind and the page can be filled again.
void TfrmTestSummary::ShowSummary(const TZynReviewSummary &Summary)
{
    nbkMain->setCurrentWidget(pageSummaryStats);
    // A test without points is divided by 1, which gives 0% rather than a division by zero. Earned
    // is a double, so 7.5 of 10 points gives 75 with no rounding to whole numbers.
    const double percent = Summary.Earned * 100 / std::max(Summary.TotalPoints, 1);
    // The first arg call fills %1 and %2 together, which leaves %3 for the chained call with the
    // total.
    fldScore->setText(QStringLiteral("%1% (%2 of %3 pts)")
                          .arg(FormatNumberMask(QStringLiteral("#.-"), currDollar, percent),
                               FormatNumberMask(QStringLiteral("#.--"), currDollar, Summary.Earned))
                          .arg(Summary.TotalPoints));
    fldQuestions->setText(QString::number(Summary.Questions));
    fldCorrect->setText(QString::number(Summary.Correct));
    fldIncorrect->setText(QString::number(Summary.Incorrect));
    fldIncomplete->setText(QString::number(Summary.Incomplete));
    fldDate->setText(Summary.HandInTime);
    fldTimeSpent->setText(FormatTime(Summary.TimeSpent));
    // The row can show a 0: essays or the partial credit setting are enough to bring it up.
    const bool partialRow = Summary.HasEssays || Summary.Partial > 0 || Summary.PartialCredit;
    fldPartialCredit->setText(QString::number(Summary.Partial));
    fldPartialCredit->setVisible(partialRow);
    lblPartialCredit->setVisible(partialRow);
    // Essays not yet graded, and the items left for the teacher.
    const bool ungradedRow = Summary.HasEssays || Summary.LeftForTeacher > 0;
    fldUngraded->setText(QString::number(Summary.Ungraded + Summary.LeftForTeacher));
    fldUngraded->setVisible(ungradedRow);
    lblUngraded->setVisible(ungradedRow);
    // Items left for the teacher raise the number in the row above but do not bring up this note,
    // which speaks of essays.
    lblEssayNote->setVisible(Summary.HasEssays && Summary.Ungraded > 0);
    lblUncheckedNote->setText(Summary.UncheckedNotes.join(QLatin1Char('\n')));
    lblUncheckedNote->setVisible(!Summary.UncheckedNotes.isEmpty());
}

// Just turns the page; the statistics keep their last texts until ShowSummary fills them again and
// turns back.
void TfrmTestSummary::ShowHandedInError()
{
    nbkMain->setCurrentWidget(pageSummaryError);
}
