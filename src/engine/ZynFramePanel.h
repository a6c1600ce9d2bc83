// The frame panel: a bevelled panel with one read-only rich view bound to a
// problem. Every frame of the layout shows its window's steps in one; the
// feedback popups of the engine show their pages in one too.
#pragma once

#include "engine/ZynProblemTypes.h"
#include "platform/Color.h"

#include <QWidget>

class RichView;
class TZynProblem;

class TZynFramePanel : public QWidget {
    Q_OBJECT

public:
    explicit TZynFramePanel(QWidget *Owner = nullptr);
    ~TZynFramePanel() override;

    // Binds the panel: the view takes the problem's style sheet and measures
    // with the problem's metrics.
    void SetProblem(TZynProblem *Problem);
    TZynProblem *Problem() const { return FProblem; }
    RichView &View() const { return *FView; }

    // Adds a rich text by the newline mode and returns the index of its first
    // item. Outside the problem's initialisation the panel then fits its
    // scroll bar and, outside TestMode, scrolls that item to the top.
    int LoadText(const QString &RichXml, TZynNewLineMode Mode);
    // Index of the first item the last shown step added.
    int LastShown = 0;

    // The view's document height + 4, and a horizontal scroll bar's height
    // when the text is wider than the view.
    int ContentHeight();
    // Height inside the bevel.
    int ClientHeight() const;
    // Shows the vertical scroll bar (10-pixel steps) when the content is
    // taller than the panel, else hides it (1-pixel steps); with Reformat the
    // view is laid out again when that changed.
    void UpdateScrollBar(bool Reformat);
    void HideScrollBar();
    bool ScrollBarShown() const;
    void ClearView();
    // Deletes the items from LastShown to the end.
    void DeleteLastShown();

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Color);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Width);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void PlaceView();

    TZynProblem *FProblem = nullptr;
    RichView *FView = nullptr;
    TColor FBorderColor = clBtnShadow;
    int FBevelWidth = 1;
};
