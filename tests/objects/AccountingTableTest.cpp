/*
 * Builds accounting tables, mostly from small XML texts through loadTable, writes student answers
 * straight into the Entry and Choice of their cells, and compares what the table then reports:
 * codes, scores, messages and rewritten XML. The later tests put the same table behind a grid and
 * read its shown texts, sizes, hints and pixels. Table and grid share the cells, so a value set on
 * a cell shows up in the grid's next answer. A Choice of -1 stands for no choice. The finished
 * view needs CheckAnswer for the verdicts and then Finish, both with a TZynControlInfo naming grid
 * and table.
 */
#include "AccountingTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "utils/Error.h"

#include <QImage>
#include <QLabel>
#include "engine/ZynMessage.h"
#include "objects/grid/KivInplaceEdit.h"
#include "platform/FontMetrics.h"
#include <gtest/gtest.h>
#include <memory>

// Compares the whole element as one string, so the order of attributes and sections counts as much
// as their values. A changed default or a new attribute written for plain cells breaks this test.
TEST(AccountingTable, APartExampleIsWrittenInItsOrder)
{
    TZynProblem p;
    TZynAccountingTable t(nullptr);
    t.SetProblem(&p);
    EXPECT_EQ(t.Format, QStringLiteral("(#,###)"));
    EXPECT_TRUE(t.AllowDollar);
    EXPECT_TRUE(t.AllowNegParen);
    const int l = t.AddList();
    t.SetListName(l, QStringLiteral("Accounts"));
    t.GetListItems(l) << QStringLiteral("Cash") << QStringLiteral("Sales");
    // One call, yet two col elements are expected below, so a new table already holds one column.
    // The row needs no call of its own: making the cells at row 0 is enough.
    t.AddColumn(-1);
    TZynAccountingCell *a = t.MakeCell(0, 0);
    a->Text = QStringLiteral("Cash");
    a->Bold = true;
    TZynAccountingCell *b = t.MakeCell(1, 0);
    b->Type = actInputField;
    b->Text = QStringLiteral("~cash");
    b->Align = acaRight;
    // The border attribute lists top, left, bottom, right, so a bottom border of 1 is written as
    // 0,0,1,0.
    b->BorderBottom = 1;
    XmlDocument doc;
    // The caller creates and names the element; SaveToXML fills in its attributes and children.
    XmlNode e = doc.createDocumentElement(QStringLiteral("acctable"));
    t.SaveToXML(e);
    EXPECT_EQ(e.toXml(),
              QStringLiteral("<acctable dlgw=\"0\" dlgh=\"0\" format=\"(#,###)\" allowdollar=\"1\" allownegparen=\"1\""
                             " backcolor=\"clWhite\" bordercolor=\"clWhite\" borderwidth=\"0\">"
                             "<lists><list name=\"Accounts\"><item text=\"Cash\"/><item text=\"Sales\"/></list></lists>"
                             "<columns><col widthm=\"15\"/><col widthm=\"15\"/></columns>"
                             "<rows><row><cell text=\"Cash\" bold=\"1\"/>"
                             "<cell type=\"inputfield\" text=\"~cash\" align=\"Right\" border=\"0,0,1,0\"/></row></rows>"
                             "</acctable>"));
}

TEST(AccountingTable, ReadingKeepsWhatStoredFilesRelyOn)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, "<acctable name='AT1' dlgw='7'>"
           "<rows><row><cell text='lost'/></row></rows>"
           "<columns><col width='110' format='#.#'/><col/><col widthm='2.5'/></columns>"
           "<rows><row><cell text='a' type='LOOKUP' group=' g ' list='L' listitem='1' border='1,2,3,4' links='B2, C2'/>"
           "<cell/><cell text='c' align='RIGHT' underline='Double' fill='clRed'/><cell text='extra'/></row>"
           "<row><cell text='' type='Inputlist' links='A2,C2'/><cell type='bogus' links='A3,9x,Q9'/><cell type='inputfield'/></row></rows>"
           "<lists><list name='L'><item text='x'/><item/></list><list name='l'><item text='other'/></list></lists>"
           "</acctable>");
    EXPECT_EQ(t.DlgW, 7);
    // Attributes absent from the file do not keep the values of a freshly constructed table. The
    // first test sees "(#,###)" and both options on there; here the format is empty and both
    // options are off.
    EXPECT_TRUE(t.Format.isEmpty());
    EXPECT_FALSE(t.AllowDollar);
    EXPECT_FALSE(t.AllowNegParen);
    ASSERT_EQ(t.GetColCount(), 3);
    ASSERT_EQ(t.GetRowCount(), 3); // the row read before the columns keeps no cell
    EXPECT_EQ(t.GetCell(0, 0), nullptr);
    // The old width attribute is converted on reading, 110 giving 10, while a column with no width
    // at all gets 15.
    EXPECT_DOUBLE_EQ(t.GetColumn(0)->WidthM, 10);
    EXPECT_DOUBLE_EQ(t.GetColumn(1)->WidthM, 15);
    // The stray row keeps index 0, so the first row with cells is row 1 here and has the number 2
    // in addresses: this cell is A2.
    TZynAccountingCell *a = t.GetCell(0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Type, actLookup);
    EXPECT_EQ(a->BorderTop, 1);
    EXPECT_EQ(a->BorderLeft, 2);
    EXPECT_EQ(a->BorderBottom, 3);
    EXPECT_EQ(a->BorderRight, 4);
    EXPECT_EQ(t.GetCell(1, 1), nullptr); // a cell without attributes is an empty slot
    EXPECT_EQ(t.GetCell(2, 1)->Align, acaRight);
    // Lists of one name: the first one answers.
    EXPECT_EQ(a->GetListItemText(), QString());
    // The size tells the two lists apart: the first has two items, the second one. The empty text
    // above is the first list's item 1, which has no text attribute, and would not prove by itself
    // which list answered.
    EXPECT_EQ(a->GetList()->size(), 2);
    // Links: A2 links C2 (B2 is empty); A3 links A2 and takes C2 over; B3
    // links A3, the malformed part and the one outside are skipped.
    TZynAccountingCell *a3 = t.GetCell(0, 2), *b3 = t.GetCell(1, 2), *c2 = t.GetCell(2, 1);
    // A2 did get C2 when its row was read, but a cell has one LinkedBy at a time. When A3 claimed
    // C2 the link left A2's own list as well, so the two sides still agree.
    EXPECT_EQ(a->GetLinkCount(), 0);
    ASSERT_EQ(a3->GetLinkCount(), 2);
    EXPECT_EQ(a3->GetLink(0), a);
    EXPECT_EQ(a3->GetLink(1), c2);
    EXPECT_EQ(c2->LinkedBy, a3);
    ASSERT_EQ(b3->GetLinkCount(), 1);
    EXPECT_EQ(b3->GetLink(0), a3);
    // An unknown type falls back to a text cell instead of dropping the cell, so its links are
    // still read.
    EXPECT_EQ(b3->Type, actText);

    TZynProblem again;
    // Writing brings the old spellings into one form: width='110' becomes widthm 10, LOOKUP
    // becomes lookup and the group loses its outer blanks. The lookup cell's text is left out, and
    // so are A2's links, which it no longer owns.
    const QString written = writtenElement(t);
    EXPECT_TRUE(written.contains(QStringLiteral("<col widthm=\"10\" format=\"#.#\"/><col widthm=\"15\"/><col widthm=\"2.5\"/>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<cell type=\"lookup\" list=\"L\" listitem=\"1\" group=\"g\" border=\"1,2,3,4\"/>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<cell type=\"inputlist\" links=\"A2,C2\"/><cell links=\"A3\"/>"))) << written.toStdString();
    // The second round must reproduce the first one's text exactly. Reading may normalise an old
    // file once, but its own output has to stay as it is.
    TZynAccountingTable &t2 = loadTable(again, written.toUtf8());
    EXPECT_EQ(writtenElement(t2), written);
}

