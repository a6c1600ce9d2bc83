// The rollover window of a popup step: a borderless pale yellow window with
// rounded corners that shows the steps of a message one below the other
// while the mouse rests on the popup step. The mouse passes through it to
// what lies below, so the popup step keeps the mouse; it never takes the
// focus and frees itself when closed.
#pragma once

#include <QWidget>

class TZynFramePanel;
class TZynMessage;
class TZynProblem;

class TfrmStepsRollover : public QWidget {
    Q_OBJECT

public:
    // The window's colour (TColor 12320767, a pale yellow).
    static constexpr unsigned Colour = 12320767;

    // Message may be null: the window is then 70 characters wide and empty.
    TfrmStepsRollover(QWidget *Owner, TZynProblem *Problem, const TZynMessage *Message);
    ~TfrmStepsRollover() override;

    TZynFramePanel *FramePanel = nullptr;
    // Width in characters.
    int WidthChars() const { return FWidthChars; }
    // Pages added (one per step of the message).
    int PageIndex() const { return FPageIndex; }
    static constexpr int CornerSize = 6;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void AddPage(const QString &RichText);

    int FPageIndex = -1;
    int FWidthChars = 70;
};
