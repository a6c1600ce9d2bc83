// The on-page control of a multiple choice: one row panel per answer, each
// a label button (radio or tick box with its caption) beside a read-only
// rich view of the answer, laid out in columns across the full text width.
// Clicks pick or tick answers and report the change; after the final check
// the buttons lock and show which answers were right and wrong, and resting
// the mouse on the control of a question finished wrongly shows the "You
// answered:" popup (ZynMultChoiceHint.h).
#pragma once

#include "engine/ZynWrongMark.h"
#include "objects/ZynMultChoiceHint.h"
#include "platform/RichWidgetControl.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QTimer;
class RichView;
class TZynMCControl;
class TZynMultChoice;
class TZynPictureButton;

// The glyphs of the strip a button shows in each state (see
// TZynResources::ChoiceGlyph).
struct TZynMCFaces {
    int Up = 1;
    int Down = 2;
    int Disabled = 4;
    int DisabledDown = 2;
};

// One answer's row: the button in the glyph's place (a strip
// GlyphHostWidth wide at the left, or GlyphHostHeight high at the top) and
// the answer's view beside it. Its index among the control's panels is its
// display position.
class TZynMCAnswerPanel : public QWidget {
public:
    TZynMCAnswerPanel(TZynMCControl *Control, int Position);

    int Position() const { return FPosition; }
    TZynPictureButton *Button() const { return FButton; }
    RichView *View() const { return FView; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Checked) { FChecked = Checked; }
    const TZynMCFaces &Faces() const { return FFaces; }
    void SetFaces(const TZynMCFaces &Faces);

    // The button's caption: "A.", "3." or empty by the labels of the question.
    QString Label() const;
    // Whether the glyph host sits above the answer text (else left of it).
    bool GlyphOnTop() const;
    // The row height the answer needs at a width.
    int HeightFor(int Width);
    // Places the button in the glyph's strip and the answer's view beside it.
    void PlaceButton();

    // The least width of the glyph's strip; it widens to hold the widest
    // caption of the question (GlyphHostWidthFor).
    static constexpr int GlyphHostWidth = 30;
    static constexpr int GlyphHostHeight = 18;
    // Where the caption starts: past the 15-pixel glyph with a gap, so that
    // the glyph never touches the letter.
    static constexpr int CaptionOffset = 19;
    // The room kept between the caption and the answer's text.
    static constexpr int CaptionGapAfter = 4;
    // The strip's width for a caption of that many pixels.
    static int GlyphHostWidthFor(int CaptionWidth);
    // The strip's width in this row: that of the control's widest caption.
    int HostWidth() const;
    // The width of this row's caption in the button's font.
    int CaptionWidth() const;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    TZynMCControl *FControl;
    int FPosition;
    TZynPictureButton *FButton;
    RichView *FView;
    bool FChecked = false;
    TZynMCFaces FFaces;
};

class TZynMCControl : public QWidget, public RichEmbeddedWidget, public TZynWrongMarkControl {
public:
    explicit TZynMCControl(TZynMultChoice *Choice);
    ~TZynMCControl() override;

    TZynMultChoice *Choice() const { return FChoice; }
    int Columns() const { return FColumns; }
    // Single-answer: the display position of the pressed answer, -1 none.
    int SelectedPos() const { return FSelectedPos; }
    int PanelCount() const { return int(FPanels.size()); }
    TZynMCAnswerPanel *Panel(int Position) const { return FPanels.at(std::size_t(Position)); }
    // The tick of the panel at a display position (multiple-answer).
    bool Ticked(int Position) const { return Panel(Position)->Checked(); }
    // Fired after every click on an answer button.
    std::function<void()> OnChange;
    // What the student answered, set when the question is finished; shown
    // by no tool tip.
    const QString &HintText() const { return FHintText; }
    void SetHintText(const QString &Text) { FHintText = Text; }

    // Loads the question's answers in their order.
    void Fill();
    // Locks the buttons and marks the right and wrong answers.
    void ShowMarks();
    // Every button enabled with its normal caption, pressed as the choice says.
    void Unlock();
    // No choice and no ticks.
    void ClearSelection();
    // The choice or the ticks of Other, a place of the same question (its
    // answers in the same order), as a click would leave them here.
    void ShowChoiceOf(const TZynMCControl &Other);
    // The normal faces of every panel.
    void SetupGlyphs();
    void SetupGlyphs(TZynMCAnswerPanel &Panel);
    // Adds or frees panels at the end until there are N; every panel's view
    // is cleared.
    void SetPanelCount(int N);
    // Lays the panels out for a width; Height gets the control's height.
    void ComputeLayout(int &Width, int &Height);
    // Lays out for the current width and takes the height that needs.
    void Relayout();
    int LaidOutWidth() const { return FLaidOutWidth; }

    // A click on the button of a display position, as the button reports it.
    void ButtonClicked(int Position);
    // Single-answer, while answers may be chosen: the choice moves Step
    // answers on in display order (the arrow keys), as a click there would
    // move it. False where the keys do not choose.
    bool MoveSelection(int Step);
    // Multiple-answer, while answers may be ticked: the answer the keys
    // tick (Space ticks or unticks it, the arrows move it Step answers on
    // in display order, round from the last to the first; a click moves it
    // to the answer clicked). -1 before the control first had the keys.
    int KeyPosition() const { return FKeyPos; }
    bool MoveKeys(int Step);
    bool TickByKeys();

    // --- The answer popup ------------------------------------------------------
    // Shown on mouse entry, the popup goes once the pointer has left
    // (FollowPointer); shown for the keys it stays until hidden. Named
    // after the choice ("M1.hint").
    void ShowAnswerPopup(bool FollowPointer = true);
    // The popup has something to show: the choice was finished wrong,
    // outside a socratic exercise.
    bool ShowsAnswerPopup() const;
    void HideAnswerPopup();
    bool HasWrongMark() const override;
    void HideWrongMark() override { HideAnswerPopup(); }
    TfrmMultChoiceHint *AnswerPopup() const { return FHintForm.data(); }
    QTimer *PopupTimer() const { return FHintTimer.data(); }
    // The popup timer's tick: the popup goes once the pointer has left the
    // control.
    void PopupTick();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    QSize sizeHint() const override;
    // The control stands on the baseline.
    std::optional<int> baselineDescent() const override { return 0; }

protected:
    void ShowOneWrongMark() override { ShowAnswerPopup(false); }
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;

private:
    // Whether the keys tick answers now: tick boxes not locked.
    bool keysTick() const;
    // Whether the keys pick the one answer now: radio answers not locked.
    bool keysChoose() const;
    // The dotted frame, while the control has the keys, on the tick box
    // the keys tick or on the answer picked.
    void showKeyMark();

    bool FUpdating = false;
    int FColumns = 1;
    TZynMultChoice *FChoice;
    int FSelectedPos = -1;
    int FKeyPos = -1;
    int FLaidOutWidth = -1;
    QPointer<TfrmMultChoiceHint> FHintForm;
    QPointer<QTimer> FHintTimer;
    std::vector<TZynMCAnswerPanel *> FPanels;
    QString FHintText;
};
