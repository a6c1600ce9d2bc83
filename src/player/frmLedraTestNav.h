// The question navigator of a test: a strip in the panel's button bar with
// one numbered button per question and arrows to the first, previous, next
// and last question. A button shows whether its question is the current one
// or has been answered. The strip never changes the question itself: it
// reports the chosen item (OnItemClick), and the panel, once the item is
// shown, tells it the new current index (SetCurrent).
//
// Its faces are drawn here: "navends" (25 x 25, first and last), "navitems"
// (30 x 25, one per state) and "navarrows" (22 x 25, previous and next).
#pragma once

#include "player/ZynNavigationList.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollBar;
class TKivImageButton;
class TfrmLedraTestNav;

// The strip's pictures.
struct TNavImages {
    // Faces of four (normal, disabled, pressed, mouse-over): first, then last.
    QImage NavEnds;
    // One face per button state: plain, answered, current.
    QImage NavItems;
    // Faces of four: previous, then next.
    QImage NavArrows;
    static const TNavImages &Instance();
};

// A face of width Width made from Face by stretching its middle column: its
// left half and its right part keep their pixels at the two edges.
QImage StretchNavFace(const QImage &Face, int Width);

// One question button.
class TNavButton : public QWidget {
    Q_OBJECT

public:
    enum State { Plain = 0, Answered = 1, Current = 2 };
    TNavButton(TfrmLedraTestNav &Strip, int Index, QWidget *Parent);

    int Index() const { return FIndex; }
    QString Caption() const { return FCaption; }
    State GetState() const;
    // The hint: "Go to question N", and the item's grading note
    // (ItemGradingNote) on a line of its own.
    void UpdateHint();
    int LeftMargin = 0, RightMargin = 0;
    // The image height; the larger of the caption with its margins and the
    // image width.
    QSize sizeHint() const override;

protected:
    // A button with the keys wears a dotted frame.
    void paintEvent(QPaintEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    TfrmLedraTestNav &FStrip;
    int FIndex;
    QString FCaption;
};

class TfrmLedraTestNav : public QWidget {
    Q_OBJECT

public:
    explicit TfrmLedraTestNav(QWidget *Parent = nullptr);
    ~TfrmLedraTestNav() override;

    // Captions are positions from 1 (else the item's alias, else its id).
    bool UseOrdinals = true;
    // Answered questions show the answered face.
    bool ShowStates = false;
    // A question was chosen: the strip itself (an arrow) or the button's
    // index, and the item's position in the list.
    std::function<void(int Button, int Ordinal)> OnItemClick;

    // The strip keeps its own copy of each entry: it never reads a list that
    // its owner has replaced. SetItems refreshes the copies (the scores), and
    // builds the buttons anew when the number of items changed.
    void AddItem(const TZynExerciseInfo &Entry);
    void SetItems(const std::vector<TZynExerciseInfo> &Entries);
    void Clear();
    void BuildButtons();
    void SetCurrent(int Index);
    void ScrollTo(int Position);
    const TZynExerciseInfo &GetItem(int Index) const { return FItems.at(size_t(Index)); }
    int GetCount() const { return int(FItems.size()); }
    TNavButton *GetButton(int Index) const { return FButtons.at(size_t(Index)); }
    int Current() const { return FCurrent; }
    // A question was chosen (OnItemClick, when set).
    void Report(int Button, int Ordinal);
    // The question button the keys stop at: the current question's, else
    // the first.
    TNavButton *KeyStop() const;
    // Scrolls the strip so that the button of Index shows.
    void ShowButton(int Index);
    int ScrollOffset() const { return FScrollOffset; }
    int ThumbLength() const { return FThumbLength; }

    TKivImageButton *btnStart = nullptr, *btnLeft = nullptr, *btnRight = nullptr, *btnEnd = nullptr;
    // The visible part of the question buttons, the panel that holds them
    // and the scroll bar under them.
    QWidget *sbxItems = nullptr, *pnlItems = nullptr;
    QScrollBar *sbItems = nullptr;
    static constexpr int ButtonWidth = 30, ButtonHeight = 25, MaxVisible = 10, ScrollButtonWidth = 15;

protected:
    // With the keys on a question button: Left and Right move them to the
    // previous or the next question's, round from the last to the first,
    // Home and End to the first and the last; Enter or Space opens the
    // question. Enter on an arrow presses it, as Space does.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void CreateButton(int Index);
    void LayoutStrip();
    void SetScrollRange();
    void ArrowClick(TKivImageButton *Arrow);

    std::vector<TZynExerciseInfo> FItems;
    std::vector<TNavButton *> FButtons;
    int FCurrent = -1, FScrollOffset = 0, FThumbLength = 0;
};
