/*
 * Builds a small frameless window of palette buttons, wraps them into rows, and passes clicks on
 * through OnButtonClick without touching the editor itself. The constructor nests a caption strip
 * and a main panel in an outer panel and stores the layout step, which each resize event runs
 * again. Set the column count before the buttons, because the rows are computed from the window
 * width at that moment and a later width change does not wrap them anew. Attaching or detaching an
 * editor shows or hides the window.
 */
#include "equation/frmMorePalette.h"

#include "platform/KivImageButton.h"
#include "platform/PanelWidget.h"
#include "equation/dmPalette.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kMainBorder(120, 147, 195);
const QColor kMainBack(179, 196, 227);
const QColor kCaption(10, 36, 106);

// The raised-bevel outer panel and the captioned strip draw themselves.
class TPanel : public QWidget {
public:
    // An extent of 0 means no border. Otherwise the pen is as wide as the border and is centred on
    // its path, so the rectangle is inset by half of it: an extent of 5 gives an inset of 2.5 and
    // covers pixels 0 to 5 from the edge.
    TPanel(QWidget *parent, QColor back, QColor border, int extent)
        : QWidget(parent), FBack(back), FBorder(border), FExtent(extent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FBack);
        if (FExtent > 0) {
            QPen pen(FBorder, FExtent);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            const double h = FExtent / 2.0;
            p.drawRect(QRectF(h, h, width() - FExtent, height() - FExtent));
        }
    }

private:
    QColor FBack, FBorder;
    int FExtent;
};

} // namespace

