// A clock that moves only when it is moved: the player's --manual-clock and
// the tests. Timers whose time has come fire inside Advance, in the order of
// their due times.
#pragma once

#include "platform/Clock.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

class ManualClock : public Clock {
public:
    qint64 NowMs() const override { return FNow; }

    std::unique_ptr<Timer> StartTimer(qint64 Ms, std::function<void()> Fn) override
    {
        const int id = ++FNextId;
        FTimers[id] = {FNow + std::max<qint64>(Ms, 0), std::move(Fn)};
        return std::make_unique<Handle>(FAlive, this, id);
    }

    // Moves the clock on by Ms. Due timers fire in the order of their due
    // times, each with the clock standing at its due time, so a timer that
    // starts another (a repeating tick) sees its next deadline move on and
    // fires again within the same advance when that comes in time.
    void Advance(qint64 Ms)
    {
        const qint64 target = FNow + std::max<qint64>(Ms, 0);
        for (;;) {
            auto due = FTimers.end();
            for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
                if (it->second.At <= target && (due == FTimers.end() || it->second.At < due->second.At))
                    due = it;
            if (due == FTimers.end())
                break;
            FNow = std::max(FNow, due->second.At);
            std::function<void()> fn = std::move(due->second.Fn);
            FTimers.erase(due);
            fn();
        }
        FNow = std::max(FNow, target);
    }

    int PendingTimers() const { return int(FTimers.size()); }

private:
    struct Entry {
        qint64 At;
        std::function<void()> Fn;
    };
    class Handle : public Timer {
    public:
        Handle(std::shared_ptr<bool> alive, ManualClock *clock, int id) : FAlive(alive), FClock(clock), FId(id) {}
        ~Handle() override
        {
            if (*FAlive)
                FClock->FTimers.erase(FId);
        }

    private:
        std::shared_ptr<bool> FAlive;
        ManualClock *FClock;
        int FId;
    };

public:
    ~ManualClock() override { *FAlive = false; }

private:
    qint64 FNow = 1000;
    int FNextId = 0;
    std::map<int, Entry> FTimers;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
