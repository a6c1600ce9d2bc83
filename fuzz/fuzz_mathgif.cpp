// GIF pictures as the math client reads them.
#include "player/MathClient.h"

#include <QGuiApplication>
#include <cstdint>

// The reader's work on a picture is the same at every size, except that a
// large one is allocated and filled: a header of a few bytes claiming half a
// million pixels costs over ten milliseconds under the sanitizers, mostly in
// the kernel's page faults on the fresh memory, and the fuzzer would spend
// its time there instead of on the decoder's paths. Pictures are read up to
// 32,000 pixels (a formula 800 pixels long and 40 high, whose four bytes a
// pixel still come from the allocator's pools); larger claims are refused
// by the same check as the product's own limit.
constexpr qint64 FuzzMaxPixels = 32000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    ReadMathGif(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), FuzzMaxPixels);
    return 0;
}
