#include "player/PlayerActiveForm.h"

#include "player/AssignmentRun.h"

#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/KivApplication.h"
#include "platform/KeyRoutingApplication.h"
#include "platform/WidgetPrompt.h"
#include "player/PlayerSettings.h"
#include "player/URL_Loader.h"
#include "player/ZynNavigationList.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

namespace {

constexpr int TimerInterval = 200;

} // namespace

// What the panel and the problems are given: the control's prompt, with
// every wait for an answer counted, so that the control is never destroyed
// under one.
// Every box hands the keys back as it closes (KeysBack).
class TPlayerActiveForm::CountingPrompt : public Prompt {
public:
    explicit CountingPrompt(TPlayerActiveForm &Form) : FForm(Form) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override
    {
        Count c(FForm);
        FForm.FPrompt->ShowMessage(Kind, Text);
    }
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override
    {
        Count c(FForm);
        return FForm.FPrompt->Ask(Kind, Text, Buttons);
    }
    int RunModal(PromptWindow &Window) override
    {
        Count c(FForm);
        return FForm.FPrompt->RunModal(Window);
    }
    void ShowModeless(PromptWindow &Window) override { FForm.FPrompt->ShowModeless(Window); }
    QString AskSaveFileName(const SaveFileRequest &Request) override
    {
        Count c(FForm);
        return FForm.FPrompt->AskSaveFileName(Request);
    }
    bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question) override
    {
        Count c(FForm);
        return FForm.FPrompt->ChoosePrinter(Printer, Question);
    }

private:
    struct Count {
        explicit Count(TPlayerActiveForm &F) : Form(F), Keys(F.KeysNow()) { ++Form.FWaits; }
        ~Count()
        {
            --Form.FWaits;
            Form.KeysBack(Keys);
        }
        TPlayerActiveForm &Form;
        // The control that had the keys as the box opened.
        QPointer<QWidget> Keys;
    };
    TPlayerActiveForm &FForm;
};

QWidget *TPlayerActiveForm::KeysNow() const
{
    if (QWidget *keys = QApplication::focusWidget())
        return keys;
    return window()->focusWidget();
}

