// The script channel of the player program, line by line as a script
// writes it: every line gets its one reply (an empty one too), a field of
// the wrong type is refused naming the field and what it takes, the end of
// input answers what waits and runs what is queued, menus are chosen as the
// README names them, and the player answers for the page until the script
// listens.
#include "ScriptedPlayer.h"

#include <QFileInfo>

namespace {

const QString priceElasticity = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.xml");

bool isPrompt(const QJsonObject &o)
{
    return o.contains("prompt");
}

// Sends a request and waits for the prompt it opens (an empty object when
// none came); its reply comes once the prompt is answered.
QJsonObject promptOf(ScriptedPlayer &P, QJsonObject Line, int Id)
{
    Line.insert(QStringLiteral("id"), Id);
    P.Send(Line);
    QJsonObject prompt;
    P.WaitFor(isPrompt, &prompt);
    return prompt;
}

QJsonObject replyTo(ScriptedPlayer &P, int Id)
{
    QJsonObject reply;
    EXPECT_TRUE(P.WaitFor([Id](const QJsonObject &o) { return o.value("id") == Id; }, &reply))
        << "no reply to " << Id << "\n"
        << P.Dump().toStdString();
    return reply;
}

QStringList itemTexts(const QJsonObject &Control)
{
    QStringList texts;
    for (const QJsonValue &item : Control.value("items").toArray())
        texts.append(item.toObject().value("text").toString());
    return texts;
}

} // namespace

TEST(ScriptChannelProgram, EveryLineGetsOneReplyAndTheEndOfInputRunsWhatIsQueuedBehindAnOpenBox)
{
    TestServer server;
    ScriptedPlayer player(server, {priceElasticity});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    // Empty lines, and lines of blanks only, each get their reply.
    player.SendRaw("\n  \t\n");
    for (int i = 0; i < 2; ++i) {
        QJsonObject reply;
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("error"); }, &reply))
            << player.Dump().toStdString();
        EXPECT_EQ(reply, (QJsonObject{{"id", QJsonValue::Null},
                                      {"ok", false},
                                      {"error", "an empty line is not a request"}}));
    }
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));

    // A box waits; what comes after it is queued; then the input ends.
    ASSERT_EQ(player.Request({{"op", "click"}, {"name", "ProblemPanel"}, {"button", "right"}}).value("ok"), true);
    const QJsonObject about =
        promptOf(player, {{"op", "menu"}, {"name", "PopupMenu1"}, {"path", QJsonArray{"About"}}}, 100);
    ASSERT_TRUE(about.value("text").toString().startsWith(QLatin1String("Tarnwell problem player")))
        << player.Dump().toStdString();
    player.Send({{"id", 101}, {"op", "put"}, {"name", "BannerTitle"}, {"value", "Week 3"}});
    player.Send({{"id", 102}, {"op", "get"}, {"name", "BannerTitle"}});
    player.SendRaw("\n");
    EXPECT_EQ(player.Finish(), 0) << player.Dump().toStdString();
    // The box took its default button, the queued requests ran in their
    // order, each with its reply, and the blank line got its own.
    EXPECT_EQ(replyTo(player, 100).value("ok"), true);
    EXPECT_EQ(replyTo(player, 101).value("ok"), true);
    EXPECT_EQ(replyTo(player, 102).value("result"), QStringLiteral("Week 3"));
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("error") == "an empty line is not a request"; }))
        << player.Dump().toStdString();
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(o.contains("id")) << "a reply nothing asked for: " << QJsonDocument(o).toJson().toStdString();
}

