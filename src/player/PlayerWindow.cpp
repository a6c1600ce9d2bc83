/*
 * Builds a window around one problem panel, with a saved-work line and a message pane below it,
 * and answers the panel's callbacks. The constructor installs the callbacks, then loads the source
 * under a temporary prompt that turns boxes into pane lines. Later view updates run the message
 * sync, which remembers the problem, the count and the load error already shown, so that nothing
 * is written twice. Review data goes round through one file: a record writes it, and a request for
 * results hands out a copy.
 */
#include "player/PlayerWindow.h"

#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cstdio>

// The prompt while the problem loads: a box would stop the window before it
// ever reaches its event loop, so what the load says goes to the message
// pane. Windows the problem runs go to the window's prompt.
class PlayerWindow::LoadPrompt : public Prompt {
public:
    LoadPrompt(PlayerWindow &Window, Prompt &Target) : FWindow(Window), FTarget(Target) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override { FWindow.addMessage(prefix(Kind) + Text); }
    // The load gets its answer without waiting: Cancel, whichever buttons were offered.
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons) override
    {
        FWindow.addMessage(prefix(Kind) + Text);
        return PromptAnswer::Cancel;
    }
    int RunModal(PromptWindow &Window) override { return FTarget.RunModal(Window); }
    void ShowModeless(PromptWindow &Window) override { FTarget.ShowModeless(Window); }
    QString AskSaveFileName(const SaveFileRequest &Request) override { return FTarget.AskSaveFileName(Request); }
    bool ChoosePrinter(QPrinter &Printer, PrinterQuestion Question) override
    {
        return FTarget.ChoosePrinter(Printer, Question);
    }

private:
    // Information and confirmation texts fall to the default and get no prefix.
    static QString prefix(PromptKind Kind)
    {
        switch (Kind) {
        case PromptKind::Error: return QStringLiteral("[Error] ");
        case PromptKind::Warning: return QStringLiteral("[Warning] ");
        default: return {};
        }
    }
    PlayerWindow &FWindow;
    Prompt &FTarget;
};

