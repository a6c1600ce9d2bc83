// The window that shows a package's sample problem ("Teach Me") in a second
// problem panel. It stays above the window of the panel that opened it, is
// not modal, and is reused by later sample requests until it is closed;
// closing frees it. Done in the inner panel closes it.
#pragma once

#include <QWidget>
#include <functional>

class QIODevice;
class QLabel;
class TZynProblemPanel;

class TfrmZynSample : public QWidget {
    Q_OBJECT

public:
    // Owner: the panel that asks for samples; the window sits above its
    // top-level window.
    explicit TfrmZynSample(QWidget *Owner);
    ~TfrmZynSample() override;

    QWidget *pnlTop = nullptr, *pnlRight = nullptr, *pnlMain = nullptr;
    QLabel *lblTitle = nullptr;
    TZynProblemPanel *Panel() const { return FPanel; }

    void SetTitle(const QString &Text);
    QString Title() const;
    void LoadFromStream(QIODevice &Stream);
    // Called after the window closed (before it is freed).
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    TZynProblemPanel *FPanel = nullptr;
};
