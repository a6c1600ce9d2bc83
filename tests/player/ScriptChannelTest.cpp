// The script channel over a control playing a problem: requests by name and
// DISPID, one reply each, errors as replies, prompts that wait for their
// answer while other requests wait their turn, events and the key reply,
// and the window requests.
#include "engine/EngineTestSupport.h"
#include "platform/ManualClock.h"
#include "player/ScriptChannel.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The host of the channel's unit test: the control in a plain window.
class TestHost : public TScriptHost {
public:
    explicit TestHost(QWidget &Window, TTarnwellX &Control, ManualClock *Clock)
        : FWindow(Window), FControl(Control), FClock(Clock)
    {
    }
    QWidget *Window() override { return &FWindow; }
    void Advise(ITarnwellEvents *Sink) override { FControl.Advise(Sink); }
    bool AdvanceClock(qint64 Ms) override
    {
        if (!FClock)
            return false;
        FClock->Advance(Ms);
        return true;
    }
    void SetPrintFolder(const QString &Folder) override { PrintFolder = Folder; }
    void Quit() override { Quits++; }
    QString PrintFolder;
    int Quits = 0;

private:
    QWidget &FWindow;
    TTarnwellX &FControl;
    ManualClock *FClock;
};

struct Channel {
    explicit Channel(bool manual = true)
    {
        window.resize(1024, 768);
        control = new TTarnwellX(&window, manual ? &clock : nullptr);
        window.show();
        host = std::make_unique<TestHost>(window, *control, manual ? &clock : nullptr);
        channel = std::make_unique<TScriptChannel>(*control, *host, [this](const QByteArray &line) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // Every line is the very bytes Qt's writer makes of what it holds.
            EXPECT_EQ(QJsonDocument(o).toJson(QJsonDocument::Compact), line);
            out.append(o);
            if (Respond)
                Respond(o);
        });
        control->SetPrompt(channel.get());
        const QString url = QUrl::fromLocalFile(examplePath(QStringLiteral("price-elasticity.xml"))).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
    }
    ~Channel()
    {
        channel->SetUnattended(true);
        delete control;
        channel.reset();
    }
    // Feeds the lines and runs until Count more replies (or events) came.
    QList<QJsonObject> send(const QList<QByteArray> &lines, int count = -1)
    {
        const qsizetype start = out.size();
        for (const QByteArray &l : lines)
            channel->Feed(l);
        const qsizetype want = count < 0 ? lines.size() : count;
        for (int i = 0; i < 2000 && out.size() - start < want; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return out.mid(start);
    }
    QJsonObject one(const QByteArray &line) { return send({line}).value(0); }

    ManualClock clock;
    QWidget window;
    TTarnwellX *control;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TScriptChannel> channel;
    QList<QJsonObject> out;
    std::function<void(const QJsonObject &)> Respond;
};

} // namespace

TEST(ScriptChannel, EveryBadRequestGetsAnErrorReplyAndNothingElse)
{
    struct Case {
        const char *Line;
        const char *Error;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[1, 2]", "a request is a JSON object"},
        {R"({"op": "get", "name": "Source"})", "a request needs an \"id\""},
        {R"({"id": 1})", "a request needs an \"op\""},
        {R"({"id": 1, "op": "fly"})", "unknown op \"fly\""},
        {R"({"id": 1, "op": "get", "name": "Nothing"})", "no member named \"Nothing\""},
        {R"({"id": 1, "op": "get", "dispid": 999})", "no member with DISPID 999"},
        {R"({"id": 1, "op": "get"})", "get needs a \"name\" or a \"dispid\""},
        {R"({"id": 1, "op": "get", "name": "LoadProblem"})", "LoadProblem is a method, not a property"},
        {R"({"id": 1, "op": "call", "name": "Source"})", "Source is a property, not a method"},
        {R"({"id": 1, "op": "put", "name": "Version", "value": "2"})", "Version cannot be set"},
        {R"({"id": 1, "op": "put", "name": "TimeLimit", "value": "soon"})", "TimeLimit takes a value of type I4"},
        {R"({"id": 1, "op": "put", "name": "TimeLimit"})", "put needs a \"value\""},
        {R"({"id": 1, "op": "call", "name": "GetMedia", "args": ["video"]})", "GetMedia takes 2 argument(s), not 1"},
        {R"({"id": 1, "op": "call", "name": "PrintFull", "args": []})", "PrintFull takes 1 argument(s), not 0"},
        {R"({"id": 1, "op": "answer", "prompt": 7, "button": "OK"})", "no prompt 7 waits for an answer"},
        {R"({"id": 1, "op": "keyreply", "key": 65})", "no key event waits for a reply"},
        {R"({"id": 1, "op": "clock", "ms": -5})", "clock needs \"ms\""},
        {R"({"id": 1, "op": "clock", "ms": 1e15})", "clock needs \"ms\""},
        {R"({"id": 1, "op": "widget", "name": "nowhere"})", "no widget named \"nowhere\""},
        {R"({"id": 1, "op": "click", "x": 5000, "y": 1})", "(5000, 1) is outside the window"},
        {R"({"id": 1, "op": "key", "key": "Hyper"})", "unknown key \"Hyper\""},
        {R"({"id": 1, "op": "key", "text": "a", "modifiers": ["super"]})", "unknown modifier \"super\""},
        {R"({"id": 1, "op": "printdir"})", "printdir needs a \"path\""},
    };
    Channel c;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Line);
        const QList<QJsonObject> replies = c.send({k.Line});
        ASSERT_EQ(replies.size(), 1);
        EXPECT_FALSE(replies[0].value("ok").toBool(true));
        EXPECT_TRUE(replies[0].value("error").toString().contains(QLatin1String(k.Error),
                                                                    Qt::CaseInsensitive))
            << replies[0].value("error").toString().toStdString();
    }
    EXPECT_EQ(c.control->GetProblemState(), QStringLiteral("waitinginput")) << "nothing changed the problem";
}

