// The rich-text XML reader on arbitrary documents, with the hooks a problem
// sets (symbols are equation symbol items, measured after loading). A document that loads must write out and load again, and its second
// writing must equal the first.
#include "engine/RVXMLBase.h"
#include "engine/RichViewXML.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichPrintSettings.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class FuzzControl : public RichControl {
public:
    QString className() const override { return QStringLiteral("TFuzzControl"); }
    void applyFont(const RichTextStyle &style) override { FSize = style.Size; }

private:
    int FSize = 0;
};

void setUp(TRichViewXML &xml, RichDocument &doc, RichPrintSettings &print)
{
    xml.RichView = &doc;
    xml.RVPrint = &print;
    xml.LoadPrint = true;
    xml.SavePrint = true;
    xml.OnLoadControl = [](QString &name, const QString &data) -> std::unique_ptr<RichControl> {
        if (name.isEmpty() && data.isEmpty())
            return nullptr;
        return std::make_unique<FuzzControl>();
    };
    xml.OnSaveControl = [](const QString &name, RichControl *) { return QStringLiteral("name='%1'").arg(name); };
    xml.OnUnknownTag = [](const TXMLTag &node, RichItemList &data, int, QString &text) -> std::unique_ptr<RichItem> {
        return TZynRVSymbolItemInfo::ReadXmlTag(node, data, text);
    };
    xml.OnUnknownItem = [](const RichItemList &data, int, const RichItem &item, TXMLTag &node) {
        TZynRVSymbolItemInfo::WriteXmlTag(data, item, node);
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    auto sheet = std::make_shared<RichStyleSheet>();
    RichDocument doc(sheet);
    RichPrintSettings print;
    TRichViewXML xml;
    setUp(xml, doc, print);
    try {
        xml.LoadFromBytes(bytes);
    } catch (const TarnwellError &) {
        return 0; // a clear error is the expected outcome of bad input
    }
    // Symbols measure their equations (with the fixed fake font: fuzzers have
    // no fonts of their own).
    static FakeFontMetrics fake;
    for (int i = 0; i < doc.count(); ++i)
        if (auto *symbol = dynamic_cast<TZynRVSymbolItemInfo *>(doc.item(i)))
            symbol->measure(fake);
    // The free metadata is copied as it came; it is not part of the round trip.
    xml.Meta().Items.Clear();
    xml.Meta().Attributes.Clear();
    xml.Meta().Text.clear();
    xml.Meta().TextW.clear();
    const QByteArray first = xml.SaveToBytes();

    auto sheet2 = std::make_shared<RichStyleSheet>();
    RichDocument doc2(sheet2);
    RichPrintSettings print2;
    TRichViewXML xml2;
    setUp(xml2, doc2, print2);
    try {
        xml2.LoadFromBytes(first);
    } catch (const TarnwellError &e) {
        std::fprintf(stderr, "written document does not load: %s\n%s\n", e.what(), first.constData());
        std::abort();
    }
    xml2.Meta().Items.Clear();
    if (xml2.SaveToBytes() != first) {
        std::fprintf(stderr, "second writing differs:\n%s\n----\n%s\n", first.constData(), xml2.SaveToBytes().constData());
        std::abort();
    }
    return 0;
}
