// Accounting tables on arbitrary input: the table's element from a problem
// document, the review data a server hands back, and the entries students
// type, read under a combination of the entry options the input chooses.
// Whatever a table reads it writes in a form it reads back the same, checks,
// and draws without a crash or a loop.
#include "FuzzApplication.h"
#include "answer/ZynAnswerCache.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace {

// A small worksheet with a group, linked amounts and every kind of cell.
const QByteArray seedTable =
    "<acctable format='(#,###)' allowdollar='1' allownegparen='1'>"
    "<lists><list name='Accounts'><item text='Rent'/><item text='Wages'/></list></lists>"
    "<columns><col widthm='12'/><col widthm='8' format='#,###.##'/></columns><rows>"
    "<row><cell text='Expenses' bold='1' showell='1'/><cell text='~x' isnumber='1'/></row>"
    "<row><cell type='inputlist' list='Accounts' listitem='0' group='g' links='B2'/><cell type='inputfield' text='100'/></row>"
    "<row><cell type='inputlist' list='Accounts' listitem='1' group='g' links='B3'/><cell type='inputfield' text='-5' ignorenegative='1'/></row>"
    "</rows></acctable>";

QString written(TZynAccountingTable &t)
{
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(QStringLiteral("acctable"));
    t.SaveToXML(e);
    return e.toXml();
}

bool loadTable(TZynAccountingTable &t, const QByteArray &xml)
{
    try {
        const XmlDocument doc = XmlParser().parse(xml);
        if (doc.documentElement().isNull())
            return false;
        t.LoadFromXML(doc.documentElement());
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

void exercise(TZynProblem &problem, TZynAccountingTable &t)
{
    TZynAccountingGrid grid;
    grid.SetTable(&t);
    TZynControlInfo info(&grid, &t, nullptr, QString(), 0, 0);
    t.CheckAnswer(info);
    if (t.GetCellCount() <= 400) {
        grid.resize(std::min(grid.WantedSize().width(), 2000), std::min(grid.WantedSize().height(), 2000));
        grid.viewport()->grab();
        t.Finish(info);
        grid.viewport()->grab();
    }
    (void)problem;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size < 1 || size > 32 * 1024)
        return 0;
    const unsigned mode = data[0] % 3;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The problem the tables belong to is made once (making one cost more
    // than a table); an input may change only its number settings, which are
    // put back here, and what it adds to its messages, log and answers kept
    // for checking, emptied at the end.
    static TZynProblem *kept = [] {
        auto *p = new TZynProblem;
        ZynPlayerSetup::SetupProblem(*p);
        return p;
    }();
    TZynProblem &problem = *kept;
    problem.SICommaFormatting = false;
    problem.SICommaDecimal = false;
    struct Emptied {
        TZynProblem &P;
        ~Emptied()
        {
            P.Messages.clear();
            P.ClearLog();
            P.AnswerCache()->Clear();
        }
    } emptied{problem};
    TZynAccountingTable table(nullptr);
    table.SetProblem(&problem);

    if (mode == 0) {
        // The element: written, read back and written again the same.
        if (!loadTable(table, input))
            return 0;
        const QString once = written(table);
        TZynAccountingTable again(nullptr);
        again.SetProblem(&problem);
        if (!loadTable(again, once.toUtf8()))
            __builtin_trap();
        const QString twice = written(again);
        TZynAccountingTable third(nullptr);
        third.SetProblem(&problem);
        if (!loadTable(third, twice.toUtf8()) || written(third) != twice)
            __builtin_trap();
        exercise(problem, table);
    } else if (mode == 1) {
        // Review data: restored, saved and restored again the same.
        loadTable(table, seedTable);
        try {
            const XmlDocument doc = XmlParser().parse(input);
            if (!doc.documentElement().isNull())
                table.LoadReviewData(doc.documentElement());
        } catch (const TarnwellError &) {
            return 0;
        }
        XmlDocument out;
        XmlNode root = out.createDocumentElement(QStringLiteral("r"));
        const QString saved = table.SaveReviewData(root).toXml();
        TZynAccountingTable again(nullptr);
        again.SetProblem(&problem);
        loadTable(again, seedTable);
        again.LoadReviewData(XmlParser().parse(saved.toUtf8()).documentElement());
        XmlDocument out2;
        XmlNode root2 = out2.createDocumentElement(QStringLiteral("r"));
        if (again.SaveReviewData(root2).toXml() != saved)
            __builtin_trap();
        exercise(problem, table);
    } else {
        // An entry under one combination of the options, chosen by the
        // input's first byte, so an input costs one parse and one check.
        loadTable(table, seedTable);
        TZynAccountingCell *cell = table.GetCell(1, 1);
        cell->Entry = QString::fromUtf8(input);
        const unsigned options = (data[0] / 3) % 32;
        table.AllowDollar = options & 1;
        table.AllowNegParen = options & 2;
        problem.SICommaFormatting = options & 4;
        problem.SICommaDecimal = options & 8;
        cell->Format = options & 16 ? QStringLiteral(".##") : QString();
        try {
            cell->ParseEntry();
        } catch (const TarnwellError &) {
        }
        table.CheckCells(false);
    }
    return 0;
}
