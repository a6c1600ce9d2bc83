/*
 * Hosts a problem panel in a separate top-level window with an optional title band above it.
 * Content streams go straight to the inner panel, whose Done callback closes the window, and
 * closing notifies the opener through OnClosed before the object is freed.
 */
#include "player/frmZynSample.h"

#include "player/ZynProblemPanel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmZynSample::TfrmZynSample(QWidget *Owner) : QWidget(Owner ? Owner->window() : nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmZynSample"));
    // The object is deleted after an accepted close, so whoever keeps a pointer to it must drop it
    // in OnClosed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(865, 583);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(31);
    lblTitle = new QLabel(pnlTop);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(10, 6, 800, 20);
    QFont font = lblTitle->font();
    font.setBold(true);
    lblTitle->setFont(font);
    outer->addWidget(pnlTop);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *inner = new QVBoxLayout(pnlMain);
    inner->setContentsMargins(0, 0, 0, 0);
    FPanel = new TZynProblemPanel(pnlMain);
    FPanel->HideEmptyTitleBar = true;
    inner->addWidget(FPanel);
    row->addWidget(pnlMain, 1);
    pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->setFixedWidth(12);
    row->addWidget(pnlRight);
    outer->addLayout(row, 1);
    // Done closes the window once the click has returned.
    FPanel->OnDone = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    // Starts with the band hidden and the window caption at its default text until a title is
    // given.
    SetTitle(QString());
}

TfrmZynSample::~TfrmZynSample() = default;

void TfrmZynSample::SetTitle(const QString &Text)
{
    lblTitle->setText(Text);
    // Without a title its band would stand empty above the problem.
    pnlTop->setVisible(!Text.isEmpty());
    setWindowTitle(Text.isEmpty() ? tr("Sample Problem") : Text);
}

QString TfrmZynSample::Title() const
{
    return lblTitle->text();
}

void TfrmZynSample::LoadFromStream(QIODevice &Stream)
{
    FPanel->LoadFromStream(Stream);
}

void TfrmZynSample::closeEvent(QCloseEvent *Event)
{
    // The base handler runs first because the event's accepted state decides whether the window
    // really closes. OnClosed is optional, and the object is still valid during the call since
    // deletion follows later.
    QWidget::closeEvent(Event);
    if (Event->isAccepted() && OnClosed)
        OnClosed();
}
