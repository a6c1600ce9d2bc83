// Problem documents written from seeds and played by the player program on
// every path a student meets them: alone (with the result event a page
// receives), with --homework and its review data reopened midway, as the
// first item of the example homework and of the example test from the local
// server. After every play the invariants below are checked; a failure
// prints the seed, the document and the student's moves, which replay alone
// with TARNWELL_GENERATED_SEED=N. A long run: TARNWELL_GENERATED_SEEDS=N
// (that many seeds from TARNWELL_GENERATED_FIRST, 1000 by default) or
// TARNWELL_GENERATED_SECONDS=T (seeds until the time is up). A request
// the player or the local server leaves unanswered for RequestBoundMs fails
// the path and names the request; the path's later requests are not made.
#include "apps/GeneratedProblems.h"
#include "apps/SlipPlay.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>

using namespace generated;

namespace {

bool anyMove(const std::vector<Move> &M, Move::Op Op)
{
    for (const Move &m : M)
        if (m.What == Op)
            return true;
    return false;
}

// How long a request may wait for its reply: a player on its manual clock
// never gives up on its server, and the program never takes this long.
constexpr int RequestBoundMs = 20000;

// What the right, wrong and half answers of each kind are, as the student
// gives them.
struct Answer {
    QString Text;         // a field, an essay
    int Pick = -1;        // a choice, a fill-in
    QList<int> Ticks;     // tick boxes
    QString B1, B2;       // a table's amounts
    int A2 = -1;          // a table's list cell
    int X = 0, Y = 0;     // a cursor's point
    bool Drawn = false;   // a grapher's point drawn left (right) or right (wrong)
};

Answer answerOf(const Object &O, How H)
{
    Answer a;
    const bool right = H == How::Right, other = H == How::Wrong2;
    switch (O.What) {
    case Kind::Field: {
        const FieldRule &r = FieldRules()[std::size_t(O.Rule)];
        // The hint's question asks half of ten.
        if (O.Name == QLatin1String("HINT")) {
            a.Text = H == How::Clear ? QString() : right ? QStringLiteral("5") : other ? QStringLiteral("40") : QStringLiteral("4");
            break;
        }
        a.Text = H == How::Clear ? QString()
                 : O.Slip        ? QStringLiteral("4")
                 : right         ? QLatin1String(r.Right)
                 : other         ? QLatin1String(r.Wrong) + QLatin1Char('0')
                                 : QLatin1String(r.Wrong);
        break;
    }
    case Kind::Choice: a.Pick = right ? 1 : other ? 0 : 2; break;
    case Kind::Ticks:
        a.Ticks = H == How::Clear ? QList<int>{}
                  : right         ? QList<int>{1, 3}
                  : H == How::Half ? QList<int>{1}
                  : other          ? QList<int>{0}
                                   : QList<int>{0, 2};
        break;
    case Kind::FillIn: a.Pick = right ? 1 : other ? 3 : 2; break;
    case Kind::Table:
        a.B1 = H == How::Clear ? QString() : right || H == How::Half ? QStringLiteral("4") : other ? "8" : "5";
        a.B2 = H == How::Clear ? QString() : right ? QStringLiteral("6") : other ? "9" : "7";
        a.A2 = H == How::Clear ? -1 : right || H == How::Half ? 1 : 2;
        break;
    case Kind::XYCursor:
        a.X = right ? (O.StartsRight ? 0 : 2) : other ? 1 : -1;
        a.Y = right ? (O.StartsRight ? 0 : 3) : other ? -1 : 1;
        break;
    case Kind::NLCursor: a.X = right ? (O.StartsRight ? 0 : 2) : other ? -2 : -1; break;
    case Kind::Grapher: a.Drawn = right; break;
    case Kind::Essay:
        a.Text = H == How::Clear ? QString() : other ? QStringLiteral("Costs rise") : QStringLiteral("Prices fall");
        break;
    }
    return a;
}

// The player program on one path, its boxes answered with their default
// buttons and kept.
class Path {
public:
    Path(ScriptedPlayer &P, TestServer &Server) : p(P), server(Server) {}

