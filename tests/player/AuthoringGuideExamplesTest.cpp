// What docs/authoring.md says of the examples it quotes, played as a student
// plays them through the player's composition root: the journal entry of
// its accounting section (cells typed and picked in the grid, checked as the
// host checks, the score read), the drawing grapher's own answer shown after
// the last try, hints that only a socratic problem offers and detours that
// only a guided one opens, and Right leaving an exponent as Tab does.
#include "DrawingExample.h"
#include "HostedExample.h"

#include "graphobjects/frmSDGrapher.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/grid/PopupListbox.h"
#include "player/AssignmentRun.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

QString readText(const QString &Path)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// An example with some of its text replaced, written into Dir; its path.
QString variant(const QTemporaryDir &Dir, const QString &Example, const QList<std::pair<QString, QString>> &Edits)
{
    QString text = readText(examplePath(Example));
    for (const auto &[from, to] : Edits) {
        EXPECT_TRUE(text.contains(from)) << Example.toStdString() << ": " << from.toStdString();
        text.replace(from, to);
    }
    const QString path = Dir.filePath(Example);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    return path;
}

// An accounting table on the page, answered in its grid's cells as a
// student answers: a click on a cell, then keys; an account picked from the
// cell's list with Down and Enter.
class Worksheet : public HostedExample {
public:
    explicit Worksheet(const QString &Example, const char *Table, uint32_t Seed = 5)
        : HostedExample(Example, Seed), FTable(QLatin1String(Table))
    {
    }

    void show()
    {
        p.Display(&host);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QApplication::setActiveWindow(&host);
        QApplication::processEvents();
    }
    TZynAccountingGrid *grid()
    {
        for (QWidget *child : host.findChildren<QWidget *>())
            if (auto *g = dynamic_cast<TZynAccountingGrid *>(child);
                g && g->Table() && g->Table()->Name() == FTable && !g->IsOutput && !g->IsResponse)
                return g;
        return nullptr;
    }
    TZynAccountingTable &table() { return *grid()->Table(); }
    TZynAccountingCell &cell(const char *Address)
    {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(QLatin1String(Address), c, r);
        return *table().GetCell(c, r);
    }
    int value(const char *Name) { return int(p.GetVariableValue(QLatin1String(Name)).ToDouble()); }
    void click(const char *Address)
    {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(QLatin1String(Address), c, r);
        const TRect rect = grid()->CellRect(c, r);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
        QApplication::processEvents();
    }
    void key(Qt::Key Key)
    {
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Key);
    }
    void type(const char *Address, const QString &Text)
    {
        click(Address);
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_EQ(target, grid()->AccountingEdit()) << Address;
        QTest::keyClicks(target, Text);
    }
    void pick(const char *Address, const QString &Item)
    {
        click(Address);
        TZynAccountingInPlaceEdit *edit = grid()->AccountingEdit();
        ASSERT_NE(edit, nullptr) << Address;
        if (!edit->ListVisible())
            key(Qt::Key_Down);
        ASSERT_TRUE(edit->ListVisible()) << Address;
        TPopupListbox *list = edit->PickList();
        for (int i = 0; i < 8 && !(list->currentItem() && list->currentItem()->text() == Item); ++i)
            key(Qt::Key_Down);
        ASSERT_TRUE(list->currentItem() && list->currentItem()->text() == Item) << Item.toStdString();
        key(Qt::Key_Return);
    }

private:
    QString FTable;
};

} // namespace

