// docs/answer-language.md, the authors' reference of the answer language, is
// held to the player: every table of expressions, of conditions and of
// tries that it shows is read from the document itself and run through the
// real answer language, in examples/sale-price.xml built through the
// player's composition root, as the reference says.
#include "DocTables.h"
#include "HostedExample.h"

#include "answer/ZynOrderedPairData.h"
#include "engine/ZynMessage.h"
#include "objects/ZynInputField.h"
#include "objects/ZynVariable.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QList<QStringList> rowsOf(const QStringList &Header)
{
    return DocTableRows(QStringLiteral("answer-language.md"), Header);
}

QString code(const QString &Cell)
{
    return DocCode(Cell);
}

// A value written as the reference writes it: true/false, "text", [a, b],
// (x, y), numbers in their shortest form.
QString written(const Variant &V)
{
    switch (V.type()) {
    case Variant::Type::Boolean: return V.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case Variant::Type::String: return QLatin1Char('"') + V.stringValue() + QLatin1Char('"');
    case Variant::Type::Array: {
        QStringList items;
        for (const Variant &item : V.AsArray())
            items << written(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Variant::Type::OrderedPair:
        return QLatin1Char('(') + written(V.pairData().Item1) + QStringLiteral(", ") + written(V.pairData().Item2)
             + QLatin1Char(')');
    case Variant::Type::Complex: {
        const std::complex<double> c = V.complexValue();
        return QString::number(c.real(), 'g', 12) + QLatin1Char('+') + QString::number(c.imag(), 'g', 12)
             + QLatin1Char('i');
    }
    default: {
        const double d = V.ToDouble();
        // Rounding noise of the last places is no part of what is shown.
        return QString::number(std::abs(d) < 1e-12 ? 0.0 : d, 'g', 12);
    }
    }
}

class Reference : public HostedExample {
public:
    Reference() : HostedExample(QStringLiteral("sale-price.xml"), 1) {}
    TZynVariable *variable(const char *Name) { return dynamic_cast<TZynVariable *>(p.FindObject(QLatin1String(Name))); }
    TZynInputField *sale() { return dynamic_cast<TZynInputField *>(p.FindObject(QStringLiteral("SALE"))); }
};

// A one-step problem of the type ProblemType with Objects, written to Dir;
// its path.
QString oneStepProblem(const QTemporaryDir &Dir, const QString &ProblemType, const QString &Objects)
{
    const QString path = Dir.filePath(QStringLiteral("problem.xml"));
    QFile doc(path);
    EXPECT_TRUE(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    doc.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                             "<zyn version=\"1.0\"><meta name=\"problemtype\" value=\"%1\"/><objects>\n%2"
                             "</objects><windows><window name=\"Main\"><step name=\"Q\"><rvxml><document><text>"
                             "Which?</text></document></rvxml></step></window></windows><layout type=\"full\">"
                             "<frame window=\"Main\"/></layout><controller><display step=\"Q\"/></controller></zyn>\n")
                  .arg(ProblemType, Objects)
                  .toUtf8());
    return path;
}

// The values the variable V of the problem at Path takes in Draws drawings
// (empty when it cannot be drawn), sorted as numbers.
QStringList valuesDrawn(const QString &Path, int Draws)
{
    HostedExample g(Path, 7);
    // A variable nothing can be drawn for is told at load, and nothing else is.
    for (const QString &m : std::as_const(g.p.Messages))
        EXPECT_TRUE(m.startsWith(QLatin1String("[Error] V constraint")) && m.contains(QLatin1String("cannot be drawn")))
            << m.toStdString();
    auto *v = dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("V")));
    if (!v) {
        ADD_FAILURE() << "no variable V";
        return {};
    }
    QSet<QString> seen;
    for (int i = 0; i < Draws; ++i) {
        v->ResetRandom();
        try {
            seen.insert(v->GetValue().ToString());
        } catch (const TarnwellError &) {
            return {};
        }
    }
    QStringList values(seen.begin(), seen.end());
    std::sort(values.begin(), values.end(),
              [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
    return values;
}

} // namespace

