// The rich view widget, headless: controls placed as child widgets on the
// baseline, scrolling, hyperlinks, selection and rendering into an image,
// all measured with the fixed fake font (a 10-point character is 5 pixels
// wide, a line 12 pixels high with the baseline 10 below its top).
#include "platform/FontMetrics.h"
#include "platform/Canvas.h"
#include "platform/RichControlItem.h"
#include "platform/RichCustomItem.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class BaselineWidget : public QWidget, public RichEmbeddedWidget {
public:
    BaselineWidget(QSize size, std::optional<int> descent, QColor color) : FDescent(descent)
    {
        resize(size);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window); // else it follows the viewport's
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
    std::optional<int> baselineDescent() const override { return FDescent; }

private:
    std::optional<int> FDescent;
};

// A control item whose descent is what its control reports.
struct AskingControlItem : RichControlItem {
    int descent() const override { return Control && Control->descent() ? *Control->descent() : 0; }
};

// A custom item kind: a box of a fixed size that paints itself in one colour
// (another one when selected) and records where it was asked to draw.
class SwatchItem : public RichCustomItem {
public:
    SwatchItem(RichItemSize size, TColor color) : FSize(size), FColor(color) {}
    int styleNo() const override { return -350; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    RichItemSize measure(FontMetrics &) override { return FSize; }
    void draw(Canvas &canvas, int x, int y, bool selected) override
    {
        DrawnAt = QPoint(x, y);
        DrawnSelected = selected;
        canvas.SetBrush(Brush{selected ? clYellow : FColor});
        canvas.FillRect(x, y, x + FSize.Width, y + FSize.Height);
    }
    QPoint DrawnAt{-1, -1};
    bool DrawnSelected = false;

private:
    RichItemSize FSize;
    TColor FColor;
};

class RichViewTest : public ::testing::Test {
protected:
    RichViewTest() : view(sheet)
    {
        view.setLayoutMetrics(&metrics);
        auto &p = view.document().Properties;
        p.LeftMargin = 8;
        p.TopMargin = 4;
        p.RightMargin = 0;
        p.BottomMargin = 0;
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
    }

    RichDocument &doc() { return view.document(); }
    QWidget *addControl(QSize size, std::optional<int> descent, QColor color)
    {
        auto item = std::make_unique<AskingControlItem>();
        auto *w = new BaselineWidget(size, descent, color);
        item->Control = std::make_unique<RichWidgetControl>(w);
        item->SameAsPrev = true;
        doc().append(std::move(item));
        return w;
    }
    // Lines of plain text, one paragraph each.
    void addLines(int n)
    {
        for (int i = 0; i < n; ++i)
            doc().addText(QStringLiteral("line %1").arg(i), 0, 0);
    }
    QImage render()
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::gray);
        view.render(&image);
        return image;
    }

    std::shared_ptr<RichStyleSheet> sheet = std::make_shared<RichStyleSheet>();
    FakeFontMetrics metrics;
    RichView view;
};

TEST_F(RichViewTest, ControlsAreChildWidgetsStandingOnTheBaseline)
{
    doc().addText(QStringLiteral("Price: "), 0, 0);
    QWidget *lowered = addControl(QSize(40, 20), 4, Qt::red);
    doc().addText(QStringLiteral(" and "), 0, -1);
    QWidget *plain = addControl(QSize(30, 16), std::nullopt, Qt::blue);
    view.format();

    EXPECT_EQ(lowered->parentWidget(), view.viewport());
    EXPECT_TRUE(lowered->isVisible());
    // The line: the red control reaches 16 + 1 above the baseline and 4 + 1
    // below it, so the baseline lies 17 below the line's top (4).
    const int baseline = 4 + 17;
    EXPECT_EQ(lowered->geometry(), QRect(8 + 35 + 1, baseline - 16, 40, 20));
    EXPECT_EQ(lowered->geometry().bottom() + 1, baseline + 4);
    EXPECT_EQ(plain->geometry().bottom() + 1, baseline);
    EXPECT_EQ(plain->geometry().left(), 8 + 35 + 42 + 25 + 1);

    // Rendered headless, each control shows where it was placed.
    const QImage image = render();
    EXPECT_EQ(QColor(image.pixel(lowered->geometry().center())), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(plain->geometry().center())), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(290, 190)), QColor(Qt::white)); // the view's background
}

