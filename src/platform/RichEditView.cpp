/*
 * Turns keys, mouse, committed input-method text and clipboard text into edits of the document,
 * and paints the caret. Two integers hold the state, FCaret and FAnchorPlace, both counted in the
 * editor's places; the range between them is the selection, and the base view's own selection is
 * derived from it. An edit goes through FEditor, which returns the new caret place, and then
 * through edited(), which lays out again before the caret is looked up. locate() maps a place to
 * layout coordinates and placeAt() maps back; Up, Down and the page keys use both.
 */
#include "platform/RichEditView.h"

#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichFormatter.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Half a blink period: the caret is shown for this long and then hidden for as long.
constexpr int kBlinkMs = 500;

// Clipboard text as the document takes it: line ends become paragraph
// breaks, tabs spaces, other control characters are dropped.
QString plainPasteText(QString text)
{
    // The pair must go first: were the lone \r replaced before it, "a\r\nb" would turn into
    // "a\n\nb" and paste an empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString clean;
    clean.reserve(text.size());
    // The loop sees UTF-16 units. Halves of a surrogate pair have the category Other_Surrogate, so
    // characters outside the basic plane pass, while zero-width joiners and direction marks are
    // Other_Format and go. std::as_const keeps the loop from detaching the shared string.
    for (const QChar c : std::as_const(text))
        if (c == QLatin1Char('\n') || !(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format))
            clean += c;
    return clean;
}

} // namespace

