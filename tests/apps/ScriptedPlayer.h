// The player program as a page's script drives it: started with --script
// --manual-clock and private settings, requests written to its stdin, its
// replies, events, prompts and ready line read back.
#pragma once

#include "support/TestServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {


// The program on stdin and stdout: requests go out, replies, events,
// prompts and the ready line come back one per line.
class ScriptedPlayer {
public:
    // TimeOut: the download time-out of its settings (none: the default).
    ScriptedPlayer(const TestServer &Server, const QStringList &Arguments, int TimeOut = -1)
    {
        QDir().mkpath(FConfig.filePath(QStringLiteral("syrrix")));
        {
            QSettings s(FConfig.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("players/mathserver"), Server.MathServer());
            if (TimeOut >= 0)
                s.setValue(QStringLiteral("players/timeout"), TimeOut);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), FSystem.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Its temporary files go to a folder of its own, looked at after it ended.
        env.insert(QStringLiteral("TMPDIR"), FTemp.path());
        for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QLatin1String(v));
        FProcess.setProcessEnvironment(env);
        FProcess.start(QStringLiteral(TARNWELL_PLAYER_PROGRAM),
                       QStringList{QStringLiteral("--script"), QStringLiteral("--manual-clock")} + Arguments);
    }
    ~ScriptedPlayer()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    void Send(const QJsonObject &Line) { SendRaw(QJsonDocument(Line).toJson(QJsonDocument::Compact) + '\n'); }
    // Bytes as they stand, however many: written to the end.
    void SendRaw(const QByteArray &Bytes)
    {
        FProcess.write(Bytes);
        while (FProcess.bytesToWrite() > 0 && FProcess.waitForBytesWritten(60000)) {
        }
    }
    // Sends a request and waits for its reply; what came meanwhile is kept.
    QJsonObject Request(QJsonObject Line)
    {
        const int id = ++FNextId;
        Line.insert(QStringLiteral("id"), id);
        Send(Line);
        QJsonObject reply;
        if (!WaitFor([&](const QJsonObject &o) { return o.value("id").toInt(-1) == id; }, &reply))
            ADD_FAILURE() << "no reply to " << QJsonDocument(Line).toJson().toStdString() << "\nstderr: "
                          << FProcess.readAllStandardError().toStdString();
        return reply;
    }
    QJsonValue Result(const QJsonObject &Line)
    {
        const QJsonObject reply = Request(Line);
        EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
        return reply.value("result");
    }
    QJsonValue Get(const char *Name) { return Result({{"op", "get"}, {"name", Name}}); }
    QJsonValue Call(const char *Name, const QJsonArray &Args = {})
    {
        return Result({{"op", "call"}, {"name", Name}, {"args", Args}});
    }
    bool Visible(const char *Widget)
    {
        const QJsonObject r = Request({{"op", "widget"}, {"name", Widget}});
        return r.value("ok").toBool() && r.value("result").toObject().value("visible").toBool();
    }
    // Waits for a line Match accepts (lines seen before count once).
    bool WaitFor(const std::function<bool(const QJsonObject &)> &Match, QJsonObject *Found = nullptr,
                 int TimeoutMs = 60000)
    {
        QDeadlineTimer deadline(TimeoutMs);
        for (;;) {
            for (qsizetype i = 0; i < FLines.size(); ++i)
                if (Match(FLines[i])) {
                    if (Found)
                        *Found = FLines[i];
                    FLines.removeAt(i);
                    return true;
                }
            if (!readLine(deadline))
                return false;
        }
    }
    // Closes stdin and waits for the end; the exit code.
    int Finish()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(60000))
            return -1;
        while (FProcess.canReadLine())
            append(FProcess.readLine());
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    // Waits for the end with stdin still open (the program ends on its own);
    // the exit code.
    int WaitForEnd()
    {
        if (!FProcess.waitForFinished(60000))
            return -1;
        while (FProcess.canReadLine())
            append(FProcess.readLine());
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    // Whether the running program has a library loaded whose path holds Name.
    bool HasLoaded(const char *Name) const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(FProcess.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(Name);
    }
    // The running program (to signal it).
    QProcess &Process() { return FProcess; }
    QString TempFolder() const { return FTemp.path(); }
    QStringList TempFiles() const { return QDir(FTemp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // The program's private configuration folder.
    QString ConfigPath() const { return FConfig.path(); }
    const QList<QJsonObject> &Lines() const { return FLines; }
    QString Errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }
    // What came and was not taken, and stderr, for a failure's message.
    QString Dump()
    {
        QStringList lines;
        for (const QJsonObject &o : FLines)
            lines << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)).left(300);
        return lines.join('\n') + QStringLiteral("\nstderr: ") + Errors();
    }

