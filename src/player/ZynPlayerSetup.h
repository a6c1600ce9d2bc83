// The composition root of the player: the one place that knows every
// concrete part and hands it to the engine. The engine reaches object kinds
// only through its registry and the other subsystems only through the seams a
// problem offers; both are filled here. The player and every end-to-end test
// build their problems through these two calls, so they play with the same
// parts.
#pragma once

class TZynProblem;

namespace ZynPlayerSetup {

// Registers every kind of problem object with the engine's registry, in the
// order of their element names; kinds whose class is not built yet are
// registered without one (the registry keeps their elements unchanged).
// Safe to call more than once.
void RegisterObjectKinds();

// Makes a problem ready to load: the object kinds registered, and every
// engine seam the player fills set on it (answer language, equation
// notation, graph tool windows and the math client as they come).
void SetupProblem(TZynProblem &Problem);

} // namespace ZynPlayerSetup
