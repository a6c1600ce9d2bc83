/*
 * Turns forwarded keys and mouse events into a highlighted row or a callback to the list's owner.
 * It neither closes itself nor writes a cell: Tab goes out through OnTabKey, a button release
 * through OnListMouseUp, and the owner decides what follows. The type-ahead state lives in
 * SearchText and SearchTickCount, timed by TickSource.
 */
#include "objects/grid/PopupListbox.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Every item is ItemHeight() high, whatever its text.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    explicit FixedHeightDelegate(TPopupListbox *List) : QStyledItemDelegate(List), FList(List) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FList->ItemHeight()};
    }

private:
    TPopupListbox *FList;
};

quint32 systemTicks()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(clock.elapsed());
}

} // namespace

TPopupListbox::TPopupListbox(QWidget *owner) : QListWidget(owner), TickSource(systemTicks)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view may then measure one item and use its size for the rest, which holds because the
    // delegate gives them one height.
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    hide();
}

int TPopupListbox::ItemHeight() const
{
    // A pixel of room above and below a line keeps one row's descenders
    // apart from the next row's capitals.
    return std::max(ItemHeightPx, QFontMetrics(font()).height() + 2);
}

bool TPopupListbox::event(QEvent *e)
{
    // The list is shown without activation; where the platform activates it
    // all the same, the activation goes straight back to the editor's window.
    if (e->type() == QEvent::WindowActivate && parentWidget())
        parentWidget()->window()->activateWindow();
    return QListWidget::event(e);
}

void TPopupListbox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        Qt::KeyboardModifiers shift = e->modifiers();
        if (e->key() == Qt::Key_Backtab)
            shift |= Qt::ShiftModifier;
        if (OnTabKey)
            OnTabKey(Qt::Key_Tab, shift);
        e->accept();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty()) {
        const ushort ch = text[0].unicode();
        if (ch == 8 || ch == 27) {
            // Backspace and Esc start a new search, then go on to QListWidget as usual.
            SearchText.clear();
        } else if (ch >= 32 && ch != 127) {
            const quint32 now = TickSource ? TickSource() : 0;
            // The unsigned difference stays right when the counter wraps: from 4294967000 to 500
            // it is 796 ms, within the limit, so the search goes on.
            if (quint32(now - SearchTickCount) > quint32(SearchResetMs))
                SearchText.clear();
            SearchTickCount = now;
            // Beyond the limit a character is dropped, but it still renews the time stamp and
            // repeats the search.
            if (SearchText.length() < MaxSearchLength)
                SearchText += text[0];
            // When no item matches, the highlight stays where it was.
            for (int i = 0; i < count(); ++i) {
                if (item(i)->text().startsWith(SearchText, Qt::CaseInsensitive)) {
                    setCurrentRow(i);
                    break;
                }
            }
            e->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(e);
}

void TPopupListbox::mouseMoveEvent(QMouseEvent *e)
{
    // The item under the pointer is highlighted while the list is open.
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid())
        setCurrentRow(index.row());
    e->accept();
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *e)
{
    // Worked out before the base class handles the release; the callback runs last because it may
    // hide the list.
    const QPoint p = e->position().toPoint();
    const bool inside = viewport()->rect().contains(p);
    QListWidget::mouseReleaseEvent(e);
    if (OnListMouseUp)
        OnListMouseUp(e->button(), inside);
}
