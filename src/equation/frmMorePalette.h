// The floating More palette: every palette button (or the problem's chosen
// ones) in rows by group, with thin lines between wrapped rows. A tool window
// that never takes the activation from the window holding the editor.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class TKivEqEditor;
class TKivImageButton;

class TfrmMorePalette : public QWidget {
public:
    static constexpr int PaletteBevelExtent = 2;
    static constexpr int MainBevelExtent = 5;
    static constexpr int CaptionHeight = 17;

    explicit TfrmMorePalette(QWidget *owner = nullptr);

    void SetColumns(int n);
    int Columns() const { return FColumns; }
    void SetDefaultButtons();
    void SetButtons(const QStringList &names);
    void SetEditor(TKivEqEditor *editor);
    TKivEqEditor *Editor() const { return FEditor; }
    bool HiddenByPalette() const { return FHiddenByPalette; }

    std::function<void(TKivImageButton *button)> OnButtonClick;

    QWidget *pnlMain() const { return FMain; }
    QWidget *pnlCaption() const { return FCaption; }
    QList<TKivImageButton *> Buttons() const;
    // The separator lines' rectangles, in pnlMain's coordinates.
    QList<QRect> SeparatorLines() const;

    // Caption-strip dragging, in screen coordinates.
    void CaptionMouseDown(QPoint screen);
    void CaptionMouseMove(QPoint screen);
    void CaptionMouseUp();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void PlaceButton(const QString &name, int x, int y);

    TKivEqEditor *FEditor = nullptr;
    bool FDragging = false;
    int FDragDX = 0, FDragDY = 0;
    bool FHiddenByPalette = false;
    int FColumns = 0;
    QWidget *FMain;
    QWidget *FCaption;
    std::function<void()> FLayoutPanels;
};
