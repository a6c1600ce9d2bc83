// The player program loading documents as an author lays them out and as a
// page's script asks for them: a document's own DTD beside it, a DTD that
// cannot be found (a load line, never a box), an assignment item's load
// lines named by the item's address, and LoadProblem's address read against
// the page.
#include "apps/ScriptedPlayer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// A one-step exercise naming the DTD SystemId, with Text before its field.
QByteArray document(const char *SystemId, const char *Text)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "%1">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <objects>
    <field name="S1" rule="numeric"><solution><expr>1.5</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Ask">
        <rvxml><document><text>%2 </text><control br="0">S1</control></document></rvxml>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</zyn>
)")
        .arg(QLatin1String(SystemId), QString::fromUtf8(Text))
        .toUtf8();
}

// A document whose tags do not match: it cannot be read at all.
const QByteArray Broken = "<?xml version=\"1.0\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">\n"
                          "  <objects>\n</zyn>\n";

void write(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << Path.toStdString();
}

// The player's DTD with one entity of the author's own: "dv", the division sign.
QByteArray ownDtd()
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/data/zyn.dtd"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll() + "\n<!ENTITY dv \"&#247;\">\n";
}

// The boxes the player showed so far (none may come of a load line).
QStringList boxesOf(const ScriptedPlayer &P)
{
    QStringList boxes;
    for (const QJsonObject &o : P.Lines())
        if (o.contains("prompt"))
            boxes.append(o.value("text").toString());
    return boxes;
}

QString shownText(ScriptedPlayer &P)
{
    return P.Result({{"op", "snapshot"}}).toObject().value("text").toString();
}

} // namespace

// Played alone: the DTD beside the document is found (its entity reads as
// the sign it declares); one that is nowhere is a single load line naming
// the file and where it was looked for, and the problem plays without it.
TEST(DocumentLoadProgram, ADocumentsOwnDtdIsFoundBesideItAndAMissingOneIsALoadLine)
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("own.dtd")), ownDtd());
    const QString divide = dir.filePath(QStringLiteral("divide.xml"));
    write(divide, document("own.dtd", "Work out 6 &dv; 4:"));
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    write(missing, document("gone.dtd", "Work out 6 / 4:"));
    TestServer server;
    {
        ScriptedPlayer p(server, {divide});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(boxesOf(p), QStringList{});
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), QStringList{});
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        EXPECT_TRUE(shownText(p).contains(QStringLiteral("Work out 6 \u00F7 4:"))) << shownText(p).toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        ScriptedPlayer p(server, {missing});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(boxesOf(p), QStringList{});
        const QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Error\\] %1: Error opening DTD file: %2 or \\S+/gone\\.dtd: "
                                                      "The file does not exist\\.$")
                                           .arg(QRegularExpression::escape(missing),
                                                QRegularExpression::escape(dir.filePath(QStringLiteral("gone.dtd")))))
                        .match(lines[0])
                        .hasMatch())
            << lines[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// In a homework and a test from the server: item 1 names a DTD of its own,
// item 2 cannot be read. A downloaded document has no folder on the disk:
// its DTD is looked for in the player's data folder alone (nothing more is
// fetched from the server), and every load line, also the parse error of an
// item that cannot be read, names the item's address, once.
TEST(DocumentLoadProgram, AnAssignmentItemsLoadLinesNameItsAddressOnceAndNoBoxComes)
{
    QTemporaryDir site;
    const QDir examples(Examples + QStringLiteral("assignments"));
    QDir().mkpath(site.filePath(QStringLiteral("course")));
    for (const QString &f : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(f), site.filePath(QStringLiteral("course/") + f));
    write(site.filePath(QStringLiteral("course/own.dtd")), ownDtd());
    write(site.filePath(QStringLiteral("course/slip1.xml")), document("own.dtd", "Work out 6 / 4:"));
    write(site.filePath(QStringLiteral("course/slip2.xml")), Broken);
    for (const char *kind : {"hw", "test"}) {
        SCOPED_TRACE(kind);
        TestServer server(site.path());
        const QString items = QStringLiteral("/course/%1/item").arg(QLatin1String(kind));
        for (int i = 1; i <= 3; ++i)
            server.Route(items, QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", i < 3 ? QStringLiteral("course/slip%1.xml").arg(i)
                                                                    : QStringLiteral("course/%1%2.xml")
                                                                          .arg(QLatin1String(kind))
                                                                          .arg(i)}}});
        server.Route(QStringLiteral("/course/%1/results").arg(QLatin1String(kind)), QJsonArray{QJsonObject{{"body", ""}}});
        server.Results(QStringLiteral("/course/submit"));
        const QString page = QLatin1String(kind) == QLatin1String("hw") ? QStringLiteral("/course/homework.html")
                                                                          : QStringLiteral("/course/test.html");
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(page)});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QString item = QRegularExpression::escape(server.Url(items)) + QStringLiteral("\\?\\S*item=%1: ");

        QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Error\\] ") + item.arg(1)
                                       + QStringLiteral("Error opening DTD file: \\S+/data/own\\.dtd: The file does "
                                                        "not exist\\.$"))
                        .match(lines[0])
                        .hasMatch())
            << lines[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        EXPECT_TRUE(server.Requests(QStringLiteral("/course/own.dtd")).isEmpty());

        QStringList boxes;
        act(p, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}, &boxes);
        EXPECT_TRUE(p.Visible("pnlLoadError"));
        lines = linesStarting(p.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Error\\] ") + item.arg(2)
                                       + QStringLiteral("Opening and ending tag mismatch: objects line 4 and zyn$"))
                        .match(lines[0])
                        .hasMatch())
            << lines[0].toStdString();
        EXPECT_EQ(boxesOf(p) + boxes, QStringList{});
        // Each line was read as it came: what follows is new.
        QStringList again = linesStarting(p.Errors(), QStringLiteral("["));
        if (QLatin1String(kind) == QLatin1String("test")) {
            // The test keeps its items: back on item 1 (no second download),
            // the hand-in and its summary tell nothing again.
            act(p, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}, &boxes);
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
            act(p, {{"op", "advise"}});
            act(p, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}}, &boxes);
            ASSERT_TRUE(
                p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
                << p.Dump().toStdString();
            EXPECT_TRUE(p.Visible("frmTestSummary"));
            EXPECT_EQ(server.Requests(items).size(), 2) << "each item downloaded once";
        }
        act(p, {{"op", "quit"}}, &boxes);
        p.Finish();
        again += linesStarting(p.Errors(), QStringLiteral("["));
        EXPECT_EQ(again, QStringList{}) << "told again";
    }
}