// Each expression has the value the reference gives it, or cannot be read
// where the reference says so.
TEST(AnswerLanguageReference, EveryExpressionHasTheValueTheReferenceGives)
{
    Reference r;
    ASSERT_TRUE(r.p.Messages.isEmpty()) << r.p.Messages.join('\n').toStdString();
    const QList<QStringList> rows = rowsOf({QStringLiteral("expression"), QStringLiteral("value")});
    ASSERT_GE(rows.size(), 80);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 2) << row.join('|').toStdString();
        const QString text = code(row[0]);
        SCOPED_TRACE(text.toStdString());
        TZynExpression e(&r.p, text);
        if (row[1] == QLatin1String("cannot be read")) {
            EXPECT_THROW(e.Parse(), TarnwellError);
            continue;
        }
        try {
            EXPECT_EQ(written(e.Evaluate()), code(row[1]));
        } catch (const TarnwellError &error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }
    EXPECT_TRUE(r.p.Messages.isEmpty()) << r.p.Messages.join('\n').toStdString();
}

// In a field's solution an "=" writes an equation: each answer of the
// table is taken or refused by a field with that solution and rule, built
// through the player.
TEST(AnswerLanguageReference, AnEquationInASolutionTakesTheAnswersOfTheReference)
{
    const QList<QStringList> rows = rowsOf(
        {QStringLiteral("solution"), QStringLiteral("rule"), QStringLiteral("typed"), QStringLiteral("right")});
    ASSERT_GE(rows.size(), 3);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        QString feedback;
        EXPECT_EQ(FieldTakes(QStringLiteral("<field name=\"S1\" rule=\"%1\" maxtries=\"3\"><solution><expr>%2</expr>"
                                            "</solution></field>")
                                 .arg(code(row[1]), code(row[0]).toHtmlEscaped()),
                             code(row[2]), &feedback),
                  row[3] == QLatin1String("yes"))
            << feedback.toStdString();
    }
}

// The conditions of the tolerance section, each as the first message of
// sale-price's answer field asks it after a wrong answer, with the prices
// and the answer of its row.
TEST(AnswerLanguageReference, EveryConditionHoldsWhereTheReferenceSays)
{
    const QList<QStringList> rows =
        rowsOf({QStringLiteral("PRICE"), QStringLiteral("RATE"), QStringLiteral("typed in SALE"),
                QStringLiteral("condition"), QStringLiteral("holds")});
    ASSERT_GE(rows.size(), 8);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 5) << row.join('|').toStdString();
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        Reference r;
        r.variable("PRICE")->SetValueText(row[0]);
        r.variable("RATE")->SetValueText(row[1]);
        TZynInputField *field = r.sale();
        ASSERT_NE(field, nullptr);
        field->Response = code(row[2]);
        field->ResponseStored = true;
        TZynMessage *message = field->GetMsgWrong(0);
        message->SetConditionText(code(row[3]));
        EXPECT_EQ(message->ConditionHolds(), row[4] == QLatin1String("yes"));
        EXPECT_TRUE(r.p.Messages.isEmpty()) << r.p.Messages.join('\n').toStdString();
    }
}

// The tries of an answer field without maxtries, by problem type.
TEST(AnswerLanguageReference, TheDefaultTriesAreThoseOfTheReference)
{
    const QList<QStringList> rows = rowsOf({QStringLiteral("problemtype"), QStringLiteral("tries")});
    ASSERT_EQ(rows.size(), ProblemTypeNames().size());
    for (const QStringList &row : rows) {
        Reference r;
        const int type = int(ProblemTypeNames().indexOf(code(row[0])));
        ASSERT_GE(type, 0) << row[0].toStdString();
        r.p.ProblemType = TZynProblemType(type);
        EXPECT_EQ(r.sale()->GetMaxTries(), row[1].toInt()) << row[0].toStdString();
    }
}