// The guide's journal entry: the debits of one group in either order, each
// amount following its account, the blank cells left blank. A number typed
// in a cell that must stay blank counts as one wrong cell more: the table's
// six points shared among seven cells counted, six right (5.14 of 6); a
// wrong amount costs its whole point (5 of 6).
TEST(AuthoringGuide, TheJournalEntryIsCheckedAndScoredAsTheGuideSays)
{
    struct Case {
        const char *Name;
        bool UtilitiesFirst;        // the debits picked the other way round
        bool AmountsSwapped;        // each debit's amount beside the other account
        const char *BlankTyped;     // a cell that must stay blank, with 100 in it
        int WrongBy;                // the utilities amount off by this
        bool Dollar;                // the credit typed with the currency sign
        bool Right;
        double Score;
        std::vector<const char *> Wrong;
    };
    const Case cases[] = {
        {"in the guide's order", false, false, nullptr, 0, false, true, 6, {}},
        {"the debits the other way round, $ typed", true, false, nullptr, 0, true, true, 6, {}},
        {"each amount beside the other account", false, true, nullptr, 0, false, false, 4, {"B2", "B3"}},
        {"a number in a cell that must stay blank", false, false, "C2", 0, false, false, 6.0 * 6 / 7, {"C2"}},
        {"a number in the credit's debit column", true, false, "B4", 0, false, false, 6.0 * 6 / 7, {"B4"}},
        {"a wrong amount", false, false, nullptr, 1, false, false, 5, {"B3"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        Worksheet g(QStringLiteral("journal-entry.xml"), "JE");
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
        g.show();
        ASSERT_NE(g.grid(), nullptr);
        const int rent = g.value("RENT"), power = g.value("POWER");
        // One point for each cell that needs an answer.
        EXPECT_EQ(g.table().GetPoints(), 6);
        const QString first = k.UtilitiesFirst ? QStringLiteral("Utilities expense") : QStringLiteral("Rent expense");
        const QString second = k.UtilitiesFirst ? QStringLiteral("Rent expense") : QStringLiteral("Utilities expense");
        int firstAmount = k.UtilitiesFirst ? power + k.WrongBy : rent;
        int secondAmount = k.UtilitiesFirst ? rent : power + k.WrongBy;
        if (k.AmountsSwapped)
            std::swap(firstAmount, secondAmount);
        g.pick("A2", first);
        g.type("B2", QString::number(firstAmount));
        g.pick("A3", second);
        g.type("B3", QString::number(secondAmount));
        g.pick("A4", QStringLiteral("Cash"));
        // The amount with its grouping comma as the format shows it.
        const int sum = rent + power;
        const QString total = sum < 1000 ? QString::number(sum)
                                         : QStringLiteral("%1,%2").arg(sum / 1000).arg(sum % 1000, 3, 10, QLatin1Char('0'));
        g.type("C4", (k.Dollar ? QStringLiteral("$") : QString()) + total);
        if (k.BlankTyped)
            g.type(k.BlankTyped, QStringLiteral("100"));
        g.hostCheck();
        EXPECT_EQ(g.table().IsCorrect(), k.Right)
            << g.feedback.join(" | ").toStdString() << " C4: " << g.cell("C4").Entry.toStdString();
        for (const char *address : {"A2", "B2", "C2", "A3", "B3", "C3", "A4", "B4", "C4"}) {
            const bool wrong = std::find_if(k.Wrong.begin(), k.Wrong.end(), [&](const char *w) {
                                   return QLatin1String(w) == QLatin1String(address);
                               }) != k.Wrong.end();
            EXPECT_EQ(g.cell(address).IsRight(), !wrong) << address;
        }
        EXPECT_NEAR(g.table().Score, k.Score, 1e-9);
        // What a homework posts: the share of the points earned.
        const std::optional<double> share = EarnedShare(g.p);
        ASSERT_TRUE(share.has_value());
        EXPECT_NEAR(*share, k.Score / 6, 1e-9);
    }
}

// A cell that must stay blank is an input without text. One whose text is
// written empty is taken for a correct amount forgotten: the load tells it,
// naming the table, the cell and the attribute, and nothing typed there is
// judged; the other cells decide.
TEST(AuthoringGuide, AJournalCellWrittenWithAnEmptyTextIsToldAndNotJudged)
{
    QTemporaryDir dir;
    const QString path = variant(dir, QStringLiteral("journal-entry.xml"),
                                 {{QStringLiteral("<cell type=\"inputfield\" align=\"Right\"/><cell type=\"inputfield\" "
                                                  "text=\"~RENT+~POWER\""),
                                   QStringLiteral("<cell type=\"inputfield\" text=\"\" align=\"Right\"/><cell "
                                                  "type=\"inputfield\" text=\"~RENT+~POWER\"")}});
    Worksheet g(path, "JE");
    const QString told = g.p.Messages.join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("JE cell B4 text"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("gives no correct answer"))) << told.toStdString();
    g.show();
    const int rent = g.value("RENT"), power = g.value("POWER");
    g.pick("A2", QStringLiteral("Rent expense"));
    g.type("B2", QString::number(rent));
    g.pick("A3", QStringLiteral("Utilities expense"));
    g.type("B3", QString::number(power));
    g.pick("A4", QStringLiteral("Cash"));
    g.type("C4", QString::number(rent + power));
    g.type("B4", QStringLiteral("100"));
    g.hostCheck();
    // Not judged: no try used, and the student is told the answer cannot be
    // checked rather than that it is wrong.
    EXPECT_EQ(g.p.Run().Tries, 0) << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("cannot be checked"))) << g.feedback.join(" | ").toStdString();
    EXPECT_FALSE(g.feedback.join('\n').contains(QStringLiteral("try again"), Qt::CaseInsensitive));
}