TfrmMorePalette::TfrmMorePalette(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmMorePalette"));
    // Clicks on the window never take the activation from the editor's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(408, 253);
    auto *palettePanel = new TPanel(this, kCaption, kCaption, PaletteBevelExtent);
    palettePanel->setGeometry(rect());
    FCaption = new TPanel(palettePanel, kCaption, kCaption, 0);
    FCaption->installEventFilter(this);
    FMain = new TPanel(palettePanel, kMainBack, kMainBorder, MainBevelExtent);
    auto *btnClose = new TKivImageButton(FCaption);
    {
        QImage face(14 * 4, 14, QImage::Format_ARGB32_Premultiplied);
        face.fill(QColor(212, 208, 200));
        QPainter p(&face);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(10);
        p.setFont(f);
        for (int s = 0; s < 4; ++s)
            p.drawText(QRect(s * 14, 0, 14, 14), Qt::AlignCenter, QStringLiteral("X"));
        // Painting has to end before the image is handed over. The four cells look alike, so the
        // close button does not change with its state.
        p.end();
        btnClose->SetFaces(face, {0, 1, 2, 3}, 14);
    }
    // Closing only hides the window, so its buttons and position are kept for the next time it is
    // shown.
    connect(btnClose, &QAbstractButton::clicked, this, [this] { hide(); });
    auto layoutPanels = [this, palettePanel, btnClose] {
        palettePanel->setGeometry(rect());
        FCaption->setGeometry(PaletteBevelExtent, PaletteBevelExtent, width() - 2 * PaletteBevelExtent,
                              CaptionHeight);
        btnClose->move(FCaption->width() - 14 - 2, (CaptionHeight - 14) / 2);
        FMain->setGeometry(PaletteBevelExtent, PaletteBevelExtent + CaptionHeight, width() - 2 * PaletteBevelExtent,
                           height() - 2 * PaletteBevelExtent - CaptionHeight);
    };
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // run by hand. The function is stored only afterwards, which is why resizeEvent tests it.
    layoutPanels();
    FLayoutPanels = layoutPanels;
    SetColumns(10);
    if (QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TfrmMorePalette::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (FLayoutPanels)
        FLayoutPanels();
}

void TfrmMorePalette::SetColumns(int n)
{
    if (n == FColumns)
        return;
    FColumns = n;
    // Both sides get the two bevels and a 5-pixel margin: 10 columns give 2 * 12 + 270 = 294
    // pixels. Height is left to SetButtons.
    resize(2 * (MainBevelExtent + PaletteBevelExtent + 5) + TdmPalette::ButtonSize * n, height());
}

void TfrmMorePalette::SetDefaultButtons()
{
    QStringList names;
    for (int group = 0; group < TdmPalette::GroupCount; ++group) {
        // An empty name between two groups is what SetButtons reads as a gap and as a place where
        // the row may break.
        if (group > 0)
            names.append(QString());
        for (int i = 0; i < TdmPalette::TableCount(); ++i) {
            if (TdmPalette::Table()[i].Group == group)
                names.append(QString::fromLatin1(TdmPalette::Table()[i].Name));
        }
    }
    SetButtons(names);
}

QList<TKivImageButton *> TfrmMorePalette::Buttons() const
{
    return FMain->findChildren<TKivImageButton *>(Qt::FindDirectChildrenOnly);
}

QList<QRect> TfrmMorePalette::SeparatorLines() const
{
    QList<QRect> lines;
    for (QFrame *f : FMain->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        lines.append(f->geometry());
    return lines;
}

void TfrmMorePalette::PlaceButton(const QString &name, int x, int y)
{
    const TPaletteButton *entry = TdmPalette::Instance().FindButton(name);
    if (!entry)
        return;
    auto *b = new TKivImageButton(FMain);
    // The caption is the table's own spelling, whatever case the caller used, and it is the key by
    // which a click handler finds the entry again.
    b->SetCaption(QString::fromLatin1(entry->Name));
    b->SetFaces(TdmPalette::Instance().Faces(*entry), entry->Faces);
    b->move(x, y);
    // The callback is tested at click time, so it may be set after the buttons are made.
    connect(b, &QAbstractButton::clicked, this, [this, b] {
        if (OnButtonClick)
            OnButtonClick(b);
    });
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    b->show();
}

// Replaces all buttons and separator lines, wrapping whole groups where they fit. Existing buttons
// are deleted at once, so this must not be called from a click of one of them.
void TfrmMorePalette::SetButtons(const QStringList &names)
{
    QStringList list;
    // Unknown names are dropped before measuring; otherwise they would widen their group and leave
    // holes in the row.
    for (const QString &n : names) {
        if (n.isEmpty() || TdmPalette::Instance().FindButton(n))
            list.append(n);
    }
    qDeleteAll(FMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const int size = TdmPalette::ButtonSize;
    // The right limit for the buttons, in the main panel's coordinates: with 10 columns it is 284,
    // and ten buttons starting at 10 end at 280.
    const int R = width() - MainBevelExtent - 5;
    const int S = MainBevelExtent + 5;
    int x = S, y = S;
    // Rows are 30 pixels apart and buttons 27 high, so a row at y = 10 ends at 36, the line lies
    // at 37 and the next row starts at 40.
    auto newRow = [&] {
        y += 30;
        auto *line = new QFrame(FMain);
        line->setFrameShape(QFrame::NoFrame);
        FillBackground(*line, kMainBorder);
        line->setGeometry(MainBevelExtent, y - 3, FMain->width() - 2 * MainBevelExtent, 1);
        line->show();
        x = S;
    };
    int i = 0;
    const int count = int(list.size());
    while (i < count) {
        if (list[i].isEmpty()) {
            x += 12;
            ++i;
            continue;
        }
        int end = i;
        while (end < count && !list[end].isEmpty())
            ++end;
        const int n = end - i;
        // With 10 columns the first default group of five ends at 145 and the gap moves x to 157.
        // Six more buttons would reach 319, past 284, so a new row starts and the same group is
        // tried again from its left edge.
        if (x + n * size <= R) {
            for (; i < end; ++i) {
                PlaceButton(list[i], x, y);
                x += size;
            }
        } else if (x != S) {
            newRow();
        } else {
            // Too long for any row: fill this one and go on below. At least one
            // button goes on each row, so a narrow window cannot stall.
            bool placed = false;
            while (i < end && (!placed || x + size < R)) {
                PlaceButton(list[i], x, y);
                x += size;
                ++i;
                placed = true;
            }
            if (i < end)
                newRow();
        }
    }
    // The main panel ends up y + 35 high, which leaves 8 pixels under the last row for bevel and
    // margin. The width stays as it was.
    resize(width(), y + 35 + CaptionHeight + 2 * PaletteBevelExtent);
}

void TfrmMorePalette::SetEditor(TKivEqEditor *editor)
{
    if (editor == FEditor)
        return;
    FEditor = editor;
    if (editor) {
        if (FHiddenByPalette) {
            show();
            FHiddenByPalette = false;
        }
    } else {
        // Remembers whether losing the editor is what hid the window. If the user had closed it
        // already, this is false and the next editor does not bring it back.
        FHiddenByPalette = isVisible();
        hide();
    }
}

void TfrmMorePalette::CaptionMouseDown(QPoint screen)
{
    FDragging = true;
    // Keeps the distance from the pointer to the window's corner: pressed at 130 with the window
    // at 100 gives 30, so a pointer at 150 puts the window at 120. Screen coordinates are needed
    // because the caption moves along with the window.
    FDragDX = screen.x() - x();
    FDragDY = screen.y() - y();
}

void TfrmMorePalette::CaptionMouseMove(QPoint screen)
{
    if (FDragging)
        move(screen.x() - FDragDX, screen.y() - FDragDY);
}

void TfrmMorePalette::CaptionMouseUp()
{
    FDragging = false;
}

bool TfrmMorePalette::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == FCaption) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            CaptionMouseDown(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
            return true;
        case QEvent::MouseMove:
            CaptionMouseMove(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            CaptionMouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}
