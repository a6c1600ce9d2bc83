// The root of every equation: a row that also carries the options that decide
// how typed text is tokenised and how the equation looks, the base font, the
// pen and brush of empty boxes, the function names, the embedded controls
// named by "@INPUT{...}", and the entry points hosts use (set the markup, read
// it back, measure, paint).
//
// LastText: SetText ignores a text equal to the last one it read, so hosts may
// set their text freely. The cache holds only while the document still shows
// that text: Clear, every edit and every failed read forget it.
#pragma once

#include "equation/KivEqRow.h"
#include "equation/KivEqTextParser.h"
#include "platform/Canvas.h"

#include <QPointer>
#include <functional>

class QWidget;
class TKivEqObject;
class TKivEqDocument;

// Makes the control for an "@INPUT{name}"; may return none.
using TKivEqCreateControlEvent = std::function<QWidget *(TKivEqDocument &sender, const QString &name)>;

class TKivEqDocument : public TKivEqRow {
public:
    TKivEqDocument();
    ~TKivEqDocument() override;

    // ---- text ----
    // Reads markup into the document (nothing when it equals the last text
    // read). A syntax error raises "Error in expression: ..." and leaves the
    // nodes read before it.
    void SetText(const QString &text);
    const QString &LastText() const { return FLastText; }
    void Clear() override;
    // Raised by the markup reader for the first syntax error: formats
    // "Error in expression: %s\r\n%s near column %d" with the text being read,
    // the message and column - 1.
    [[noreturn]] void RaiseParseError(const QString &message, int column) const;
    // Forgets the last text (the content no longer matches it).
    void TextEdited() { FLastTextValid = false; }

    // ---- appearance ----
    void Paint(Canvas &canvas) override;
    TextMetrics GetTextMetrics() const;
    // Where every node of this document measures text (the screen's unless
    // set; layout tests give a fixed fake font).
    FontMetrics &GetFontMetricsSource() const;
    void SetFontMetricsSource(FontMetrics *metrics);

    const Pen &EmptyBoxPen() const { return FEmptyBoxPen; }
    void SetEmptyBoxPen(const Pen &pen) { FEmptyBoxPen = pen; }
    const Brush &EmptyBoxBrush() const { return FEmptyBoxBrush; }
    void SetEmptyBoxBrush(const Brush &brush) { FEmptyBoxBrush = brush; }
    bool ItalicizeVariables() const { return FItalicizeVariables; }
    void SetItalicizeVariables(bool value);
    bool UseSymbolFont() const { return FUseSymbolFont; }
    void SetUseSymbolFont(bool value);
    bool Colorize() const { return FColorize; }
    void SetColorize(bool value);
    TColor NumberCOlor() const { return FNumberCOlor; }
    void SetNumberCOlor(TColor color) { FNumberCOlor = color; }
    TColor VarCOlor() const { return FVarCOlor; }
    void SetVarCOlor(TColor color) { FVarCOlor = color; }
    TColor UnMatchedParenColor() const { return FUnMatchedParenColor; }
    void SetUnMatchedParenColor(TColor color) { FUnMatchedParenColor = color; }

    // ---- tokenising ----
    const TKivEqOnVarExistsEvent &OnVarExists() const { return FOnVarExists; }
    void SetOnVarExists(TKivEqOnVarExistsEvent handler) { FOnVarExists = std::move(handler); }
    bool AllowCommaNumbers() const { return FAllowCommaNumbers; }
    void SetAllowCommaNumbers(bool value) { FAllowCommaNumbers = value; }
    bool AllowDollarNumbers() const { return FAllowDollarNumbers; }
    void SetAllowDollarNumbers(bool value) { FAllowDollarNumbers = value; }
    bool AllowNegParens() const { return FAllowNegParens; }
    void SetAllowNegParens(bool value) { FAllowNegParens = value; }
    bool InterpretFunctions() const { return FInterpretFunctions; }
    void SetInterpretFunctions(bool value);
    // Sorted without case, duplicates ignored.
    const QStringList &FunctionList() const { return FFunctionList; }
    void SetFunctionList(const QStringList &list);
    TKivEqCurrency CurrencyType() const { return FCurrencyType; }
    void SetCurrencyType(TKivEqCurrency value) { FCurrencyType = value; }
    bool SIComma() const { return FSIComma; }
    void SetSIComma(bool value) { FSIComma = value; }
    QChar SICommaChar() const { return FSICommaChar; }
    void SetSICommaChar(QChar value) { FSICommaChar = value; }
    bool SICommaDecimal() const { return FSICommaDecimal; }
    void SetSICommaDecimal(bool value) { FSICommaDecimal = value; }
    // SICommaChar when SIComma and AllowCommaNumbers are both on, else ",".
    QChar GetCommaChar() const;
    QChar CommaChar() const { return GetCommaChar(); }

