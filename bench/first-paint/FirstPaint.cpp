// The bare Qt program of the start-up benchmark: one window-sized widget,
// shown, and the program ends once it has been painted. With --stay it ends
// only when its standard input does, as the player in script mode does, so
// that the benchmark can read what memory it held at its first paint.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class FirstPaint : public QWidget {
public:
    explicit FirstPaint(bool Stay) : FStay(Stay) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (FPainted)
            return;
        FPainted = true;
        std::printf("painted\n");
        std::fflush(stdout);
        if (!FStay) {
            QCoreApplication::exit(0);
            return;
        }
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, [input] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                QCoreApplication::exit(0);
            }
        });
    }

private:
    bool FStay;
    bool FPainted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint w(QCoreApplication::arguments().contains(QStringLiteral("--stay")));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
