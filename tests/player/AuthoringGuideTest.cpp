// docs/authoring.md, the authors' guide, is held to the player where it
// shows something the player can run: the answers its table of
// enforceformatting calls right or wrong are checked so by a field built
// through the player's composition root, and every member its tables give
// the grapher's rules is one the drawn objects of that kind answer.
#include "DocTables.h"
#include "HostedExample.h"

#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "graphobjects/ZynXYGraphEditShapes.h"

#include <QRegularExpression>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

QList<QStringList> rowsOf(const QStringList &Header)
{
    return DocTableRows(QStringLiteral("authoring.md"), Header);
}

QString code(const QString &Cell)
{
    return DocCode(Cell);
}

// The names a cell writes as code ("`XMinPt`, `XMaxPt` (and `.x`, `.y`)"),
// without the suffixes written alone.
QStringList names(const QString &Cell)
{
    static const QRegularExpression name(QStringLiteral("`([A-Za-z][A-Za-z.]*)`"));
    QStringList out;
    for (const QRegularExpressionMatch &m : name.globalMatch(Cell))
        out << m.captured(1);
    return out;
}

} // namespace

// A solution of 2.5 under the rule numeric with enforceformatting: each
// typed answer is right or wrong as the guide's table says.
TEST(AuthoringGuide, EnforcedFormattingTakesTheAnswersTheGuideSays)
{
    const QList<QStringList> rows =
        rowsOf({QStringLiteral("format"), QStringLiteral("tol"), QStringLiteral("typed"), QStringLiteral("right")});
    ASSERT_GE(rows.size(), 4);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        const QString tol = code(row[1]).isEmpty() ? QString() : QStringLiteral(" tol=\"%1\"").arg(code(row[1]));
        QString feedback;
        EXPECT_EQ(FieldTakes(QStringLiteral("<field name=\"S1\" rule=\"numeric\" format=\"%1\"%2 enforceformatting=\"1\" "
                                            "maxtries=\"3\"><solution><expr>2.5</expr></solution></field>")
                                 .arg(code(row[0]), tol),
                             code(row[2]), &feedback),
                  row[3] == QLatin1String("yes"))
            << feedback.toStdString();
    }
}

// Every member the guide's tables give a rule is one the drawn objects of
// the table's kind answer: a name the grapher does not know would make the
// author's rule fail at every check.
TEST(AuthoringGuide, EveryGrapherMemberOfTheGuideIsOneTheObjectsAnswer)
{
    using Make = std::function<std::unique_ptr<TZynXYGraphEditObject>()>;
    const Make polygon = [] { return std::make_unique<TZynXYGraphEditPolygon>(nullptr); };
    const struct {
        const char *Header;
        QList<Make> Kinds; // a member is answered by one of them at least
    } tables[] = {
        {"member", {polygon}},
        {"member of a line or curve",
         {[] { return std::make_unique<TZynXYGraphEditLine>(nullptr); },
          [] { return std::make_unique<TZynXYGraphEditArrow1>(nullptr); },
          [] { return std::make_unique<TZynXYGraphEditCurve3>(nullptr); },
          [] { return std::make_unique<TZynXYGraphEditCurve4>(nullptr); },
          [] { return std::make_unique<TZynXYGraphEditParabola>(nullptr); }}},
        {"member of a circle", {[] { return std::make_unique<TZynXYGraphEditCircle>(nullptr); }}},
        {"member of a point", {[] { return std::make_unique<TZynXYGraphEditPoint>(nullptr); }}},
    };
    for (const auto &table : tables) {
        const QList<QStringList> rows =
            rowsOf({QLatin1String(table.Header), QStringLiteral("arguments"), QStringLiteral("value")});
        ASSERT_FALSE(rows.isEmpty()) << "the guide has no table \"" << table.Header << "\"";
        for (const QStringList &row : rows) {
            ASSERT_EQ(row.size(), 3) << row.join('|').toStdString();
            for (const QString &name : names(row[0])) {
                if (name.startsWith(QLatin1Char('.')))
                    continue;
                SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(table.Header), name).toStdString());
                bool answered = false;
                for (const Make &make : table.Kinds) {
                    try {
                        // Arguments enough for any member.
                        make()->CheckProperty(name, 9);
                        answered = true;
                    } catch (const TarnwellError &) {
                    }
                }
                EXPECT_TRUE(answered) << name.toStdString();
            }
        }
    }
}
