// The script channel over a control playing a problem: requests by name and
// DISPID, one reply each, errors as replies, prompts that wait for their
// answer while other requests wait their turn, events and the key reply,
// and the window requests.
#include "engine/EngineTestSupport.h"
#include "platform/ManualClock.h"
#include "platform/PagePrinter.h"
#include "player/ScriptChannel.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The host of the channel's unit test: the control in a plain window.
class TestHost : public TScriptHost {
public:
    // A null Clock stands for a control that runs on the system clock: HasManualClock then says
    // false and AdvanceClock refuses. The window, control and clock are borrowed from the Channel
    // that makes the host.
    explicit TestHost(QWidget &Window, TTarnwellX &Control, ManualClock *Clock)
        : FWindow(Window), FControl(Control), FClock(Clock)
    {
    }
    QWidget *Window() override { return &FWindow; }
    void Advise(ITarnwellEvents *Sink) override { FControl.Advise(Sink); }
    bool HasManualClock() override { return FClock != nullptr; }
    bool AdvanceClock(qint64 Ms) override
    {
        // Refuses without touching anything when there is no clock to move; with one, the time
        // moves by Ms at once and no real time passes.
        if (!FClock)
            return false;
        FClock->Advance(Ms);
        return true;
    }
    // The folder is kept for the test to read back and nothing is written there, so a test can
    // name a real folder such as /tmp without leaving files in it.
    void SetPrintFolder(const QString &Folder) override { PrintFolder = Folder; }
    // Counted instead of ending the program, so the test goes on and can check that one quit
    // request arrived once.
    void Quit() override { Quits++; }
    QString PrintFolder;
    int Quits = 0;

private:
    QWidget &FWindow;
    TTarnwellX &FControl;
    ManualClock *FClock;
};

// One control playing an example problem, with its host and its channel. Requests go in through
// Feed, and each line the channel writes is parsed, kept in out and then handed to Respond. All of
// it runs on one thread, so work that is posted for later happens while send or result turns the
// event loop.
struct Channel {
    explicit Channel(bool manual = true, const char *example = "price-elasticity.xml")
    {
        // A fixed size, which the tests rely on: the snapshot is compared with 1024 by 768, and a
        // click at (5000, 1) has to fall outside the window.
        window.resize(1024, 768);
        // The same flag picks the clock for the control here and for the host below, so the two
        // agree on whether time can be moved. The control is a child of the window.
        control = new TTarnwellX(&window, manual ? &clock : nullptr);
        window.show();
        host = std::make_unique<TestHost>(window, *control, manual ? &clock : nullptr);
        // The writer runs inside the channel, at the moment it writes a line. A handler in Respond
        // that wants to feed a request therefore posts it with a zero timer, so that the feed
        // starts after the write has returned.
        channel = std::make_unique<TScriptChannel>(*control, *host, [this](const QByteArray &line) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // Every line is the very bytes Qt's writer makes of what it holds.
            EXPECT_EQ(QJsonDocument(o).toJson(QJsonDocument::Compact), line);
            // Kept before Respond sees it, so out holds the lines in the order they were written
            // even when the handler leads to more of them.
            out.append(o);
            if (Respond)
                Respond(o);
        });
        // The channel becomes the control's prompt before the source is set, so a question raised
        // while the problem loads would already go out as a line.
        control->SetPrompt(channel.get());
        const QString url = QUrl::fromLocalFile(examplePath(QLatin1String(example))).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
    }
    ~Channel()
    {
        // The order matters. The control goes while the channel it uses as its prompt still
        // exists, and the channel goes while out and Respond, which its writer uses, are still
        // there. Left to the members' own destruction, out and Respond would go first, then the
        // channel, and the control last, with its window.
        channel->SetUnattended(true);
        delete control;
        channel.reset();
    }
    // Feeds the lines and runs until Count more replies (or events) came.
    QList<QJsonObject> send(const QList<QByteArray> &lines, int count = -1)
    {
        // Marks where this call's lines begin, so that lines left from earlier requests are not
        // returned again.
        const qsizetype start = out.size();
        for (const QByteArray &l : lines)
            channel->Feed(l);
        // Without a Count, one line is expected for each request. A request that also brings
        // prompts or events needs its own total: a call that opens one box and is answered by a
        // request gives three lines, the prompt and two replies.
        const qsizetype want = count < 0 ? lines.size() : count;
        // Bounded by rounds, so a reply that does not come ends the wait instead of hanging the
        // test. The list is then shorter than wanted, or longer when one round brings several
        // lines, which is why callers check its size.
        for (int i = 0; i < 2000 && out.size() - start < want; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return out.mid(start);
    }
    // Takes the first line that comes, whatever it is, or an empty object when none does. Where a
    // prompt or an event may come before the reply, use result, which looks for the id.
    QJsonObject one(const QByteArray &line) { return send({line}).value(0); }
    // The reply's result of a request that must succeed.
    QJsonValue result(const QByteArray &line)
    {
        // The reply to this request: prompts and events may come first.
        const QJsonValue id = QJsonDocument::fromJson(line).object().value("id");
        // The search starts at the lines written from here on, so an id may be used again: listed
        // sends 0 each time, and an older reply with the same id is not mistaken for this one.
        const qsizetype start = out.size();
        channel->Feed(line);
        QJsonObject r;
        for (int i = 0; i < 2000 && r.isEmpty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // A reply is a line with both the request's id and an "ok". Prompt and event lines
            // have no "ok", so they are passed over here and stay in out for the test to look at.
            for (qsizetype k = start; k < out.size() && r.isEmpty(); ++k)
                if (out[k].value("id") == id && out[k].contains("ok"))
                    r = out[k];
        }
        // A refused request, or one with no reply after all the rounds, fails here but does not
        // stop the test. The value returned is then undefined, which reads as an empty object, an
        // empty text or 0 further on.
        EXPECT_EQ(r.value("ok"), true) << line.toStdString() << ": " << r.value("error").toString().toStdString();
        return r.value("result");
    }
    // The listed control of a name (an empty object when none is).
    QJsonObject listed(const QString &name)
    {
        const QJsonArray all =
            result(QJsonDocument(QJsonObject{{"id", 0}, {"op", "controls"}, {"name", name}}).toJson(QJsonDocument::Compact))
                .toArray();
        EXPECT_LE(all.size(), 1) << name.toStdString();
        // The first value of an empty array is undefined, and its object is empty. A caller can
        // therefore ask isEmpty to learn that a control is not listed, as is done for a closed
        // list.
        return all.first().toObject();
    }
    // Every prompt is answered with its default button as it comes.
    void answerPrompts()
    {
        // Takes the place of any handler set before. Lines without a "prompt" are replies and
        // events and need no answer.
        Respond = [this](const QJsonObject &o) {
            if (!o.contains("prompt"))
                return;
            // The number and the button are taken from the prompt line itself, so this works for a
            // box of any kind: one whose default is OK is answered with OK, whatever its text
            // says.
            const QByteArray answer = QJsonDocument(QJsonObject{{"id", "prompt"},
                                                                 {"op", "answer"},
                                                                 {"prompt", o.value("prompt")},
                                                                 {"button", o.value("default")}})
                                          .toJson(QJsonDocument::Compact);
            QTimer::singleShot(0, [this, answer] { channel->Feed(answer); });
        };
    }

    // Declared before the window and so destroyed after it, since the control and the host are
    // given its address.
    ManualClock clock;
    QWidget window;
    // A plain pointer, because the control belongs to the window as its child. The destructor
    // deletes it earlier, while the prompt it was given is still there.
    TTarnwellX *control;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TScriptChannel> channel;
    // Grows for the life of the channel and is not cleared, so counts made over the whole of it,
    // as promptCount does, are running totals.
    QList<QJsonObject> out;
    // Called with each line after it is kept; empty means nobody listens. A test whose handler
    // refers to its own local variables sets it back to nullptr when it is done with them.
    std::function<void(const QJsonObject &)> Respond;
};

} // namespace

