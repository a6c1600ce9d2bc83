// The accounting table in the player program, where its document holds what
// an author may write by slip or by habit: a list cell whose item is below
// 0 (a cell to be left blank), a cell whose correct answer cannot be
// checked, the cells of a group linking their amounts in differing orders,
// a lookup cell naming no list or no item of it. Each document is played
// alone, again from the review data it wrote, as the first item of the
// example homework and of the example test from the local server: what the
// load tells, what the student sees once the table is finished, and what
// the teacher receives.
#include "apps/SlipPlay.h"

#include <QImage>
#include <functional>
#include <vector>

namespace {

// The student's hand in the table AT1: an amount typed into a cell, an
// account picked from a cell's list (counted from 0; the list's first row
// is the blank one).
void enter(ScriptedPlayer &P, int Row, int Col, const char *Text, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "AT1"}, {"row", Row}, {"col", Col}}, &Boxes);
    act(P, {{"op", "key"}, {"name", "AT1"}, {"text", Text}}, &Boxes);
}

void pick(ScriptedPlayer &P, int Row, int Col, int Item, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "AT1"}, {"row", Row}, {"col", Col}}, &Boxes);
    act(P, {{"op", "click"}, {"name", "AT1.list"}, {"item", Item + 1}}, &Boxes);
}

// What the table AT1 shows, row by row: the cells' texts joined by "|".
QStringList shownRows(ScriptedPlayer &P)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", "AT1"}}).toArray();
    if (found.isEmpty())
        return {};
    QStringList rows;
    for (const QJsonValue &v : found[0].toObject().value("cells").toArray()) {
        const QJsonObject cell = v.toObject();
        const int row = cell.value("row").toInt(), col = cell.value("col").toInt();
        while (rows.size() <= row)
            rows.append(QString());
        QStringList cols = rows[row].isEmpty() && col == 0 ? QStringList{} : rows[row].split(QLatin1Char('|'));
        while (cols.size() < col)
            cols.append(QString());
        cols.append(cell.value("text").toString().trimmed());
        rows[row] = cols.join(QLatin1Char('|'));
    }
    return rows;
}

// The red corner a finished table marks a wrong cell with, row by row: "R"
// a cell marked, "." one not.
QStringList markedRows(ScriptedPlayer &P)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", "AT1"}}).toArray();
    const QJsonArray all = P.Result({{"op", "controls"}}).toArray();
    const QJsonObject shot = act(P, {{"op", "snapshot"}}).value("result").toObject();
    const QImage image = QImage::fromData(QByteArray::fromBase64(shot.value("png").toString().toLatin1()));
    if (found.isEmpty() || all.isEmpty() || image.isNull())
        return {};
    // The snapshot is of the main window, the first listed.
    const QJsonArray window = all[0].toObject().value("rect").toArray();
    QStringList rows;
    for (const QJsonValue &v : found[0].toObject().value("cells").toArray()) {
        const QJsonObject cell = v.toObject();
        const int row = cell.value("row").toInt();
        const QJsonArray r = cell.value("rect").toArray();
        const QPoint corner(r[0].toInt() + r[2].toInt() - 1 - window[0].toInt(), r[1].toInt() + 1 - window[1].toInt());
        while (rows.size() <= row)
            rows.append(QString());
        rows[row] += image.pixelColor(corner) == QColor(191, 35, 36) ? QLatin1Char('R') : QLatin1Char('.');
    }
    return rows;
}

using Answer = std::function<void(ScriptedPlayer &, QStringList &)>;

struct Case {
    const char *What;
    // The table, in a one-step exercise with the variable A (3).
    const char *Table;
    // The load's lines after "[Error] FILE: " ("E " before each; each may
    // go on after the text given); none for a document the load finds
    // nothing in.
    std::vector<const char *> Lines;
    Answer Give;
    // What the box of the check (the only try) holds, and what the table
    // shows once it is finished, row by row: the texts of the cells, and
    // their red corners.
    std::vector<const char *> Box;
    QStringList Shown, Marked;
    // As a homework item, the result posted (and the bar); as a test item,
    // the "correct" posted and the summary's note on the item.
    const char *HomeworkResult, *HomeworkBar, *TestCorrect, *TestNote;
};

// Each case played alone, again from the review data it wrote, as a
// homework item and as a test item.
void playEverywhere(const std::vector<Case> &Cases)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.What);
        SlipPlayed expected{c.Lines, c.Give, c.Box, c.HomeworkResult, c.TestCorrect, c.TestNote, c.HomeworkBar,
                            {"try again", "!!ERROR"}};
        expected.Shows = [&c](ScriptedPlayer &P) {
            EXPECT_EQ(shownRows(P), c.Shown);
            EXPECT_EQ(markedRows(P), c.Marked);
        };
        playEverywhere(document(c.Table, "<control>AT1</control>"), expected);
    }
}

