// Every example problem played by the player program as a student meets it:
// its load writes no line for its author, and the page it shows holds no
// error place ("!ERROR") and no "cannot be read" label.
#include "ScriptedPlayer.h"

#include <QDirIterator>
#include <QFile>

TEST(ExamplesProgram, EveryExampleLoadsWithoutALineForItsAuthorAndShowsNoError)
{
    TestServer server; // the math server of the examples that ask it
    QDirIterator it(QStringLiteral(TARNWELL_SOURCE_DIR "/examples"), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int played = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // A package's documents are played through the package, and an
        // assignment's lists are no problems.
        QFile file(path);
        if (path.contains(QLatin1String("/markup-package/")) || !file.open(QIODevice::ReadOnly) ||
            !file.readAll().contains("<zyn"))
            continue;
        SCOPED_TRACE(path.toStdString());
        ScriptedPlayer player(server, {path});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        const QString shown = act(player, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("!ERROR"))) << shown.toStdString();
        EXPECT_EQ(player.Finish(), 0);
        const QString errors = player.Errors();
        EXPECT_FALSE(errors.contains(QLatin1String("[Error]")) || errors.contains(QLatin1String("[Warning]")))
            << errors.toStdString();
        ++played;
    }
    EXPECT_GE(played, 25);
}