// One channel serves all the cases, so a bad request that left something behind would show in a
// later case or in the problem's state at the end.
TEST(ScriptChannel, EveryBadRequestGetsAnErrorReplyAndNothingElse)
{
    struct Case {
        const char *Line;
        // A part of the error text, compared without regard to case, so the reply may say more
        // around it.
        const char *Error;
    };
    // The cases go from the form of the line, through the id and the op, to the arguments. A line
    // that is not JSON, or has no id, still gets a reply. The clock is tried on both sides of its
    // range: -5 and 1e15 bring the same error.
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
        {R"({"id": 1, "op": "put", "name": "TimeLimit", "value": "soon"})", "TimeLimit takes a whole number, not \"soon\""},
        {R"({"id": 1, "op": "put", "name": "TimeLimit"})", "put needs \"value\": a text, a number, true or false"},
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
        {R"({"id": 1, "op": "printdir"})", "printdir needs \"path\": a text"},
    };
    Channel c;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Line);
        // Waits for one line and returns all that have come, so the size check also catches a
        // request that writes an event or a prompt besides its error.
        const QList<QJsonObject> replies = c.send({k.Line});
        ASSERT_EQ(replies.size(), 1);
        // The default of true makes a reply without an "ok" fail too, rather than pass as a
        // refusal.
        EXPECT_FALSE(replies[0].value("ok").toBool(true));
        EXPECT_TRUE(replies[0].value("error").toString().contains(QLatin1String(k.Error),
                                                                    Qt::CaseInsensitive))
            << replies[0].value("error").toString().toStdString();
    }
    // The example starts in this state, so none of the refused requests may have answered, checked
    // or replaced the problem.
    EXPECT_EQ(c.control->GetProblemState(), QStringLiteral("waitinginput")) << "nothing changed the problem";
}

