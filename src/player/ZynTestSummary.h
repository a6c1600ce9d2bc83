// The summary of a handed-in test: its score and counts, and the page that
// shows them in the problem area after the hand-in (or the page that says
// the test was handed in elsewhere).
#pragma once

#include "player/ZynNavigationList.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

struct TZynReviewSummary {
    int TotalPoints = 0;
    double Earned = 0;
    int Questions = 0, Correct = 0, Incorrect = 0, Incomplete = 0, Partial = 0, Ungraded = 0;
    // Items of which the player could grade nothing (never correct nor
    // incorrect); the "Ungraded:" row counts them with the essays.
    int LeftForTeacher = 0;
    QString HandInTime;
    int TimeSpent = 0;
    bool HasEssays = false;
    bool PartialCredit = false;
    // One line for each question whose grading waits for the teacher, in
    // whole or in part (ItemGradingNote).
    QStringList UncheckedNotes;
};

// "One answer cannot be checked (A1: ...) and is left ungraded." for the
// answers Names, those of Unworkable told as correct answers that cannot be
// worked out, those of Unreachable as ones out of their point's reach, the
// others as ones that cannot be read (without LeftUngraded the sentence ends
// at the parenthesis).
QString UncheckedAnswersText(const QStringList &Names, const QStringList &Unworkable, bool LeftUngraded = true,
                             const QStringList &Unreachable = {});

// What a test item tells of the grading it waits for: "Left for the
// teacher: " and the reason when the player could grade none of what was
// answered on it, else that its written essay awaits the teacher's grade and
// which answers were left ungraded; empty when nothing waits.
QString ItemGradingNote(const TZynExerciseInfo &Item);

// Counts the items into Summary. An essay that was not attempted is scored
// 0 and marked graded (it counts as wrong). HandInTime and TimeSpent replace
// the summary's own only when given (not empty, above 0).
void BuildReviewSummary(TZynReviewSummary &Summary, std::vector<TZynExerciseInfo> &Items, bool PartialCredit,
                        const QString &HandInTime, int TimeSpent);

// "%.2d:%.2d:%.2d" of a count of seconds.
QString FormatTime(int Seconds);

class TfrmTestSummary : public QWidget {
    Q_OBJECT

public:
    explicit TfrmTestSummary(QWidget *Parent = nullptr);

    void ShowSummary(const TZynReviewSummary &Summary);
    void ShowHandedInError();

    QStackedWidget *nbkMain = nullptr;
    QWidget *pageSummaryStats = nullptr, *pageSummaryError = nullptr;
    QLabel *fldScore = nullptr, *fldQuestions = nullptr, *fldCorrect = nullptr, *fldIncorrect = nullptr,
           *fldIncomplete = nullptr, *fldDate = nullptr, *fldTimeSpent = nullptr, *fldPartialCredit = nullptr,
           *fldUngraded = nullptr, *lblPartialCredit = nullptr, *lblUngraded = nullptr, *lblEssayNote = nullptr,
           *lblUncheckedNote = nullptr;
};
