// Every example problem played by the player program as a student meets it:
// its load writes no line for its author, and the page it shows holds no
// error place ("!ERROR") and no "cannot be read" label.
#include "ScriptedPlayer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// The README says which problem each example page plays: the document of
// its own name, or the one its list of exceptions names beside the page.
TEST(ExamplesProgram, EveryPagePlaysTheProblemTheReadmeSays)
{
    QFile readme(QStringLiteral(TARNWELL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qsizetype from = text.indexOf(QLatin1String("Each example in `examples/` is a page"));
    ASSERT_GE(from, 0) << "the README's list of examples";
    const QString said = text.mid(from, text.indexOf(QLatin1Char(':'), from) - from);
    static const QRegularExpression source(QStringLiteral("<param name=\"Source\" value=\"([^\"]*)\">"));
    QDirIterator it(QStringLiteral(TARNWELL_SOURCE_DIR "/examples"), {QStringLiteral("*.html")}, QDir::Files);
    int pages = 0, exceptions = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString name = QFileInfo(path).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        const QRegularExpressionMatch m = source.match(QString::fromUtf8(page.readAll()));
        const QString plays = m.hasMatch() ? m.captured(1) : QString();
        ++pages;
        if (plays == name + QLatin1String(".xml")) {
            EXPECT_TRUE(QFile::exists(QFileInfo(path).dir().filePath(plays)));
            EXPECT_FALSE(said.contains(QStringLiteral("`%1.html`").arg(name))) << "no exception";
            continue;
        }
        ++exceptions;
        const QString named = QStringLiteral("`%1.html`").arg(name);
        ASSERT_TRUE(said.contains(named)) << "the README says nothing of " << plays.toStdString();
        const QString after = said.mid(said.indexOf(named) + named.size());
        if (plays.isEmpty())
            EXPECT_TRUE(after.startsWith(QLatin1String(", which plays no problem"))) << said.toStdString();
        else
            EXPECT_TRUE(after.section(QLatin1Char('`'), 1, 1) == plays) << plays.toStdString() << "\n" << said.toStdString();
    }
    EXPECT_GE(pages, 25);
    // The pages named: the two of the pattern and the exceptions.
    EXPECT_EQ(said.count(QLatin1String(".html`")), exceptions + 2) << said.toStdString();
}
