// Counts a running operation for as long as a scope lasts: objects that fill
// their own views use it to notice that a fill reached them again (a text
// that shows the object itself) instead of filling without end.
#pragma once

class ScopedCount {
public:
    explicit ScopedCount(int &Depth) : FDepth(Depth) { ++FDepth; }
    ~ScopedCount() { --FDepth; }
    ScopedCount(const ScopedCount &) = delete;
    ScopedCount &operator=(const ScopedCount &) = delete;

private:
    int &FDepth;
};