void TPlayerActiveForm::KeysBack(QWidget *Keys)
{
    // A control that can show the keys: on screen, taking them, in a
    // window that is up and not behind a box that still waits.
    const auto usable = [](QWidget *W) {
        if (!W || !W->isVisible() || !W->isEnabled() || W->focusPolicy() == Qt::NoFocus || !W->window()->isVisible())
            return false;
        QWidget *modal = QApplication::activeModalWidget();
        return !modal || modal == W->window() || modal->isAncestorOf(W);
    };
    QWidget *target = usable(Keys) ? Keys : nullptr;
    // Gone or hidden while the box waited (the page moved on): a control of
    // the page on show takes them, as when it opens.
    if (!target) {
        if (QApplication::activeModalWidget() || !isVisible() || !FPanel)
            return;
        QWidget *now = KeysNow();
        if (usable(now) && now != FPanel && now->window() == window())
            return;
        ActivatePanel();
        return;
    }
    if (QApplication::focusWidget() == target)
        return;
    if (target->window() != QApplication::activeWindow())
        target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

// The assignment's exchange: one transfer through the control's loader.
class TPlayerActiveForm::LoaderExchange : public AssignmentExchange {
public:
    explicit LoaderExchange(TPlayerActiveForm &Form) : FForm(Form) {}
    ServerTransfer Post(const QString &Url, const QString &Headers, const QByteArray &Body) override
    {
        ServerTransfer t;
        t.Status = FForm.transfer(
            Url,
            [&](TURL_Loader &, QString &Method, QString &ExtraHeaders, QByteArray &Bytes) {
                Method = QStringLiteral("POST");
                ExtraHeaders = Headers;
                Bytes = Body;
            },
            t.Body);
        return t;
    }

private:
    TPlayerActiveForm &FForm;
};

AssignmentExchange *TPlayerActiveForm::makeExchange()
{
    FExchange = std::make_unique<LoaderExchange>(*this);
    return FExchange.get();
}

TPlayerActiveForm::TPlayerActiveForm(QWidget *Owner, Clock *Time)
    : QWidget(Owner), FClock(Time ? Time : &SystemClock::Instance()),
      FPageAddress(QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')))
{
    resize(1024, 1024);
    FLoader = std::make_unique<TURL_Loader>();
    FLoader->Synchronous = false;
    FLoader->AXControl = this;
    FOwnPrompt = std::make_unique<WidgetPrompt>(this);
    FPrompt = FOwnPrompt.get();
    FCountingPrompt = std::make_unique<CountingPrompt>(*this);
    // The keys pressed in the control, each once, where it first arrives.
    KeyRoutingApplication::AddKeyRoute(*this, [this](QWidget &Receiver, QKeyEvent &Key) {
        return (&Receiver == this || isAncestorOf(&Receiver)) && RouteKey(Receiver, Key);
    });
}

TPlayerActiveForm::~TPlayerActiveForm()
{
    FTimer.reset();
    if (FLoadingCursor)
        QApplication::restoreOverrideCursor();
    deleteTempFile(FSourceFile);
    deleteTempFile(FExerciseFile);
    deleteTempFile(FAidFile);
    // The panel goes before the prompt and loader it uses.
    delete FPanel;
    FPanel = nullptr;
}

void TPlayerActiveForm::Construct()
{
    FPanel = CreatePanel();
    ConnectPanel();
    armTimer();
}

TZynProblem *TPlayerActiveForm::Problem() const
{
    return FPanel ? FPanel->Problem() : nullptr;
}

void TPlayerActiveForm::SetPrompt(Prompt *P)
{
    FPrompt = P ? P : FOwnPrompt.get();
}

Prompt &TPlayerActiveForm::GetPrompt() const
{
    return *FCountingPrompt;
}

bool TPlayerActiveForm::Waiting() const
{
    return FWaits > 0 || DownloadWaitsRunning() > 0;
}

void TPlayerActiveForm::AllowLocalURL(const QString &Url)
{
    if (QUrl(Url).isLocalFile())
        FLocalURLs.insert(QUrl(Url).toString());
}

void TPlayerActiveForm::SetSubmitURL(const QString &Value)
{
    SubmitURL = Value;
    if (FPanel) {
        TZynPanelOptions options = FPanel->Options();
        options.Recording = !Value.isEmpty();
        FPanel->SetOptions(options);
        // An inspector open in preview closes once results are recorded.
        FPanel->RefreshVariables();
    }
}

void TPlayerActiveForm::SetPreviewTestItem(bool Value)
{
    PreviewTestItem = Value;
    if (FPanel)
        FPanel->SetPreviewTestItem(Value);
}

QStringList TPlayerActiveForm::TempFiles() const
{
    QStringList files;
    for (const QString &f : {FSourceFile, FAidFile, FExerciseFile})
        if (!f.isEmpty())
            files.append(f);
    return files;
}

void TPlayerActiveForm::ConnectPanel()
{
    if (!FPanel)
        throw TarnwellError(QStringLiteral("Problem panel has not been created properly."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPanel);
    FPanel->show();
    FPanel->SetPrompt(FCountingPrompt.get());
    FPanel->OnTryAgain = [this] { ReloadCurrent(); };
    FPanel->SetVersionText(QStringLiteral(TARNWELL_VERSION));
    FPanel->OnRecord = [this](TZynProblem *Sender, int Status) { return PostResults(Sender, Status); };
    // A guided problem played on its own keeps its work in the review data
    // file too; one shown in place of an exercise does not take the
    // exercise's place there.
    FPanel->OnUngradedRecord = [this](TZynProblem *Sender) {
        if (FPanel && !FPanel->GuidedInPlace() && !Assignment().Reviewing())
            KeepReviewDataFile(Sender);
    };
    // Every try is kept in the review data file as soon as it is judged,
    // also one that records nothing (a wrong try that is not the last), so
    // that a player that goes down loses none of it.
    FPanel->OnCheckNotRecorded = [this](TZynProblem *Checked) {
        if (FPanel && !FPanel->GuidedInPlace() && !Assignment().Reviewing())
            KeepReviewDataFile(Checked);
    };
    FPanel->OnProblemLoaded = [this] { ProblemLoaded(); };
    FPanel->OnSummaryShown = [this] {
        if (OnPanelShown)
            OnPanelShown();
    };
    // The pictures of a downloaded document come the way the document came.
    FPanel->OnDownloadFile = [this](const QString &Url) { return DownloadBytes(Url); };
    FPanel->OnNextExercise = [this] { NextExercise(); };
    FPanel->OnPreviousExercise = [this] { PreviousExercise(); };
    FPanel->OnNavigatorClick = [this](int Button, int Ordinal) { NavigatorItemClick(Button, Ordinal); };
    FPanel->OnEssayGrade = [this](double Grade) { return PostEssayGrade(Grade); };
    // Printouts ask the server for each item's header (none without its URL).
    FPanel->OnPrintQuestionHeader = [this](int Index) { return GetPrintQuestionHeader(Index); };
    TZynPanelOptions options = FPanel->Options();
    options.Recording = !SubmitURL.isEmpty();
    FPanel->SetOptions(options);
    // The seconds between records and the test's time are counted on the
    // player's clock.
    ConnectAssignment();
}

AssignmentRun &TPlayerActiveForm::Assignment() const
{
    if (!FPanel)
        throw TarnwellError(QStringLiteral("Problem panel has not been created properly."));
    return FPanel->Assignment();
}

bool TPlayerActiveForm::TestMode() const
{
    return FPanel && FPanel->Assignment().ListTest();
}

bool TPlayerActiveForm::HomeworkMode() const
{
    return FPanel && FPanel->Assignment().ListHomework();
}

void TPlayerActiveForm::armTimer()
{
    FTimer = FClock->StartTimer(TimerInterval, [this] {
        armTimer();
        TimerTick();
    });
}

void TPlayerActiveForm::TimerTick()
{
    // The idle pass may close the window that holds the control.
    const QPointer<TPlayerActiveForm> alive(this);
    TKivApplication::ProcessIdle();
    if (alive)
        UpdateClock();
}

void TPlayerActiveForm::UpdateClock()
{
    if (FPanel)
        Assignment().ClockTick();
}

QString TPlayerActiveForm::FormatWarningTime() const
{
    return FPanel ? Assignment().FormatWarningTime() : QString();
}

void TPlayerActiveForm::ResetTimeBase()
{
    if (FPanel)
        Assignment().ResetTimeBase();
}

void TPlayerActiveForm::SetTimeSpent(int Value)
{
    if (FPanel)
        Assignment().SetTimeSpent(Value);
}

void TPlayerActiveForm::SetWarningLimit(int Value)
{
    if (FPanel)
        Assignment().SetWarningLimit(Value);
}

void TPlayerActiveForm::SetTimeLimit(int Value)
{
    if (FPanel)
        Assignment().SetTimeLimit(Value);
}

void TPlayerActiveForm::SetShowTime(bool Value)
{
    if (FPanel)
        Assignment().SetShowTimeSpent(Value);
}

bool TPlayerActiveForm::ClockGuard() const
{
    return FPanel && Assignment().ClockGuard();
}

void TPlayerActiveForm::EventSinkChanged(bool Connected)
{
    // A sink that connects after the load hears of the problem once.
    if (Connected && FContentLoaded && FPanel && FPanel->OnProblemLoaded)
        FPanel->OnProblemLoaded();
}

void TPlayerActiveForm::ProblemLoaded()
{
    if (OnPanelShown)
        OnPanelShown();
    if (TestMode() && !Assignment().TimeBaseStarted())
        ResetTimeBase();
}

void TPlayerActiveForm::InitPlayer()
{
    if (!FPanel)
        return;
    FPanel->SetActiveXControl(this);
    if (FContentLoaded)
        return;
    try {
        LoadContent();
    } catch (const std::exception &e) {
        GetPrompt().ShowMessage(PromptKind::Error, ExceptionMessage(e));
    }
    if (!EmailGraphURL.isEmpty())
        FPanel->OnEmailGraph = [this](QWidget *Grapher, const QImage &Bitmap) { EmailGraph(Grapher, Bitmap); };
}

void TPlayerActiveForm::showLoadError(const QString &Why)
{
    FLoadError = Why;
    std::fprintf(stderr, "[Error] %s\n", qPrintable(Why));
    if (!FPanel)
        return;
    // The page stands alone: the problem shown before is not left current
    // behind it (a load of nothing frees it and shows the page).
    if (FPanel->Problem())
        FPanel->LoadFile(QString());
    else
        FPanel->ShowLoadError();
}

// --- What is loading ----------------------------------------------------------------

std::shared_ptr<void> TPlayerActiveForm::Loading(const QString &What, bool AtOnce)
{
    FLoading.append(What);
    if (AtOnce || (FLoadingLabel && FLoadingLabel->isVisible())) {
        showLoading(AtOnce);
    } else if (!FLoadingTimer || !FLoadingTimer->isActive()) {
        // A load that ends within a moment shows nothing: the word would
        // only flicker.
        if (!FLoadingTimer) {
            FLoadingTimer = std::make_unique<QTimer>();
            FLoadingTimer->setSingleShot(true);
            QObject::connect(FLoadingTimer.get(), &QTimer::timeout, this, [this] {
                if (!FLoading.isEmpty())
                    showLoading(false);
            });
        }
        FLoadingTimer->start(LoadingMomentMs);
    }
    return std::shared_ptr<void>(this, [](TPlayerActiveForm *Form) {
        Form->FLoading.removeLast();
        if (Form->FLoading.isEmpty())
            Form->hideLoading();
        else if (Form->FLoadingLabel && Form->FLoadingLabel->isVisible())
            Form->showLoading(false);
    });
}

QString TPlayerActiveForm::LoadingShown() const
{
    return FLoadingLabel && FLoadingLabel->isVisible() && !FLoading.isEmpty() ? FLoading.last() : QString();
}

void TPlayerActiveForm::showLoading(bool PaintNow)
{
    if (!FLoadingLabel) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblLoading"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::Window);
        label->setMargin(24);
        // A download disables the windows while it waits: the word is read
        // all the same.
        QPalette palette = label->palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Window})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        label->setPalette(palette);
        FLoadingLabel = label;
    }
    const QString what = FLoading.last();
    FLoadingLabel->setText(QStringLiteral("Loading %1 ...").arg(what));
    FLoadingLabel->setGeometry(rect());
    FLoadingLabel->raise();
    FLoadingLabel->show();
    if (!FLoadingCursor && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FLoadingCursor = true;
    }
    if (OnLoadingShown)
        OnLoadingShown(what);
    if (!PaintNow || !isVisible())
        return;
    // What follows (the reading of a large file) lets nothing paint: the
    // word is painted now, once the window is on the screen. A close asked
    // for meanwhile waits for the load, as during any wait.
    ++FWaits;
    const auto counted = qScopeGuard([this] { --FWaits; });
    const QPointer<TPlayerActiveForm> alive(this);
    QWindow *handle = window()->windowHandle();
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(20);
    while (alive && handle && !handle->isExposed() && isVisible() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    if (alive && FLoadingLabel && handle && handle->isExposed())
        FLoadingLabel->repaint();
}

void TPlayerActiveForm::hideLoading()
{
    if (FLoadingTimer)
        FLoadingTimer->stop();
    if (FLoadingCursor) {
        QApplication::restoreOverrideCursor();
        FLoadingCursor = false;
    }
    if (!FLoadingLabel || !FLoadingLabel->isVisible())
        return;
    FLoadingLabel->hide();
    if (OnLoadingShown)
        OnLoadingShown(QString());
}

void TPlayerActiveForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (FLoadingLabel)
        FLoadingLabel->setGeometry(rect());
}

