// Problem documents written from a seed, and the student's moves played on
// them: every answer kind, placed once, twice in one step, in later steps of
// a guided problem or an exercise and inside a socratic chain, with the
// student's moves drawn from the same seed. What a seed writes and plays is
// the same on every machine (the generator draws its own numbers), so a
// seed printed by a failure plays it again alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace generated {

// The seed's own numbers (splitmix64): the same on every library.
class Draw {
public:
    explicit Draw(std::uint64_t Seed) : FState(Seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to Count - 1.
    int Below(int Count) { return Count <= 1 ? 0 : int(Next() % std::uint64_t(Count)); }
    bool Chance(int Percent) { return Below(100) < Percent; }
    template <class T> const T &Pick(const std::vector<T> &From) { return From[std::size_t(Below(int(From.size())))]; }

private:
    std::uint64_t FState;
};

enum class Kind { Field, Choice, Ticks, FillIn, Table, XYCursor, NLCursor, Grapher, Essay };

inline const char *KindName(Kind K)
{
    switch (K) {
    case Kind::Field: return "field";
    case Kind::Choice: return "one-pick choice";
    case Kind::Ticks: return "tick boxes";
    case Kind::FillIn: return "fill-in";
    case Kind::Table: return "accounting table";
    case Kind::XYCursor: return "xy cursor";
    case Kind::NLCursor: return "number-line cursor";
    case Kind::Grapher: return "drawing grapher";
    case Kind::Essay: return "essay";
    }
    return "?";
}

// A field's rule with an answer it takes and one it refuses. The right
// answers are the ones the player and the authors' notes both take: a
// noreducefrac field's is its solution as written (the fraction's own
// numerator and denominator), the one place that decides what it is.
struct FieldRule {
    const char *Rule, *Solution, *Right, *Wrong;
};

inline const std::vector<FieldRule> &FieldRules()
{
    static const std::vector<FieldRule> rules{
        {"anyform", "6", "6", "7"},
        {"similarform", "x+1", "1+x", "x+2"},
        {"exact", "x+1", "x+1", "x+3"},
        {"text", "\"rises\"", "rises", "falls"},
        {"reducednum", "1/2", "1/2", "2/4"},
        {"numeric", "2.5", "2.5", "2.6"},
        {"numericfrac", "3/4", "3/4", "4/5"},
        {"numericmult", "12", "12", "13"},
        {"noevalfrac", "2/4", "2/4", "1/2"},
        {"noreducefrac", "1/2", "1/2", "3/4"},
        {"nodecimalequiv", "1/3", "1/3", "0.3"},
    };
    return rules;
}

// How the student answers an object: its right answer, a wrong one (two
// kinds, so that a try changes the answer), half right (tick boxes and
// tables; wrong elsewhere) or nothing at all.
enum class How { Right, Wrong, Wrong2, Half, Clear };

inline const char *HowName(How H)
{
    switch (H) {
    case How::Right: return "right";
    case How::Wrong: return "wrong";
    case How::Wrong2: return "wrong another way";
    case How::Half: return "half right";
    case How::Clear: return "emptied";
    }
    return "?";
}

// One answer object of a document.
struct Object {
    Kind What = Kind::Field;
    QString Name;
    int Rule = 0;             // a field's, in FieldRules()
    bool StartsRight = false; // a cursor standing on its right point at the start
    int Step = 0;             // the step that asks for it
    int Places = 1;           // its places in that step
    QList<int> LaterSteps;    // later steps that place it again
    int Slip = 0;             // a field's slip: 1 its solution cannot be read, 2 it has none
    // Whether the object answers on a graph of its own (placed before it).
    bool OnGraph() const { return What == Kind::XYCursor || What == Kind::NLCursor || What == Kind::Grapher; }
    // The graph a cursor or a grapher answers on.
    QString Graph() const { return Name + QStringLiteral("G"); }
    bool Graded() const { return What != Kind::Essay && !Slip; }
};

enum class Type { Exercise, Guided, Socratic };

inline const char *TypeName(Type T)
{
    return T == Type::Exercise ? "exercise" : T == Type::Guided ? "guided" : "socratic";
}

struct Document {
    Type Problem = Type::Exercise;
    int Steps = 1;
    std::vector<Object> Objects;
    // Socratic: the first question offers a hint whose chain asks HINT
    // (right: 5), and the solution step with its points (none: no solution).
    bool Hint = false;
    int SolutionPoints = -1;
    QByteArray Xml;
    bool HasSlip() const
    {
        for (const Object &o : Objects)
            if (o.Slip)
                return true;
        return false;
    }
    // Every answer is a slip's: nothing in the problem can be judged.
    bool NothingJudged() const
    {
        for (const Object &o : Objects)
            if (!o.Slip)
                return false;
        return Problem != Type::Socratic;
    }
    bool HasEssay() const
    {
        for (const Object &o : Objects)
            if (o.What == Kind::Essay)
                return true;
        return false;
    }
    const Object *Find(const QString &Name) const
    {
        for (const Object &o : Objects)
            if (o.Name == Name)
                return &o;
        return nullptr;
    }
};

// What the student does, in order. Give: the object's answer, as How says,
// in its place of that index; the rest press buttons or call the page.
struct Move {
    enum Op { Give, Check, Continue, StartOverButton, StartOverCall, ForceAnswer, Hint, TryAgain } What = Check;
    QString Object;
    How Answer = How::Right;
    int Place = 0;
    int Index = 0; // a hint's button
    static Move Of(Op What)
    {
        Move m;
        m.What = What;
        return m;
    }
    static Move Giving(const QString &Object, How Answer, int Place)
    {
        Move m;
        m.What = Give;
        m.Object = Object;
        m.Answer = Answer;
        m.Place = Place;
        return m;
    }
    QString Text() const
    {
        switch (What) {
        case Give:
            return QStringLiteral("give %1 %2%3")
                .arg(Object, QLatin1String(HowName(Answer)),
                     Place ? QStringLiteral(" in place %1").arg(Place + 1) : QString());
        case Check: return QStringLiteral("Check Answer");
        case Continue: return QStringLiteral("Continue");
        case StartOverButton: return QStringLiteral("Start Over (button)");
        case StartOverCall: return QStringLiteral("call StartOver");
        case ForceAnswer: return QStringLiteral("call ForceAnswer");
        case Hint: return QStringLiteral("hint button %1").arg(Index);
        case TryAgain: return QStringLiteral("Try Again");
        }
        return {};
    }
};

// How the seed's student plays.
enum class Student { Right, Wrong, HalfRight, Nothing, ChangeBack, StartOverButton, StartOverCall, Force, Mixed };

inline const char *StudentName(Student S)
{
    switch (S) {
    case Student::Right: return "right";
    case Student::Wrong: return "wrong";
    case Student::HalfRight: return "half right";
    case Student::Nothing: return "nothing";
    case Student::ChangeBack: return "change then change back";
    case Student::StartOverButton: return "Start Over by button";
    case Student::StartOverCall: return "Start Over by call StartOver";
    case Student::Force: return "ForceAnswer";
    case Student::Mixed: return "mixed";
    }
    return "?";
}

// The objects' XML (with the graphs they answer on).
inline QByteArray ObjectXml(const Object &O)
{
    const QByteArray n = O.Name.toUtf8(), g = O.Graph().toUtf8();
    switch (O.What) {
    case Kind::Field: {
        const FieldRule &r = FieldRules()[std::size_t(O.Rule)];
        if (O.Slip == 1)
            return "<field name=\"" + n + "\" rule=\"numeric\"><solution><expr>2*(</expr></solution></field>";
        if (O.Slip == 2)
            return "<field name=\"" + n + "\" rule=\"numeric\"/>";
        QByteArray solution = QByteArray(r.Solution).replace("\"", "&quot;");
        return "<field name=\"" + n + "\" rule=\"" + r.Rule + "\"" + (QByteArray(r.Rule) == "numeric" ? " format=\"#.##\" tol=\"0.005\"" : "")
             + "><solution><expr>" + solution + "</expr></solution></field>";
    }
    case Kind::Choice:
    case Kind::Ticks: {
        // Every answer fixed, so the places keep the document's order: the
        // second (and with tick boxes the fourth) right.
        QByteArray x = "<multchoice name=\"" + n + "\"" + (O.What == Kind::Ticks ? " multianswers=\"1\"" : "") + ">";
        const char *texts[] = {"Rises", "Falls", "Stays", "Doubles"};
        for (int i = 0; i < 4; ++i)
            x += QByteArray("<answer fixed=\"1\"") + ((i == 1 || (i == 3 && O.What == Kind::Ticks)) ? " correct=\"1\"" : "")
               + "><rvxml><document><text>" + texts[i] + "</text></document></rvxml></answer>";
        return x + "</multchoice>";
    }
    case Kind::FillIn:
        return "<fillin name=\"" + n
             + "\" correct=\"1\"><choice value=\"more\"/><choice value=\"less\"/><choice value=\"the same\"/>"
               "<choice value=\"none\"/></fillin>";
    case Kind::Table:
        return "<acctable name=\"" + n
             + "\" format=\"#\"><lists><list name=\"L\"><item text=\"Cash\"/><item text=\"Rent\"/><item "
               "text=\"Wages\"/></list></lists><columns><col widthm=\"10\"/><col widthm=\"8\"/></columns><rows>"
               "<row><cell text=\"Sales\"/><cell type=\"inputfield\" text=\"4\"/></row>"
               "<row><cell type=\"inputlist\" list=\"L\" listitem=\"1\"/><cell type=\"inputfield\" text=\"6\"/></row>"
               "</rows></acctable>";
    case Kind::XYCursor:
        return "<xygraph name=\"" + g
             + "\" size=\"large\" grid=\"1\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis min=\"-5\" max=\"5\" "
               "tickspacing=\"1\"/></xygraph><xycursor name=\""
             + n + "\" graph=\"" + g + "\" format=\"#\" show=\"1\" startx=\"0\" starty=\"0\"><points><pt x=\""
             + (O.StartsRight ? "0" : "2") + "\" y=\"" + (O.StartsRight ? "0" : "3") + "\"/></points></xycursor>";
    case Kind::NLCursor:
        return "<NumberLine name=\"" + g
             + "\"><axis labelspacing=\"1\" min=\"-6\" max=\"6\" tickspacing=\"1\"/></NumberLine><nlcursor name=\"" + n
             + "\" graph=\"" + g + "\" format=\"#\" show=\"1\" start=\"0\"><points><pt x=\""
             + (O.StartsRight ? "0" : "2") + "\" y=\"0\"/></points></nlcursor>";
    case Kind::Grapher:
        return "<xygraph name=\"" + g
             + "\" size=\"large\" grid=\"1\"><xaxis min=\"0\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"10\" "
               "tickspacing=\"1\"/></xygraph><sdgrapher name=\""
             + n + "\" graph=\"" + g
             + "\" maxtries=\"1\"><reqobject name=\"P\" type=\"point\"/><rule><expr>@P.X &lt; 5</expr></rule></sdgrapher>";
    case Kind::Essay:
        return "<essay name=\"" + n + "\"/>";
    }
    return {};
}

// The text of a step that asks for O (its graph first).
inline QByteArray AskingText(const Object &O)
{
    const QByteArray n = O.Name.toUtf8();
    QByteArray text;
    if (O.OnGraph())
        text += "<control>" + O.Graph().toUtf8() + "</control>";
    const QByteArray place = O.What == Kind::Field || O.What == Kind::FillIn || O.What == Kind::XYCursor
                                     || O.What == Kind::NLCursor
                                 ? "<control br=\"0\">" + n + "</control>"
                                 : "<control>" + n + "</control>";
    text += "<text>" + QByteArray(KindName(O.What)) + " " + n + ": </text>" + place;
    for (int i = 1; i < O.Places; ++i)
        text += "<text> again: </text>" + place;
    return text;
}

// A later step's place of O: a graph's object with its graph again.
inline QByteArray PlacedAgainText(const Object &O)
{
    return (O.OnGraph() ? "<control>" + O.Graph().toUtf8() + "</control>" : QByteArray())
         + "<text> earlier: </text><control br=\"0\">" + O.Name.toUtf8() + "</control>";
}

inline QByteArray Head(Type T)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn "
                      "version=\"1.0\"><meta name=\"problemtype\" value=\"")
         + TypeName(T) + "\"/><meta name=\"title\" value=\"Generated\"/>";
}

