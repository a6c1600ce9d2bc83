#include "graphobjects/FrmNumberLineGrapher.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynResources.h"
#include "equation/KivEqLabel.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynCursorMarker.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "utils/KivStrUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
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
        if (S == Top || S == Bottom)
            setFixedHeight(16);
        else
            setFixedWidth(8);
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
            path.addRoundedRect(r.adjusted(0, FSide == Top ? 0 : -12, 0, FSide == Bottom ? 0 : 12), 10, 10);
            p.fillPath(path, FrameColor);
            p.setPen(QPen(light, 1));
            const qreal y = FSide == Top ? 0.5 : r.height() - 0.5;
            p.drawLine(QPointF(10, y), QPointF(r.width() - 10, y));
        } else {
            p.fillRect(r, FrameColor);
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

QWidget *colouredPanel(QWidget *Parent, const QColor &Colour)
{
    auto *w = new QWidget(Parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Colour);
    w->setPalette(pal);
    return w;
}

} // namespace

TFrmNumberLineGrapher::TFrmNumberLineGrapher(QWidget *Owner) : QDialog(Owner)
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
    pnlButtons = colouredPanel(this, FrameColor);
    pnlButtons->setFixedHeight(37);
    pnlGraph = colouredPanel(this, Qt::white);
    pnlGraph->setMinimumSize(316, 150);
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
    NumberLine->SetColor(clWhite);
    graphLayout->addWidget(NumberLine, 1);
    pnlStatus = colouredPanel(pnlGraph, Qt::white);
    pnlStatus->setFixedHeight(14);
    auto *status = new QHBoxLayout(pnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), pnlStatus);
    QPalette grey = lblPrompt->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lblPrompt->setPalette(grey);
    status->addWidget(lblPrompt, 1);
    eqlPos = new TKivEqLabel(pnlStatus);
    eqlPos->SetAutoSize(true);
    eqlPos->SetText(QStringLiteral("(xxx) "));
    status->addWidget(eqlPos, 0);
    graphLayout->addWidget(pnlStatus, 0);

    btnOK = new TZynPictureButton(QStringLiteral("OK"), TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("OK")),
                                  pnlButtons);
    btnCancel = new TZynPictureButton(QStringLiteral("Cancel"),
                                      TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Cancel")), pnlButtons);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("OK")); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("Cancel")); });

    FCursor = NumberLine->AddPart(std::make_unique<TZynXYPointCursor>());
    FCursor->SetNumberLineMode(true);
    FCursor->OnFreed = [this](TZynXYPointCursor &) { FCursor = nullptr; };
    FCursor->OnMoved = [this](TKivGraphBlob &, double &X, double &, TKivGraphBlobState) { CursorMoved(X); };
    FCursor->OnFocusGained = [this](TKivGraphBlob &) { UpdatePrompt(); };
    FCursor->OnFocusLost = [this](TKivGraphBlob &) { UpdatePrompt(); };
    FCursor->SetVisible(true);
    NumberLine->OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers) { KeyDown(Key); };
    NumberLine->OnMouseDown = [this](TKivCustomGraph &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        BlobMouseDown();
    };
    NumberLine->OnGraphMouseMove = [this](TKivCustomGraph &, Qt::MouseButtons, Qt::KeyboardModifiers, double X, double) {
        // Only a point being placed follows the pointer.
        if (FCursor && FCursor->State() == TZynXYPointCursor::csPlacing)
            FCursor->MoveTo(bsTracking, X, 0);
    };
    resize(500, 260);
}

TFrmNumberLineGrapher::~TFrmNumberLineGrapher()
{
    // The number line and its cursor go after this body: nothing they do on
    // the way may call back into the window.
    if (FCursor) {
        FCursor->OnFreed = nullptr;
        FCursor->OnMoved = nullptr;
        FCursor->OnFocusGained = nullptr;
        FCursor->OnFocusLost = nullptr;
    }
    NumberLine->OnKeyDown = nullptr;
    NumberLine->OnMouseDown = nullptr;
    NumberLine->OnGraphMouseMove = nullptr;
}

void TFrmNumberLineGrapher::PlaceButtons()
{
    const int w = pnlButtons->width();
    btnOK->resize(btnOK->sizeHint());
    btnCancel->resize(btnCancel->sizeHint());
    const int top = std::max(0, (pnlButtons->height() - btnOK->height()) / 2);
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
    return lblPrompt->text().trimmed();
}

QStringList TFrmNumberLineGrapher::Actions() const
{
    if (FResult != 0)
        return {};
    return {QStringLiteral("OK"), QStringLiteral("Cancel")};
}

void TFrmNumberLineGrapher::finish(int Result)
{
    FResult = Result;
    done(Result);
}

bool TFrmNumberLineGrapher::Trigger(const QString &Action)
{
    if (FResult != 0)
        return false;
    if (Action == QLatin1String("OK")) {
        finish(1);
        return true;
    }
    if (Action == QLatin1String("Cancel")) {
        finish(2);
        return true;
    }
    return false;
}

void TFrmNumberLineGrapher::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    PlaceButtons();
    NumberLine->setFocus(Qt::OtherFocusReason);
    UpdatePrompt();
}

void TFrmNumberLineGrapher::UpdatePrompt()
{
    if (!FCursor)
        return;
    const QString text = EnlargedWindowPrompt(*FCursor);
    if (!text.isEmpty())
        lblPrompt->setText(QLatin1Char(' ') + text);
}

void TFrmNumberLineGrapher::CursorMoved(double X)
{
    const TKivGraphAxis &axis = NumberLine->AxisX();
    QString value;
    if (X < axis.Minimum())
        value = QStringLiteral("-&inf;");
    else if (X > axis.Maximum())
        value = QStringLiteral("&inf;");
    else
        value = FormatNumberMask(Format.isEmpty() ? QStringLiteral("#") : Format, currDollar, X);
    FPosition = QLatin1Char('(') + value + QStringLiteral(") ");
    try {
        eqlPos->SetText(FPosition);
    } catch (const std::exception &) {
    }
}

void TFrmNumberLineGrapher::KeyDown(int &Key)
{
    if (!FCursor)
        return;
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        if (FCursor->State() == TZynXYPointCursor::csPlacing) {
            FCursor->SetState(TZynXYPointCursor::csPlaced);
            FCursor->SetFocused(false);
            UpdatePrompt();
        } else if (FCursor->State() == TZynXYPointCursor::csPlaced) {
            finish(1);
        }
        Key = 0;
    } else if (Key == Qt::Key_Period) {
        // A placed point that holds the focus is picked up again.
        if (FCursor->State() == TZynXYPointCursor::csPlaced && FCursor->GetFocused()) {
            FCursor->SetState(TZynXYPointCursor::csPlacing);
            UpdatePrompt();
        }
        Key = 0;
    }
}

void TFrmNumberLineGrapher::BlobMouseDown()
{
    if (FCursor && FCursor->State() == TZynXYPointCursor::csPlacing) {
        FCursor->SetState(TZynXYPointCursor::csPlaced);
        FCursor->SetFocused(false);
        UpdatePrompt();
    }
}