TEST(ScriptChannel, MembersByNameInAnyCaseOrByDispIdWithValuesOfAnyForm)
{
    Channel c;
    EXPECT_EQ(c.one(R"({"id": "a", "op": "get", "name": "problemstate"})"),
              (QJsonObject{{"id", "a"}, {"ok", true}, {"result", "waitinginput"}}));
    EXPECT_EQ(c.one(R"({"id": 2, "op": "put", "dispid": 49, "value": "300"})").value("ok"), true);
    EXPECT_EQ(c.one(R"({"id": 3, "op": "get", "name": "TimeLimit"})").value("result"), 300);
    c.one(R"({"id": 4, "op": "put", "name": "ShowTime", "value": 1})");
    EXPECT_EQ(c.one(R"({"id": 5, "op": "get", "dispid": 48})").value("result"), true);
    EXPECT_EQ(c.one(R"({"id": 6, "op": "get", "dispid": -514})").value("result"), true) << "Enabled";
    EXPECT_EQ(c.one(R"({"id": 7, "op": "call", "name": "GetMediaCount", "args": ["video"]})").value("result"), 0);
    EXPECT_EQ(c.one(R"({"id": 8, "op": "call", "name": "getmeta", "args": ["nothing"]})").value("result"), "");
}

TEST(ScriptChannel, APromptWaitsForItsAnswerWhileLaterRequestsWaitTheirTurn)
{
    Channel c;
    c.one(R"({"id": 1, "op": "put", "name": "SubmitURL", "value": "http://127.0.0.1:1/post"})");
    int promptNo = 0;
    c.Respond = [&](const QJsonObject &o) {
        if (!o.contains("prompt"))
            return;
        promptNo = o.value("prompt").toInt();
        // A later request arrives first; the answer comes after it and
        // acts at once.
        QTimer::singleShot(0, [&c, n = promptNo] {
            c.channel->Feed(R"({"id": 3, "op": "get", "name": "SubmitURL"})");
            c.channel->Feed(QStringLiteral(R"({"id": 4, "op": "answer", "prompt": %1, "button": "ok"})")
                                .arg(n)
                                .toUtf8());
        });
    };
    const QList<QJsonObject> lines = c.send({R"({"id": 2, "op": "call", "name": "ShowVarList"})"}, 4);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], (QJsonObject{{"prompt", promptNo},
                                     {"kind", "error"},
                                     {"title", "Error"},
                                     {"text", "Answers can only be displayed during preview."},
                                     {"buttons", QJsonArray{"OK"}},
                                     {"default", "OK"}}));
    EXPECT_EQ(lines[1].value("id"), 4) << "the answer acts at once";
    EXPECT_EQ(lines[2].value("id"), 2) << "the call ends when its box was answered";
    EXPECT_EQ(lines[3].value("id"), 3) << "the request that came meanwhile runs after it";
}

