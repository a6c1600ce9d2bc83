// Every attribute the load reads as a number or an expression, given each of
// the values a careless author writes ("abc", "NaN", "5e-3", "1/0", a
// variable drawn 0, ...): either the value is read as it plainly means, or
// the load tells the author with a line naming the object and the
// attribute. The attributes are the loaders' own: each reads its numbers
// through NumberAttr, which lists what it is asked for while the listing is
// on, and a fixture (a small exercise) and the examples are loaded with the
// listing on. A loader's new attribute joins the table by being
// read; a new kind of object must be placed in an example or the fixture.
// Each value goes into the first of those documents whose load read the
// attribute, at the first element it was read from. Played through the
// player's composition root.
#include "HostedExample.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynObjectRegistry.h"
#include "objects/ZynInputField.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QDir>
#include <QRegularExpression>
#include <map>
#include <set>

namespace {

const QString Fixture = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/hostile-numbers.xml");

// The documents the table writes its values into: the fixture, then every
// example.
QStringList baseDocuments()
{
    QStringList files{Fixture};
    const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples"));
    for (const QString &f : examples.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files.append(examples.filePath(f));
    return files;
}

QByteArray bytesOf(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the table's documents are written: beside the DTD.
struct Folder {
    QTemporaryDir Dir;
    Folder() { QFile::copy(QStringLiteral(TARNWELL_SOURCE_DIR "/data/zyn.dtd"), Dir.filePath(QStringLiteral("zyn.dtd"))); }
    QString Write(const QByteArray &Bytes) const
    {
        const QString path = Dir.filePath(QStringLiteral("hostile.xml"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
};

// The load's lines of a document.
QStringList loadLines(const Folder &Dir, const QByteArray &Bytes)
{
    HostedExample loaded(Dir.Write(Bytes), 7);
    return loaded.p.Messages;
}

// The fixture's answer field S1 given its right answer and checked, as the
// student does: whether the check called it right, whether it could not
// check it, and the points it earned.
struct Answered {
    bool Right, NotCheckable;
    double Score;
};
Answered fieldAnswered(const Folder &Dir, const QByteArray &Bytes)
{
    HostedExample t(Dir.Write(Bytes), 7);
    t.p.Display(&t.host);
    t.host.show();
    t.typeInto(QStringLiteral("S1"), QStringLiteral("6"));
    t.check();
    auto *field = dynamic_cast<TZynInputField *>(t.p.FindObject(QStringLiteral("S1")));
    if (!field)
        return {false, false, 0};
    return {field->Correct, t.feedback.join(QLatin1Char(' ')).contains(QLatin1String("cannot be checked")),
            double(field->Score)};
}

// An attribute read as a number, with the document and element to write it
// into.
struct Row {
    TNumberAttribute Attribute;
    QString Document;
};

const char *readingName(TNumberReading R)
{
    return R == TNumberReading::Integer ? "integer" : R == TNumberReading::Float ? "number" : "expression";
}

// Every attribute the loads of the table's documents read as a number, each
// with the first document that read it.
const std::vector<Row> &rows()
{
    static const std::vector<Row> listed = [] {
        Folder dir;
        std::vector<Row> found;
        std::set<TNumberAttribute> seen;
        ListNumberAttributes(true);
        for (const QString &document : baseDocuments()) {
            loadLines(dir, bytesOf(document));
            for (const TNumberAttribute &a : NumberAttributesRead())
                if (seen.insert(a).second)
                    found.push_back({a, document});
        }
        ListNumberAttributes(false);
        return found;
    }();
    return listed;
}

// The first element of the document at Path (names from the object or step
// that holds it), or none.
XmlNode findElement(const XmlNode &From, const QStringList &Path, qsizetype At = 0)
{
    for (const XmlNode &child : From.childElements()) {
        if (child.name().compare(Path[At], Qt::CaseInsensitive) == 0) {
            if (At + 1 == Path.size())
                return child;
            if (const XmlNode found = findElement(child, Path, At + 1))
                return found;
        }
        // The holder may stand at any depth (objects, windows, steps).
        if (At == 0)
            if (const XmlNode found = findElement(child, Path, 0))
                return found;
    }
    return {};
}

// The name the load's lines give the holder of Element, found at Path: that
// of the object or step the path starts at.
QString holderName(XmlNode Element, const QStringList &Path)
{
    for (qsizetype i = 1; i < Path.size(); ++i)
        Element = Element.parent();
    return Element.attribute(QStringLiteral("name"));
}

// The width of the document's first axis written as plain numbers (12 when
// there is none).
QString axisRange(const XmlNode &Root)
{
    for (const char *axis : {"axis", "xaxis"}) {
        const XmlNode a = findElement(Root, {QLatin1String(axis)});
        bool minOk = false, maxOk = false;
        const double min = a ? a.attribute(QStringLiteral("min")).toDouble(&minOk) : 0;
        const double max = a ? a.attribute(QStringLiteral("max")).toDouble(&maxOk) : 0;
        if (minOk && maxOk)
            return QString::number(max - min);
    }
    return QStringLiteral("12");
}

// The hostile values, and for each reading whether the load must tell of
// it: a value with no plain meaning as a number there. The others ("0",
// "-1", a variable drawn 0, ...) may be read as written or told.
struct Value {
    const char *Text;
    // Must be told when read as an integer, as a number, as an expression.
    bool Integer, Float, Expression;
};
const Value Values[] = {
    {"abc", true, true, true},        {"NaN", true, true, true},
    {"inf", true, true, true},        {"-0", false, false, false},
    {"0", false, false, false},       {"-1", false, false, false},
    {"1e-300", true, false, true},    {"1e300", true, false, true},
    {"5e-3", true, false, true},      {"2E3", true, false, true},
    {"1/0", true, true, true},        {"~HOSTILEZERO", true, true, false},
    {"RANGE", false, false, false},
};
constexpr int ValueCount = int(sizeof(Values) / sizeof(Values[0]));

// A number written with an exponent ("5e-3").
bool isExponent(const Value &V)
{
    static const QRegularExpression exponent(QStringLiteral("^[0-9.]+[eE][-+]?[0-9]+$"));
    return exponent.match(QLatin1String(V.Text)).hasMatch();
}

bool mustTell(const Value &V, TNumberReading R)
{
    return R == TNumberReading::Integer ? V.Integer : R == TNumberReading::Float ? V.Float : V.Expression;
}

// Rows the table flags that are open, by "path attribute" (any value) or
// "path attribute value", with who mends them: listed so that the table
// holds while they are open. Each goes when its mending lands.
const std::map<QString, const char *> &openRows()
{
    static const std::map<QString, const char *> open{
        // Read by the load and never worked out in its walk: a graph's
        // labels, drawn shapes, regions, ticks, interactions and normal
        // curves are evaluated only as the graph is drawn.
        {QStringLiteral("xygraph/label x"), "a label's place is not listed by the load's walk"},
        {QStringLiteral("xygraph/label y"), "a label's place is not listed by the load's walk"},
        {QStringLiteral("xygraph/shape/data/pt x"), "a drawn shape's point is not listed by the load's walk"},
        {QStringLiteral("xygraph/shape/data/pt y"), "a drawn shape's point is not listed by the load's walk"},
        {QStringLiteral("xygraph/region x"), "a region's point is not listed by the load's walk"},
        {QStringLiteral("xygraph/region y"), "a region's point is not listed by the load's walk"},
        {QStringLiteral("xygraph/xtick value"), "a tick of its own is not listed by the load's walk"},
        {QStringLiteral("xygraph/plot/interaction/param min"), "an interaction is not listed by the load's walk"},
        {QStringLiteral("xygraph/plot/interaction/param max"), "an interaction is not listed by the load's walk"},
        {QStringLiteral("xygraph/plot/interaction/param inc"), "an interaction is not listed by the load's walk"},
        {QStringLiteral("xygraph/plot mu"), "a normal curve's numbers are not worked out by the load's walk"},
        {QStringLiteral("xygraph/plot sd"), "a normal curve's numbers are not worked out by the load's walk"},
        {QStringLiteral("xygraph/plot x1value"), "a normal curve's numbers are not worked out by the load's walk"},
        {QStringLiteral("xygraph/plot x2value"), "a normal curve's numbers are not worked out by the load's walk"},
        // A data plot's point is worked out with the values drawn, where a
        // value that is no number ("abc", "1/0") is left out untold.
        {QStringLiteral("xygraph/plot/data/pt x"), "a data plot's point that is no number is left out untold"},
        {QStringLiteral("xygraph/plot/data/pt y"), "a data plot's point that is no number is left out untold"},
        // A number-line cursor's y is never used: read as nothing.
        {QStringLiteral("nlcursor/points/pt y"), "a number-line point's y is not read"},
    };
    return open;
}

// Why Where ("path attribute value") is open; null when it is not.
const char *openRow(const QString &Attribute, const QString &Where)
{
    const auto &open = openRows();
    for (const QString &key : {Where, Attribute})
        if (const auto it = open.find(key); it != open.end())
            return it->second;
    return nullptr;
}

class HostileNumbers : public ::testing::TestWithParam<int> {};

} // namespace

// Every object kind the player places is in one of the table's documents,
// so that every attribute its loader reads is listed.
TEST(HostileNumbersList, EveryKindIsPlacedAndItsNumbersAreListed)
{
    QString all;
    for (const QString &document : baseDocuments())
        all += QString::fromUtf8(bytesOf(document)).toLower();
    for (const TZynObjectKind &kind : TZynObjectRegistry::Kinds())
        EXPECT_TRUE(all.contains(QLatin1Char('<') + QString::fromLatin1(kind.ElementName).toLower()))
            << kind.ElementName << " is placed in no example and not in " << Fixture.toStdString();
    // The list is the loaders': the numbers the issue of careless authors
    // names among them.
    QStringList listed;
    for (const Row &r : rows())
        listed.append(r.Attribute.Path + QLatin1Char(' ') + r.Attribute.Attribute);
    for (const char *needed :
         {"field tol", "field maxtries", "nlcursor increment", "nlcursor start", "nlcursor points/pt x",
          "numberline/axis tickspacing", "xygraph/xaxis min", "xygraph/yaxis max", "sdgrapher snapx",
          "step/socratic solnpts", "step/socratic/hint points", "barchart/bar value", "xycursor startx"})
        EXPECT_TRUE(listed.contains(QLatin1String(needed)) || listed.contains(QString(QLatin1String(needed)).replace(
                                                                    QLatin1String(" points/"), QLatin1String("/points/"))))
            << needed << "\n" << listed.join('\n').toStdString();
}

TEST_P(HostileNumbers, EachValueIsReadAsMeantOrToldByObjectAndAttribute)
{
    const Value &value = Values[GetParam()];
    SCOPED_TRACE(value.Text);
    Folder dir;
    std::map<QString, QStringList> baseLines;
    QStringList flagged;
    for (const Row &r : rows()) {
        const QString where = QStringLiteral("%1 %2 %3").arg(r.Attribute.Path, r.Attribute.Attribute,
                                                            QLatin1String(value.Text));
        SCOPED_TRACE(where.toStdString() + " (" + readingName(r.Attribute.Reading) + ") in "
                     + r.Document.toStdString());
        const QByteArray base = bytesOf(r.Document);
        if (!baseLines.count(r.Document))
            baseLines[r.Document] = loadLines(dir, base);
        XmlParser parser;
        XmlDocument doc = parser.parse(base);
        const XmlNode root = doc.documentElement();
        const QStringList path = r.Attribute.Path.split(QLatin1Char('/'));
        XmlNode element = findElement(root, path);
        ASSERT_TRUE(element) << r.Attribute.Path.toStdString();
        // A variable drawn 0, for the value that refers to one.
        findElement(root, {QStringLiteral("objects")})
            .appendCopy(parser.parse(QByteArrayLiteral(R"(<var name="HOSTILEZERO" type="int" format="#"><constraint><incl><expr>0</expr></incl></constraint></var>)"))
                            .documentElement());
        const QString text = qstrcmp(value.Text, "RANGE") == 0 ? axisRange(root) : QLatin1String(value.Text);
        element.setAttribute(r.Attribute.Attribute, text);
        const QStringList lines = loadLines(dir, doc.toXml());
        QStringList added;
        for (const QString &line : lines)
            if (!baseLines[r.Document].contains(line))
                added.append(line);
        // Each new line is the load's; where the value must be told, one of
        // them names the holder and the attribute.
        const QString holder = holderName(element, path);
        const QRegularExpression attribute(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(r.Attribute.Attribute)));
        bool named = false, toldAsExponent = false, notANumber = false;
        for (const QString &line : std::as_const(added)) {
            EXPECT_TRUE(line.startsWith(QLatin1String("[Error] ")) || line.startsWith(QLatin1String("[Warning] ")))
                << line.toStdString();
            const bool here = line.contains(holder) && attribute.match(line).hasMatch();
            named = named || here;
            toldAsExponent = toldAsExponent || (here && line.contains(QLatin1String("has no exponent notation")));
            notANumber = notANumber || (here && line.contains(QLatin1String("is not a number")));
        }
        const QString key = r.Attribute.Path + QLatin1Char(' ') + r.Attribute.Attribute;
        const char *open = openRow(key, where);
        const QString reading = QStringLiteral(" (") + QLatin1String(readingName(r.Attribute.Reading)) + QLatin1Char(')');
        // A value read as written may leave another slip to tell (a cursor's
        // answer beyond an axis now shorter), which names its own object.
        if (!added.isEmpty() && !named && !open && mustTell(value, r.Attribute.Reading))
            flagged.append(where + reading + QStringLiteral(" told without naming ") + holder + QLatin1Char(' ')
                           + r.Attribute.Attribute + QStringLiteral(": ") + added.join(QStringLiteral(" | ")));
        if (added.isEmpty() && mustTell(value, r.Attribute.Reading) && !open)
            flagged.append(where + reading + QStringLiteral(" read silently, though it has no plain meaning there"));
        // A number written with an exponent has one reading and one telling:
        // a plain number reads it as written; where it is not read so (a
        // whole number, an expression) the line says it is an exponent.
        if (isExponent(value) && !open) {
            if (r.Attribute.Reading == TNumberReading::Float && notANumber)
                flagged.append(where + reading + QStringLiteral(" told as no number, though a plain number reads it"));
            if (r.Attribute.Reading != TNumberReading::Float && named && !toldAsExponent)
                flagged.append(where + reading + QStringLiteral(" told without saying it is written with an exponent: ")
                               + added.join(QStringLiteral(" | ")));
        }
        // The student still finishes: the answer field's right answer is
        // right and earns its points, or cannot be checked and costs nothing.
        if (r.Document == Fixture && r.Attribute.Path == QLatin1String("field")) {
            const Answered answered = fieldAnswered(dir, doc.toXml());
            EXPECT_TRUE(answered.Right || answered.NotCheckable);
            if (answered.Right)
                EXPECT_GT(answered.Score, 0);
        }
        // A row listed as open by its value that is told now is mended: it
        // leaves the list.
        if (named && openRows().count(where))
            ADD_FAILURE() << where.toStdString() << " is told now: take it off the list of open rows";
    }
    EXPECT_TRUE(flagged.isEmpty()) << flagged.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Value, HostileNumbers, ::testing::Range(0, ValueCount));

// A number written with an exponent is what is told, wherever it stands in
// an expression; what only looks like one is not.
TEST(HostileNumbersList, ANumberWithAnExponentIsToldWithWhatItReadsAs)
{
    HostedExample t(Fixture, 7);
    const std::pair<const char *, const char *> cases[] = {
        {"5e-3", "reads as 5\u00b7e\u22123 = 10.59; the answer language has no exponent notation (write 0.005)"},
        {"2E3", "reads as 2\u00b7E\u00b73"},
        {"2.5e+2", "reads as 2.5\u00b7e+2 = 8.796; the answer language has no exponent notation (write 250)"},
        {"~A*1e308", "reads 1e308 as 1\u00b7e\u00b7308 = 837.2; the answer language has no exponent notation"},
        {".5e1", "reads as .5\u00b7e\u00b71 = 1.359; the answer language has no exponent notation (write 5)"},
        // 2·e as documents have always written it, names and texts.
        {"2e", ""},
        {"2e*x", ""},
        {"~A2e3", ""},
        {"x2e3", ""},
        {"\"5e-3\"", ""},
        {"3-e", ""},
    };
    for (const auto &[text, told] : cases) {
        const QString why = TZynAuthorData::ExponentReading(t.p, QLatin1String(text));
        if (*told == 0)
            EXPECT_EQ(why, QString()) << text;
        else
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(told))) << text << ": " << why.toStdString();
    }
}
