#include "RichTextTestSupport.h"

#include "engine/RVUtils.h"
#include "platform/FontMetrics.h"
#include "platform/RichFormatter.h"
#include "platform/RichItemKinds.h"
#include "platform/RichPagination.h"
#include "platform/RichTableItem.h"
#include "platform/RichWidgetControl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A control widget that may know its descent and may print itself.
class AnswerWidget : public QWidget, public RichEmbeddedWidget {
public:
    AnswerWidget(std::optional<int> descent, bool printsItself) : FDescent(descent), FPrints(printsItself)
    {
        resize(30, 20);
    }
    std::optional<int> baselineDescent() const override { return FDescent; }
    bool printsItself() const override { return FPrints; }
    void printControl(const RichControlPrint &print) override { Printed.push_back(print.Place); }
    std::vector<QRect> Printed;

private:
    std::optional<int> FDescent;
    bool FPrints;
};

TZynRVControlItemInfo *addControl(RichItemList &list, const QString &name, int textStyle = 0)
{
    auto *item = static_cast<TZynRVControlItemInfo *>(list.append(
        std::make_unique<TZynRVControlItemInfo>(textStyle, RichVAlign::Baseline, std::make_unique<TestControl>(name))));
    item->Text = name;
    return item;
}

TestControl &controlOf(TZynRVControlItemInfo &item)
{
    return static_cast<TestControl &>(*item.Control);
}

TEST(ZynRVControlItemInfo, TheControlTakesTheFontOfItsTextStyle)
{
    RichDocument doc(makeTestSheet());
    TZynRVControlItemInfo *item = addControl(doc, QStringLiteral("S1"), 2);
    EXPECT_EQ(item->styleNo(), -301);
    ASSERT_EQ(controlOf(*item).Fonts.size(), 1u);
    const RichTextStyle &font = controlOf(*item).Fonts.back();
    EXPECT_EQ(font.Size, 12);
    EXPECT_TRUE(font.Bold);
    EXPECT_EQ(font.Color, clRed);

    item->SetTextStyleNo(2);
    EXPECT_EQ(controlOf(*item).Fonts.size(), 1u);
    item->SetTextStyleNo(1);
    ASSERT_EQ(controlOf(*item).Fonts.size(), 2u);
    EXPECT_EQ(controlOf(*item).Fonts.back().StyleName, QStringLiteral("Bold"));
    // A number the sheet does not hold changes nothing and does not fail.
    item->SetTextStyleNo(99);
    EXPECT_EQ(controlOf(*item).Fonts.size(), 2u);
}

TEST(ZynRVControlItemInfo, FollowsItsStyleWhenUnusedStylesAreRemoved)
{
    auto sheet = makeTestSheet();
    for (int i = 0; i < 2; ++i) {
        RichTextStyle extra;
        extra.StyleName = QStringLiteral("Extra%1").arg(i);
        extra.Size = 20 + i;
        extra.Standard = i == 0; // Extra0 stays although unused
        sheet->TextStyles.push_back(extra);
    }
    sheet->TextStyles[2].Standard = false; // "Red", unused
    sheet->TextStyles[3].Standard = false; // "Uni", unused
    RichDocument doc(sheet);
    doc.addText(QStringLiteral("x"), 1, 0);
    TZynRVControlItemInfo *item = addControl(doc, QStringLiteral("S1"), 5);
    const std::size_t before = controlOf(*item).Fonts.size();

    doc.deleteUnusedStyles();
    ASSERT_EQ(sheet->TextStyles.size(), 4u); // Normal, Bold, Extra0, Extra1
    EXPECT_EQ(item->GetTextStyleNo(), 3);
    EXPECT_EQ(sheet->TextStyles[3].StyleName, QStringLiteral("Extra1"));
    EXPECT_EQ(controlOf(*item).Fonts.size(), before + 1);
    EXPECT_EQ(controlOf(*item).Fonts.back().Size, 21);
}