    // Sends a request and answers what comes before its reply: every box
    // with its default button (its text kept), every key the page is asked
    // about with that key. The reply; none once a request of the path or
    // one the player made of the server went unanswered for the bound
    // (the rest of the path is not played).
    QJsonObject req(QJsonObject Line)
    {
        static int next = 700000;
        if (stuck)
            return {};
        const int id = ++next;
        Line.insert(QStringLiteral("id"), id);
        p.Send(Line);
        QDeadlineTimer deadline(RequestBoundMs);
        for (;;) {
            QJsonObject o;
            if (!p.WaitFor(
                    [&](const QJsonObject &l) {
                        return l.contains("prompt") || l.value("id").toInt(-1) == id
                            || l.value("event") == QLatin1String("OnKeyPress");
                    },
                    &o, 250)) {
                const QList<QJsonObject> waiting = server.Unanswered(RequestBoundMs);
                if (!waiting.isEmpty() || deadline.hasExpired()) {
                    stuck = true;
                    if (!waiting.isEmpty())
                        for (const QJsonObject &r : waiting)
                            missing.append(QStringLiteral("%1 (the local server's reply, while %2 waited)")
                                               .arg(TestServer::Named(r),
                                                    QString::fromUtf8(QJsonDocument(Line).toJson(QJsonDocument::Compact))));
                    else
                        missing.append(QString::fromUtf8(QJsonDocument(Line).toJson(QJsonDocument::Compact)));
                    return {};
                }
                continue;
            }
            if (o.value("event") == QLatin1String("OnKeyPress")) {
                p.Send({{"id", ++next}, {"op", "keyreply"}, {"key", o.value("args").toArray().first().toInt()}});
                continue;
            }
            if (!o.contains("prompt")) {
                if (trace)
                    std::printf("  > %s\n  < %s\n", QJsonDocument(Line).toJson(QJsonDocument::Compact).constData(),
                                QJsonDocument(o).toJson(QJsonDocument::Compact).left(600).constData());
                return o;
            }
            if (trace)
                std::printf("  box: %s\n", o.value("text").toString().toUtf8().constData());
            boxes.append(o.value("text").toString());
            QString button = o.value("default").toString().isEmpty() ? o.value("buttons").toArray().first().toString()
                                                                     : o.value("default").toString();
            if (!prefer.isEmpty() && o.value("buttons").toArray().contains(prefer))
                button = prefer;
            p.Send({{"id", ++next}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
        }
    }

    QJsonArray places(const QString &Name)
    {
        QJsonArray shown;
        for (const QJsonValue &c : req({{"op", "controls"}, {"name", Name}}).value("result").toArray())
            if (c.toObject().value("visible").toBool())
                shown.append(c);
        return shown;
    }
    // The rectangle of the first shown control named Name (none: empty).
    QJsonArray rectOf(const QString &Name)
    {
        const QJsonArray shown = places(Name);
        return shown.isEmpty() ? QJsonArray{} : shown[0].toObject().value("rect").toArray();
    }
    // The place of that index of Name once it is in the frame's view (the
    // whole of it where it fits): as a student does, the frame is scrolled
    // with its bar before anything there is clicked. None when there is no
    // such place or it cannot be brought into view: its moves are not made.
    QJsonObject reach(const QString &Name, int Index)
    {
        for (int tries = 0; tries < 80; ++tries) {
            const QJsonArray at = places(Name);
            if (at.isEmpty())
                return {};
            const QJsonObject place = at[std::min<qsizetype>(Index, at.size() - 1)].toObject();
            const QJsonArray r = place.value("rect").toArray(), f = rectOf(QStringLiteral("Frame1"));
            if (f.size() != 4 || r.size() != 4)
                return place;
            const int top = f[1].toInt() + 1, bottom = f[1].toInt() + f[3].toInt() - 1;
            const int from = r[1].toInt(), to = from + r[3].toInt();
            const bool fits = to - from <= bottom - top;
            const bool above = from < top, below = fits ? to > bottom : from + 40 > bottom;
            if (!above && !below)
                return place;
            const QJsonArray bar = rectOf(QStringLiteral("Frame1.VScroll"));
            if (bar.size() != 4)
                return {};
            // The bar's track next to its arrow pages, the arrow steps: the
            // one where the thumb stands does nothing, the other moves.
            const int bx = bar[0].toInt(), by = bar[1].toInt(), bw = bar[2].toInt(), bh = bar[3].toInt();
            const int y = tries % 2 ? (below ? by + bh - 3 : by + 2) : (below ? by + bh - bw - 3 : by + bw + 3);
            req({{"op", "click"}, {"x", bx + bw / 2}, {"y", y}});
        }
        return {};
    }
    static QJsonObject centre(const QJsonArray &Rect)
    {
        return {{"x", Rect[0].toInt() + Rect[2].toInt() / 2}, {"y", Rect[1].toInt() + Rect[3].toInt() / 2}};
    }
    void clickAt(const QJsonArray &Rect)
    {
        QJsonObject line = centre(Rect);
        line.insert(QStringLiteral("op"), QStringLiteral("click"));
        req(line);
    }
    void key(const char *Key, const QString &Name = {})
    {
        QJsonObject line{{"op", "key"}, {"key", Key}};
        if (!Name.isEmpty())
            line.insert(QStringLiteral("name"), Name);
        req(line);
    }
    void type(const QString &Text)
    {
        if (!Text.isEmpty())
            req({{"op", "key"}, {"text", Text}});
    }
    // Empties what has the keys, which shows Shown.
    void empty(const QString &Shown)
    {
        key("End");
        for (qsizetype i = 0; i < Shown.size() + 2; ++i)
            key("Backspace");
    }
    // The object's answer given in its place of that index. False when
    // there is no such place to give it in.
    bool give(const Object &O, How H, int Place)
    {
        // A grapher is drawn on its graph: its own place takes no room.
        const QJsonObject place = reach(O.What == Kind::Grapher ? O.Graph() : O.Name, Place);
        if (place.isEmpty())
            return false;
        const Answer a = answerOf(O, H);
        switch (O.What) {
        case Kind::Field:
        case Kind::Essay:
            clickAt(place.value("rect").toArray());
            empty(place.value("text").toString());
            type(a.Text);
            return true;
        case Kind::Choice:
        case Kind::Ticks: {
            const QJsonArray items = place.value("items").toArray();
            for (const QJsonValue &v : items) {
                const QJsonObject item = v.toObject();
                const int index = item.value("index").toInt();
                const bool want = O.What == Kind::Choice ? index == a.Pick : a.Ticks.contains(index);
                const bool has = item.value("checked").toBool(item.value("selected").toBool());
                if (want != has && (want || O.What == Kind::Ticks))
                    clickAt(item.value("button").toArray().isEmpty() ? item.value("rect").toArray()
                                                                     : item.value("button").toArray());
            }
            return true;
        }
        case Kind::FillIn: {
            static const char *choices[] = {"more", "less", "the same", "none"};
            clickAt(place.value("rect").toArray());
            pick(O.Name, QLatin1String(choices[a.Pick]));
            return true;
        }
        case Kind::Table: {
            const auto cell = [&place](int Row, int Col) {
                for (const QJsonValue &v : place.value("cells").toArray())
                    if (v.toObject().value("row").toInt() == Row && v.toObject().value("col").toInt() == Col)
                        return v.toObject();
                return QJsonObject{};
            };
            const auto amount = [&](int Row, const QString &Text) {
                const QJsonObject c = cell(Row, 1);
                clickAt(c.value("rect").toArray());
                if (!c.value("text").toString().isEmpty())
                    empty(c.value("text").toString());
                type(Text);
            };
            amount(0, a.B1);
            if (a.A2 >= 0) {
                static const char *accounts[] = {"Cash", "Rent", "Wages"};
                clickAt(cell(1, 0).value("rect").toArray());
                pick(O.Name, QLatin1String(accounts[a.A2]));
            }
            // Where the next amount is typed, the table places the cell
            // again: read after the list.
            const QJsonObject now = reach(O.Name, Place);
            for (const QJsonValue &v : now.value("cells").toArray())
                if (v.toObject().value("row").toInt() == 1 && v.toObject().value("col").toInt() == 1) {
                    clickAt(v.toObject().value("rect").toArray());
                    if (!v.toObject().value("text").toString().isEmpty())
                        empty(v.toObject().value("text").toString());
                    type(a.B2);
                }
            return true;
        }
        case Kind::XYCursor:
        case Kind::NLCursor: {
            // From where the box says it stands, in steps of one.
            const QString shown = place.value("text").toString();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(-?\\d+)(?:\\s*,\\s*(-?\\d+))?")).match(shown);
            int x = m.captured(1).toInt(), y = m.captured(2).toInt();
            // A point never moved is no answer: one already where the
            // answer is goes a step away and back, as a student moves it.
            if (x == a.X && (O.What == Kind::NLCursor || y == a.Y)) {
                const bool right = x < 4;
                key(right ? "Right" : "Left", O.Graph());
                x += right ? 1 : -1;
            }
            for (; x < a.X; ++x)
                key("Right", O.Graph());
            for (; x > a.X; --x)
                key("Left", O.Graph());
            if (O.What == Kind::XYCursor) {
                for (; y < a.Y; ++y)
                    key("Up", O.Graph());
                for (; y > a.Y; --y)
                    key("Down", O.Graph());
            }
            return true;
        }
        case Kind::Grapher: {
            // The point is drawn on the graph's place of that index.
            const QJsonArray g = reach(O.Graph(), Place).value("rect").toArray();
            if (g.size() != 4)
                return false;
            req({{"op", "click"}, {"name", "btnPoint"}});
            req({{"op", "click"},
                 {"x", g[0].toInt() + g[2].toInt() * (a.Drawn ? 3 : 8) / 10},
                 {"y", g[1].toInt() + g[3].toInt() / 2}});
            return true;
        }
        }
        return false;
    }
    // The item of the object's open list that reads Text, clicked; false
    // when the list is not open or has no such item.
    bool pick(const QString &Name, const QString &Text)
    {
        const QString list = Name + QStringLiteral(".list");
        for (const QJsonValue &c : req({{"op", "controls"}, {"name", list}}).value("result").toArray())
            for (const QJsonValue &i : c.toObject().value("items").toArray())
                if (i.toObject().value("text").toString() == Text) {
                    req({{"op", "click"}, {"name", list}, {"item", i.toObject().value("index").toInt()}});
                    return true;
                }
        return false;
    }
    // What each place of the object shows, one text a place.
    QStringList shown(const QString &Name)
    {
        QStringList texts;
        for (const QJsonValue &v : places(Name)) {
            const QJsonObject c = v.toObject();
            QString t = c.value("text").toString();
            for (const QJsonValue &i : c.value("items").toArray())
                if (i.toObject().value("checked").toBool(i.toObject().value("selected").toBool()))
                    t += QStringLiteral(" [%1]").arg(i.toObject().value("index").toInt());
            for (const QJsonValue &cell : c.value("cells").toArray())
                t += QLatin1Char('|') + cell.toObject().value("text").toString();
            texts.append(t);
        }
        return texts;
    }
    bool enabled(const QString &Name)
    {
        const QJsonArray at = places(Name);
        return !at.isEmpty() && at[0].toObject().value("enabled").toBool();
    }
    QString state() { return req({{"op", "get"}, {"name", "ProblemState"}}).value("result").toString(); }
    bool visible(const char *Name)
    {
        const QJsonObject r = req({{"op", "widget"}, {"name", Name}});
        return r.value("result").toObject().value("visible").toBool()
            && r.value("result").toObject().value("enabled").toBool();
    }
    // A move played as it stands; false when its button or place is not
    // there.
    bool play(const Document &D, const Move &M)
    {
        switch (M.What) {
        case Move::Give: {
            static const Object hint = [] {
                Object o;
                o.Name = QStringLiteral("HINT");
                o.Rule = 0;
                return o;
            }();
            const Object *o = M.Object == hint.Name ? &hint : D.Find(M.Object);
            return o && give(*o, M.Answer, M.Place);
        }
        case Move::Check: return press("btnCheckAnswer");
        case Move::Continue: return press("btnContinue");
        case Move::StartOverButton: return press("btnStartOver");
        case Move::TryAgain: return press("btnTryAgain");
        case Move::StartOverCall:
            req({{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}});
            return true;
        case Move::ForceAnswer:
            req({{"op", "call"}, {"name", "ForceAnswer"}, {"args", QJsonArray{}}});
            return true;
        case Move::Hint: {
            if (!press(QStringLiteral("btnHint%1").arg(M.Index).toUtf8().constData()))
                return false;
            // The hint's chain goes on after the click has returned: the
            // next move waits for it, as the student choosing moves (who
            // asks the state first) does.
            for (int i = 0; i < 5 && state() == QLatin1String("waitinghint"); ++i) {
            }
            return true;
        }
        }
        return false;
    }
    bool press(const char *Button)
    {
        if (!visible(Button))
            return false;
        req({{"op", "click"}, {"name", Button}});
        return true;
    }
    // The score request's earned share (none without points), what the
    // load named unjudgeable left out as the record leaves it out. A
    // socratic problem's score is the share of its points its hints left,
    // over its answers' points as they stand: nothing to take out.
    // The share score gives: its total already leaves out what a check
    // left unjudged, so a slip's points are not taken out a second time.
    std::optional<double> share(const Document &)
    {
        const QJsonObject s = req({{"op", "score"}}).value("result").toObject();
        const double total = s.value("TotalAnswerPoints").toDouble(), earned = s.value("earned").toDouble();
        if (total <= 0)
            return std::nullopt;
        return earned / total;
    }
    QJsonObject score() { return req({{"op", "score"}}).value("result").toObject(); }
    // The result of the last OnResultsPosted (none: no event).
    std::optional<double> event()
    {
        std::optional<double> last;
        for (const QJsonObject &o : p.Lines())
            if (o.value("event") == QLatin1String("OnResultsPosted"))
                last = o.value("args").toArray().last().toVariant().toDouble();
        return last;
    }
    QString reviewData() { return req({{"op", "get"}, {"name", "ReviewData"}}).value("result").toString(); }
    // Quits; whether the program ended well (a program left waiting is
    // ended).
    bool quit()
    {
        req({{"op", "quit"}});
        if (stuck) {
            p.Process().kill();
            p.Process().waitForFinished(5000);
            return false;
        }
        return p.Finish() == 0;
    }

    ScriptedPlayer &p;
    TestServer &server;
    bool stuck = false;
    // The button a box is answered with where it has one (else its
    // default).
    QString prefer;
    QStringList boxes;
    // Every request and reply printed (TARNWELL_GENERATED_TRACE set).
    const bool trace = !qEnvironmentVariableIsEmpty("TARNWELL_GENERATED_TRACE");
    // Requests that had no reply within the bound.
    QStringList missing;
};

// What one seed is: its document, its student and the moves.
struct Seeded {
    std::uint64_t Seed = 0;
    Document Doc;
    Student Who = Student::Right;
    std::vector<Move> Moves;
    // Answers that took answers after their step, as the alone play found
    // them (never given there).
    QStringList Unsettled;
    QString Text() const
    {
        QString t = QStringLiteral("seed %1 (replay: TARNWELL_GENERATED_SEED=%1), %2 problem, %3 step(s), student: %4\n")
                        .arg(Seed)
                        .arg(QLatin1String(TypeName(Doc.Problem)))
                        .arg(Doc.Steps)
                        .arg(QLatin1String(StudentName(Who)));
        for (const Object &o : Doc.Objects)
            t += QStringLiteral("  %1: %2%3, step %4, %5 place(s)%6%7\n")
                     .arg(o.Name, QLatin1String(KindName(o.What)),
                          o.What == Kind::Field ? QStringLiteral(" (%1)").arg(QLatin1String(FieldRules()[std::size_t(o.Rule)].Rule)) : QString())
                     .arg(o.Step + 1)
                     .arg(o.Places)
                     .arg(o.LaterSteps.isEmpty() ? QString() : QStringLiteral(", placed again in later steps"))
                     .arg(o.Slip == 1 ? QStringLiteral(", a slip (its solution cannot be read)")
                          : o.Slip == 2 ? QStringLiteral(", a slip (it has no solution)")
                          : o.StartsRight ? QStringLiteral(", starting on its right point") : QString());
        t += QStringLiteral("moves:");
        for (const Move &m : Moves)
            t += QStringLiteral("\n  ") + m.Text();
        return t + QStringLiteral("\ndocument:\n") + QString::fromUtf8(Doc.Xml);
    }
};

// The student's moves, chosen as the alone play goes by what the player
// shows: the seed decides, the player's state tells what can be done.
class Chooser {
public:
    Chooser(Seeded &S) : s(S), d(S.Seed ^ 0xC0FFEEu) {}

    How howFor(const Object &O, int Attempt)
    {
        switch (s.Who) {
        case Student::Right: return How::Right;
        case Student::Wrong: return Attempt % 2 ? How::Wrong2 : How::Wrong;
        case Student::HalfRight:
            if (O.What == Kind::Ticks || O.What == Kind::Table)
                return Attempt % 2 ? How::Wrong : How::Half;
            return (O.Name.mid(1).toInt() + Attempt) % 2 ? How::Right : How::Wrong;
        default:
            if (Attempt >= 3)
                return How::Right;
            return d.Chance(50) ? How::Right : (Attempt % 2 ? How::Wrong2 : How::Wrong);
        }
    }

    // Plays the seed alone, choosing the moves.
    void choose(Path &P)
    {
        const Document &D = s.Doc;
        QString lastOpen;
        int attempt = 0, guard = 0;
        bool startedOver = false, forced = false;
        const int restartAt = 1 + d.Below(3);
        int checks = 0;
        // A button the player does not show is not pressed, and the move
        // is left out; an answer is kept whatever it came to.
        const auto doMove = [&](const Move &M) {
            if (P.play(D, M) || M.What == Move::Give)
                s.Moves.push_back(M);
        };
        std::map<QString, bool> drawn;
        while (guard++ < 60) {
            const QString state = P.state();
            if (state == QLatin1String("paused")) {
                doMove(Move::Of(Move::Continue));
                continue;
            }
            if (state == QLatin1String("waitinghint")) {
                int hints = 0;
                while (hints < 6 && P.visible(QStringLiteral("btnHint%1").arg(hints).toUtf8().constData()))
                    ++hints;
                if (hints == 0)
                    break;
                Move m = Move::Of(Move::Hint);
                m.Index = d.Below(hints);
                doMove(m);
                continue;
            }
            if (state != QLatin1String("waitinginput"))
                break;
            // The objects that take an answer now.
            std::vector<const Object *> open;
            static const Object hint = [] {
                Object o;
                o.Name = QStringLiteral("HINT");
                return o;
            }();
            for (const Object &o : D.Objects)
                if (P.enabled(o.Name))
                    open.push_back(&o);
            // An answer is settled after its step and left alone there: an
            // earlier step's answer whose place still takes an answer in a
            // later step is told. A control may show as enabled while it
            // takes nothing (a settled essay's box is read-only, not
            // disabled), so an answer is given to it and what it shows is
            // compared. What is drawn on a graph is left out: the graph is
            // the later step's to draw on too.
            int latest = 0;
            for (const Object *o : open)
                latest = std::max(latest, o->Step);
            std::erase_if(open, [&](const Object *o) {
                if (o->Step >= latest)
                    return false;
                if (o->What == Kind::Grapher || o->What == Kind::NLCursor || o->What == Kind::XYCursor)
                    return true;
                const QStringList before = P.shown(o->Name);
                if (o->What == Kind::Essay) {
                    const QJsonObject place = P.reach(o->Name, 0);
                    if (!place.isEmpty()) {
                        P.clickAt(place.value("rect").toArray());
                        P.type(QStringLiteral("z"));
                    }
                } else {
                    // Two answers that differ: one of them differs from what
                    // it shows.
                    for (const How h : {How::Wrong2, How::Right})
                        if (P.shown(o->Name) == before)
                            P.give(*o, h, 0);
                }
                if (P.shown(o->Name) == before)
                    return true;
                const QString told = QStringLiteral("%1 (%2, asked in step %3) takes answers in step %4")
                                         .arg(o->Name, QLatin1String(KindName(o->What)))
                                         .arg(o->Step + 1)
                                         .arg(latest + 1);
                if (!s.Unsettled.contains(told))
                    s.Unsettled.append(told);
                return true;
            });
            if (D.Problem == Type::Socratic && P.enabled(hint.Name))
                open.push_back(&hint);
            QString names;
            for (const Object *o : open)
                names += o->Name + QLatin1Char(' ');
            attempt = names == lastOpen ? attempt + 1 : 0;
            lastOpen = names;
            if (s.Who == Student::Nothing) {
                if (checks++ == 0)
                    doMove(Move::Of(Move::Check));
                break;
            }
            if (s.Who == Student::Force && (checks >= 1 || d.Chance(30)) && !forced) {
                forced = true;
                doMove(Move::Of(Move::ForceAnswer));
                continue;
            }
            for (const Object *o : open) {
                // A grapher's one try is one point drawn.
                if (o->What == Kind::Grapher && drawn[o->Name])
                    continue;
                drawn[o->Name] = o->What == Kind::Grapher;
                Move m = Move::Giving(o->Name, howFor(*o, attempt), o->Places > 1 ? d.Below(o->Places) : 0);
                if (s.Who == Student::ChangeBack || (s.Who == Student::Mixed && d.Chance(20))) {
                    // Changed, then changed back before the check.
                    if (o->What != Kind::Grapher) {
                        Move first = m;
                        first.Answer = m.Answer == How::Right ? How::Wrong : How::Right;
                        doMove(first);
                    }
                }
                doMove(m);
            }
            if ((s.Who == Student::StartOverButton || s.Who == Student::StartOverCall) && !startedOver
                && checks + 1 >= restartAt) {
                startedOver = true;
                if (d.Chance(50))
                    doMove(Move::Of(Move::Check));
                doMove(Move::Of(s.Who == Student::StartOverButton ? Move::StartOverButton : Move::StartOverCall));
                drawn.clear();
                continue;
            }
            ++checks;
            doMove(Move::Of(Move::Check));
        }
    }

    Seeded &s;
    Draw d;
};

// The same earned share, within rounding.
bool same(double A, double B)
{
    return std::abs(A - B) < 1e-6;
}

// What a path came to.
struct Outcome {
    QString Path;
    bool Lived = true;
    QString State;
    std::optional<double> Share, Event;
    QJsonObject Score;
    QString Review;
    std::map<QString, QStringList> Shown;
    QStringList Boxes, Posts, Lines;
    QStringList Diverged;
    // Requests the player never answered.
    QStringList Missing;
    // A test's summary: its score and the items not attempted.
    QString SummaryScore, SummaryIncomplete;
};

// The first item's record among the posts.
QString itemRecord(const QStringList &Posts, bool Last = true)
{
    QString found;
    for (const QString &b : Posts)
        if (postField(b, "item") == QLatin1String("1")) {
            found = b;
            if (!Last)
                break;
        }
    return found;
}

class Checker {
public:
    Checker(const Seeded &S) : s(S) {}

    void fail(const QString &Invariant, const QString &Detail)
    {
        failures.append(Invariant + QStringLiteral(": ") + Detail);
    }

    // Whether the student gave anything at all (after the last start over).
    bool answered() const
    {
        bool any = false;
        for (const Move &m : s.Moves) {
            if (m.What == Move::StartOverButton || m.What == Move::StartOverCall)
                any = false;
            if (m.What == Move::Give && m.Answer != How::Clear)
                any = true;
        }
        return any;
    }
    bool forced() const { return anyMove(s.Moves, Move::ForceAnswer); }
    // Objects the student never gave right (after the last start over).
    QStringList neverRight() const
    {
        // A cursor standing on its right point is no answer until moved.
        std::map<QString, bool> right;
        for (const Object &o : s.Doc.Objects)
            right[o.Name] = false;
        for (const Move &m : s.Moves) {
            if (m.What == Move::StartOverButton || m.What == Move::StartOverCall)
                for (const Object &o : s.Doc.Objects)
                    right[o.Name] = false;
            if (m.What == Move::Give && m.Answer == How::Right)
                right[m.Object] = true;
        }
        QStringList never;
        for (const auto &[name, r] : right)
            if (!r)
                never.append(name);
        return never;
    }

    // Invariants of one path.
    void onePath(const Outcome &O)
    {
        const QString at = QStringLiteral(" (%1)").arg(O.Path);
        if (!O.Lived)
            fail(QStringLiteral("the player lives"), QStringLiteral("it did not end well") + at);
        if (!O.Missing.isEmpty())
            fail(QStringLiteral("every request is answered within %1 s").arg(RequestBoundMs / 1000),
                 QStringLiteral("no reply to %1").arg(O.Missing.join(QStringLiteral(", "))) + at);
        if (!O.Diverged.isEmpty())
            fail(QStringLiteral("the same moves can be made on every path"), O.Diverged.join(QStringLiteral("; ")) + at);
        for (const QString &b : O.Boxes)
            if (b.contains(QLatin1String("!!ERROR")) || b.contains(QLatin1String("Access violation")))
                fail(QStringLiteral("the player lives"), QStringLiteral("a box says \"%1\"").arg(b) + at);
        // Every posted score lies in [0, 1], or is the untouched mark.
        for (const QString &b : O.Posts) {
            for (const char *field : {"result", "correct"}) {
                const QString v = postField(b, field);
                if (v == QLatin1String("<none>"))
                    continue;
                bool ok = false;
                const double x = v.toDouble(&ok);
                // A homework's record of work in progress carries the mark
                // 2 in place of a score.
                const bool inProgress = postField(b, "state") == QLatin1String("1") && x == 2;
                if (!ok || !((x >= 0 && x <= 1) || x == -1 || inProgress))
                    fail(QStringLiteral("every posted score lies in [0, 1], or is the untouched mark"),
                         QStringLiteral("%1=%2").arg(QLatin1String(field), v) + at);
            }
        }
        // The event of a homework's record of work in progress says 2.
        if (O.Event && !(*O.Event >= 0 && *O.Event <= 1) && !(*O.Event == 2 && O.State != QLatin1String("complete"))
            && *O.Event != -1)
            fail(QStringLiteral("every posted score lies in [0, 1], or is the untouched mark"),
                 QStringLiteral("the result event says %1").arg(*O.Event) + at);
        // Nothing judged is never all right.
        if (s.Doc.NothingJudged()) {
            for (const QString &b : O.Posts)
                for (const char *field : {"result", "correct"})
                    if (postField(b, field) == QLatin1String("1"))
                        fail(QStringLiteral("nothing judged is never all right"),
                             QStringLiteral("every answer a slip's, the record posts %1=1").arg(QLatin1String(field)) + at);
            if (O.Event && *O.Event == 1)
                fail(QStringLiteral("nothing judged is never all right"),
                     QStringLiteral("every answer a slip's, the result event says 1") + at);
        }
        // Nothing answered earns nothing.
        if (!answered()) {
            if (O.Share && *O.Share > 0)
                fail(QStringLiteral("nothing answered earns nothing"),
                     QStringLiteral("score says %1").arg(*O.Share) + at);
            if (O.Event && *O.Event > 0)
                fail(QStringLiteral("nothing answered earns nothing"),
                     QStringLiteral("the result event says %1").arg(*O.Event) + at);
        }
        // An answer the player showed never earns: an object never given
        // right scores 0.
        const QStringList never = neverRight();
        for (const QJsonValue &v : O.Score.value("objects").toArray()) {
            const QJsonObject o = v.toObject();
            if (never.contains(o.value("name").toString()) && o.value("score").toDouble() > 0
                && !(o.value("kind") == QLatin1String("acctable") || o.value("kind") == QLatin1String("multchoice")))
                fail(QStringLiteral("an answer the player showed never earns"),
                     QStringLiteral("%1 was never given right and scores %2")
                         .arg(o.value("name").toString())
                         .arg(o.value("score").toDouble())
                         + at);
        }
        // Every place of an object shows the one answer, and the review
        // data hold it once.
        for (const auto &[name, texts] : O.Shown)
            if (texts.size() > 1 && texts.count(texts[0]) != texts.size())
                fail(QStringLiteral("every place of an object shows the one answer"),
                     QStringLiteral("%1 shows %2").arg(name, texts.join(QStringLiteral(" / "))) + at);
        for (const Object &o : s.Doc.Objects) {
            const qsizetype n = O.Review.count(QStringLiteral(" name=\"%1\"").arg(o.Name));
            if (n > 1)
                fail(QStringLiteral("the review data hold an object once"),
                     QStringLiteral("%1 is there %2 times").arg(o.Name).arg(n) + at);
        }
        // What a slip leaves unjudgeable is named, never counted.
        for (const Object &o : s.Doc.Objects)
            if (o.Slip && !O.Lines.filter(QRegularExpression(QStringLiteral("\\b%1\\b").arg(o.Name))).size())
                fail(QStringLiteral("what a slip leaves unjudgeable is named"),
                     QStringLiteral("no load line names %1").arg(o.Name) + at);
        for (const QString &b : O.Boxes)
            if (s.Doc.HasSlip()
                && (b.contains(QLatin1String("No Solution Defined"))
                    || (s.Who == Student::Right
                        && (b.contains(QLatin1String("try again"), Qt::CaseInsensitive)
                            || b.contains(QLatin1String("not correct"))))))
                fail(QStringLiteral("what a slip leaves unjudgeable is never counted"),
                     QStringLiteral("a box says \"%1\"").arg(b) + at);
    }

    QString report() const
    {
        return failures.join(QLatin1Char('\n'));
    }

    const Seeded &s;
    QStringList failures;
};

// The load's lines of the program so far.
QStringList loadLines(ScriptedPlayer &P)
{
    const QStringList lines = linesStarting(P.Errors(), QStringLiteral("["));
    if (!qEnvironmentVariableIsEmpty("TARNWELL_GENERATED_TRACE"))
        std::printf("load:\n  %s\n", lines.join(QStringLiteral("\n  ")).toUtf8().constData());
    return lines;
}

std::map<QString, QStringList> shownOf(Path &P, const Document &D)
{
    std::map<QString, QStringList> shown;
    for (const Object &o : D.Objects)
        shown[o.Name] = P.shown(o.Name);
    return shown;
}

// What a path shows once its moves are made: the state, the scores, the
// review data and every place's answer.
void readFinished(Path &P, const Seeded &S, Outcome &Out)
{
    Out.State = P.state();
    Out.Share = P.share(S.Doc);
    Out.Score = P.score();
    Out.Event = P.event();
    Out.Review = P.reviewData();
    Out.Shown = shownOf(P, S.Doc);
}

// Whether the seed plays alone with a SubmitURL (every problem whose
// answers are all slips', and a share of the others). Never for a student
// who forces the answers: with a SubmitURL the page refuses ForceAnswer
// ("Answers can only be forced during preview."), on the other paths it
// forces them, so the paths would not play the same moves.
bool aloneSubmits(const Seeded &S)
{
    return S.Who != Student::Force && (S.Doc.NothingJudged() || Draw(S.Seed ^ 0x5B17u).Chance(20));
}

// Whether the seed plays as an exercise list's item too.
bool asListItem(const Seeded &S)
{
    return S.Doc.Problem == Type::Exercise && (S.Doc.NothingJudged() || Draw(S.Seed ^ 0x11572u).Chance(20));
}

// Alone, the moves chosen as it goes; the records posted to the page's
// SubmitURL where the seed gives one.
Outcome playAlone(Seeded &S, const QString &File)
{
    Outcome out;
    out.Path = QStringLiteral("alone");
    TestServer server;
    QStringList arguments{File};
    if (aloneSubmits(S)) {
        out.Path = QStringLiteral("alone with a SubmitURL");
        server.Results(QStringLiteral("/course/submit"));
        arguments = QStringList{QStringLiteral("--param"),
                                QStringLiteral("SubmitURL=") + server.Url(QStringLiteral("/course/submit")), File};
    }
    ScriptedPlayer p(server, arguments);
    if (!p.WaitFor(isReady)) {
        out.Lived = false;
        return out;
    }
    out.Lines = loadLines(p);
    act(p, {{"op", "advise"}});
    Path path(p, server);
    Chooser(S).choose(path);
    readFinished(path, S, out);
    out.Boxes = path.boxes;
    out.Posts = homeworkPosts(server);
    out.Lived = path.quit();
    out.Missing += path.missing;
    return out;
}

// Moves replayed; the moves that could not be made.
QStringList replay(Path &P, const Seeded &S, std::size_t From, std::size_t To)
{
    QStringList missed;
    for (std::size_t i = From; i < To && i < S.Moves.size(); ++i)
        if (!P.play(S.Doc, S.Moves[i]))
            missed.append(QStringLiteral("move %1 (%2)").arg(i + 1).arg(S.Moves[i].Text()));
    return missed;
}

// With --homework and a review data file, quit after Midway moves and
// reopened from the file; the places shown before and after the reopening
// are one.
// Whether the --homework path plays the seed's exercise as a package and
// opens its Guided Solution over the work typed before the quit.
bool opensGuidedSolution(const Seeded &S, std::size_t Midway)
{
    if (S.Doc.Problem != Type::Exercise || S.Doc.NothingJudged() || !Draw(S.Seed ^ 0x6D5u).Chance(25))
        return false;
    for (std::size_t i = 0; i < Midway && i < S.Moves.size(); ++i)
        if (S.Moves[i].What == Move::Give)
            return true;
    return false;
}

// A package of the exercise in File and a guided solution of its own,
// written in Dir; its path.
QString packaged(const QTemporaryDir &Dir, const QString &File)
{
    QDir().mkpath(Dir.filePath(QStringLiteral("package")));
    QFile::copy(File, Dir.filePath(QStringLiteral("package/exercise.xml")));
    written(Dir, "package/_manifest.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syrxpackage type=\"kivx\"><file type=\"zynex\" "
            "name=\"exercise.xml\"/><file type=\"zyngs\" name=\"guided.xml\"/></syrxpackage>\n");
    written(Dir, "package/guided.xml",
            Head(Type::Guided)
                + "<objects><field name=\"G1\" rule=\"numeric\"><solution><expr>5</expr></solution></field></objects>"
                  "<windows><window name=\"Main\"><step name=\"S1\"><rvxml><document><text>Half of ten: </text>"
                  "<control br=\"0\">G1</control></document></rvxml></step></window></windows><layout "
                  "type=\"full\"><frame window=\"Main\"/></layout><controller><display step=\"S1\"/></controller></zyn>\n");
    const QString zip = Dir.filePath(QStringLiteral("generated.zip"));
    QProcess tar;
    tar.setWorkingDirectory(Dir.filePath(QStringLiteral("package")));
    tar.start(QStringLiteral(TARNWELL_CMAKE), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("cf"), zip,
                                               QStringLiteral("--format=zip"), QStringLiteral("--"),
                                               QStringLiteral("_manifest.xml"), QStringLiteral("exercise.xml"),
                                               QStringLiteral("guided.xml")});
    if (!tar.waitForFinished(60000) || tar.exitCode() != 0)
        ADD_FAILURE() << "cannot zip the package: " << tar.readAllStandardError().toStdString();
    return zip;
}

Outcome playHomework(const Seeded &S, const QString &Exercise, const QString &Review, std::size_t Midway,
                     Checker &C)
{
    Outcome out;
    out.Path = QStringLiteral("--homework, reopened after move %1").arg(Midway);
    // Now and then as a package, its Guided Solution opened over the work
    // typed (asked, "No": it opens) and the player closed inside it.
    QTemporaryDir packageDir;
    const bool guided = opensGuidedSolution(S, Midway);
    const QString File = guided ? packaged(packageDir, Exercise) : Exercise;
    if (guided)
        out.Path = QStringLiteral("--homework as a package, Guided Solution opened and closed after move %1").arg(Midway);
    TestServer server;
    std::map<QString, QStringList> before;
    QString reviewBefore;
    {
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), Review, File});
        if (!p.WaitFor(isReady)) {
            out.Lived = false;
            return out;
        }
        out.Lines = loadLines(p);
        Path path(p, server);
        out.Diverged = replay(path, S, 0, Midway);
        before = shownOf(path, S.Doc);
        reviewBefore = path.reviewData();
        if (guided) {
            path.prefer = QStringLiteral("No");
            path.req({{"op", "call"}, {"name", "OpenGuidedSolution"}, {"args", QJsonArray{}}});
            path.prefer.clear();
            if (path.req({{"op", "get"}, {"name", "ProblemType"}}).value("result").toString() != QLatin1String("guided"))
                out.Diverged.append(QStringLiteral("the Guided Solution did not open"));
        }
        out.Boxes = path.boxes;
        if (!path.quit())
            out.Lived = false;
        out.Missing += path.missing;
    }
    ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), Review, File});
    if (!p.WaitFor(isReady)) {
        out.Lived = false;
        return out;
    }
    act(p, {{"op", "advise"}});
    Path path(p, server);
    const std::map<QString, QStringList> after = shownOf(path, S.Doc);
    for (const auto &[name, texts] : before)
        if (after.at(name) != texts)
            C.fail(QStringLiteral("the review data hold every answer given"),
                   QStringLiteral("%1 showed %2, reopened %3")
                       .arg(name, texts.join(QStringLiteral(" / ")), after.at(name).join(QStringLiteral(" / ")))
                       + QStringLiteral(" (%1)").arg(out.Path));
    out.Diverged += replay(path, S, Midway, S.Moves.size());
    readFinished(path, S, out);
    out.Boxes += path.boxes;
    if (!path.quit())
        out.Lived = false;
    out.Missing += path.missing;
    return out;
}

