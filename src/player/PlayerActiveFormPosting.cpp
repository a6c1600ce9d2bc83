// The exchanges of the control that send something to the page's server:
// result posts with their retries, the graph upload, essay grades, and the
// printed question headers it fetches.
//
// A try counts only when its transfer completed with a 2xx status (the
// loader never follows a redirect: the body would be lost on the way) and
// the reply says so; nothing is reported as saved that the server did not
// take.
#include "engine/ZynProblem.h"
#include "platform/GifWriter.h"
#include "player/AssignmentRun.h"
#include "player/dlgServerRetry.h"
#include "player/PlayerActiveForm.h"
#include "player/ServerReply.h"
#include "player/URL_Loader.h"
#include "player/ZynNavigationList.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTimer>

namespace {

// Asked between tries of the graph upload and of the essay grade; result posts ask through the
// TdlgServerRetry dialog instead.
const char *const TroubleText = "Trouble with your connection is preventing communication with the server at this "
                                "time. Please check your Internet connection, and then click Retry to try again.";
const char *const TroubleFinalText =
    "Trouble with your connection is preventing communication with the server at this time, so your answer to this "
    "exercise and its values have not been saved.   Please report this error to your instructor and complete this "
    "assignment at a later time.";

} // namespace

// Collects the reply in memory by handing the stream overload a buffer over Reply. Pass an empty
// array, as PostGraphImage does with a fresh one for each try, so that nothing of an earlier reply
// can remain in it.
uint32_t TPlayerActiveForm::transfer(const QString &Url, const RequestData &Data, QByteArray &Reply)
{
    QBuffer buffer(&Reply);
    buffer.open(QIODevice::WriteOnly);
    return transfer(Url, buffer, Data);
}

bool TPlayerActiveForm::AskServerRetry()
{
    TdlgServerRetry dialog(this);
    // Any answer other than Retry counts as a refusal and ends the tries.
    return GetPrompt().RunModal(dialog) == int(PromptAnswer::Retry);
}

void TPlayerActiveForm::ShowServerRetryFinal()
{
    TdlgServerRetryFinal dialog(this);
    GetPrompt().RunModal(dialog);
}

// --- Result posts ------------------------------------------------------------------

void TPlayerActiveForm::ConnectAssignment()
{
    AssignmentRun &run = Assignment();
    run.SetClock(*FClock);
    run.SetExchange(makeExchange());
    // The properties are read each time the assignment asks, not once here, so what the page sets
    // after this wiring still reaches the next request.
    run.On.Server = [this] {
        AssignmentServer server;
        server.SubmitURL = SubmitURL;
        server.ServerParams = ServerParams;
        server.UsePlainText = UsePlainText;
        server.ShowSubmitResult = ShowSubmitResult;
        server.SectionId = SectionId();
        server.ExerciseId = CurrentExerciseId();
        return server;
    };
    run.On.AskRetry = [this] { return AskServerRetry(); };
    run.On.PostFailed = [this] { ShowServerRetryFinal(); };
    run.On.ResultsPosted = [this](const QString &Elapsed, double Score) { ResultsPosted(Elapsed, Score); };
    run.On.HandedInElsewhere = [this](bool First) {
        if (FPanel) {
            // The options are fetched, changed and set back as a whole, so the other options keep
            // their values.
            TZynPanelOptions options = FPanel->Options();
            options.AllowReview = false;
            options.ShowPrint = false;
            FPanel->SetOptions(options);
        }
        if (TestMode() && First)
            PostTestHandedIn();
    };
    run.On.ItemsChanged = [this] {
        if (FPanel && !FPanel->Printing())
            UpdatePanelStats();
    };
    run.On.Waiting = [this] { return Waiting(); };
}

bool TPlayerActiveForm::PostResults(TZynProblem *Sender, int Status)
{
    AssignmentRun &run = Assignment();
    // A handed-in assignment being reviewed records nothing.
    if (run.Reviewing())
        return true;
    // The local file comes before the post: when it cannot be written, nothing is sent and
    // LastServerError keeps its earlier text. The reverse does not hold, as a post that fails
    // leaves the file already written.
    if (!KeepReviewDataFile(Sender))
        return false;
    const bool taken = run.PostResult(Sender, Status);
    FLastServerError = run.LastServerError();
    return taken;
}