// The editor works on document(), so the base class has to be built first. The timer is a child of
// the view and is not started here; restartBlink() decides when it runs.
RichEditView::RichEditView(std::shared_ptr<RichStyleSheet> styleSheet, QWidget *parent)
    : RichView(std::move(styleSheet), parent), FEditor(std::make_unique<RichDocumentEditor>(document()))
{
    setReadOnly(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    FBlink = new QTimer(this);
    FBlink->setInterval(kBlinkMs);
    connect(FBlink, &QTimer::timeout, this, [this] {
        FCaretOn = !FCaretOn;
        viewport()->update();
    });
}

RichEditView::~RichEditView()
{
    // The editor's commands hold copies of items only; it goes before the
    // document it edits.
    FEditor.reset();
}

// ---- caret ----

void RichEditView::setCaret(int place, bool extend)
{
    // Clamping here lets callers pass FCaret - 1 or FCaret + 1 unchecked: Left at place 0 asks for
    // -1 and stays at 0.
    const int length = FEditor->length();
    place = std::clamp(place, 0, length);
    // Moving the caret ends the run of typing that undo takes as one step. A call with the same
    // place leaves the group open.
    if (place != FCaret)
        FEditor->closeGroup();
    FCaret = place;
    if (!extend)
        FAnchorPlace = place;
    // The anchor is clamped even when it was not moved, since the document may have shrunk since
    // it was set.
    FAnchorPlace = std::clamp(FAnchorPlace, 0, length);
    updateSelection();
    ensureCaretVisible();
    restartBlink();
}

void RichEditView::updateSelection()
{
    if (FCaret == FAnchorPlace) {
        deselect();
        return;
    }
    // The caret may stand on either side of the anchor, so the two are put in order before they
    // become positions.
    const int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    RichPosition start = FEditor->position(from), end = FEditor->position(to);
    // The selection starts after the item a boundary ends.
    setSelection(start, end);
}

void RichEditView::restartBlink()
{
    // Starting a running timer begins its interval anew, so while the caret moves or text is typed
    // faster than kBlinkMs it stays lit. Without focus or when read-only the timer rests, and the
    // repaint below takes the caret away.
    FCaretOn = true;
    if (hasFocus() && !isReadOnly())
        FBlink->start();
    else
        FBlink->stop();
    viewport()->update();
}

// Returns false, with the out parameters untouched, when no box of the root list holds the
// position. Callers must test the result before using line, x or cell.
bool RichEditView::locate(int place, int &line, int &x, QRect &cell)
{
    const RichFormattedDocument &layout = formatted();
    const RichPosition pos = FEditor->position(place);
    if (pos.ItemNo < 0 || !layout.Root)
        return false;
    const RichListLayout &root = *layout.Root;
    const RichBox *found = nullptr;
    // A wrapped text item has several boxes, and an offset at the seam fits two of them. With
    // boxes 0..5 and 5..9, offset 5 is first found as the end of the first box, without a break,
    // and then as the start of the second, which wins: the caret stands on the lower line. Offset
    // 9 matches only as an end and keeps the last box.
    for (const RichBox &box : root.Boxes) {
        if (box.ItemNo != pos.ItemNo)
            continue;
        if (box.Kind == RichBoxKind::Text) {
            if (pos.Offset < box.From || pos.Offset > box.From + box.Length)
                continue;
            found = &box;
            if (pos.Offset < box.From + box.Length)
                break;
        } else {
            found = &box;
            break;
        }
    }
    if (!found)
        return false;
    line = found->Line;
    const RichLine &l = root.Lines[std::size_t(line)];
    if (found->Kind == RichBoxKind::Text) {
        const auto *text = dynamic_cast<const RichTextItem *>(document().item(pos.ItemNo));
        const RichTextStyle &style = richStyleSheet().textStyleAt(text ? text->TextStyleNo : 0);
        // The same richTextWidth() that gave the box its width measures the part before the caret,
        // so capitals, scale and spacing agree with the layout.
        x = found->Left
            + (text ? richTextWidth(layoutMetrics(), style, QStringView(text->Text).mid(found->From, pos.Offset - found->From)) : 0);
        // An empty text item has a box of no width; a cell one pixel wide and as high as the line
        // still gives the caret a height.
        cell = found->Content.isEmpty() ? QRect(found->Left, l.Top, 1, l.Height) : found->Content;
    } else {
        // An item that is not text has two sides to stand at: offset 0 is its left edge, another
        // offset its right edge.
        x = pos.Offset == 0 ? found->Left : found->right();
        cell = QRect(found->Left, l.Top, std::max(1, found->Width), l.Height);
    }
    return true;
}

// Subtracts the scroll values to get from document to viewport coordinates. If the place cannot be
// located the rectangle is null, and callers recognize that by its height of 0.
QRect RichEditView::caretRect()
{
    int line = 0, x = 0;
    QRect cell;
    if (!locate(FCaret, line, x, cell))
        return {};
    return QRect(x - scrollValue(Qt::Horizontal), cell.top() - scrollValue(Qt::Vertical), 1, cell.height());
}

int RichEditView::placeAt(QPoint viewportPoint)
{
    const RichFormattedDocument &layout = formatted();
    const QPoint at = viewportPoint + QPoint(scrollValue(Qt::Horizontal), scrollValue(Qt::Vertical));
    const RichHit hit = richHitTest(*layout.Root, layoutMetrics(), richStyleSheet(), at, false);
    // A miss above the document goes to its start and other misses go to its end, so a drag out of
    // the text still gives a place.
    if (hit.Position.ItemNo < 0)
        return at.y() < 0 ? 0 : FEditor->length();
    return FEditor->placeOf(hit.Position.ItemNo, hit.Position.Offset);
}

// Forward skips the rest of the word and then the spaces; backward skips spaces first and then the
// word. In "one two" both 1 forward and 6 backward give 4, the start of "two". An item without
// text reads as U+FFFC, which is no space, and so counts as part of a word.
int RichEditView::wordBoundary(int place, bool forward) const
{
    const int length = FEditor->length();
    // Items that are not text take a place but no character: walk places.
    auto charAt = [&](int p) -> QChar {
        const QString c = FEditor->plainText(p, p + 1);
        return c.isEmpty() ? QChar(0xFFFC) : c.front();
    };
    auto isWord = [](QChar c) { return !c.isSpace(); };
    if (forward) {
        int p = place;
        while (p < length && isWord(charAt(p)))
            ++p;
        while (p < length && !isWord(charAt(p)))
            ++p;
        return p;
    }
    int p = place;
    while (p > 0 && !isWord(charAt(p - 1)))
        --p;
    while (p > 0 && isWord(charAt(p - 1)))
        --p;
    return p;
}

void RichEditView::ensureCaretVisible()
{
    const QRect r = caretRect();
    if (r.isEmpty() && r.height() <= 0)
        return;
    const int y = scrollValue(Qt::Vertical);
    // The rectangle is relative to the viewport, so a negative top is the distance to scroll up.
    // Downwards, with scroll 100, height 200 and a bottom of 210, the new value is 100 + 210 - 200
    // + 1 = 111, which puts the caret's last row at 199, the last one visible.
    if (r.top() < 0)
        setScrollValue(Qt::Vertical, y + r.top());
    else if (r.bottom() >= viewport()->height())
        setScrollValue(Qt::Vertical, y + r.bottom() - viewport()->height() + 1);
}

// ---- edits ----

void RichEditView::edited(int caretPlace)
{
    // Layout comes first, because ensureCaretVisible() looks the caret up in it.
    format();
    // The caret is set directly and not through setCaret(), which would close the undo group at
    // each typed letter and so break up the grouping of words.
    FCaret = FAnchorPlace = std::clamp(caretPlace, 0, FEditor->length());
    updateSelection();
    ensureCaretVisible();
    restartBlink();
    // Sent last, so that a slot finds layout, caret and selection already in their new state.
    Q_EMIT contentChanged();
}

void RichEditView::typeText(const QString &text)
{
    if (isReadOnly() || text.isEmpty())
        return;
    const int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    // The last argument is true only when nothing is selected; Enter and paste leave it at its
    // default.
    edited(FEditor->replaceText(from, to, text, from == to));
}

void RichEditView::insertParagraph()
{
    if (isReadOnly())
        return;
    const int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    edited(FEditor->replaceText(from, to, QStringLiteral("\n")));
}

void RichEditView::deleteAtCaret(bool backward)
{
    if (isReadOnly())
        return;
    int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    // With no selection the range grows by one place in the asked direction. At the document's
    // start or end there is nothing to take, and the return skips the layout and the notice.
    if (from == to) {
        if (backward && from > 0)
            --from;
        else if (!backward && to < FEditor->length())
            ++to;
        else
            return;
    }
    edited(FEditor->remove(from, to));
}

RichItem *RichEditView::insertItemAtCaret(std::unique_ptr<RichItem> item)
{
    if (isReadOnly() || !item)
        return nullptr;
    const int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    // The removal and the insertion are separate calls to the editor, but edited() runs once after
    // both, so the layout is not made for the state between them.
    int place = from;
    if (from != to)
        place = FEditor->remove(from, to);
    RichItem *inserted = nullptr;
    const int caretPlace = FEditor->insertItem(place, std::move(item), &inserted);
    edited(caretPlace);
    return inserted;
}

void RichEditView::undo()
{
    if (isReadOnly())
        return;
    const int place = FEditor->undo();
    // undefined
    if (place >= 0)
        edited(place);
}

void RichEditView::redo()
{
    if (isReadOnly())
        return;
    const int place = FEditor->redo();
    if (place >= 0)
        edited(place);
}

void RichEditView::copy()
{
    if (FCaret == FAnchorPlace)
        return;
    const QString text = FEditor->plainText(FCaret, FAnchorPlace, QStringLiteral("\r\n"));
    // An empty result leaves the clipboard's present content alone.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void RichEditView::cut()
{
    if (isReadOnly() || FCaret == FAnchorPlace)
        return;
    // Copying has to precede the removal, which takes the selection away.
    copy();
    deleteAtCaret(true);
}

void RichEditView::paste()
{
    if (isReadOnly())
        return;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Only text: files, pictures and markup without a text form are refused.
    if (!data || data->hasUrls() || !data->hasText())
        return;
    const QString text = plainPasteText(data->text());
    if (text.isEmpty())
        return;
    const int from = std::min(FCaret, FAnchorPlace), to = std::max(FCaret, FAnchorPlace);
    edited(FEditor->replaceText(from, to, text));
}

void RichEditView::documentReplaced()
{
    // The old steps no longer fit the new content. Neither a layout nor contentChanged() follows
    // from here, so a load does not look like an edit.
    FEditor->clearUndo();
    FCaret = FAnchorPlace = FEditor->length();
    deselect();
    restartBlink();
}

// ---- events ----

bool RichEditView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that one is let through along with
        // Shift. Ctrl+Enter or Alt+Enter stays free for shortcuts.
        if (enter && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            event->accept();
            return true;
        }
    }
    return RichView::event(event);
}