void TPlayerActiveForm::LoadContent()
{
    if (!FPanel)
        return;
    // A load the page asks for later replaces what the student sees.
    if (FContentLoaded)
        KeepShownWork();
    TZynPanelOptions options = FPanel->Options();
    options.ArrowNavigation = false;
    FPanel->SetOptions(options);
    FPanel->ReviewDataName.clear();
    FLoadError.clear();
    bool activate = true;
    if (!GetNavigationListURL.isEmpty()) {
        bool loaded = false, retryAfterLast = false;
        for (int attempt = 1; attempt <= 3 && !loaded; ++attempt) {
            try {
                LoadNavigationList();
                loaded = true;
            } catch (const std::exception &e) {
                FLoadError = ExceptionMessage(e);
                const bool retry =
                    GetPrompt().Ask(PromptKind::Warning,
                                    QStringLiteral("Trouble with your connection is preventing communication with the "
                                                   "server at this time. Please check your Internet connection, and "
                                                   "then click Retry to try again."),
                                    PromptButtons::RetryCancel)
                    == PromptAnswer::Retry;
                if (!retry)
                    break;
                retryAfterLast = attempt == 3;
            }
        }
        if (!loaded) {
            if (retryAfterLast)
                GetPrompt().ShowMessage(
                    PromptKind::Error,
                    QStringLiteral("Trouble with your connection is preventing communication with the server at this "
                                   "time, so your answer to this exercise and its values have not been saved.   "
                                   "Please report this error to your instructor and complete this assignment at a "
                                   "later time."));
            FLoadFailed = true;
            activate = false;
            showLoadError(FLoadError);
        } else {
            deleteTempFile(FSourceFile);
            // Every item comes from the server.
            FPanel->SetDownloadedFiles(true);
            FPanel->OnGetExercise = [this](int Index) { return GetExerciseFile(Index); };
            if (TestMode()) {
                FPanel->OnGetResults = [this](int Index) { return GetResultsFile(Index); };
                FPanel->LoadTest(FPendingStart);
            } else if (HomeworkMode()) {
                options.ArrowNavigation = true;
                FPanel->SetOptions(options);
                FPanel->OnGetResults = [this](int Index) { return GetResultsFile(Index); };
                FPanel->LoadHomework(FPendingStart);
            } else {
                options.ArrowNavigation = true;
                FPanel->SetOptions(options);
                FPanel->OnGetResults = nullptr;
                FPanel->LoadExerciseList(FindExercise(FPendingStart, -1, FSectionId));
            }
        }
    } else if (!Source.isEmpty()) {
        deleteTempFile(FSourceFile);
        // A new attempt: nothing of an assignment played before (its items,
        // its hand-in or review, the item last fetched) is read or posted
        // with this document.
        FPanel->ForgetAssignment();
        FCurrentExerciseId = FCurrentChapterId = -1;
        try {
            // A local file the page or the command line named is played
            // where it lies, so that the pictures beside it are found.
            const QUrl url(Source);
            QString file;
            const bool inPlace = url.isLocalFile() && FLocalURLs.contains(url.toString());
            // Said until the problem is shown: its download and its reading.
            const auto loading = Loading(inPlace ? url.toLocalFile() : Source,
                                         inPlace && QFileInfo(url.toLocalFile()).size() >= LargeDocumentBytes);
            if (inPlace)
                file = url.toLocalFile();
            else
                file = FSourceFile = DownloadToTempFile(Source);
            FPanel->SetDownloadedFiles(!inPlace);
            FPanel->SetDocumentURL(inPlace ? QString() : Source);
            // The review data of a list played before belongs to its items:
            // a problem loaded apart from the list reads none of it and is
            // posted as no item (unless the page gave it an address of its
            // own).
            const bool ownResults = !GetResultsURL.isEmpty() && FListResultsURL != GetResultsURL;
            bool homework = ownResults || Homework;
            if (ownResults) {
                FPanel->OnGetResults = [this](int Index) { return GetResultsFile(Index); };
            } else if (!ReviewDataFile.isEmpty() && QFileInfo::exists(ReviewDataFile)) {
                // The panel deletes the file it read: it gets a copy.
                homework = true;
                FPanel->ReviewDataName = ReviewDataFile;
                FPanel->OnGetResults = [this](int) {
                    QFile in(ReviewDataFile);
                    if (!in.open(QIODevice::ReadOnly))
                        throw TarnwellError(QStringLiteral("The review data %1 cannot be read.").arg(ReviewDataFile));
                    const QString copy = CreatePrivateTempFile();
                    QFile out(copy);
                    const QByteArray data = in.readAll();
                    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
                        QFile::remove(copy);
                        throw TarnwellError(QStringLiteral("The review data %1 cannot be read.").arg(ReviewDataFile));
                    }
                    return copy;
                };
            } else {
                FPanel->OnGetResults = nullptr;
            }
            FPanel->WorkKeptInFile = !ReviewDataFile.isEmpty();
            FPanel->LoadFile(file, PreviewTestItem, homework);
        } catch (const std::exception &e) {
            // A failed download (of the document or of its review data)
            // shows the load-error page: an error page is never taken for a
            // problem, nor the problem for a fresh attempt.
            const auto *te = dynamic_cast<const TarnwellError *>(&e);
            showLoadError(te ? te->message() : QString::fromUtf8(e.what()));
        }
    }
    FContentLoaded = true;
    if (activate)
        ActivatePanel();
}

