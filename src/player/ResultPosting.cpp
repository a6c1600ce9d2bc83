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
#include "player/DlgServerRetry.h"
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

// Tries of every request of this file (and of the navigation list).
constexpr int RetryCount = 3;

const char *const TroubleText = "Trouble with your connection is preventing communication with the server at this "
                                "time. Please check your Internet connection, and then click Retry to try again.";
const char *const TroubleFinalText =
    "Trouble with your connection is preventing communication with the server at this time, so your answer to this "
    "exercise and its values have not been saved.   Please report this error to your instructor and complete this "
    "assignment at a later time.";

enum class TryOutcome { Succeeded, GaveUp, Exhausted };

// Try up to RetryCount times until it succeeds; after a failed try AskAgain
// says whether to go on (after the last one too when AskAfterLast).
TryOutcome TryUpTo(const std::function<bool()> &Try, const std::function<bool()> &AskAgain, bool AskAfterLast)
{
    for (int attempt = 1; attempt <= RetryCount; ++attempt) {
        if (Try())
            return TryOutcome::Succeeded;
        if ((attempt < RetryCount || AskAfterLast) && !AskAgain())
            return TryOutcome::GaveUp;
    }
    return TryOutcome::Exhausted;
}

QString failedTry(const QString &Url, uint32_t Status)
{
    return QStringLiteral("The request to %1 failed (status 0x%2).").arg(Url).arg(Status, 8, 16, QLatin1Char('0'));
}

} // namespace

uint32_t TPlayerActiveForm::transfer(const QString &Url, const RequestData &Data, QByteArray &Reply)
{
    QBuffer buffer(&Reply);
    buffer.open(QIODevice::WriteOnly);
    return transfer(Url, buffer, Data);
}

bool TPlayerActiveForm::AskServerRetry()
{
    TdlgServerRetry dialog(this);
    return GetPrompt().RunModal(dialog) == int(PromptAnswer::Retry);
}

void TPlayerActiveForm::ShowServerRetryFinal()
{
    TdlgServerRetryFinal dialog(this);
    GetPrompt().RunModal(dialog);
}

// --- Result posts ------------------------------------------------------------------

bool TPlayerActiveForm::PostResults(TZynProblem *Sender, int Status)
{
    // A handed-in assignment being reviewed records nothing.
    if (FPanel && FPanel->Reviewing)
        return true;
    if (!ReviewDataFile.isEmpty() && Sender) {
        QSaveFile file(ReviewDataFile);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            try {
                Sender->SaveReviewData(file);
                ok = file.commit();
            } catch (const TarnwellError &) {
                ok = false;
            }
        }
        if (!ok) {
            GetPrompt().ShowMessage(PromptKind::Error, QStringLiteral("Your work could not be saved to %1: %2")
                                                           .arg(ReviewDataFile, file.errorString()));
            return false;
        }
    }
    const qint64 now = FClock->NowMs();
    ResultPost post;
    post.Elapsed = QString::number((now - FLastPost) / 1000);
    FLastPost = now;
    post.Token = QString::number(quint64(now));
    post.Code = Status;
    post.Score = Status;
    post.Item = FPanel ? FPanel->CurIndex() : -1;
    if (!Sender)
        return true;
    FLastResultBody = post.Body = BuildResultBody(*Sender, post.Code, post.Score, post.Elapsed, post.Token);
    if (SubmitURL.isEmpty()) {
        UpdateItem(post.Item, post.Code, post.Score);
        ResultsPosted(post.Elapsed, post.Score);
        return true;
    }
    // One post at a time on the one loader: a record asked for while a post
    // waits (a clock tick, a script's request) goes out once it has ended.
    if (FPosting) {
        FQueuedPosts.push_back(post);
        return false;
    }
    const bool taken = SendResult(post);
    SendQueuedPosts();
    return taken;
}

void TPlayerActiveForm::SendQueuedPosts()
{
    while (!FQueuedPosts.empty() && !FPosting) {
        const ResultPost next = FQueuedPosts.front();
        FQueuedPosts.erase(FQueuedPosts.begin());
        SendResult(next);
    }
}

std::unique_ptr<void, std::function<void(void *)>> TPlayerActiveForm::busy()
{
    FPosting = true;
    return {this, [this](void *) {
                FPosting = false;
                // Records that came meanwhile go out once the caller is done.
                if (!FQueuedPosts.empty())
                    QTimer::singleShot(0, this, [this] { SendQueuedPosts(); });
            }};
}