TEST_F(RichViewTest, ControlsOfAViewNotOnScreenShowWithIt)
{
    // Whatever state a control comes in (new, hidden by its owner, a child
    // of another widget), once the view shows it stands visible where it was
    // placed; one its owner hides afterwards stays hidden when the view shows
    // again, and a control placed while the view is on screen shows at once.
    view.hide();
    QWidget other;
    struct Case {
        const char *name;
        std::function<void(QWidget &)> before;
    };
    const std::vector<Case> cases = {
        {"new", [](QWidget &) {}},
        {"hidden by its owner", [](QWidget &w) { w.hide(); }},
        {"child of another widget", [&other](QWidget &w) { w.setParent(&other); }},
        {"shown in another widget", [&other](QWidget &w) {
             w.setParent(&other);
             w.show();
         }},
    };
    std::vector<QWidget *> controls;
    for (const Case &k : cases) {
        doc().addText(QString::fromLatin1(k.name), 0, 0);
        QWidget *w = addControl(QSize(20, 10), std::nullopt, Qt::red);
        k.before(*w);
        controls.push_back(w);
    }
    view.format();
    view.show();
    QApplication::processEvents();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(controls[i]->parentWidget(), view.viewport());
        EXPECT_TRUE(controls[i]->isVisible());
        EXPECT_TRUE(controls[i]->testAttribute(Qt::WA_WState_Polished));
        EXPECT_EQ(QColor(render().pixel(controls[i]->geometry().center())), QColor(Qt::red));
    }
    controls[0]->hide();
    view.hide();
    view.format();
    view.show();
    EXPECT_FALSE(controls[0]->isVisible());
    EXPECT_TRUE(controls[1]->isVisible());

    QWidget *late = addControl(QSize(20, 10), std::nullopt, Qt::blue);
    view.format();
    EXPECT_TRUE(late->isVisible());
}

TEST_F(RichViewTest, CustomItemsMeasureAndDrawThemselves)
{
    doc().addText(QStringLiteral("ab"), 0, 0);
    auto item = std::make_unique<SwatchItem>(RichItemSize{20, 30, 6}, clRed);
    item->SameAsPrev = true;
    auto *swatch = static_cast<SwatchItem *>(doc().append(std::move(item)));
    view.format();
    // 24 + 1 above the baseline, 6 + 1 below: the line's baseline is 25 below its top.
    const RichBox &box = *view.formatted().Root->firstBoxOf(1);
    EXPECT_EQ(box.Content, QRect(8 + 10 + 1, 4 + 25 - 24, 20, 30));
    QImage image = render();
    EXPECT_EQ(swatch->DrawnAt, box.Content.topLeft());
    EXPECT_FALSE(swatch->DrawnSelected);
    EXPECT_EQ(QColor(image.pixel(box.Content.center())), QColor(Qt::red));
    view.selectAll();
    image = render();
    EXPECT_TRUE(swatch->DrawnSelected);
    EXPECT_EQ(QColor(image.pixel(box.Content.center())), QColor(Qt::yellow));
}

