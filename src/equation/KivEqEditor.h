// The edit control for one equation: a bevelled panel that owns a document,
// shows it, keeps a caret and a selection inside one row of the equation tree
// and turns keys, typed characters, clicks and palette commands into edits of
// the tree, with an undo history of whole-equation snapshots.
//
// The control draws its own one-pixel caret and blinks it with a timer;
// BlinkCaret is the timer's step, so tests drive the blink without waiting.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "equation/KivEqCaretEvent.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class Canvas;
class TKivEqDocument;
class TKivEqNode;
class TKivEqRow;
class TKivEqUndo;

class TKivEqEditor;
using TKivEqCreateEditorEvent = std::function<TKivEqEditor *(TKivEqEditor &sender, const QString &name)>;
using TKivEqNotifyEvent = std::function<void(TKivEqEditor &sender)>;
// A typed character (Windows-1252 code) before the editor takes it; setting
// it to 0 swallows it.
using TKivEqKeyPressEvent = std::function<void(TKivEqEditor &sender, unsigned char &key)>;
// A key (Qt key code) before the editor handles it; setting it to 0
// swallows it.
using TKivEqKeyDownEvent = std::function<void(TKivEqEditor &sender, int &key, Qt::KeyboardModifiers shift)>;

class TKivEqEditor : public QWidget {
public:
    // Width of the bevel around the equation on every side.
    static constexpr int BevelExtent = 2;
    static constexpr int CaretBlinkMs = 500;

    explicit TKivEqEditor(QWidget *parent = nullptr);
    ~TKivEqEditor() override;

    TKivEqDocument &EqDocument() const { return *FEqDocument; }

    // ---- content ----
    QString GetText() const;
    // Reads markup; a markup error passes on, the caret goes to the start in
    // every case. Keeps the undo history and fires no change event.
    void SetText(const QString &value);
    void Clear();
    bool IsEmpty() const;
    int GetDescent() const;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    const Font &EqFont() const { return FFont; }
    void SetEqFont(const Font &font);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor color) { FHighlightColor = color; update(); }
    // The background inside the bevel.
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; update(); }
    // The lowered bevel: shadow on the top and left, light on the bottom and
    // right.
    TColor BevelShadowColor() const { return FBevelShadow; }
    TColor BevelLightColor() const { return FBevelLight; }
    void SetBevelColors(TColor shadow, TColor light);

    // ---- caret state ----
    TKivEqRow *CaretRow() const { return FCaretRow; }
    int CaretPos() const { return FCaretPos; }
    int Anchor() const { return FAnchor; }
    bool HasSelection() const { return FCaretPos != FAnchor; }
    // Height of the caret now shown; -1 when none.
    int CaretHeight() const { return FCaretHeight; }
    // Whether the blinking caret is in its drawn phase.
    bool CaretVisible() const { return FCaretHeight > 0 && FCaretOn; }
    QRect GetEditorCaretRect();
    void BlinkCaret();

    // ---- editing ----
    void InsertNodes(std::vector<std::unique_ptr<TKivEqNode>> nodes, int focusIndex);
    void InsertSqrt();
    void InsertNthRoot();
    void InsertFraction();
    void InsertMixedNumber();
    void InsertPair();
    void InsertAbs();
    void InsertSuperscript();
    void InsertSubscript();
    void InsertSupSub();
    void InsertSubSub();
    void InsertOverbar();
    void InsertOverDoubleBar();
    void InsertHat();
    void InsertIntegral();
    void InsertSum();
    void InsertSymbol(int index);
    void InsertOperator(int index);
    // Handled exactly as the character typed on the keyboard (Windows-1252).
    void TypeChar(unsigned char ch);
    void DeleteSelection(bool backward);
    // Ctrl shortcuts; true when the key was consumed.
    bool HandleCtrlKey(int key);

    // ---- undo ----
    void PushUndo();
    void PushTypingUndo();
    void EndTypingRun();
    bool CanUndo() const { return !FUndo.empty(); }
    int UndoCount() const { return int(FUndo.size()); }
    void Undo();
    void ClearUndo();
    // Used by a snapshot to put the caret back after restoring.
    void RestoreCaret(TKivEqRow *row, int pos, int anchor);

    // ---- events ----
    TKivEqNotifyEvent OnChanged;
    TKivEqNotifyEvent OnUndoChanged;
    TKivEqKeyPressEvent OnKeyPress;
    TKivEqKeyDownEvent OnKeyDown;
    // The editor took the focus / changed its size.
    TKivEqNotifyEvent OnEnter;
    TKivEqNotifyEvent OnResize;
    TKivEqCreateEditorEvent OnCreateEditor;
    TKivEqEditor *ParentEditor() const { return FParentEditor; }

    QSize sizeHint() const override;

protected:
    // Draws the equation and the selection; subclasses may draw more.
    virtual void PaintContent(Canvas &canvas);
    virtual void KeyPress(unsigned char ch);

    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void CaretRequest(TKivEqCaretKind kind, bool shift);
    void TypeCharacter(unsigned char ch);
    void CollapseSelection();
    void UpdateCaret();
    void AdjustSize();
    void DoChanged();
    void DoUndoChanged();
    void UpdateColorize();
    void PositionDocument();
    QWidget *CreateNestedEditor(const QString &name);
    void SetCaretRow(TKivEqRow *row);

    std::unique_ptr<TKivEqDocument> FEqDocument;
    int FCaretPos = 0;
    TKivEqRow *FCaretRow = nullptr;
    int FCaretHeight = 0;
    int FAnchor = 0;
    TColor FHighlightColor = clHighlight;
    TColor FColor = clWhite;
    TColor FBevelShadow = 0x808080;
    TColor FBevelLight = 0xE0E0E0;
    std::vector<std::unique_ptr<TKivEqUndo>> FUndo;
    bool FReadOnly = false;
    bool FAutoSize = false;
    bool FCaretOn = true;
    TKivEqEditor *FParentEditor = nullptr;
    Font FFont{QStringLiteral("Times New Roman"), 20};
    QTimer *FBlinkTimer = nullptr;
};
