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

namespace {

QString exerciseIdOf(const TZynExerciseInfo &Item)
{
    return QString::asprintf("%d.%d.%d", Item.ChapterId, Item.SectionId, Item.ExerciseId);
}

} // namespace

bool TZynProblemPanelBase::HasItemSlots() const
{
    return FRun->HasSlots();
}

int TZynProblemPanelBase::CurrentItemPoints() const
{
    const TZynExerciseInfo *item = FRun->CurrentItem();
    return item ? item->Points : -1;
}

bool TZynProblemPanelBase::CurrentItemIsEssay() const
{
    const TZynExerciseInfo *item = FRun->CurrentItem();
    return item && item->Essay;
}

// --- Problems of the slots ---------------------------------------------------------

void TZynProblemPanelBase::UseSlotProblem(TZynProblem *Problem)
{
    // The slot keeps owning it; only a problem the panel owned itself goes.
    FreeProblem();
    FProblem = Problem;
    FPrinter->SetProblem(Problem);
}

void TZynProblemPanelBase::KeepShownInItem()
{
    // Only a problem made for the item shown (fetched, reloaded, tried
    // again, back from its guided solution); a guided solution in its
    // place is played beside the exercise its slot keeps.
    if (!FOwnedProblem || FPackage.GuidedInPlace)
        return;
    if (!((FRun->ListTest() && TestMode()) || (FRun->ListHomework() && HomeworkMode())))
        return;
    const int index = CurIndex();
    if (index < 0 || index >= FRun->SlotCount())
        return;
    // The attempt it replaces goes: it is never shown or recorded again.
    if (TZynProblem *old = FRun->Slot(index))
        ProblemReleased(old);
    // Made again from the item's file or package, it is still that item.
    if (index < GetItemCount())
        FOwnedProblem->ExerciseId = exerciseIdOf(GetItem(index));
    FRun->SetSlot(index, std::move(FOwnedProblem));
}

void TZynProblemPanelBase::FreeItemProblems()
{
    FreeProblem();
    FRun->FreeSlots([this](TZynProblem *Problem) { ProblemReleased(Problem); });
}

void TZynProblemPanelBase::ForgetAssignment()
{
    FreeItemProblems();
    FRun->ForgetList();
}

void TZynProblemPanelBase::PrepareItemProblem(TZynProblem &Problem)
{
    if (!FItemPrep.Active)
        return;
    Problem.ReviewMode = FItemPrep.ReviewMode;
    Problem.HomeworkReview = FItemPrep.HomeworkReview;
    Problem.ExerciseId = FItemPrep.ExerciseId;
}

void TZynProblemPanelBase::FetchItem(int Index, bool Test)
{
    if (Index < 0 || Index >= FRun->SlotCount())
        return;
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
    if (file.isEmpty()) {
        FLoadError = QStringLiteral("There is no address for the items of this assignment.");
        ShowLoadError();
        return;
    }
    FItemPrep.Active = true;
    FItemPrep.ReviewMode = Test && Reviewing();
    FItemPrep.HomeworkReview = !Test && Reviewing();
    FItemPrep.ExerciseId = Index < GetItemCount() ? exerciseIdOf(GetItem(Index)) : QString();
    LoadFile(file, Test, !Test);
    FItemPrep = TItemPrep();
    if (Test) {
        QFile::remove(file);
        FFileName.clear();
    }
    // The fetched problem goes into the item's slot, unless showing it has
    // put it there already (KeepShownInItem, for the current item of a test
    // or homework played as such).
    if (FProblem && FOwnedProblem)
        FRun->SetSlot(Index, std::move(FOwnedProblem));
    if (Test)
        if (TZynProblem *kept = FRun->Slot(Index))
            FRun->WorkOutGradingNotes(Index, *kept);
    if (!FProblem || !FRun->Slot(Index)) {
        // A failed item leaves its slot empty: the next visit fetches it again.
        if (!Test)
            QFile::remove(file);
        return;
    }
    if (!Test) {
        auto info = std::make_unique<TZynItemPackage>();
        info->FileName = file;
        info->Contents = FPackage;
        FRun->SetPackage(Index, std::move(info));
    }
}

// --- Modes ---------------------------------------------------------------------------

