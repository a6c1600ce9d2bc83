#include "player/PlayerHost.h"

#include "engine/ZynProblem.h"
#include "platform/KivApplication.h"
#include "player/PlayerWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>

int RunPlayerHost(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    TKivApplication::Start();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays Tarnwell problems."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("problem"),
                                 QStringLiteral("A problem document (XML, root \"zyn\") or package (zip); relative to the current folder."));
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
        std::fprintf(stderr, "player: give at most one problem\n");
        return 2;
    }
    int quitMs = -1;
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        quitMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || quitMs < 0) {
            std::fprintf(stderr, "player: --quit-after needs a number of milliseconds\n");
            return 2;
        }
    }
    // Relative paths are the caller's: they are taken against the folder the
    // player was started in.
    const QString source = args.isEmpty() ? QString() : QFileInfo(args.first()).absoluteFilePath();
    if (!source.isEmpty()) {
        const QFileInfo info(source);
        if (!info.exists()) {
            std::fprintf(stderr, "player: no such file: %s\n", qPrintable(args.first()));
            return 2;
        }
        if (!info.isFile()) {
            std::fprintf(stderr, "player: not a file: %s\n", qPrintable(args.first()));
            return 2;
        }
    }

    PlayerOptions options;
    options.Homework = parser.isSet(homework);
    if (parser.isSet(reviewData))
        options.ReviewDataFile = QFileInfo(parser.value(reviewData)).absoluteFilePath();
    // The time limit runs from the start, whatever the load does.
    // The load may handle events while it waits for a server, so the time
    // can run out before the event loop starts; quitting does nothing then,
    // and the loop is not started at all.
    std::unique_ptr<PlayerWindow> window;
    bool timeUp = false;
    if (quitMs >= 0)
        QTimer::singleShot(quitMs, &app, [&window, &timeUp] {
            timeUp = true;
            if (window)
                window->close();
            QCoreApplication::quit();
        });
    window = std::make_unique<PlayerWindow>(source, options);
    window->show();
    const int code = timeUp ? 0 : app.exec();
    // The problem's debug log (what authors read to find a failing object)
    // goes to stderr, as the program has no inspector to show it yet.
    if (const TZynProblem *problem = window->problem())
        for (const QString &line : problem->Log())
            std::fprintf(stderr, "log: %s\n", qPrintable(line));
    // A problem that could not be shown is a failed run, with or without a
    // time limit.
    const bool failed = !source.isEmpty() && !window->displayed();
    window.reset();
    return failed ? 1 : code;
}