// A list of two accounts, and a table of the account cell A1 (whose
// listitem is Item) beside the amount B1 (2).
QByteArray listCellTable(const char *Item)
{
    return QStringLiteral(R"(<acctable name="AT1" format="#" maxtries="1"><lists><list name="L"><item text="Rent"/><item text="Wages"/></list></lists><columns><col widthm="10"/><col widthm="8"/></columns><rows><row><cell type="inputlist" list="L" listitem="%1"/><cell type="inputfield" text="2"/></row></rows></acctable>)")
        .arg(QLatin1String(Item))
        .toUtf8();
}

// Amounts: ~A in B1, Second in B2, ~A+1 in B3.
QByteArray threeAmounts(const char *Second)
{
    return QStringLiteral(R"(<acctable name="AT1" format="#" maxtries="1"><columns><col widthm="10"/><col widthm="8"/></columns><rows><row><cell text="Sales"/><cell type="inputfield" text="~A"/></row><row><cell text="Other"/><cell type="inputfield" text="%1"/></row><row><cell text="Cost"/><cell type="inputfield" text="~A+1"/></row></rows></acctable>)")
        .arg(QLatin1String(Second))
        .toUtf8();
}

// The amounts 3, Second and Third typed in B1 to B3.
Answer amounts(const char *Second, const char *Third)
{
    return [Second, Third](ScriptedPlayer &P, QStringList &Boxes) {
        enter(P, 0, 1, "3", Boxes);
        enter(P, 1, 1, Second, Boxes);
        enter(P, 2, 1, Third, Boxes);
    };
}

} // namespace

// A list cell whose item is below 0 (the attribute's own default written
// out, as stored documents write it) is a cell to be left blank: nothing is
// told, blank it is right, and an account picked there is wrong.
TEST(TableSlipsProgram, AListCellWhoseItemIsBelowZeroMustStayBlank)
{
    static const QByteArray minusOne = listCellTable("-1"), minusFive = listCellTable("-5");
    const Answer amountOnly = [](ScriptedPlayer &P, QStringList &Boxes) { enter(P, 0, 1, "2", Boxes); };
    const Answer accountToo = [](ScriptedPlayer &P, QStringList &Boxes) {
        pick(P, 0, 0, 1, Boxes);
        enter(P, 0, 1, "2", Boxes);
    };
    playEverywhere({
        {"-1, left blank", minusOne.constData(), {}, amountOnly, {}, {"|2"}, {".."}, "1", nullptr, "1", ""},
        {"-5, left blank", minusFive.constData(), {}, amountOnly, {}, {"|2"}, {".."}, "1", nullptr, "1", ""},
        // Of the two cells counted (the amount, and the account where none
        // belongs) one is right: half of the table's one point.
        {"-1, an account picked", minusOne.constData(), {}, accountToo, {"exceeded"}, {"|2"}, {"R."}, "0.5",
         "0 Correct", "0.5", ""},
        {"-5, an account picked", minusFive.constData(), {}, accountToo, {"exceeded"}, {"|2"}, {"R."}, "0.5",
         "0 Correct", "0.5", ""},
    });
}

// A cell whose correct answer cannot be checked keeps what the student
// typed once the table is finished, unmarked, and never counts, whatever
// was typed in it (a number or not): the table is scored on the other
// cells, and the summary names it beside a wrong cell as beside right ones.
TEST(TableSlipsProgram, ACellThatCannotBeCheckedKeepsWhatWasTypedAndIsNeverCounted)
{
    static const QByteArray unreadable = threeAmounts("~A*"), unworkable = threeAmounts("~A/(~A-3)");
    const char *readNote = "Question 1: One answer cannot be checked (AT1: the correct answer cannot be read) and is "
                           "left ungraded.";
    const char *workNote = "Question 1: One answer cannot be checked (AT1: the correct answer cannot be worked out) "
                           "and is left ungraded.";
    const char *told = "E AT1 cell B2 text: \"~A*\" cannot be read: ";
    const QStringList oneWrong{"..", "..", ".R"}, noneWrong{"..", "..", ".."};
    playEverywhere({
        {"not a number typed in it, another cell wrong", unreadable.constData(), {told}, amounts("abc", "5"),
         {"exceeded"}, {"Sales|3", "Other|abc", "Cost|4"}, oneWrong, "0.5", "0 Correct", "0.5", readNote},
        {"a number typed in it, another cell wrong", unreadable.constData(), {told}, amounts("12", "5"), {"exceeded"},
         {"Sales|3", "Other|12", "Cost|4"}, oneWrong, "0.5", "0 Correct", "0.5", readNote},
        {"not a number typed in it, the others right", unreadable.constData(), {told}, amounts("abc", "4"),
         {"cannot be checked"}, {"Sales|3", "Other|abc", "Cost|4"}, noneWrong, "1", nullptr, "1", readNote},
        {"no value for the values drawn, not a number typed in it, another cell wrong", unworkable.constData(), {},
         amounts("abc", "5"), {"exceeded"}, {"Sales|3", "Other|abc", "Cost|4"}, oneWrong, "0.5", "0 Correct", "0.5",
         workNote},
        {"no value for the values drawn, a number typed in it, the others right", unworkable.constData(), {},
         amounts("12", "4"), {"cannot be checked"}, {"Sales|3", "Other|12", "Cost|4"}, noneWrong, "1", nullptr, "1",
         workNote},
    });
}

// The members of a group take their amounts by the columns their links
// name, in whatever order each writes its links: a right entry in either
// order the group allows is right. Links that cannot be paired so are told
// at the load, and followed in the order written.
TEST(TableSlipsProgram, AGroupsAmountsFollowTheirColumnsWhateverOrderTheLinksAreWrittenIn)
{
    // Rent (5) and Wages (7), debits in either order; the credit column
    // stays blank.
    const auto group = [](const char *SecondLinks) {
        return QStringLiteral(R"(<acctable name="AT1" format="#" maxtries="1"><lists><list name="L"><item text="Rent"/><item text="Wages"/></list></lists><columns><col widthm="10"/><col widthm="6"/><col widthm="6"/></columns><rows><row><cell type="inputlist" list="L" listitem="0" group="g" links="B1,C1"/><cell type="inputfield" text="5"/><cell type="inputfield"/></row><row><cell type="inputlist" list="L" listitem="1" group="G" links="%1"/><cell type="inputfield" text="7"/><cell type="inputfield"/></row></rows></acctable>)")
            .arg(QLatin1String(SecondLinks))
            .toUtf8();
    };
    static const QByteArray reversed = group("C2,B2"), inOrder = group("B2,C2"), fewer = group("B2");
    const auto entries = [](int First, const char *FirstAmount, int Second, const char *SecondAmount) -> Answer {
        return [=](ScriptedPlayer &P, QStringList &Boxes) {
            pick(P, 0, 0, First, Boxes);
            enter(P, 0, 1, FirstAmount, Boxes);
            pick(P, 1, 0, Second, Boxes);
            enter(P, 1, 1, SecondAmount, Boxes);
        };
    };
    const QStringList wagesFirst{"Wages|7|", "Rent|5|"}, rentFirst{"Rent|5|", "Wages|7|"}, unmarked{"...", "..."};
    playEverywhere({
        {"links written in differing orders, the other order", reversed.constData(), {}, entries(1, "7", 0, "5"), {},
         wagesFirst, unmarked, "1", nullptr, "1", ""},
        {"links written in differing orders, the document's order", reversed.constData(), {},
         entries(0, "5", 1, "7"), {}, rentFirst, unmarked, "1", nullptr, "1", ""},
        {"links written in the same order, the other order", inOrder.constData(), {}, entries(1, "7", 0, "5"), {},
         wagesFirst, unmarked, "1", nullptr, "1", ""},
        {"a member linking fewer cells", fewer.constData(),
         {"E AT1 cell A2 links: \"B2\" cannot be paired column by column with \"B1,C1\", the links of A1 in group "
          "\"g\"; the amounts are paired in the order written"},
         entries(0, "5", 1, "7"), {}, rentFirst, unmarked, "1", nullptr, "1", ""},
    });
}

// A lookup cell shows an item of a list: one naming no list, or no item of
// its list, is told at the load naming the table, the cell and the
// attribute, and shows nothing; one whose item is below 0 shows nothing and
// is no slip. The table is answered as before.
TEST(TableSlipsProgram, ALookupCellNamingNoListOrNoItemIsTold)
{
    const auto lookup = [](const char *Cell) {
        return QStringLiteral(R"(<acctable name="AT1" format="#" maxtries="1"><lists><list name="L"><item text="Rent"/><item text="Wages"/></list></lists><columns><col widthm="10"/><col widthm="8"/></columns><rows><row>%1<cell type="inputfield" text="2"/></row></rows></acctable>)")
            .arg(QLatin1String(Cell))
            .toUtf8();
    };
    static const QByteArray pastTheList = lookup(R"(<cell type="lookup" list="L" listitem="2"/>)"),
                            noSuchList = lookup(R"(<cell type="lookup" list="M" listitem="0"/>)"),
                            noList = lookup(R"(<cell type="lookup" listitem="1"/>)"),
                            belowZero = lookup(R"(<cell type="lookup" list="L" listitem="-1"/>)"),
                            shown = lookup(R"(<cell type="lookup" list="l" listitem="1"/>)");
    const Answer amount = [](ScriptedPlayer &P, QStringList &Boxes) { enter(P, 0, 1, "2", Boxes); };
    playEverywhere({
        {"an item past its list", pastTheList.constData(),
         {"E AT1 cell A1 listitem: \"2\" names no item of list \"L\": there are 2, numbered from 0 to 1"}, amount, {},
         {"|2"}, {".."}, "1", nullptr, "1", ""},
        {"a list that is not there", noSuchList.constData(), {"E AT1 cell A1 list: \"M\" names no list of the table"},
         amount, {}, {"|2"}, {".."}, "1", nullptr, "1", ""},
        {"no list", noList.constData(), {"E AT1 cell A1 list: is not given: item 1 has no list to come from"}, amount,
         {}, {"|2"}, {".."}, "1", nullptr, "1", ""},
        {"an item below 0", belowZero.constData(), {}, amount, {}, {"|2"}, {".."}, "1", nullptr, "1", ""},
        {"an item of its list", shown.constData(), {}, amount, {}, {"Wages|2"}, {".."}, "1", nullptr, "1", ""},
    });
}
