#include "platform/KivApplication.h"

#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {

QPointer<TKivApplication> &instance()
{
    static QPointer<TKivApplication> app;
    return app;
}

} // namespace

TKivApplication::TKivApplication(QObject *Parent) : QObject(Parent) {}

void TKivApplication::Start()
{
    UseUSFormatSettings();
    if (!qApp || instance())
        return;
    // Owned by the application object: it goes when the application does.
    auto *app = new TKivApplication(qApp);
    qApp->installEventFilter(app);
    instance() = app;
}

TKivApplication *TKivApplication::Instance()
{
    return instance().data();
}

void TKivApplication::ProcessIdle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Outside an event loop objects freed later are not freed by the pass
    // above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TKivApplication::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::ToolTip || !Watched->isWidgetType())
        return QObject::eventFilter(Watched, Event);
    auto *widget = static_cast<QWidget *>(Watched);
    const QString hint = widget->toolTip();
    if (hint.isEmpty() || !widget->isEnabled())
        return QObject::eventFilter(Watched, Event);
    // The hint stays while the mouse is over its control.
    const auto *help = static_cast<QHelpEvent *>(Event);
    QToolTip::showText(help->globalPos(), hint, widget, widget->rect(), HintHidePause);
    return true;
}