QString TPlayerActiveForm::itemURL(const QString &Base, int Index) const
{
    const QString url = AppendServerParams(Base, ServerParams);
    return url + (url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) + QStringLiteral("item=")
           + QString::number(Index + 1);
}

QString TPlayerActiveForm::GetResultsFile(int Index)
{
    if (GetResultsURL.isEmpty())
        return QString();
    return DownloadToTempFile(itemURL(GetResultsURL, Index));
}

QString TPlayerActiveForm::DownloadToTempFile(const QString &Url)
{
    const auto loading = Loading(Url);
    const QString name = CreatePrivateTempFile();
    QFile file(name);
    uint32_t status = DownloadStatus::Failed;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        status = DownloadToStream(Url, file);
        file.close();
    }
    if (status != DownloadStatus::Ok || file.error() != QFileDevice::NoError) {
        QFile::remove(name);
        throw TarnwellError(DownloadFailureText(Url, status));
    }
    return name;
}

uint32_t TPlayerActiveForm::DownloadToStream(const QString &Url, QIODevice &Stream)
{
    const QUrl url(Url);
    if (url.isLocalFile()) {
        // Only what the page or the command line named.
        if (!FLocalURLs.contains(url.toString()))
            return DownloadStatus::AccessDenied;
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return DownloadStatus::NotFound;
        if (file.size() > FLoader->MaxSize)
            return DownloadStatus::TransferFailed;
        const QByteArray data = file.readAll();
        return Stream.write(data) == data.size() ? DownloadStatus::Ok : DownloadStatus::TransferFailed;
    }
    return transfer(Url, Stream, [](TURL_Loader &, QString &Method, QString &Headers, QByteArray &Body) {
        Method = QStringLiteral("GET");
        Headers.clear();
        Body.clear();
    });
}