TEST(ScriptChannel, EventsGoToTheAdvisedSinkAndTheKeyReplyReplacesTheKey)
{
    Channel c;
    const QList<QJsonObject> advised = c.send({R"({"id": 1, "op": "advise"})"}, 2);
    EXPECT_EQ(advised.value(0), (QJsonObject{{"event", "OnProblemLoaded"}, {"dispid", 4}, {"args", QJsonArray{}}}));
    EXPECT_EQ(advised.value(1).value("id"), 1);
    c.Respond = [&](const QJsonObject &o) {
        if (o.value("event") == QLatin1String("OnKeyPress"))
            QTimer::singleShot(0, [&c] { c.channel->Feed(R"({"id": 9, "op": "keyreply", "key": 55})"); });
    };
    const QList<QJsonObject> typed = c.send({R"({"id": 2, "op": "key", "text": "4", "name": "TarnwellX"})"}, 3);
    ASSERT_EQ(typed.size(), 3);
    EXPECT_EQ(typed[0], (QJsonObject{{"event", "OnKeyPress"}, {"dispid", 11}, {"args", QJsonArray{52}}}));
    EXPECT_EQ(typed[1].value("id"), 9);
    EXPECT_EQ(typed[2].value("id"), 2);
    c.Respond = nullptr;
    c.one(R"({"id": 3, "op": "unadvise"})");
    EXPECT_EQ(c.send({R"({"id": 4, "op": "call", "name": "StartOver"})"}).size(), 1) << "no events any more";
}

TEST(ScriptChannel, WindowRequestsReadAndDriveTheWindow)
{
    Channel c;
    const QJsonObject status = c.one(R"({"id": 1, "op": "widget", "name": "lblStatus"})").value("result").toObject();
    EXPECT_EQ(status.value("visible"), true);
    EXPECT_FALSE(status.value("text").toString().isEmpty());
    const QJsonObject shot = c.one(R"({"id": 2, "op": "snapshot"})").value("result").toObject();
    const QImage image =
        QImage::fromData(QByteArray::fromBase64(shot.value("png").toString().toLatin1()), "PNG");
    EXPECT_EQ(image.size(), QSize(1024, 768));
    EXPECT_TRUE(shot.value("text").toString().contains(QLatin1String("elasticity"), Qt::CaseInsensitive));
    // Compressed at the fastest level, the picture is the same.
    c.channel->SetSnapshotQuality(89);
    const QJsonObject fast = c.one(R"({"id": 20, "op": "snapshot"})").value("result").toObject();
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(fast.value("png").toString().toLatin1()), "PNG")
                  .convertToFormat(image.format()),
              image);
    EXPECT_EQ(c.one(R"({"id": 3, "op": "clock", "ms": 1000})").value("ok"), true);
    EXPECT_EQ(c.clock.NowMs(), 2000);
    c.one(R"({"id": 4, "op": "printdir", "path": "/tmp"})");
    EXPECT_EQ(c.host->PrintFolder, QStringLiteral("/tmp"));
    c.one(R"({"id": 5, "op": "quit"})");
    EXPECT_EQ(c.host->Quits, 1);
}

TEST(ScriptChannel, PrinterQuestionsPrintToNewPdfFilesInThePrintFolder)
{
    Channel c;
    QPrinter printer;
    EXPECT_FALSE(c.channel->ChoosePrinter(printer, PrinterQuestion::Print)) << "no folder: cancelled";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile taken(dir.filePath(QStringLiteral("print-1.pdf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    c.one(QStringLiteral(R"({"id": 1, "op": "printdir", "path": "%1"})").arg(dir.path()).toUtf8());
    const qsizetype before = c.out.size();
    ASSERT_TRUE(c.channel->ChoosePrinter(printer, PrinterQuestion::Print));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), dir.filePath(QStringLiteral("print-2.pdf"))) << "an existing file is kept";
    ASSERT_TRUE(c.channel->ChoosePrinter(printer, PrinterQuestion::Setup));
    EXPECT_EQ(printer.outputFileName(), dir.filePath(QStringLiteral("print-3.pdf")));
    ASSERT_EQ(c.out.size(), before + 2);
    EXPECT_EQ(c.out[before].value("printer").toString(), dir.filePath(QStringLiteral("print-2.pdf")));
    EXPECT_EQ(c.out[before].value("question").toString(), QStringLiteral("print"));
    EXPECT_EQ(c.out[before + 1].value("question").toString(), QStringLiteral("setup"));
}

TEST(ScriptChannel, TheSystemClockCannotBeMoved)
{
    Channel c(false);
    const QJsonObject r = c.one(R"({"id": 1, "op": "clock", "ms": 10})");
    EXPECT_EQ(r.value("ok"), false);
    EXPECT_TRUE(r.value("error").toString().contains(QLatin1String("--manual-clock")));
}
