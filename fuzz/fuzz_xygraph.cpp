// XY graph elements on arbitrary bytes: the bytes are the content of a
// problem's objects section (after a variable and an array), so they may hold
// any "xygraph" elements; each graph found is built into its control,
// rendered headless at FuzzGraphSide pixels a side with the fixed fake font, and written back.
// The problem is made once and loaded again for each input; one input in 16
// is also read by a problem made for it alone, which must write the same.
#include "FuzzProblem.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "platform/XmlDocument.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

namespace {

// What the graphs of the document write (empty when it does not load).
QByteArray exercise(FuzzKeptProblem &kept, const QByteArray &bytes)
{
    if (!kept.Load(bytes))
        return {};
    QByteArray written;
    TZynObjectManager &objects = *kept.Problem.ObjectManager;
    const int count = std::min(objects.GetObjectCount(), 8);
    for (int i = 0; i < count; ++i) {
        auto *graph = dynamic_cast<TZynXYGraph *>(objects.GetObject(i));
        if (!graph)
            continue;
        std::unique_ptr<QWidget> made(graph->CreateControl(nullptr, {}, {}));
        auto *control = dynamic_cast<TZynXYGraphControl *>(made.get());
        if (!control)
            __builtin_trap();
        control->SetMetrics(&kept.Metrics);
        int shift = 0;
        graph->UpdateControl(nullptr, control, shift);
        // A document never asks for more than the largest side.
        if (control->width() > TZynXYGraph::MaxSide || control->height() > TZynXYGraph::MaxSide)
            __builtin_trap();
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
    QByteArray bytes = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                       "</constraint></var><array name=\"D\"><data expr=\"1\"/><data expr=\"2\"/><data expr=\"~A\"/>"
                       "</array>";
    bytes += QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes += "</objects></zyn>";
    FuzzExerciseKept(bytes, [&bytes](FuzzKeptProblem &kept) { return exercise(kept, bytes); });
    return 0;
}