uint32_t TPlayerActiveForm::transfer(const QString &Url, QIODevice &Stream, const RequestData &Data)
{
    FLoader->AXControl = this;
    FLoader->SetURL(Url);
    FLoader->Synchronous = true;
    FLoader->OnHTTPRequestData = Data;
    FLoader->Cookies = Cookies;
    const bool modal = !(FPanel && FPanel->Printing());
    const uint32_t status = DownloadURLToStream(*FLoader, Stream, PlayerSettings().TimeOut, modal, *FClock);
    // The handler may refer to what its caller holds: it goes with the download.
    FLoader->OnHTTPRequestData = nullptr;
    return status;
}

uint32_t TPlayerActiveForm::downloadInto(const QString &Url, QByteArray &Data)
{
    QBuffer buffer(&Data);
    buffer.open(QIODevice::WriteOnly);
    return DownloadToStream(Url, buffer);
}

QByteArray TPlayerActiveForm::DownloadBytes(const QString &Url)
{
    QByteArray data;
    const uint32_t status = downloadInto(Url, data);
    if (status != DownloadStatus::Ok)
        throw TarnwellError(DownloadFailureText(Url, status));
    return data;
}

QString TPlayerActiveForm::DownloadText(const QString &Url, uint32_t *Status)
{
    QByteArray data;
    const uint32_t status = downloadInto(Url, data);
    if (Status)
        *Status = status;
    return QString::fromUtf8(data);
}

