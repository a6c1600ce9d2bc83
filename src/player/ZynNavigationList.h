// Assignments: the navigation list the server sends for a page that names
// one, and the items it describes. The list's root element chooses the mode
// (exercise list, test or homework); each "ex" child is one item.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One item of an assignment.
struct TZynExerciseInfo {
    int Id = -1;
    // Points earned; below 0: not attempted.
    double Score = 0;
    int ChapterId = -1;
    int SectionId = -1;
    // 1: started and not finished (homework).
    int InProgress = 0;
    int Points = 0;
    // Position in the list, from 0.
    int Ordinal = 0;
    int ObjectiveId = 0;
    bool Essay = false;
    bool Graded = false;
    QString Alias, Title, FullTitle;
    int ExerciseId = 0;
    // Test: the answers its last record could not check (their correct
    // answers cannot be worked out), left out of its score.
    QStringList UncheckedAnswers;
    // Those of them whose correct answer reads but cannot be worked out.
    QStringList UnworkableAnswers;
    // And those whose correct answer is out of their input's reach.
    QStringList UnreachableAnswers;
    // Test: why the player could grade nothing of its last record (empty:
    // it could); such an item is left for the teacher.
    QString LeftForTeacher;
    // Test: its last record holds a written essay, which the teacher grades.
    bool EssayWritten = false;
    // Test: its last record found no input to answer (a problem that cannot
    // be a test item): it is never completed, nor asked about at hand-in.
    bool NothingToAnswer = false;
    // Test: its last record holds some answers and leaves others empty. It
    // is completed (answered) all the same; the hand-in names it.
    bool PartlyAnswered = false;

    bool IsCorrect() const;
    bool IsPartial() const;
    bool IsZero() const;
    bool IsNotAttempted() const { return Score < 0; }
    // Test: nothing answered where something can be: what the hand-in asks
    // the student about and what its summary counts incomplete.
    bool IsIncomplete() const { return IsNotAttempted() && !NothingToAnswer; }
    bool IsUngraded() const { return (Essay || EssayWritten) && !Graded; }
    QString GetDisplayName() const;
    QString GetShortName() const;
};

enum class TZynNavigationMode { ExerciseList, Test, Homework };

// What a navigation list holds: the mode, the root's settings and the items.
struct TZynNavigationList {
    TZynNavigationMode Mode = TZynNavigationMode::ExerciseList;
    // "navigation"
    bool UseOrdinals = false;
    // "testresults"
    int TimeSpent = 0, TimeLimit = -1, WarningLimit = -1;
    bool ShowTime = false, ProfView = false, UsePlainText = false;
    QString HandedIn;
    // index of the first essay not yet graded (-1: none)
    int FirstUngradedEssay = -1;
    // "testresults" and "HomeworkResults"
    bool PartialCredit = false;
    std::vector<TZynExerciseInfo> Items;

    // The test was handed in, or an instructor looks at it.
    bool Reviewing() const { return Mode == TZynNavigationMode::Test && (!HandedIn.isEmpty() || ProfView); }
};

// Reads a navigation list. Raises TarnwellError when the text is not XML or
// its root is missing or unknown. Read without DTD, external entities or
// network, as problem documents are.
TZynNavigationList ReadNavigationList(const QByteArray &Data);

// Address + "&" (when it holds a "?") or "?" + Params; the address itself
// when Params is empty.
QString AppendServerParams(const QString &Address, const QString &Params);