TEST(AccountingTable, ACellOfDefaultsStaysACellWithItsLinksRoundAfterRound)
{
    // B2 reads as a text cell with every default (its type is unknown and a
    // text cell keeps no group); B3 takes it over from A2 and A4 links B3.
    // An element written without attributes would come back as an empty
    // slot, and each round trip would lose one more link.
    const QByteArray element =
        "<acctable name='AT1'><columns><col/><col/></columns><rows>"
        "<row><cell text='Expenses'/><cell/></row>"
        "<row><cell type='inputlist' links='B2'/><cell type='bogus' group='g'/></row>"
        "<row><cell bold='1'/><cell type='Text' links='B2'/></row>"
        "<row><cell type='inputlist' links='B3'/><cell type='inputfield' text='-5'/></row>"
        "</rows></acctable>";
    TZynProblem p;
    TZynAccountingTable *t = &loadTable(p, element);
    // Holds the problems of the later rounds, because t points to a table loaded into one of them
    // and is used again in the next round. The vector stores pointers, so its growth moves no
    // problem.
    std::vector<std::unique_ptr<TZynProblem>> rounds;
    QString previous;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(t->GetCell(1, 0), nullptr); // an empty slot stays empty
        TZynAccountingCell *a2 = t->GetCell(0, 1), *b2 = t->GetCell(1, 1), *b3 = t->GetCell(1, 2), *a4 = t->GetCell(0, 3);
        ASSERT_TRUE(a2 && b2 && b3 && a4);
        EXPECT_EQ(a2->GetLinkCount(), 0);
        ASSERT_EQ(b3->GetLinkCount(), 1);
        EXPECT_EQ(b3->GetLink(0), b2);
        ASSERT_EQ(a4->GetLinkCount(), 1);
        EXPECT_EQ(a4->GetLink(0), b3);
        const QString written = writtenElement(*t);
        // The type is spelled out for the text cell with nothing else to write. B3 in the test
        // above, also a text cell, has its links to keep it a cell and is written without a type.
        EXPECT_TRUE(written.contains(QStringLiteral("<row><cell type=\"inputlist\"/><cell type=\"text\"/></row>")))
            << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("<cell text=\"Expenses\"/><cell/></row>"))) << written.toStdString();
        // The first round has no earlier text to compare with. From the second on the text must
        // stand still, which a link lost on the way would break.
        if (round > 0)
            EXPECT_EQ(written, previous);
        previous = written;
        rounds.push_back(std::make_unique<TZynProblem>());
        t = &loadTable(*rounds.back(), written.toUtf8());
    }
}

TEST(AccountingTable, ABadBorderCostsTheCellItsBorderAndHostileSizesAreClamped)
{
    // A border that cannot be read is told; the table stays, its cell
    // without a border.
    for (const char *border : {"1,2,3", "1,x,3,4"}) {
        // A fresh problem for each border, so that the message looked for below cannot come from
        // the round before.
        TZynProblem p;
        loadProblem(p, tableXml(1, {row({QByteArray("text='a' border='") + border + "'"})}).prepend("<zyn><objects>").append("</objects></zyn>"));
        auto *t = dynamic_cast<TZynAccountingTable *>(p.FindObject(QStringLiteral("AT1")));
        ASSERT_NE(t, nullptr) << border;
        const TZynAccountingCell *c = t->GetCell(0, 0);
        // The four widths are joined with a bitwise or, which gives 0 just when each of them is 0.
        // The readable numbers of a bad border are therefore dropped too: "1,2,3" leaves no top
        // border of 1.
        EXPECT_EQ(c->BorderLeft | c->BorderTop | c->BorderRight | c->BorderBottom, 0) << border;
        EXPECT_TRUE(p.Messages.join('\n').contains(QStringLiteral("AT1 cell A1 border: \"%1\" is not four whole numbers")
                                                       .arg(QLatin1String(border))))
            << p.Messages.join('\n').toStdString();
    }
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(1, {row({"text='a' indent='2147483647' colspan='-2147483648' border='2147483647,0,0,-2147483648'"})}));
    TZynAccountingCell *c = t.GetCell(0, 0);
    // The indent is the largest 32-bit number and the colspan the smallest. Both are tested
    // against bounds and not exact values, so a tighter limit would still pass.
    EXPECT_LE(c->Indent, 10000);
    EXPECT_GE(c->ColSpan, -10000);
    EXPECT_LE(c->BorderTop, 10000);
    EXPECT_GE(c->BorderBottom, -10000);
}