void TPlayerActiveForm::deleteTempFile(QString &File)
{
    if (!File.isEmpty())
        QFile::remove(File);
    File.clear();
}

void TPlayerActiveForm::LoadGuidedSolution(const QString &Url)
{
    if (Url.isEmpty() || !FPanel)
        return;
    deleteTempFile(FAidFile);
    FAidFile = DownloadToTempFile(Url);
    FPanel->SetDocumentURL(Url);
    FPanel->SetDownloadedFiles(true);
    FPanel->LoadGuidedSolution(FAidFile);
}

void TPlayerActiveForm::LoadSampleProblem(const QString &Url, const QString &Title)
{
    if (Url.isEmpty() || !FPanel)
        return;
    deleteTempFile(FAidFile);
    FAidFile = DownloadToTempFile(Url);
    FPanel->SetDocumentURL(Url);
    FPanel->SetDownloadedFiles(true);
    FPanel->ShowSampleProblem(FAidFile, Title);
}

void TPlayerActiveForm::ReloadCurrent()
{
    if (TestMode() || HomeworkMode() || (Source.isEmpty() && !FLoadFailed && FPanel && FPanel->GetItemCount() > 0))
        SetCurQuestion(GetCurQuestion());
    else
        LoadContent();
}

int TPlayerActiveForm::GetCurQuestion() const
{
    return FPanel ? FPanel->CurIndex() : -1;
}

void TPlayerActiveForm::SetCurQuestion(int Index)
{
    if (!FContentLoaded) {
        FPendingStart = Index;
        return;
    }
    if (!FPanel || FPanel->GetItemCount() == 0) {
        ActivatePanel();
        return;
    }
    if (HomeworkMode())
        FPanel->GoToHomeworkItem(Index);
    else if (TestMode())
        FPanel->GoToTestItem(Index);
    else
        FPanel->GoToExercise(Index);
    ActivatePanel();
}

void TPlayerActiveForm::SetExerciseId(int Id)
{
    if (!FContentLoaded) {
        FPendingStart = Id;
        return;
    }
    const int index = FindExercise(Id, -1, FSectionId);
    // An id that is not in the list goes nowhere.
    if (index >= 0)
        SetCurQuestion(index);
}

