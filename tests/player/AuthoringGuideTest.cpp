// docs/authoring.md, the authors' guide, is held to the player where it
// shows something the player can run: the answers its table of
// enforceformatting calls right or wrong are checked so by a field built
// through the player's composition root, and every member its tables give
// the grapher's rules is one the drawn objects of that kind answer.
#include "DocTables.h"
#include "DrawingExample.h"
#include "HostedExample.h"

#include "graphobjects/KivPieChart.h"
#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "graphobjects/ZynXYGraphEditShapes.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"

#include <QApplication>
#include <QMenu>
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

// A line drawn on the market carries a label shown "???": a click on it
// opens the list of the grapher's names, the arrow keys and Enter in the
// list name the line, and a click on the label and on a name changes it.
TEST(AuthoringGuide, AStudentNamesADrawnObjectFromTheListItsLabelOpens)
{
    DrawingExample market(QStringLiteral("supply-demand-drawing.xml"), 7, "MARKET");
    market.p.Display(&market.host);
    market.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&market.host));
    ASSERT_NE(market.manager(), nullptr);
    market.drawLine(0, 8, 8, 0);
    IEditableGraphObject *line = market.manager()->GetSelectedObject();
    ASSERT_NE(line, nullptr);
    TGraphObjectLabel *label = line->GetLabel();
    ASSERT_NE(label, nullptr) << "the grapher wants its lines labelled";
    EXPECT_EQ(label->DisplayText(), QStringLiteral("???"));
    const auto openNames = [&]() -> QMenu * {
        market.graph()->RenderIfNeeded();
        market.clickAt(label->TextRectAtAnchor().center());
        QMenu *names = label->NamePopup();
        return names && names->isVisible() ? names : nullptr;
    };
    QMenu *names = openNames();
    ASSERT_NE(names, nullptr) << "the click opens the list";
    QStringList shown;
    for (const QAction *action : names->actions())
        shown.append(action->text());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("D"), QStringLiteral("S")}));
    QTest::keyClick(names, Qt::Key_Down);
    QTest::keyClick(names, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(line->GetLabelText(), QStringLiteral("D"));
    names = openNames();
    ASSERT_NE(names, nullptr) << "a click on the label opens the list again";
    QTest::mouseClick(names, Qt::LeftButton, {}, names->actionGeometry(names->actions().at(1)).center());
    QApplication::processEvents();
    EXPECT_EQ(line->GetLabelText(), QStringLiteral("S"));
}

// A row writes one cell for each column: the cell a span covers is written
// as an empty cell, and the cell after it stands in the next column, where
// the student gives its amount. Left out, the amount would stand under the
// span.
TEST(AuthoringGuide, ARowWritesTheCellItsSpanCovers)
{
    const auto table = [](const char *Row) {
        return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <objects>
    <acctable name="AT1" format="#">
      <columns><col widthm="6"/><col widthm="6"/><col widthm="6"/></columns>
      <rows>%1</rows>
    </acctable>
  </objects>
  <windows><window name="Main"><step name="Ask"><rvxml><document><control>AT1</control></document></rvxml></step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</zyn>
)")
            .arg(QLatin1String(Row))
            .toUtf8();
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("span.xml"));
    const auto write = [&path](const QByteArray &Bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
    };
    const auto gridOf = [](QWidget &Host) -> TZynAccountingGrid * {
        for (QWidget *child : Host.findChildren<QWidget *>())
            if (auto *g = dynamic_cast<TZynAccountingGrid *>(child); g && !g->IsOutput && !g->IsResponse)
                return g;
        return nullptr;
    };
    {
        SCOPED_TRACE("the covered cell written");
        write(table(R"(<row><cell text="Total" colspan="2"/><cell/><cell type="inputfield" text="5"/></row>)"));
        HostedExample t(path, 1);
        EXPECT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        t.host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.host));
        t.host.activateWindow();
        QApplication::setActiveWindow(&t.host);
        QApplication::processEvents();
        auto *at1 = dynamic_cast<TZynAccountingTable *>(t.p.FindObject(QStringLiteral("AT1")));
        ASSERT_NE(at1, nullptr);
        EXPECT_EQ(at1->GetCell(1, 0), nullptr);
        ASSERT_NE(at1->GetCell(2, 0), nullptr);
        EXPECT_EQ(at1->GetCell(2, 0)->Type, actInputField);
        TZynAccountingGrid *grid = gridOf(t.host);
        ASSERT_NE(grid, nullptr);
        const TRect cell = grid->CellRect(2, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        t.hostCheck();
        EXPECT_EQ(t.p.Run().State, complete) << t.feedback.join(" | ").toStdString();
    }
    {
        SCOPED_TRACE("the covered cell left out");
        write(table(R"(<row><cell text="Total" colspan="2"/><cell type="inputfield" text="5"/><cell/></row>)"));
        HostedExample t(path, 1);
        t.p.Display(&t.host);
        auto *at1 = dynamic_cast<TZynAccountingTable *>(t.p.FindObject(QStringLiteral("AT1")));
        ASSERT_NE(at1, nullptr);
        ASSERT_NE(at1->GetCell(1, 0), nullptr);
        EXPECT_EQ(at1->GetCell(1, 0)->Type, actInputField);
        TZynAccountingGrid *grid = gridOf(t.host);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->NormalizeSpan(TGridCoord{1, 0}).X, 0) << "the amount's cell is under the span";
    }
}

