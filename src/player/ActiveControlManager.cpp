/*
 * Turns the application's focus signal into queued calls on the registered panels, which are held
 * through QPointers, so the list never owns a panel.
 */
#include "player/ActiveControlManager.h"

#include <QApplication>
#include <QMetaObject>

TActiveControlManager &TActiveControlManager::Instance()
{
    // Never deleted, so a panel destroyed late in shutdown can still call RemovePanel.
    static TActiveControlManager *manager = new TActiveControlManager;
    return *manager;
}

void TActiveControlManager::HookScreen()
{
    // Without an application object nothing is connected and FHooked stays false, so the next
    // AddPanel tries again.
    if (FHooked || !qApp)
        return;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) { ActiveControlChange(); });
    FHooked = true;
}

void TActiveControlManager::AddPanel(QWidget *Panel)
{
    HookScreen();
    if (Panel && !FPanels.contains(Panel))
        FPanels.append(Panel);
}

void TActiveControlManager::RemovePanel(QWidget *Panel)
{
    FPanels.removeAll(Panel);
    // Entries of widgets already destroyed have turned null; PanelCount still counts them until
    // this line or the next focus change drops them.
    FPanels.removeAll(nullptr);
}

QWidget *TActiveControlManager::GetActiveControl()
{
    return QApplication::focusWidget();
}

void TActiveControlManager::ActiveControlChange()
{
    FPanels.removeAll(nullptr);
    const QList<QPointer<QWidget>> panels = FPanels;
    for (const QPointer<QWidget> &panel : panels) {
        // Queued: the panel looks at the focus once the change has completed;
        // a panel freed meanwhile gets nothing.
        if (panel && panel->testAttribute(Qt::WA_WState_Created))
            QMetaObject::invokeMethod(panel.data(), "ActiveControlChanged", Qt::QueuedConnection);
    }
}