int TPlayerActiveForm::FindExercise(int Id, int ChapterId, int SectionId) const
{
    return FPanel ? Assignment().FindItem(Id, ChapterId, SectionId) : -1;
}

void TPlayerActiveForm::NextExercise()
{
    if (!FPanel)
        return;
    // The completion check records an unfinished item the student leaves;
    // the move that follows does not record it again.
    const auto leaving = Assignment().Leaving();
    if ((TestMode() || HomeworkMode()) && !FPanel->CheckProblemComplete(true))
        return;
    const int count = FPanel->GetItemCount();
    if (count == 0 || FPanel->CurIndex() >= count - 1)
        return;
    SetCurQuestion(FPanel->CurIndex() + 1);
}

void TPlayerActiveForm::NavigatorItemClick(int, int Ordinal)
{
    if (!FPanel)
        return;
    if ((TestMode() || HomeworkMode()) && !FPanel->CheckProblemComplete(false))
        return;
    SetCurQuestion(Ordinal);
}

void TPlayerActiveForm::PreviousExercise()
{
    if (!FPanel)
        return;
    const auto leaving = Assignment().Leaving();
    if ((TestMode() || HomeworkMode()) && !FPanel->CheckProblemComplete(true))
        return;
    if (FPanel->GetItemCount() == 0 || FPanel->CurIndex() <= 0)
        return;
    SetCurQuestion(FPanel->CurIndex() - 1);
}

void TPlayerActiveForm::LoadNavigationList()
{
    FLoadFailed = false;
    if (!FPanel)
        return;
    AssignmentRun &run = Assignment();
    run.ForgetList();
    if (GetNavigationListURL.isEmpty())
        return;
    FListResultsURL = GetResultsURL;
    const QString url = AppendServerParams(GetNavigationListURL, ServerParams);
    const auto loading = Loading(url);
    const TZynNavigationList list = ReadNavigationList(DownloadBytes(url));
    if (list.Mode == TZynNavigationMode::Test)
        UsePlainText = list.UsePlainText;
    run.ReadList(list);
    if (list.Mode == TZynNavigationMode::Test && FPanel->Options().GradeEssay)
        FPendingStart = std::max(list.FirstUngradedEssay, 0);
}

QString TPlayerActiveForm::GetExerciseFile(int Index)
{
    if (GetExerciseURL.isEmpty() || !FPanel)
        return QString();
    QString url = AppendServerParams(GetExerciseURL, ServerParams);
    if (TestMode() || HomeworkMode()) {
        url = SetQueryParam(url, QStringLiteral("item"), QString::number(Index + 1), false);
    } else {
        if (Index < 0 || Index >= FPanel->GetItemCount())
            return QString();
        const TZynExerciseInfo &item = FPanel->GetItem(Index);
        FCurrentExerciseId = item.Id;
        FCurrentChapterId = item.ChapterId;
        FSectionId = item.SectionId;
        url = SetQueryParam(url, QStringLiteral("exerciseId"), QString::number(item.Id), false);
        if (item.ChapterId >= 0)
            url = SetQueryParam(url, QStringLiteral("chapterId"), QString::number(item.ChapterId), false);
        if (item.SectionId >= 0)
            url = SetQueryParam(url, QStringLiteral("sId"), QString::number(item.SectionId), false);
        // The exercise stays open (its package serves the learning aids)
        // until the next one replaces it.
        deleteTempFile(FExerciseFile);
        FPanel->SetDocumentURL(url);
        FExerciseFile = DownloadToTempFile(url);
        return FExerciseFile;
    }
    FPanel->SetDocumentURL(url);
    return DownloadToTempFile(url);
}

void TPlayerActiveForm::PostTestHandedIn()
{
    // The handed-in page comes once the post and whatever asked for it have
    // ended: a hand-in refused after its item was puts its item back, and
    // must not do so under the page.
    const bool busy = Posting() || DownloadWaitsRunning() > 0;
    QTimer::singleShot(busy ? 50 : 0, this, [this] {
        if (Posting() || DownloadWaitsRunning() > 0)
            PostTestHandedIn();
        else
            ShowTestHandedIn();
    });
}

void TPlayerActiveForm::ShowTestHandedIn()
{
    if (!FPanel)
        return;
    if (TestMode())
        FPanel->ShowTestHandedIn();
    if (FPanel->OnSubmitTest)
        FPanel->OnSubmitTest();
}