// The reference's group of two text variables, in a document of its own:
// the city and its country are drawn at the same position of their lists.
TEST(AnswerLanguageReference, TheGroupExampleDrawsMatchingPositions)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/docs/answer-language.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString reference = QString::fromUtf8(f.readAll());
    const qsizetype start = reference.indexOf(QStringLiteral("```xml\n<var name=\"CITY\""));
    ASSERT_GE(start, 0);
    const qsizetype end = reference.indexOf(QStringLiteral("```"), start + 6);
    const QString vars = reference.mid(start + 7, end - start - 7);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group.xml"));
    QFile doc(path);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                             "<zyn version=\"1.0\"><meta name=\"problemtype\" value=\"exercise\"/><objects>\n%1"
                             "</objects><windows><window name=\"Main\"><step name=\"Q\"><rvxml><document><text>"
                             "Where?</text></document></rvxml></step></window></windows><layout type=\"full\">"
                             "<frame window=\"Main\"/></layout><controller><display step=\"Q\"/></controller></zyn>\n")
                  .arg(vars)
                  .toUtf8());
    doc.close();
    const QMap<QString, QString> countries{{QStringLiteral("Oslo"), QStringLiteral("Norway")},
                                           {QStringLiteral("Lima"), QStringLiteral("Peru")}};
    QSet<QString> cities;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        HostedExample g(path, seed);
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
        const QString city = g.p.GetVariableValue(QStringLiteral("CITY")).ToString();
        EXPECT_EQ(g.p.GetVariableValue(QStringLiteral("COUNTRY")).ToString(), countries.value(city)) << city.toStdString();
        cities.insert(city);
    }
    EXPECT_EQ(cities.size(), 2) << "both positions come up";
}

// A multiple choice and a fill-in without maxtries: the type's tries, but
// never as many as their answers.
TEST(AnswerLanguageReference, TheTriesOfAChoiceAreThoseOfTheReference)
{
    const QList<QStringList> rows = rowsOf({QStringLiteral("problemtype"), QStringLiteral("object"),
                                            QStringLiteral("answers"), QStringLiteral("tries of the object")});
    ASSERT_GE(rows.size(), 6);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        const QString kind = code(row[1]);
        QString items;
        for (int i = 0; i < row[2].toInt(); ++i)
            items += kind == QLatin1String("multchoice")
                         ? QStringLiteral("<answer correct=\"%1\"><rvxml><document><text>%2</text></document></rvxml>"
                                          "</answer>")
                               .arg(i == 0 ? 1 : 0)
                               .arg(i)
                         : QStringLiteral("<choice value=\"%1\"/>").arg(i);
        const QString object = kind == QLatin1String("multchoice")
                                   ? QStringLiteral("<multchoice name=\"C1\">%1</multchoice>").arg(items)
                                   : QStringLiteral("<fillin name=\"C1\" correct=\"0\">%1</fillin>").arg(items);
        QTemporaryDir dir;
        HostedExample g(oneStepProblem(dir, code(row[0]), object), 1);
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
        TZynNamedObject *choice = g.p.FindObject(QStringLiteral("C1"));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetMaxTries(), row[3].toInt());
    }
}

// Several constraints put together, and the values a variable takes under
// them; "none" where nothing is left to draw.
TEST(AnswerLanguageReference, ConstraintsPutTogetherDrawTheValuesOfTheReference)
{
    const QList<QStringList> rows =
        rowsOf({QStringLiteral("constraints, in order"), QStringLiteral("values drawn")});
    ASSERT_GE(rows.size(), 5);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 2) << row.join('|').toStdString();
        SCOPED_TRACE(row[0].toStdString());
        QTemporaryDir dir;
        const QString path = oneStepProblem(
            dir, QStringLiteral("exercise"),
            QStringLiteral("<var name=\"V\" type=\"int\" format=\"#\">%1</var>").arg(code(row[0])));
        const QStringList expected =
            row[1] == QLatin1String("none") ? QStringList() : row[1].split(QStringLiteral(", "));
        EXPECT_EQ(valuesDrawn(path, 300), expected);
    }
}

// The steps of a drawn number: an int's whole numbers, a real's mask.
TEST(AnswerLanguageReference, NumbersAreDrawnInTheStepsOfTheReference)
{
    const QList<QStringList> rows = rowsOf({QStringLiteral("type"), QStringLiteral("format"), QStringLiteral("bounds"),
                                            QStringLiteral("values drawn")});
    ASSERT_GE(rows.size(), 3);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        const QStringList bounds = row[2].split(QStringLiteral(" to "));
        ASSERT_EQ(bounds.size(), 2);
        QTemporaryDir dir;
        const QString path = oneStepProblem(
            dir, QStringLiteral("exercise"),
            QStringLiteral("<var name=\"V\" type=\"%1\" format=\"%2\"><constraint><limits><limit type=\"ge\">%3"
                           "</limit><limit type=\"le\">%4</limit></limits></constraint></var>")
                .arg(code(row[0]), code(row[1]), bounds[0], bounds[1]));
        EXPECT_EQ(valuesDrawn(path, 400), row[3].split(QStringLiteral(", ")));
    }
}
