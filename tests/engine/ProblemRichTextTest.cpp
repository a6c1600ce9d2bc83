// The problem's rich-text loading and saving: newline modes, symbol tags and
// symbol items, style names.
#include "EngineTestSupport.h"

#include "engine/RVXMLBase.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString rvxml(const QString &items)
{
    return QStringLiteral("<rvxml><document>") + items + QStringLiteral("</document></rvxml>");
}

class ProblemRichTextTest : public ::testing::Test {
protected:
    ProblemRichTextTest()
    {
        problem.AssignStyleSheet(hostStyleSheet());
        view = std::make_unique<RichView>(problem.SharedStyleSheet());
        view->setLayoutMetrics(&metrics);
    }
    RichDocument &doc() { return view->document(); }

    TZynProblem problem;
    FakeFontMetrics metrics;
    std::unique_ptr<RichView> view;
};

TEST_F(ProblemRichTextTest, NewlineModesJoinStepTexts)
{
    const QString two = rvxml(QStringLiteral("<text>one</text><text>two</text>"));
    struct Case {
        TZynNewLineMode mode;
        int start;      // what LoadStepText returns on the second load
        int count;      // items afterwards
        bool joined;    // the first new item continues the last old paragraph
    };
    const Case cases[] = {
        {addblank, 3, 5, false},
        {nextline, 2, 4, false},
        {sameline, 2, 4, true},
    };
    for (const Case &c : cases) {
        view->clear();
        // Into an empty view nothing is added before the text.
        EXPECT_EQ(problem.LoadStepText(*view, two, true, c.mode), 0);
        EXPECT_EQ(doc().count(), 2);
        EXPECT_EQ(problem.LoadStepText(*view, two, true, c.mode), c.start) << c.mode;
        ASSERT_EQ(doc().count(), c.count) << c.mode;
        const RichItem *first = doc().item(c.start);
        EXPECT_EQ(first->Text, QStringLiteral("one"));
        EXPECT_EQ(first->SameAsPrev, c.joined) << c.mode;
        if (c.mode == addblank) {
            EXPECT_TRUE(doc().item(2)->Text.isEmpty());
            EXPECT_FALSE(doc().item(2)->SameAsPrev);
        }
    }
    // Joined: "two" and "one" share a line.
    EXPECT_EQ(view->formatted().Root->Lines.size(), 3u);
}

TEST_F(ProblemRichTextTest, SamelineWithNothingNewMarksNothing)
{
    problem.LoadStepText(*view, rvxml(QStringLiteral("<text>one</text>")), false, nextline);
    EXPECT_EQ(problem.LoadStepText(*view, rvxml(QString()), false, sameline), 1);
    EXPECT_EQ(doc().count(), 1);
    EXPECT_FALSE(doc().item(0)->SameAsPrev);
}

TEST_F(ProblemRichTextTest, AnEditableViewHoldsOnlyTheNewText)
{
    view->setReadOnly(false);
    problem.LoadStepText(*view, rvxml(QStringLiteral("<text>one</text>")), false, addblank);
    EXPECT_EQ(problem.LoadStepText(*view, rvxml(QStringLiteral("<text>two</text>")), false, addblank), 0);
    ASSERT_EQ(doc().count(), 1);
    EXPECT_EQ(doc().item(0)->Text, QStringLiteral("two"));
}

TEST_F(ProblemRichTextTest, SymbolTagsBecomeSymbolItems)
{
    problem.LoadRichText(*view, rvxml(QStringLiteral("<text>a</text>"
                                                     "<symbol br=\"0\">a</symbol>"
                                                     "<zynsym br=\"0\" textstyle=\"symbols\">x+1</zynsym>"
                                                     "<zynsym br=\"0\" textstyle=\"NoSuchStyle\">y</zynsym>"
                                                     "<symbol br=\"0\"></symbol>"
                                                     "<unknown br=\"0\">z</unknown>")));
    ASSERT_EQ(doc().count(), 4);
    auto symbol = [&](int i) { return dynamic_cast<TZynRVSymbolItemInfo *>(doc().item(i)); };
    ASSERT_NE(symbol(1), nullptr);
    // The Symbol-font letter "a" is alpha.
    EXPECT_EQ(symbol(1)->GetText(), QStringLiteral("&alpha;"));
    EXPECT_EQ(symbol(1)->Text, QStringLiteral("&alpha;"));
    EXPECT_EQ(symbol(1)->GetTextStyleNo(), 0);
    ASSERT_NE(symbol(2), nullptr);
    EXPECT_EQ(symbol(2)->GetText(), QStringLiteral("x+1"));
    EXPECT_EQ(symbol(2)->GetTextStyleNo(), 1);
    // A style the sheet does not have: the first style, never a number beyond it.
    ASSERT_NE(symbol(3), nullptr);
    EXPECT_EQ(symbol(3)->GetTextStyleNo(), 0);
}