// A pie's legend shows, for each labelformat and valueformat the guide's
// tables give, the texts they give for slices of 1200, 500 and 300: the
// mask works on what the labelformat shows, the share by default.
TEST(AuthoringGuide, APieLegendShowsWhatTheGuideSaysOfItsFormats)
{
    const QList<QStringList> formats = rowsOf({QStringLiteral("`labelformat`"), QStringLiteral("what follows the text"),
                                               QStringLiteral("Rent 1200, Food 500, Other 300")});
    const QList<QStringList> masks =
        rowsOf({QStringLiteral("`labelformat`"), QStringLiteral("`valueformat`"), QStringLiteral("the legend")});
    ASSERT_GE(formats.size(), 6);
    ASSERT_GE(masks.size(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pie.xml"));
    // The legend the pie shows with the attributes of a row's first cells
    // ("left out": none).
    const auto legendOf = [&path](const QString &LabelFormat, const QString &ValueFormat) -> QString {
        QString legend;
        if (LabelFormat != QLatin1String("left out"))
            legend += QStringLiteral(" labelformat=\"%1\"").arg(DocCode(LabelFormat));
        if (!ValueFormat.isEmpty())
            legend += QStringLiteral(" valueformat=\"%1\"").arg(DocCode(ValueFormat));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        f.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <objects>
    <piechart name="PIE" size="medium" title="Budget"><legend%1/><data desc="Rent" value="1200"/><data desc="Food" value="500"/><data desc="Other" value="300"/></piechart>
  </objects>
  <windows><window name="Main"><step name="Ask"><rvxml><document><control>PIE</control></document></rvxml></step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</zyn>
)")
                    .arg(legend)
                    .toUtf8());
        f.close();
        HostedExample t(path, 1);
        EXPECT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        TKivPieChart *pie = t.one<TKivPieChart>();
        if (!pie)
            return QStringLiteral("no pie on the page");
        QStringList texts;
        for (int i = 0; i < pie->GetPieceCount(); ++i)
            texts.append(pie->Legend().GetLabelText(i));
        return texts.join(QStringLiteral(", "));
    };
    for (const QStringList &row : formats) {
        ASSERT_EQ(row.size(), 3) << row.join('|').toStdString();
        EXPECT_EQ(legendOf(row[0], QString()), row[2]) << row[0].toStdString();
    }
    for (const QStringList &row : masks) {
        ASSERT_EQ(row.size(), 3) << row.join('|').toStdString();
        EXPECT_EQ(legendOf(row[0], row[1]), DocCode(row[2])) << row[0].toStdString() << " " << row[1].toStdString();
    }
}
