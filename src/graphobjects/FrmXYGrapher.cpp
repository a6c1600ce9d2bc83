#include "graphobjects/FrmXYGrapher.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynResources.h"
#include "equation/KivEqLabel.h"
#include "graphobjects/ZynCursorMarker.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "utils/FormatFloat.h"
#include "utils/KivStrUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmXYGrapher::TFrmXYGrapher(QWidget *Owner) : QDialog(Owner)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(QStringLiteral("Graph"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xD9)); // 14285055 (0x00D9F8FF)
    setPalette(pal);
    setAutoFillBackground(true);
    // The graph control is the window's first child widget: whoever looks
    // for the window's graph finds it first.
    GraphControl = new TZynXYGraphControl(this);
    GraphControl->SetColor(clWhite);
    GraphControl->InEnlargeWindow = true;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 4);
    outer->setSpacing(0);
    outer->addWidget(GraphControl, 1);
    pnlStatus = new QWidget(this);
    pnlStatus->setAutoFillBackground(true);
    QPalette white = pnlStatus->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlStatus->setPalette(white);
    auto *statusLayout = new QHBoxLayout(pnlStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), pnlStatus);
    statusLayout->addWidget(lblPrompt, 1);
    lblPos = new TKivEqLabel(pnlStatus);
    lblPos->SetAutoSize(true);
    lblPos->SetText(QStringLiteral("(0,0)"));
    FPosition = QStringLiteral("(0,0)");
    statusLayout->addWidget(lblPos, 0);
    outer->addWidget(pnlStatus, 0);
    auto *pnlButtons = new QWidget(this);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    btnOK = new TZynPictureButton(QStringLiteral("OK"), TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("OK")),
                                  pnlButtons);
    btnCancel = new TZynPictureButton(QStringLiteral("Cancel"),
                                      TZynPictureButton::ImageFaces(zimModalDone, QStringLiteral("Cancel")), pnlButtons);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    outer->addWidget(pnlButtons, 0);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("OK")); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { Trigger(QStringLiteral("Cancel")); });
    pnlStatus->hide();
    btnCancel->hide();
    resize(450, 430);
}

TFrmXYGrapher::~TFrmXYGrapher()
{
    // The graph control and its cursor go after this body: nothing they do
    // on the way may call back into the window.
    if (FCursor) {
        FCursor->OnFreed = nullptr;
        FCursor->OnMoved = nullptr;
        FCursor->OnFocusGained = nullptr;
        FCursor->OnFocusLost = nullptr;
    }
    GraphControl->OnKeyDown = nullptr;
    GraphControl->OnMouseDown = nullptr;
    GraphControl->OnGraphMouseMove = nullptr;
}

void TFrmXYGrapher::SetHasCursor(bool B)
{
    if (B == HasCursor())
        return;
    if (B) {
        FCursor = GraphControl->AddPart(std::make_unique<TZynXYPointCursor>());
        FCursor->OnFreed = [this](TZynXYPointCursor &) { FCursor = nullptr; };
        FCursor->OnMoved = [this](TKivGraphBlob &, double &X, double &Y, TKivGraphBlobState) { CursorMoved(X, Y); };
        FCursor->OnFocusGained = [this](TKivGraphBlob &) { UpdatePrompt(); };
        FCursor->OnFocusLost = [this](TKivGraphBlob &) { UpdatePrompt(); };
        FCursor->SetVisible(true);
        GraphControl->OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers) { GraphKeyDown(Key); };
        GraphControl->OnMouseDown = [this](TKivCustomGraph &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            BlobMouseDown();
        };
        GraphControl->OnGraphMouseMove = [this](TKivCustomGraph &, Qt::MouseButtons, Qt::KeyboardModifiers, double X,
                                                double Y) {
            // Only a cursor being placed follows the pointer.
            if (FCursor && FCursor->State() == TZynXYPointCursor::csPlacing)
                FCursor->MoveTo(bsTracking, X, Y);
        };
        pnlStatus->show();
        btnCancel->show();
    } else {
        TZynXYPointCursor *c = FCursor;
        FCursor = nullptr;
        c->OnFreed = nullptr;
        GraphControl->FreePart(c);
        GraphControl->OnKeyDown = nullptr;
        GraphControl->OnMouseDown = nullptr;
        GraphControl->OnGraphMouseMove = nullptr;
        pnlStatus->hide();
        btnCancel->hide();
    }
}

void TFrmXYGrapher::SetShowPosition(bool B)
{
    lblPos->setVisible(B);
}

QString TFrmXYGrapher::Text() const
{
    return HasCursor() ? lblPrompt->text().trimmed() : GraphControl->Title();
}

QStringList TFrmXYGrapher::Actions() const
{
    if (FResult != 0)
        return {};
    if (HasCursor())
        return {QStringLiteral("OK"), QStringLiteral("Cancel")};
    return {QStringLiteral("OK")};
}

void TFrmXYGrapher::finish(int Result)
{
    FResult = Result;
    done(Result);
}

bool TFrmXYGrapher::Trigger(const QString &Action)
{
    if (FResult != 0)
        return false;
    if (Action == QLatin1String("OK")) {
        finish(1);
        return true;
    }
    if (Action == QLatin1String("Cancel") && HasCursor()) {
        finish(2);
        return true;
    }
    return false;
}

void TFrmXYGrapher::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    GraphControl->setFocus(Qt::OtherFocusReason);
    UpdatePrompt();
}

void TFrmXYGrapher::UpdatePrompt()
{
    if (!FCursor)
        return;
    const QString text = EnlargedWindowPrompt(*FCursor);
    if (!text.isEmpty())
        lblPrompt->setText(QLatin1Char(' ') + text);
}

void TFrmXYGrapher::CursorMoved(double X, double Y)
{
    if (lblPos->isHidden())
        return;
    auto f = [this](double V) {
        return NumberFormat.isEmpty() ? FormatFloat(QStringLiteral("##0.##"), V)
                                      : FormatNumberMask(NumberFormat, currDollar, V);
    };
    FPosition = QLatin1Char('(') + f(X) + QLatin1Char(',') + f(Y) + QStringLiteral(") ");
    try {
        lblPos->SetText(FPosition);
    } catch (const std::exception &) {
    }
}

void TFrmXYGrapher::GraphKeyDown(int &Key)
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
    } else if (Key == Qt::Key_Delete) {
        Key = 0;
    }
}

void TFrmXYGrapher::BlobMouseDown()
{
    if (FCursor && FCursor->State() == TZynXYPointCursor::csPlacing) {
        FCursor->SetState(TZynXYPointCursor::csPlaced);
        FCursor->SetFocused(false);
        UpdatePrompt();
    }
}