TEST_F(ProblemRichTextTest, EveryEntityOfTheOldSymbolTagIsWhole)
{
    // Each Symbol-font code that names a symbol reads as its whole entity.
    int found = 0;
    for (int code = 33; code < 256; ++code) {
        TXMLTree tree(QStringLiteral("UTF-8"));
        tree.Parse(QStringLiteral("<symbol>&#%1;</symbol>").arg(code));
        if (tree.Items.Count() == 0)
            continue;
        QString text;
        RichDocument data(problem.SharedStyleSheet());
        auto item = problem.LoadSymbolTag(*tree.Items.GetItem(0), data, text);
        if (!item)
            continue;
        ++found;
        EXPECT_TRUE(text.startsWith(QLatin1Char('&')) && text.endsWith(QLatin1Char(';'))) << text.toStdString();
    }
    EXPECT_GT(found, 20);
}

TEST_F(ProblemRichTextTest, SavingWritesSymbolsAndStylesByName)
{
    doc().addText(QStringLiteral("a"), 0, 0);
    auto plain = std::make_unique<TZynRVSymbolItemInfo>(QStringLiteral("&alpha;"), 0);
    plain->SameAsPrev = true;
    doc().append(std::move(plain));
    auto styled = std::make_unique<TZynRVSymbolItemInfo>(QStringLiteral("x+1"), 1);
    styled->SameAsPrev = true;
    doc().append(std::move(styled));
    const QString xml = problem.SaveRichText(*view);
    EXPECT_TRUE(xml.contains(QStringLiteral("<zynsym br=\"0\">&amp;alpha;</zynsym>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<zynsym br=\"0\" textstyle=\"Symbols\">x+1</zynsym>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("<style"))) << xml.toStdString();

    // Read back, the same items.
    auto again = std::make_unique<RichView>(problem.SharedStyleSheet());
    problem.LoadRichText(*again, xml);
    ASSERT_EQ(again->document().count(), 3);
    auto *symbol = dynamic_cast<TZynRVSymbolItemInfo *>(again->document().item(2));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetText(), QStringLiteral("x+1"));
    EXPECT_EQ(symbol->GetTextStyleNo(), 1);
}

TEST_F(ProblemRichTextTest, SavingMakesDuplicateStyleNamesUniqueFirst)
{
    RichTextStyle copy = problem.StyleSheet().TextStyles[1];
    copy.Standard = false;
    problem.StyleSheet().TextStyles.push_back(copy); // a second "Symbols"
    doc().addText(QStringLiteral("a"), 2, 0);
    const QString xml = problem.SaveRichText(*view);
    const QString name = problem.StyleSheet().TextStyles[2].StyleName;
    EXPECT_NE(name, QStringLiteral("Symbols"));
    EXPECT_TRUE(xml.contains(QStringLiteral("textstyle=\"%1\"").arg(name))) << xml.toStdString();
}

// A control that knows where its text baseline is, painted in one colour.
class FieldWidget : public QWidget, public RichEmbeddedWidget {
public:
    FieldWidget(QSize size, std::optional<int> descent, QColor color) : FDescent(descent)
    {
        resize(size);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
    std::optional<int> baselineDescent() const override { return FDescent; }

private:
    std::optional<int> FDescent;
};

TEST_F(ProblemRichTextTest, TextSymbolAndControlsShareOneBaseline)
{
    view->document().Properties.LeftMargin = 8;
    view->document().Properties.TopMargin = 4;
    view->resize(400, 200);
    view->show();
    QApplication::processEvents();
    problem.LoadStepText(*view,
                         rvxml(QStringLiteral("<text>Price of </text><zynsym br=\"0\">&amp;alpha;</zynsym>"
                                              "<text br=\"0\"> is </text>")),
                         false, nextline);
    auto addField = [&](std::optional<int> descent, QColor color) {
        auto *w = new FieldWidget(QSize(40, 20), descent, color);
        auto *item = static_cast<TZynRVControlItemInfo *>(doc().append(std::make_unique<TZynRVControlItemInfo>(
            0, RichVAlign::Baseline, std::make_unique<RichWidgetControl>(w))));
        item->SameAsPrev = true;
        return w;
    };
    QWidget *answer = addField(4, Qt::red);
    doc().addText(QStringLiteral(" or "), 0, -1);
    QWidget *output = addField(std::nullopt, Qt::blue);
    view->format();

    const RichListLayout &root = *view->formatted().Root;
    ASSERT_EQ(root.Lines.size(), 1u);
    const int baseline = root.Lines[0].Baseline;
    // The answer field reaches 4 below the baseline, the output field stands on it.
    EXPECT_EQ(answer->geometry().bottom() + 1, baseline + 4);
    EXPECT_EQ(output->geometry().bottom() + 1, baseline);
    // The symbol's own baseline is the line's: its box ends its descent below.
    const auto *symbol = static_cast<TZynRVSymbolItemInfo *>(doc().item(1));
    const RichBox &symbolBox = *root.firstBoxOf(1);
    EXPECT_EQ(symbolBox.Content.bottom() + 1, baseline + symbol->Descent());
    EXPECT_EQ(symbolBox.Content.height(), symbol->Height());
    // Left to right: text, symbol, text, field, text, field.
    EXPECT_LT(symbolBox.Content.right(), answer->geometry().left());
    EXPECT_LT(answer->geometry().right(), output->geometry().left());

    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(Qt::gray);
    view->render(&image);
    EXPECT_EQ(QColor(image.pixel(answer->geometry().center())), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(output->geometry().center())), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(390, 190)), QColor(Qt::white));
}

} // namespace
