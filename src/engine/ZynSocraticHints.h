// What the step check asks of the socratic hints: after the last wrong try
// of a socratic exercise the student is led into the current step's hint
// chain. The flow of socratic exercises supplies the implementation and
// hands it to the problem (TZynProblem::SetSocraticHints).
#pragma once

class TZynSocraticHints {
public:
    virtual ~TZynSocraticHints() = default;
    // Starts the hint chain of the problem's current step: the graded
    // inputs are locked for the next step and the chain's steps shown.
    virtual void StartStepChain() = 0;
};
