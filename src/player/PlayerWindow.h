// The player's window: the page's stand-in around one problem panel. It
// plays a problem document or package in the panel, keeps the review data
// in a file when asked, and shows what the load and the run have to tell
// the author ("[Error] " and "[Warning] " lines) in a message pane below the
// panel (and on stderr).
#pragma once

#include <QMainWindow>
#include <memory>

class QLabel;
class QPlainTextEdit;
class Prompt;
class TZynProblem;
class TZynProblemPanel;

struct PlayerOptions {
    // Homework: review data restores where the student left off.
    bool Homework = false;
    // Where the review data is read from (when the file exists) and written
    // to at every record; empty: nothing is kept.
    QString ReviewDataFile;
    // Where boxes and feedback windows go; the panel's own boxes when null.
    // While the problem loads no box is shown: what the load has to say goes
    // to the message pane.
    Prompt *prompt = nullptr;
    // The author's messages also go to stderr.
    bool MessagesToStderr = true;
};

class PlayerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlayerWindow(const QString &Source, const PlayerOptions &Options = {}, QWidget *Parent = nullptr);
    ~PlayerWindow() override;

    TZynProblemPanel *panel() const { return FPanel; }
    TZynProblem *problem() const;
    // The panel's status line.
    QString statusText() const;
    // The author's messages shown in the message pane, one per line.
    QString messagesText() const;
    // "Your work was saved." or why it was not, after a record.
    QString savedText() const;
    // The problem was loaded and displayed.
    bool displayed() const;

private:
    bool record(TZynProblem &Problem);
    QString reviewDataCopy();
    void addMessage(const QString &Line);
    void syncMessages();
    class LoadPrompt;

    PlayerOptions FOptions;
    TZynProblemPanel *FPanel = nullptr;
    QLabel *FSaved = nullptr;
    QPlainTextEdit *FMessages = nullptr;
    const TZynProblem *FShownProblem = nullptr;
    qsizetype FShownMessages = 0;
    QString FShownLoadError;
};
