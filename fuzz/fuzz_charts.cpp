// Pie and bar chart elements on arbitrary bytes: the bytes are the content
// of a problem's objects section (after one variable), so they may hold any
// "piechart" and "barchart" elements; each chart found is built into its
// widget headless, rendered with the fixed fake font, and written back.
#include "FuzzProblem.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynBarChart.h"
#include "graphobjects/ZynPieChart.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

template <class O, class W>
void buildAndRender(TZynProblem &Problem, TZynNamedObject &Object, FakeFontMetrics &Metrics)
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
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(Object.ElementName());
    Object.SaveToXML(e);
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
    FakeFontMetrics metrics;
    TZynProblem problem;
    if (!FuzzLoadProblem(problem, metrics, bytes))
        return 0;
    TZynObjectManager &objects = *problem.ObjectManager;
    const int count = std::min(objects.GetObjectCount(), 8);
    for (int i = 0; i < count; ++i) {
        TZynNamedObject &object = *objects.GetObject(i);
        buildAndRender<TZynPieChart, TKivPieChart>(problem, object, metrics);
        buildAndRender<TZynBarChart, TKivBarChart>(problem, object, metrics);
    }
    return 0;
}
