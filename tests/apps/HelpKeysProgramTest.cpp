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