// The README's table of requests is the channel's own list: a request the
// channel takes that the table leaves out, or a row for one it does not
// take, fails here. Each row's example is a request of its row.
TEST(ScriptChannel, TheReadmesTableListsEveryRequestTheChannelTakes)
{
    QFile file(QStringLiteral(TARNWELL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The heading has to be a whole line of its own, exactly as written here; a heading with more
    // text on its line is not found, and the test stops at the next check.
    const qsizetype start = lines.indexOf(QStringLiteral("### The script channel"));
    ASSERT_GE(start, 0) << "the README has no section \"The script channel\"";
    // A row is the op in backquotes, a cell of free text, and an example in braces and backquotes
    // that ends the line. The table's heading and its line of dashes do not match and are skipped.
    // A request whose row is written another way is skipped too, and then shows up as not listed
    // in the comparison below.
    static const QRegularExpression row(QStringLiteral("^\\| `([a-z]+)` \\|.*\\| `(\\{.*\\})` \\|$"));
    QStringList listed;
    // The section ends at the next line that starts with a hash sign, so tables further down the
    // README are not read.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1Char('#')); ++i) {
        const QRegularExpressionMatch m = row.match(lines[i]);
        if (!m.hasMatch())
            continue;
        listed.append(m.captured(1));
        QJsonParseError error;
        // Each example has to parse, name the op of its own row and carry an id, so that a reader
        // can send it as it stands.
        const QJsonObject example = QJsonDocument::fromJson(m.captured(2).toUtf8(), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << m.captured(2).toStdString();
        EXPECT_EQ(example.value("op").toString(), m.captured(1)) << m.captured(2).toStdString();
        EXPECT_TRUE(example.contains("id")) << m.captured(2).toStdString();
    }
    QStringList taken = TScriptChannel::RequestNames();
    // A set drops repeated names, so it is smaller than the list when a request has two rows. The
    // comparison below would fail as well, but would not say why.
    EXPECT_EQ(listed.size(), QSet<QString>(listed.begin(), listed.end()).size()) << "a request listed twice";
    // Both lists are sorted, so the README is free to put its rows in any order.
    listed.sort();
    taken.sort();
    EXPECT_EQ(listed, taken) << "README: " << listed.join(' ').toStdString()
                             << "\nchannel: " << taken.join(' ').toStdString();

    // What the list does not hold the channel refuses.
    Channel c;
    const QJsonObject refused = c.one(R"({"id": 1, "op": "drive"})");
    EXPECT_EQ(refused.value("error").toString(), QStringLiteral("unknown op \"drive\""));
}

// The README's example of put sets the banner's title, and a page that sets
// it sees it at once: the banner shows it before any other load.
TEST(ScriptChannel, TheReadmesPutOfTheBannerTitleShowsAtOnce)
{
    QFile file(QStringLiteral(TARNWELL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole README is searched as one text here, so the multiline option is needed for the
    // anchors to match at each line instead of at the ends of the file.
    static const QRegularExpression row(QStringLiteral("^\\| `put` \\|.*\\| `(\\{.*\\})` \\|$"),
                                        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = row.match(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(m.hasMatch()) << "the README's table has no example of put";
    const QJsonObject example = QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
    // The rest of the test reads the banner, so it has a meaning only while the README's example
    // sets this property.
    ASSERT_EQ(example.value("name"), QStringLiteral("BannerTitle")) << m.captured(1).toStdString();
    const QString title = example.value("value").toString();
    ASSERT_FALSE(title.isEmpty());

    Channel c;
    // Read anew at each call through the widget request, which reports what the label shows now
    // rather than the property's value.
    const auto banner = [&c] {
        return c.result(R"({"id": "b", "op": "widget", "name": "lblBanner"})").toObject();
    };
    // The title must not be there yet, or the check after the put would pass without the put
    // having done anything.
    ASSERT_NE(banner().value("text"), title);
    // The example is sent just as the README has it, so this also shows that the documented
    // request works.
    EXPECT_EQ(c.one(m.captured(1).toUtf8()).value("ok"), true);
    EXPECT_EQ(banner().value("text"), title);
    EXPECT_TRUE(banner().value("visible").toBool());
    EXPECT_EQ(c.one(R"({"id": 3, "op": "get", "name": "BannerTitle"})").value("result"), title);
    // The bar makes room for a longer title.
    const QString longer = title + QStringLiteral(": prices, costs and the break-even quantity of a firm");
    c.one(QJsonDocument(QJsonObject{{"id", 4}, {"op", "put"}, {"name", "BannerTitle"}, {"value", longer}})
              .toJson(QJsonDocument::Compact));
    const QJsonObject shown = banner();
    EXPECT_EQ(shown.value("text"), longer);
    // Found in the window directly, because the check needs the label's size hint, the width its
    // whole text asks for. A label narrower than that would cut the title.
    auto *panel = c.window.findChild<QLabel *>(QStringLiteral("lblBanner"));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), panel->sizeHint().width()) << "the title is cut";
}

// The put and get pairs cross the two ways of naming a member: TimeLimit is set by DISPID 49 and
// read by name, ShowTime is set by name and read by DISPID 48. A wrong number in the table of
// members would show in either pair.
TEST(ScriptChannel, MembersByNameInAnyCaseOrByDispIdWithValuesOfAnyForm)
{
    Channel c;
    // The whole reply is compared, so the id has to come back as the text it was sent as, and no
    // other key may be added.
    EXPECT_EQ(c.one(R"({"id": "a", "op": "get", "name": "problemstate"})"),
              (QJsonObject{{"id", "a"}, {"ok", true}, {"result", "waitinginput"}}));
    // A number sent as text is converted to the property's type: "300" goes in and the number 300
    // is read back. In the same way the 1 put into ShowTime is read back as true.
    EXPECT_EQ(c.one(R"({"id": 2, "op": "put", "dispid": 49, "value": "300"})").value("ok"), true);
    EXPECT_EQ(c.one(R"({"id": 3, "op": "get", "name": "TimeLimit"})").value("result"), 300);
    c.one(R"({"id": 4, "op": "put", "name": "ShowTime", "value": 1})");
    EXPECT_EQ(c.one(R"({"id": 5, "op": "get", "dispid": 48})").value("result"), true);
    // Standard members have negative DISPIDs, so the sign must be kept when the request is read.
    EXPECT_EQ(c.one(R"({"id": 6, "op": "get", "dispid": -514})").value("result"), true) << "Enabled";
    EXPECT_EQ(c.one(R"({"id": 7, "op": "call", "name": "GetMediaCount", "args": ["video"]})").value("result"), 0);
    // A name the problem has no entry for gives an empty text and not an error.
    EXPECT_EQ(c.one(R"({"id": 8, "op": "call", "name": "getmeta", "args": ["nothing"]})").value("result"), "");
}

// Three requests are under way at once. The call opens a box and cannot end, the get that follows
// is held back, and the answer is taken out of turn, since it alone can let the call go on.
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
            // Fed first on purpose. If requests were handled strictly in order, this one would
            // wait for the call, the answer behind it would wait too, and the box would stay open.
            c.channel->Feed(R"({"id": 3, "op": "get", "name": "SubmitURL"})");
            // The prompt line lists the button as OK; sent as "ok" it is accepted too, so the case
            // of a button's name does not matter.
            c.channel->Feed(QStringLiteral(R"({"id": 4, "op": "answer", "prompt": %1, "button": "ok"})")
                                .arg(n)
                                .toUtf8());
        });
    };
    // One line is fed here and two by Respond, so four lines are due: the prompt and a reply for
    // each of the three requests.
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
    // The problem was loaded before anybody listened, so advise hands on OnProblemLoaded now,
    // ahead of its own reply: two lines for one request.
    const QList<QJsonObject> advised = c.send({R"({"id": 1, "op": "advise"})"}, 2);
    EXPECT_EQ(advised.value(0), (QJsonObject{{"event", "OnProblemLoaded"}, {"dispid", 4}, {"args", QJsonArray{}}}));
    EXPECT_EQ(advised.value(1).value("id"), 1);
    // The key event holds the typing up until a keyreply comes. It names 55, the code of "7",
    // although "4" was typed.
    c.Respond = [&](const QJsonObject &o) {
        if (o.value("event") == QLatin1String("OnKeyPress"))
            QTimer::singleShot(0, [&c] { c.channel->Feed(R"({"id": 9, "op": "keyreply", "key": 55})"); });
    };
    // Three lines in a fixed order: the event with 52, the code of "4", then the reply to the
    // keyreply, and last the reply to the key request, which could not end before the event was
    // answered.
    const QList<QJsonObject> typed = c.send({R"({"id": 2, "op": "key", "text": "4", "name": "TarnwellX"})"}, 3);
    ASSERT_EQ(typed.size(), 3);
    EXPECT_EQ(typed[0], (QJsonObject{{"event", "OnKeyPress"}, {"dispid", 11}, {"args", QJsonArray{52}}}));
    EXPECT_EQ(typed[1].value("id"), 9);
    EXPECT_EQ(typed[2].value("id"), 2);
    c.Respond = nullptr;
    c.one(R"({"id": 3, "op": "unadvise"})");
    // One line means the reply alone. While advised, a call that starts the problem over could
    // bring event lines with it.
    EXPECT_EQ(c.send({R"({"id": 4, "op": "call", "name": "StartOver"})"}).size(), 1) << "no events any more";
}

TEST(ScriptChannel, WindowRequestsReadAndDriveTheWindow)
{
    Channel c;
    const QJsonObject status = c.one(R"({"id": 1, "op": "widget", "name": "lblStatus"})").value("result").toObject();
    EXPECT_EQ(status.value("visible"), true);
    EXPECT_FALSE(status.value("text").toString().isEmpty());
    const QJsonObject shot = c.one(R"({"id": 2, "op": "snapshot"})").value("result").toObject();
    // The picture travels as base64 text inside the JSON reply and is decoded here to show that it
    // is a whole PNG, of the window's full size.
    const QImage image =
        QImage::fromData(QByteArray::fromBase64(shot.value("png").toString().toLatin1()), "PNG");
    EXPECT_EQ(image.size(), QSize(1024, 768));
    EXPECT_TRUE(shot.value("text").toString().contains(QLatin1String("elasticity"), Qt::CaseInsensitive));
    // Compressed at the fastest level, the picture is the same.
    c.channel->SetSnapshotQuality(89);
    const QJsonObject fast = c.one(R"({"id": 20, "op": "snapshot"})").value("result").toObject();
    // Two images of different pixel formats do not compare equal, so the second is brought to the
    // first one's format and the comparison is about the pixels.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(fast.value("png").toString().toLatin1()), "PNG")
                  .convertToFormat(image.format()),
              image);
    EXPECT_EQ(c.one(R"({"id": 3, "op": "clock", "ms": 1000})").value("ok"), true);
    // The clock stood at 1000 before the request, and 1000 more makes 2000.
    EXPECT_EQ(c.clock.NowMs(), 2000);
    c.one(R"({"id": 4, "op": "printdir", "path": "/tmp"})");
    EXPECT_EQ(c.host->PrintFolder, QStringLiteral("/tmp"));
    c.one(R"({"id": 5, "op": "quit"})");
    EXPECT_EQ(c.host->Quits, 1);
}

