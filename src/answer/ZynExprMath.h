// A call of the remote math server: MATH(expr) asks it to rewrite the
// expression, MEVAL(expr) to evaluate it. The value is the server's text
// answer; a server problem is an answer text beginning "Error: ", not an
// exception. Every evaluation is one request unless the client's cache of the
// last expression answers it.
#pragma once

#include "answer/ZynExpr.h"

class MathServerClient;

class TZynExprMath : public TZynExpr {
public:
    // Asks the problem for a client of its math server.
    TZynExprMath(ProblemContext *Problem, bool EvaluateOnServer, TZynExprPtr Arg);
    ~TZynExprMath() override;

    bool EvaluateOnServer() const { return FEvaluateOnServer; }
    TZynExpr *Argument() const { return FArg.get(); }

    Variant Evaluate() const override;
    // The value as text (one request).
    QString GetTreeText() const override;
    bool Equals(const TZynExpr *Other) const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // With KeepRefs "math(" / "meval(" + the argument + ")"; otherwise the
    // value as text.
    QString GetMarkup(bool KeepRefs) const override;

private:
    ProblemContext *FProblem;
    bool FEvaluateOnServer;
    TZynExprPtr FArg;
    // The client keeps the last answer; asking it changes only that cache.
    std::unique_ptr<MathServerClient> FClient;
};
