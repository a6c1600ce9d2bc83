// Drawing on a graph through the player program's script channel, as a
// student draws with the mouse: the palette's line tool, then a click at
// each end of the line; a drag on the selected line carries it along, and
// Check Answer grades it.
// What the channel's clicks and drags do is read back as the student sees
// it (the palette, no message box) and from the review data.
#include "apps/ScriptedPlayer.h"

#include <QRegularExpression>

namespace {

const QString Fixture = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/free-drawing.xml");

// Sends a request and answers each box that comes before its reply with its
// default button; the texts of those boxes.
QStringList boxesOf(ScriptedPlayer &P, QJsonObject Line)
{
    static int next = 700000;
    const int id = ++next;
    Line.insert(QStringLiteral("id"), id);
    P.Send(Line);
    QStringList boxes;
    for (;;) {
        QJsonObject o;
        if (!P.WaitFor([&](const QJsonObject &l) { return l.contains("prompt") || l.value("id").toInt(-1) == id; },
                       &o)) {
            ADD_FAILURE() << "no reply to " << QJsonDocument(Line).toJson().toStdString() << P.Dump().toStdString();
            return boxes;
        }
        if (!o.contains("prompt")) {
            EXPECT_TRUE(o.value("ok").toBool()) << QJsonDocument(o).toJson().toStdString();
            return boxes;
        }
        boxes.append(o.value("text").toString());
        const QJsonArray buttons = o.value("buttons").toArray();
        const QString button = o.value("default").toString().isEmpty() ? buttons.first().toString()
                                                                        : o.value("default").toString();
        P.Send({{"id", ++next}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
    }
}

bool checked(ScriptedPlayer &P, const char *Name)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", Name}}).toArray();
    return !found.isEmpty() && found[0].toObject().value("checked").toBool();
}

// The drawn objects the review data keep: each as its type and its points,
// "line (2,8) (6,4)".
QStringList drawnObjects(ScriptedPlayer &P)
{
    const QString review = P.Get("ReviewData").toString();
    QStringList found;
    static const QRegularExpression object(QStringLiteral("<object [^>]*type=\"([a-z0-9]+)\"[^>]*>(.*?)</object>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression point(QStringLiteral("<point [^>]*x=\"([^\"]*)\"[^>]*y=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &m : object.globalMatch(review)) {
        QStringList parts{m.captured(1)};
        for (const QRegularExpressionMatch &p : point.globalMatch(m.captured(2)))
            parts.append(QStringLiteral("(%1,%2)").arg(p.captured(1), p.captured(2)));
        found.append(parts.join(QLatin1Char(' ')));
    }
    return found;
}

} // namespace

TEST(DrawingProgram, ClicksDrawALineAndADragCarriesItAsTheMouseDoes)
{
    TestServer server;
    ScriptedPlayer player(server, {Fixture});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const QJsonArray g = player.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4) << player.Dump().toStdString();
    const int gx = g[0].toInt(), gy = g[1].toInt(), gw = g[2].toInt(), gh = g[3].toInt();
    auto at = [&](double Fx, double Fy) { return QJsonArray{gx + int(gw * Fx), gy + int(gh * Fy)}; };
    auto clickAt = [&](const QJsonArray &P) {
        return boxesOf(player, {{"op", "click"}, {"x", P[0]}, {"y", P[1]}});
    };

    EXPECT_EQ(boxesOf(player, {{"op", "click"}, {"name", "btnLine"}}), QStringList{});
    EXPECT_TRUE(checked(player, "btnLine"));
    EXPECT_EQ(clickAt(at(0.3, 0.3)), QStringList{}) << "the first end";
    EXPECT_EQ(clickAt(at(0.6, 0.7)), QStringList{}) << "the second end";
    const QStringList drawn = drawnObjects(player);
    ASSERT_EQ(drawn.size(), 1) << player.Get("ReviewData").toString().toStdString();
    EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("line ("))) << drawn[0].toStdString();
    EXPECT_EQ(drawn[0].count(QLatin1Char('(')), 2) << drawn[0].toStdString();
    // The finished line is selected, as after the mouse's clicks.
    EXPECT_TRUE(checked(player, "btnSelect"));
    EXPECT_FALSE(checked(player, "btnLine"));

    // Pressed in its middle and dragged right and down, the line goes along.
    EXPECT_EQ(boxesOf(player, {{"op", "drag"}, {"x", at(0.45, 0.5)[0]}, {"y", at(0.45, 0.5)[1]},
                               {"to", at(0.65, 0.6)}}),
              QStringList{});
    const QStringList moved = drawnObjects(player);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_NE(moved[0], drawn[0]) << "the drag left the line where it was";
    EXPECT_TRUE(moved[0].startsWith(QStringLiteral("line ("))) << moved[0].toStdString();

    // A drag needs where it goes, inside the window.
    const QJsonObject noTo = player.Request({{"op", "drag"}, {"x", gx + 5}, {"y", gy + 5}});
    EXPECT_FALSE(noTo.value("ok").toBool());
    EXPECT_EQ(noTo.value("error").toString(), QStringLiteral("drag needs \"to\": [x, y]"));
    const QJsonObject outside =
        player.Request({{"op", "drag"}, {"x", gx + 5}, {"y", gy + 5}, {"to", QJsonArray{-5, 10}}});
    EXPECT_EQ(outside.value("error").toString(), QStringLiteral("(-5, 10) is outside the window"));
    EXPECT_EQ(drawnObjects(player), moved);

    // Still falling to the right: Check Answer takes it.
    boxesOf(player, {{"op", "click"}, {"name", "btnCheckAnswer"}});
    EXPECT_EQ(player.Get("ProblemState").toString(), QStringLiteral("complete")) << player.Dump().toStdString();
    EXPECT_EQ(player.Result({{"op", "quit"}}), QJsonValue::Null);
}