TEST(AccountingTable, TablesLargerThanAPageAreCutWithAWarningNamingThem)
{
    // More rows and columns than a page can show: the first are read, and
    // the author is told which table was cut (a table of millions of rows
    // took seconds and gigabytes).
    const int rows = TZynAccountingTable::MaxRows + 3, cols = TZynAccountingTable::MaxColumns + 2;
    // Three rows and two columns over the limits, so both cuts happen in one table and each has to
    // bring its own warning. The rows hold one cell each, which keeps the text small.
    QByteArray columns = "<columns>";
    for (int i = 0; i < cols; ++i)
        columns += "<col/>";
    columns += "</columns>";
    QByteArray body = "<rows>";
    for (int i = 0; i < rows; ++i)
        body += "<row><cell text='a'/></row>";
    body += "</rows>";
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, "<acctable name='AT1'>" + columns + body + "</acctable>");
    EXPECT_EQ(t.GetRowCount(), TZynAccountingTable::MaxRows);
    EXPECT_EQ(t.GetColCount(), TZynAccountingTable::MaxColumns);
    // The last row kept still has its cell: the cut falls after the limit and not one row early.
    EXPECT_EQ(t.GetCell(0, TZynAccountingTable::MaxRows - 1)->Text, QStringLiteral("a"));
    // Messages is searched for an entry equal to the whole text, so the wording must match to the
    // letter. One arg call fills both %1 marks with the same limit.
    EXPECT_TRUE(p.Messages.contains(QStringLiteral("[Warning] Accounting table AT1 has more than %1 rows; only the first "
                                                   "%1 are read.").arg(TZynAccountingTable::MaxRows)))
        << p.Messages.join('\n').toStdString();
    EXPECT_TRUE(p.Messages.contains(QStringLiteral("[Warning] Accounting table AT1 has more than %1 columns; only the "
                                                   "first %1 are read.").arg(TZynAccountingTable::MaxColumns)))
        << p.Messages.join('\n').toStdString();
}

TEST(AccountingTable, CellAddresses)
{
    // Columns and rows count from 0 in the code and from A and 1 in the address, column first: (2,
    // 11) is C12.
    EXPECT_EQ(TZynAccountingTable::CellAddress(0, 0), QStringLiteral("A1"));
    EXPECT_EQ(TZynAccountingTable::CellAddress(2, 11), QStringLiteral("C12"));
    // There is no second letter after Z. The column is added to the code of A, and 65 + 26 = 91 is
    // the code of "[". Such an address lies outside the A-Z that parsing asks for.
    EXPECT_EQ(TZynAccountingTable::CellAddress(26, 0), QStringLiteral("[1"));
    // Both start at -1, so the values checked below must have been set by the call.
    int c = -1, r = -1;
    EXPECT_TRUE(TZynAccountingTable::ParseCellAddress(QStringLiteral("b3"), c, r));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 2);
    // Parsing has three outcomes: true with both numbers set, false for a letter with no row
    // number after it, and an exception for the malformed texts below. A caller has to handle the
    // last two separately.
    EXPECT_FALSE(TZynAccountingTable::ParseCellAddress(QStringLiteral("B"), c, r));
    struct Bad {
        const char *text, *error;
    } const bad[] = {{"13", "First character of cell address must be A-Z"},
                     {"Bx", "Invalid cell row number"},
                     {"B99999999999", "Invalid cell row number"}};
    // The failure line is reached only when parsing returns instead of throwing. The last text has
    // nothing but digits after its letter, but 99999999999 does not fit a 32-bit int and is
    // refused with the same message as "Bx".
    for (const Bad &b : bad) {
        try {
            TZynAccountingTable::ParseCellAddress(QLatin1String(b.text), c, r);
            ADD_FAILURE() << b.text;
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QLatin1String(b.error)) << b.text;
        }
    }
}

TEST(AccountingTable, FormatsFallBackAndEntriesReadByTheOptions)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, "<acctable name='AT1'><columns><col format='  '/><col format='#.##'/></columns>"
                                          "<rows><row><cell type='inputfield' text='1'/><cell type='inputfield' text='1'/></row>"
                                          "<row><cell type='inputfield' format=' x ' text='1'/><cell/></row></rows></acctable>");
    // The search goes from the cell to its column, then to the table, and ends at the built-in
    // "$(#,###.##)". A column format of blanks counts as none, so A1 falls through to the end. The
    // cell's own " x " wins with its blanks kept.
    EXPECT_EQ(t.GetCell(0, 0)->GetFormat(), QStringLiteral("$(#,###.##)"));
    EXPECT_EQ(t.GetCell(1, 0)->GetFormat(), QStringLiteral("#.##"));
    EXPECT_EQ(t.GetCell(0, 1)->GetFormat(), QStringLiteral(" x "));
    // With a table format set, the cell that had fallen through to the built-in format takes this
    // one. The format is looked up at each call, with nothing to refresh.
    t.Format = QStringLiteral("#,###");
    EXPECT_EQ(t.GetCell(0, 0)->GetFormat(), QStringLiteral("#,###"));

    // The entries are read under the table's two options: "$5" is a number just with dollars
    // allowed, and "(5)" means -5 just with parentheses allowed. Outer blanks and the thousands
    // comma are accepted with both off, while an empty entry is an error and not 0.
    TZynAccountingCell *c = t.GetCell(0, 0);
    struct Case {
        bool dollar, paren;
        const char *entry;
        double value; // NAN: invalid
    } const cases[] = {
        {false, false, " 1,235 ", 1235}, {false, false, "-500", -500}, {false, false, "$5", NAN},
        {true, false, "$5", 5},          {false, false, "(5)", NAN},  {false, true, "(5)", -5},
        {false, false, "abc", NAN},      {false, false, "", NAN},
    };
    for (const Case &k : cases) {
        t.AllowDollar = k.dollar;
        t.AllowNegParen = k.paren;
        c->Entry = QLatin1String(k.entry);
        // NAN marks the entries that must throw. It compares unequal even to itself, so an == test
        // would send those cases down the wrong branch.
        if (std::isnan(k.value)) {
            EXPECT_THROW(c->ParseEntry(), TarnwellError) << k.entry;
        } else {
            EXPECT_DOUBLE_EQ(c->ParseEntry(), k.value) << k.entry;
        }
    }
    // A format without integer places takes a leading point.
    t.Format = QStringLiteral(".##");
    c->Entry = QStringLiteral(".5");
    EXPECT_DOUBLE_EQ(c->ParseEntry(), 0.5);
}

