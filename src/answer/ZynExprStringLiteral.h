// A quoted text ("Total: ~price"): variable references inside it are expanded
// by the problem each time it is evaluated, so its value is always a string
// with the current values.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprStringLiteral : public TZynExpr {
public:
    // Text is the string's content (quotes removed, doubled quotes single).
    TZynExprStringLiteral(ProblemContext *Problem, QString Text, bool RawMath = false);

    const QString &Text() const { return FText; }

    // The expanded text; without a problem the text as it is.
    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // The other node is a string literal with the same expanded text,
    // ignoring case.
    bool Equals(const TZynExpr *Other) const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // With KeepRefs the text in double quotes (inner quotes doubled);
    // otherwise the expanded text.
    QString GetMarkup(bool KeepRefs) const override;

private:
    QString ExpandedText() const;

    ProblemContext *FProblem;
    QString FText;
    bool FRawMath;
};
