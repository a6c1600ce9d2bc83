// Plot interactions on arbitrary bytes: the bytes are the children of a data
// plot of the first of two XY graphs, so they may hold any "interaction"
// elements with their plot links and parameters (and anything else a plot
// may hold; closing the plot lets them add a "datagraph"). Both graphs are
// built and drawn headless, every link of every interaction is resolved, and
// the graphs are written back. The input's first byte chooses how the data
// graph plots its series and whether the graph is explored (markers set on
// every plot that offers them, the exploration begun and reported). The
// problem is made once and loaded again for each input; one input in 16 is
// also read by a problem made for it alone, which must write the same.
#include "FuzzProblem.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYInteraction.h"
#include "graphobjects/ZynXYPlot.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

namespace {

// What the two graphs write (empty when the document does not load).
QByteArray exercise(FuzzKeptProblem &kept, const QByteArray &input, const QByteArray &bytes)
{
    if (!kept.Load(bytes))
        return {};
    const unsigned choice = input.isEmpty() ? 0 : uint8_t(input[0]);
    QByteArray written;
    for (const char *name : {"G1", "G2"}) {
        auto *graph = dynamic_cast<TZynXYGraph *>(kept.Problem.FindObject(QLatin1String(name)));
        if (!graph)
            continue;
        for (int p = 0; p < graph->PlotCount(); ++p) {
            TZynXYInteraction *interaction = graph->Plots(p)->Interaction();
            if (!interaction)
                continue;
            TZynPlotLinkInfo info;
            for (int l = 0; l < interaction->LinkCount(); ++l)
                if (interaction->GetLink(l, info) && !info.Plot)
                    __builtin_trap();
        }
        if (graph->HasDataGraph()) {
            TZynDataGraph &d = graph->GetDataGraph();
            d.Mode = int(choice % 4);
            d.ScatterX = int(choice >> 2) % 3 - 1;
            d.ScatterY = int(choice >> 4) % 3;
            d.ScatterLines = (choice & 0x40) != 0;
            for (int i = 0; i < d.YSeriesCount(); ++i)
                if ((choice >> (i % 8)) & 1)
                    d.SelectSeries(i, int(choice >> 5) % 3);
        }
        if (choice & 0x80) {
            for (int p = 0; p < graph->PlotCount(); ++p) {
                TZynXYPlot *plot = graph->Plots(p);
                TZynXYInteraction *interaction = plot->Interaction();
                if (!interaction)
                    continue;
                TZynPlotLinkInfo info;
                for (int l = 0; l < interaction->LinkCount(); ++l)
                    if (interaction->GetLink(l, info))
                        info.Plot->AddMarker(int(choice & 1), plot, info.Kind, double(choice % 5))->Color = 255;
                plot->AddMarker(int(choice & 1), nullptr, TZynLinkKind::XX, double(choice % 3))->Color = 255;
                // As the interactions window does: a parameter whose variable
                // is missing is passed over.
                for (int k = 0; k < interaction->ParamCount(); ++k) {
                    try {
                        graph->SaveVariableValue(interaction->Params(k)->VarName);
                    } catch (const TarnwellError &) {
                    }
                }
            }
            graph->BeginInteraction();
            graph->BuildChangeReport();
        }
        std::unique_ptr<QWidget> made(graph->CreateControl(nullptr, {}, {}));
        auto *control = dynamic_cast<TZynXYGraphControl *>(made.get());
        if (!control)
            __builtin_trap();
        control->SetMetrics(&kept.Metrics);
        int shift = 0;
        graph->UpdateControl(nullptr, control, shift);
        control->resize(FuzzGraphSide, FuzzGraphSide);
        control->RenderIfNeeded();
        written += FuzzWrittenElement(*graph);
    }
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 16 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray bytes = "<zyn><objects><var name=\"P\" type=\"real\"><constraint><incl><expr>2</expr></incl>"
                       "</constraint></var><array name=\"T\"><data expr=\"1\"/><data expr=\"2\"/><data expr=\"3\"/>"
                       "</array><array name=\"A\"><data expr=\"~P\"/><data expr=\"1/0\"/></array>"
                       "<xygraph name=\"G1\"><plot label=\"p\" type=\"data\"><data>"
                       "<pt x=\"1\" y=\"~P\"/><pt x=\"2\" y=\"1\"/></data>";
    bytes += input;
    bytes += "</plot><plot label=\"f\" type=\"function\" fx=\"x*~P\"/></xygraph>"
             "<xygraph name=\"G2\"><plot label=\"p\" type=\"data\"><data><pt x=\"2\" y=\"1\"/></data></plot>"
             "</xygraph></objects></zyn>";
    FuzzExerciseKept(bytes, [&](FuzzKeptProblem &kept) { return exercise(kept, input, bytes); });
    return 0;
}
