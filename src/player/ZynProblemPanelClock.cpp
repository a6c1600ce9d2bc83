// The test clock's face in the problem panel's button bar: a clock icon and
// the time spent (or the limit) as a line of regular and bold runs. The
// assignment counts the time (AssignmentRun.cpp); the panel only shows it.
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "player/ZynProblemPanel.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int Regular = 0, Bold = 1;

std::shared_ptr<RichStyleSheet> clockStyles()
{
    auto sheet = std::make_shared<RichStyleSheet>();
    RichTextStyle regular = sheet->TextStyles.at(0);
    regular.FontName = QStringLiteral("Arial");
    regular.Size = 9;
    regular.Color = clBlack;
    regular.Bold = false;
    RichTextStyle bold = regular;
    bold.Bold = true;
    sheet->TextStyles = {regular, bold};
    return sheet;
}

} // namespace

// The clock icon: a dial with two hands, drawn here.
QPixmap TZynProblemPanel::ClockIcon()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return icon;
}

RichView *TZynProblemPanel::ClockText() const
{
    return FClockText;
}

void TZynProblemPanel::ShowTime(int Seconds)
{
    if (Seconds < 0 || !TestMode() || !HasItemSlots()) {
        delete FClockText.data();
        imgClock->hide();
        return;
    }
    imgClock->show();
    const AssignmentRun &run = Assignment();
    const int limit = run.TimeLimit(), spent = limit > 0 ? std::min(Seconds, limit) : Seconds;
    if (!FClockText) {
        auto *view = new RichView(clockStyles(), pnlNavigation);
        view->setObjectName(QStringLiteral("ClockText"));
        view->setFrameShape(QFrame::NoFrame);
        view->setFocusPolicy(Qt::NoFocus);
        view->setGeometry(34, 10, 155, 25);
        RichDocumentProperties &props = view->document().Properties;
        props.Color = fromQColor(pnlNavigation->palette().color(QPalette::Window));
        props.HScrollBarVisible = props.VScrollBarVisible = false;
        props.LeftMargin = props.RightMargin = props.TopMargin = props.BottomMargin = 0;
        // One line: the text never wraps in its narrow box.
        props.MinTextWidth = 1000;
        view->setHScrollBarVisible(false);
        view->setVScrollBarVisible(false);
        FClockText = view;
    }
    RichView &view = *FClockText;
    RichDocument &doc = view.document();
    doc.clear();
    const auto add = [&doc](const QString &Text, int Style) { doc.addText(Text, Style, doc.isEmpty() ? 0 : -1); };
    if (limit <= 0 && run.ShowTimeSpent()) {
        add(QStringLiteral("No Time Limit:  "), Regular);
        add(FormatTime(spent), Bold);
    } else if (limit <= 0) {
        add(QStringLiteral("No time limit"), Bold);
    } else if (run.ShowTimeSpent()) {
        add(FormatTime(spent), Bold);
        add(QStringLiteral(" of "), Regular);
        add(QString::number(limit / 60), Bold);
        add(QStringLiteral(" mins"), Regular);
    } else {
        add(QStringLiteral("Time Limit:  "), Regular);
        add(FormatTime(limit), Bold);
    }
    view.format();
    view.show();
    // The icon stands level with the line of text beside it.
    imgClock->move(imgClock->x(), view.y() + (view.documentHeight() - imgClock->height()) / 2);
}
