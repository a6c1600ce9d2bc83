// The one listener for changes of the focused control: it keeps the problem
// panels and tells each of them, by a queued call, that the focus moved, so
// that every panel's palettes follow the focused editor or graph. A panel
// registers in its constructor and is removed when it is destroyed; a panel
// that has no window yet, or is being destroyed, hears nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TActiveControlManager : public QObject {
public:
    // The program's one manager.
    static TActiveControlManager &Instance();

    // Hooks the application's focus changes (once) and adds the panel. The
    // panel must offer an invokable ActiveControlChanged().
    void AddPanel(QWidget *Panel);
    void RemovePanel(QWidget *Panel);
    // The control that has the focus now, or none.
    static QWidget *GetActiveControl();
    int PanelCount() const { return int(FPanels.size()); }

private:
    TActiveControlManager() = default;
    void HookScreen();
    void ActiveControlChange();

    QList<QPointer<QWidget>> FPanels;
    bool FHooked = false;
};