// A lookup cell shows the item of its list that listitem names, counted
// from 0, and asks nothing: the table is worth a point less.
TEST(AuthoringGuide, AJournalLookupCellShowsItsListsItem)
{
    QTemporaryDir dir;
    const QString path =
        variant(dir, QStringLiteral("journal-entry.xml"),
                {{QStringLiteral("<cell type=\"inputlist\" list=\"Accounts\" listitem=\"0\" indent=\"1\"/>"),
                  QStringLiteral("<cell type=\"lookup\" list=\"Accounts\" listitem=\"0\" indent=\"1\"/>")}});
    Worksheet g(path, "JE");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.show();
    EXPECT_EQ(g.grid()->ShownText(0, 3).trimmed(), QStringLiteral("Cash"));
    EXPECT_EQ(g.table().GetPoints(), 5);
}

// An amount is right as the cell's format shows the correct one: under
// (#,###) the sales of 48,250.40 are 48,250, and 48,250.40 itself is wrong.
// The currency sign and parentheses are taken only where the table allows
// them; the total of the expenses (ignorenegative) takes either sign.
TEST(AuthoringGuide, AnAmountIsRightAsTheFormatShowsIt)
{
    QTemporaryDir dir;
    const QString strict = variant(dir, QStringLiteral("income-statement.xml"),
                                   {{QStringLiteral("allowdollar=\"1\" allownegparen=\"1\""),
                                     QStringLiteral("allowdollar=\"0\" allownegparen=\"0\"")}});
    const QString allowing = examplePath(QStringLiteral("income-statement.xml"));
    const struct {
        QString Example;
        const char *Cell;
        const char *Typed;
        bool Right;
    } cases[] = {
        {allowing, "C3", "48,250", true},   {allowing, "C3", "48250", true},
        {allowing, "C3", "$48,250", true},  {allowing, "C3", "48,250.40", false},
        {strict, "C3", "$48,250", false},   {strict, "C3", "48,250", true},
        {allowing, "C8", "(36,600)", true}, {allowing, "C8", "36,600", true},
        {strict, "C8", "(36,600)", false},  {strict, "C8", "-36,600", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(k.Example == strict ? "strict" : "allowing"), QLatin1String(k.Cell),
                              QLatin1String(k.Typed))
                         .toStdString());
        Worksheet g(k.Example, "AT1");
        g.show();
        g.type(k.Cell, QLatin1String(k.Typed));
        g.hostCheck();
        EXPECT_EQ(g.cell(k.Cell).IsRight(), k.Right) << g.feedback.join(" | ").toStdString();
    }
}

// The grapher's answer is the author's own drawing: after the last try the
// page's graph shows its objects where their expressions put them, and the
// mark's popup heads it "Correct answer:", or "A sample correct answer:"
// under sampleanswer="1".
TEST(AuthoringGuide, TheGraphersAnswerIsShownAfterTheLastTry)
{
    QTemporaryDir dir;
    const QString sample =
        variant(dir, QStringLiteral("supply-demand-drawing.xml"),
                {{QStringLiteral("graph=\"MARKET\" maxtries=\"2\">"),
                  QStringLiteral("graph=\"MARKET\" maxtries=\"2\" sampleanswer=\"1\">")}});
    const struct {
        QString Example;
        QString Heading;
    } cases[] = {{QStringLiteral("supply-demand-drawing.xml"), QStringLiteral("Correct answer:")},
                 {sample, QStringLiteral("A sample correct answer:")}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Heading.toStdString());
        DrawingExample t(k.Example, 3, "MARKET");
        ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        t.host.show();
        const double a = t.var("a"), c = t.var("c");
        // Two wrong drawings, each checked.
        for (int attempt = 0; attempt < 2; ++attempt) {
            t.manager()->ClearObjects();
            t.drawLine(0, 1 + attempt, 5, 1 + attempt);
            t.pressEnter();
        }
        ASSERT_EQ(t.p.Run().State, complete);
        EXPECT_FALSE(t.grapher()->IsCorrect());
        const QString shown = t.shown().join(QLatin1Char('\n'));
        const auto at = [](double X, double Y) { return QStringLiteral("(%1,%2)").arg(X).arg(Y); };
        for (const QString &points : {at(0, a) + QLatin1Char('-') + at(a - 1.5, 1.5),
                                      at(0, c) + QLatin1Char('-') + at(10 - c, 10), at((a - c) / 2, (a + c) / 2)})
            EXPECT_TRUE(shown.contains(points)) << points.toStdString() << " in\n" << shown.toStdString();
        TZynSDGrapherButton *button = nullptr;
        for (QWidget *w : t.host.findChildren<QWidget *>())
            if (auto *b = dynamic_cast<TZynSDGrapherButton *>(w))
                button = b;
        ASSERT_NE(button, nullptr);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        ASSERT_NE(button->AnswerPopup(), nullptr);
        EXPECT_EQ(button->AnswerPopup()->lblStatic1->text(), k.Heading);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
}

