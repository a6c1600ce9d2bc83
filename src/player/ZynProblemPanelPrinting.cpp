// The problem panel's print requests: the current problem, or every item of
// the assignment. Items never opened are fetched out of sight for the
// printout and stay in their slots afterwards.
#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "player/frmPrintPreview.h"
#include "player/ZynPrinter.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The words of a comma-separated option list (any case), and its
// name=value entries.
struct PrintOptions {
    // Splits at commas, then at the first equals sign of a part. "Preview, ItemText=a=b" gives the
    // word "preview" and the value "a=b" under "itemtext". Names and words are lowercased, values
    // keep their case, and of two entries with the same name the later one stays. A value cannot
    // hold a comma.
    explicit PrintOptions(const QString &Text)
    {
        for (const QString &part : Text.split(QLatin1Char(','))) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq >= 0)
                Values.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
            else
                Words.append(part.trimmed().toLower());
        }
    }
    // Word must be passed in lower case, because the comparison is case-sensitive and the stored
    // words are lowercased; Value lowers its argument itself.
    bool Has(const char *Word) const { return Words.contains(QLatin1String(Word)); }
    QString Value(const char *Name) const { return Values.value(QString::fromLatin1(Name).toLower()); }
    QStringList Words;
    QHash<QString, QString> Values;
};

} // namespace

void TZynProblemPanelBase::SetPrintHeader(const QString &Text)
{
    FPrinter->SetPrintHeader(Text);
}

QString TZynProblemPanelBase::GetPrintHeader() const
{
    return FPrinter->GetPrintHeader();
}

void TZynProblemPanelBase::PrintProblem(const QString &Options)
{
    const PrintOptions options(Options);
    try {
        FPrinter->SetProblem(FProblem);
        // In a test the item's number is printed, so index 0 gives "1."; elsewhere the caller's
        // ItemText is used, empty when it was not given.
        FPrinter->ItemText = TestMode() ? QString::asprintf("%d.", CurIndex() + 1) : options.Value("ItemText");
        if (options.Has("preview"))
            FPrinter->PreviewProblem();
        else
            FPrinter->PrintProblem();
    } catch (const std::exception &e) {
        ShowError(ExceptionMessage(e));
    }
}

// Returns a handle whose deleter puts the panel back as it was; it points at the panel but does
// not own it. The state returns when the last copy is released, which must happen while the panel
// still exists.
std::shared_ptr<void> TZynProblemPanelBase::OutOfSight()
{
    // The items fetched meanwhile are laid out on a hidden panel beside the
    // problem area; the panel counts as printing, so nothing of them is
    // told to the page nor shown.
    struct Kept {
        QPointer<QWidget> Area;
        QWidget *Hidden = nullptr;
        // The problem on show may belong to a slot; Owned is then empty and only this pointer is
        // kept.
        TZynProblem *Problem = nullptr;
        std::unique_ptr<TZynProblem> Owned;
        QString ExerciseEntry;
        int Index = -1;
    };
    auto kept = std::make_shared<Kept>();
    kept->Area = FProblemArea;
    kept->Problem = FProblem;
    // Ownership is taken out of the panel because FetchItem begins with FreeProblem, which would
    // otherwise release the problem on show.
    kept->Owned = std::move(FOwnedProblem);
    kept->ExerciseEntry = FPackage.ExerciseEntry;
    kept->Index = CurIndex();
    kept->Hidden = new QWidget(kept->Area ? kept->Area->parentWidget() : this);
    if (kept->Area)
        kept->Hidden->setGeometry(kept->Area->geometry().translated(kept->Area->width(), 0));
    kept->Hidden->hide();
    FProblemArea = kept->Hidden;
    FPrinting = true;
    return std::shared_ptr<void>(this, [kept](TZynProblemPanelBase *Panel) {
        // The area goes back before the hidden panel is deleted, so FProblemArea never points at a
        // deleted widget.
        Panel->FProblemArea = kept->Area;
        delete kept->Hidden;
        // A fetched problem that never reached a slot is still owned by the panel and goes before
        // the kept one returns.
        if (Panel->FOwnedProblem && Panel->FOwnedProblem.get() != kept->Problem)
            Panel->FreeProblem();
        Panel->FOwnedProblem = std::move(kept->Owned);
        Panel->FProblem = kept->Problem;
        Panel->FPrinter->SetProblem(kept->Problem);
        Panel->FPackage.ExerciseEntry = kept->ExerciseEntry;
        // The index must be back before RestoreProblemInfo, which looks up the package by
        // CurIndex().
        Panel->FRun->SetCurIndex(kept->Index);
        Panel->FPrinting = false;
        Panel->RestoreProblemInfo();
        // Fetching the items let go of the palettes' binding to the problem.
        if (Panel->FProblem)
            Panel->SetupToolPalette();
    });
}

void TZynProblemPanelBase::PrintFull(const QString &Options)
{
    if (!HasItemSlots()) {
        ShowInformation(QStringLiteral("This assignment does not have any items to print."));
        return;
    }
    const PrintOptions options(Options);
    const int n = FRun->SlotCount();
    setEnabled(false);
    auto progress = std::make_unique<TfrmPrintLoadProgress>(window());
    progress->SetProgress(0, n);
    GetPrompt().ShowModeless(*progress);
    std::vector<TZynProblem *> problems(std::size_t(n), nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TZynProblem *const problem = FProblem;
    std::shared_ptr<void> outOfSight = OutOfSight();

    // Runs on every way out, whether printed, cancelled or failed, so the printer's flags don't
    // leak into a later printout.
    auto restore = qScopeGuard([&] {
        FPrinter->AnswerSheet = FPrinter->Scramble = FPrinter->QuestionAnswers = false;
        outOfSight.reset();
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        progress.reset();
    });

    try {
        if (problem)
            problem->StoreAnswers();
        bool cancelled = false;
        for (int i = 0; i < n && !cancelled; ++i) {
            progress->SetProgress(i + 1, n);
            QCoreApplication::processEvents();
            TZynProblem *p = FRun->Slot(i);
            if (!p) {
                // The index moves first because KeepShownInItem files a shown problem under
                // CurIndex().
                FRun->SetCurIndex(i);
                if (TestMode()) {
                    FetchTestItem(i);
                    p = FRun->Slot(i);
                } else if (HomeworkMode()) {
                    FetchHomeworkItem(i);
                    p = FRun->Slot(i);
                    // A failed fetch leaves the slot empty, so there is nothing to record and the
                    // entry in problems stays null.
                    if (p) {
                        DoProblemLoaded();
                        if (p->Run().State != complete && !p->ReviewMode && !p->Run().ReviewLoaded)
                            RecordHomework();
                    }
                }
            }
            if (p && options.Has("questionheader") && OnPrintQuestionHeader)
                p->PrintQuestionHeader = OnPrintQuestionHeader(i);
            problems[std::size_t(i)] = p;
            QCoreApplication::processEvents();
            // The events processed just before let a click on the progress window arrive;
            // cancelling takes effect between items, prints nothing and leaves the items already
            // fetched in their slots.
            cancelled = progress->Cancelled();
        }
        if (cancelled)
            return;
        FPrinter->AnswerSheet = options.Has("answersheet");
        FPrinter->Scramble = options.Has("scramble");
        FPrinter->QuestionAnswers = options.Has("questionanswers");
        FPrinter->PrintAssignment(problems, progress.get(), options.Has("preview"));
    } catch (const std::exception &e) {
        ShowError(ExceptionMessage(e));
    }
}