TEST(ZynRVControlItemInfo, CopiesKeepTheStyleButNotTheControl)
{
    RichDocument doc(makeTestSheet());
    TZynRVControlItemInfo *item = addControl(doc, QStringLiteral("S1"), 2);
    const std::unique_ptr<RichItem> copy = item->clone();
    auto *c = dynamic_cast<TZynRVControlItemInfo *>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTextStyleNo(), 2);
    EXPECT_EQ(c->Text, QStringLiteral("S1"));
    EXPECT_EQ(c->Control, nullptr);
    EXPECT_EQ(c->owner(), nullptr);

    TZynRVControlItemInfo::Register();
    const std::unique_ptr<RichItem> made = RichItemKinds::create(-301);
    EXPECT_NE(dynamic_cast<TZynRVControlItemInfo *>(made.get()), nullptr);
    EXPECT_EQ(RichItemKinds::kindName(-301), QStringLiteral("TZynRVControlItemInfo"));
}

class Recorder : public TRVControlIterator {
public:
    QStringList Visited;
    QString StopAt;
    int Starts = 0;

protected:
    void BeforeIterate() override { ++Starts; }
    void VisitControl(RichControlItem &Item) override
    {
        Visited << QStringLiteral("%1@%2").arg(Item.Text).arg(CurrentItemNo());
        EXPECT_EQ(CurrentData()->item(CurrentItemNo()), &Item);
        if (Item.Text == StopAt)
            Stop();
    }
};

TEST(ZynRVControlItemInfo, TheWalkVisitsControlsInDocumentOrder)
{
    RichDocument doc(makeTestSheet());
    addControl(doc, QStringLiteral("before"));
    auto table = std::make_unique<RichTableItem>(2, 2);
    addControl(*table->cell(0, 1), QStringLiteral("second cell"));
    addControl(*table->cell(1, 0), QStringLiteral("third cell"));
    auto plain = std::make_unique<RichControlItem>();
    plain->Text = QStringLiteral("plain");
    table->cell(1, 1)->addText(QStringLiteral("t"), 0, 0);
    table->cell(1, 1)->append(std::move(plain));
    doc.append(std::move(table));
    addControl(doc, QStringLiteral("after"));

    Recorder all;
    all.Iterate(doc);
    EXPECT_EQ(all.Starts, 1);
    EXPECT_EQ(all.Visited, QStringList({QStringLiteral("before@0"), QStringLiteral("second cell@0"),
                                        QStringLiteral("third cell@0"), QStringLiteral("plain@1"),
                                        QStringLiteral("after@2")}));

    Recorder stopping;
    stopping.StopAt = QStringLiteral("second cell");
    stopping.Iterate(doc);
    EXPECT_EQ(stopping.Visited, QStringList({QStringLiteral("before@0"), QStringLiteral("second cell@0")}));
    // A new walk starts again.
    stopping.StopAt.clear();
    stopping.Visited.clear();
    stopping.Iterate(doc);
    EXPECT_EQ(stopping.Visited.size(), 5);
}

TEST(ZynRVControlItemInfo, TheRenamerMatchesWholeNamesIgnoringCase)
{
    RichDocument doc(makeTestSheet());
    addControl(doc, QStringLiteral("S1"));
    addControl(doc, QStringLiteral("S10"));
    auto table = std::make_unique<RichTableItem>(1, 1);
    addControl(*table->cell(0, 0), QStringLiteral("s1"));
    doc.append(std::move(table));
    TRVControlRenamer renamer(QStringLiteral("s1"), QStringLiteral("S2"));
    renamer.Iterate(doc);
    EXPECT_EQ(doc.item(0)->Text, QStringLiteral("S2"));
    EXPECT_EQ(doc.item(1)->Text, QStringLiteral("S10"));
    EXPECT_EQ(static_cast<RichTableItem *>(doc.item(2))->cell(0, 0)->item(0)->Text, QStringLiteral("S2"));
}

