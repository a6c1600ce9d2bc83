// A root: the radicand under a radical sign, with an optional root index.
// Argument 0 is the radicand, argument 1 (when present) the index.
//
// In a root with index the caret enters the index first: Right from the end
// of the index goes to the start of the radicand, Left from the start of the
// radicand to the end of the index.
#pragma once

#include "equation/KivEqComposite.h"

enum class TKivEqRootForm { Square, WithIndex };

class TKivEqSqrt : public TKivEqComposite {
public:
    // A square root, or a root with an index; the rows are empty.
    explicit TKivEqSqrt(TKivEqRootForm form = TKivEqRootForm::Square);
    // A root of ready rows; without an index row it is a square root.
    explicit TKivEqSqrt(std::unique_ptr<TKivEqRow> radicand, std::unique_ptr<TKivEqRow> index = nullptr);

    bool HasIndex() const { return GetCount() > 1; }

    QString GetName() const override { return QStringLiteral("RT"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    // A point on the radical sign (left of the index, or in the first half
    // em of a square root) picks the root itself.
    TKivEqNode *NodeAt(int x, int y) override;
    TKivEqRow *FirstRow() override;
    TKivEqRow *LastRow() override;
    void CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event) override;
    void CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqSqrt"; }
};
