/*
 * Builds a frameless window around an enlarged number line, with painted pieces for a border, a
 * status row for prompt and position, and a row for OK and Cancel. The number line hands keys to
 * KeyDown and cursor moves to CursorMoved, which writes the position label; placing and closing
 * are left to the base class. The constructor makes the labels before it attaches the cursor,
 * whose handlers write to them. FitLineWidth can widen the window afterwards, and the destructor
 * cuts the handlers before the child widgets go.
 */
#include "graphobjects/FrmNumberLineGrapher.h"

#include "engine/ZynPictureButton.h"
#include "equation/KivEqLabel.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/PanelWidget.h"
#include "utils/KivStrUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor FrameColor(120, 148, 195);

// One piece of the window's frame, painted in the frame colour: the top and
// bottom pieces round their outer corners and carry a light edge, the side
// pieces a light line along the outside and a dark one along the client.
class FramePiece : public QWidget {
public:
    enum Side { Top, Bottom, Left, Right };
    FramePiece(Side S, QWidget *Parent) : QWidget(Parent), FSide(S)
    {
        if (S == Top) {
            // The top piece carries the window's title: the dialog has no
            // title bar of the window manager's.
            QFont bold = font();
            bold.setBold(true);
            setFont(bold);
            // Measured after setFont, so the bold font counts: a font 17 pixels high gives 23, and
            // a small one still gets 16, the height of the bottom piece.
            setFixedHeight(std::max(16, fontMetrics().height() + 6));
        } else if (S == Bottom) {
            setFixedHeight(16);
        } else {
            setFixedWidth(8);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QColor light = FrameColor.lighter(135), dark = FrameColor.darker(130);
        if (FSide == Top || FSide == Bottom) {
            QPainterPath path;
            // The shape runs 12 pixels past the inner edge, more than the corner radius of 10, so
            // the rounding on that side is clipped and the piece meets its neighbours squarely. A
            // bottom piece 16 high is drawn from -12 to 16.
            path.addRoundedRect(r.adjusted(0, FSide == Top ? 0 : -12, 0, FSide == Bottom ? 0 : 12), 10, 10);
            p.fillPath(path, FrameColor);
            p.setPen(QPen(light, 1));
            // A one-pixel pen centred on a half coordinate fills one row; on a whole one,
            // antialiasing would smear it over two. The line starts 10 in, where the rounded
            // corner ends.
            const qreal y = FSide == Top ? 0.5 : r.height() - 0.5;
            p.drawLine(QPointF(10, y), QPointF(r.width() - 10, y));
            if (FSide == Top) {
                p.setPen(Qt::white);
                // The 24 taken from the width is the 12-pixel margin on both sides, so a long
                // title ends in an ellipsis inside the text rectangle.
                p.drawText(rect().adjusted(12, 1, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, width() - 24));
            }
        } else {
            p.fillRect(r, FrameColor);
            // The sides mirror each other: at 8 pixels wide, the left piece has its light line at
            // 0.5 and its dark one at 7.5, the right piece the reverse.
            const qreal outer = FSide == Left ? 0.5 : r.width() - 0.5, inner = FSide == Left ? r.width() - 0.5 : 0.5;
            p.setPen(QPen(light, 1));
            p.drawLine(QPointF(outer, 0), QPointF(outer, r.height()));
            p.setPen(QPen(dark, 1));
            p.drawLine(QPointF(inner, 0), QPointF(inner, r.height()));
        }
    }

private:
    Side FSide;
};

} // namespace

TFrmNumberLineGrapher::TFrmNumberLineGrapher(QWidget *Owner) : TFrmCursorGrapher(Owner)
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(QStringLiteral("Number Line"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    pnlTop = new FramePiece(FramePiece::Top, this);
    pnlBottom = new FramePiece(FramePiece::Bottom, this);
    pnlLeft = new FramePiece(FramePiece::Left, this);
    pnlRight = new FramePiece(FramePiece::Right, this);
    pnlButtons = NewPanel(this, FrameColor);
    pnlButtons->setFixedHeight(37);
    pnlGraph = NewPanel(this, Qt::white);
    pnlGraph->setMinimumSize(316, 150);
    // Three columns by four rows: the top and bottom pieces span all columns, and the side pieces
    // span the graph row and the button row.
    grid->addWidget(pnlTop, 0, 0, 1, 3);
    grid->addWidget(pnlLeft, 1, 0, 2, 1);
    grid->addWidget(pnlGraph, 1, 1);
    grid->addWidget(pnlButtons, 2, 1);
    grid->addWidget(pnlRight, 1, 2, 2, 1);
    grid->addWidget(pnlBottom, 3, 0, 1, 3);

    auto *graphLayout = new QVBoxLayout(pnlGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->setSpacing(0);
    NumberLine = new TKivNumberLine(pnlGraph);
    NumberLine->setObjectName(QStringLiteral("NumberLine"));
    NumberLine->SetColor(clWhite);
    // Only the number line has a stretch factor, so extra height goes to it and not to the status
    // row.
    graphLayout->addWidget(NumberLine, 1);
    pnlStatus = NewPanel(pnlGraph, Qt::white);
    pnlStatus->setFixedHeight(14);
    auto *status = new QHBoxLayout(pnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), pnlStatus);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    QPalette grey = lblPrompt->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lblPrompt->setPalette(grey);
    status->addWidget(lblPrompt, 1);
    eqlPos = new TKivEqLabel(pnlStatus);
    eqlPos->SetAutoSize(true);
    // Stands in the readout until the first cursor move replaces it.
    eqlPos->SetText(QStringLiteral("(xxx) "));
    status->addWidget(eqlPos, 0);
    graphLayout->addWidget(pnlStatus, 0);

    CreateButtons(pnlButtons);

    AttachCursor(*NumberLine, true);
    // Set after AttachCursor, which creates the cursor. The y value is dropped, as the point stays
    // on the line.
    FCursor->OnMoved = [this](TKivGraphBlob &, double &X, double &, TKivGraphBlobState) { CursorMoved(X); };
    NumberLine->OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers) { KeyDown(Key); };
    resize(500, 260);
}

