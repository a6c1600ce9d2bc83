#include "RichTextTestSupport.h"

#include "engine/RVXMLBase.h"
#include "platform/RichBreakItem.h"
#include "platform/RichBulletItem.h"
#include "platform/RichHotspotItem.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One line per item (cells indented), with what the rich-text XML carries.
void describe(const RichItemList &list, QStringList &out, const QString &indent = {})
{
    for (int i = 0; i < list.count(); ++i) {
        const RichItem *item = list.item(i);
        QString line = indent + QStringLiteral("%1 p%2 '%3'").arg(item->styleNo()).arg(item->ParaNo).arg(item->Text);
        if (item->SameAsPrev)
            line += QStringLiteral(" sameline");
        if (item->BR)
            line += QStringLiteral(" br");
        if (item->PageBreakBefore)
            line += QStringLiteral(" pagebreak");
        if (item->DeleteProtect)
            line += QStringLiteral(" protected");
        if (!item->Tag.isEmpty() || item->TagNumber)
            line += QStringLiteral(" tag=%1/%2").arg(item->Tag).arg(item->TagNumber);
        if (!item->Hint.isEmpty())
            line += QStringLiteral(" hint=") + item->Hint;
        if (item->Checkpoint)
            line += QStringLiteral(" check=%1/%2/%3").arg(item->Checkpoint->Name, item->Checkpoint->Tag).arg(item->Checkpoint->RaiseEvent);
        if (const auto *r = dynamic_cast<const RichRectItem *>(item))
            line += QStringLiteral(" rect=%1/%2/%3/%4").arg(int(r->VAlign)).arg(r->VShift).arg(r->VShiftAbs).arg(r->Spacing);
        if (const auto *b = dynamic_cast<const RichBreakItem *>(item))
            line += QStringLiteral(" break=%1/%2").arg(b->Width).arg(ColorToString(b->Color));
        if (const auto *p = dynamic_cast<const RichPictureItem *>(item))
            line += QStringLiteral(" picture=%1/%2x%3/%4/%5/%6").arg(p->Picture.className()).arg(p->Width).arg(p->Height)
                        .arg(p->Alt).arg(p->Transparent).arg(QString::number(qHash(p->Picture.data())));
        if (const auto *b = dynamic_cast<const RichBulletItem *>(item))
            line += QStringLiteral(" images=%1/%2").arg(b->ImageList ? b->ImageList->count() : -1).arg(b->ImageIndex);
        if (const auto *h = dynamic_cast<const RichHotspotItem *>(item))
            line += QStringLiteral(" hot=%1").arg(h->HotImageIndex);
        if (const auto *m = dynamic_cast<const RichMarkerItem *>(item))
            line += QStringLiteral(" marker=%1/%2/%3/%4").arg(m->ListNo).arg(m->Level).arg(m->StartFrom).arg(m->Reset);
        if (const auto *t = dynamic_cast<const RichTabItem *>(item))
            line += QStringLiteral(" tabstyle=%1").arg(t->TextStyleNo);
        if (const auto *c = dynamic_cast<const TZynRVControlItemInfo *>(item))
            line += QStringLiteral(" controlstyle=%1").arg(c->GetTextStyleNo());
        out << line;
        if (const auto *t = dynamic_cast<const RichTableItem *>(item)) {
            out << indent + QStringLiteral("table %1x%2 color=%3 padding=%4").arg(t->rowCount()).arg(t->colCount())
                                .arg(ColorToString(t->Color)).arg(t->CellPadding);
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->colCount(); ++c) {
                    const RichTableCell *cell = t->cell(r, c);
                    if (!cell) {
                        out << indent + QStringLiteral(" (%1,%2) covered").arg(r).arg(c);
                        continue;
                    }
                    out << indent + QStringLiteral(" (%1,%2) span=%3x%4 color=%5").arg(r).arg(c).arg(cell->rowSpan())
                                        .arg(cell->colSpan()).arg(ColorToString(cell->Color));
                    describe(*cell, out, indent + QStringLiteral("  "));
                }
        }
    }
}

QStringList describe(const RichItemList &list)
{
    QStringList out;
    describe(list, out);
    return out;
}