TEST_F(RichViewTest, ControlsInTableCellsArePlacedToo)
{
    auto table = std::make_unique<RichTableItem>(1, 2);
    table->cell(0, 0)->addText(QStringLiteral("ab"), 0, 0);
    auto item = std::make_unique<AskingControlItem>();
    auto *w = new BaselineWidget(QSize(20, 10), std::nullopt, Qt::green);
    item->Control = std::make_unique<RichWidgetControl>(w);
    table->cell(0, 1)->append(std::move(item));
    doc().append(std::move(table));
    view.format();
    const RichTableLayout &t = *view.formatted().Root->Tables.front();
    EXPECT_EQ(w->parentWidget(), view.viewport());
    EXPECT_TRUE(t.Cells[1].Rect.contains(w->geometry()));
}

TEST_F(RichViewTest, ResizedControlsReflowTheText)
{
    doc().addText(QStringLiteral("aaaa"), 0, 0);
    QWidget *w = addControl(QSize(20, 10), std::nullopt, Qt::red);
    view.format();
    const int before = view.documentHeight();
    w->resize(20, 60);
    QApplication::processEvents(); // the view formats again after the resize
    EXPECT_EQ(view.documentHeight(), before + 50);
    EXPECT_EQ(w->geometry().height(), 60);
}

TEST_F(RichViewTest, ControlsGoWithTheirItemsAndTheViewNeverPaintsStaleLayout)
{
    doc().addText(QStringLiteral("aaaa"), 0, 0);
    QPointer<QWidget> w = addControl(QSize(20, 10), std::nullopt, Qt::red);
    view.format();
    doc().deleteItems(1, 1);
    EXPECT_TRUE(w.isNull());
    // Painting reformats for the changed document first.
    const QImage image = render();
    EXPECT_EQ(view.formatted().Root->Boxes.size(), 1u);
    (void)image;
    view.clear();
    EXPECT_EQ(view.documentHeight(), 4);
}

TEST_F(RichViewTest, DocumentHeightScrollingAndScrollToItem)
{
    addLines(50);
    view.setSmallStep(1);
    view.format();
    EXPECT_EQ(view.documentHeight(), 4 + 50 * 12);
    EXPECT_EQ(view.verticalScrollBar()->singleStep(), 1);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), view.documentHeight() - view.viewport()->height());
    view.scrollToItem(10);
    EXPECT_EQ(view.verticalPosition(), 4 + 10 * 12);
    EXPECT_EQ(view.itemRect(10).top(), 4 + 10 * 12);
    // What lies under the top of the viewport is now item 10.
    EXPECT_EQ(view.hitTest(QPoint(10, 1)).Position.ItemNo, 10);
    view.scrollToItem(49); // as far as the scroll bar goes
    EXPECT_EQ(view.verticalPosition(), view.verticalScrollBar()->maximum());
    EXPECT_FALSE(view.canScrollHorizontally());
}

TEST_F(RichViewTest, ControlsMoveWithScrolling)
{
    addLines(30);
    doc().addText(QStringLiteral("x"), 0, 0);
    QWidget *w = addControl(QSize(20, 10), std::nullopt, Qt::red);
    view.format();
    const int top = w->geometry().top();
    view.scrollTo(100);
    EXPECT_EQ(w->geometry().top(), top - 100);
}

TEST_F(RichViewTest, HiddenScrollBarsAndTheSmallStep)
{
    addLines(50);
    view.setVScrollBarVisible(false);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.viewport()->width(), 300);
    view.setVScrollBarVisible(true);
    EXPECT_EQ(view.verticalScrollBar()->singleStep(), 10); // the document's default
}