TEST(AccountingTable, VerdictsCodesAndScores)
{
    // Cells: A1 "(#,###)" answer 1234.5; B1 ignorenegative -500; C1 blank answer; D1 250.
    const QByteArray cells[] = {"type='inputfield' text='1234.5' format='(#,###)'",
                                "type='inputfield' text='-500' ignorenegative='1'", "type='inputfield'",
                                "type='inputfield' text='250'"};
    // The codes seen here: 0 all right, 1 nothing answered, 3 an entry that is no number, 5
    // something wrong. A1 is compared as its format shows it, so 1234.5 is answered by 1,235 and
    // the exact 1234.5 is wrong. B1 takes 500 for -500 because it ignores the sign.
    struct Case {
        const char *a, *b, *c, *d;
        int code;
        double score;
        const char *message;
        int invalidCol;
    } const cases[] = {
        {"", "", "", "", 1, 0, "", -1},
        {"1,235", "500", "", "250", 0, 3, "", -1},
        {"$1,235", "-500", "", "250", 0, 3, "", -1},
        {"1234.5", "500", "", "250", 5, 2, "", -1},
        {"1235", "500", "0", "250", 5, 3 * 3 / 4.0, "", -1},
        // An entry that is no number refuses the whole check (3), whatever
        // a cell before it said; the last such cell is the one to mend.
        {"1", "abc", "", "250", 3, 1, "The value entered is not a valid number.", 1},
        {"1235", "x", "", "y", 3, 1, "The value entered is not a valid number.", 3},
    };
    for (const Case &k : cases) {
        TZynProblem p;
        TZynAccountingTable &t = loadTable(p, tableXml(4, {row({cells[0], cells[1], cells[2], cells[3]})}));
        // One point for each input cell whose answer is not blank: A1, B1 and D1 count, C1 does
        // not.
        EXPECT_EQ(t.GetDefaultPoints(), 3);
        const char *entries[] = {k.a, k.b, k.c, k.d};
        for (int i = 0; i < 4; ++i)
            t.GetCell(i, 0)->Entry = QLatin1String(entries[i]);
        // The caller passes in whether the cells are empty, and that flag leads to code 1.
        EXPECT_EQ(t.CheckCells(t.IsEmptyCells()), k.code) << k.a << "|" << k.b << "|" << k.c << "|" << k.d;
        // The score is the points times right cells over counted cells. A blank cell rightly left
        // blank is not counted, so one error among the other three gives 3 * 2 / 3 = 2. Typing 0
        // into C1 makes it a counted, wrong cell: three right of four, 3 * 3 / 4 = 2.25.
        EXPECT_DOUBLE_EQ(t.Score, k.score) << k.a << "|" << k.b;
        EXPECT_EQ(t.CheckMessage, QLatin1String(k.message));
        EXPECT_EQ(t.InvalidCell ? t.InvalidCell->GetColIndex() : -1, k.invalidCol);
    }
    // points 10 with three of four right.
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(4, {row({"type='inputfield' text='1'", "type='inputfield' text='2'",
                                                            "type='inputfield' text='3'", "type='inputfield' text='4'"})},
                                                   "points='10' format='#'"));
    for (int i = 0; i < 4; ++i)
        t.GetCell(i, 0)->Entry = QString::number(i == 3 ? 9 : i + 1);
    // The entries are 1, 2, 3 and 9, and D1 wants 4. The points attribute replaces the one point
    // per cell: 10 * 3 / 4 = 7.5.
    EXPECT_EQ(t.CheckCells(false), 5);
    EXPECT_DOUBLE_EQ(t.Score, 7.5);
}

TEST(AccountingTable, EveryCellBlankByRightIsNeverEmptyAndEarnsItsPoints)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(2, {row({"type='inputfield'", "type='inputlist' list='Accounts'"})},
                                                   "points='4'", accounts));
    // No cell has an answer to fill in, so the default is 0 points. The 4 earned below come from
    // the points attribute.
    EXPECT_EQ(t.GetDefaultPoints(), 0);
    // Nothing is entered, yet the table does not count as empty, since leaving these cells blank
    // is the answer. Were it true, the check would end with code 1 and the student could not
    // finish.
    EXPECT_FALSE(t.IsEmptyCells());
    EXPECT_EQ(t.CheckCells(t.IsEmptyCells()), 0);
    EXPECT_DOUBLE_EQ(t.Score, 4);
    // Choosing an item where none belongs makes this the one counted cell, and it is wrong: 4 * 0
    // / 1 = 0. The field, still rightly blank, earns nothing by itself.
    t.GetCell(1, 0)->Choice = 0;
    EXPECT_EQ(t.CheckCells(t.IsEmptyCells()), 5);
    EXPECT_DOUBLE_EQ(t.Score, 0);
}

TEST(AccountingTable, GroupsAnsweredInAnyOrderWithTheirAmountsFollowing)
{
    // Row i wants item i and the amount (i + 1) * 100, and its list cell links the amount beside
    // it. The group lets the three accounts stand in any row, and the links make each amount
    // follow its account.
    auto groupTable = [](TZynProblem &p) -> TZynAccountingTable & {
        QList<QByteArray> rows;
        for (int i = 0; i < 3; ++i)
            rows << row({"type='inputlist' list='Accounts' group='Exp' listitem='" + QByteArray::number(i) + "' links='B"
                             + QByteArray::number(i + 1) + "'",
                         "type='inputfield' text='" + QByteArray::number((i + 1) * 100) + "'"});
        return loadTable(p, tableXml(2, rows, "format='#'", accounts));
    };
    // The six verdicts run row by row, account first and then amount. In the second case item 0 is
    // chosen twice: the second one is wrong, but its 200 is right, as the amount of the one
    // account not taken. In the third, row 0 holds item 1, which wants 200, so its 100 is wrong
    // although another account has that amount.
    struct Case {
        int choices[3];
        const char *amounts[3];
        bool right[6];
        int code;
    } const cases[] = {
        {{2, 0, 1}, {"300", "100", "200"}, {true, true, true, true, true, true}, 0},
        {{0, 0, 2}, {"100", "200", "300"}, {true, true, false, true, true, true}, 5},
        {{1, 2, 0}, {"100", "300", "100"}, {true, false, true, true, true, true}, 5},
    };
    for (const Case &k : cases) {
        TZynProblem p;
        TZynAccountingTable &t = groupTable(p);
        for (int i = 0; i < 3; ++i) {
            t.GetCell(0, i)->Choice = k.choices[i];
            t.GetCell(1, i)->Entry = QLatin1String(k.amounts[i]);
        }
        EXPECT_EQ(t.CheckCells(false), k.code);
        // Verdicts are read after CheckCells, which does the pairing. Before it no cell knows
        // which account it was matched with.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.GetCell(0, i)->IsRight(), k.right[2 * i]) << "account " << i << " of " << k.choices[0];
            EXPECT_EQ(t.GetCell(1, i)->IsRight(), k.right[2 * i + 1]) << "amount " << i << " of " << k.choices[0];
        }
    }
}