void TFrmNumberLineGrapher::FitLineWidth(int Width)
{
    // The enlarged line is at least as wide as the one in the page, as far
    // as the screen lets it be.
    layout()->activate();
    // What the window adds around the graph, here the two side pieces of 8, so 16. It is right
    // only once the layout has been activated; before that the panel may not have its laid-out
    // width.
    const int frame = width() - pnlGraph->width();
    int widest = Width + frame;
    // The cap leaves 40 pixels of the screen free: a Width of 600 asks for 616, but a screen with
    // 640 available allows 600.
    if (const QScreen *s = (parentWidget() ? parentWidget()->screen() : screen()))
        widest = std::min(widest, s->availableGeometry().width() - 40);
    // The window is never narrowed: a Width of 300 asks for 316, which leaves the initial 500 as
    // it is.
    if (widest > width())
        resize(widest, height());
}

TFrmNumberLineGrapher::~TFrmNumberLineGrapher()
{
    // The number line and its cursor go after this body: nothing they do on
    // the way may call back into the window.
    DetachCursor(*NumberLine);
}

void TFrmNumberLineGrapher::PlaceButtons()
{
    const int w = pnlButtons->width();
    btnOK->resize(btnOK->sizeHint());
    btnCancel->resize(btnCancel->sizeHint());
    // A button taller than the panel starts at the top edge instead of above it.
    const int top = std::max(0, (pnlButtons->height() - btnOK->height()) / 2);
    // Centres the pair with a gap of 10: in a panel 484 wide with buttons of 80, OK goes to 157
    // and Cancel to 247.
    btnOK->move((w - btnCancel->width() - btnOK->width() - 10) / 2, top);
    btnCancel->move(btnOK->x() + btnOK->width() + 10, top);
}

void TFrmNumberLineGrapher::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    PlaceButtons();
}

QString TFrmNumberLineGrapher::Text() const
{
    // Takes off the leading space that UpdatePrompt puts before the instruction.
    return lblPrompt->text().trimmed();
}

void TFrmNumberLineGrapher::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    PlaceButtons();
    // Gives the number line the keys at once, so Enter and the period reach KeyDown without a
    // click first.
    NumberLine->setFocus(Qt::OtherFocusReason);
    UpdatePrompt();
}

void TFrmNumberLineGrapher::CursorMoved(double X)
{
    const TKivGraphAxis &axis = NumberLine->AxisX();
    QString value;
    // A point beyond either end of the axis reads as infinity, while the ends themselves are still
    // numbers: on an axis from -10 to 10, 10 is shown as a number and 10.5 as infinity.
    if (X < axis.Minimum())
        value = QStringLiteral("-&inf;");
    else if (X > axis.Maximum())
        value = QStringLiteral("&inf;");
    else
        value = FormatNumberMask(Format.isEmpty() ? QStringLiteral("#") : Format, currDollar, X);
    ShowPosition(*eqlPos, QLatin1Char('(') + value + QStringLiteral(") "));
}

void TFrmNumberLineGrapher::KeyDown(int &Key)
{
    // Enter is dealt with by EnterKey. Without a cursor the key is left unchanged.
    if (!FCursor || EnterKey(Key))
        return;
    if (Key == Qt::Key_Period) {
        // A placed point that holds the focus is picked up again.
        if (FCursor->State() == TZynXYPointCursor::csPlaced && FCursor->GetFocused()) {
            // Back in the placing state the point follows the pointer again, and the next click or
            // Enter puts it down.
            FCursor->SetState(TZynXYPointCursor::csPlacing);
            UpdatePrompt();
        }
        // The period is used up even when there was no point to pick up.
        Key = 0;
    }
}
