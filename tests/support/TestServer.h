// The local test server (tests/support/test_server.py) driven from a test:
// started on 127.0.0.1 with a port the system picks, scripted through its
// stdin, its log read back as JSON objects. Waits are for the server's own
// lines (an event, not a span of time), bounded so a broken server fails the
// test instead of hanging it. The server runs --quiet: its events are read
// from its log, never from a pipe that fills while the test waits on the
// player (a full pipe held the server before its reply, and the player on
// its manual clock waited for ever).
#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

class TestServer {
public:
    // Serves the files under Root and the math server's canned answers.
    explicit TestServer(const QString &Root = fixturePath(QStringLiteral("mathserver")))
    {
        // No request of a test ever goes through a proxy.
        for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        FLog = FDir.filePath(QStringLiteral("requests.jsonl"));
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral("python3"),
                       {QStringLiteral(TARNWELL_SOURCE_DIR "/tests/support/test_server.py"), QStringLiteral("--root"),
                        Root, QStringLiteral("--log"), FLog, QStringLiteral("--answers"),
                        fixturePath(QStringLiteral("mathserver/answers.json")), QStringLiteral("--quiet")});
        // A busy machine takes its time to start Python.
        const QString first = readLine(60000);
        if (first.startsWith(QLatin1String("PORT ")))
            FPort = first.mid(5).toInt();
        EXPECT_GT(FPort, 0) << "the test server did not start: " << FProcess.readAllStandardError().toStdString();
    }

    ~TestServer()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.write("{\"cmd\": \"quit\"}\n");
            FProcess.closeWriteChannel();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    int Port() const { return FPort; }
    QString Url(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(Path); }
    QString MathServer() const { return Url(QStringLiteral("/mathserver/MathServ")); }
    const QString &LogFile() const { return FLog; }

    // Scripted replies of a path, one per attempt (the last repeats).
    void Route(const QString &Path, const QJsonArray &Attempts)
    {
        Command(QJsonObject{{"cmd", "route"}, {"path", Path}, {"attempts", Attempts}});
    }
    // Replies for the requests of a path whose query holds Query's values
    // (an assignment's item), counted apart from the path's other requests.
    void Route(const QString &Path, const QJsonObject &Query, const QJsonArray &Attempts)
    {
        Command(QJsonObject{{"cmd", "route"}, {"path", Path}, {"query", Query}, {"attempts", Attempts}});
    }
    void Release(const QString &Path) { Command(QJsonObject{{"cmd", "release"}, {"path", Path}}); }
    // The path takes result posts: "OK" unless routed otherwise, scrambled
    // bodies logged plain, the posts it took logged as accepted.
    void Results(const QString &Path) { Command(QJsonObject{{"cmd", "results"}, {"path", Path}}); }
    // A seeded random Share of the path's requests fails, each in one of the
    // server's ways (a held reply among them).
    void Faults(const QString &Path, int Seed, double Share)
    {
        Command(QJsonObject{{"cmd", "faults"}, {"path", Path}, {"seed", Seed}, {"share", Share}});
    }
    void Clear() { Command(QJsonObject{{"cmd", "clear"}}); }

    // The logged requests (completed ones), oldest first.
    QList<QJsonObject> Requests(const QString &Path = QString()) const
    {
        return Logged(QStringLiteral("request"), Path);
    }
    // The result posts the server took (their "OK" went out in full).
    QList<QJsonObject> Accepted(const QString &Path = QString()) const
    {
        return Logged(QStringLiteral("accepted"), Path);
    }
    // The accepted posts once there are at least Count of them (or after
    // TimeoutMs): the server logs a post as accepted when its reply went out
    // in full, which can be a moment after the player has read that reply.
    QList<QJsonObject> AcceptedAtLeast(qsizetype Count, int TimeoutMs = 10000, const QString &Path = QString()) const
    {
        return AcceptedWhen(Path, [Count](const QList<QJsonObject> &accepted) { return accepted.size() >= Count; },
                            TimeoutMs);
    }
    // The accepted posts of Path once Done finds them complete (or after
    // TimeoutMs), for the same reason.
    QList<QJsonObject> AcceptedWhen(const QString &Path, const std::function<bool(const QList<QJsonObject> &)> &Done,
                                    int TimeoutMs = 10000) const
    {
        QDeadlineTimer deadline(TimeoutMs);
        QList<QJsonObject> accepted = Accepted(Path);
        while (!Done(accepted) && !deadline.hasExpired()) {
            QThread::msleep(10);
            accepted = Accepted(Path);
        }
        return accepted;
    }
    QList<QJsonObject> Logged(const QString &Event, const QString &Path) const
    {
        QList<QJsonObject> result;
        QFile f(FLog);
        if (!f.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QLatin1String("event")).toString() == Event
                && (Path.isEmpty() || o.value(QLatin1String("path")).toString() == Path))
                result.append(o);
        }
        return result;
    }
    // The held replies announced so far, without waiting (from a timer
    // while the player waits).
    int HeldSoFar()
    {
        readEvents();
        return FHeld;
    }

    // Waits for an event of the server that Match accepts (events seen
    // before count too); false after TimeoutMs without one.
    bool WaitForEvent(const std::function<bool(const QJsonObject &)> &Match, int TimeoutMs = 10000)
    {
        QDeadlineTimer deadline(TimeoutMs);
        for (qsizetype seen = 0;;) {
            readEvents();
            for (; seen < FEvents.size(); ++seen)
                if (Match(FEvents[seen]))
                    return true;
            if (deadline.hasExpired() || FProcess.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(10);
        }
    }

    // The requests the server took and has not answered (no end, its
    // connection still open) for at least OlderThanMs: a request on a
    // connection waits for the one before it, so each connection has one
    // at most.
    QList<QJsonObject> Unanswered(int OlderThanMs)
    {
        readEvents();
        const double before = double(QDateTime::currentMSecsSinceEpoch() - OlderThanMs) / 1000;
        QList<QJsonObject> found;
        for (const QJsonObject &r : std::as_const(FOpen))
            if (r.value(QLatin1String("start")).toDouble() <= before)
                found.append(r);
        return found;
    }
    // A request as a failure names it.
    static QString Named(const QJsonObject &Request)
    {
        const QString query = Request.value(QLatin1String("query")).toString();
        return Request.value(QLatin1String("method")).toString() + QLatin1Char(' ')
             + Request.value(QLatin1String("path")).toString() + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    }

    QProcess &Process() { return FProcess; }

private:
    void Command(const QJsonObject &Cmd)
    {
        FProcess.write(QJsonDocument(Cmd).toJson(QJsonDocument::Compact) + '\n');
        const QString expected = QStringLiteral("OK %1").arg(++FCommands);
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (FOk.contains(expected))
                return;
            if (readLine(int(deadline.remainingTime())).isNull())
                break;
        }
        ADD_FAILURE() << "the test server did not take " << QJsonDocument(Cmd).toJson().toStdString();
    }

    // The log's events written since the last look (its last line only
    // once it is whole), with the held replies counted and the requests
    // not yet answered kept by connection.
    void readEvents()
    {
        QFile f(FLog);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(FLogRead))
            return;
        const QByteArray fresh = f.readAll();
        const qsizetype whole = fresh.lastIndexOf('\n') + 1;
        FLogRead += whole;
        for (const QByteArray &line : fresh.left(whole).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            FEvents.append(e);
            const QString event = e.value(QLatin1String("event")).toString();
            const int conn = e.value(QLatin1String("conn")).toInt();
            FHeld += event == QLatin1String("held");
            if (event == QLatin1String("request"))
                FOpen.insert(conn, e);
            else if (event == QLatin1String("end") || event == QLatin1String("closed"))
                FOpen.remove(conn);
        }
    }

    // One line of stdout (the answers to commands); null when none came
    // in time.
    QString readLine(int TimeoutMs)
    {
        QDeadlineTimer deadline(std::max(TimeoutMs, 0));
        while (!FProcess.canReadLine()) {
            if (FProcess.state() == QProcess::NotRunning || deadline.hasExpired()
                || !FProcess.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                if (!FProcess.canReadLine())
                    return QString();
        }
        const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
        if (line.startsWith(QLatin1String("OK ")))
            FOk.append(line);
        return line;
    }

    QTemporaryDir FDir;
    QString FLog;
    QProcess FProcess;
    int FPort = 0;
    int FCommands = 0;
    int FHeld = 0;
    QStringList FOk;
    QList<QJsonObject> FEvents;
    qint64 FLogRead = 0;
    QMap<int, QJsonObject> FOpen;
};