// The document's XML from its parts.
inline QByteArray WriteXml(const Document &D)
{
    QByteArray objects;
    for (const Object &o : D.Objects)
        objects += ObjectXml(o);
    QList<QByteArray> texts(D.Steps);
    for (const Object &o : D.Objects) {
        texts[o.Step] += AskingText(o);
        for (int later : o.LaterSteps)
            texts[later] += PlacedAgainText(o);
    }
    QByteArray steps, display;
    if (D.Problem != Type::Socratic) {
        for (int i = 0; i < D.Steps; ++i) {
            const QByteArray name = "S" + QByteArray::number(i + 1);
            steps += "<step name=\"" + name + "\"><rvxml><document>" + texts[i] + "</document></rvxml></step>";
            display += "<display step=\"" + name + "\"/>";
        }
    } else {
        // Each question goes on to the next, the last to Done; the first
        // may offer a hint (a chain asking HINT, back to the question) and
        // its solution.
        objects += "<field name=\"HINT\" rule=\"numeric\"><solution><expr>5</expr></solution></field>";
        for (int i = 0; i < D.Steps; ++i) {
            const QByteArray name = "Q" + QByteArray::number(i + 1);
            const QByteArray next = i + 1 < D.Steps ? "Q" + QByteArray::number(i + 2) : QByteArray("Done");
            QByteArray socratic = "<socratic navto=\"" + next + "\"";
            if (i == 0 && D.SolutionPoints >= 0)
                socratic += " solnstep=\"Solution\" solnpts=\"" + QByteArray::number(D.SolutionPoints) + "\"";
            socratic += ">";
            if (i == 0 && D.Hint)
                socratic += "<hint text=\"Half of ten\" summary=\"Half\" nav=\"Half\" points=\"20\"/>";
            steps += "<step name=\"" + name + "\"" + (i ? " newline=\"nextline\"" : "") + "><rvxml><document>"
                   + texts[i] + "</document></rvxml>" + socratic + "</socratic></step>";
        }
        steps += "<step name=\"Half\" newline=\"nextline\"><rvxml><document><text>Half of ten: </text><control "
                 "br=\"0\">HINT</control></document></rvxml><socratic navto=\"Q1\"/></step>"
                 "<step name=\"Solution\" newline=\"nextline\"><rvxml><document><text>The answers are "
                 "shown.</text></document></rvxml><socratic navto=\""
               + (D.Steps > 1 ? QByteArray("Q2") : QByteArray("Done"))
               + "\"/></step><step name=\"Done\" newline=\"nextline\"><rvxml><document><text>Done.</text></document>"
                 "</rvxml><socratic/></step>";
        display = "<display step=\"Q1\"/>";
    }
    return Head(D.Problem) + "<objects>" + objects + "</objects><windows><window name=\"Main\">" + steps
         + "</window></windows><layout type=\"full\"><frame window=\"Main\"/></layout><controller>" + display
         + "</controller></zyn>\n";
}