// Having nothing to write counts as success, so PostResults goes on to the server when no file was
// named.
bool TPlayerActiveForm::KeepReviewDataFile(TZynProblem *Sender)
{
    // A file another player writes is left to it: two writers would take
    // each other's tries away.
    if (ReviewDataFile.isEmpty() || !Sender || ReviewDataInUse)
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // halfway leaves the previous review data intact.
    QSaveFile file(ReviewDataFile);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        try {
            Sender->SaveReviewData(file);
            ok = file.commit();
        } catch (const TarnwellError &) {
            // Without the commit the partial file is discarded when file goes out of scope.
            ok = false;
        }
    }
    if (!ok)
        GetPrompt().ShowMessage(PromptKind::Error, QStringLiteral("Your work could not be saved to %1: %2")
                                                       .arg(ReviewDataFile, file.errorString()));
    return ok;
}

bool TPlayerActiveForm::Posting() const
{
    return Assignment().Posting();
}

const QString &TPlayerActiveForm::LastResultBody() const
{
    return Assignment().LastResultBody();
}

std::shared_ptr<void> TPlayerActiveForm::busy()
{
    std::shared_ptr<void> running = Assignment().Busy();
    // The handle points at the control but does not own it; its deleter does the work when the
    // last copy goes. It carries the assignment's own busy handle, so both end together.
    return std::shared_ptr<void>(this, [this, running](TPlayerActiveForm *) mutable {
        // Released before the queue is looked at, so this request no longer counts as running when
        // the queued records are considered.
        running.reset();
        // Records that came meanwhile go out once the caller is done.
        if (FPanel && Assignment().QueuedPostsDue())
            QTimer::singleShot(0, this, [this] {
                // This runs from the event loop, after the caller has returned, so the panel is
                // tested again. With the control as context, the call is dropped if the control is
                // destroyed first.
                if (FPanel)
                    Assignment().SendQueuedPosts();
            });
    });
}

// --- Graph upload --------------------------------------------------------------------

QString TPlayerActiveForm::PostGraphImage(const QImage &Bitmap)
{
    QString name;
    // Refused while another request runs: a second call made from a waiting box would overwrite
    // FGraphGif under the first. Posting is also tested first for the text, so it wins over a
    // missing address.
    if (EmailGraphURL.isEmpty() || Posting()) {
        FLastServerError = Posting() ? QStringLiteral("Another request to the server is still running.")
                                    : QStringLiteral("No address for graph images was given.");
        return name;
    }
    // Encoded once and kept in the member, because GraphRequestData reads it again for each try;
    // it is cleared after the last.
    FGraphGif = EncodeGif(Bitmap);
    {
        const auto posting = busy();
        const RequestData data = [this](TURL_Loader &L, QString &Method, QString &Headers, QByteArray &Body) {
            GraphRequestData(L, Method, Headers, Body);
        };
        const TryOutcome outcome = TryUpTo(
            [&] {
                QByteArray received;
                const uint32_t status = transfer(EmailGraphURL, data, received);
                // The name decides the try: a whole transfer whose reply yields no name still
                // fails and leads to the retry question.
                name = ReadGraphReply(QString::fromUtf8(received), status == DownloadStatus::Ok);
                FLastServerError = name.isEmpty() ? FailedRequestText(EmailGraphURL, status) : QString();
                return !name.isEmpty();
            },
            [this] {
                return GetPrompt().Ask(PromptKind::Warning, QString::fromLatin1(TroubleText),
                                       PromptButtons::RetryCancel)
                       == PromptAnswer::Retry;
            },
            false);
        if (outcome == TryOutcome::Exhausted)
            GetPrompt().ShowMessage(PromptKind::Error, QString::fromLatin1(TroubleFinalText));
    }
    FGraphGif.clear();
    return name;
}

