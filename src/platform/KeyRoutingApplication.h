// The application object of every program that shows the player (the
// player, the test programs, the fuzzers, the benchmarks): a QApplication
// that hands each key press to the key routes once, where it reaches the
// widget it was sent to.
//
// Qt hands a key press its receiver leaves to the receiver's parents, one
// after the other, and an application-wide event filter sees the same press
// again at each of them, with nothing in the event to tell the first sight
// from the others. A route sees a press once, at its first receiver: after
// the application's shortcuts and filters, before that widget's own filters
// and handler. What the routes leave goes its way through Qt's propagation.
// A press sent while another is being handled (a key replaced, a key sent
// from a box's loop) is a press of its own and is routed too.
#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>
#include <vector>

class QKeyEvent;

class KeyRoutingApplication : public QApplication {
public:
    // Sees a key press before Receiver does; true takes the key (Receiver
    // and its parents never see it).
    using KeyRoute = std::function<bool(QWidget &Receiver, QKeyEvent &Key)>;

    KeyRoutingApplication(int &Argc, char **Argv);
    ~KeyRoutingApplication() override;

    // Adds Route, asked before the routes added earlier; it goes with Owner.
    // Without a KeyRoutingApplication (a program that made a plain
    // QApplication) no key would ever reach it: that is told on stderr and
    // the call returns false.
    static bool AddKeyRoute(QObject &Owner, KeyRoute Route);

    bool notify(QObject *Receiver, QEvent *Event) override;

private:
    class FirstReceiverFilter;
    struct Route {
        QPointer<QObject> Owner;
        KeyRoute Handle;
    };
    // A key press being delivered: the widget it was sent to, and whether
    // the routes have had it.
    struct Delivery {
        QPointer<QObject> Receiver;
        bool Routed = false;
    };
    bool route(QObject *Watched, QEvent *Event);

    std::vector<Route> FRoutes;
    // The deliveries under way, the innermost last (a press sent while
    // another is handled).
    std::vector<Delivery> FDeliveries;
};
