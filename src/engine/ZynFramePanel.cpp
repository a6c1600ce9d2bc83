#include "engine/ZynFramePanel.h"

#include "engine/ZynProblem.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// A widget that is not shown gets its resize events only when it is shown;
// until then a scroll area has not fitted its viewport to its new size, and
// the view would lay its text out for the old width. Measuring a panel that
// is not on screen yet (a popup being sized) delivers them first.
//
// Scroll bars (and a scroll area's holders of them) take no part in
// measuring (a bar's room is its size hint) and get their resizes when shown.
void deliverPendingResizes(QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    const auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    const QObject *barHolders[2] = {area ? area->horizontalScrollBar()->parent() : nullptr,
                                    area ? area->verticalScrollBar()->parent() : nullptr};
    // By index in the live list: a resize may add children on the way (a view
    // makes its scroll bar when it first needs one), and the list's storage
    // moves when it grows.
    const QObjectList &children = widget->children();
    for (qsizetype i = 0; i < children.size(); ++i) {
        QObject *child = children.at(i);
        if (child->isWidgetType() && child != barHolders[0] && child != barHolders[1]
            && !qobject_cast<QScrollBar *>(child))
            deliverPendingResizes(static_cast<QWidget *>(child));
    }
}

} // namespace

TZynFramePanel::TZynFramePanel(QWidget *Owner)
    : QWidget(Owner), FView(new RichView(std::make_shared<RichStyleSheet>(), this))
{
    FView->setFrameShape(QFrame::NoFrame);
    FView->setReadOnly(true);
    RichDocumentProperties &p = FView->document().Properties;
    p.TopMargin = 4;
    p.LeftMargin = 8;
    p.BottomMargin = 0;
    p.VScrollBarVisible = false;
    p.VSmallStep = 1;
    PlaceView();
    connect(FView, &RichView::linkClicked, this, [this](const QString &Target, const QString &Text) {
        if (FProblem)
            FProblem->DoLinkClicked(Target, Text);
    });
}

TZynFramePanel::~TZynFramePanel() = default;

void TZynFramePanel::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    if (!Problem)
        return;
    FView->setLayoutMetrics(&Problem->GetFontMetrics());
    FView->setRichStyleSheet(Problem->SharedStyleSheet());
}

int TZynFramePanel::LoadText(const QString &RichXml, TZynNewLineMode Mode)
{
    // A step without rich text adds nothing.
    if (!FProblem || RichXml.trimmed().isEmpty())
        return FView->document().count();
    const int start = FProblem->LoadStepText(*FView, RichXml, true, Mode);
    if (!FProblem->Initting) {
        UpdateScrollBar(true);
        if (!FProblem->TestMode && start < FView->document().count())
            FView->scrollToItem(start);
    }
    return start;
}

int TZynFramePanel::ContentHeight()
{
    deliverPendingResizes(this);
    int height = FView->documentHeight() + 4;
    if (FView->canScrollHorizontally())
        height += FView->horizontalScrollBar()->sizeHint().height();
    return height;
}

int TZynFramePanel::ClientHeight() const
{
    return std::max(0, height() - 2 * FBevelWidth);
}

bool TZynFramePanel::ScrollBarShown() const
{
    return FView->document().Properties.VScrollBarVisible;
}

void TZynFramePanel::UpdateScrollBar(bool Reformat)
{
    deliverPendingResizes(this);
    if (ClientHeight() < ContentHeight()) {
        FView->setSmallStep(10);
        if (!ScrollBarShown()) {
            const int position = FView->verticalPosition();
            FView->setVScrollBarVisible(true);
            if (Reformat) {
                FView->format();
                FView->scrollTo(position);
            }
        }
    } else {
        FView->setSmallStep(1);
        if (ScrollBarShown()) {
            FView->setVScrollBarVisible(false);
            if (Reformat)
                FView->format();
        }
    }
}

void TZynFramePanel::HideScrollBar()
{
    if (ScrollBarShown())
        FView->setVScrollBarVisible(false);
}

void TZynFramePanel::ClearView()
{
    FView->clear();
    LastShown = 0;
}

void TZynFramePanel::DeleteLastShown()
{
    RichDocument &doc = FView->document();
    const int first = std::clamp(LastShown, 0, doc.count());
    doc.deleteItems(first, doc.count() - first);
    FView->format();
}

void TZynFramePanel::SetBorderColor(TColor Color)
{
    if (FBorderColor == Color)
        return;
    FBorderColor = Color;
    update();
}

void TZynFramePanel::SetBevelWidth(int Width)
{
    Width = std::max(0, Width);
    if (FBevelWidth == Width)
        return;
    FBevelWidth = Width;
    PlaceView();
    update();
}

void TZynFramePanel::PlaceView()
{
    FView->setGeometry(rect().adjusted(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth));
}

void TZynFramePanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceView();
}

void TZynFramePanel::paintEvent(QPaintEvent *)
{
    if (FBevelWidth <= 0)
        return;
    QPainter painter(this);
    const QColor color = toQColor(FBorderColor);
    const QRect r = rect();
    const int w = FBevelWidth;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), w), color);
    painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
    painter.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
    painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
}
