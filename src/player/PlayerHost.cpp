#include "player/PlayerHost.h"

#include "platform/KivApplication.h"
#include "player/HostWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

int RunPlayerHost(int argc, char **argv)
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
    QCommandLineOption homework(QStringLiteral("homework"),
                                QStringLiteral("Play the problem as a homework item (review data restores it)."));
    parser.addOption(homework);
    QCommandLineOption reviewData(QStringLiteral("review-data"),
                                  QStringLiteral("Read the review data from <file> when it exists and write it "
                                                 "there whenever the problem records."),
                                  QStringLiteral("file"));
    parser.addOption(reviewData);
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

    HostOptions options;
    options.Homework = parser.isSet(homework);
    options.ReviewDataFile = parser.value(reviewData);
    HostWindow window(source, options);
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
