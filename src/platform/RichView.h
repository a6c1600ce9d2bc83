// The rich view: a scrolling widget that shows a rich-text document. It owns
// its document, lays it out for its client width (word wrap), paints it, puts
// the widget of every control item in place as a child standing on the text
// baseline, follows the mouse over hyperlinks (hand cursor, hover colours)
// and reports clicks on them, and lets the user select text.
//
// Like the component it stands in for, the view lays out when told to
// (format()); a view whose document changed in structure, or that was never
// laid out, formats by itself before it paints or answers a position, so it
// never reads items that are gone. The margins, the scroll step, the scroll bars and the background
// come from the document's properties.
#pragma once

#include "platform/RichLayout.h"
#include "platform/RichPainter.h"
#include "platform/ScrollFrame.h"

#include <memory>

class FontMetrics;
class RichDocument;
class RichItem;
class RichStyleSheet;

class RichView : public ScrollFrame {
    Q_OBJECT

public:
    explicit RichView(std::shared_ptr<RichStyleSheet> styleSheet, QWidget *parent = nullptr);
    ~RichView() override;

    RichDocument &document() const { return *FDocument; }
    RichStyleSheet &richStyleSheet() const;
    // The sheet is shared with whoever else holds it; the view formats again.
    void setRichStyleSheet(std::shared_ptr<RichStyleSheet> styleSheet);
    // Where layout measures text (tests give a fixed fake font); none: the
    // screen's metrics.
    void setLayoutMetrics(FontMetrics *metrics);
    FontMetrics &layoutMetrics() const;

    // ---- layout ----
    // Lays the document out for the current client width, places the control
    // widgets and updates the scroll bars.
    void format();
    // The last layout (formatting first when the document changed since).
    const RichFormattedDocument &formatted();
    int documentHeight();
    int documentWidth();
    // Empties the document (its controls are destroyed with their items) and
    // formats.
    void clear();
    // Takes on a size it was given while not on screen: Qt holds such a
    // resize back until the view is shown, and until then the viewport keeps
    // its old size, so the text would be laid out for the old width. Lays out
    // when the client width changes; true when it laid out.
    bool applyPendingResize();
    // Whether the last layout still holds: made from the document as it is,
    // for the current client width, and no control in the text has changed
    // its size since.
    bool layoutCurrent() const;

    // ---- scrolling ----
    // Pixels per small scroll step (the document's VSmallStep).
    int smallStep() const;
    void setSmallStep(int pixels);
    void setVScrollBarVisible(bool visible);
    void setHScrollBarVisible(bool visible);
    int verticalPosition() const;
    void scrollTo(int y);
    // Scrolls so that the top of the item's first line is at the top.
    void scrollToItem(int itemNo);
    // Where the first piece of a top-level item stands (document
    // coordinates); an empty rectangle for an item without a box.
    QRect itemRect(int itemNo);
    // The same in the viewport, as it is scrolled now.
    QRect itemViewportRect(int itemNo);
    // Whether the document is wider than the client area.
    bool canScrollHorizontally();

    // ---- modes ----
    bool isReadOnly() const { return FReadOnly; }
    void setReadOnly(bool readOnly);

    // ---- selection (of the document's own items) ----
    bool hasSelection() const { return !FSelection.isEmpty(); }
    const RichSelection &selection() const { return FSelection; }
    void setSelection(const RichPosition &from, const RichPosition &to);
    void selectAll();
    void deselect();
    // The selected text: the selected parts of text items, paragraphs and
    // lines separated by CR LF.
    QString selectedText() const;

    // ---- positions ----
    // What lies under a point of the viewport.
    RichHit hitTest(QPoint viewportPoint);
    // The link target of an item: its text tag, else its number tag when
    // not 0, else nothing.
    static QString linkTarget(const RichItem &item);
    // The hyperlink item under the mouse, or none.
    const RichItem *hoverItem() const { return FHover; }

Q_SIGNALS:
    // A hyperlink was clicked: its target and the item's text.
    void linkClicked(const QString &target, const QString &text);
    // The view was formatted (the document height may have changed).
    void formattedChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureFormatted();
    // Formats a view that was laid out before; one that never was only
    // takes the scroll bars its document asks for.
    void formatIfLaidOut();
    void applyScrollBarPolicies();
    void placeControls();
    void updateScrollBars();
    void setHover(const RichItem *item);
    QPoint scrollOffset() const;
    RichPosition documentPosition(QPoint viewportPoint);
    void scheduleFormat();

    std::shared_ptr<RichStyleSheet> FSheet;
    std::unique_ptr<RichDocument> FDocument;
    std::unique_ptr<RichFormattedDocument> FLayout;
    quint64 FLayoutRevision = 0;
    quint64 FFormats = 0;
    FontMetrics *FMetrics = nullptr;
    bool FReadOnly = true;
    bool FFormatting = false;
    bool FFormatScheduled = false;
    const RichItem *FHover = nullptr;
    const RichItem *FPressedLink = nullptr;
    bool FSelecting = false;
    RichPosition FAnchor;
    RichSelection FSelection;
};