void RichEditView::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        RichView::keyPressEvent(event);
        return;
    }
    // Anything changed from outside since the last key: keep the caret inside.
    FCaret = std::clamp(FCaret, 0, FEditor->length());
    FAnchorPlace = std::clamp(FAnchorPlace, 0, FEditor->length());
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)
        || (ctrl && shift && event->key() == Qt::Key_Z)) {
        redo();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The anchor is set first, since setCaret() with extend keeps it where it is.
        FAnchorPlace = 0;
        setCaret(FEditor->length(), true);
        return;
    }
    int line = 0, x = 0;
    QRect cell;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift a selection collapses to its edge instead of moving on: caret 8 and anchor
        // 3 give 3 for Left and 8 for Right.
        if (!shift && FCaret != FAnchorPlace)
            setCaret(std::min(FCaret, FAnchorPlace));
        else
            setCaret(ctrl ? wordBoundary(FCaret, false) : FCaret - 1, shift);
        return;
    case Qt::Key_Right:
        if (!shift && FCaret != FAnchorPlace)
            setCaret(std::max(FCaret, FAnchorPlace));
        else
            setCaret(ctrl ? wordBoundary(FCaret, true) : FCaret + 1, shift);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!locate(FCaret, line, x, cell))
            return;
        const RichListLayout &root = *formatted().Root;
        int y = 0;
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            const int target = line + (event->key() == Qt::Key_Up ? -1 : 1);
            if (target < 0) {
                setCaret(0, shift);
                return;
            }
            if (target >= int(root.Lines.size())) {
                setCaret(FEditor->length(), shift);
                return;
            }
            const RichLine &l = root.Lines[std::size_t(target)];
            y = l.Top + l.Height / 2;
        } else {
            const int page = std::max(1, viewport()->height());
            y = cell.center().y() + (event->key() == Qt::Key_PageUp ? -page : page);
            setScrollValue(Qt::Vertical, scrollValue(Qt::Vertical) + (event->key() == Qt::Key_PageUp ? -page : page));
        }
        const int top = root.Lines.empty() ? 0 : root.Lines.front().Top;
        const int bottom = root.Lines.empty() ? 0 : root.Lines.back().bottom();
        if (y < top) {
            setCaret(0, shift);
            return;
        }
        if (y >= bottom) {
            setCaret(FEditor->length(), shift);
            return;
        }
        // Read after the page keys have scrolled: placeAt() adds the same scroll values back, so y
        // stays a document coordinate.
        const QPoint now(scrollValue(Qt::Horizontal), scrollValue(Qt::Vertical));
        setCaret(placeAt(QPoint(x, y) - now), shift);
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (ctrl) {
            setCaret(event->key() == Qt::Key_Home ? 0 : FEditor->length(), shift);
            return;
        }
        if (!locate(FCaret, line, x, cell))
            return;
        const RichListLayout &root = *formatted().Root;
        const RichLine &l = root.Lines[std::size_t(line)];
        if (l.BoxCount == 0)
            return;
        const RichBox &box = root.Boxes[std::size_t(event->key() == Qt::Key_Home ? l.FirstBox
                                                                                   : l.FirstBox + l.BoxCount - 1)];
        int offset = 0;
        if (event->key() == Qt::Key_Home)
            offset = box.Kind == RichBoxKind::Text ? box.From : 0;
        else
            offset = box.Kind == RichBoxKind::Text ? box.From + box.Length : 1;
        setCaret(FEditor->placeOf(box.ItemNo, offset), shift);
        return;
    }
    case Qt::Key_Backspace:
        deleteAtCaret(true);
        return;
    case Qt::Key_Delete:
        deleteAtCaret(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertParagraph();
        return;
    default: break;
    }
    const QString text = event->text();
    // Printable by code point: a character outside the basic plane (an
    // emoji) comes as two UTF-16 units, neither printable alone.
    bool printable = !text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    for (const char32_t c : text.toUcs4())
        printable = printable && QChar::isPrint(c);
    if (printable) {
        typeText(text);
        return;
    }
    RichView::keyPressEvent(event);
}