TEST(AccountingTable, ReviewDataExactlyAndUntrustedChildrenSkipped)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(2, {row({"type='inputlist' list='Accounts'", "type='inputfield' text='1'"}),
                        row({"type='inputfield' text='2'", "text='label'"})}, "format='#'", accounts));
    t.GetCell(1, 0)->Entry = QStringLiteral("1,200");
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("r"));
    // The list cell is written even with no choice, as -1, while the field without an entry and
    // the label are left out. Row and column are the indexes counted from 0, not the cell address.
    t.SaveReviewData(root);
    EXPECT_EQ(root.toXml(), QStringLiteral("<r><data><cell value=\"-1\" row=\"0\" col=\"0\"/>"
                                           "<cell value=\"1,200\" row=\"0\" col=\"1\"/></data></r>"));

    // Mixed in with usable values are a row outside the table, a value aimed at the label cell and
    // a row number too large for an int. The loader has to pass over these and still take the
    // cells that come after them.
    const XmlDocument in = parseXml("<data><cell value='2' row='0' col='0'/><cell value='x' row='5' col='0'/>"
                                    "<cell value='99' row='1' col='0'/><CELL value='7' row='1' col='1'/>"
                                    "<cell value='12' row='0' col='1'/><cell value='5' row='99999999999' col='0'/></data>");
    t.LoadReviewData(in.documentElement());
    EXPECT_EQ(t.GetCell(0, 0)->Choice, 2);
    // The loaded value replaces the "1,200" that was there before.
    EXPECT_EQ(t.GetCell(1, 0)->Entry, QStringLiteral("12"));
    EXPECT_EQ(t.GetCell(0, 1)->Entry, QStringLiteral("99"));
    EXPECT_EQ(t.GetCell(1, 1)->Text, QStringLiteral("label"));
    // A choice naming no item is no choice.
    t.LoadReviewData(parseXml("<data><cell value='3' row='0' col='0'/></data>").documentElement());
    // The choice was 2 after the first load, so -1 shows that the old choice does not survive a
    // bad value. The list has three items, 0 to 2, and 3 is the first number past its end.
    EXPECT_EQ(t.GetCell(0, 0)->Choice, -1);
}

TEST(AccountingTable, InstructionsByTheKindsOfInputCells)
{
    // The start of the sentence follows the kinds of input cells found, fields, lists or both, and
    // its end follows the test mode. A table without input cells gets an empty text.
    struct Case {
        QByteArray a, b;
        bool test;
        const char *text;
    } const cases[] = {
        {"type='inputfield'", "text='x'", false, "Enter any number in the edit fields (Enter or Tab: next cell), then press Enter or click Check Answer."},
        {"type='inputlist'", "", false, "Choose from any drop-down list (Down: list, Enter or Tab: next cell), then press Enter or click Check Answer."},
        {"type='inputlist'", "type='inputfield'", true,
         "Choose from any list or enter any number in the input fields (Down: list, Enter or Tab: next cell), then click "
         "\"Next Question\" or \"Previous Question.\""},
        {"text='a'", "", false, ""},
    };
    for (const Case &k : cases) {
        TZynProblem p;
        TZynAccountingTable &t = loadTable(p, tableXml(2, {row({k.a, k.b})}));
        p.TestMode = k.test;
        EXPECT_EQ(t.GetAccountingTableInstructions(nullptr), QLatin1String(k.text));
    }
}

TEST(AccountingGrid, ShowsValuesMarksAndRules)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(3, {row({"text='Profit - Loss' border='0,0,-3,0' bordercolor='clBlack'",
                             "type='inputfield' text='1234.5' format='$(#,###.##)' align='Right'",
                             "type='inputfield' text='-500' ignorenegative='1' format='(#,###)' align='Right'"})},
                    "format='#'"));
    TZynAccountingGrid g;
    g.AutoSize = true;
    g.SetTable(&t);
    g.show();
    EXPECT_EQ(g.ShownText(0, 0), QStringLiteral("Profit \u2013 Loss"));
    t.GetCell(2, 0)->Entry = QStringLiteral("-5");
    EXPECT_EQ(g.ShownText(2, 0), QStringLiteral("\u20135"));
    // An unanswered field shows a single blank while the table is open; its answer of 1234.5 must
    // not appear yet.
    EXPECT_EQ(g.ShownText(1, 0), QStringLiteral(" "));

    // The double rule of -3 at the bottom: lines 0 and 2 up from the bottom.
    QImage img = g.viewport()->grab().toImage();
    // Right and Bottom lie just outside the cell, so Bottom - 1 is its last line of pixels.
    const TRect r = g.CellRect(0, 0);
    const int x = (r.Left + r.Right) / 2;
    EXPECT_EQ(img.pixelColor(x, r.Bottom - 1), QColor(Qt::black));
    EXPECT_NE(img.pixelColor(x, r.Bottom - 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(x, r.Bottom - 3), QColor(Qt::black));

    // Finished: the wrong cell shows the correct value with a red corner; the
    // right one with ignorenegative shows the student's digits with the
    // correct sign.
    t.GetCell(1, 0)->Entry = QStringLiteral("1234");
    // 500 is right for -500, as the sign is ignored, but 1234 is not 1,234.50 in a format with two
    // decimals. That gives one right and one wrong cell to compare.
    t.GetCell(2, 0)->Entry = QStringLiteral("500");
    TZynControlInfo info(&g, &t, nullptr, QString(), 0, 0);
    t.CheckAnswer(info);
    t.Finish(info);
    bool currency = false, paren = false;
    // The currency sign and the closing parenthesis come back as flags and not in the text, since
    // the sign is drawn apart at the left and room for ")" is kept at the right.
    EXPECT_EQ(g.ShownText(1, 0, &currency, &paren), QStringLiteral("1,234.50"));
    EXPECT_TRUE(currency);
    EXPECT_TRUE(paren);
    EXPECT_EQ(g.ShownText(2, 0), QStringLiteral("(500)"));
    img = g.viewport()->grab().toImage();
    const TRect wrong = g.CellRect(1, 0), right = g.CellRect(2, 0);
    EXPECT_EQ(img.pixelColor(wrong.Right - 1, wrong.Top + 1), QColor(191, 35, 36));
    EXPECT_NE(img.pixelColor(right.Right - 1, right.Top + 1), QColor(191, 35, 36));
    EXPECT_EQ(g.toolTip(), QStringLiteral("Answered"));
}