PlayerWindow::PlayerWindow(const QString &Source, const PlayerOptions &Options, QWidget *Parent)
    : QMainWindow(Parent), FOptions(Options)
{
    setWindowTitle(Source.isEmpty() ? QStringLiteral("Tarnwell")
                                    : QStringLiteral("Tarnwell - %1").arg(QFileInfo(Source).fileName()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    FPanel = new TZynProblemPanel(central);
    FPanel->setMinimumSize(845, 490);
    layout->addWidget(FPanel, 1);
    FSaved = new QLabel(central);
    FSaved->setObjectName(QStringLiteral("lblSaved"));
    layout->addWidget(FSaved);
    FMessages = new QPlainTextEdit(central);
    FMessages->setObjectName(QStringLiteral("memMessages"));
    FMessages->setReadOnly(true);
    FMessages->setMaximumHeight(90);
    FMessages->setPlaceholderText(tr("No messages."));
    layout->addWidget(FMessages);
    setCentralWidget(central);
    resize(900, 700);

    // The callbacks are set before LoadFile below, so that they are in place for whatever the load
    // itself asks or reports.
    TZynProblemPanel &panel = *FPanel;
    // With no problem there is nothing to write, which counts as a successful record.
    panel.OnRecord = [this](TZynProblem *Problem, int) { return Problem ? record(*Problem) : true; };
    if (!FOptions.ReviewDataFile.isEmpty())
        panel.OnGetResults = [this](int) { return reviewDataCopy(); };
    panel.OnTryAgain = [this] { FPanel->Reload(); };
    panel.OnViewUpdated = [this] { syncMessages(); };
    panel.OnLearningAid = [this](const QString &Name) {
        // The page would open the aid; the window names what it would open.
        QStringList entries;
        for (int i = 0; i < FPanel->GetMediaCount(Name); ++i)
            entries.append(FPanel->GetMedia(Name, i));
        FPanel->GetPrompt().ShowMessage(PromptKind::Information,
                                        entries.isEmpty() ? tr("Learning aid \"%1\" requested").arg(Name)
                                                          : tr("Learning aid \"%1\" requested\r\n%2")
                                                                .arg(Name, entries.join(QStringLiteral("\r\n"))));
    };
    if (FOptions.prompt)
        panel.SetPrompt(FOptions.prompt);
    if (Source.isEmpty())
        return;
    // No box may hold up the start: the load speaks through the pane.
    LoadPrompt loadPrompt(*this, panel.GetPrompt());
    // The panel's current prompt was fetched as the target before this replacement; fetched
    // afterwards, LoadPrompt would forward to itself.
    panel.SetPrompt(&loadPrompt);
    panel.LoadFile(Source, false, FOptions.Homework);
    // The panel must let go of loadPrompt here, since it is a local that dies with the
    // constructor. A null option puts the panel back on its own boxes.
    panel.SetPrompt(FOptions.prompt);
    // Catches what the load left in the error text or the message list; lines that a view update
    // already showed are not repeated.
    syncMessages();
}

PlayerWindow::~PlayerWindow()
{
    // The panel is a child widget, destroyed by the base class after this window's own members are
    // gone. An update fired that late would run syncMessages on dead fields.
    FPanel->OnViewUpdated = nullptr;
}

TZynProblem *PlayerWindow::problem() const
{
    return FPanel->Problem();
}

QString PlayerWindow::statusText() const
{
    return FPanel->lblStatus->text();
}

QString PlayerWindow::messagesText() const
{
    return FMessages->toPlainText();
}

QString PlayerWindow::savedText() const
{
    return FSaved->text();
}

bool PlayerWindow::displayed() const
{
    return FPanel->Problem() && FPanel->LoadErrorText().isEmpty() && FPanel->Problem()->Panel();
}

void PlayerWindow::addMessage(const QString &Line)
{
    FMessages->appendPlainText(Line);
    if (FOptions.MessagesToStderr)
        std::fprintf(stderr, "%s\n", qPrintable(Line));
}

void PlayerWindow::syncMessages()
{
    const QString loadError = FPanel->LoadErrorText();
    if (!loadError.isEmpty() && loadError != FShownLoadError)
        addMessage(QStringLiteral("[Error] ") + loadError);
    // Stored even when empty, so the same error is shown again if it returns after a load without
    // one.
    FShownLoadError = loadError;
    const TZynProblem *p = FPanel->Problem();
    if (!p)
        return;
    // A new problem, or a load that started the list again.
    if (p != FShownProblem || FShownMessages > p->Messages.size())
        FShownMessages = 0;
    FShownProblem = p;
    const QStringList &lines = p->Messages;
    // A document can make very many messages: the pane keeps the first
    // ones and says how many more there were.
    constexpr qsizetype limit = 500;
    // With 503 messages, indexes 0 to 499 are shown, index 500 writes that 3 more are not shown,
    // and 501 and 502 are only counted. The notice is written once, with the number known at that
    // moment.
    for (; FShownMessages < lines.size(); ++FShownMessages) {
        if (FShownMessages < limit)
            addMessage(lines.at(FShownMessages));
        else if (FShownMessages == limit)
            addMessage(tr("[Warning] %1 more messages are not shown.").arg(lines.size() - limit));
    }
}

// Returns an empty name while no review file exists yet, as before the first record.
QString PlayerWindow::reviewDataCopy()
{
    // The panel deletes the file it is given once read: it gets a copy.
    if (!QFileInfo::exists(FOptions.ReviewDataFile))
        return {};
    QFile source(FOptions.ReviewDataFile);
    const QString copy = CreatePrivateTempFile(QStringLiteral(".xml"));
    QFile target(copy);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
        target.write(source.readAll()) < 0) {
        // The caller never learns the copy's name when this throws, so the copy has to be removed
        // here.
        QFile::remove(copy);
        throw TarnwellError(tr("Cannot read the review data %1").arg(FOptions.ReviewDataFile));
    }
    return copy;
}

bool PlayerWindow::record(TZynProblem &Problem)
{
    if (FOptions.ReviewDataFile.isEmpty())
        return true;
    // QSaveFile replaces the old file only at commit, so a failed save leaves the previous review
    // data as it was.
    QSaveFile file(FOptions.ReviewDataFile);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        try {
            Problem.SaveReviewData(file);
            ok = file.commit();
        } catch (const TarnwellError &) {
            ok = false;
        }
    }
    // Only work that was kept is called saved.
    FSaved->setText(ok ? tr("Your work was saved.") : tr("Your work could not be saved: %1").arg(file.errorString()));
    // The panel gets the failure as false; a TarnwellError from the saving does not travel
    // further.
    return ok;
}
