// Tarnwell player host: opens a problem document or page in a window.
#include "HostWindow.h"
#include "utils/KivApplication.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    TKivApplication::Start();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays Tarnwell problems."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("problem-or-page"),
                                 QStringLiteral("A problem document or a page that embeds the player."));
    QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                 QStringLiteral("Close the window after <ms> milliseconds (for scripted runs)."),
                                 QStringLiteral("ms"));
    parser.addOption(quitAfter);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() > 1) {
        std::fprintf(stderr, "player: give at most one problem or page\n");
        return 2;
    }
    const QString source = args.value(0);
    if (!source.isEmpty() && !QFileInfo::exists(source)) {
        std::fprintf(stderr, "player: no such file: %s\n", qPrintable(source));
        return 2;
    }

    HostWindow window(source);
    window.show();

    if (parser.isSet(quitAfter)) {
        bool ok = false;
        const int ms = parser.value(quitAfter).toInt(&ok);
        if (!ok || ms < 0) {
            std::fprintf(stderr, "player: --quit-after needs a number of milliseconds\n");
            return 2;
        }
        QTimer::singleShot(ms, &window, &QWidget::close);
    }
    return app.exec();
}
