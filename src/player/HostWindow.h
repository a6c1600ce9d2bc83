// The host window: plays the role of the web page that embeds the player.
// Until the player's own problem panel exists it shows one problem in a plain
// panel with Check Answer and Next buttons and drives it through the calls
// that panel makes: Display, the check, NextStep and the record callback.
#pragma once

#include "engine/XMLFormat.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QPlainTextEdit;
class Prompt;
class QPushButton;
class TZynProblem;
class WidgetPrompt;

struct HostOptions {
    // Homework: review data restores where the student left off.
    bool Homework = false;
    // Where the review data is read from (when the file exists) and written
    // to at every record; empty: nothing is kept.
    QString ReviewDataFile;
    // Where boxes and feedback windows go; the window's own boxes when null.
    // While the problem loads and is first displayed no box is shown: what
    // the load has to say goes to the window's message pane.
    Prompt *prompt = nullptr;
    // The messages of the load and the run ("[Error] ", "[Warning] " lines)
    // are also written to stderr.
    bool MessagesToStderr = true;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const QString &source, const HostOptions &options = {}, QWidget *parent = nullptr);
    ~HostWindow() override;

    TZynProblem *problem() const { return FProblem.get(); }
    QWidget *panel() const { return FPanel; }
    QPushButton *checkButton() const { return FCheck; }
    QPushButton *nextButton() const { return FNext; }
    QString statusText() const;
    // The author's messages shown in the message pane, one per line.
    QString messagesText() const;
    // The problem was loaded and displayed.
    bool displayed() const { return FPlaying; }

    // What the buttons do.
    void checkAnswer();
    void nextStep();

private:
    void open(const QString &source);
    // Writes the review data; false when it could not be kept.
    bool record();
    void updateButtons();
    void showLines(const QStringList &lines);
    // A line in the message pane (and on stderr).
    void addMessage(const QString &line);
    // The problem's messages not shown yet go to the message pane.
    void syncMessages();
    class LoadPrompt;

    HostOptions FOptions;
    std::unique_ptr<TZynProblem> FProblem;
    std::unique_ptr<WidgetPrompt> FPrompt;
    TXMLFormat FReviewFormat;
    QWidget *FPanel = nullptr;
    QPushButton *FCheck = nullptr;
    QPushButton *FNext = nullptr;
    QLabel *FStatus = nullptr;
    QLabel *FSaved = nullptr;
    QPlainTextEdit *FMessages = nullptr;
    qsizetype FShownMessages = 0;
    bool FPlaying = false;
};
