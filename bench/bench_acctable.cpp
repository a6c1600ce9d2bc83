// A full repaint of an accounting worksheet of 12 columns and 40 rows of
// number cells: each cell evaluates its expression on every draw (there is
// no cache), formats the value and draws it with its rules.
#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_RepaintWorksheet(benchmark::State &state)
{
    TZynProblem problem;
    ZynPlayerSetup::SetupProblem(problem);
    QByteArray xml = "<acctable format='$(#,###.##)'><columns>";
    for (int c = 0; c < 12; ++c)
        xml += "<col widthm='6'/>";
    xml += "</columns><rows>";
    for (int r = 0; r < 40; ++r) {
        xml += "<row>";
        for (int c = 0; c < 12; ++c)
            xml += "<cell isnumber='1' align='Right' border='0,0,1,0' text='" + QByteArray::number(r * 12 + c)
                   + "*1.5-200'/>";
        xml += "</row>";
    }
    xml += "</rows></acctable>";
    TZynAccountingTable table(nullptr);
    table.SetProblem(&problem);
    table.LoadFromXML(XmlParser().parse(xml).documentElement());
    TZynAccountingGrid grid;
    grid.AutoSize = true;
    grid.SetTable(&table);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state)
        grid.viewport()->repaint();
    state.counters["cells"] = 12 * 40;
}
BENCHMARK(BM_RepaintWorksheet)->Unit(benchmark::kMillisecond);

} // namespace
