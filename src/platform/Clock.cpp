/*
 * Reads time from one shared elapsed timer and turns each wait into a single-shot QTimer owned by
 * the handle the caller holds.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTimer : public Clock::Timer {
public:
    QtTimer(qint64 ms, std::function<void()> fn)
    {
        FTimer.setSingleShot(true);
        FTimer.setTimerType(Qt::PreciseTimer);
        // The connection ends with FTimer, so destroying the handle drops a call that has not
        // fired yet.
        QObject::connect(&FTimer, &QTimer::timeout, std::move(fn));
        // QTimer takes an int; longer waits are cut to the largest it takes.
        FTimer.start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    }

private:
    QTimer FTimer;
};

} // namespace

qint64 SystemClock::NowMs() const
{
    // Started by the first call, which therefore returns about 0.
    static QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

std::unique_ptr<Clock::Timer> SystemClock::StartTimer(qint64 Ms, std::function<void()> Fn)
{
    return std::make_unique<QtTimer>(Ms, std::move(Fn));
}

SystemClock &SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}