void TPlayerActiveForm::ActivatePanel()
{
    QPointer<TZynProblemPanelBase> panel(FPanel);
    QTimer::singleShot(0, this, [this, panel] {
        if (!panel)
            return;
        if (isVisible())
            activateWindow();
        // Where the window sends the keys, also while the window manager has
        // yet to make it active: a control of the problem that holds them
        // keeps them.
        const auto keysInProblem = [&panel] {
            QWidget *keys = panel->window()->focusWidget();
            return keys && keys != panel && panel->isAncestorOf(keys);
        };
        // The answer with the keys is in view, wherever the problem opened
        // (a reopened one holds the keys in its current step).
        if (keysInProblem()) {
            panel->ShowControlWithKeys();
            return;
        }
        // A problem that waits for an answer has the keys go to its first
        // input (the graph a status line about the arrow keys speaks of
        // first); otherwise the panel takes them.
        TZynProblem *problem = panel->Problem();
        if (problem && problem->Run().State == waitinginput && !problem->ReviewMode) {
            problem->FocusFirstInput();
            if (keysInProblem()) {
                panel->ShowControlWithKeys();
                return;
            }
        }
        panel->setFocus(Qt::ActiveWindowFocusReason);
    });
}

bool TPlayerActiveForm::StoreOnDestroy()
{
    if (!FPanel)
        return true;
    if (TestMode())
        return FPanel->StoreQuestion();
    TZynProblem *shown = FPanel->Problem();
    // A handed-in assignment being reviewed records nothing.
    if (!shown || shown->Run().State == complete || Assignment().Reviewing())
        return true;
    // An unfinished homework attempt is recorded as such, also a problem
    // played alone as homework: the work is kept as the student left it.
    if (FPanel->HomeworkMode())
        return FPanel->RecordHomework();
    // A problem played alone keeps what was typed in its review data file,
    // also one it made: the next run goes on from there. What was typed
    // since the last check is taken in first (nothing is recorded).
    if (ReviewDataFile.isEmpty() || FPanel->GuidedInPlace())
        return true;
    shown->RecordCheckResult(true);
    return KeepReviewDataFile(shown);
}

void TPlayerActiveForm::KeepShownWork()
{
    if (!FPanel || !FPanel->Problem())
        return;
    if (TestMode())
        FPanel->StoreQuestion();
    else if (FPanel->HomeworkMode() && Assignment().NotCompleted())
        FPanel->RecordHomework();
}

void TPlayerActiveForm::UpdatePanelStats()
{
    if (FPanel)
        FPanel->RefreshStats();
}

bool TPlayerActiveForm::RouteKey(QWidget &Target, QKeyEvent &Key)
{
    // F6 and a bar's Tab move the keys between the parts of the panel,
    // from wherever they are (an answer's editor keeps Tab for itself).
    auto *panel = qobject_cast<TZynProblemPanel *>(FPanel);
    if (panel)
        panel->KeyArriving(Key);
    if (panel && (&Target == panel || panel->isAncestorOf(&Target))
        && (panel->MoveKeysBetweenParts(Key) || panel->ShowNextWrongMark(Key)))
        return true;
    if ((Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) && Key.modifiers() == Qt::NoModifier
        && !WantsKey(Target, Key) && !keepsEnter(Target) && HandleDialogKey(13))
        return true;
    // The feedback box beside the page leaves the keys in the page: Esc
    // there closes it, as Enter does.
    if (Key.key() == Qt::Key_Escape && Key.modifiers() == Qt::NoModifier && !WantsKey(Target, Key) && panel
        && panel->EscPressed())
        return true;
    return KeyPressed(Target, Key);
}

bool TPlayerActiveForm::WantsKey(QWidget &Target, const QKeyEvent &Key)
{
    // A widget claims a key for itself as it would against a shortcut: a
    // drop-down list that is open takes Enter to accept its highlighted item.
    QKeyEvent query(QEvent::ShortcutOverride, Key.key(), Key.modifiers(), Key.text(), Key.isAutoRepeat(),
                    ushort(Key.count()));
    query.ignore();
    QApplication::sendEvent(&Target, &query);
    return query.isAccepted();
}

bool TPlayerActiveForm::keepsEnter(const QWidget &Target) const
{
    const auto *panel = qobject_cast<const TZynProblemPanel *>(FPanel);
    return panel && panel->KeepsEnter(Target);
}

bool TPlayerActiveForm::HandleDialogKey(int Key)
{
    auto *panel = qobject_cast<TZynProblemPanel *>(FPanel);
    if (!panel || Key != 13)
        return false;
    if (!panel->CanCheckAnswer() && QApplication::focusWidget() != panel)
        return false;
    panel->EnterPressed();
    return true;
}