    // ---- editing ----
    bool Editable() const { return FEditable; }
    void SetEditable(bool value) { FEditable = value; }
    bool Authoring() const { return FAuthoring; }
    void SetAuthoring(bool value) { FAuthoring = value; }
    // The node a typed character becomes; none for characters not taken.
    std::unique_ptr<TKivEqNode> CreateNodeForChar(unsigned char ch) const;
    // X formatted by a number mask with the document's SI settings and the
    // dollar sign.
    QString FormatNumber(const QString &mask, double x) const;

    // ---- embedded controls ----
    const TKivEqCreateControlEvent &OnCreateControl() const { return FOnCreateControl; }
    void SetOnCreateControl(TKivEqCreateControlEvent handler) { FOnCreateControl = std::move(handler); }
    QWidget *Container() const;
    void SetContainer(QWidget *container);
    int GetControlCount() const { return int(FControls.size()); }
    // The control of the index-th embedded-control node (made on demand).
    QWidget *GetControl(int index);
    void SetControlOffset(QWidget *control, int offset);
    TKivEqObject *FindObjectByControl(QWidget *control);
    // Asks OnCreateControl for a control; raises "EqDocument needs a container
    // to create a control." when there is a handler but no container.
    QWidget *CreateControl(const QString &name);

    // Undo replaces the whole content: the live controls are taken from the
    // embedded-control nodes first (so they survive with what the student typed
    // in them) and handed to the restored nodes of the same name afterwards.
    struct TKeptControl {
        QString Name;
        QPointer<QObject> Control;
        int Offset = 0;
    };
    std::vector<TKeptControl> TakeControls();
    // Lists every embedded-control node in tree order and gives each a kept
    // control of its name; controls left over are freed.
    void RelistControls(std::vector<TKeptControl> kept);

    std::unique_ptr<TKivEqNode> Clone() const override;

protected:
    const char *ClassName() const override { return "TKivEqDocument"; }
    // Reads markup into the (cleared) document, appending the nodes it reads
    // and raising through RaiseParseError on the first syntax error.
    virtual void ReadMarkup(const QString &text);

private:
    friend class TKivEqList;
    friend class TKivEqObject;
    // The control list: embedded-control nodes in the order they entered.
    void ListControl(TKivEqObject *object);
    void UnlistControl(TKivEqObject *object);

    Pen FEmptyBoxPen;
    Brush FEmptyBoxBrush;
    QStringList FFunctionList;
    bool FItalicizeVariables = false;
    bool FUseSymbolFont = false;
    bool FColorize = false;
    TColor FNumberCOlor = 0xFF0000;
    TColor FVarCOlor = 0xFF00FF;
    TColor FUnMatchedParenColor = 255;
    TKivEqOnVarExistsEvent FOnVarExists;
    QString FLastText;
    bool FLastTextValid = true;
    bool FAllowCommaNumbers = true;
    bool FAllowDollarNumbers = false;
    bool FAllowNegParens = false;
    bool FInterpretFunctions = false;
    TKivEqCreateControlEvent FOnCreateControl;
    // A QWidget; held as QObject so this header needs no widget headers.
    QPointer<QObject> FContainer;
    std::vector<TKivEqObject *> FControls;
    bool FEditable = false;
    bool FAuthoring = false;
    TKivEqCurrency FCurrencyType = ecDollar;
    bool FSIComma = false;
    QChar FSICommaChar = QLatin1Char(' ');
    bool FSICommaDecimal = false;
    FontMetrics *FFontMetrics = nullptr;
};
