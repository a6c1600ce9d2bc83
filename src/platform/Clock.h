// Time as waits and time-outs see it: a monotonic count of milliseconds and
// one-shot timers on it. The program runs on the system's clock; tests give a
// clock they move by hand, so a time-out is reached without waiting for it.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual qint64 NowMs() const = 0;
    // Calls Fn once, on the thread's event loop, when the clock has reached
    // NowMs() + Ms. Destroying the returned handle cancels the call.
    class Timer {
    public:
        virtual ~Timer() = default;
    };
    virtual std::unique_ptr<Timer> StartTimer(qint64 Ms, std::function<void()> Fn) = 0;
};

// The system's monotonic clock with Qt timers.
class SystemClock : public Clock {
public:
    qint64 NowMs() const override;
    std::unique_ptr<Timer> StartTimer(qint64 Ms, std::function<void()> Fn) override;
    // The one every user shares unless it is given another.
    static SystemClock &Instance();
};
