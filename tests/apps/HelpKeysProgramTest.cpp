// Help within the keys' reach, in the player program: Ctrl+Tab stops at a
// popup step's button
// on its way between the answers, where Enter or Space opens its window; a
// learning aid that holds the keys opens on Enter or Space.
#include "ScriptedPlayer.h"

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// A key pressed where the keys are, no box answered.
void keyHere(ScriptedPlayer &P, const char *Key, const QStringList &Modifiers = {})
{
    P.Result({{"op", "key"}, {"key", Key}, {"modifiers", QJsonArray::fromStringList(Modifiers)}});
}

// The next box the player shows.
QJsonObject nextBox(ScriptedPlayer &P)
{
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    return box;
}

} // namespace

// socratic-multiplication: from the field, Ctrl+Tab reaches the popup
// step's "i" and Ctrl+Tab again the field; Enter or Space on the "i" opens
// its window, which has the keys: Esc closes it.
TEST(HelpKeysProgram, CtrlTabReachesThePopupStepWhereEnterOrSpaceOpensIt)
{
    TestServer server;
    ScriptedPlayer player(server, {Examples + QStringLiteral("socratic-multiplication.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    ASSERT_EQ(focusedNames(player), QStringList{QStringLiteral("A1")});
    for (const char *press : {"Return", "space"}) {
        SCOPED_TRACE(press);
        keyHere(player, "Tab", {"ctrl"});
        ASSERT_EQ(focusedNames(player), QStringList{QStringLiteral("PS1")}) << player.Dump().toStdString();
        keyHere(player, press);
        const QJsonObject box = nextBox(player);
        EXPECT_TRUE(box.value("text").toString().startsWith(QStringLiteral("A product is what a multiplication gives")))
            << QJsonDocument(box).toJson().toStdString();
        keyHere(player, "Escape");
        keyHere(player, "Tab", {"ctrl"});
        EXPECT_EQ(focusedNames(player), QStringList{QStringLiteral("A1")}) << player.Dump().toStdString();
    }
}

// markup-package's page: the learning aids take Enter and Space where they
// hold the keys: Guided Solution opens the guided solution in place, Teach
// Me the sample window.
TEST(HelpKeysProgram, ALearningAidOpensOnEnterOrSpace)
{
    TestServer server;
    ScriptedPlayer player(server, {Examples + QStringLiteral("markup-package.html")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    ASSERT_TRUE(player.Visible("btnLAGuidedSoln")) << player.Dump().toStdString();
    ASSERT_FALSE(player.Visible("btnBackToEx"));
    player.Result({{"op", "key"}, {"name", "btnLASample"}, {"key", "space"}});
    EXPECT_TRUE(player.Visible("frmZynSample")) << player.Dump().toStdString();
    player.Result({{"op", "key"}, {"name", "btnLAGuidedSoln"}, {"key", "Return"}});
    EXPECT_TRUE(player.Visible("btnBackToEx")) << player.Dump().toStdString();
}

namespace {

// Request sent; each box it opens answered with Button; the boxes' texts.
QStringList answering(ScriptedPlayer &P, QJsonObject Request, const QString &Button, int Id)
{
    Request.insert(QStringLiteral("id"), Id);
    P.Send(Request);
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!P.WaitFor([Id](const QJsonObject &l) { return l.contains("prompt") || l.value("id") == Id; }, &o)) {
            ADD_FAILURE() << "no reply" << P.Dump().toStdString();
            return boxes;
        }
        if (!o.contains("prompt"))
            return boxes;
        boxes.append(o.value("text").toString());
        P.Send({{"id", Id + 100 + int(boxes.size())}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", Button}});
    }
}

} // namespace

// markup-package's page with a price typed: Guided Solution, by its key or
// by a click, would put new numbers in place of the typed work. The student
// is asked first, as when leaving an unfinished item: Yes stays with the
// work as it is, No opens the guided solution.
TEST(HelpKeysProgram, GuidedSolutionAsksBeforeTheTypedWorkGoes)
{
    TestServer server;
    const struct {
        const char *How;
        QJsonObject Press;
    } ways[] = {
        {"Enter on the aid", {{"op", "key"}, {"name", "btnLAGuidedSoln"}, {"key", "Return"}}},
        {"a click on the aid", {{"op", "click"}, {"name", "btnLAGuidedSoln"}}},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.How);
        ScriptedPlayer player(server, {Examples + QStringLiteral("markup-package.html")});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        player.Result({{"op", "key"}, {"name", "PRICE"}, {"text", "12"}});
        QStringList boxes = answering(player, w.Press, QStringLiteral("Yes"), 800000);
        ASSERT_EQ(boxes.size(), 1) << player.Dump().toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QLatin1String("Warning! You will not receive credit"))) << boxes[0].toStdString();
        EXPECT_FALSE(player.Visible("btnBackToEx")) << "the exercise stays";
        EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "PRICE"}}).toObject().value("text").toString(),
                  QStringLiteral("12"));
        boxes = answering(player, w.Press, QStringLiteral("No"), 800500);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(player.Visible("btnBackToEx")) << player.Dump().toStdString();
        player.Result({{"op", "quit"}});
        player.Finish();
    }
}