// The channel is asked directly, as a control would ask its prompt, with a printer made by the
// test. Nothing is printed; what counts is whether the question is accepted and which file name
// the printer is given.
TEST(ScriptChannel, PrinterQuestionsPrintToNewPdfFilesInThePrintFolder)
{
    Channel c;
    const std::unique_ptr<PagePrinter> made = CreatePagePrinter();
    PagePrinter &printer = *made;
    EXPECT_FALSE(c.channel->ChoosePrinter(printer, PrinterQuestion::Print)) << "no folder: cancelled";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty file that already has the first name. The next free name has to be chosen, so that
    // a new print cannot overwrite an older one.
    QFile taken(dir.filePath(QStringLiteral("print-1.pdf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    c.one(QStringLiteral(R"({"id": 1, "op": "printdir", "path": "%1"})").arg(dir.path()).toUtf8());
    const qsizetype before = c.out.size();
    ASSERT_TRUE(c.channel->ChoosePrinter(printer, PrinterQuestion::Print));
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.OutputFileName(), dir.filePath(QStringLiteral("print-2.pdf"))) << "an existing file is kept";
    // Nothing was printed to the second name in between, and still the next question gets a name
    // of its own: print-1 is on the disk, print-2 was handed out, so print-3 follows.
    ASSERT_TRUE(c.channel->ChoosePrinter(printer, PrinterQuestion::Setup));
    EXPECT_EQ(printer.OutputFileName(), dir.filePath(QStringLiteral("print-3.pdf")));
    // Each question that was accepted writes one line, with the file chosen and which of the two
    // questions it was.
    ASSERT_EQ(c.out.size(), before + 2);
    EXPECT_EQ(c.out[before].value("printer").toString(), dir.filePath(QStringLiteral("print-2.pdf")));
    EXPECT_EQ(c.out[before].value("question").toString(), QStringLiteral("print"));
    EXPECT_EQ(c.out[before + 1].value("question").toString(), QStringLiteral("setup"));
}

TEST(ScriptChannel, TheSystemClockCannotBeMoved)
{
    // Without a manual clock the control gets a null clock and the host reports none, so the
    // request has to end in an error that names the option to start with.
    Channel c(false);
    const QJsonObject r = c.one(R"({"id": 1, "op": "clock", "ms": 10})");
    EXPECT_EQ(r.value("ok"), false);
    EXPECT_TRUE(r.value("error").toString().contains(QLatin1String("--manual-clock")));
}

namespace {

QRect rectOf(const QJsonValue &v)
{
    // A rectangle is written as left, top, width and height. When the value is not an array, each
    // part reads as 0 and the rectangle is empty, which the callers' isEmpty checks then catch.
    const QJsonArray a = v.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// The number a shown value writes ("$6.00", "120").
double numberIn(const QString &Text)
{
    // Keeps digits, points and hyphens and drops the rest: "$6.00" becomes "6.00" and gives 6, and
    // "1,200" gives 1200. Meant for a text with a single number, since the digits of two would run
    // together. A text without digits gives 0.
    QString digits;
    for (const QChar c : Text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits += c;
    return digits.toDouble();
}

} // namespace

TEST(ScriptChannel, TheSnapshotTextWritesTheValuesEquationLabelsShow)
{
    Channel c;
    const QString text = c.result(R"({"id": 1, "op": "snapshot"})").toObject().value("text").toString();
    // In the snapshot's text a value stands in square brackets, so the two groups take what is
    // between them and leave the sentence around them.
    const QRegularExpression prices(QStringLiteral(R"(rises from \[([^\]]+)\] to \[([^\]]+)\])"));
    const QRegularExpressionMatch m = prices.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // The prices are drawn anew for a problem, so the test checks ranges and not fixed numbers:
    // the first from 4 to 8, the second from 9 to 14.
    EXPECT_GE(numberIn(m.captured(1)), 4);
    EXPECT_LE(numberIn(m.captured(1)), 8);
    EXPECT_GE(numberIn(m.captured(2)), 9);
    EXPECT_LE(numberIn(m.captured(2)), 14);
    // The label's value is the variable's, as the widget request reads it.
    EXPECT_EQ(c.result(R"({"id": 2, "op": "widget", "name": "P1"})").toObject().value("text").toString(),
              m.captured(1));
}

TEST(ScriptChannel, ControlsListsTheProblemsAndThePanelsControlsWithScreenRectangles)
{
    Channel c(true, "pie-gaps.xml");
    const QJsonArray all = c.result(R"({"id": 1, "op": "controls"})").toArray();
    // Keyed by name, so of two controls with one name the later one in the list is kept.
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue &v : all)
        byName.insert(v.toObject().value("name").toString(), v.toObject());
    // Screen coordinates: the window's place on the screen and the place in
    // the window the widget request reads.
    const QPoint origin = c.window.mapToGlobal(QPoint(0, 0));
    // The widget request gives a place within the window. Moving it by the window's origin on the
    // screen gives the rectangle the controls request should report for the same control.
    const auto inWindow = [&c, origin](const char *name) {
        const QJsonArray g = c.result(QByteArray(R"({"id": 0, "op": "widget", "name": ")") + name + R"("})")
                                 .toObject()
                                 .value("geometry")
                                 .toArray();
        return QRect(origin + QPoint(g.at(0).toInt(), g.at(1).toInt()), QSize(g.at(2).toInt(), g.at(3).toInt()));
    };
    for (const char *name : {"COUNT", "SHARE"}) {
        SCOPED_TRACE(name);
        const QJsonObject o = byName.value(QLatin1String(name));
        EXPECT_EQ(o.value("kind"), "fillin");
        EXPECT_EQ(o.value("visible"), true);
        EXPECT_EQ(o.value("exposed"), true);
        EXPECT_EQ(o.value("enabled"), true);
        EXPECT_EQ(o.value("text"), "") << "nothing chosen yet";
        EXPECT_EQ(rectOf(o.value("rect")), inWindow(name));
    }
    // The text gives the angle of a slice; the count is the gap's to fill.
    const QString angle = byName.value("SLICES").value("text").toString();
    EXPECT_EQ(byName.value("SLICES").value("kind"), "formula");
    // This stops the test before the division below, which must not get an angle of 0.
    ASSERT_GT(angle.toInt(), 0) << angle.toStdString();
    // The count comes from the angle the page shows: a slice of 45 degrees gives 360 / 45 = 8
    // slices.
    const QString slices = QString::number(360 / angle.toInt());
    EXPECT_FALSE(byName.contains("MORE")) << "the gaps of a step not shown yet";
    const QJsonObject check = byName.value("btnCheckAnswer");
    EXPECT_EQ(check.value("kind"), "button");
    EXPECT_EQ(check.value("text"), "Check Answer");
    EXPECT_EQ(rectOf(check.value("rect")), inWindow("btnCheckAnswer"));
    EXPECT_EQ(byName.value("lblStatus").value("kind"), "label");
    EXPECT_TRUE(byName.contains("lblCurQuestion")) << "the title bar's labels too, shown or not";
    EXPECT_EQ(byName.value("lblCurQuestion").value("exposed"), false);
    // The request's own filter must agree with counting the visible ones in the full list, so the
    // filter neither drops nor adds a control.
    EXPECT_EQ(c.result(R"({"id": 2, "op": "controls", "visible": true})").toArray().size(),
              std::count_if(all.begin(), all.end(),
                            [](const QJsonValue &v) { return v.toObject().value("visible").toBool(); }));

    // A key to a named fill-in opens its list, which is listed after it
    // with its rows, each as tall as its choice, one under the other.
    c.result(R"({"id": 3, "op": "key", "name": "COUNT", "key": "F4"})");
    const QJsonObject count = c.listed("COUNT");
    EXPECT_EQ(count.value("dropped"), true);
    EXPECT_EQ(count.value("focused"), true);
    const QJsonObject list = c.listed("COUNT.list");
    ASSERT_EQ(list.value("kind"), "list");
    const QJsonArray rows = list.value("items").toArray();
    ASSERT_EQ(rows.size(), 4) << "the empty row and the three choices";
    // Stays -1 when no row shows the count. Row 0 is the empty row, so the check after the loop
    // asks for more than 0.
    int drawn = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QRect row = rectOf(rows[i].toObject().value("rect"));
        EXPECT_TRUE(rectOf(list.value("rect")).contains(row)) << i;
        // The bottom of a QRect is its last row of pixels, so a row that starts right below the
        // one before passes, and one that shares a single pixel row with it fails.
        if (i > 0)
            EXPECT_GT(row.top(), rectOf(rows[i - 1].toObject().value("rect")).bottom()) << i;
        if (rows[i].toObject().value("text") == slices)
            drawn = i;
    }
    ASSERT_GT(drawn, 0) << "the choice that shows the drawn count";
    c.result(QStringLiteral(R"({"id": 4, "op": "click", "name": "COUNT.list", "item": %1})").arg(drawn).toUtf8());
    EXPECT_EQ(c.listed("COUNT").value("text"), slices);
    EXPECT_EQ(c.listed("COUNT").value("dropped"), false);
    EXPECT_TRUE(c.listed("COUNT.list").isEmpty()) << "a closed list is not listed";
    const QString snapshot = c.result(R"({"id": 5, "op": "snapshot"})").toObject().value("text").toString();
    EXPECT_TRUE(snapshot.contains(QStringLiteral("There are [%1] slices, and one slice is [] of the pie").arg(slices)))
        << snapshot.toStdString();

    // Down, sent to the other fill-in by name, moves its choice without
    // opening its list.
    EXPECT_EQ(c.listed("SHARE").value("selected"), -1);
    // The key is sent by name, without a click first, so it also has to bring the focus over from
    // the other fill-in, which is checked further down.
    c.result(R"({"id": 6, "op": "key", "name": "SHARE", "key": "Down"})");
    const QJsonObject share = c.listed("SHARE");
    EXPECT_EQ(share.value("focused"), true);
    EXPECT_EQ(share.value("dropped"), false);
    EXPECT_GT(share.value("selected").toInt(), 0);
    // Any of the three choices will do, since the test does not rely on their order. With 8 slices
    // they read 1/8, 8/1 and the root sign followed by 8.
    const QStringList shares{QStringLiteral("1/%1").arg(slices), QStringLiteral("%1/1").arg(slices),
                             QChar(0x221A) + slices};
    EXPECT_TRUE(shares.contains(share.value("text").toString()))
        << "a formula as plain text: " << share.value("text").toString().toStdString();
    EXPECT_EQ(c.listed("COUNT").value("focused"), false);

    // A click may name a cell or a row of a list as well as a control. A fill-in has no cells, and
    // its rows can be clicked only while the list is open, so both requests are refused. They are
    // sent with one, since result expects success.
    const QJsonObject noCells = c.one(R"({"id": 7, "op": "click", "name": "COUNT", "row": 1, "col": 1})");
    EXPECT_EQ(noCells.value("error"), "widget \"COUNT\" has no cells");
    const QJsonObject noItem = c.one(R"({"id": 8, "op": "click", "name": "COUNT", "item": 0})");
    EXPECT_EQ(noItem.value("error"), "widget \"COUNT\" has no item 0");
}

TEST(ScriptChannel, GridCellsAreListedAndClickedByRowAndColumnAndThePickListByItsRows)
{
    Channel c(true, "income-statement.xml");
    const QJsonObject table = c.listed("AT1");
    EXPECT_EQ(table.value("kind"), "acctable");
    const QRect tableRect = rectOf(table.value("rect"));
    // The cells as they are now, keyed by row and column, both counted from 0. It is a copy and
    // does not follow the typing further down, which the test uses later to compare before and
    // after.
    QMap<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue &v : table.value("cells").toArray())
        cells.insert({v.toObject().value("row").toInt(), v.toObject().value("col").toInt()}, v.toObject());
    EXPECT_EQ(cells.value({2, 0}).value("text").toString().trimmed(), "Sales revenue");
    EXPECT_FALSE(cells.contains({0, 1})) << "covered by the title's span";
    EXPECT_TRUE(tableRect.contains(rectOf(cells.value({2, 2}).value("rect"))));

    // The sales amount by its cell, then Tab to the first expense, whose
    // account list opens with its rows.
    c.result(R"({"id": 1, "op": "click", "name": "AT1", "row": 2, "col": 2})");
    // The click puts the cursor into the cell, and the table reports it as a pair of row and
    // column. The text sent next goes to this cell.
    EXPECT_EQ(c.listed("AT1").value("current"), (QJsonArray{2, 2}));
    c.result(R"({"id": 2, "op": "key", "name": "AT1", "text": "1,235"})");
    c.result(R"({"id": 3, "op": "key", "name": "AT1", "key": "Tab"})");
    // Tab passes over the cells that take no answer: from row 2, column 2 it lands on row 4,
    // column 0.
    EXPECT_EQ(c.listed("AT1").value("current"), (QJsonArray{4, 0}));
    const QJsonObject list = c.listed("AT1.list");
    ASSERT_EQ(list.value("kind"), "list");
    // Collected in the order listed. The first entry is the empty row, as in the list of a
    // fill-in, so the accounts start at item 1.
    QStringList accounts;
    for (const QJsonValue &row : list.value("items").toArray()) {
        accounts << row.toObject().value("text").toString();
        EXPECT_FALSE(rectOf(row.toObject().value("rect")).isEmpty());
    }
    EXPECT_EQ(accounts, (QStringList{QString(), "Rent expense", "Wages expense", "Utilities expense",
                                     "Advertising expense"}));
    EXPECT_EQ(cells.value({2, 2}).value("text").toString().trimmed(), QString()) << "read before the typing";
    // The table is listed again to see the typing. If the cell were not found, this would stay
    // empty and the comparison below would fail.
    QJsonObject typed;
    for (const QJsonValue &v : c.listed("AT1").value("cells").toArray())
        if (v.toObject().value("row") == 2 && v.toObject().value("col") == 2)
            typed = v.toObject();
    EXPECT_EQ(typed.value("text").toString().trimmed(), "1,235");

    const QJsonObject outside = c.one(R"({"id": 4, "op": "click", "name": "AT1", "row": 40, "col": 0})");
    EXPECT_EQ(outside.value("error"), "widget \"AT1\" shows no cell at row 40, column 0");
}

TEST(ScriptChannel, TheScoreIsReadAfterACorrectAnswerTypedIntoTheNamedField)
{
    Channel c;
    // Should the check open a box that waits, its default button is pressed, so the click and the
    // requests after it are not held up.
    c.answerPrompts();
    const QJsonObject before = c.result(R"({"id": 1, "op": "score"})").toObject();
    const int points = before.value("TotalAnswerPoints").toInt();
    EXPECT_GT(points, 0);
    EXPECT_EQ(before.value("earned"), 0);
    ASSERT_EQ(before.value("objects").toArray().size(), 1);
    const QJsonObject field = before.value("objects").toArray().first().toObject();
    // The example has one answer, so its points are the whole total, and comparing the full object
    // also fixes which keys an entry has.
    EXPECT_EQ(field, (QJsonObject{{"name", "S1"}, {"kind", "field"}, {"points", points}, {"score", 0}}));
    EXPECT_FALSE(before.contains("item")) << "no assignment";

    // The answer from the values the page shows, typed into the field by name.
    const auto value = [&c](const char *name) {
        return numberIn(c.result(QByteArray(R"({"id": 2, "op": "widget", "name": ")") + name + R"("})")
                            .toObject()
                            .value("text")
                            .toString());
    };
    const double p1 = value("P1"), p2 = value("P2"), q1 = value("Q1"), q2 = value("Q2");
    // The change in quantity over the mean quantity, divided by the change in price over the mean
    // price. With prices 6 and 10 and quantities 120 and 80 this is (-40 / 100) / (4 / 8) = -0.8,
    // which is typed as -0.80.
    const double elasticity = ((q2 - q1) / ((q1 + q2) / 2)) / ((p2 - p1) / ((p1 + p2) / 2));
    c.result(QStringLiteral(R"({"id": 3, "op": "key", "name": "S1", "text": "%1"})")
                 .arg(QString::number(elasticity, 'f', 2))
                 .toUtf8());
    EXPECT_EQ(c.listed("S1").value("focused"), true);
    // Shown as typeset: the minus sign is the operator's.
    EXPECT_EQ(c.listed("S1").value("text").toString(),
              QString::number(elasticity, 'f', 2).replace(QLatin1Char('-'), QChar(0x2212)));
    c.result(R"({"id": 4, "op": "click", "name": "btnCheckAnswer"})");
    EXPECT_EQ(c.result(R"({"id": 5, "op": "get", "name": "ProblemState"})"), "complete");
    // Read again after the check: the total stays as it was, and the earned points and the score
    // of the one answer both rise from 0 to it.
    const QJsonObject after = c.result(R"({"id": 6, "op": "score"})").toObject();
    EXPECT_EQ(after.value("TotalAnswerPoints"), points);
    EXPECT_EQ(after.value("earned"), points);
    EXPECT_EQ(after.value("objects").toArray().first().toObject().value("score"), points);
}

TEST(ScriptChannel, ArrowKeysSentToANamedGraphMoveItsCursor)
{
    // The student moves a cursor with the arrow keys in the graph or number
    // line it stands on; its box shows the point.
    const struct {
        const char *Example;
        // The key goes to the graph, while the effect is read from the cursor, which is listed
        // under a name of its own.
        const char *Graph;
        const char *Cursor;
        const char *Key;
    } cases[] = {{"plot-intercept.xml", "LINE", "XC1", "Up"}, {"number-line-interval.xml", "LINE", "NC1", "Right"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Example);
        // A new channel for each example, so the focus and the cursor start afresh.
        Channel c(true, k.Example);
        const QJsonObject before = c.listed(QLatin1String(k.Cursor));
        // The cursor has a place before any key is sent, so the comparison below is between two
        // points and not between nothing and a point.
        EXPECT_FALSE(before.value("text").toString().isEmpty());
        c.result(QStringLiteral(R"({"id": 1, "op": "key", "name": "%1", "key": "%2"})")
                     .arg(QLatin1String(k.Graph), QLatin1String(k.Key))
                     .toUtf8());
        EXPECT_EQ(c.listed(QLatin1String(k.Graph)).value("focused"), true);
        const QJsonObject after = c.listed(QLatin1String(k.Cursor));
        EXPECT_NE(after.value("text"), before.value("text"));
        // The snapshot has to show the new point as well, in brackets like the other values, so
        // the two ways of reading the page agree.
        const QString text = c.result(R"({"id": 2, "op": "snapshot"})").toObject().value("text").toString();
        EXPECT_TRUE(text.contains(QLatin1Char('[') + after.value("text").toString() + QLatin1Char(']')))
            << text.toStdString();
    }
}

TEST(ScriptChannel, ControlsAreReadWhileARequestWaitsAndBoxesAreListedWithTheirButtons)
{
    Channel c;
    // A key event waits for its reply: the controls are read meanwhile.
    c.send({R"({"id": 1, "op": "advise"})"}, 2);
    // Both requests are fed while the key event is open. The look comes first, so its reply can
    // come before the one to the keyreply only if reading the controls does not wait for its turn.
    c.Respond = [&c](const QJsonObject &o) {
        if (o.value("event") == QLatin1String("OnKeyPress"))
            QTimer::singleShot(0, [&c] {
                c.channel->Feed(R"({"id": "look", "op": "controls", "name": "lblStatus"})");
                c.channel->Feed(R"({"id": 9, "op": "keyreply", "key": 53})");
            });
    };
    // Four lines: the event, the look, the reply to the keyreply and the reply to the key request.
    // The keyreply gives back 53, the code of the "5" that was typed, so the key stays as it is.
    const QList<QJsonObject> typed = c.send({R"({"id": 2, "op": "key", "text": "5", "name": "S1"})"}, 4);
    ASSERT_EQ(typed.size(), 4);
    EXPECT_EQ(typed[0].value("event"), "OnKeyPress");
    EXPECT_EQ(typed[1].value("id"), "look") << "read at once, while the key waits";
    EXPECT_EQ(typed[1].value("result").toArray().size(), 1);
    EXPECT_EQ(typed[2].value("id"), 9);
    EXPECT_EQ(typed[3].value("id"), 2);
    c.Respond = nullptr;
    // From here on no key event waits for a reply, so the requests below need no handler.
    c.one(R"({"id": 3, "op": "unadvise"})");

    // A positive elasticity: the sign's message opens beside the problem,
    // listed as a window with its button inside it.
    c.result(R"({"id": 4, "op": "click", "name": "btnCheckAnswer"})");
    const QJsonArray shown = c.result(R"({"id": 5, "op": "controls", "visible": true})").toArray();
    // The player's own window is listed as a window too. Its rectangle is worked out here to tell
    // it from the message's box.
    const QRect main(c.window.mapToGlobal(QPoint(0, 0)), c.window.size());
    QJsonObject box;
    QStringList buttons;
    for (const QJsonValue &v : shown) {
        const QJsonObject o = v.toObject();
        const QRect r = rectOf(o.value("rect"));
        // Relies on the order of the list, in which a window comes before what it holds: buttons
        // count only once the box has been met, and only when they lie wholly inside it. The
        // problem's own buttons are left out this way.
        if (o.value("kind") == "window" && r != main)
            box = o;
        else if (!box.isEmpty() && o.value("kind") == "button" && rectOf(box.value("rect")).contains(r))
            buttons << o.value("text").toString();
    }
    ASSERT_FALSE(box.isEmpty()) << QJsonDocument(shown).toJson().toStdString();
    EXPECT_TRUE(buttons.contains(QLatin1String("Done"))) << buttons.join(", ").toStdString();
}

// A box a student's own click opens (leaving an unfinished homework item)
// waits outside any request: what is shown and the score are still read at
// once, and the box is answered after.
TEST(ScriptChannel, ControlsAreReadWhileABoxOpenedOutsideARequestWaits)
{
    Channel c;
    // Run to its reply before Respond is set, so the order recorded below starts with the box.
    c.result(R"({"id": 1, "op": "get", "name": "ProblemState"})");
    QStringList order;
    c.Respond = [&c, &order](const QJsonObject &o) {
        if (o.contains("prompt")) {
            order << QStringLiteral("prompt");
            // The number is copied into the timer's function, because the line it is read from is
            // gone by the time the timer fires.
            QTimer::singleShot(0, [&c, n = o.value("prompt").toInt()] {
                c.channel->Feed(R"({"id": "look", "op": "controls", "name": "btnCheckAnswer"})");
                c.channel->Feed(R"({"id": "points", "op": "score"})");
                c.channel->Feed(QStringLiteral(R"({"id": "yes", "op": "answer", "prompt": %1, "button": "Yes"})")
                                    .arg(n)
                                    .toUtf8());
            });
        } else if (o.contains("ok")) {
            order << o.value("id").toString();
        }
    };
    // Starts as the other answer, so Yes can only have come from the box.
    PromptAnswer answer = PromptAnswer::No;
    // Asked from a timer, which means from the event loop and not from within a request. Ask does
    // not return until the box is answered, and the timer set by Respond fires while it waits.
    QTimer::singleShot(0, [&] {
        answer = c.channel->Ask(PromptKind::Warning, QStringLiteral("Leave the item?"), PromptButtons::YesNo);
    });
    // The box waits inside one of these rounds. The bound is for the case that Ask returns with
    // another answer or is not reached at all.
    for (int i = 0; i < 2000 && answer != PromptAnswer::Yes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    c.Respond = nullptr;
    EXPECT_EQ(answer, PromptAnswer::Yes);
    // The look and the score are answered before the box is, although both came while it was open,
    // and the reply to the answer comes last.
    EXPECT_EQ(order, (QStringList{"prompt", "look", "points", "yes"}));
}

TEST(ScriptChannel, TheGraphPaletteIsListedByNameWithItsPlaceOnTheScreen)
{
    Channel c(true, "supply-demand-drawing.xml");
    const QJsonObject palette = c.listed(QStringLiteral("frmGraphPalette"));
    // Part of the player's window (no window of its own), right of its graph.
    EXPECT_EQ(palette.value("kind"), "widget");
    EXPECT_EQ(palette.value("visible"), true);
    // The place is on the screen, like the graph's below, so the two can be compared directly.
    const QRect at = rectOf(palette.value("rect"));
    EXPECT_FALSE(at.isEmpty());
    const QJsonObject graph = c.listed(QStringLiteral("MARKET"));
    EXPECT_EQ(graph.value("kind"), "xygraph");
    // Strictly beyond the graph's last column of pixels, so the palette does not cover any of it.
    EXPECT_GT(at.left(), rectOf(graph.value("rect")).right());
}

// What the review data's root says of the attempt ("tries", "state").
QString reviewAttr(Channel &c, const char *Attr)
{
    const QString review = c.result(R"({"id": "review", "op": "get", "name": "ReviewData"})").toString();
    // The search stays within the root's tag, and the word boundary keeps "tries" from matching
    // the end of a longer word such as "retries". When the attribute is not there the result is an
    // empty text, which equals none of the counts the tests expect.
    const QRegularExpression re(QStringLiteral(R"re(<kivxreviewdata[^>]*\b%1="([^"]*)")re").arg(QLatin1String(Attr)));
    return re.match(review).captured(1);
}

// The feedback boxes shown.
int feedbackBoxes(Channel &c)
{
    // Visible ones only, counted by the name the box's form is listed under. A box that was closed
    // no longer counts, unlike its prompt line, which stays in out.
    int n = 0;
    for (const QJsonValue &v : c.result(R"({"id": "boxes", "op": "controls", "visible": true})").toArray())
        n += v.toObject().value("name") == QLatin1String("TfrmPopupMsg");
    return n;
}

int promptCount(const Channel &c)
{
    // Counts the prompt lines since the channel was made. The tests compare running totals: a
    // number that did not change means no new feedback was given.
    return int(std::count_if(c.out.begin(), c.out.end(), [](const QJsonObject &o) { return o.contains("prompt"); }));
}

// A wrong answer checked with a click leaves its feedback box beside the
// page, and the page keeps the keys: the Enter the student presses to be
// rid of the box checks answers that have not changed. That check uses no
// try and grades nothing; it closes the box. With no box open, a check of
// the same answers (Enter or Check Answer) shows that check's feedback
// again, still without a try. A changed answer checks as before.
TEST(ScriptChannel, CheckingUnchangedAnswersAgainUsesNoTryAndClosesOrShowsTheFeedback)
{
    // No prompts are answered in this test. The feedback is announced as a prompt line, yet the
    // check's own request still gets its reply, and the box stays open beside the page until a key
    // closes it.
    Channel c(true, "compound-interest.xml");
    // Searches from the newest line back, since replies may follow the prompt. An empty text means
    // there was no prompt so far.
    const auto lastPromptText = [&c] {
        for (qsizetype i = c.out.size() - 1; i >= 0; --i)
            if (c.out[i].contains("prompt"))
                return c.out[i].value("text").toString();
        return QString();
    };
    c.result(R"({"id": 1, "op": "key", "name": "FV", "text": "1"})");
    c.result(R"({"id": 2, "op": "click", "name": "btnCheckAnswer"})");
    ASSERT_EQ(promptCount(c), 1);
    const QString feedback = lastPromptText();
    EXPECT_FALSE(feedback.isEmpty());
    EXPECT_EQ(reviewAttr(c, "tries"), "1");
    EXPECT_EQ(feedbackBoxes(c), 1);
    EXPECT_EQ(c.listed("TfrmPopupMsg").value("focused"), false) << "the page keeps the keys";

    // Sent without a name, so the key goes where the focus is. The page has it, not the box, and
    // the Enter therefore runs a check with unchanged answers.
    c.result(R"({"id": 3, "op": "key", "key": "Enter"})");
    EXPECT_EQ(feedbackBoxes(c), 0);
    EXPECT_EQ(reviewAttr(c, "tries"), "1");
    EXPECT_EQ(promptCount(c), 1) << "no feedback";
    EXPECT_EQ(c.result(R"({"id": 4, "op": "get", "name": "ProblemState"})"), "waitinginput");

    // Nothing changed and no box open: Enter, and then Check Answer, each
    // bring the feedback back; Enter with it open closes it. Still the one try.
    c.result(R"({"id": 5, "op": "key", "key": "Enter"})");
    // The number of prompts goes from 1 to 2 while the tries stay at 1: the same feedback is shown
    // again without a new grading.
    EXPECT_EQ(promptCount(c), 2);
    EXPECT_EQ(lastPromptText(), feedback);
    EXPECT_EQ(feedbackBoxes(c), 1);
    EXPECT_EQ(c.listed("TfrmPopupMsg").value("focused"), false) << "the page keeps the keys";
    c.result(R"({"id": 6, "op": "key", "key": "Enter"})");
    EXPECT_EQ(feedbackBoxes(c), 0);
    EXPECT_EQ(promptCount(c), 2);
    c.result(R"({"id": 7, "op": "click", "name": "btnCheckAnswer"})");
    EXPECT_EQ(promptCount(c), 3);
    EXPECT_EQ(lastPromptText(), feedback);
    EXPECT_EQ(feedbackBoxes(c), 1);
    c.result(R"({"id": 8, "op": "key", "key": "Enter"})");
    EXPECT_EQ(feedbackBoxes(c), 0);
    EXPECT_EQ(reviewAttr(c, "tries"), "1");
    EXPECT_EQ(c.result(R"({"id": 9, "op": "get", "name": "ProblemState"})"), "waitinginput");

    // A changed answer is checked: the second try, its feedback.
    c.result(R"({"id": 10, "op": "key", "name": "FV", "text": "2"})");
    // Whether the 2 replaces the 1 or is added to it, the answer is no longer the one checked
    // before, so this Enter counts as a new try.
    c.result(R"({"id": 11, "op": "key", "key": "Enter"})");
    EXPECT_EQ(reviewAttr(c, "tries"), "2");
    EXPECT_EQ(promptCount(c), 4);
    EXPECT_EQ(feedbackBoxes(c), 1);
    c.result(R"({"id": 12, "op": "key", "key": "Enter"})");
    EXPECT_EQ(feedbackBoxes(c), 0);
    EXPECT_EQ(reviewAttr(c, "tries"), "2");
    // Two tries were used and neither was right, so nothing is earned.
    const QJsonObject score = c.result(R"({"id": 13, "op": "score"})").toObject();
    EXPECT_EQ(score.value("earned"), 0);
}

// A cursor moved to another point is another answer, although it was
// placed before and after: its check counts a try.
TEST(ScriptChannel, ACursorMovedSinceItsCheckIsCheckedAgain)
{
    Channel c(true, "plot-intercept.xml");
    // A slope of 0 is never right here.
    c.result(R"({"id": 0, "op": "key", "name": "S1", "text": "0"})");
    c.result(R"({"id": 1, "op": "key", "name": "LINE", "key": "Up"})");
    c.result(R"({"id": 2, "op": "click", "name": "btnCheckAnswer"})");
    // The first check must count and must leave the problem open. Otherwise the second check below
    // would say nothing about the cursor's move.
    ASSERT_EQ(reviewAttr(c, "tries"), "1");
    ASSERT_EQ(c.result(R"({"id": 3, "op": "get", "name": "ProblemState"})"), "waitinginput");
    c.result(R"({"id": 4, "op": "key", "name": "LINE", "key": "Up"})");
    c.result(R"({"id": 5, "op": "click", "name": "btnCheckAnswer"})");
    EXPECT_EQ(reviewAttr(c, "tries"), "2");
    // One feedback for each of the two checks. The slope was left alone in between, so the
    // cursor's move alone made the second one a new check.
    EXPECT_EQ(promptCount(c), 2);
}

// The channel types where a student types: into the control named, or,
// after a click on it, where the click put the focus; every control that
// takes typing shows what it holds in the controls and the snapshot.
TEST(ScriptChannel, KeysTypeIntoEveryControlThatTakesTypingAndShowInControlsAndSnapshot)
{
    // Each case is one control and one way to reach it. WHY is tried both ways, by name and by a
    // click, since the two take different paths to the focus.
    const struct {
        const char *Example;
        const char *Control;
        bool Click; // clicked first, the keys then sent without a name
        const char *Text;
        const char *Shown;
    } cases[] = {
        {"shutdown-essay.xml", "WHY", false, "hello", "hello"},
        {"shutdown-essay.xml", "WHY", true, "It shuts down.", "It shuts down."},
        {"price-elasticity.xml", "S1", true, "12", "12"},
        {"compound-interest.xml", "FV", false, "1210", "1210"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.Example) + " " + k.Control + (k.Click ? " clicked" : ""));
        // A new channel for each case, so what one case types into WHY is not there for the next.
        Channel c(true, k.Example);
        const QString name = QLatin1String(k.Control);
        if (k.Click) {
            c.result(QStringLiteral(R"({"id": 1, "op": "click", "name": "%1"})").arg(name).toUtf8());
            // No name is given, so the text goes to the control that the click gave the focus.
            c.result(QStringLiteral(R"({"id": 2, "op": "key", "text": "%1"})").arg(QLatin1String(k.Text)).toUtf8());
        } else {
            c.result(QStringLiteral(R"({"id": 2, "op": "key", "name": "%1", "text": "%2"})")
                         .arg(name, QLatin1String(k.Text))
                         .toUtf8());
        }
        const QJsonObject listed = c.listed(name);
        // Trimmed, so white space around the text in a control's own content does not matter.
        EXPECT_EQ(listed.value("text").toString().trimmed(), QLatin1String(k.Shown));
        EXPECT_EQ(listed.value("focused"), true);
        const QString text = c.result(R"({"id": 3, "op": "snapshot"})").toObject().value("text").toString();
        // Only the opening bracket is asked for, since the content may go on with white space
        // before the closing one.
        EXPECT_TRUE(text.contains(QLatin1Char('[') + QLatin1String(k.Shown))) << text.toStdString();
        EXPECT_EQ(c.listed("btnCheckAnswer").value("enabled"), true) << "every answer is given";
    }
}