void TZynProblemPanelBase::LoadTest(int Start)
{
    if (GetItemCount() == 0)
        return;
    FreeItemProblems();
    FRun->Open(TZynNavigationMode::Test, Start);
    FetchForGradingNotes();
    UpdateNavigator();
    UpdateStats();
    ShowTestItem();
    UpdateLayout();
}

void TZynProblemPanelBase::FetchForGradingNotes()
{
    // A score read back says nothing of what the hand-in could not grade
    // (an item left for the teacher, an answer that cannot be checked): the
    // summary and the strip say it only once the item's document and review
    // data tell why, so every scored item is read now, out of sight.
    bool due = false;
    for (int i = 0; i < FRun->SlotCount(); ++i)
        due = due || (i != CurIndex() && FRun->NeedsGradingNotes(i));
    if (!due)
        return;
    const std::shared_ptr<void> outOfSight = OutOfSight();
    const int shown = CurIndex();
    for (int i = 0; i < FRun->SlotCount(); ++i) {
        if (i == shown || !FRun->NeedsGradingNotes(i))
            continue;
        FRun->SetCurIndex(i);
        FetchTestItem(i);
    }
}

void TZynProblemPanelBase::LoadHomework(int Start)
{
    if (GetItemCount() == 0)
        return;
    FreeItemProblems();
    FRun->Open(TZynNavigationMode::Homework, Start);
    UpdateNavigator();
    UpdateStats();
    ShowHomeworkItem();
}

void TZynProblemPanelBase::LoadExerciseList(int Start)
{
    FreeItemProblems();
    FRun->Open(TZynNavigationMode::ExerciseList, Start);
    UpdateNavigator();
    UpdateStats();
    if (CurIndex() >= 0)
        ShowExercise();
}

// --- Showing -------------------------------------------------------------------------

void TZynProblemPanelBase::ShowCurrentItem()
{
    if (HomeworkMode())
        ShowHomeworkItem();
    else if (TestMode())
        ShowTestItem();
    else
        ShowExercise();
}

void TZynProblemPanelBase::ShowSummaryPage()
{
    FreeProblem();
    ClearView();
    FRun->BuildReviewSummary();
    if (FProblemArea) {
        auto *page = new TfrmTestSummary(FProblemArea);
        page->setGeometry(FProblemArea->rect());
        if (HandedInElsewhere())
            page->ShowHandedInError();
        else
            page->ShowSummary(FRun->ReviewSummary());
        page->show();
        FSummaryPage = page;
    }
    UpdateView();
    SetupToolPalette();
    ShowTime(-1);
    if (OnSummaryShown)
        OnSummaryShown();
}

void TZynProblemPanelBase::ShowTestItem()
{
    if (!FRun->HasSlots())
        return;
    if (CurIndex() < 0) {
        ShowSummaryPage();
        return;
    }
    if (CurIndex() >= FRun->SlotCount())
        return;
    if (TZynProblem *p = FRun->Slot(CurIndex())) {
        UseSlotProblem(p);
        p->ReviewMode = Reviewing();
        ClearView();
        RedisplayProblem();
        return;
    }
    FetchItem(CurIndex(), true);
}

void TZynProblemPanelBase::FetchTestItem(int Index)
{
    if (Index >= 0 && Index < FRun->SlotCount() && !FRun->Slot(Index))
        FetchItem(Index, true);
}

void TZynProblemPanelBase::ShowHomeworkItem()
{
    if (!FRun->HasSlots() || CurIndex() < 0 || CurIndex() >= FRun->SlotCount())
        return;
    if (TZynProblem *p = FRun->Slot(CurIndex())) {
        UseSlotProblem(p);
        RestoreProblemInfo();
        p->HomeworkMode = true;
        ClearView();
        RedisplayProblem();
        return;
    }
    FetchHomeworkItem(CurIndex());
}

void TZynProblemPanelBase::FetchHomeworkItem(int Index)
{
    FetchItem(Index, false);
}

void TZynProblemPanelBase::RestoreProblemInfo()
{
    const TZynItemPackage *info = FRun->Package(CurIndex());
    if (!info)
        return;
    FFileName = FPackageFile = info->FileName;
    FPackage = info->Contents;
}

