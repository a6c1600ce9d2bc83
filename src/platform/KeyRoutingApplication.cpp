#include "platform/KeyRoutingApplication.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWidget>
#include <cstdio>

// The application-wide filter through which the routes see a press: the
// first time the delivery under way reaches a filter is at its receiver.
class KeyRoutingApplication::FirstReceiverFilter : public QObject {
public:
    explicit FirstReceiverFilter(KeyRoutingApplication &App) : QObject(&App), FApp(App) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        return Event->type() == QEvent::KeyPress && FApp.route(Watched, Event);
    }

private:
    KeyRoutingApplication &FApp;
};

KeyRoutingApplication::KeyRoutingApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    installEventFilter(new FirstReceiverFilter(*this));
}

KeyRoutingApplication::~KeyRoutingApplication() = default;

bool KeyRoutingApplication::AddKeyRoute(QObject &Owner, KeyRoute Route)
{
    auto *app = dynamic_cast<KeyRoutingApplication *>(QCoreApplication::instance());
    if (!app) {
        std::fputs("The application is no KeyRoutingApplication: keys are not routed.\n", stderr);
        return false;
    }
    app->FRoutes.push_back({&Owner, std::move(Route)});
    return true;
}

bool KeyRoutingApplication::notify(QObject *Receiver, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress || !Receiver || !Receiver->isWidgetType())
        return QApplication::notify(Receiver, Event);
    FDeliveries.push_back({Receiver});
    const auto delivered = qScopeGuard([this] { FDeliveries.pop_back(); });
    return QApplication::notify(Receiver, Event);
}

bool KeyRoutingApplication::route(QObject *Watched, QEvent *Event)
{
    // Qt walks the receiver's parents while the press is left: only the
    // receiver's own step is routed.
    if (FDeliveries.empty() || FDeliveries.back().Routed || FDeliveries.back().Receiver != Watched)
        return false;
    FDeliveries.back().Routed = true;
    auto *receiver = static_cast<QWidget *>(Watched);
    auto *key = static_cast<QKeyEvent *>(Event);
    // Routes gone with their owners leave; a route may add or remove others
    // (a player made or closed by a key), so the newest are asked from a copy.
    std::erase_if(FRoutes, [](const Route &R) { return !R.Owner; });
    const std::vector<Route> routes = FRoutes;
    const QPointer<QWidget> alive(receiver);
    for (auto r = routes.rbegin(); r != routes.rend(); ++r) {
        if (!r->Owner)
            continue;
        if (r->Handle(*receiver, *key))
            return true;
        if (!alive)
            return true;
    }
    return false;
}
