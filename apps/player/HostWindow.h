// The host window: plays the role of the web page that embeds the player.
#pragma once

#include <QMainWindow>

class QLabel;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const QString &source, QWidget *parent = nullptr);

private:
    QLabel *m_status = nullptr;
};
