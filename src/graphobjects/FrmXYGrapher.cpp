/*
 * Builds the window that shows an XY graph at full size and switches it between a plain view and a
 * point-plotting mode. The constructor creates the widgets up front; SetHasCursor then attaches
 * the cursor and shows the status panel and Cancel, or takes all of that down again. While a
 * cursor is attached, its moves reach CursorMoved, which writes the readout, and the graph's key
 * presses reach GraphKeyDown. Whether FCursor is null decides the mode, the text and whether the
 * window can be cancelled.
 */
#include "graphobjects/FrmXYGrapher.h"

#include "engine/ZynPictureButton.h"
#include "equation/KivEqLabel.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/PanelWidget.h"
#include "utils/FormatFloat.h"
#include "utils/KivStrUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmXYGrapher::TFrmXYGrapher(QWidget *Owner) : TFrmCursorGrapher(Owner)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(QStringLiteral("Graph"));
    FillBackground(*this, QColor(0xFF, 0xF8, 0xD9)); // 14285055 (0x00D9F8FF)
    // The graph control is the window's first child widget: whoever looks
    // for the window's graph finds it first.
    GraphControl = new TZynXYGraphControl(this);
    GraphControl->setObjectName(QStringLiteral("GraphControl"));
    GraphControl->SetColor(clWhite);
    GraphControl->InEnlargeWindow = true;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 4);
    outer->setSpacing(0);
    outer->addWidget(GraphControl, 1);
    pnlStatus = NewPanel(this, Qt::white);
    auto *statusLayout = new QHBoxLayout(pnlStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    lblPrompt = new QLabel(QStringLiteral(" This is a prompt"), pnlStatus);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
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
    CreateButtons(pnlButtons);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    outer->addWidget(pnlButtons, 0);
    // The window starts without a cursor, so the parts that serve one stay hidden until
    // SetHasCursor(true).
    pnlStatus->hide();
    btnCancel->hide();
    resize(450, 430);
}

TFrmXYGrapher::~TFrmXYGrapher()
{
    // The graph control and its cursor go after this body: nothing they do
    // on the way may call back into the window.
    DetachCursor(*GraphControl);
}

void TFrmXYGrapher::SetHasCursor(bool B)
{
    if (B == HasCursor())
        return;
    if (B) {
        AttachCursor(*GraphControl, false);
        // X and Y arrive by reference but go on by value, so the readout cannot alter the move.
        FCursor->OnMoved = [this](TKivGraphBlob &, double &X, double &Y, TKivGraphBlobState) { CursorMoved(X, Y); };
        GraphControl->OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers) { GraphKeyDown(Key); };
        pnlStatus->show();
        btnCancel->show();
    } else {
        TZynXYPointCursor *c = FCursor;
        // The pointer and the OnFreed hook go before the part does, so that freeing it does not
        // call back and HasCursor() is already false by then.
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

void TFrmXYGrapher::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The focus goes to the graph and not to a button, because GraphKeyDown hears keys only
    // through the graph's own handler.
    GraphControl->setFocus(Qt::OtherFocusReason);
    UpdatePrompt();
}

void TFrmXYGrapher::CursorMoved(double X, double Y)
{
    // isHidden() asks about the label itself, not its window, so the readout is also kept up
    // before the window is on screen.
    if (lblPos->isHidden())
        return;
    auto f = [this](double V) {
        return NumberFormat.isEmpty() ? FormatFloat(QStringLiteral("##0.##"), V)
                                      : FormatNumberMask(NumberFormat, currDollar, V);
    };
    // With the default mask, 1.5 and -2 read "(1.5,-2) ".
    ShowPosition(*lblPos, QLatin1Char('(') + f(X) + QLatin1Char(',') + f(Y) + QStringLiteral(") "));
}

void TFrmXYGrapher::GraphKeyDown(int &Key)
{
    if (!FCursor || EnterKey(Key))
        return;
    if (Key == Qt::Key_Delete)
        Key = 0;
}
