// Plot interactions on arbitrary bytes: the bytes are the children of a data
// plot of the first of two XY graphs, so they may hold any "interaction"
// elements with their plot links and parameters (and anything else a plot
// may hold; closing the plot lets them add a "datagraph"). Both graphs are
// built and drawn headless, every link of every interaction is resolved, and
// the graphs are written back.
#include "FuzzProblem.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYInteraction.h"
#include "graphobjects/ZynXYPlot.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 16 * 1024)
        return 0;
    QByteArray bytes = "<zyn><objects><var name=\"P\" type=\"real\"><constraint><incl><expr>2</expr></incl>"
                       "</constraint></var><xygraph name=\"G1\"><plot label=\"p\" type=\"data\"><data>"
                       "<pt x=\"1\" y=\"~P\"/><pt x=\"2\" y=\"1\"/></data>";
    bytes += QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes += "</plot><plot label=\"f\" type=\"function\" fx=\"x*~P\"/></xygraph>"
             "<xygraph name=\"G2\"><plot label=\"p\" type=\"data\"><data><pt x=\"2\" y=\"1\"/></data></plot>"
             "</xygraph></objects></zyn>";
    FakeFontMetrics metrics;
    TZynProblem problem;
    if (!FuzzLoadProblem(problem, metrics, bytes))
        return 0;
    for (const char *name : {"G1", "G2"}) {
        auto *graph = dynamic_cast<TZynXYGraph *>(problem.FindObject(QLatin1String(name)));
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
        std::unique_ptr<QWidget> made(graph->CreateControl(nullptr, {}, {}));
        auto *control = dynamic_cast<TZynXYGraphControl *>(made.get());
        if (!control)
            __builtin_trap();
        control->SetMetrics(&metrics);
        int shift = 0;
        graph->UpdateControl(nullptr, control, shift);
        control->resize(200, 200);
        control->RenderIfNeeded();
        XmlDocument doc;
        XmlNode e = doc.createDocumentElement(graph->ElementName());
        graph->SaveToXML(e);
    }
    return 0;
}