void RichEditView::inputMethodEvent(QInputMethodEvent *event)
{
    const QString text = event->commitString();
    if (isReadOnly() || text.isEmpty()) {
        RichView::inputMethodEvent(event);
        return;
    }
    FCaret = std::clamp(FCaret, 0, FEditor->length());
    FAnchorPlace = std::clamp(FAnchorPlace, 0, FEditor->length());
    typeText(text);
    event->accept();
}

void RichEditView::mousePressEvent(QMouseEvent *event)
{
    if (isReadOnly() || event->button() != Qt::LeftButton) {
        RichView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A click on the caret's own place also ends the typing group, which setCaret() alone would
    // not do because nothing moves.
    FEditor->closeGroup();
    setCaret(placeAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    FDragging = true;
}

void RichEditView::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging && (event->buttons() & Qt::LeftButton)) {
        setCaret(placeAt(event->position().toPoint()), true);
        return;
    }
    RichView::mouseMoveEvent(event);
}

void RichEditView::mouseReleaseEvent(QMouseEvent *event)
{
    if (FDragging && event->button() == Qt::LeftButton) {
        FDragging = false;
        return;
    }
    RichView::mouseReleaseEvent(event);
}

void RichEditView::paintEvent(QPaintEvent *event)
{
    RichView::paintEvent(event);
    // Records whether a caret stands in this paint at all, apart from its blink phase;
    // caretVisible() combines the two.
    FCaretShown = false;
    if (isReadOnly() || !hasFocus() || FCaret != FAnchorPlace)
        return;
    const QRect r = caretRect();
    if (r.height() <= 0)
        return;
    FCaretShown = true;
    if (!FCaretOn)
        return;
    QPainter painter(viewport());
    painter.fillRect(r, Qt::black);
}

void RichEditView::focusInEvent(QFocusEvent *event)
{
    RichView::focusInEvent(event);
    restartBlink();
}

void RichEditView::focusOutEvent(QFocusEvent *event)
{
    RichView::focusOutEvent(event);
    FEditor->closeGroup();
    restartBlink();
}
