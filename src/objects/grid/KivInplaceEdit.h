// The grid's in-place cell editor: a frameless single-line edit that the grid
// places over its current cell (inside the cell's border insets), fills with
// the owner's text for that cell and whose every text change goes straight
// back to the owner. Navigation keys are handed to the grid, so arrows, Tab and
// the page keys move between cells while editing.
#pragma once

#include "objects/grid/KivGridTypes.h"

#include <QLineEdit>
#include <functional>

class TKivCustomGrid;

class TKivInplaceEdit : public QLineEdit {
public:
    explicit TKivInplaceEdit(QWidget *parent = nullptr);
    ~TKivInplaceEdit() override;

    TKivCustomGrid *Grid() const { return FGrid; }
    void SetGrid(TKivCustomGrid *grid) { FGrid = grid; }
    // Time stamp (ms) of the last left press on the grid; 0 once consumed.
    quint64 ClickTime = 0;
    // The owner's length limit: 0 none, -1 read-only.
    int EditLimit() const { return FEditLimit; }

    virtual void BoundsChanged();
    virtual void UpdateContents();

    // Caret to the end of the text, nothing selected.
    void Deselect();
    // Repaints the editor and the grid area under it.
    void InvalidateEdit();
    void Hide(bool force);
    void Move(const TRect &rect);
    void UpdateLoc(const TRect &rect);
    // Puts a text in without the change notification (no commit).
    void SetTextQuietly(const QString &text);

protected:
    void InternalMove(const TRect &rect, bool redraw);
    // Editor key handling before the edit's own; true when consumed.
    virtual bool EditKeyDown(int &key, Qt::KeyboardModifiers shift);
    virtual bool EditKeyPress(QChar &key);
    virtual void DblClick();
    // Runs an action from an event handler; a failure is reported by the grid.
    void Guarded(const std::function<void()> &action);

    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    bool AtLeftSide() const;
    bool AtRightSide() const;
    void SendToGrid(int &key, Qt::KeyboardModifiers shift);

    TKivCustomGrid *FGrid = nullptr;
    int FEditLimit = 0;
    bool FQuiet = false;
};
