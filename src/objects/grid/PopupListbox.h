// The drop-down of the pick-list cell editor: a borderless top-level list that
// is shown without taking activation (the editor keeps the focus and forwards
// keys to it), with items of one height (11 pixels, or the height of a line
// of the list's font where that is taller, so that descenders never reach
// into the next row) and type-ahead search: characters typed within 2000 ms
// of each other build a search text of up to 32 characters, and the first
// item starting with it is highlighted.
#pragma once

#include <QListWidget>
#include <functional>

class TPopupListbox : public QListWidget {
public:
    // The least height of an item.
    static constexpr int ItemHeightPx = 11;
    static constexpr int SearchResetMs = 2000;
    static constexpr int MaxSearchLength = 32;

    explicit TPopupListbox(QWidget *owner);

    QString SearchText;
    quint32 SearchTickCount = 0;
    // The height of every item in the list's font.
    int ItemHeight() const;

    // Milliseconds on a wrapping counter; tests put a clock of their own here.
    std::function<quint32()> TickSource;
    // Tab pressed in the list (handed to the grid).
    std::function<void(int key, Qt::KeyboardModifiers shift)> OnTabKey;
    // A button released over the list: whether it lies inside the list.
    std::function<void(Qt::MouseButton button, bool inside)> OnListMouseUp;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