// LoadProblem reads its address as the page's own Source is read: against
// the page's address (a local page's folder, a server's page's folder on its
// server), and a local path or file address is played where it lies, as
// one the command line names.
TEST(DocumentLoadProgram, LoadProblemReadsItsAddressAgainstThePageAndPlaysLocalFiles)
{
    TestServer server(Examples);
    const QString pie = Examples + QStringLiteral("pie-gaps.xml");
    const QString breakEven = Examples + QStringLiteral("break-even-guided.xml");
    const struct {
        QString Page;
        QString Given;
        QString Source;
    } cases[] = {
        {Examples + "sale-price.html", "pie-gaps.xml", QUrl::fromLocalFile(pie).toString()},
        {Examples + "sale-price.html", breakEven, QUrl::fromLocalFile(breakEven).toString()},
        {Examples + "sale-price.html", QUrl::fromLocalFile(pie).toString(), QUrl::fromLocalFile(pie).toString()},
        {server.Url("/sale-price.html"), "pie-gaps.xml", server.Url("/pie-gaps.xml")},
    };
    for (const auto &c : cases) {
        const std::string what = c.Page.toStdString() + " " + c.Given.toStdString();
        ScriptedPlayer p(server, {QStringLiteral("--page"), c.Page});
        ASSERT_TRUE(p.WaitFor(isReady)) << what << p.Dump().toStdString();
        const QString before = p.Get("Source").toString();
        QStringList boxes;
        act(p, {{"op", "call"}, {"name", "LoadProblem"}, {"args", QJsonArray{c.Given}}}, &boxes);
        EXPECT_EQ(p.Get("Source").toString(), c.Source) << what;
        EXPECT_NE(p.Get("Source").toString(), before) << what;
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput")) << what;
        EXPECT_FALSE(p.Visible("pnlLoadError")) << what;
        EXPECT_EQ(boxes, QStringList{}) << what;
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[Error]")), QStringList{}) << what;
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0) << what;
    }
}
