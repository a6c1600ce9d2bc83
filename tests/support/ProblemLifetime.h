// Whether a problem has been destroyed, for a test that asks whether a
// panel kept its problem: comparing its address with one taken before
// proves nothing, as a new problem may be made where a freed one was. A
// token that only the problem holds (in its graph-help callback, which
// still does what it did) goes with the problem.
#pragma once

#include "engine/ZynProblem.h"

#include <memory>

class ProblemLifetime {
public:
    explicit ProblemLifetime(TZynProblem &Problem)
    {
        auto token = std::make_shared<int>(0);
        FToken = token;
        Problem.OnGraphHelp = [help = Problem.OnGraphHelp, token](TZynProblem *Sender) {
            if (help)
                help(Sender);
        };
    }
    bool Destroyed() const { return FToken.expired(); }

private:
    std::weak_ptr<int> FToken;
};
