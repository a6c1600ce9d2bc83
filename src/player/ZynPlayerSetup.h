// The composition root of the player: the one place that knows every
// concrete part and hands it to the engine. The engine reaches object kinds
// only through its registry and the other subsystems only through the seams a
// problem offers; both are filled here. The player and every end-to-end test
// build their problems through these two calls, so they play with the same
// parts.
#pragma once

#include <memory>

class MathServerClient;
class TZynGraphToolWindowMaker;
class TZynProblem;

namespace ZynPlayerSetup {

// Registers every kind of problem object with the engine's registry, each
// with its class, in the order of their element names.
// Also installs what every graph of a problem draws with (formula labels,
// the drawing toolkit's manager on XY graph controls). Safe to call more
// than once.
void RegisterObjectKinds();

// What the control is given before it shows anything: the maker of the
// stand-alone grapher (TTarnwellX::StandAloneGrapherMaker). Cheap; safe to
// call more than once.
void SetupControl();

// Makes a problem ready to load: the object kinds registered, and every
// engine seam the player fills set on it (answer language, equation
// notation, graph tool windows and the math client as they come).
// The math server's address (from the player's settings unless the problem
// has one) is set too.
void SetupProblem(TZynProblem &Problem);

// A client of the problem's math server: its address (MathServer), host
// control and source identification, the player's download time-out, and
// modal waits unless the problem is printing.
std::unique_ptr<MathServerClient> CreateMathClient(TZynProblem &Problem);

// The maker of the graph tool windows every problem is given; its pacing
// (the clock of the interactions window's animation) is the system's unless
// set.
TZynGraphToolWindowMaker &GraphToolWindows();

} // namespace ZynPlayerSetup
