#include "engine/ZynStepsRollover.h"

#include "engine/RVXMLBase.h"
#include "engine/ZynFloatingWindow.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "platform/Color.h"
#include "platform/RichView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

namespace {

void paintWith(QWidget *Widget, const QColor &Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Colour);
    palette.setColor(QPalette::Base, Colour);
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(true);
}

} // namespace

TfrmStepsRollover::TfrmStepsRollover(QWidget *Owner, TZynProblem *Problem, const TZynMessage *Message)
    : QWidget(Owner, FloatingWindowFlags(Qt::Tool | Qt::WindowTransparentForInput))
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpFloatingWindow(*this);
    const QColor colour = toQColor(TColor(Colour));
    paintWith(this, colour);

    FramePanel = new TZynFramePanel(this);
    FramePanel->SetProblem(Problem);
    FramePanel->SetBevelWidth(0);
    paintWith(FramePanel, colour);
    paintWith(&FramePanel->View(), colour);
    FramePanel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The width of "x" in the problem's text font.
    const int charWidth = Problem ? Problem->MeasureCharacter().width() : 10;
    if (Message) {
        FWidthChars = std::max(20, Message->Cw);
        for (const QString &name : Message->Steps()) {
            const TZynStep *step = Problem ? Problem->FindStep(name) : nullptr;
            // The name is escaped, so that a "<" or "&" in it cannot break the page.
            AddPage(step ? step->Content
                         : QStringLiteral("<rvxml><document><text>Step with the name ") + EncodeXMLText(name)
                               + QStringLiteral(" can not be found.</text></document></rvxml>"));
        }
    }

    // Sizes: the text width plus 5 pixels on each side, as tall as the text
    // (never taller than the screen).
    const int width = FWidthChars * charWidth;
    FramePanel->setGeometry(5, 5, width, 10);
    const int content = FramePanel->ContentHeight();
    int clientHeight = content + 10;
    const QScreen *screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        clientHeight = std::min(clientHeight, screen->geometry().height());
    resize(width + 10, clientHeight);
    FramePanel->setGeometry(5, 5, width, std::max(0, std::min(content, clientHeight - 10)));
    FramePanel->UpdateScrollBar(true);
    setMask(RoundedWindowRegion(this->width() + 1, this->height() + 1, 4));
}

TfrmStepsRollover::~TfrmStepsRollover() = default;

void TfrmStepsRollover::AddPage(const QString &RichText)
{
    ++FPageIndex;
    FramePanel->LoadText(RichText, nextline);
}

void TfrmStepsRollover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), CornerSize / 2.0, CornerSize / 2.0);
}
