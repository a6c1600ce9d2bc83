// Layout and pagination of arbitrary rich-text documents: whatever the
// rich-text XML reader accepts must format at any width, answer positions and
// cut into slices without crashing, hanging or overflowing. Text is measured
// with the fixed fake font, so no font system is needed.
#include "engine/RichViewXML.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichFormatter.h"
#include "platform/RichPagination.h"
#include "platform/RichStyleSheet.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzControl : public RichControl {
public:
    QString className() const override { return QStringLiteral("TFuzzControl"); }
    void applyFont(const RichTextStyle &) override {}
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto sheet = std::make_shared<RichStyleSheet>();
    RichDocument doc(sheet);
    TRichViewXML xml;
    xml.RichView = &doc;
    xml.OnLoadControl = [](QString &, const QString &) -> std::unique_ptr<RichControl> {
        return std::make_unique<FuzzControl>();
    };
    try {
        xml.LoadFromBytes(bytes);
    } catch (const TarnwellError &) {
        return 0;
    }
    FakeFontMetrics metrics;
    for (int width : {0, 37, 600}) {
        RichFormatter formatter(metrics, *sheet);
        auto layout = formatter.formatDocument(doc, width);
        check(layout->Height >= 0 && layout->Width >= 0);
        const RichListLayout &root = *layout->Root;
        for (std::size_t i = 1; i < root.Lines.size(); ++i)
            check(root.Lines[i].Top >= root.Lines[i - 1].Top);
        for (int y : {0, layout->Height / 2, layout->Height})
            richHitTest(root, metrics, *sheet, QPoint(width / 2, y));
    }
    RichPagination pages(doc, metrics);
    pages.initialize(300);
    int previous = 0;
    while (pages.formatNextSlice(80)) {
        const int n = pages.sliceCount() - 1;
        check(pages.sliceTop(n) == previous && pages.sliceBottom(n) >= pages.sliceTop(n));
        check(pages.sliceHeight(n) <= 80);
        previous = pages.sliceBottom(n);
        check(n < 1000000);
    }
    check(previous == pages.formatted().Height);
    return 0;
}