// Valid only while PostGraphImage runs its tries; before and after them FGraphGif is empty, and so
// would be the body.
void TPlayerActiveForm::GraphRequestData(TURL_Loader &, QString &Method, QString &ExtraHeaders, QByteArray &Body)
{
    Method = QStringLiteral("POST");
    ExtraHeaders = QStringLiteral("Content-Type: application/x-binary\r\n");
    Body = FGraphGif;
}

void TPlayerActiveForm::EmailGraph(QWidget *Grapher, const QImage &Bitmap)
{
    (void)Grapher;
    const QString name = PostGraphImage(Bitmap);
    if (name.isEmpty())
        GetPrompt().ShowMessage(PromptKind::Error, QStringLiteral("Error posting graph image to server"));
    else
        GraphEmailed(name);
}

// --- Essay grades --------------------------------------------------------------------

bool TPlayerActiveForm::PostEssayGrade(double Grade)
{
    if (!FPanel || !(FPanel->Options().GradeEssay || FPanel->Reviewing()) || GradeEssayUrl.isEmpty() || Posting())
        return false;
    // Taken once, before any waiting, so the address and the score below concern the same item
    // even if the panel moves on meanwhile. The server counts from 1: index 0 is sent as item=1.
    const int index = FPanel->CurIndex();
    QString url = AppendServerParams(GradeEssayUrl, ServerParams);
    url = SetQueryParam(url, QStringLiteral("item"), QString::number(index + 1), false);
    // The shortest text that reads back as the same number, with a point in any locale: 8.5 is
    // sent as 8.5.
    url = SetQueryParam(url, QStringLiteral("grade"), QString::number(Grade, 'g', QLocale::FloatingPointShortest),
                        false);
    TryOutcome outcome;
    {
        const auto posting = busy();
        outcome = TryUpTo(
            [&] {
                // Written anew in each try, from the player's clock in milliseconds.
                url = SetQueryParam(url, QStringLiteral("time"), QString::number(quint64(FClock->NowMs())), false);
                uint32_t status = DownloadStatus::Failed;
                const QString reply = DownloadText(url, &status);
                // Two conditions make a success: a whole transfer and a reply beginning with OK in
                // capitals. "OK 5" passes, "ok" or an error page sent with a 2xx status does not.
                if (status != DownloadStatus::Ok)
                    FLastServerError = FailedRequestText(url, status);
                else if (!reply.startsWith(QLatin1String("OK")))
                    FLastServerError = QStringLiteral("Server returned an error.");
                else
                    FLastServerError.clear();
                return FLastServerError.isEmpty();
            },
            [this] {
                return GetPrompt().Ask(PromptKind::Warning, QString::fromLatin1(TroubleText),
                                       PromptButtons::RetryCancel)
                       == PromptAnswer::Retry;
            },
            true);
    }
    // Declined or used-up tries leave the item's score and mark as they were.
    if (outcome != TryOutcome::Succeeded)
        return false;
    GetPrompt().ShowMessage(PromptKind::Information, QStringLiteral("Your grade has been submitted successfully."));
    // Checked after the wait, since the index was taken before it and the list may have changed.
    if (index >= 0 && index < FPanel->GetItemCount()) {
        TZynExerciseInfo &item = FPanel->GetItem(index);
        item.Score = Grade;
        item.Graded = true;
    }
    UpdatePanelStats();
    return true;
}

// --- Printed question headers ----------------------------------------------------------

QString TPlayerActiveForm::GetPrintQuestionHeader(int Index)
{
    if (GetPrintQuestionHeaderURL.isEmpty())
        return QString();
    // Starts as failed, so when another request is running and the download is skipped, the
    // failure branch below handles that too.
    uint32_t status = DownloadStatus::Failed;
    const QString url = itemURL(GetPrintQuestionHeaderURL, Index);
    QString text;
    if (!Posting()) {
        const auto posting = busy();
        text = DownloadText(url, &status);
    }
    // Only a whole header: a page cut short is not printed as one.
    if (status != DownloadStatus::Ok) {
        FLastServerError = FailedRequestText(url, status);
        return QString();
    }
    FLastServerError.clear();
    // A whole reply that is not a header also gives an empty text, but with LastServerError empty,
    // which tells it from a failed download.
    return IsQuestionHeader(text) ? text : QString();
}
