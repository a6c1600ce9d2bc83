// The essay's place on the page: a panel with a one-pixel border around the
// answer box, an editable rich view that grows with its text (never below
// 150 pixels) and holds equation editors as control items named "$EQ". The
// answer tool palette asks the control for a new editor at the caret
// (CreateEditorForPalette); a focused editor turns cream.
#pragma once

#include "objects/ZynEqControls.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>

class RichStyleSheet;
class TKivEqEditor;
class TZynEssay;
class TZynRichViewEdit;
class TfrmToolPalette;

class TZynEssayControl : public QWidget {
public:
    static constexpr int MinHeight = 150;
    // The look of an editor with the focus: RGB (255, 250, 240).
    static QColor FocusedEditorColour() { return QColor(255, 250, 240); }
    // The border of a read-only box: RGB (128, 128, 128).
    static QColor ReadOnlyBorderColour() { return QColor(128, 128, 128); }

    TZynEssayControl(TZynEssay *Essay, const QString &Kind, std::shared_ptr<RichStyleSheet> StyleSheet,
                     QWidget *Parent = nullptr);
    ~TZynEssayControl() override;

    TZynEssay *Essay() const { return FEssay; }
    // Empty for the live answer, else "output" or "response".
    const QString &Kind() const { return FKind; }
    TZynRichViewEdit *Edit() const { return FEdit; }
    // The embedded editor with the focus, or none.
    TZynEqEditor *FocusedEditor() const { return FFocusedEditor; }
    QColor BorderColour() const { return FBorderColour; }

    // A new embedded equation editor, owned by the control until a control
    // item of the box takes it.
    TZynEqEditor *CreateEditor();
    void EditorEnter(TZynEqEditor &Editor);
    void EditorExit(TZynEqEditor &Editor);
    void EditorResized(TZynEqEditor &Editor);
    // The palette's source of an editor while the box has the focus: a new
    // editor at the box's caret, focused. On any failure Editor is none and
    // the box is as it was.
    void CreateEditorForPalette(TfrmToolPalette &Sender, TKivEqEditor *&Editor);
    // A new editor at the box's caret, focused (the palette's, and Ctrl+E's
    // in the text); none, the box as it was, on any failure.
    TZynEqEditor *InsertEditorAtCaret();

    // The box's content as rich-text XML: style names, each "$EQ" editor's
    // markup, an empty text for any other control.
    QString SaveText();
    // Reads rich-text XML into the box (after what it holds): "$EQ" control
    // items become live editors, any other control is dropped, pictures are
    // taken only from the text itself. Then the height follows.
    void LoadText(const QString &Text);
    void ClearAndLoad(const QString &Text);
    // Read-only with the grey border, or editable with the problem's
    // active-border colour; the embedded editors follow.
    void SetReadOnlyLook(bool ReadOnly);
    // The box's height follows its text (see the source).
    void AdjustHeight();

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void LayoutBox();
    // The box's client height: its height less a shown horizontal scroll bar.
    int BoxClientHeight() const;

    TZynEssay *FEssay;
    QString FKind;
    TZynRichViewEdit *FEdit = nullptr;
    QPointer<TZynEqEditor> FFocusedEditor;
    bool FAdjusting = false;
    QColor FBorderColour = ReadOnlyBorderColour();
};
