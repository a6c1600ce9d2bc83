// An object placed in two steps, played in the player program through the
// script channel on every path a score takes: alone (the result event and
// the channel's score), with --homework left and reopened from its review
// data, as the first item of the example homework and of the example test
// from the local server. An essay checked in its step takes no more
// writing in any of its places; a graph shown in two steps takes the
// drawing in each.
#include "apps/SlipPlay.h"

#include <QRegularExpression>

#include <memory>

namespace {

enum class Path { Alone, Reopened, HomeworkItem, TestItem };

const char *pathName(Path Where)
{
    switch (Where) {
    case Path::Alone: return "alone";
    case Path::Reopened: return "with --homework, left and reopened";
    case Path::HomeworkItem: return "as a homework item";
    case Path::TestItem: return "as a test item";
    }
    return "?";
}

// The item played on one path: the program started as that path starts
// it, the item left and reopened where the path does, what the teacher
// receives read back.
class PlayedOn {
public:
    PlayedOn(Path Where, const QByteArray &Item) : FWhere(Where)
    {
        const QString file = written(FDir, "item.xml", Item);
        switch (Where) {
        case Path::Alone: FArguments = {file}; break;
        case Path::Reopened:
            FArguments = withReviewData(FDir.filePath(QStringLiteral("review.xml")), file);
            break;
        case Path::HomeworkItem:
            homeworkWithFirstItem(FSite, Item);
            FServer = std::make_unique<TestServer>(FSite.path());
            routeHomework(*FServer);
            FArguments = {QStringLiteral("--page"), FServer->Url(QStringLiteral("/course/homework.html"))};
            break;
        case Path::TestItem:
            homeworkWithFirstItem(FSite, Item, "test1.xml");
            FServer = std::make_unique<TestServer>(FSite.path());
            for (int i = 1; i <= 3; ++i)
                FServer->Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                               QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
            FServer->Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
            FServer->Results(QStringLiteral("/course/submit"));
            FArguments = {QStringLiteral("--page"), FServer->Url(QStringLiteral("/course/test.html"))};
            break;
        }
        if (!FServer)
            FServer = std::make_unique<TestServer>();
        start();
    }
    ~PlayedOn()
    {
        if (FPlayer)
            quit();
    }

    ScriptedPlayer &P() { return *FPlayer; }
    bool Started() const { return FStarted; }
    Path Where() const { return FWhere; }

    // On the reopened path the student leaves here (the window closed) and
    // comes back: the program starts again from the review data it kept.
    // Elsewhere nothing happens.
    void LeaveAndComeBack()
    {
        if (FWhere != Path::Reopened)
            return;
        quit();
        start();
    }

