#include "graphobjects/ZynGraphToolWindowMaker.h"

#include "graphobjects/frmDataGrapher.h"
#include "graphobjects/frmInteractions.h"

#include "platform/Color.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

std::unique_ptr<TZynToolWindow> TZynGraphToolWindowMaker::Create(TZynToolWindowKind Kind)
{
    switch (Kind) {
    case TZynToolWindowKind::GraphInteractions: return std::make_unique<TfrmInteractions>(Pacing);
    case TZynToolWindowKind::DataGrapher: return std::make_unique<TfrmDataGrapher>();
    }
    return nullptr;
}

void PlaceToolWindow(QWidget &Window, const QWidget *Control)
{
    if (!Control)
        return;
    QPoint at = Control->mapToGlobal(QPoint(0, Control->height())) + QPoint(0, 20);
    const QScreen *screen = Control->screen() ? Control->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = Window.frameGeometry().size();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    Window.move(at);
}

QVBoxLayout *SetUpToolWindow(QWidget &Window, const QString &Caption)
{
    Window.setWindowTitle(Caption);
    Window.setAutoFillBackground(true);
    QPalette pal = Window.palette();
    pal.setColor(QPalette::Window, toQColor(TColor(0xFFE0DF)));
    Window.setPalette(pal);
    auto *layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