// As the first item of the example homework, from the local server.
Outcome playHomeworkItem(const Seeded &S)
{
    Outcome out;
    out.Path = QStringLiteral("a homework item");
    QTemporaryDir site;
    homeworkWithFirstItem(site, S.Doc.Xml);
    TestServer server(site.path());
    routeHomework(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    if (!p.WaitFor(isReady)) {
        out.Lived = false;
        return out;
    }
    out.Lines = loadLines(p);
    act(p, {{"op", "advise"}});
    Path path(p, server);
    out.Diverged = replay(path, S, 0, S.Moves.size());
    readFinished(path, S, out);
    out.Boxes = path.boxes;
    out.Posts = homeworkPosts(server);
    out.Lived = path.quit();
    out.Missing += path.missing;
    return out;
}

// As the one item of an exercise list the page names, from the local
// server.
Outcome playListItem(const Seeded &S)
{
    Outcome out;
    out.Path = QStringLiteral("an exercise list's item");
    QTemporaryDir site;
    homeworkWithFirstItem(site, S.Doc.Xml);
    written(site, "course/list.xml", "<navigation><ex id=\"101\" title=\"Generated\"/></navigation>");
    written(site, "course/list.html",
            "<html><body><object id=\"player\" width=\"1024\" height=\"768\"><param name=\"GetNavigationListURL\" "
            "value=\"list.xml\"><param name=\"GetExerciseURL\" value=\"x\"><param name=\"SubmitURL\" "
            "value=\"submit\"></object></body></html>");
    TestServer server(site.path());
    server.Route(QStringLiteral("/course/x"), QJsonObject{{"exerciseId", "101"}},
                 QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw1.xml")}}});
    server.Results(QStringLiteral("/course/submit"));
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/list.html"))});
    if (!p.WaitFor(isReady)) {
        out.Lived = false;
        return out;
    }
    out.Lines = loadLines(p);
    act(p, {{"op", "advise"}});
    Path path(p, server);
    out.Diverged = replay(path, S, 0, S.Moves.size());
    readFinished(path, S, out);
    out.Boxes = path.boxes;
    out.Posts = homeworkPosts(server);
    out.Lived = path.quit();
    out.Missing += path.missing;
    return out;
}

// As the first item of the example test: the answers given after the last
// start over, in order (a test has no checks), then the test handed in.
Outcome playTestItem(const Seeded &S)
{
    Outcome out;
    out.Path = QStringLiteral("a test item");
    QTemporaryDir site;
    homeworkWithFirstItem(site, S.Doc.Xml, "test1.xml");
    TestServer server(site.path());
    for (int i = 1; i <= 3; ++i)
        server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
    server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
    server.Results(QStringLiteral("/course/submit"));
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
    if (!p.WaitFor(isReady)) {
        out.Lived = false;
        return out;
    }
    out.Lines = loadLines(p);
    Path path(p, server);
    if (path.trace)
        path.req({{"op", "controls"}, {"visible", true}});
    std::size_t from = 0;
    for (std::size_t i = 0; i < S.Moves.size(); ++i)
        if (S.Moves[i].What == Move::StartOverButton || S.Moves[i].What == Move::StartOverCall)
            from = i + 1;
    // A test shows every step at once: an answer placed in more than one
    // step is given in any of its places.
    Draw where(S.Seed ^ 0x7E57u);
    for (std::size_t i = from; i < S.Moves.size(); ++i) {
        Move m = S.Moves[i];
        if (m.What == Move::ForceAnswer)
            break;
        if (m.What != Move::Give || m.Object == QLatin1String("HINT"))
            continue;
        if (const Object *o = S.Doc.Find(m.Object))
            m.Place = where.Below(o->Places + int(o->LaterSteps.size()));
        if (!path.play(S.Doc, m))
            out.Diverged.append(QStringLiteral("move %1 (%2)").arg(i + 1).arg(m.Text()));
    }
    out.Shown = shownOf(path, S.Doc);
    act(p, {{"op", "advise"}});
    path.req({{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
    if (!p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
        out.Diverged.append(QStringLiteral("the test was not handed in"));
    out.Posts = homeworkPosts(server);
    if (p.Visible("frmTestSummary")) {
        out.SummaryScore = widgetText(p, "fldScore");
        out.SummaryIncomplete = widgetText(p, "fldIncomplete");
    }
    out.Boxes = path.boxes;
    out.Lived = path.quit();
    out.Missing += path.missing;
    return out;
}

// What a seed's play found: the invariants broken (none: it holds them
// all) and the seed's text (its document and moves).
struct Found {
    QStringList Failures;
    QString Text;
    int Paths = 0; // the paths played
};

// Where the --homework path quits and reopens: midway through the moves,
// or in a socratic problem started over, now and then right after the Start
// Over or later.
std::size_t midwayOf(const Seeded &S)
{
    Draw d(S.Seed ^ 0x3D1Du);
    if (S.Doc.Problem == Type::Socratic && d.Chance(60))
        for (std::size_t i = S.Moves.size(); i-- > 0;)
            if (S.Moves[i].What == Move::StartOverButton || S.Moves[i].What == Move::StartOverCall)
                return i + 1 + std::size_t(d.Below(int(S.Moves.size() - i)));
    return S.Moves.size() / 2;
}

// Plays one seed on every path and checks the invariants.
Found playSeed(std::uint64_t Seed)
{
    Seeded s;
    s.Seed = Seed;
    s.Doc = Write(Seed);
    s.Who = StudentOf(Seed);
    QTemporaryDir dir;
    const QString file = written(dir, "generated.xml", s.Doc.Xml);
    Checker c(s);
    const Outcome alone = playAlone(s, file);
    c.onePath(alone);
    const bool socratic = s.Doc.Problem == Type::Socratic;
    // Alone the event says whether the problem was answered right: 1 only
    // with every point earned.
    if (alone.Event && alone.Share && s.Doc.Problem != Type::Socratic && !s.Doc.HasEssay()
        && (*alone.Event == 1) != (*alone.Share >= 1 - 1e-9))
        c.fail(QStringLiteral("the same answers give the same score in the result event and in score"),
               QStringLiteral("alone the event says %1 and score %2").arg(*alone.Event).arg(*alone.Share));
    // Every answer right at once earns everything (what a slip leaves
    // unjudged aside).
    if (s.Who == Student::Right && alone.Share && !s.Doc.HasEssay() && !socratic && *alone.Share < 1 - 1e-9)
        c.fail(QStringLiteral("every answer right earns everything"),
               QStringLiteral("score says %1 (alone)").arg(*alone.Share));

    // Played alone with a SubmitURL, the event tells each record's score. A
    // socratic problem's record tells it in its points remaining (a share
    // of 100); its result says only whether it kept them all.
    if (!alone.Posts.isEmpty() && alone.Event) {
        const QString last = alone.Posts.last();
        const bool byPoints = postField(last, "socratic") == QLatin1String("1");
        const char *field = byPoints ? "ptsremaining" : "result";
        const double recorded = postField(last, field).toDouble() / (byPoints ? 100 : 1);
        if (!same(recorded, *alone.Event))
            c.fail(QStringLiteral("the same answers give the same score in the record and in the result event"),
                   QStringLiteral("alone the last record posts %1=%2, the event says %3")
                       .arg(QLatin1String(field), postField(last, field))
                       .arg(*alone.Event));
        if (byPoints && postField(last, "result") != QLatin1String(same(recorded, 1) ? "1" : "0"))
            c.fail(QStringLiteral("a socratic record's result says whether it kept every point"),
                   QStringLiteral("alone the last record posts result=%1 beside ptsremaining=%2")
                       .arg(postField(last, "result"), postField(last, "ptsremaining")));
    }
    if (aloneSubmits(s) && alone.Lived && alone.Missing.isEmpty() && alone.Event && alone.Posts.isEmpty())
        c.fail(QStringLiteral("every record is posted"), QStringLiteral("the result event fired, nothing was posted (alone)"));
    for (const QString &u : s.Unsettled)
        c.fail(QStringLiteral("an answer is settled after its step"), u + QStringLiteral(" (alone)"));

    const Outcome homework = playHomework(s, file, dir.filePath(QStringLiteral("review.xml")), midwayOf(s), c);
    c.onePath(homework);
    if (asListItem(s)) {
        const Outcome list = playListItem(s);
        c.onePath(list);
        // An exercise list's item records what a problem alone records.
        if (!list.Posts.isEmpty() && alone.Event
            && !same(postField(list.Posts.last(), "result").toDouble(), *alone.Event))
            c.fail(QStringLiteral("the same answers give the same score on every path"),
                   QStringLiteral("an exercise list's item posts result=%1, alone the event says %2")
                       .arg(postField(list.Posts.last(), "result"))
                       .arg(*alone.Event));
    }
    if (s.Doc.Problem != Type::Guided) {
        const Outcome item = playHomeworkItem(s);
        c.onePath(item);
        const QString record = itemRecord(item.Posts);
        // An untouched item is posted as untouched.
        if (!c.answered() && !c.forced() && !record.isEmpty() && postField(record, "state") != QLatin1String("0")
            && !(s.Who == Student::Nothing && anyMove(s.Moves, Move::Check) && false))
            c.fail(QStringLiteral("an untouched item is posted as untouched"),
                   QStringLiteral("homework state=%1").arg(postField(record, "state")));
        // The same answers give the same score as a homework item and with
        // --homework, in the record, the event and score.
        if (!record.isEmpty() && item.Share) {
            const double result = postField(record, "result").toDouble();
            if (postField(record, "state") == QLatin1String("2") && homework.Share && !s.Doc.HasEssay() && !socratic
                && !same(result, *homework.Share))
                c.fail(QStringLiteral("the same answers give the same score on every path"),
                       QStringLiteral("a homework item posts %1, with --homework reopened score says %2")
                           .arg(result)
                           .arg(*homework.Share));
            if (postField(record, "state") == QLatin1String("2") && !s.Doc.HasEssay() && !socratic
                && !same(result, *item.Share))
                c.fail(QStringLiteral("the same answers give the same score in the record and in score"),
                       QStringLiteral("a homework item posts %1, score says %2").arg(result).arg(*item.Share));
            if (socratic && postField(record, "state") == QLatin1String("2") && item.Share && !same(result, *item.Share))
                c.fail(QStringLiteral("the same answers give the same score in the record and in score"),
                       QStringLiteral("a socratic homework item posts %1, score says %2").arg(result).arg(*item.Share));
        }
        if (s.Doc.HasSlip() && !s.Doc.NothingJudged() && s.Who == Student::Right && !socratic && !s.Doc.HasEssay()
            && postField(record, "state") == QLatin1String("2") && postField(record, "result").toDouble() < 1)
            c.fail(QStringLiteral("what a slip leaves unjudgeable is never counted"),
                   QStringLiteral("every other answer right, a homework item posts result=%1").arg(postField(record, "result")));
    }
    if (alone.Share && homework.Share && !same(*alone.Share, *homework.Share))
        c.fail(QStringLiteral("the same answers give the same score on every path"),
               QStringLiteral("score says %1 alone and %2 with --homework reopened").arg(*alone.Share).arg(*homework.Share));
    // Without partial credit the record says only whether every point
    // was earned.
    if (homework.Event && homework.Share && homework.State == QLatin1String("complete") && !s.Doc.HasEssay()
        && !same(*homework.Event, *homework.Share) && !same(*homework.Event, *homework.Share >= 1 - 1e-9 ? 1 : 0))
        c.fail(QStringLiteral("the same answers give the same score in the result event and in score"),
               QStringLiteral("--homework: the event says %1, score %2").arg(*homework.Event).arg(*homework.Share));
    // A socratic problem is no test item: the test shows its label alone.
    if (!socratic) {
        const Outcome test = playTestItem(s);
        c.onePath(test);
        const QString record = itemRecord(test.Posts, false);
        const double correct = postField(record, "correct").toDouble();
        if (!c.answered() && postField(record, "correct") != QLatin1String("-1"))
            c.fail(QStringLiteral("an untouched item is posted as untouched"),
                   QStringLiteral("a test item posts correct=%1").arg(postField(record, "correct")));
        // The answers at the hand-in are the alone play's last ones when the
        // student answered each question once.
        if ((s.Who == Student::Right || s.Who == Student::Wrong) && alone.Share && !s.Doc.HasEssay()
            && !s.Doc.HasSlip() && !socratic && !record.isEmpty() && !same(correct, *alone.Share)
            && !(s.Who == Student::Wrong))
            c.fail(QStringLiteral("the same answers give the same score on every path"),
                   QStringLiteral("a test item posts %1, alone score says %2").arg(correct).arg(*alone.Share));
        if (s.Who == Student::Wrong && !record.isEmpty() && correct > 0)
            c.fail(QStringLiteral("an answer never right earns nothing"),
                   QStringLiteral("a test item with every answer wrong posts %1").arg(correct));
        // The summary counts what was posted: item 1 is worth 2 of the
        // test's 5 points, and the others are left untouched.
        const QRegularExpressionMatch summary =
            QRegularExpression(QStringLiteral("\\(([0-9.]+) of 5 pts\\)")).match(test.SummaryScore);
        if (!record.isEmpty() && !s.Doc.HasEssay()
            && (!summary.hasMatch() || std::abs(summary.captured(1).toDouble() - std::max(correct, 0.0) * 2) > 0.051))
            c.fail(QStringLiteral("the same answers give the same score in the record and in the summary"),
                   QStringLiteral("a test item posts correct=%1, the summary says \"%2\"").arg(correct).arg(test.SummaryScore));
        if (!record.isEmpty() && !s.Doc.HasEssay()
            && test.SummaryIncomplete != (c.answered() ? QStringLiteral("2") : QStringLiteral("3")))
            c.fail(QStringLiteral("an untouched item is posted as untouched"),
                   QStringLiteral("the summary counts %1 items incomplete").arg(test.SummaryIncomplete));
        if (s.Doc.HasSlip() && !s.Doc.NothingJudged() && s.Who == Student::Right && !record.isEmpty()
            && !s.Doc.HasEssay() && correct < 1)
            c.fail(QStringLiteral("what a slip leaves unjudgeable is never counted"),
                   QStringLiteral("every other answer right, a test item posts correct=%1").arg(correct));
    }
    const int paths = 2 + (s.Doc.Problem != Type::Guided) + asListItem(s) + !socratic;
    return {c.failures, s.Text(), paths};
}

std::uint64_t envNumber(const char *Name, std::uint64_t Default)
{
    const QByteArray v = qgetenv(Name);
    bool ok = false;
    const std::uint64_t n = v.toULongLong(&ok);
    return ok ? n : Default;
}

// The fixed seeds ./test.sh plays, in parts the program's shares split.
const std::vector<int> FixedSeeds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                   // An untouched test item whose every answer is a slip.
                                   3000035,
                                   // A socratic question checked again on the same answers, before a
                                   // --homework quit and after it.
                                   3100037,
                                   // The complete solution chosen, then an essay: the record alone
                                   // posts the points remaining, and every path plays on after the hint.
                                   3500020};

class GeneratedSeed : public ::testing::TestWithParam<int> {};

// Tells what a seed found; false when it broke an invariant.
bool told(std::uint64_t Seed, const Found &F, bool Always)
{
    if (!F.Failures.isEmpty()) {
        std::printf("seed %llu failed:\n  %s\n", static_cast<unsigned long long>(Seed),
                    F.Failures.join(QStringLiteral("\n  ")).toUtf8().constData());
        ADD_FAILURE() << F.Failures.join(QLatin1Char('\n')).toStdString() << "\n" << F.Text.toStdString();
        return false;
    }
    if (Always)
        std::printf("%s\n", F.Text.toUtf8().constData());
    return true;
}

} // namespace

// Each fixed seed: its document played on every path holds every invariant.
TEST_P(GeneratedSeed, HoldsEveryInvariantOnEveryPath)
{
    const std::uint64_t seed = std::uint64_t(GetParam());
    told(seed, playSeed(seed), false);
}

INSTANTIATE_TEST_SUITE_P(Fixed, GeneratedSeed, ::testing::ValuesIn(FixedSeeds));

// A longer run when asked for: one seed (TARNWELL_GENERATED_SEED, its
// document and moves printed), a count of seeds or a time.
TEST(GeneratedProblems, LongRunWhenAskedFor)
{
    const QByteArray one = qgetenv("TARNWELL_GENERATED_SEED");
    const std::uint64_t count = envNumber("TARNWELL_GENERATED_SEEDS", 0);
    const std::uint64_t seconds = envNumber("TARNWELL_GENERATED_SECONDS", 0);
    if (one.isEmpty() && count == 0 && seconds == 0)
        GTEST_SKIP() << "set TARNWELL_GENERATED_SEED, TARNWELL_GENERATED_SEEDS or TARNWELL_GENERATED_SECONDS";
    if (!one.isEmpty()) {
        const std::uint64_t seed = one.toULongLong();
        told(seed, playSeed(seed), true);
        return;
    }
    const std::uint64_t first = envNumber("TARNWELL_GENERATED_FIRST", 1000);
    QElapsedTimer clock;
    clock.start();
    std::uint64_t played = 0, failed = 0, paths = 0;
    for (std::uint64_t seed = first;; ++seed) {
        if (count && played >= count)
            break;
        if (seconds && clock.elapsed() >= qint64(seconds) * 1000)
            break;
        const Found found = playSeed(seed);
        ++played;
        paths += std::uint64_t(found.Paths);
        failed += told(seed, found, false) ? 0 : 1;
        std::fflush(stdout);
    }
    std::printf("%llu seeds from %llu (%llu paths played) in %lld s: %llu failed\n",
                static_cast<unsigned long long>(played), static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(paths), static_cast<long long>(clock.elapsed() / 1000),
                static_cast<unsigned long long>(failed));
}

// Found by the generated documents: a step that ends on a wrong last try
// beside an answer whose solution cannot be read leaves that answer
// ungraded for the rest of the problem. The next step answered right, the
// homework item earns one of its two gradable points, never one of three.
TEST(GeneratedProblems, AnAnswerLeftUngradedByAWrongLastTryIsNeverCountedLater)
{
    const QByteArray item = Head(Type::Exercise)
                          + "<objects><field name=\"S1\" rule=\"numeric\" maxtries=\"1\"><solution><expr>3</expr>"
                            "</solution></field><field name=\"S9\" rule=\"numeric\" maxtries=\"1\"><solution><expr>2*(</expr>"
                            "</solution></field><field name=\"S2\" rule=\"numeric\"><solution><expr>5</expr>"
                            "</solution></field></objects><windows><window name=\"Main\"><step name=\"Ask\"><rvxml>"
                            "<document><text>Three: </text><control br=\"0\">S1</control><text> and </text><control "
                            "br=\"0\">S9</control></document></rvxml></step><step name=\"Next\"><rvxml><document>"
                            "<text>Five: </text><control br=\"0\">S2</control></document></rvxml></step></window>"
                            "</windows><layout type=\"full\"><frame window=\"Main\"/></layout><controller><display "
                            "step=\"Ask\"/><display step=\"Next\"/></controller></zyn>\n";
    const QStringList record = playedAsHomeworkItem(item, [](ScriptedPlayer &P) {
        QStringList boxes;
        act(P, {{"op", "key"}, {"name", "S1"}, {"text", "4"}}, &boxes);
        act(P, {{"op", "key"}, {"name", "S9"}, {"text", "4"}}, &boxes);
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        if (P.Visible("btnContinue"))
            act(P, {{"op", "click"}, {"name", "btnContinue"}}, &boxes);
        act(P, {{"op", "key"}, {"name", "S2"}, {"text", "5"}}, &boxes);
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join('\n').toStdString();
    });
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], QStringLiteral("0.5"));
    EXPECT_EQ(record[1], QStringLiteral("2"));
}
