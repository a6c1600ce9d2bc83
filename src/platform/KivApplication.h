// What the player needs of its application object: the number and date
// conventions fixed at start, hints that stay on screen until the mouse
// leaves their control, and an idle pass that the player's timer can run
// when the host's own event loop drives the program.
#pragma once

#include <QObject>

class TKivApplication : public QObject {
    Q_OBJECT

public:
    // Milliseconds a hint stays up when the mouse does not leave its control:
    // as good as forever.
    static constexpr int HintHidePause = 0x7FFFFFFF;

    // Start of the player: the US number and date formats, and hints that do
    // not time out. Needs the QApplication; safe to call more than once.
    static void Start();
    // The instance Start installed, if any.
    static TKivApplication *Instance();

    // One idle pass: everything waiting is processed (posted events, timers
    // due, windows that asked to be freed), and the call returns as soon as
    // nothing is left. It never waits for new events.
    static void ProcessIdle();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    explicit TKivApplication(QObject *Parent);
};