private:
    bool readLine(const QDeadlineTimer &Deadline)
    {
        while (!FProcess.canReadLine()) {
            if (FProcess.state() == QProcess::NotRunning || Deadline.hasExpired())
                return false;
            FProcess.waitForReadyRead(int(std::clamp<qint64>(Deadline.remainingTime(), 1, 1000)));
        }
        append(FProcess.readLine());
        return true;
    }
    void append(const QByteArray &Line)
    {
        const QJsonObject o = QJsonDocument::fromJson(Line.trimmed()).object();
        if (!o.isEmpty())
            FLines.append(o);
    }

    QTemporaryDir FConfig, FSystem, FTemp;
    QProcess FProcess;
    QList<QJsonObject> FLines;
    int FNextId = 0;
};

// Sends a request and answers every box that comes before its reply with
// the box's default button (the texts are kept in Boxes). The reply.
inline QJsonObject act(ScriptedPlayer &P, QJsonObject Line, QStringList *Boxes = nullptr)
{
    static int next = 500000;
    const int id = ++next;
    Line.insert(QStringLiteral("id"), id);
    P.Send(Line);
    for (;;) {
        QJsonObject o;
        if (!P.WaitFor([&](const QJsonObject &l) { return l.contains("prompt") || l.value("id").toInt(-1) == id; },
                       &o)) {
            ADD_FAILURE() << "no reply to " << QJsonDocument(Line).toJson().toStdString() << P.Dump().toStdString();
            return {};
        }
        if (!o.contains("prompt")) {
            EXPECT_TRUE(o.value("ok").toBool()) << QJsonDocument(o).toJson().toStdString();
            return o;
        }
        if (Boxes)
            Boxes->append(o.value("text").toString());
        const QString button = o.value("default").toString().isEmpty()
                                   ? o.value("buttons").toArray().first().toString()
                                   : o.value("default").toString();
        P.Send({{"id", ++next}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
    }
}

// The score the last OnResultsPosted handed on, as text.
inline QString postedScore(ScriptedPlayer &P)
{
    QString last = QStringLiteral("(no event)");
    for (const QJsonObject &o : P.Lines())
        if (o.value("event") == QLatin1String("OnResultsPosted"))
            last = o.value("args").toArray().at(1).toVariant().toString();
    return last;
}

// An attribute of the review data's root, or "<none>".
inline QString reviewAttribute(ScriptedPlayer &P, const char *Name)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<kivxreviewdata[^>]*\\b%1=\"([^\"]*)\"").arg(QLatin1String(Name)))
            .match(P.Get("ReviewData").toString());
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// The lines of the program's stderr so far that start with Prefix.
inline QStringList linesStarting(const QString &Errors, const QString &Prefix)
{
    QStringList found;
    for (const QString &line : Errors.split(QLatin1Char('\n')))
        if (line.startsWith(Prefix))
            found.append(line.trimmed());
    return found;
}

// The text of a printed PDF file, laid out as on its pages.
inline QString pdfText(const QString &Path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool isReady(const QJsonObject &o)
{
    return o.value("ready").toBool();
}

// A key pressed where the keys are (or on the control Name); the boxes it
// opened, each answered with its default button, as Enter answers it.
inline QStringList pressKey(ScriptedPlayer &P, const char *Key, const QString &Name = {})
{
    QJsonObject line{{"op", "key"}, {"key", Key}};
    if (!Name.isEmpty())
        line.insert(QStringLiteral("name"), Name);
    QStringList boxes;
    act(P, line, &boxes);
    // A check the key asks for runs once the key is handled: a request
    // after it is answered only after its boxes.
    act(P, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
    return boxes;
}

// The names of the controls that hold the keys.
inline QStringList focusedNames(ScriptedPlayer &P)
{
    QStringList names;
    for (const QJsonValue &c : P.Result({{"op", "controls"}}).toArray())
        if (c.toObject().value("focused").toBool())
            names.append(c.toObject().value("name").toString());
    return names;
}

} // namespace