bool TPlayerActiveForm::SendResult(const ResultPost &Post)
{
    const QString url = SetQueryParam(SubmitURL, QStringLiteral("rand"), Post.Token, false);
    TResultReply reply;
    {
        const auto posting = busy();
        FPostBody = Post.Body;
        const RequestData data = [this](TURL_Loader &L, QString &Method, QString &Headers, QByteArray &Body) {
            ResultsRequestData(L, Method, Headers, Body);
        };
        TryUpTo(
            [&] {
                QByteArray received;
                const uint32_t status = transfer(url, data, received);
                const QString text = QString::fromUtf8(received);
                if (ShowSubmitResult)
                    GetPrompt().ShowMessage(PromptKind::Information, text);
                reply = ReadResultReply(text, status == DownloadStatus::Ok);
                FLastServerError = reply.Accepted || reply.HandedIn ? QString() : failedTry(url, status);
                return reply.Accepted || reply.HandedIn;
            },
            [this] { return AskServerRetry(); }, false);
    }
    if (reply.HandedIn) {
        // Final: handed in elsewhere; no retry, no notice, nothing recorded.
        // The test's handed-in page shows once, also when the hand-in that
        // follows a refused item is refused too.
        const bool first = FPanel && !FPanel->HandedInElsewhere;
        if (FPanel) {
            FPanel->HandedInElsewhere = true;
            FPanel->AllowReview = false;
            FPanel->ShowPrint = false;
        }
        if (FTestMode && first)
            PostTestHandedIn();
        return false;
    }
    if (!reply.Accepted) {
        ShowServerRetryFinal();
        return false;
    }
    UpdateItem(Post.Item, Post.Code, Post.Score);
    if (FPanel) {
        if (Post.Code >= 1000) {
            if (reply.HandInTime)
                FPanel->HandInTime = *reply.HandInTime;
            if (reply.TimeSpent)
                FPanel->TimeSpent = *reply.TimeSpent;
        }
        // The first post the server took dates the hand-in when the server
        // sends no time of its own (the short date and time of the US
        // conventions).
        if (FPanel->HandInTime.isEmpty())
            FPanel->HandInTime = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("M/d/yyyy h:mm AP"));
    }
    ResultsPosted(Post.Elapsed, Post.Score);
    return true;
}

void TPlayerActiveForm::ResultsRequestData(TURL_Loader &, QString &Method, QString &ExtraHeaders, QByteArray &Body)
{
    Method = QStringLiteral("POST");
    const QByteArray body = FPostBody.toUtf8();
    if (!FTestMode || UsePlainText) {
        ExtraHeaders = QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n");
        Body = body + "&plaintext=1";
    } else {
        ExtraHeaders = QStringLiteral("Content-Type: application/x-binary\r\n");
        Body = ScrambleBody(body, ResultScrambleKey);
    }
}

// --- Graph upload --------------------------------------------------------------------

QString TPlayerActiveForm::PostGraphImage(const QImage &Bitmap)
{
    QString name;
    if (EmailGraphURL.isEmpty() || FPosting) {
        FLastServerError = FPosting ? QStringLiteral("Another request to the server is still running.")
                                    : QStringLiteral("No address for graph images was given.");
        return name;
    }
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
                name = ReadGraphReply(QString::fromUtf8(received), status == DownloadStatus::Ok);
                FLastServerError = name.isEmpty() ? failedTry(EmailGraphURL, status) : QString();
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
    if (!FPanel || !(FPanel->GradeEssay || FPanel->Reviewing) || GradeEssayUrl.isEmpty() || FPosting)
        return false;
    const int index = FPanel->CurIndex();
    QString url = AppendServerParams(GradeEssayUrl, ServerParams);
    url = SetQueryParam(url, QStringLiteral("item"), QString::number(index + 1), false);
    url = SetQueryParam(url, QStringLiteral("grade"), QString::number(Grade, 'g', QLocale::FloatingPointShortest),
                        false);
    TryOutcome outcome;
    {
        const auto posting = busy();
        outcome = TryUpTo(
            [&] {
                url = SetQueryParam(url, QStringLiteral("time"), QString::number(quint64(FClock->NowMs())), false);
                uint32_t status = DownloadStatus::Failed;
                const QString reply = DownloadText(url, &status);
                if (status != DownloadStatus::Ok)
                    FLastServerError = failedTry(url, status);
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
    if (outcome != TryOutcome::Succeeded)
        return false;
    GetPrompt().ShowMessage(PromptKind::Information, QStringLiteral("Your grade has been submitted successfully."));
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
    uint32_t status = DownloadStatus::Failed;
    const QString url = itemURL(GetPrintQuestionHeaderURL, Index);
    QString text;
    if (!FPosting) {
        const auto posting = busy();
        text = DownloadText(url, &status);
    }
    // Only a whole header: a page cut short is not printed as one.
    if (status != DownloadStatus::Ok) {
        FLastServerError = failedTry(url, status);
        return QString();
    }
    FLastServerError.clear();
    return IsQuestionHeader(text) ? text : QString();
}