TEST(AccountingGrid, OutputAndResponseGridsAndHostileNumbers)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(2, {row({"type='inputlist' list='Accounts' listitem='1' indent='3' conditionalindent='1'",
                             "type='inputfield' text='~nosuch' colspan='2000000000' border='10000,10000,10000,10000'"})},
                    "format='#'", accounts));
    TZynAccountingGrid out, resp;
    // The two grids share one table and differ by their flags: the output grid shows the correct
    // answers, the response grid what the student gave. The flags are set before the table is
    // attached.
    out.IsOutput = true;
    resp.IsResponse = true;
    out.SetTable(&t);
    resp.SetTable(&t);
    EXPECT_EQ(out.ShownText(0, 0), QStringLiteral("Wages"));
    EXPECT_EQ(resp.ShownText(0, 0), QStringLiteral("nothing"));
    EXPECT_EQ(resp.ShownText(1, 0), QStringLiteral("nothing"));
    // An answer that cannot be worked out shows as an error text instead of stopping the grid, and
    // the reason stays in the cell's Message.
    EXPECT_EQ(out.ShownText(1, 0), QStringLiteral("!!ERROR"));
    EXPECT_FALSE(t.GetCell(1, 0)->Message.isEmpty());
    // The span is cut to the columns that are left: the cell is in column 1 of two, so 2 - 1 = 1
    // remains.
    EXPECT_EQ(out.GetCellColSpan(1, 0), 1);
    out.show();
    out.viewport()->grab(); // draws without looping on the hostile sizes
}

TEST(AccountingTable, MessageConditionsReadCells)
{
    TZynProblem p;
    QList<QByteArray> rows;
    for (int i = 0; i < 2; ++i)
        rows << row({"type='inputlist' list='Accounts' group='g' listitem='" + QByteArray::number(i) + "' links='B"
                         + QByteArray::number(i + 1) + "'",
                     "type='inputfield' text='" + QByteArray::number((i + 1) * 100) + "'"});
    // B3 stays unanswered on purpose. In a condition it reads as 0, and it counts as wrong.
    rows << row({"text='Total'", "type='inputfield' text='300'"});
    TZynAccountingTable &t = loadTable(p, tableXml(2, rows, "format='#,###'", accounts));
    // Answered in the other order: after the check B1 reads the amount paired
    // with it (B2's), B1.abs the cell itself.
    t.GetCell(0, 0)->Choice = 1;
    t.GetCell(0, 1)->Choice = 0;
    t.GetCell(1, 0)->Entry = QStringLiteral("200");
    t.GetCell(1, 1)->Entry = QStringLiteral("100");
    // The conditions depend on this check, which pairs the grouped rows. Wages with 200 stands in
    // row 1 and Rent with 100 in row 2, so afterwards A1 reads Rent and B1 reads 100, while .abs
    // gives Wages and 200.
    t.CheckCells(false);
    struct Case {
        const char *condition;
        bool holds;
    } const cases[] = {
        {"@B1 = 100", true},          {"@B1.abs = 200", true},    {"@B1.iscorrect", true},
        {"@A1 = \"Rent\"", true},     {"@A1.abs = \"Wages\"", true}, {"@B3 = 0", true},
        {"@B3.iswrong", true},        {"@a3 = \"Total\"", true},  {"@B1 + @B2 = 300", true},
    };
    for (const Case &k : cases) {
        std::unique_ptr<TZynMessage> m = t.CreateMessage();
        m->AddStep(QStringLiteral("S"));
        m->SetConditionText(QLatin1String(k.condition));
        EXPECT_EQ(m->ConditionHolds(), k.holds) << k.condition;
    }
    // A condition that fails to evaluate is reported here, so an empty list shows that the results
    // above were computed and not just fallen back to.
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();

    // An entry that is no number is the student's, not the author's: a quiet
    // false. A refused property and an address outside the table are the
    // author's faults and reported.
    t.GetCell(1, 2)->Entry = QStringLiteral("abc");
    std::unique_ptr<TZynMessage> m = t.CreateMessage();
    m->SetConditionText(QStringLiteral("@B3 > 0"));
    EXPECT_FALSE(m->ConditionHolds());
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
    // The list is cleared before each condition, so the count of 1 belongs to that fault alone.
    // The table has columns A and B, which puts C9 outside it.
    for (const char *bad : {"@B2.total > 0", "@C9 = 1"}) {
        p.Messages.clear();
        m->SetConditionText(QLatin1String(bad));
        EXPECT_FALSE(m->ConditionHolds());
        EXPECT_EQ(p.Messages.size(), 1) << bad;
    }
    EXPECT_TRUE(p.Messages.join('\n').contains(QStringLiteral("[Error]"))) << p.Messages.join('\n').toStdString();
    // The loop cleared the messages again before its second condition, so the first fault has to
    // be raised once more before its wording can be checked.
    m->SetConditionText(QStringLiteral("@B2.total > 0"));
    p.Messages.clear();
    m->ConditionHolds();
    EXPECT_TRUE(p.Messages.join('\n').contains(QStringLiteral("Invalid property <total> for <B2>."))) << p.Messages.join('\n').toStdString();
}

