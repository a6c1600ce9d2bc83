// A run of typed text: letters, digits and the other characters of the typing
// set, and the plain text of markup. Its kind (text, integer, float, function
// name, comma, variable reference) comes from the tokenizer when its row
// measures itself, and decides how it is drawn and written.
#pragma once

#include "equation/KivEqNode.h"
#include "equation/KivEqTextParser.h"

class TKivEqText : public TKivEqNode {
public:
    explicit TKivEqText(QString text, std::uint8_t kind = tkText);

    const QString &Text() const { return FText; }
    std::uint8_t Kind() const { return FKind; }
    void SetText(const QString &text);
    void Append(const TKivEqText &other);
    // Cuts the run into tokens: the first token stays in this run, the others
    // become runs returned for the caller to insert after it. Runs of plain
    // characters stay together.
    TKivEqOwnedNodes Retokenize(TKivEqTextParser &parser);

    TKivEqMetrics CalcMetrics() override;
    void Layout() override {}
    void Draw(Canvas &canvas) override;
    QRect GetCaretRect(int pos) override;
    int CaretPosAt(int x, int y) override;
    TKivEqNode *InsertNodes(TKivEqOwnedNodes nodes, int pos) override;
    QString GetDebugText() const override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    int CaretCount() override { return int(FText.size()); }
    bool IsEmpty() const override { return FText.isEmpty(); }
    bool IsNumber() const override { return FKind == tkInteger || FKind == tkFloat; }
    QRect GetSelectionRect(int from, int to) override;
    void SplitAt(int pos) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;
    bool IsInteger() const override { return FKind == tkInteger; }

    int Pad() const { return FPad; }
    int Leading() const { return FLeading; }

    // True when the text reaches below the baseline: a character below "."
    // or above "z" in the code page, or one of Q g j p q y.
    static bool HasDescender(const QString &text);
    // Text with "\" before each of & @ \ ^ { } ; _ (markup escaping of runs).
    static QString EscapeText(const QString &text);

protected:
    const char *ClassName() const override { return "TKivEqText"; }

private:
    QString FText;
    std::uint8_t FKind = tkText;
    int FPad = 0;
    int FLeading = 0;
};

// The node as a text run, or none (without a dynamic_cast).
inline TKivEqText *EqAsText(TKivEqNode *node)
{
    return node && node->HasTrait(entText) ? static_cast<TKivEqText *>(node) : nullptr;
}

