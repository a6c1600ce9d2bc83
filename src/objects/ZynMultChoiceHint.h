// What a multiple choice shows of the answers the student chose: the table
// of chosen answers (label and answer text) in a panel holding a read-only
// rich view that sizes itself to its content, placed in the page (the "hint"
// embedding) or in the small yellow "You answered:" popup that rests below
// the control of a question finished wrongly while the mouse is over it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

class QLabel;
class RichStyleSheet;
class RichView;
class TZynMultChoice;
class TZynProblem;

class TZynRichViewPanel : public QWidget {
public:
    // The panel keeps its own copy of the problem's style sheet, so that
    // switching wrapping never touches the problem's.
    TZynRichViewPanel(QWidget *Owner, TZynProblem *Problem);
    ~TZynRichViewPanel() override;

    RichView &View() const { return *FView; }
    const QString &Content() const { return FContent; }
    // Empties the view and loads the rich text through the problem.
    void SetContent(const QString &Text);
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Wrap);
    // Sizes the panel to its content: wrapping, the height at the panel's
    // width; not wrapping, also the width of the longest line.
    void AdjustToContent();
    // The colour of the panel and its view.
    void SetColour(const QColor &Colour);

    bool hasHeightForWidth() const override { return FWrap; }
    int heightForWidth(int Width) const override;

private:
    void ApplyWrap();

    RichView *FView;
    QString FContent;
    std::shared_ptr<RichStyleSheet> FStyle;
    TZynProblem *FProblem;
    bool FWrap = false;
};

class TfrmMultChoiceHint : public QWidget {
public:
    // Width: the width of the control's first answer view (0 without one).
    TfrmMultChoiceHint(QWidget *Owner, int Width, TZynMultChoice *Choice);
    ~TfrmMultChoiceHint() override;

    QLabel *lblStatic1 = nullptr;
    TZynRichViewPanel *Panel() const { return FPanel; }
    int MaxWidth() const { return FMaxWidth; }
    static constexpr int Radius = 5;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void LayOut();

    TZynRichViewPanel *FPanel = nullptr;
    TZynMultChoice *FChoice;
    int FMaxWidth;
};

// Where the popup of a control stands: At is the control's client point
// (5, height + 5) on the screen; a popup that would pass the screen's bottom
// moves above the control, one that would pass its right edge ends there.
QPoint MultChoiceHintPosition(QPoint At, QSize Popup, int ControlHeight, const QRect &Screen);
