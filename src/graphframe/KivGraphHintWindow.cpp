/*
 * Measures, places and paints the hint text through one shared layout routine: CalcHintRect adds 3
 * * kInset to the width of the wrapped block, and activation and painting take the same amount off
 * again before they wrap, so the lines break alike.
 */
#include "graphframe/KivGraphHintWindow.h"

#include "platform/PanelWidget.h"
#include "platform/TextBlock.h"

#include <QPainter>

namespace {

// The text sits 2 pixels in; the window adds that much around it.
constexpr int kInset = 2;

} // namespace

TKivGraphHintWindow::TKivGraphHintWindow(FontMetrics &Metrics)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FMetrics(&Metrics)
{
    // Showing the hint must leave the active window, and so the keyboard focus, alone.
    setAttribute(Qt::WA_ShowWithoutActivating);
    FillBackground(*this, QColor(255, 255, 200));
}

TextBlock TKivGraphHintWindow::layout(const QString &Text, int MaxWidth) const
{
    // A window narrower than its insets would ask for a negative width; the clamp makes that 1.
    return LayoutTextBlock(*FMetrics, HintFont, Text, true, std::max(MaxWidth, 1));
}

int TKivGraphHintWindow::WidestLine(const QString &Hint) const
{
    return LayoutTextBlock(*FMetrics, HintFont, Hint, false, 0).Size.width();
}

QRect TKivGraphHintWindow::CalcHintRect(int MaxWidth, const QString &Hint) const
{
    const TextBlock block = layout(Hint, MaxWidth);
    return QRect(0, 0, block.Size.width() + 3 * kInset, block.Size.height() + 2 * kInset);
}

void TKivGraphHintWindow::ActivateHint(const QRect &Rect, const QString &Hint)
{
    FCaption = Hint;
    FLines = layout(Hint, Rect.width() - 3 * kInset).Lines;
    setGeometry(Rect);
    show();
    update();
}

void TKivGraphHintWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 200));
    painter.setFont(toQFont(HintFont));
    painter.setPen(toQColor(HintFont.Color));
    const TextBlock block = layout(FCaption, width() - 3 * kInset);
    const int textWidth = width() - 3 * kInset;
    for (int i = 0; i < block.Lines.size(); ++i) {
        // With a width of 106, textWidth is 100, and a line of 40 starts at 2 + 30 = 32.
        const int x = kInset + (textWidth - block.Widths[std::size_t(i)]) / 2;
        const int y = kInset + i * block.LineHeight + block.Ascent;
        painter.drawText(x, y, block.Lines[i]);
    }
}