namespace {

// Wrong answers typed into Field and checked until the problem waits for
// something else; the states it went through.
QStringList wrongUntilDone(HostedExample &G, const QString &Field)
{
    QStringList states;
    for (int i = 1; i <= 6 && G.p.Run().State == waitinginput; ++i) {
        G.typeInto(Field, QString::number(i));
        G.hostCheck();
        states.append(ProblemStateNames().value(int(G.p.Run().State)));
    }
    return states;
}

} // namespace

// Hints belong to socratic problems: the guide's example offers them after
// a wrong last answer, and the same document as a guided problem never does.
TEST(AuthoringGuide, HintsAreOfferedInASocraticProblemOnly)
{
    {
        HostedExample g(QStringLiteral("socratic-restart.xml"), 1);
        g.p.Display(&g.host);
        wrongUntilDone(g, QStringLiteral("A1"));
        EXPECT_EQ(g.p.Run().State, waitinghint);
    }
    QTemporaryDir dir;
    const QString guided = variant(dir, QStringLiteral("socratic-restart.xml"),
                                   {{QStringLiteral("<meta name=\"problemtype\" value=\"socratic\"/>"),
                                     QStringLiteral("<meta name=\"problemtype\" value=\"guided\"/>")}});
    HostedExample g(guided, 1);
    g.p.Display(&g.host);
    const QStringList states = wrongUntilDone(g, QStringLiteral("A1"));
    EXPECT_EQ(g.p.Run().State, complete) << states.join(' ').toStdString();
    EXPECT_FALSE(states.contains(QStringLiteral("waitinghint")));
    EXPECT_FALSE(g.feedback.join('\n').contains(QStringLiteral("hint"), Qt::CaseInsensitive))
        << g.feedback.join(" | ").toStdString();
}

// Detours belong to guided problems: the guide's example's step offers its
// detour (the wrong answer's box then has Need Help, which the keyboard
// program test of the same example answers), and the same document as an
// exercise or a socratic problem offers none.
TEST(AuthoringGuide, ADetourIsOfferedInAGuidedProblemOnly)
{
    const struct {
        const char *Type;
        bool Offered;
    } cases[] = {{"guided", true}, {"exercise", false}, {"socratic", false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Type);
        QTemporaryDir own;
        const QString path = variant(own, QStringLiteral("break-even-guided.xml"),
                                     {{QStringLiteral("<meta name=\"problemtype\" value=\"guided\"/>"),
                                       QStringLiteral("<meta name=\"problemtype\" value=\"%1\"/>").arg(QLatin1String(k.Type))}});
        HostedExample g(path, 1);
        g.p.Display(&g.host);
        TZynStep *quantity = g.p.FindStep(QStringLiteral("Quantity"));
        ASSERT_NE(quantity, nullptr);
        EXPECT_EQ(quantity->HasDetour(), k.Offered);
    }
}

// In an answer field, Right at the end of an exponent leaves it as Tab
// does: what is typed next stands on the line after the power.
TEST(AuthoringGuide, RightLeavesAnExponentAsTabDoes)
{
    HostedExample e(QStringLiteral("sale-price.xml"), 1);
    e.p.Display(&e.host);
    e.host.show();
    auto *editor = liveControl<TZynEqEditorField>(e.p, QStringLiteral("SALE"));
    ASSERT_NE(editor, nullptr);
    const auto typed = [&](std::optional<Qt::Key> Leave) {
        e.typeInto(QStringLiteral("SALE"), QStringLiteral("2^3"));
        if (Leave)
            QTest::keyClick(editor, *Leave);
        QTest::keyClicks(editor, QStringLiteral("+1"));
        return editor->GetText();
    };
    const QString inside = typed(std::nullopt);
    const QString tab = typed(Qt::Key_Tab);
    const QString right = typed(Qt::Key_Right);
    EXPECT_NE(tab, inside);
    EXPECT_EQ(right, tab);
}