void TZynProblemPanelBase::ShowExercise()
{
    if (CurIndex() < 0 || CurIndex() >= GetItemCount() || !OnGetExercise)
        return;
    QString file;
    try {
        file = OnGetExercise(CurIndex());
    } catch (const std::exception &e) {
        FreeProblem();
        FLoadError = ExceptionMessage(e);
        ShowLoadError();
        return;
    }
    if (!file.isEmpty())
        LoadFile(file, false, false);
}

// --- Storing and reviewing -----------------------------------------------------------

bool TZynProblemPanelBase::StoreQuestion()
{
    return FRun->StoreQuestion();
}

void TZynProblemPanelBase::ReviewTest()
{
    if (!(OnReviewTest && OnReviewTest()))
        GoToItem(1);
}

// --- The title bar's item texts -------------------------------------------------------

namespace {

QString points2(double Score)
{
    return FormatNumberMask(QStringLiteral("#.--"), currDollar, std::max(Score, 0.0));
}

} // namespace

void TZynProblemPanel::UpdateStats()
{
    const int count = GetItemCount();
    const TZynExerciseInfo *item = GetCurrentItem();
    lblCurQuestion->setText(QStringLiteral("%1 of %2").arg(CurIndex() + 1).arg(count));
    lblCurQuestion->setVisible(HasItemSlots() && item);
    if (TestMode()) {
        UpdateTestStats();
        return;
    }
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
    if (HomeworkMode() || UseOrdinals()) {
        lblCurrentEx1->setText(QString::number(item->Ordinal + 1));
        lblCurrentEx1->setToolTip(HomeworkMode() ? QString() : item->GetDisplayName());
    } else {
        lblCurrentEx1->setText(item->GetShortName());
        lblCurrentEx1->setToolTip(QString());
    }
    LayoutArrowNav();
    btnExArrowLeft->setEnabled(CurIndex() > 0);
    btnExArrowRight->setEnabled(CurIndex() < count - 1);
    lblCompleted->setText(QStringLiteral("%1 Correct").arg(correct));
    lblCompleted->show();
    if (HomeworkMode()) {
        if (Reviewing())
            lblStats->setText(QStringLiteral("%1 of %2 %3")
                                  .arg(points2(item->Score))
                                  .arg(item->Points)
                                  .arg(item->Points == 1 ? QStringLiteral("pt") : QStringLiteral("pts")));
        else
            lblStats->setText(QStringLiteral("This question is worth %1 %2")
                                  .arg(item->Points)
                                  .arg(item->Points == 1 ? QStringLiteral("point") : QStringLiteral("points")));
        // An item whose record could judge nothing earned nothing and is no
        // wrong answer either: the bar says so, its hint why.
        const QString left = item->LeftForTeacher.isEmpty() ? QString()
                                                             : QStringLiteral("Left for the teacher: ") + item->LeftForTeacher;
        if (!left.isEmpty())
            lblStats->setText(lblStats->text() + QStringLiteral(". Left for the teacher."));
        lblStats->setToolTip(left);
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
    lblCompleted->setText(Reviewing() ? QStringLiteral("Total Questions: %1").arg(count)
                                    : QStringLiteral("%1 of %2 completed").arg(GetCompletedCount()).arg(count));
    lblCompleted->setVisible(CurIndex() >= 0);
    const TZynExerciseInfo *item = GetCurrentItem();
    if (!item) {
        lblStats->hide();
        pnlGradeEssay->hide();
        pnlTopResize();
        return;
    }
    const QString s = item->Points > 1 ? QStringLiteral("s") : QString();
    if (!Reviewing()) {
        lblStats->setText(QStringLiteral("This question is worth %1 pt%2").arg(item->Points).arg(s));
        lblStats->show();
        pnlGradeEssay->hide();
    } else if (Options().GradeEssay && item->Essay) {
        pnlGradeEssay->show();
        edtGradePoints->setText(item->Graded ? points2(item->Score) : QString());
        lblGradeMaxPoints->setText(QStringLiteral("of %1 point%2").arg(item->Points).arg(s));
        FShownGrade = edtGradePoints->text();
        lblStats->hide();
    } else {
        pnlGradeEssay->hide();
        lblStats->setText((item->IsUngraded() ? QStringLiteral("Not yet graded: ") : QString())
                          + QStringLiteral("%1 of %2 pt%3").arg(points2(item->Score)).arg(item->Points).arg(s));
        lblStats->show();
    }
    pnlTopResize();
}
