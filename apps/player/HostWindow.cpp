#include "HostWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

HostWindow::HostWindow(const QString &source, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(source.isEmpty() ? QStringLiteral("Tarnwell")
                                    : QStringLiteral("Tarnwell - %1").arg(QFileInfo(source).fileName()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_status = new QLabel(central);
    m_status->setWordWrap(true);
    m_status->setText(source.isEmpty()
                          ? tr("No problem is open.")
                          : tr("This build cannot play problems yet: %1").arg(source));
    layout->addWidget(m_status);
    setCentralWidget(central);
    resize(800, 600);
}