TEST(AccountingTable, IsEmptyCountsAnOpenEditorAndEveryAnswer)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(2, {row({"type='inputfield' text='5'", "type='inputlist' list='Accounts' listitem='0'"})},
                                                   "format='#'", accounts));
    TZynAccountingGrid g;
    g.SetTable(&t);
    TZynControlInfo info(&g, &t, nullptr, QString(), 0, 0);
    // Names the table but no control. Without a grid to look at, IsEmpty answers false even though
    // nothing is filled in.
    TZynControlInfo none(nullptr, &t, nullptr, QString(), 0, 0);
    EXPECT_FALSE(t.IsEmpty(none));
    EXPECT_TRUE(t.IsEmpty(info));
    t.GetCell(0, 0)->Entry = QStringLiteral(" ");
    EXPECT_FALSE(t.IsEmpty(info)) << "an entry of blanks is not trimmed here";
    t.GetCell(0, 0)->Entry.clear();
    t.GetCell(1, 0)->Choice = 0;
    EXPECT_FALSE(t.IsEmpty(info));
    t.GetCell(1, 0)->Choice = -1;
    // The last parameter needs an int it can write to. The temporary pointer lives to the end of
    // this statement, which is long enough for the call, and the result is dropped.
    t.UpdateControl(nullptr, &g, *std::make_unique<int>(0));
    g.show();
    g.FocusCell(0, 0, true);
    g.ShowEditor();
    ASSERT_TRUE(g.EditorMode());
    ASSERT_NE(g.InplaceEdit(), nullptr);
    // The text goes into the editor, not into Entry. IsEmpty has to look at the open editor as
    // well, or an answer still being typed would pass for none.
    g.InplaceEdit()->setText(QStringLiteral("7"));
    EXPECT_FALSE(t.IsEmpty(info));
    // Checking takes the editor's text into its cell first.
    EXPECT_EQ(t.CheckAnswer(info), 5);
    // The answer is 5, so the 7 is wrong, and the code 5 above is the one for a wrong table, not
    // the expected amount.
    EXPECT_EQ(t.GetCell(0, 0)->Entry, QStringLiteral("7"));
    // Clearing empties entries and choices.
    t.GetCell(1, 0)->Choice = 0;
    t.ClearResponse(info);
    EXPECT_TRUE(t.GetCell(0, 0)->Entry.isEmpty());
    EXPECT_EQ(t.GetCell(1, 0)->Choice, -1);
    // An open editor counts as an answer, so true here means that its 7 is gone too and not just
    // the Entry.
    EXPECT_TRUE(t.IsEmpty(info));
}

TEST(AccountingTable, ControlsByKindAndPointsOfTheLiveGrid)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(1, {row({"type='inputfield' text='5'"})}, "points='3'"));
    // The kind decides what is built: an empty one gives the live grid, output gives the grid of
    // answers, and any unknown one a label with a notice. The kind is matched without regard to
    // case, as OUTPUT here and output below show. The widgets have no parent, so the unique_ptrs
    // delete them.
    std::unique_ptr<QWidget> live(t.CreateControl(nullptr, {}, QString()));
    std::unique_ptr<QWidget> out(t.CreateControl(nullptr, {}, QStringLiteral("OUTPUT")));
    std::unique_ptr<QWidget> other(t.CreateControl(nullptr, {}, QStringLiteral("hint")));
    ASSERT_NE(dynamic_cast<TZynAccountingGrid *>(live.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<TZynAccountingGrid *>(out.get())->IsOutput);
    auto *label = qobject_cast<QLabel *>(other.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Cannot be printed"));
    TZynControlInfo liveInfo(live.get(), &t, nullptr, QString(), 0, 0), outInfo(out.get(), &t, nullptr, QStringLiteral("output"), 0, 0);
    // Just the live grid earns points; the output grid shows the same table and must not be graded
    // a second time.
    EXPECT_TRUE(t.IsGraded(liveInfo));
    EXPECT_FALSE(t.IsGraded(outInfo));
}

namespace {

// Whether any pixel of the rectangle is darker than mid grey (ink of text).
bool inked(const QImage &img, int left, int top, int right, int bottom)
{
    // Right and bottom are left out, as in the cell rectangles. An empty rectangle gives false
    // without looking at a pixel, so a check for no ink needs bounds that enclose something.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

TEST(AccountingGrid, SizesFromTheFontAndTheCells)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(2, {row({"text='Cash' bold='1' underline='double' border='1,0,-3,0'", ""}),
                        row({"type='inputfield' text='1'", ""}), row({"", ""})},
                    "format='#'"));
    t.GetColumn(1)->WidthM = 2.5;
    // Fixed font sizes make the expected pixels independent of the fonts installed. It is declared
    // before the grid and so destroyed after it, which keeps the pointer given to the grid valid.
    FakeFontMetrics fake;
    TZynAccountingGrid g;
    g.SetMetrics(&fake);
    g.SetGridFont(Font(QStringLiteral("Arial"), 10));
    g.AutoSize = true;
    g.SetTable(&t);
    // "m" is 5 pixels wide: 10 and 2.5 widths of it, the half rounded to even.
    EXPECT_EQ(g.ColWidths(0), 50);
    // 2.5 * 5 = 12.5, which becomes 12; rounding halves up would give 13.
    EXPECT_EQ(g.ColWidths(1), 12);
    // A line of text is 12 pixels high; borders, margins, the double
    // underline's 5 and the input box insets add to it.
    EXPECT_EQ(g.RowHeights(0), 1 + 2 + 12 + 2 + 5 + 2 * 2 + 3);
    EXPECT_EQ(g.RowHeights(1), 2 + 12 + 2 + 2 * 2);
    EXPECT_EQ(g.RowHeights(2), 2 + 12 + 2);
    // The grid sized itself, as AutoSize is on: 50 + 12 = 62 wide and 29 + 20 + 16 = 65 high.
    EXPECT_EQ(g.size(), QSize(62, g.RowHeights(0) + g.RowHeights(1) + g.RowHeights(2)));
    int y = -1;
    bool known = true;
    // The flag starts as true, so the false below must come from the call. Without a current cell
    // there is no offset to rely on.
    t.GetFocusOffset(&g, y, known);
    EXPECT_FALSE(known) << "no current cell yet";
    g.FocusCell(0, 1, true);
    t.GetFocusOffset(&g, y, known);
    EXPECT_TRUE(known);
    // The offset is the middle of the focused row: 29 for the row above plus half of 20 gives 39.
    EXPECT_EQ(y, g.RowHeights(0) + g.RowHeights(1) / 2);
}

TEST(AccountingGrid, LeaderDotsCurrencySignAndInputBoxByPixels)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(3, {row({"text='Cash' showell='1'", "text='Cash'", "text='1234.5' isnumber='1' align='Right' format='$(#,###.##)'"}),
                        row({"type='inputfield' text='1'", "", ""})},
                    "format='#'"));
    for (int c = 0; c < 3; ++c)
        t.GetColumn(c)->WidthM = 15;
    TZynAccountingGrid g;
    g.SetTable(&t);
    // AutoSize is off here, so the test gives the grid its wanted size itself; a smaller grid
    // would leave cells out of the picture.
    g.resize(g.WantedSize());
    g.show();
    const QImage img = g.viewport()->grab().toImage();
    // Dots fill the right half of the cell with them, nothing that of the other.
    const TRect dots = g.CellRect(0, 0), plain = g.CellRect(1, 0);
    // The word Cash ends well before the middle of a column this wide, so ink in the right half
    // can only be the dots. The second cell, with the same word and no dots, confirms it.
    const int mid = (dots.Left + dots.Right) / 2;
    EXPECT_TRUE(inked(img, mid, dots.Top, dots.Right - 4, dots.Bottom));
    EXPECT_FALSE(inked(img, plain.Left + (plain.Right - plain.Left) / 2, plain.Top, plain.Right, plain.Bottom));
    // The currency sign at the left edge of the text, the digits at the right
    // with the width of ")" kept free.
    const TRect money = g.CellRect(2, 0);
    bool currency = false, paren = false;
    EXPECT_EQ(g.ShownText(2, 0, &currency, &paren), QStringLiteral("1,234.50"));
    EXPECT_TRUE(currency && paren);
    EXPECT_TRUE(inked(img, money.Left + 3, money.Top, money.Left + 12, money.Bottom));
    EXPECT_FALSE(inked(img, money.Right - 5, money.Top, money.Right, money.Bottom));
    EXPECT_TRUE(inked(img, money.Right - 30, money.Top, money.Right - 5, money.Bottom));
    // The input box of an open table: framed in the active border colour.
    const TRect input = g.CellRect(0, 1);
    // Two pixels in lies the frame and five pixels in the white inside of the box. Half the height
    // avoids the top and bottom edges of the frame.
    EXPECT_EQ(img.pixelColor(input.Left + 2, (input.Top + input.Bottom) / 2), QColor(51, 102, 204));
    EXPECT_EQ(img.pixelColor(input.Left + 5, (input.Top + input.Bottom) / 2), QColor(Qt::white));
}