    // A test is handed in (the page listening); elsewhere nothing happens.
    void HandIn()
    {
        if (FWhere != Path::TestItem)
            return;
        act(*FPlayer, {{"op", "advise"}});
        act(*FPlayer, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
        EXPECT_TRUE(
            FPlayer->WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
            << FPlayer->Dump().toStdString();
    }

    // The item's last record posted, as plain form text (empty: none).
    QString Record() const
    {
        const QStringList posts = homeworkPosts(*FServer);
        for (qsizetype i = posts.size() - 1; i >= 0; --i)
            if (FWhere != Path::TestItem || postField(posts[i], "item") == QLatin1String("1"))
                return posts[i];
        return QString();
    }

private:
    void start()
    {
        FPlayer = std::make_unique<ScriptedPlayer>(*FServer, FArguments);
        FStarted = FPlayer->WaitFor(isReady);
        if (!FStarted)
            ADD_FAILURE() << FPlayer->Dump().toStdString();
    }
    void quit()
    {
        act(*FPlayer, {{"op", "quit"}});
        EXPECT_EQ(FPlayer->Finish(), 0) << FPlayer->Errors().toStdString();
        FPlayer.reset();
    }

    Path FWhere;
    QTemporaryDir FDir, FSite;
    std::unique_ptr<TestServer> FServer;
    QStringList FArguments;
    std::unique_ptr<ScriptedPlayer> FPlayer;
    bool FStarted = false;
};

// Every place of the object Name the page shows, as the channel lists it.
QList<QJsonObject> placesOf(ScriptedPlayer &P, const char *Name)
{
    QList<QJsonObject> places;
    for (const QJsonValue &c : P.Result({{"op", "controls"}, {"name", Name}, {"visible", true}}).toArray())
        places.append(c.toObject());
    return places;
}

// The point of the window at the middle of a place the channel lists (its
// rectangle is on the screen, a click's point in the window).
QJsonArray middleOf(ScriptedPlayer &P, const QJsonObject &Place, double Fx = 0.5, double Fy = 0.5)
{
    const QJsonArray window = P.Result({{"op", "controls"}}).toArray().first().toObject().value("rect").toArray();
    const QJsonArray r = Place.value("rect").toArray();
    EXPECT_TRUE(Place.value("exposed").toBool()) << "a place the student cannot see: "
                                                  << QJsonDocument(Place).toJson().toStdString();
    return {r[0].toInt() - window[0].toInt() + int(r[2].toInt() * Fx),
            r[1].toInt() - window[1].toInt() + int(r[3].toInt() * Fy)};
}

// A click on the place and Text typed where the keys then go, as the
// student writes in a box; the boxes that came.
QStringList clickAndType(ScriptedPlayer &P, const QJsonObject &Place, const char *Text)
{
    QStringList boxes;
    const QJsonArray at = middleOf(P, Place);
    act(P, {{"op", "click"}, {"x", at[0]}, {"y", at[1]}}, &boxes);
    act(P, {{"op", "key"}, {"text", Text}}, &boxes);
    return boxes;
}

// Text typed into the answer field Name in place of what it held.
void retype(ScriptedPlayer &P, const char *Name, const char *Text, QStringList &Boxes)
{
    act(P, {{"op", "key"}, {"name", Name}, {"key", "End"}}, &Boxes);
    for (int i = 0; i < 12; ++i)
        act(P, {{"op", "key"}, {"name", Name}, {"key", "Backspace"}}, &Boxes);
    act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &Boxes);
}

// Check Answer, the page listening from it on where it asks for the
// result event; the boxes.
QStringList checkAnswer(ScriptedPlayer &P, bool Listen = false)
{
    QStringList boxes;
    if (Listen)
        act(P, {{"op", "advise"}});
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    act(P, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
    return boxes;
}

QString problemState(ScriptedPlayer &P)
{
    return P.Get("ProblemState").toString();
}

// The channel's score: "earned of total".
QString scoreOf(ScriptedPlayer &P)
{
    const QJsonObject s = P.Result({{"op", "score"}}).toObject();
    return QStringLiteral("%1 of %2")
        .arg(s.value("earned").toVariant().toString(), s.value("TotalAnswerPoints").toVariant().toString());
}

// The review data's element of the object Name ("<none>" when it has none).
QString reviewOf(const QString &Review, const char *Name)
{
    const QRegularExpression element(
        QStringLiteral("<data\\b[^>]*\\bname=\"%1\"[^>]*?(/>|>.*?</data>)").arg(QLatin1String(Name)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = element.match(Review);
    return m.hasMatch() ? m.captured(0) : QStringLiteral("<none>");
}

// The texts every place of the essay E1 shows.
QStringList essayTexts(ScriptedPlayer &P)
{
    QStringList texts;
    for (const QJsonObject &place : placesOf(P, "E1"))
        texts.append(place.value("text").toString());
    return texts;
}

// An exercise (or a socratic problem) asking for the essay E1 beside A1
// (20) in its first step, then for A2 (30) in its second, with E1 placed
// there again when Again.
QByteArray essayThenField(bool Socratic, bool Again)
{
    const QString again = Again ? QStringLiteral("<control>E1</control>") : QString();
    const QString one = QStringLiteral("<rvxml><document><text>Why do prices rise? </text><control>E1</control>"
                                       "<text>Units? </text><control br=\"0\">A1</control></document></rvxml>");
    const QString two =
        QStringLiteral("<rvxml><document>%1<text>Profit? </text><control br=\"0\">A2</control></document></rvxml>")
            .arg(again);
    const QString steps =
        Socratic ? QStringLiteral(R"(<step name="One">%1<socratic navto="Two"/></step>
      <step name="Two" newline="nextline">%2<socratic navto="Done"/></step>
      <step name="Done" newline="nextline"><rvxml><document><text>Well done.</text></document></rvxml>
        <socratic/></step>)")
                       .arg(one, two)
                 : QStringLiteral(R"(<step name="One">%1</step>
      <step name="Two" newline="nextline">%2</step>)")
                       .arg(one, two);
    return problem(Socratic ? "socratic" : "exercise", "Essay then a field",
                   QStringLiteral(R"(<essay name="E1"/>
    <field name="A1" rule="numeric"><solution><expr>20</expr></solution></field>
    <field name="A2" rule="numeric"><solution><expr>30</expr></solution></field>)"),
                   steps,
                   Socratic ? QStringLiteral(R"(<display step="One"/>)")
                            : QStringLiteral(R"(<display step="One"/><display step="Two"/>)"));
}

} // namespace

// An essay written and checked in its step is settled: after the check, the
// student clicks in its box there and in its place in the next step and
// types, and neither box nor the review data change, also once left and
// reopened. What the teacher receives (the review data, the record posted)
// holds the essay as it was checked, and the score and result are the
// fields' alone (the essay waits for the teacher's grade). In an exercise
// and a socratic problem, placed again or not. In a test, where nothing is
// checked before the hand-in, the essay written in one place and added to
// in the other is one answer that both show and the record holds.
TEST(SettledPlacesProgram, AnEssayCheckedInItsStepTakesNoMoreWritingInAnyPlace)
{
    struct Case {
        const char *What;
        bool Socratic, Again;
        // Both fields right: the channel's score and the homework record's
        // result. An exercise's essay earns nothing until the teacher grades
        // it (the record carries the share of every point, the essay's
        // included); a socratic problem earns the points its hints left.
        const char *Score, *HomeworkResult;
    };
    const Case cases[] = {
        {"an exercise, the essay placed again", false, true, "2 of 3", "0.6666666666666666"},
        {"an exercise, the essay placed once", false, false, "2 of 3", "0.6666666666666666"},
        {"a socratic problem, the essay placed again", true, true, "3 of 3", "1"},
        {"a socratic problem, the essay placed once", true, false, "3 of 3", "1"},
    };
    const QString checkedText = QStringLiteral("Prices rise.");
    // One case played on one path (a failed assertion ends that play alone).
    const auto play = [&checkedText](const Case &c, Path where) {
        SCOPED_TRACE(std::string(c.What) + ", " + pathName(where));
        PlayedOn played(where, essayThenField(c.Socratic, c.Again));
        ASSERT_TRUE(played.Started());
        // The program of the run (the reopened path starts a new one).
        const auto p = [&played]() -> ScriptedPlayer & { return played.P(); };
        QStringList boxes;
        ASSERT_EQ(placesOf(p(), "E1").size(), where == Path::TestItem ? 2 : 1);
        boxes += clickAndType(p(), placesOf(p(), "E1")[0], "Prices rise.");
        if (where == Path::TestItem) {
            boxes += clickAndType(p(), placesOf(p(), "E1")[1], " Later.");
            EXPECT_EQ(essayTexts(p()), QStringList(2, QStringLiteral("Prices rise. Later.")));
            retype(p(), "A1", "20", boxes);
            retype(p(), "A2", "30", boxes);
            EXPECT_EQ(boxes, QStringList{});
            const QString review = p().Get("ReviewData").toString();
            played.HandIn();
            const QString record = played.Record();
            EXPECT_TRUE(record.contains(QLatin1String("Prices rise. Later."))) << record.toStdString();
            EXPECT_TRUE(reviewOf(review, "E1").contains(QLatin1String("Prices rise. Later.")))
                << review.toStdString();
            // The fields right; the essay's point waits for the teacher.
            EXPECT_EQ(postField(record, "correct"), QStringLiteral("0.6666666666666666")) << record.toStdString();
            return;
        }
        retype(p(), "A1", "20", boxes);
        boxes += checkAnswer(p());
        ASSERT_EQ(problemState(p()), QStringLiteral("waitinginput")) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes.filter(QStringLiteral("try again"), Qt::CaseInsensitive), QStringList{});
        const auto settled = [&](const char *When) {
            SCOPED_TRACE(When);
            const QList<QJsonObject> places = placesOf(p(), "E1");
            ASSERT_EQ(places.size(), c.Again ? 2 : 1) << p().Dump().toStdString();
            EXPECT_EQ(essayTexts(p()), QStringList(places.size(), checkedText));
            // The student clicks in every place and types; then in the
            // essay's box by its name.
            for (const QJsonObject &place : places)
                EXPECT_EQ(clickAndType(p(), place, " Later."), QStringList{});
            act(p(), {{"op", "key"}, {"name", "E1"}, {"text", " Later."}});
            EXPECT_EQ(essayTexts(p()), QStringList(places.size(), checkedText));
            const QString e1 = reviewOf(p().Get("ReviewData").toString(), "E1");
            EXPECT_TRUE(e1.contains(checkedText)) << e1.toStdString();
            EXPECT_FALSE(e1.contains(QLatin1String("Later"))) << e1.toStdString();
        };
        settled("after the check");
        played.LeaveAndComeBack();
        ASSERT_TRUE(played.Started());
        settled("in the next run");
        retype(p(), "A2", "30", boxes);
        // The page listens for the result alone and reopened (a homework
        // page posts the record itself).
        boxes = checkAnswer(p(), where != Path::HomeworkItem);
        ASSERT_EQ(problemState(p()), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        EXPECT_EQ(essayTexts(p()), QStringList(c.Again ? 2 : 1, checkedText));
        const QString e1 = reviewOf(p().Get("ReviewData").toString(), "E1");
        EXPECT_TRUE(e1.contains(checkedText)) << e1.toStdString();
        EXPECT_FALSE(e1.contains(QLatin1String("Later"))) << e1.toStdString();
        EXPECT_EQ(scoreOf(p()), QLatin1String(c.Score));
        if (where == Path::HomeworkItem) {
            const QString record = played.Record();
            EXPECT_EQ(postField(record, "state"), QStringLiteral("2")) << record.toStdString();
            EXPECT_EQ(postField(record, "result"), QLatin1String(c.HomeworkResult)) << record.toStdString();
            EXPECT_TRUE(record.contains(checkedText)) << record.toStdString();
            EXPECT_FALSE(record.contains(QLatin1String("Later"))) << record.toStdString();
        } else {
            // Played alone, every answer graded here is right.
            EXPECT_EQ(postedScore(p()), QStringLiteral("1"));
        }
    };
    for (const Case &c : cases)
        for (const Path where : {Path::Alone, Path::Reopened, Path::HomeworkItem, Path::TestItem}) {
            // A test lays out every step at once and checks nothing before
            // the hand-in: played with the exercise placing the essay twice
            // (a socratic problem is no test item).
            if (where == Path::TestItem && (c.Socratic || !c.Again))
                continue;
            play(c, where);
        }
}

namespace {

// The drawn objects the review data keep for the grapher Name: each as its
// type and its points, "point (0.5,1)".
QStringList drawnFor(const QString &Review, const char *Name)
{
    QStringList found;
    static const QRegularExpression object(QStringLiteral("<object [^>]*type=\"([a-z0-9]+)\"[^>]*>(.*?)</object>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression point(QStringLiteral("<point [^>]*x=\"([^\"]*)\"[^>]*y=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &m : object.globalMatch(reviewOf(Review, Name))) {
        QStringList parts{m.captured(1)};
        for (const QRegularExpressionMatch &p : point.globalMatch(m.captured(2)))
            parts.append(QStringLiteral("(%1,%2)").arg(p.captured(1), p.captured(2)));
        found.append(parts.join(QLatin1Char(' ')));
    }
    return found;
}

// The graph G shown in both steps: the first asks for A1 (20), the second
// for a point on G right of x = -3 (the drawing grapher K1) and A2 (30).
// A guided problem, or the same as an exercise.
QByteArray graphTwice(bool Guided)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/graph-twice-guided.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray item = f.readAll();
    if (!Guided)
        item.replace(R"(<meta name="problemtype" value="guided"/>)", R"(<meta name="problemtype" value="exercise"/>)");
    return item;
}

} // namespace

// A graph shown in both steps of a problem, the drawing grapher in the
// second: with the palette's Point tool chosen (the status says to click
// the graph), a click on the FIRST step's copy of the graph plots the point
// with no box, the review data hold it, and the check takes it: the problem
// is complete with every point earned. Alike in a guided problem and in an
// exercise, alone (the score; an exercise's result event), left with
// --homework once the point is plotted and reopened (the point still there),
// as a homework item (the record's result, and its data hold the point; a
// guided solution records nothing there) and as a test item, which shows
// both steps at once: the point alone handed in is no "not attempted" -1 but
// the one point of three it earned, and the record's data hold it.
TEST(SettledPlacesProgram, APointPlottedOnTheFirstStepsGraphIsTaken)
{
    // One case played on one path (a failed assertion ends that play alone).
    const auto play = [](bool guided, Path where) {
        SCOPED_TRACE(std::string(guided ? "a guided problem, " : "an exercise, ") + pathName(where));
        PlayedOn played(where, graphTwice(guided));
        ASSERT_TRUE(played.Started());
        const auto p = [&played]() -> ScriptedPlayer & { return played.P(); };
        QStringList boxes;
        if (where != Path::TestItem) {
            ASSERT_EQ(placesOf(p(), "G").size(), 1);
            retype(p(), "A1", "20", boxes);
            boxes += checkAnswer(p());
            ASSERT_EQ(problemState(p()), QStringLiteral("waitinginput")) << boxes.join(" | ").toStdString();
            boxes.clear();
        }
        const QList<QJsonObject> places = placesOf(p(), "G");
        ASSERT_EQ(places.size(), 2) << p().Dump().toStdString();
        act(p(), {{"op", "click"}, {"name", "btnPoint"}}, &boxes);
        EXPECT_EQ(widgetText(p(), "lblStatus"), QStringLiteral("Click the graph to plot your point."));
        // Right of x = -3 on the first copy.
        const QJsonArray at = middleOf(p(), places[0], 0.6, 0.5);
        act(p(), {{"op", "click"}, {"x", at[0]}, {"y", at[1]}}, &boxes);
        EXPECT_EQ(boxes, QStringList{});
        const QStringList drawn = drawnFor(p().Get("ReviewData").toString(), "K1");
        ASSERT_EQ(drawn.size(), 1) << p().Get("ReviewData").toString().toStdString();
        EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("point ("))) << drawn[0].toStdString();
        played.LeaveAndComeBack();
        ASSERT_TRUE(played.Started());
        EXPECT_EQ(drawnFor(p().Get("ReviewData").toString(), "K1"), drawn);
        EXPECT_EQ(placesOf(p(), "G").size(), 2);
        if (where == Path::TestItem) {
            // The point alone handed in: it earns its one point of three.
            EXPECT_EQ(scoreOf(p()), QStringLiteral("1 of 3"));
            played.HandIn();
            const QString record = played.Record();
            EXPECT_EQ(postField(record, "correct"), QStringLiteral("0.3333333333333333")) << record.toStdString();
            EXPECT_EQ(drawnFor(record, "K1"), drawn) << record.toStdString();
            return;
        }
        retype(p(), "A2", "30", boxes);
        EXPECT_EQ(boxes, QStringList{});
        boxes = checkAnswer(p(), where != Path::HomeworkItem);
        ASSERT_EQ(problemState(p()), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes.filter(QStringLiteral("try again"), Qt::CaseInsensitive), QStringList{});
        EXPECT_EQ(drawnFor(p().Get("ReviewData").toString(), "K1"), drawn);
        EXPECT_EQ(scoreOf(p()), QStringLiteral("3 of 3"));
        if (where == Path::HomeworkItem && guided) {
            // A guided solution records nothing as an assignment item
            // (its load tells the author so).
            EXPECT_EQ(played.Record(), QString());
            EXPECT_TRUE(p().Errors().contains(QLatin1String("a guided solution records no result")));
        } else if (where == Path::HomeworkItem) {
            const QString record = played.Record();
            EXPECT_EQ(postField(record, "result"), QStringLiteral("1")) << record.toStdString();
            EXPECT_EQ(postField(record, "state"), QStringLiteral("2")) << record.toStdString();
            EXPECT_EQ(drawnFor(record, "K1"), drawn) << record.toStdString();
        } else {
            // Played alone, a guided problem fires no result event.
            EXPECT_EQ(postedScore(p()), guided ? QStringLiteral("(no event)") : QStringLiteral("1"));
        }
    };
    for (const bool guided : {true, false})
        for (const Path where : {Path::Alone, Path::Reopened, Path::HomeworkItem, Path::TestItem})
            play(guided, where);
}

namespace {

// The graph G shown in both steps of an exercise, the drawing grapher K1 (a
// point right of x = -3) beside A1 (20) in the first, A2 (30) in the second.
QByteArray drawnThenField()
{
    QByteArray item = graphTwice(false);
    item.replace(R"(<control>G</control><text>Units? </text><control br="0">A1</control>)",
                 R"(<control>G</control><text>Plot a point. </text><control br="0">K1</control><text> Units? </text><control br="0">A1</control>)");
    item.replace(R"(<text>Plot a point. </text><control br="0">K1</control><text> Profit? </text>)",
                 R"(<text>Profit? </text>)");
    return item;
}

} // namespace

// A drawing checked right in its step is settled: in the next step, which
// shows the graph again, the Point tool and a click on either copy draw
// nothing, and the review data, the record posted and the item reopened
// keep the point that was checked. Alone, left with --homework after the
// clicks and reopened, and as a homework item.
TEST(SettledPlacesProgram, APointCheckedInItsStepTakesNoMoreDrawingInAnyPlace)
{
    const auto play = [](Path where) {
        SCOPED_TRACE(pathName(where));
        PlayedOn played(where, drawnThenField());
        ASSERT_TRUE(played.Started());
        const auto p = [&played]() -> ScriptedPlayer & { return played.P(); };
        QStringList boxes;
        ASSERT_EQ(placesOf(p(), "G").size(), 1);
        act(p(), {{"op", "click"}, {"name", "btnPoint"}}, &boxes);
        const QJsonArray at = middleOf(p(), placesOf(p(), "G")[0], 0.6, 0.5);
        act(p(), {{"op", "click"}, {"x", at[0]}, {"y", at[1]}}, &boxes);
        const QStringList drawn = drawnFor(p().Get("ReviewData").toString(), "K1");
        ASSERT_EQ(drawn.size(), 1) << p().Get("ReviewData").toString().toStdString();
        retype(p(), "A1", "20", boxes);
        EXPECT_EQ(boxes, QStringList{});
        boxes = checkAnswer(p());
        ASSERT_EQ(problemState(p()), QStringLiteral("waitinginput")) << boxes.join(" | ").toStdString();
        const auto settled = [&](const char *When) {
            SCOPED_TRACE(When);
            const QList<QJsonObject> places = placesOf(p(), "G");
            ASSERT_EQ(places.size(), 2) << p().Dump().toStdString();
            QStringList clicked;
            if (p().Visible("btnPoint"))
                act(p(), {{"op", "click"}, {"name", "btnPoint"}}, &clicked);
            for (const QJsonObject &place : places) {
                const QJsonArray there = middleOf(p(), place, 0.3, 0.3);
                act(p(), {{"op", "click"}, {"x", there[0]}, {"y", there[1]}}, &clicked);
            }
            EXPECT_EQ(drawnFor(p().Get("ReviewData").toString(), "K1"), drawn) << clicked.join(" | ").toStdString();
            EXPECT_EQ(clicked, QStringList{}) << "a settled drawing asks for no tool";
        };
        settled("after the check");
        played.LeaveAndComeBack();
        ASSERT_TRUE(played.Started());
        settled("in the next run");
        boxes.clear();
        retype(p(), "A2", "30", boxes);
        boxes += checkAnswer(p(), where != Path::HomeworkItem);
        ASSERT_EQ(problemState(p()), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        EXPECT_EQ(drawnFor(p().Get("ReviewData").toString(), "K1"), drawn);
        EXPECT_EQ(scoreOf(p()), QStringLiteral("3 of 3"));
        if (where == Path::HomeworkItem) {
            const QString record = played.Record();
            EXPECT_EQ(postField(record, "result"), QStringLiteral("1")) << record.toStdString();
            EXPECT_EQ(postField(record, "state"), QStringLiteral("2")) << record.toStdString();
            EXPECT_EQ(drawnFor(record, "K1"), drawn) << record.toStdString();
        } else {
            EXPECT_EQ(postedScore(p()), QStringLiteral("1"));
        }
    };
    for (const Path where : {Path::Alone, Path::Reopened, Path::HomeworkItem})
        play(where);
}