std::shared_ptr<RichStyleSheet> fullSheet()
{
    auto sheet = std::make_shared<RichStyleSheet>();
    sheet->TextStyles[0].StyleName = QStringLiteral("Normal");
    RichTextStyle heading;
    heading.StyleName = QStringLiteral("Heading");
    heading.Size = 14;
    heading.Bold = true;
    RichTextStyle link;
    link.StyleName = QStringLiteral("Link");
    link.Color = clBlue;
    link.Underline = true;
    link.Jump = true;
    link.HoverColor = clRed;
    RichTextStyle greek;
    greek.StyleName = QStringLiteral("Greek");
    greek.Unicode = true;
    greek.Charset = 161; // GREEK_CHARSET
    sheet->TextStyles.insert(sheet->TextStyles.end(), {heading, link, greek});
    sheet->ParaStyles[0].StyleName = QStringLiteral("Normal");
    RichParaStyle centered;
    centered.StyleName = QStringLiteral("Centered");
    centered.Alignment = RichAlignment::Center;
    centered.SpaceBefore = 4;
    centered.Border.Style = RichBorderStyle::Single;
    centered.Background.Color = clYellow;
    centered.Tabs.push_back({100, RichTabAlign::Right, QStringLiteral(".")});
    sheet->ParaStyles.push_back(centered);
    RichListStyle numbers;
    numbers.StyleName = QStringLiteral("Numbers");
    RichListLevel decimal;
    decimal.ListType = RichListType::Decimal;
    decimal.FormatString = QStringLiteral("%0:s.");
    decimal.LeftIndent = 24;
    RichListLevel bullet;
    bullet.FormatStringW = QStringLiteral("\u2022");
    bullet.FirstIndent = 0;
    bullet.FontName = QStringLiteral("Symbol");
    numbers.Levels = {decimal, bullet};
    sheet->ListStyles.push_back(numbers);
    return sheet;
}

template <typename T>
T *add(RichItemList &list, std::unique_ptr<T> item)
{
    return static_cast<T *>(list.append(std::move(item)));
}

// Every kind of item, flag and attribute group of the format.
void buildFull(RichDocument &doc)
{
    doc.Properties.TagsAreText = true;
    doc.Properties.LeftMargin = 12;
    doc.Properties.ShowCheckpoints = true;
    doc.Properties.Color = clCream;

    auto *title = doc.addText(QStringLiteral("Title & more"), 1, 1);
    title->Tag = QStringLiteral("t1");
    title->Checkpoint = RichCheckpoint{QStringLiteral("start"), QStringLiteral("c1"), 0, true};
    doc.addText(QStringLiteral("\u03B1\u03B2\u20AC"), 3, -1);
    doc.addText(QStringLiteral("link"), 2, 0)->Hint = QStringLiteral("go there");
    auto *second = doc.addText(QStringLiteral("second line"), 0, 0);
    second->BR = true;
    second->PageBreakBefore = true;
    auto brk = std::make_unique<RichBreakItem>();
    brk->Width = 2;
    brk->Color = clRed;
    brk->DeleteProtect = true;
    doc.append(std::move(brk));
    auto marker = std::make_unique<RichMarkerItem>();
    marker->ListNo = 0;
    marker->StartFrom = 5;
    marker->Reset = true;
    doc.append(std::move(marker));
    doc.addText(QStringLiteral("numbered"), 0, -1);
    add(doc, std::make_unique<RichTabItem>())->SameAsPrev = true;

    auto bullets = std::make_shared<RichImageList>(2, 2);
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::white);
    dot.setPixel(1, 1, qRgb(255, 0, 0));
    bullets->addMaskedByCorner(dot);
    auto bullet = std::make_unique<RichBulletItem>();
    bullet->ImageList = bullets;
    bullet->SameAsPrev = true;
    doc.append(std::move(bullet));

    RichPixelBudget budget;
    auto picture = std::make_unique<RichPictureItem>();
    picture->Picture = RichPicture::fromData(QStringLiteral("TPngImage"), imageFile(dot, "PNG"), budget);
    picture->Text = QStringLiteral("pic");
    picture->SameAsPrev = true;
    picture->VAlign = RichVAlign::Middle;
    picture->Spacing = 2;
    picture->Width = 8;
    picture->Height = 6;
    picture->Alt = QStringLiteral("small \"red\" dot");
    doc.append(std::move(picture));
    auto hotPicture = std::make_unique<RichPictureItem>(true);
    hotPicture->Picture = RichPicture::fromImage(dot);
    hotPicture->Transparent = true;
    hotPicture->VShift = -2;
    hotPicture->VShiftAbs = true;
    doc.append(std::move(hotPicture));

    auto hotImages = std::make_shared<RichImageList>(2, 2);
    hotImages->addMaskedByCorner(dot);
    hotImages->addMaskedByCorner(dot.mirrored(true, false));
    auto hotspot = std::make_unique<RichHotspotItem>();
    hotspot->ImageList = hotImages;
    hotspot->HotImageIndex = 1;
    hotspot->Text = QStringLiteral("spot");
    hotspot->Hint = QStringLiteral("press");
    doc.append(std::move(hotspot));

    auto table = std::make_unique<RichTableItem>(2, 3);
    table->Color = clSilver;
    table->CellPadding = 4;
    table->mergeCells(0, 1, 2, 2);
    table->cell(0, 0)->addText(QStringLiteral("cell a"), 1, 0);
    table->cell(0, 1)->addText(QStringLiteral("merged"), 0, 1);
    table->cell(0, 1)->Color = clAqua;
    auto *control = add(*table->cell(1, 0),
                        std::make_unique<TZynRVControlItemInfo>(2, RichVAlign::Baseline, std::make_unique<TestControl>()));
    control->Text = QStringLiteral("S1.output");
    table->row(1).VAlign = RichCellVAlign::Bottom;
    doc.append(std::move(table));

    auto *inline_ = add(doc, std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Baseline, std::make_unique<TestControl>()));
    inline_->Text = QStringLiteral("S2");
    doc.addText(QStringLiteral(" end"), 0, -1);
}

