// A socratic exercise in the player program, played with the keys alone:
// the hints a wrong last try offers take the keys as the choice is asked
// for, Tab moves between them, and Enter or Space chooses one. Played
// through the script channel, whose keys go where the focus is.
#include "ScriptedPlayer.h"

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// A key pressed where the focus is; the boxes it opened before its reply,
// each answered with its default button.
QStringList pressHere(ScriptedPlayer &P, const char *Key)
{
    QStringList boxes;
    act(P, {{"op", "key"}, {"key", Key}}, &boxes);
    return boxes;
}

// A key pressed where the focus is that opens a box: the box, which waits
// to be answered (answerBox).
QJsonObject boxOfKey(ScriptedPlayer &P, const char *Key, int Id)
{
    P.Send({{"id", Id}, {"op", "key"}, {"key", Key}});
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    return box;
}

// Answers the box with Button and waits for the reply to the request Id
// that opened it.
void answerBox(ScriptedPlayer &P, const QJsonObject &Box, const QString &Button, int Id)
{
    P.Result({{"op", "answer"}, {"prompt", Box.value("prompt")}, {"button", Button}});
    EXPECT_TRUE(P.WaitFor([Id](const QJsonObject &o) { return o.value("id") == Id; })) << P.Dump().toStdString();
}

} // namespace

// socratic-multiplication, two wrong answers typed and checked with Enter:
// the first hint has the keys (Enter asks for its points; cancelled, the
// choice stays and so do the keys); Tab and Shift+Tab move between the hints
// (two forward and one back: the second), and Space chooses the one that
// has the keys; its chain asks a question, whose field takes the keys.
// Where the keys are is seen from what they do: offscreen, no window of the
// player is active once a box has closed, and the keys go where the main
// window sends them.
TEST(SocraticProgram, TheHintsTakeTheKeysAndEnterOrSpaceChoosesOne)
{
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("socratic-multiplication.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("A1")});
    QStringList boxes;
    for (const char *wrong : {"16", "18"}) {
        act(p, {{"op", "key"}, {"name", "A1"}, {"key", "Backspace"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "A1"}, {"key", "Backspace"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", wrong}}, &boxes);
        boxes += pressHere(p, "Enter");
    }
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Please try again or select a hint."),
                                  QStringLiteral("Your answer is not correct. Please select a hint.")}));
    ASSERT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinghint")) << p.Dump().toStdString();
    ASSERT_TRUE(p.Visible("btnHint3")) << "four hints: two parts, the times table and the solution";

    // Enter: the first hint's points are asked for; Cancel keeps the choice.
    const QJsonObject confirm = boxOfKey(p, "Enter", 900001);
    EXPECT_EQ(confirm.value("kind").toString(), QStringLiteral("hint confirmation"));
    EXPECT_TRUE(confirm.value("text").toString().contains(QLatin1String("Break 12 into 10 + 2")))
        << confirm.value("text").toString().toStdString();
    answerBox(p, confirm, QStringLiteral("Cancel"), 900001);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinghint"));

    // Tab, Tab, Shift+Tab: the second hint; moving chooses nothing.
    pressHere(p, "Tab");
    pressHere(p, "Tab");
    act(p, {{"op", "key"}, {"key", "Tab"}, {"modifiers", QJsonArray{"shift"}}});
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinghint")) << "moving chose nothing";
    const QJsonObject second = boxOfKey(p, "Space", 900002);
    EXPECT_TRUE(second.value("text").toString().contains(QLatin1String("Multiply 2 x 5 first")))
        << second.value("text").toString().toStdString();
    answerBox(p, second, QStringLiteral("OK"), 900002);
    ASSERT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput")) << p.Dump().toStdString();
    EXPECT_FALSE(p.Visible("btnHint0"));
    // Typed where the keys are: into the new question's field.
    act(p, {{"op", "key"}, {"text", "10"}}, &boxes);
    EXPECT_EQ(act(p, {{"op", "widget"}, {"name", "A3"}}).value("result").toObject().value("text").toString(),
              QStringLiteral("10"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}