TEST(ZynRVControlItemInfo, HelpersAroundControls)
{
    EXPECT_EQ(ControlNameFromData(QStringLiteral("width=5\r\nname='S1.output'\r\nheight=2")), QStringLiteral("S1.output"));
    EXPECT_EQ(ControlNameFromData(QStringLiteral("NAME=S2")), QStringLiteral("S2"));
    EXPECT_EQ(ControlNameFromData(QStringLiteral("width=120")), QString());
    const auto sheet = makeTestSheet();
    EXPECT_EQ(FindTextStyleByName(*sheet, QStringLiteral("bold")), 1);
    EXPECT_EQ(FindTextStyleByName(*sheet, QStringLiteral("none")), -1);
}

} // namespace

namespace {

TEST(ZynRVControlItemInfo, AControlThatKnowsItsDescentSitsThatMuchLower)
{
    RichDocument doc(makeTestSheet());
    doc.Properties.LeftMargin = doc.Properties.TopMargin = 0;
    doc.addText(QStringLiteral("x"), 0, 0);
    for (std::optional<int> descent : {std::optional<int>(4), std::optional<int>()}) {
        auto *item = static_cast<TZynRVControlItemInfo *>(doc.append(std::make_unique<TZynRVControlItemInfo>(
            0, RichVAlign::Baseline, std::make_unique<RichWidgetControl>(new AnswerWidget(descent, false)))));
        item->SameAsPrev = true;
    }
    EXPECT_EQ(static_cast<TZynRVControlItemInfo *>(doc.item(1))->descent(), 4);
    EXPECT_EQ(static_cast<TZynRVControlItemInfo *>(doc.item(2))->descent(), 0);
    FakeFontMetrics metrics;
    RichFormatter formatter(metrics, *doc.sharedStyleSheet());
    auto layout = formatter.formatDocument(doc, 300);
    const RichListLayout &root = *layout->Root;
    const QRect lowered = root.firstBoxOf(1)->Content;
    const QRect plain = root.firstBoxOf(2)->Content;
    EXPECT_EQ(lowered.top(), plain.top() + 4);
    EXPECT_EQ(plain.bottom() + 1, root.Lines[0].Baseline);
}

TEST(ZynRVControlItemInfo, ControlsThatPrintThemselvesAreAskedToPrint)
{
    RichDocument doc(makeTestSheet());
    doc.Properties.LeftMargin = doc.Properties.TopMargin = 0;
    auto *self = new AnswerWidget(std::nullopt, true);
    auto *picture = new AnswerWidget(std::nullopt, false);
    doc.append(std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Baseline,
                                                       std::make_unique<RichWidgetControl>(self)));
    doc.append(std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Baseline,
                                                       std::make_unique<RichWidgetControl>(picture)))
        ->SameAsPrev = true;
    EXPECT_FALSE(static_cast<TZynRVControlItemInfo *>(doc.item(0))->printAsPicture());
    EXPECT_TRUE(static_cast<TZynRVControlItemInfo *>(doc.item(1))->printAsPicture());
    FakeFontMetrics metrics;
    RichPagination pages(doc, metrics);
    pages.initialize(400, 192);
    pages.paginate(1000);
    QImage page(400, 200, QImage::Format_ARGB32);
    QPainter painter(&page);
    pages.drawSlice(painter, 0, QPoint(0, 0));
    ASSERT_EQ(self->Printed.size(), 1u);
    EXPECT_EQ(self->Printed[0], QRect(1, 1, 30, 20)); // in screen pixels, scaled by the painter
    EXPECT_TRUE(picture->Printed.empty());
}

TEST(ZynRVControlItemInfo, LinksFollowTheJumpFlagOfTheTextStyle)
{
    auto sheet = makeTestSheet();
    sheet->TextStyles[1].Jump = true;
    RichDocument doc(sheet);
    TZynRVControlItemInfo *item = addControl(doc, QStringLiteral("S1"), 1);
    EXPECT_TRUE(item->isJump());
    item->SetTextStyleNo(0);
    EXPECT_FALSE(item->isJump());
}

} // namespace