// Each wrong field is refused by one rule: the field, the request, what it
// takes and what came. Nothing of the player changes.
TEST(ScriptChannelProgram, AFieldOfTheWrongTypeIsRefusedNamingTheFieldAndWhatItTakes)
{
    struct Case {
        const char *Line;
        const char *Error;
    };
    const Case cases[] = {
        {R"({"op":"get","name":42})", R"("name" of get takes a text, not 42)"},
        {R"({"op":"get","dispid":"49"})", R"("dispid" of get takes a whole number, not "49")"},
        {R"({"op":"put","name":"BannerTitle","value":[1,2]})",
         R"("value" of put takes a text, a number, true or false, not [1,2])"},
        {R"({"op":"put","name":"BannerTitle","value":null})",
         R"("value" of put takes a text, a number, true or false, not null)"},
        {R"({"op":"call","name":"PrintProblem","args":"preview"})",
         R"("args" of call takes a list of texts, numbers and true or false, not "preview")"},
        {R"({"op":"call","name":"GetMeta","args":[{"a":1}]})",
         R"("args" of call takes a list of texts, numbers and true or false, not [{"a":1}])"},
        {R"({"op":"answer","button":"OK"})", R"(answer needs "prompt": a whole number)"},
        {R"({"op":"answer","prompt":"one","button":"OK"})", R"("prompt" of answer takes a whole number, not "one")"},
        {R"({"op":"answer","prompt":1})", R"(answer needs "button": a text)"},
        {R"({"op":"answer","prompt":1,"button":"Save","path":7})", R"("path" of answer takes a text, not 7)"},
        {R"({"op":"keyreply","key":"13"})", R"("key" of keyreply takes a whole number, not "13")"},
        {R"({"op":"clock","ms":1.5})", R"("ms" of clock takes a whole number, not 1.5)"},
        {R"({"op":"clock"})", R"(clock needs "ms": a whole number)"},
        {R"({"op":"snapshot","path":5})", R"("path" of snapshot takes a text, not 5)"},
        {R"({"op":"widget"})", R"(widget needs "name": a text)"},
        {R"({"op":"widget","name":true})", R"("name" of widget takes a text, not true)"},
        {R"({"op":"controls","visible":"yes"})", R"("visible" of controls takes true or false, not "yes")"},
        {R"({"op":"controls","name":["S1"]})", R"("name" of controls takes a text, not ["S1"])"},
        {R"({"op":"click","name":"btnCheckAnswer","button":"middle"})",
         R"("button" of click takes "left" or "right", not "middle")"},
        {R"({"op":"click","name":"btnCheckAnswer","double":"yes"})", R"("double" of click takes true or false, not "yes")"},
        {R"({"op":"click","x":"10","y":10})", R"("x" of click takes a whole number, not "10")"},
        {R"({"op":"click","name":"S1","modifiers":"ctrl"})", R"("modifiers" of click takes a list of texts, not "ctrl")"},
        {R"({"op":"drag","x":10,"y":10,"to":[1]})", R"("to" of drag takes [x, y], not [1])"},
        {R"({"op":"drag","name":"S1","item":"0","to":[1,2]})", R"("item" of drag takes a whole number, not "0")"},
        {R"({"op":"key","name":"S1","text":"1","modifiers":"ctrl"})",
         R"("modifiers" of key takes a list of texts, not "ctrl")"},
        {R"({"op":"key","name":"S1","key":13})", R"("key" of key takes a text, not 13)"},
        {R"({"op":"menu","name":"PopupMenu1","path":"About"})", R"("path" of menu takes a list of texts, not "About")"},
        {R"({"op":"menu","name":"PopupMenu1"})", R"(menu needs "path": a list of texts)"},
        {R"({"op":"printdir","path":["/tmp"]})", R"("path" of printdir takes a text, not ["/tmp"])"},
        {R"({"op":5})", R"("op" takes a text, not 5)"},
    };
    TestServer server;
    ScriptedPlayer player(server, {priceElasticity});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const QJsonValue banner = player.Get("BannerTitle");
    int id = 1000;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Line);
        QJsonObject line = QJsonDocument::fromJson(k.Line).object();
        ASSERT_FALSE(line.isEmpty());
        line.insert(QStringLiteral("id"), ++id);
        player.Send(line);
        const QJsonObject reply = replyTo(player, id);
        EXPECT_EQ(reply.value("ok"), false);
        EXPECT_EQ(reply.value("error").toString(), QString::fromUtf8(k.Error));
        EXPECT_FALSE(reply.contains("result"));
    }
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(player.Get("BannerTitle"), banner);
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "S1"}}).toObject().value("text"), QString());
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isPrompt(o) || o.contains("printer")) << QJsonDocument(o).toJson().toStdString();
    player.Send({{"id", 1}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

// The context menu by its name, the grapher's menu bar with its items, and a
// caption that is not there answered with those that are. Save in a
// "savefile" prompt needs the file.
TEST(ScriptChannelProgram, MenusAreListedAndChosenByTheirNamesAndAMissingCaptionListsThoseThereAre)
{
    TestServer server;
    {
        ScriptedPlayer player(server, {priceElasticity});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        const QJsonObject hidden =
            player.Request({{"op", "menu"}, {"name", "PopupMenu1"}, {"path", QJsonArray{"About"}}});
        EXPECT_EQ(hidden.value("error"), QStringLiteral("menu \"PopupMenu1\" is not shown"));
        ASSERT_EQ(player.Request({{"op", "click"}, {"name", "ProblemPanel"}, {"button", "right"}}).value("ok"), true);
        const QJsonArray listed = player.Result({{"op", "controls"}, {"name", "PopupMenu1"}}).toArray();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].toObject().value("kind"), QStringLiteral("menu"));
        EXPECT_EQ(itemTexts(listed[0].toObject()), QStringList{"About"});
        const QJsonObject missing =
            player.Request({{"op", "menu"}, {"name", "PopupMenu1"}, {"path", QJsonArray{"Show Variables"}}});
        EXPECT_EQ(missing.value("error"), QStringLiteral("no menu item \"Show Variables\" (there are: \"About\")"));
        const QJsonObject about =
            promptOf(player, {{"op", "menu"}, {"name", "PopupMenu1"}, {"path", QJsonArray{"About"}}}, 10);
        EXPECT_TRUE(about.value("text").toString().startsWith(QLatin1String("Tarnwell problem player")))
            << player.Dump().toStdString();
        player.Send({{"id", 11}, {"op", "answer"}, {"prompt", about.value("prompt")}, {"button", "OK"}});
        EXPECT_EQ(replyTo(player, 10).value("ok"), true);
        EXPECT_FALSE(player.Visible("PopupMenu1")) << "the command closed its menu";
        player.Send({{"id", 12}, {"op", "quit"}});
        EXPECT_EQ(player.Finish(), 0);
    }
    QTemporaryDir saved;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/grapher.html")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const QJsonArray bar = player.Result({{"op", "controls"}, {"name", "MenuBar1"}}).toArray();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(itemTexts(bar[0].toObject()), (QStringList{"File", "Edit"}));
    for (const QJsonValue &item : bar[0].toObject().value("items").toArray())
        EXPECT_GT(item.toObject().value("rect").toArray().at(2).toInt(), 0) << "each caption has its place";
    const QJsonObject missing =
        player.Request({{"op", "menu"}, {"name", "MenuBar1"}, {"path", QJsonArray{"File", "Save As GIF"}}});
    EXPECT_EQ(missing.value("error"),
              QStringLiteral("no menu item \"Save As GIF\" (there are: \"Save As...\", \"Print\", \"E-mail\")"));

    const QJsonObject save =
        promptOf(player, {{"op", "menu"}, {"name", "MenuBar1"}, {"path", QJsonArray{"File", "Save As..."}}}, 20);
    ASSERT_EQ(save.value("kind"), QStringLiteral("savefile")) << player.Dump().toStdString();
    const QJsonObject noPath =
        player.Request({{"op", "answer"}, {"prompt", save.value("prompt")}, {"button", "Save"}});
    EXPECT_EQ(noPath.value("error"),
              QStringLiteral("prompt %1 asks for a file: Save needs \"path\": a text").arg(save.value("prompt").toInt()));
    const QString file = saved.filePath(QStringLiteral("graph.gif"));
    EXPECT_EQ(player.Request({{"op", "answer"}, {"prompt", save.value("prompt")}, {"button", "Save"}, {"path", file}})
                  .value("ok"),
              true);
    EXPECT_EQ(replyTo(player, 20).value("ok"), true);
    EXPECT_GT(QFileInfo(file).size(), 0) << player.Dump().toStdString();
    player.Send({{"id", 21}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

// With --script the player answers for the page until the script advises,
// and again once it unadvises: Print prints, Video says what was asked for.
TEST(ScriptChannelProgram, UntilAScriptListensThePlayerAnswersThePrintAndVideoButtons)
{
    TestServer server;
    QTemporaryDir prints;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_EXAMPLE_PACKAGE)});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    ASSERT_TRUE(player.Visible("btnLAVideo") && player.Visible("btnLAPrint")) << player.Dump().toStdString();
    EXPECT_EQ(player.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);

    const auto video = [&](int Id) {
        const QJsonObject box = promptOf(player, {{"op", "click"}, {"name", "btnLAVideo"}}, Id);
        if (!box.isEmpty())
            player.Send({{"id", Id + 1}, {"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}});
        return box.value("text").toString();
    };
    const QString told = QStringLiteral("Learning aid \"video\" requested\r\nmedia.example/video/markup.mp4");
    EXPECT_EQ(video(10), told) << player.Dump().toStdString();
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnLAPrint"}}).value("ok"), true);
    QJsonObject printer;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer))
        << player.Dump().toStdString();
    EXPECT_TRUE(printer.value("printer").toString().startsWith(prints.path())) << player.Dump().toStdString();

    // The script listens: the buttons are its events, nothing else happens.
    EXPECT_EQ(player.Result({{"op", "advise"}}), QJsonValue::Null);
    EXPECT_EQ(player.Result({{"op", "click"}, {"name", "btnLAVideo"}}), QJsonValue::Null);
    QJsonObject event;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == "OnLearningAide"; }, &event))
        << player.Dump().toStdString();
    EXPECT_EQ(event.value("args").toArray(), QJsonArray{"video"});
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isPrompt(o)) << QJsonDocument(o).toJson().toStdString();

    // It stops listening: the player answers again.
    EXPECT_EQ(player.Result({{"op", "unadvise"}}), QJsonValue::Null);
    EXPECT_EQ(video(20), told) << player.Dump().toStdString();
    player.Send({{"id", 30}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

// A click carries the keys it names as a student's click carries the keys
// held: Print with Ctrl previews the problem while nobody listens, and asks
// the page that listens for "printpreview".
TEST(ScriptChannelProgram, AClickWithCtrlOnPrintAsksForThePreviewAsAStudentsCtrlClickDoes)
{
    TestServer server;
    QTemporaryDir prints;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_EXAMPLE_PACKAGE)});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    ASSERT_TRUE(player.Visible("btnLAPrint")) << player.Dump().toStdString();
    EXPECT_EQ(player.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);

    const QJsonObject preview =
        promptOf(player, {{"op", "click"}, {"name", "btnLAPrint"}, {"modifiers", QJsonArray{"ctrl"}}}, 10);
    EXPECT_EQ(preview.value("kind"), QStringLiteral("printpreview")) << player.Dump().toStdString();
    if (!preview.isEmpty())
        player.Send({{"id", 11}, {"op", "answer"}, {"prompt", preview.value("prompt")}, {"button", "Close"}});
    EXPECT_EQ(replyTo(player, 10).value("ok"), true);
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(o.contains("printer")) << "printed instead of previewed: " << QJsonDocument(o).toJson().toStdString();

    EXPECT_EQ(player.Result({{"op", "advise"}}), QJsonValue::Null);
    const struct {
        QJsonArray Modifiers;
        const char *Aid;
    } cases[] = {
        {{"ctrl"}, "printpreview"},
        {{}, "print"},
        {{"shift"}, "print"},
        {{"control", "shift"}, "printpreview"},
        {{"alt"}, "print"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(player.Result({{"op", "click"}, {"name", "btnLAPrint"}, {"modifiers", c.Modifiers}}), QJsonValue::Null);
        QJsonObject event;
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == "OnLearningAide"; }, &event))
            << player.Dump().toStdString();
        EXPECT_EQ(event.value("args").toArray(), QJsonArray{c.Aid}) << QJsonDocument(c.Modifiers).toJson().toStdString();
    }
    player.Send({{"id", 30}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

// A click comes to its point from wherever the pointer was, as a student's
// does: a fill-in whose list closed on a pick opens it again to the next
// click, and to the one after a click elsewhere.
TEST(ScriptChannelProgram, AClickOnAFillInOpensItsListAgainAsAStudentsClickDoes)
{
    TestServer server;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/pie-gaps.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const auto listed = [&player](const char *Name) {
        return player.Result({{"op", "controls"}, {"name", Name}}).toArray().first().toObject();
    };
    const auto click = [&player](const QJsonObject &Line) { return player.Request(Line).value("ok").toBool(); };

    // The choices are drawn and shuffled: a pick shows the row's own text.
    const auto row = [&listed](int Item) {
        return listed("COUNT.list").value("items").toArray().at(Item).toObject().value("text").toString();
    };
    ASSERT_TRUE(click({{"op", "click"}, {"name", "COUNT"}}));
    EXPECT_TRUE(listed("COUNT").value("dropped").toBool());
    const QString first = row(1);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(click({{"op", "click"}, {"name", "COUNT.list"}, {"item", 1}}));
    EXPECT_FALSE(listed("COUNT").value("dropped").toBool());
    EXPECT_EQ(listed("COUNT").value("text").toString(), first);
    ASSERT_TRUE(click({{"op", "click"}, {"name", "COUNT"}}));
    EXPECT_TRUE(listed("COUNT").value("dropped").toBool()) << "the list opens again after a pick";
    const QString third = row(3);
    ASSERT_FALSE(third.isEmpty());
    ASSERT_TRUE(click({{"op", "click"}, {"name", "COUNT.list"}, {"item", 3}}));
    EXPECT_EQ(listed("COUNT").value("text").toString(), third);

    // Another fill-in in between: each opens to its click.
    for (const char *name : {"SHARE", "COUNT", "SHARE"}) {
        ASSERT_TRUE(click({{"op", "click"}, {"name", name}}));
        EXPECT_TRUE(listed(name).value("dropped").toBool()) << name;
        ASSERT_TRUE(click({{"op", "click"}, {"name", "lblStatus"}}));
        EXPECT_FALSE(listed(name).value("dropped").toBool()) << name << ": a click elsewhere closes it";
    }
    player.Send({{"id", 40}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

// The box of a last wrong try reads on the channel as it shows on the
// screen: a cursor's correct value, not the name of the face that shows it,
// and a number with its thousands comma, not the markup it is drawn from.
// `score` then lists every graded object, a fill-in scored 0 as well.
TEST(ScriptChannelProgram, TheLastTrysBoxReadsAsShownAndScoreListsEveryGradedObject)
{
    TestServer server;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/last-try-box.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const auto ok = [&player](const QJsonObject &Line) { return player.Request(Line).value("ok").toBool(); };
    // Each answer given, each wrong: the cursors one step from where they start.
    ASSERT_TRUE(ok({{"op", "click"}, {"name", "LINE"}}));
    ASSERT_TRUE(ok({{"op", "key"}, {"key", "Right"}}));
    ASSERT_TRUE(ok({{"op", "click"}, {"name", "G"}}));
    ASSERT_TRUE(ok({{"op", "key"}, {"key", "Up"}}));
    ASSERT_TRUE(ok({{"op", "key"}, {"name", "S1"}, {"text", "5"}}));
    ASSERT_TRUE(ok({{"op", "click"}, {"name", "FL1"}}));
    const QJsonArray rows =
        player.Result({{"op", "controls"}, {"name", "FL1.list"}}).toArray().first().toObject().value("items").toArray();
    int less = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value("text").toString() == QLatin1String("less"))
            less = i;
    ASSERT_GE(less, 0) << QJsonDocument(rows).toJson().toStdString();
    ASSERT_TRUE(ok({{"op", "click"}, {"name", "FL1.list"}, {"item", less}}));

    const QJsonObject box = promptOf(player, {{"op", "click"}, {"name", "btnCheckAnswer"}}, 50);
    ASSERT_FALSE(box.isEmpty()) << player.Dump().toStdString();
    const QString text = box.value("text").toString();
    EXPECT_TRUE(text.contains(QLatin1String("Correct answers: 3, (1,2), 6,500, more"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Your answers: 1, (\u2212" "4,\u2212" "3), 5, less"))) << text.toStdString();
    for (const char *markup : {".output", ".response", "@CNUM"})
        EXPECT_FALSE(text.contains(QLatin1String(markup))) << text.toStdString();

    // Every graded object, with what it earned: here nothing.
    const QJsonObject score = player.Result({{"op", "score"}}).toObject();
    QStringList listed;
    for (const QJsonValue &o : score.value("objects").toArray()) {
        listed.append(o.toObject().value("name").toString());
        EXPECT_EQ(o.toObject().value("score").toDouble(), 0.0) << o.toObject().value("name").toString().toStdString();
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("FL1"), QStringLiteral("NC1"), QStringLiteral("S1"),
                                   QStringLiteral("XC1")}))
        << QJsonDocument(score).toJson().toStdString();
    player.Send({{"id", 51}, {"op", "answer"}, {"prompt", box.value("prompt")}, {"button", box.value("default")}});
    EXPECT_TRUE(replyTo(player, 50).value("ok").toBool());
    player.Send({{"id", 52}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}
