// The in-place editor with a button at its right edge that drops down a pick
// list of choices for the cell (esPickList) or runs an owner action
// (esEllipsis); the grid decides the style per cell. While the list is open,
// keys typed in the editor reach the list, Enter takes the highlighted item,
// Esc drops it and Tab moves the grid on to its next cell.
#pragma once

#include "objects/grid/KivInplaceEdit.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;
class TPopupListbox;

class TKivInplaceEditList : public TKivInplaceEdit {
public:
    explicit TKivInplaceEditList(QWidget *parent = nullptr);
    ~TKivInplaceEditList() override;

    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    // Created on first need.
    TPopupListbox *PickList();
    // The list the button shows for the current cell (the pick list or none).
    QListWidget *ActiveList() const { return FActiveList; }
    TEditStyle EditStyle() const { return FEditStyle; }
    bool ListVisible() const { return FListVisible; }
    bool Tracking() const { return FTracking; }
    bool Pressed() const { return FPressed; }
    bool PickListLoaded() const { return FPickListLoaded; }
    TRect ButtonRect() const;

    // Fills the items of the list for a cell.
    std::function<void(int col, int row, QStringList &items)> OnGetPickListItems;
    std::function<void(TKivCustomGrid &grid)> OnEditButtonClick;

    void UpdateContents() override;
    void BoundsChanged() override;
    virtual void DoDropDownKeys(int &key, Qt::KeyboardModifiers shift);
    virtual void DoEditButtonClick();
    virtual void CloseUp(bool accept);
    virtual void DoGetPickListItems();
    virtual void DropDown();

protected:
    void DblClick() override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool OverButton(QPoint p) const;
    void TrackButton(QPoint p);
    void StopTracking();
    void PutChosenText(const QString &text);

    int FButtonWidth;
    std::unique_ptr<TPopupListbox> FPickList;
    QListWidget *FActiveList = nullptr;
    TEditStyle FEditStyle = esSimple;
    bool FListVisible = false;
    bool FTracking = false;
    bool FPressed = false;
    bool FPickListLoaded = false;
};
