// A clock that moves only when a test moves it. Timers whose time has come
// fire inside Advance, in the order of their due times.
#pragma once

#include "platform/Clock.h"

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

    void Advance(qint64 Ms)
    {
        FNow += Ms;
        for (;;) {
            auto due = FTimers.end();
            for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
                if (it->second.At <= FNow && (due == FTimers.end() || it->second.At < due->second.At))
                    due = it;
            if (due == FTimers.end())
                return;
            std::function<void()> fn = std::move(due->second.Fn);
            FTimers.erase(due);
            fn();
        }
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
