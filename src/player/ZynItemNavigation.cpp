// The problem panel's assignments: the items of a navigation list and the
// moves between them in test, homework and exercise-list mode. Test and
// homework items are fetched once and kept in their slots (their answers
// survive the moves); exercise-list items are fetched on every visit.
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "player/ZynProblemPanel.h"
#include "player/ZynPrinter.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The record owns the item's file on disk: clearing FRecords deletes the files of all homework
// items visited.
TZynProblemPanelBase::TZynProblemInfo::~TZynProblemInfo()
{
    if (!FileName.isEmpty())
        QFile::remove(FileName);
}

namespace {

// Chapter 3, section 2, exercise 14 gives "3.2.14".
QString exerciseIdOf(const TZynExerciseInfo &Item)
{
    return QString::asprintf("%d.%d.%d", Item.ChapterId, Item.SectionId, Item.ExerciseId);
}

} // namespace

// --- The list --------------------------------------------------------------------

void TZynProblemPanelBase::ClearItems()
{
    // Only the list goes. The slots, records and current index stay until a Load method replaces
    // them.
    FItems.clear();
}

void TZynProblemPanelBase::AddItem(const TZynExerciseInfo &Item)
{
    FItems.push_back(Item);
}

// Without a list the caller still gets a valid item, numbered from 1: index 4 gives Id 5. That
// dummy is shared, so the next call changes the Id seen through an earlier reference. With a list,
// an index outside it throws.
TZynExerciseInfo &TZynProblemPanelBase::GetItem(int Index)
{
    if (FItems.empty()) {
        if (!FDummyItem)
            FDummyItem = std::make_unique<TZynExerciseInfo>();
        FDummyItem->Id = Index + 1;
        return *FDummyItem;
    }
    if (Index < 0 || Index >= int(FItems.size()))
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

// Null on the summary page (index -1) and without a list. The pointer leads into FItems and must
// not be kept across ClearItems.
TZynExerciseInfo *TZynProblemPanelBase::GetCurrentItem()
{
    if (FCurIndex < 0 || FCurIndex >= int(FItems.size()))
        return nullptr;
    return &FItems[size_t(FCurIndex)];
}

int TZynProblemPanelBase::GetCompletedCount() const
{
    int n = 0;
    // A negative score marks an item not completed yet; a score of 0 counts as completed.
    for (const TZynExerciseInfo &item : FItems)
        if (item.Score >= 0)
            ++n;
    return n;
}

// True once LoadTest or LoadHomework has made the slots, even while they are still empty; false
// for an exercise list, which has none.
bool TZynProblemPanelBase::HasItemSlots() const
{
    return !FSlots.empty();
}

int TZynProblemPanelBase::CurrentItemPoints() const
{
    if (FCurIndex < 0 || FCurIndex >= int(FItems.size()))
        return -1;
    return FItems[size_t(FCurIndex)].Points;
}

bool TZynProblemPanelBase::CurrentItemIsEssay() const
{
    return FCurIndex >= 0 && FCurIndex < int(FItems.size()) && FItems[size_t(FCurIndex)].Essay;
}

int TZynProblemPanelBase::ReviewDataIndex() const
{
    // Falls back to 0 in an exercise list and on the summary page, where no item of the list is
    // current.
    return (FTestMode || FHomeworkMode) && FCurIndex >= 0 && FCurIndex < int(FItems.size()) ? FCurIndex : 0;
}

// Sets the flags only: nothing is loaded and the slots stay as they are.
void TZynProblemPanelBase::SetItemModes(bool Test, bool Homework)
{
    FTestMode = Test;
    FHomeworkMode = Homework;
}

void TZynProblemPanelBase::BuildReviewSummary(const QString &HandIn, int Spent)
{
    ::BuildReviewSummary(FSummary, FItems, PartialCredit, HandIn, Spent);
}

// --- Problems of the slots ---------------------------------------------------------

void TZynProblemPanelBase::UseSlotProblem(TZynProblem *Problem)
{
    // The slot keeps owning it; only a problem the panel owned itself goes.
    FreeProblem();
    // A plain pointer into the slot. FOwnedProblem is not set, which is how a problem of a slot is
    // told from one the panel owns.
    FProblem = Problem;
    FPrinter->SetProblem(Problem);
}

void TZynProblemPanelBase::FreeItemProblems()
{
    // The current problem may sit in a slot, so the panel lets go of it before the slots are
    // destroyed. ProblemReleased likewise gets each problem while it still exists. Clearing the
    // records then deletes the homework files.
    FreeProblem();
    for (auto &slot : FSlots)
        if (slot)
            ProblemReleased(slot.get());
    FSlots.clear();
    FRecords.clear();
}

void TZynProblemPanelBase::PrepareItemProblem(TZynProblem &Problem)
{
    // Has an effect only while FetchItem runs LoadFile; a problem loaded in another way keeps its
    // own values.
    if (!FItemPrep.Active)
        return;
    Problem.ReviewMode = FItemPrep.ReviewMode;
    Problem.HomeworkReview = FItemPrep.HomeworkReview;
    Problem.ExerciseId = FItemPrep.ExerciseId;
}

// Gets the item's file from OnGetExercise, has LoadFile make the problem from it and moves that
// problem into the slot, where later visits find it. Test chooses between test and homework
// loading, which differ in what becomes of the file: a test item's is deleted at once, a homework
// item's is kept by its record. FCurIndex is not changed here.
void TZynProblemPanelBase::FetchItem(int Index, bool Test)
{
    if (Index < 0 || Index >= int(FSlots.size()))
        return;
    // The problem shown before goes first, so that a failed fetch leaves the error page and no old
    // problem behind it.
    FreeProblem();
    QString file;
    try {
        file = OnGetExercise ? OnGetExercise(Index) : QString();
    } catch (const std::exception &e) {
        // The transfer failed: the load-error page, never an empty problem
        // that a later record would post as a fresh attempt.
        FLoadError = ExceptionMessage(e);
        ShowLoadError();
        return;
    }
    // Also the way out when no OnGetExercise handler is set, since the name is empty then too.
    if (file.isEmpty()) {
        FLoadError = QStringLiteral("There is no address for the items of this assignment.");
        ShowLoadError();
        return;
    }
    // LoadFile has no parameters for the review flags and the exercise id, so they travel in
    // FItemPrep and PrepareItemProblem copies them. It must be filled before the load and reset
    // after it, or the next problem loaded would take over this item's values.
    FItemPrep.Active = true;
    FItemPrep.ReviewMode = Test && Reviewing;
    // A review sets just one of the two flags: ReviewMode for a test item, HomeworkReview for a
    // homework item.
    FItemPrep.HomeworkReview = !Test && Reviewing;
    FItemPrep.ExerciseId = Index < int(FItems.size()) ? exerciseIdOf(FItems[size_t(Index)]) : QString();
    LoadFile(file, Test, !Test);
    FItemPrep = TItemPrep();
    if (Test) {
        // The loaded test problem does without its file, and the panel must not go on naming a
        // file that is gone.
        QFile::remove(file);
        FFileName.clear();
    }
    if (!FProblem || !FOwnedProblem) {
        // A failed item leaves its slot empty: the next visit fetches it again.
        if (!Test)
            QFile::remove(file);
        return;
    }
    // Only the ownership moves: FProblem goes on pointing to the same object, which now lives as
    // long as the slot.
    FSlots[size_t(Index)] = std::move(FOwnedProblem);
    if (!Test) {
        // LoadFile has left the panel's fields describing this item. They are copied so that
        // RestoreProblemInfo can bring them back after other items have overwritten them. From
        // here on the record deletes the file.
        auto info = std::make_unique<TZynProblemInfo>();
        info->FileName = file;
        info->ExerciseEntry = FExerciseEntry;
        info->GuidedEntry = FGuidedEntry;
        info->SampleEntry = FSampleEntry;
        info->GuidedInPlace = FGuidedInPlace;
        info->Media = FMedia;
        // LoadHomework gives FRecords the size of FSlots, so the index checked above holds here
        // too. LoadTest leaves FRecords empty, so only homework may come this way.
        FRecords[size_t(Index)] = std::move(info);
    }
}

// --- Modes ---------------------------------------------------------------------------

void TZynProblemPanelBase::LoadTest(int Start)
{
    // With an empty list nothing changes: the slots and modes of the assignment before stay.
    if (FItems.empty())
        return;
    FreeItemProblems();
    // A start outside the list goes to the nearest end: with 5 items, 9 becomes 4 and -1 becomes
    // 0.
    FCurIndex = std::clamp(Start, 0, int(FItems.size()) - 1);
    // One empty slot per item; ShowTestItem fills a slot when its item is first visited.
    FSlots.resize(FItems.size());
    FTestMode = true;
    FHomeworkMode = false;
    // UpdateStats reads the index, the slots and the mode, so it comes after all three are set.
    UpdateNavigator();
    UpdateStats();
    ShowTestItem();
    UpdateLayout();
}

void TZynProblemPanelBase::LoadHomework(int Start)
{
    if (FItems.empty())
        return;
    FreeItemProblems();
    FCurIndex = std::clamp(Start, 0, int(FItems.size()) - 1);
    FSlots.resize(FItems.size());
    // Homework needs a record beside each slot, for the file and package entries of its item.
    FRecords.resize(FItems.size());
    FTestMode = false;
    FHomeworkMode = true;
    UpdateNavigator();
    UpdateStats();
    ShowHomeworkItem();
}

void TZynProblemPanelBase::LoadExerciseList(int Start)
{
    // Slots are freed and not made again, so every visit goes through ShowExercise. Unlike the
    // other two loaders, this one drops the old assignment even when the list is empty, and the
    // index is then -1.
    FreeItemProblems();
    FTestMode = false;
    FHomeworkMode = false;
    FCurIndex = FItems.empty() ? -1 : std::clamp(Start, 0, int(FItems.size()) - 1);
    UpdateNavigator();
    UpdateStats();
    if (FCurIndex >= 0)
        ShowExercise();
}

// --- Showing -------------------------------------------------------------------------

void TZynProblemPanelBase::ShowSummaryPage()
{
    FreeProblem();
    ClearView();
    // Built anew at each showing, so that scores changed since the last time are counted. It must
    // come before ShowSummary reads FSummary.
    BuildReviewSummary(HandInTime, TimeSpent);
    if (FProblemArea) {
        auto *page = new TfrmTestSummary(FProblemArea);
        page->setGeometry(FProblemArea->rect());
        // A test handed in elsewhere gets the error text in place of the scores.
        if (HandedInElsewhere)
            page->ShowHandedInError();
        else
            page->ShowSummary(FSummary);
        page->show();
        FSummaryPage = page;
    }
    UpdateView();
    SetupToolPalette();
    ShowTime(-1);
}

void TZynProblemPanelBase::ShowTestItem()
{
    // Index -1 stands for the summary page. A filled slot is shown again with its answers, an
    // empty one is fetched, which also retries an item that failed before.
    if (FSlots.empty())
        return;
    if (FCurIndex < 0) {
        ShowSummaryPage();
        return;
    }
    if (FCurIndex >= int(FSlots.size()))
        return;
    if (TZynProblem *p = FSlots[size_t(FCurIndex)].get()) {
        UseSlotProblem(p);
        // Set at every visit: the test may have been handed in since this problem was fetched.
        p->ReviewMode = Reviewing;
        ClearView();
        RedisplayProblem();
        return;
    }
    FetchItem(FCurIndex, true);
}

void TZynProblemPanelBase::FetchTestItem(int Index)
{
    // A filled slot is left alone, since fetching again would replace the answers in it.
    if (Index >= 0 && Index < int(FSlots.size()) && !FSlots[size_t(Index)])
        FetchItem(Index, true);
}

void TZynProblemPanelBase::ShowHomeworkItem()
{
    // Homework has no summary page, so a negative index shows nothing here.
    if (FSlots.empty() || FCurIndex < 0 || FCurIndex >= int(FSlots.size()))
        return;
    if (TZynProblem *p = FSlots[size_t(FCurIndex)].get()) {
        UseSlotProblem(p);
        // The panel's file and entry fields may still describe another item, so they are put back
        // before the problem is displayed.
        RestoreProblemInfo();
        p->HomeworkMode = true;
        ClearView();
        RedisplayProblem();
        return;
    }
    FetchHomeworkItem(FCurIndex);
}

void TZynProblemPanelBase::FetchHomeworkItem(int Index)
{
    FetchItem(Index, false);
}

void TZynProblemPanelBase::RestoreProblemInfo()
{
    // Without a record the panel's fields stay as they are.
    if (FCurIndex < 0 || FCurIndex >= int(FRecords.size()) || !FRecords[size_t(FCurIndex)])
        return;
    const TZynProblemInfo &info = *FRecords[size_t(FCurIndex)];
    FFileName = FPackageFile = info.FileName;
    FExerciseEntry = info.ExerciseEntry;
    FGuidedEntry = info.GuidedEntry;
    FSampleEntry = info.SampleEntry;
    FGuidedInPlace = info.GuidedInPlace;
    FMedia = info.Media;
}

void TZynProblemPanelBase::ShowExercise()
{
    if (FCurIndex < 0 || FCurIndex >= int(FItems.size()) || !OnGetExercise)
        return;
    QString file;
    try {
        file = OnGetExercise(FCurIndex);
    } catch (const std::exception &e) {
        // The exercise shown before goes, so that the error page does not leave it as the current
        // problem.
        FreeProblem();
        FLoadError = ExceptionMessage(e);
        ShowLoadError();
        return;
    }
    // An empty name loads nothing and, unlike in FetchItem, brings no error page. Both flags are
    // false: the exercise is neither test nor homework.
    if (!file.isEmpty())
        LoadFile(file, false, false);
}

// --- Moving --------------------------------------------------------------------------

void TZynProblemPanelBase::GoToTestItem(int Index)
{
    if (FSlots.empty())
        return;
    Index = std::clamp(Index, 0, int(FSlots.size()) - 1);
    // Without a problem, after a failed load or on the summary page, the same index is not
    // skipped, so choosing the item again retries it.
    if (Index == FCurIndex && FProblem)
        return;
    // When the answers cannot be stored, the move is called off and the student stays on the item.
    if (FProblem && !StoreQuestion())
        return;
    FCurIndex = Index;
    ShowTestItem();
}

void TZynProblemPanelBase::GoToHomeworkItem(int Index)
{
    if (FSlots.empty())
        return;
    Index = std::clamp(Index, 0, int(FSlots.size()) - 1);
    if (Index == FCurIndex && FProblem)
        return;
    // The order matters: RecordHomework runs only when an unfinished problem outside a review is
    // being left, and its failure keeps the student there. It returns false during a review, so
    // without the Reviewing test before it no move would be possible then.
    const bool leave = !FProblem || FCurIndex < 0 || Reviewing || FProblem->Run().State == complete
                       || RecordHomework();
    if (!leave)
        return;
    FCurIndex = Index;
    ShowHomeworkItem();
}

void TZynProblemPanelBase::GoToExercise(int Index)
{
    if (FItems.empty())
        return;
    Index = std::clamp(Index, 0, int(FItems.size()) - 1);
    // Nothing is recorded on the way out of an exercise; the only check is whether it is already
    // shown.
    if (Index == FCurIndex && FProblem)
        return;
    FCurIndex = Index;
    ShowExercise();
}

void TZynProblemPanelBase::GoToItem(int Number)
{
    if (FSlots.empty())
        return;
    // Number counts from 1, so 3 goes to index 2. Unlike GoToTestItem, this moves whatever the
    // storing returns, and shows the item anew even if it is the current one.
    StoreQuestion();
    FCurIndex = std::clamp(Number - 1, 0, int(FSlots.size()) - 1);
    ShowTestItem();
}

// --- Storing and handing in ----------------------------------------------------------

bool TZynProblemPanelBase::StoreQuestion()
{
    // True also when there is nothing to store, so that callers can take false as a failed store.
    if (FTestMode && FProblem && !Reviewing)
        return FProblem->RecordCheckResult(false);
    return true;
}

bool TZynProblemPanelBase::RecordHomework()
{
    // Here false also means that there was nothing to record, the reverse of StoreQuestion;
    // callers must rule that case out first.
    if (FHomeworkMode && FProblem && !Reviewing)
        return FProblem->RecordProgress();
    return false;
}

void TZynProblemPanelBase::SubmitTest()
{
    // CheckProblemComplete is false when the student chose to go on with a partly answered
    // question.
    if (!FTestMode || !CheckProblemComplete(true))
        return;
    // An item whose answers could not be stored is not handed in behind the
    // student's back: the student stays on it.
    if (FProblem && !StoreQuestion())
        return;
    // Counted over all slots: 10 items of which 8 have a score ask about "2 incomplete questions",
    // 9 about "1 incomplete question".
    const int incomplete = int(FSlots.size()) - GetCompletedCount();
    if (incomplete > 0
        && GetPrompt().Ask(PromptKind::Confirmation,
                           QStringLiteral("You still have %1 incomplete question%2.  Are you sure you want to submit "
                                          "your test?")
                               .arg(incomplete)
                               .arg(incomplete >= 2 ? QStringLiteral("s") : QString()),
                           PromptButtons::YesNo)
               != PromptAnswer::Yes)
        return;
    HandInTest(false);
}

// Stores the current question, reports the hand-in through OnRecord, then turns to review and
// shows the summary. True means that the test is handed in, or was under review already. After a
// refusal it returns false: the test stays open, unless the time is up, when it goes to review all
// the same.
bool TZynProblemPanelBase::HandInTest(bool OutOfTime)
{
    // Must come before Reviewing is set, because StoreQuestion does nothing in a review.
    if (FProblem)
        StoreQuestion();
    if (!Reviewing) {
        // Handed in only when the server took the hand-in: the test is never
        // shown as handed in while it is not.
        const int item = FCurIndex;
        FCurIndex = -1;
        if (FProblem && OnRecord && !OnRecord(FProblem, OutOfTime ? 1001 : 1000)) {
            if (!OutOfTime) {
                // The index was already moved to the summary page; putting it back leaves the
                // student on the same item with the test still open.
                FCurIndex = item;
                return false;
            }
            // The time is up: no more work goes into the test.
            Reviewing = true;
            // ShowSummaryPage builds the summary from HandInTime, so it is emptied first: the page
            // must not give a time for a hand-in that was refused.
            HandInTime.clear();
            FSummary.HandInTime.clear();
            FCurIndex = -1;
            ShowTestItem();
            return false;
        }
        // The handler runs while Reviewing is still false and the index is already -1.
        if (OnSubmitTest)
            OnSubmitTest();
        Reviewing = true;
    }
    FCurIndex = -1;
    ShowTestItem();
    return true;
}

void TZynProblemPanelBase::ShowTestHandedIn()
{
    // Goes straight to the summary page, without storing the current question or calling OnRecord.
    Reviewing = true;
    FCurIndex = -1;
    ShowTestItem();
}

void TZynProblemPanelBase::ReviewTest()
{
    // The handler sets ReviewHandled when it takes the review over. The flag is cleared first so
    // that an earlier review does not count; if it stays false, the review opens at the first
    // item.
    ReviewHandled = false;
    if (OnReviewTest)
        OnReviewTest();
    if (!ReviewHandled)
        GoToItem(1);
}

// True means that the caller may leave the problem, false that the student wants to finish it
// first. Record matters for homework only: it lets the unfinished work be recorded on leaving.
bool TZynProblemPanelBase::CheckProblemComplete(bool Record)
{
    if (FTestMode) {
        // In a test only a partly answered question is worth a warning; an untouched one and a
        // fully answered one pass.
        if (Reviewing || !FProblem || !FProblem->ObjectManager->AnyAnswered() || FProblem->AllAnswered())
            return true;
        // Yes means going on with the exercise, so only another answer lets the caller leave.
        return GetPrompt().Ask(PromptKind::Warning,
                               QStringLiteral("You have not completed all parts of this exercise.\r\n\r\nDo you want "
                                              "to complete this exercise now?"),
                               PromptButtons::YesNo)
               != PromptAnswer::Yes;
    }
    if (!GetNotCompleted())
        return true;
    const bool stay =
        GetPrompt().Ask(PromptKind::Warning,
                        QStringLiteral("Warning! You will not receive credit for this exercise until you "
                                       "have:\r\n\r\n             1. Answered all parts\r\n             2. Clicked "
                                       "Check Answer for each part\r\n\r\nDo you want to complete this exercise now?"),
                        PromptButtons::YesNo)
        == PromptAnswer::Yes;
    // The result is not looked at: the student may leave even when the recording fails.
    if (!stay && Record && FHomeworkMode && FProblem && FProblem->Run().State != complete)
        RecordHomework();
    return !stay;
}

bool TZynProblemPanelBase::GetNotCompleted() const
{
    // Needs some answer given: a problem just opened and left untouched brings no warning.
    return FProblem && FProblem->Run().State != complete && FProblem->Run().Answered && !IsHomeworkHandedIn();
}

bool TZynProblemPanelBase::IsHomeworkHandedIn() const
{
    return FHomeworkMode && FProblem && Reviewing;
}

// --- The title bar's item texts -------------------------------------------------------

namespace {

QString points2(double Score)
{
    // An item without a score has a negative one, which is shown as 0.
    return FormatNumberMask(QStringLiteral("#.--"), currDollar, std::max(Score, 0.0));
}

} // namespace

void TZynProblemPanel::UpdateStats()
{
    const int count = GetItemCount();
    const TZynExerciseInfo *item = GetCurrentItem();
    const bool onItem = item != nullptr;
    // The index counts from 0: index 2 of 10 items reads "3 of 10".
    lblCurQuestion->setText(QStringLiteral("%1 of %2").arg(CurIndex() + 1).arg(count));
    if (TestMode()) {
        lblCurQuestion->setVisible(HasItemSlots() && onItem);
        UpdateTestStats();
        return;
    }
    lblCurQuestion->setVisible(HasItemSlots() && onItem);
    if (!item) {
        lblCompleted->hide();
        lblStats->hide();
        pnlTopResize();
        return;
    }
    int correct = 0;
    for (const TZynExerciseInfo &i : Items())
        if (i.IsCorrect())
            ++correct;
    // Homework shows the item's number, counted from 1. An exercise list does so only with
    // UseOrdinals, and its tooltip then gives the name that the number hides.
    if (HomeworkMode() || UseOrdinals) {
        lblCurrentEx1->setText(QString::number(item->Ordinal + 1));
        lblCurrentEx1->setToolTip(HomeworkMode() ? QString() : item->GetDisplayName());
    } else {
        lblCurrentEx1->setText(item->GetShortName());
        lblCurrentEx1->setToolTip(QString());
    }
    LayoutArrowNav();
    // Each arrow goes dead at its end of the list: with 5 items the right one is off at index 4.
    btnExArrowLeft->setEnabled(CurIndex() > 0);
    btnExArrowRight->setEnabled(CurIndex() < count - 1);
    lblCompleted->setText(QStringLiteral("%1 Correct").arg(correct));
    lblCompleted->show();
    if (HomeworkMode()) {
        if (Reviewing)
            lblStats->setText(QStringLiteral("%1 of %2 %3")
                                  .arg(points2(item->Score))
                                  .arg(item->Points)
                                  .arg(item->Points == 1 ? QStringLiteral("pt") : QStringLiteral("pts")));
        else
            lblStats->setText(QStringLiteral("This question is worth %1 %2")
                                  .arg(item->Points)
                                  .arg(item->Points == 1 ? QStringLiteral("point") : QStringLiteral("points")));
        lblStats->show();
    } else {
        lblStats->hide();
    }
    pnlTopResize();
}

void TZynProblemPanel::UpdateTestStats()
{
    if (!TestMode() || !HasItemSlots())
        return;
    const int count = GetItemCount();
    // A review gives the number of questions only, since completion no longer matters once the
    // test is handed in.
    lblCompleted->setText(Reviewing ? QStringLiteral("Total Questions: %1").arg(count)
                                    : QStringLiteral("%1 of %2 completed").arg(GetCompletedCount()).arg(count));
    lblCompleted->setVisible(CurIndex() >= 0);
    const TZynExerciseInfo *item = GetCurrentItem();
    // On the summary page there is no current item, so the points and the essay grading are
    // hidden.
    if (!item) {
        lblStats->hide();
        pnlGradeEssay->hide();
        pnlTopResize();
        return;
    }
    const QString s = item->Points > 1 ? QStringLiteral("s") : QString();
    if (!Reviewing) {
        lblStats->setText(QStringLiteral("This question is worth %1 pt%2").arg(item->Points).arg(s));
        lblStats->show();
        pnlGradeEssay->hide();
    } else if (GradeEssay && item->Essay) {
        pnlGradeEssay->show();
        // An essay without a grade leaves the field blank, so that it cannot be taken for a grade
        // of 0.
        edtGradePoints->setText(item->Graded ? points2(item->Score) : QString());
        lblGradeMaxPoints->setText(QStringLiteral("of %1 point%2").arg(item->Points).arg(s));
        // Read back from the field, so it is exactly the text the grader was shown.
        FShownGrade = edtGradePoints->text();
        lblStats->hide();
    } else {
        pnlGradeEssay->hide();
        // An ungraded item is marked as such, because its score alone would look like a result.
        lblStats->setText((item->IsUngraded() ? QStringLiteral("Not yet graded: ") : QString())
                          + QStringLiteral("%1 of %2 pt%3").arg(points2(item->Score)).arg(item->Points).arg(s));
        lblStats->show();
    }
    pnlTopResize();
}