// The document a seed writes.
inline Document Write(std::uint64_t Seed)
{
    Draw d(Seed);
    Document doc;
    doc.Problem = d.Pick(std::vector<Type>{Type::Exercise, Type::Exercise, Type::Guided, Type::Socratic});
    doc.Steps = 1 + d.Below(3);
    const int count = 1 + d.Below(doc.Steps == 1 ? 3 : 2);
    const std::vector<Kind> kinds{Kind::Field,    Kind::Field,    Kind::Choice,  Kind::Ticks, Kind::FillIn,
                                  Kind::Table,    Kind::XYCursor, Kind::NLCursor, Kind::Grapher, Kind::Essay};
    bool grapher = false;
    for (int step = 0; step < doc.Steps; ++step) {
        const int here = step == 0 ? count : d.Below(2) + (doc.Problem == Type::Socratic ? 1 : 0);
        for (int i = 0; i < here; ++i) {
            Object o;
            o.What = d.Pick(kinds);
            // One grapher a problem: the palette's tools serve one graph.
            while (o.What == Kind::Grapher && grapher)
                o.What = d.Pick(kinds);
            grapher = grapher || o.What == Kind::Grapher;
            o.Name = QStringLiteral("X%1").arg(doc.Objects.size() + 1);
            o.Rule = d.Below(int(FieldRules().size()));
            o.StartsRight = (o.What == Kind::XYCursor || o.What == Kind::NLCursor) && d.Chance(15);
            o.Step = step;
            o.Places = d.Chance(30) && o.What != Kind::Grapher ? 2 : 1;
            if (doc.Problem != Type::Socratic)
                for (int later = step + 1; later < doc.Steps; ++later)
                    if (d.Chance(40))
                        o.LaterSteps.append(later);
            doc.Objects.push_back(o);
        }
        // A step that asks nothing is no step of its own.
        if (here == 0) {
            Object o;
            o.What = Kind::Field;
            o.Name = QStringLiteral("X%1").arg(doc.Objects.size() + 1);
            o.Rule = d.Below(int(FieldRules().size()));
            o.Step = step;
            doc.Objects.push_back(o);
        }
    }
    // Now and then an author's slip: a field whose solution cannot be read,
    // or that has none, beside the first step's other answers.
    if (d.Chance(12)) {
        Object o;
        o.What = Kind::Field;
        o.Name = QStringLiteral("X%1").arg(doc.Objects.size() + 1);
        o.Slip = 1 + d.Below(2);
        o.Step = 0;
        doc.Objects.push_back(o);
    }
    if (doc.Problem == Type::Socratic) {
        doc.Hint = d.Chance(60);
        doc.SolutionPoints = d.Chance(50) ? d.Pick(std::vector<int>{0, 40, 100}) : -1;
    }
    // Now and then a problem whose every answer is a slip's (drawn apart,
    // so the other seeds' documents stay as they were).
    Draw shape(Seed ^ 0x51195u);
    if (shape.Chance(5)) {
        doc.Problem = Type::Exercise;
        doc.Steps = 1;
        doc.Objects.clear();
        for (int i = 0, n = 1 + shape.Below(2); i < n; ++i) {
            Object o;
            o.What = Kind::Field;
            o.Name = QStringLiteral("X%1").arg(i + 1);
            o.Slip = 1 + shape.Below(2);
            doc.Objects.push_back(o);
        }
    }
    doc.Xml = WriteXml(doc);
    return doc;
}

inline Student StudentOf(std::uint64_t Seed)
{
    Draw d(Seed ^ 0x5157u);
    return d.Pick(std::vector<Student>{Student::Right, Student::Wrong, Student::HalfRight, Student::Nothing,
                                       Student::ChangeBack, Student::StartOverButton, Student::StartOverCall,
                                       Student::Force, Student::Mixed, Student::Mixed});
}

} // namespace generated
