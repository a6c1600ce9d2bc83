// Pie and bar chart elements on arbitrary bytes: the bytes are the content
// of a problem's objects section (after one variable), so they may hold any
// "piechart" and "barchart" elements; each chart found is built into its
// widget headless, rendered with the fixed fake font, and written back.
// The problem is made once and loaded again for each input; one input in 16
// is also read by a problem made for it alone, which must write the same.
#include "FuzzProblem.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynBarChart.h"
#include "graphobjects/ZynPieChart.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

template <class O, class W>
void buildAndRender(TZynNamedObject &Object, FakeFontMetrics &Metrics, QByteArray &Written)
{
    auto *chart = dynamic_cast<O *>(&Object);
    if (!chart)
        return;
    std::unique_ptr<QWidget> control(chart->CreateControl(nullptr, {}, {}));
    auto *widget = dynamic_cast<W *>(control.get());
    if (!widget)
        __builtin_trap();
    widget->SetMetrics(&Metrics);
    int shift = 0;
    try {
        chart->UpdateControl(nullptr, widget, shift);
    } catch (const TarnwellError &) {
    }
    // The bitmap behind the control has a largest side.
    if (widget->width() > Bitmap32::MaxSide || widget->height() > Bitmap32::MaxSide)
        __builtin_trap();
    widget->RenderIfNeeded();
    Written += FuzzWrittenElement(Object);
}

// What the charts of the document write (empty when it does not load).
QByteArray exercise(FuzzKeptProblem &Kept, const QByteArray &Bytes)
{
    if (!Kept.Load(Bytes))
        return {};
    QByteArray written;
    TZynObjectManager &objects = *Kept.Problem.ObjectManager;
    const int count = std::min(objects.GetObjectCount(), 8);
    for (int i = 0; i < count; ++i) {
        TZynNamedObject &object = *objects.GetObject(i);
        buildAndRender<TZynPieChart, TKivPieChart>(object, Kept.Metrics, written);
        buildAndRender<TZynBarChart, TKivBarChart>(object, Kept.Metrics, written);
    }
    return written;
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
    if (size > 16 * 1024)
        return 0;
    QByteArray bytes = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                       "</constraint></var>";
    bytes += QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes += "</objects></zyn>";
    FuzzExerciseKept(bytes, [&bytes](FuzzKeptProblem &kept) { return exercise(kept, bytes); });
    return 0;
}
