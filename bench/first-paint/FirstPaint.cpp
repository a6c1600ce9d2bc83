// The bare Qt program of the start-up benchmark: one window-sized widget,
// shown, and the program ends once it has been painted.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        std::printf("painted\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint w;
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
