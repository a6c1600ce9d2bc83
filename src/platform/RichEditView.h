// The editable rich view: a rich view with a caret and the editing of its
// document. A blinking one-pixel caret is placed by clicks and moved by the
// arrows, Home, End, Ctrl+arrows and the page keys; Shift and dragging
// select. Typing goes in the style at the caret, Enter starts a paragraph,
// Backspace and Delete remove (a control item is one character, its widget
// goes with it), a selection is replaced. Every edit is a command on the
// document (RichDocumentEditor) with undo (Ctrl+Z) and redo (Ctrl+Y,
// Ctrl+Shift+Z), typed words grouped; the clipboard takes and gives plain
// text only. The view says contentChanged() after every edit.
//
// It knows nothing of what its controls are: the owner inserts control items
// at the caret and supplies the hooks that save and remake controls for undo.
#pragma once

#include "platform/RichDocumentEditor.h"
#include "platform/RichView.h"

#include <memory>

class QTimer;

class RichEditView : public RichView {
    Q_OBJECT

public:
    explicit RichEditView(std::shared_ptr<RichStyleSheet> styleSheet, QWidget *parent = nullptr);
    ~RichEditView() override;

    RichDocumentEditor &editor() { return *FEditor; }

    // ---- caret and selection, as places of the editor ----
    int caret() const { return FCaret; }
    int anchor() const { return FAnchorPlace; }
    // Moves the caret; with Extend the anchor stays (a selection grows).
    void setCaret(int place, bool extend = false);
    bool caretVisible() const { return FCaretOn && FCaretShown; }
    // Where the caret stands (viewport coordinates); empty without a document.
    QRect caretRect();

    // ---- edits at the caret (nothing while read-only) ----
    void typeText(const QString &text);
    void insertParagraph();
    // Backspace (backward) or Delete: the selection, else one place.
    void deleteAtCaret(bool backward);
    // Puts an item in place of the selection, at the caret, and returns it
    // as it stands in the document (null while read-only).
    RichItem *insertItemAtCaret(std::unique_ptr<RichItem> item);
    void undo();
    void redo();
    void cut();
    void copy();
    // Plain text from the clipboard; pictures, HTML without text and files are refused.
    void paste();
    // Tells the view its document was changed from outside (a load): the
    // caret goes to the end, the undo history is dropped.
    void documentReplaced();

Q_SIGNALS:
    void contentChanged();

protected:
    // An editable view claims Enter (a new paragraph) over the window's
    // shortcuts and default button, as any text box does.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Text an input method commits (CJK, emoji pickers) is typed as keys are.
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // After an edit: the layout, the caret in view and the notice.
    void edited(int caretPlace);
    void updateSelection();
    void restartBlink();
    // Where a place stands in the layout: its line and x (document coordinates).
    bool locate(int place, int &line, int &x, QRect &cell);
    int placeAt(QPoint viewportPoint);
    int wordBoundary(int place, bool forward) const;
    void ensureCaretVisible();

    std::unique_ptr<RichDocumentEditor> FEditor;
    int FCaret = 0;
    int FAnchorPlace = 0;
    bool FDragging = false;
    bool FCaretOn = true;
    bool FCaretShown = false;
    QTimer *FBlink = nullptr;
};