TEST(AccountingGrid, ConditionalIndentOnceAnswersShow)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(1, {row({"type='inputlist' list='Accounts' listitem='0' indent='2' conditionalindent='1'"})}, "format='#'",
                    accounts));
    // The choice is the right one, so the text reads Rent before and after finishing and any
    // change in the picture comes from the indent.
    t.GetCell(0, 0)->Choice = 0;
    TZynAccountingGrid g;
    g.SetTable(&t);
    g.resize(g.WantedSize());
    g.show();
    const TRect r = g.CellRect(0, 0);
    // Text starts after the border, the margin and the inset: 3 + 2.
    QImage img = g.viewport()->grab().toImage();
    EXPECT_TRUE(inked(img, r.Left + 5, r.Top + 3, r.Left + 15, r.Bottom - 3));
    TZynControlInfo info(&g, &t, nullptr, QString(), 0, 0);
    t.CheckAnswer(info);
    t.Finish(info);
    img = g.viewport()->grab().toImage();
    // The start of the text moved from 5 to 25 pixels, so an indent of 2 is worth 20 here. The
    // strip where the text stood before must now be free of ink.
    EXPECT_FALSE(inked(img, r.Left + 5, r.Top + 3, r.Left + 24, r.Bottom - 3));
    EXPECT_TRUE(inked(img, r.Left + 25, r.Top + 3, r.Left + 40, r.Bottom - 3));
    EXPECT_EQ(g.ShownText(0, 0), QStringLiteral("Rent"));
}

TEST(AccountingGrid, TabWalksTheInputCellsAndHintsExplainAFinishedTable)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(
        p, tableXml(4, {row({"text='a'", "", "", "type='inputfield' text='5'"}),
                        row({"type='inputlist' list='Accounts' listitem='1'", "text='b'", "type='inputfield' text='7'", ""})},
                    "format='#'", accounts));
    TZynAccountingGrid g;
    g.SetTable(&t);
    // The input cells are D1, A2 and C2, visited row by row. Forward from C2 wraps to D1, and
    // backward from D1 wraps to C2. The last step starts on a text cell, which is allowed: the
    // search runs on from there.
    struct Step {
        bool backward;
        int fromCol, fromRow, col, row;
    } const steps[] = {{false, 3, 0, 0, 1}, {false, 0, 1, 2, 1}, {false, 2, 1, 3, 0},
                       {true, 3, 0, 2, 1},  {true, 0, 1, 3, 0},  {false, 0, 0, 3, 0}};
    for (const Step &s : steps) {
        int c = s.fromCol, r = s.fromRow;
        // The column and row go in as the start and come back as the cell found, so each step
        // works on copies.
        EXPECT_TRUE(g.FindNextTabCell(s.backward, c, r)) << s.fromCol << "," << s.fromRow;
        EXPECT_EQ(c, s.col);
        EXPECT_EQ(r, s.row);
    }
    // With one input cell Tab stays.
    TZynProblem one;
    TZynAccountingTable &single = loadTable(one, tableXml(2, {row({"text='a'", "type='inputfield' text='1'"})}));
    TZynAccountingGrid g1;
    g1.SetTable(&single);
    int c = 1, r = 0;
    // False tells the caller that there is no other cell to go to, in either direction.
    EXPECT_FALSE(g1.FindNextTabCell(false, c, r));
    EXPECT_FALSE(g1.FindNextTabCell(true, c, r));

    // Hints: none before the end; after it the wrong cells tell what was answered.
    t.GetCell(0, 1)->Choice = 0;
    t.GetCell(2, 1)->Entry = QStringLiteral("7");
    // The wrong choice is already in place, but a hint now would give the verdict away before the
    // table is finished.
    EXPECT_EQ(g.HintAt(0, 1), QString());
    TZynControlInfo info(&g, &t, nullptr, QString(), 0, 0);
    t.CheckAnswer(info);
    t.Finish(info);
    EXPECT_EQ(g.HintAt(0, 1), QStringLiteral("You answered: Rent"));
    EXPECT_EQ(g.HintAt(3, 0), QStringLiteral("You answered: nothing"));
    // C2 was answered rightly and has nothing to explain; the slot below has no input cell at all.
    // Both give an empty hint.
    EXPECT_EQ(g.HintAt(2, 1), QString());
    EXPECT_EQ(g.HintAt(1, 0), QString());
}