class RichTextRoundTrip : public ::testing::Test {
protected:
    static void setHooks(TRichViewXML &xml, QStringList *names = nullptr)
    {
        xml.OnLoadControl = [names](QString &name, const QString &) -> std::unique_ptr<RichControl> {
            if (names)
                *names << name;
            return std::make_unique<TestControl>(name);
        };
        xml.OnSaveControl = [](const QString &, RichControl *) { return QString(); };
    }
};

TEST_F(RichTextRoundTrip, FullDocumentMatchesItsStoredForm)
{
    auto sheet = fullSheet();
    RichDocument built(sheet);
    buildFull(built);
    TRichViewXML writer;
    writer.RichView = &built;
    setHooks(writer);
    const QByteArray written = writer.SaveToBytes();

    QFile file(fixturePath(QStringLiteral("richtext/full.rvxml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_EQ(written, stored);

    // Read into a fresh view, the stored form gives the same sheet and items,
    // and writes itself again byte for byte.
    auto fresh = std::make_shared<RichStyleSheet>();
    RichDocument read(fresh);
    TRichViewXML reader;
    reader.RichView = &read;
    setHooks(reader);
    reader.LoadFromBytes(stored);
    EXPECT_TRUE(fresh->TextStyles == sheet->TextStyles);
    EXPECT_TRUE(fresh->ParaStyles == sheet->ParaStyles);
    EXPECT_TRUE(fresh->ListStyles == sheet->ListStyles);
    EXPECT_EQ(describe(read), describe(built));
    EXPECT_EQ(read.Properties.LeftMargin, 12);
    EXPECT_EQ(read.Properties.Color, clCream);
    EXPECT_TRUE(read.Properties.TagsAreText);
    reader.RichView = &read;
    EXPECT_EQ(reader.SaveToBytes(), stored);
}

TEST_F(RichTextRoundTrip, TheProblemsOwnTexts)
{
    auto sheet = makeTestSheet();
    RichTextStyle hintHeader;
    hintHeader.StyleName = QStringLiteral("HintHeader");
    RichTextStyle hyperlink;
    hyperlink.StyleName = QStringLiteral("_Hyperlink");
    hyperlink.Jump = true;
    sheet->TextStyles.insert(sheet->TextStyles.end(), {hintHeader, hyperlink});
    RichParaStyle hintPara;
    hintPara.StyleName = QStringLiteral("HintHeader");
    sheet->ParaStyles.push_back(hintPara);

    struct Case {
        const char *text;
        const char *written; // the document lines as the problem writes them
    };
    const Case cases[] = {
        {"<rvxml><document><text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text></document></rvxml>",
         "<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>"},
        {"<rvxml><document><text>Step with the name intro can not be found.</text></document></rvxml>",
         "<text>Step with the name intro can not be found.</text>"},
        {"<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">Elasticity(5 points)</text>"
         "<text textstyle=\"_Hyperlink\" hint=\"step3\">Elasticity</text></document></rvxml>",
         "<text textstyle=\"HintHeader\" parastyle=\"HintHeader\">Elasticity(5 points)</text>|"
         "<text textstyle=\"_Hyperlink\" hint=\"step3\">Elasticity</text>"},
        {"<rvxml><document><text>Your answer:</text><control br=\"0\" data=\"name='S1.response'\"/>"
         "<text br=\"0\"> and the correct one:</text><control br=\"0\" data=\"name='S1.output'\"/></document></rvxml>",
         "<text>Your answer:</text>|<control br=\"0\" spacing=\"1\" textstyle=\"Normal\" data=\"\">S1.response</control>|"
         "<text br=\"0\"> and the correct one:</text>|"
         "<control br=\"0\" spacing=\"1\" textstyle=\"Normal\" data=\"\">S1.output</control>"},
    };
    for (const Case &c : cases) {
        RichDocument doc(sheet);
        TRichViewXML xml;
        useProblemSettings(xml);
        setHooks(xml);
        xml.RichView = &doc;
        xml.LoadFromString(QString::fromUtf8(c.text));
        const QString once = xml.SaveToString();
        QStringList lines = once.split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 6) << c.text;
        EXPECT_EQ(lines.mid(3, lines.size() - 6).join(QLatin1Char('|')), QString::fromUtf8(c.written)) << c.text;

        // Read again, the text keeps its content and every control its reference.
        RichDocument again(sheet);
        QStringList names;
        setHooks(xml, &names);
        xml.RichView = &again;
        xml.LoadFromString(once);
        EXPECT_EQ(describe(again), describe(doc)) << c.text;
        EXPECT_EQ(xml.SaveToString(), once);
        for (const QString &name : std::as_const(names))
            EXPECT_FALSE(name.isEmpty());
    }
}

} // namespace