TEST(RichViewSetUp, LaidOutWhenFirstNeededNotAtEveryStepOfItsSetUp)
{
    // The same view set up and filled twice: once formatted at every step,
    // once left to lay itself out when shown.
    std::shared_ptr<RichStyleSheet> sheet = std::make_shared<RichStyleSheet>();
    FakeFontMetrics metrics;
    RichView eager(sheet), lazy(sheet);
    QSignalSpy formats(&lazy, &RichView::formattedChanged);
    for (RichView *view : {&eager, &lazy}) {
        view->setLayoutMetrics(&metrics);
        view->setVScrollBarVisible(false);
        view->setRichStyleSheet(sheet);
        view->document().addText(QStringLiteral("a few words that wrap in a narrow view"), 0, 0);
        if (view == &eager)
            view->format();
        view->resize(80, 60);
    }
    EXPECT_EQ(formats.count(), 0);
    // The document's scroll bars hold before any layout.
    EXPECT_EQ(lazy.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(lazy.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    eager.show();
    lazy.show();
    QApplication::processEvents();
    EXPECT_EQ(formats.count(), 1);
    // Laid out with the metrics and the width it was given, as the other.
    EXPECT_EQ(lazy.documentHeight(), eager.documentHeight());
    EXPECT_EQ(lazy.documentWidth(), eager.documentWidth());
    EXPECT_GT(lazy.documentHeight(), 3 * 12);
    EXPECT_EQ(formats.count(), 1);
    // Once laid out, a change of its set-up lays it out again at once.
    lazy.setHScrollBarVisible(false);
    EXPECT_EQ(formats.count(), 2);
    EXPECT_EQ(lazy.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(RichViewSetUp, ASizeGivenOffScreenIsTakenOnWhenAskedAndALayoutThatHoldsIsKept)
{
    std::shared_ptr<RichStyleSheet> sheet = std::make_shared<RichStyleSheet>();
    FakeFontMetrics metrics;
    QWidget host; // never shown: its children's resizes wait
    auto *view = new RichView(sheet, &host);
    view->setLayoutMetrics(&metrics);
    view->setVScrollBarVisible(false);
    view->document().addText(QStringLiteral("a few words that wrap in a narrow view"), 0, 0);
    view->resize(400, 60);
    QSignalSpy formats(view, &RichView::formattedChanged);
    EXPECT_TRUE(view->applyPendingResize());
    EXPECT_EQ(view->viewport()->width(), 400);
    EXPECT_EQ(view->formatted().ClientWidth, 400);
    EXPECT_EQ(formats.count(), 1);
    const int wide = view->documentHeight();
    // Nothing waits now; the same width again lays nothing out.
    EXPECT_FALSE(view->applyPendingResize());
    EXPECT_TRUE(view->layoutCurrent());
    view->resize(400, 90);
    EXPECT_FALSE(view->applyPendingResize());
    EXPECT_TRUE(view->layoutCurrent());
    EXPECT_EQ(formats.count(), 1);
    // Narrower: laid out again for the new width, the text wraps.
    view->resize(80, 60);
    EXPECT_FALSE(view->layoutCurrent());
    EXPECT_TRUE(view->applyPendingResize());
    EXPECT_EQ(view->formatted().ClientWidth, 80);
    EXPECT_GT(view->documentHeight(), wide);
    EXPECT_EQ(formats.count(), 2);

    // A changed document, or a control in it that changed its size (off
    // screen, where no resize event tells the view), ends what the layout
    // holds for.
    EXPECT_TRUE(view->layoutCurrent());
    view->document().addText(QStringLiteral("more"), 0, 0);
    EXPECT_FALSE(view->layoutCurrent());
    view->format();
    EXPECT_TRUE(view->layoutCurrent());
    auto item = std::make_unique<AskingControlItem>();
    auto *w = new BaselineWidget(QSize(20, 10), std::nullopt, Qt::red);
    item->Control = std::make_unique<RichWidgetControl>(w);
    view->document().append(std::move(item));
    view->format();
    EXPECT_TRUE(view->layoutCurrent());
    w->resize(20, 40);
    EXPECT_FALSE(view->layoutCurrent());
    view->format();
    EXPECT_TRUE(view->layoutCurrent());
    EXPECT_EQ(w->height(), 40);
}

class RichViewLinkTest : public RichViewTest {
protected:
    RichViewLinkTest()
    {
        RichTextStyle jump;
        jump.Jump = true;
        jump.Color = clBlue;
        jump.HoverColor = clRed;
        sheet->TextStyles.push_back(jump);
        doc().addText(QStringLiteral("See "), 0, 0);
        RichTextItem *link = doc().addText(QStringLiteral("the notes"), 1, -1);
        link->Tag = QStringLiteral("notes.html");
        doc().addText(QStringLiteral(" now"), 0, -1);
        view.format();
        linkPoint = QPoint(8 + 20 + 10, 4 + 6); // inside "the notes"
    }
    QPoint linkPoint;
};

TEST_F(RichViewLinkTest, ClicksOnLinksReportTheTargetAndTheText)
{
    QSignalSpy clicked(&view, &RichView::linkClicked);
    QTest::mouseMove(view.viewport(), linkPoint);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("notes.html"));
    EXPECT_EQ(clicked[0][1].toString(), QStringLiteral("the notes"));
    // Plain text is no link.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(RichViewLinkTest, HoveringALinkShowsTheHandAndTheHoverColour)
{
    QMouseEvent move(QEvent::MouseMove, linkPoint, view.viewport()->mapToGlobal(linkPoint), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    ASSERT_NE(view.hoverItem(), nullptr);
    EXPECT_EQ(view.hoverItem()->Text, QStringLiteral("the notes"));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent away(QEvent::MouseMove, QPoint(200, 150), view.viewport()->mapToGlobal(QPoint(200, 150)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &away);
    EXPECT_EQ(view.hoverItem(), nullptr);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RichViewTest, SelectionTextAndColours)
{
    doc().addText(QStringLiteral("first line"), 0, 0);
    doc().addText(QStringLiteral("second"), 0, 0);
    sheet->SelColor = clLime;
    sheet->InactiveSelColor = clLime;
    view.format();
    view.setSelection(RichPosition{&doc(), 1, 3}, RichPosition{&doc(), 0, 6});
    EXPECT_EQ(view.selectedText(), QStringLiteral("line\r\nsec"));
    // The selected part of the first line is painted in the selection colour
    // (looked at below the baseline, where these letters draw nothing).
    const QImage image = render();
    EXPECT_EQ(QColor(image.pixel(8 + 6 * 5 + 2, 4 + 11)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(8 + 2, 4 + 11)), QColor(Qt::white));
    view.selectAll();
    EXPECT_EQ(view.selectedText(), QStringLiteral("first line\r\nsecond"));
    view.deselect();
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(RichViewTest, DraggingSelectsText)
{
    doc().addText(QStringLiteral("aaaa bbbb"), 0, 0);
    view.format();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(8 + 5, 8));
    QMouseEvent drag(QEvent::MouseMove, QPoint(8 + 30, 8), view.viewport()->mapToGlobal(QPoint(8 + 30, 8)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drag);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(8 + 30, 8));
    EXPECT_EQ(view.selectedText(), QStringLiteral("aaa b"));
}

TEST_F(RichViewTest, ReadOnlyAndEditableModes)
{
    EXPECT_TRUE(view.isReadOnly());
    view.setReadOnly(false);
    EXPECT_FALSE(view.isReadOnly());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(RichViewTest, ParagraphBackgroundsAndTextBackColours)
{
    RichParaStyle shaded;
    shaded.Background.Color = clYellow;
    sheet->ParaStyles.push_back(shaded);
    RichTextStyle marked;
    marked.BackColor = clAqua;
    sheet->TextStyles.push_back(marked);
    doc().addText(QStringLiteral("plain"), 0, 1);
    doc().addText(QStringLiteral("marked"), 1, 0);
    view.format();
    const QImage image = render();
    // The shaded paragraph spans the text width; the marked run only itself.
    EXPECT_EQ(QColor(image.pixel(250, 4 + 6)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(image.pixel(8 + 1, 16 + 1)), QColor(Qt::cyan));
    EXPECT_EQ(QColor(image.pixel(250, 16 + 6)), QColor(Qt::white));
}

} // namespace
