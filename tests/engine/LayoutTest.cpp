// The layout: its XML, the geometry of the seven arrangements, separators,
// print widths, and frame panels on a host panel.
#include "FlowTestSupport.h"

#include "engine/ZynFrameArrangement.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "engine/ZynWindowManager.h"
#include "platform/XmlParser.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Frame panels with fixed content heights.
class FakeFrames : public TZynFramePlacement {
public:
    bool HasPanel(int Frame) const override { return Frame >= 0 && Frame < 3 && has[std::size_t(Frame)]; }
    QRect Bounds(int Frame) const override { return bounds[std::size_t(Frame)]; }
    void SetBounds(int Frame, const QRect &Bounds) override { bounds[std::size_t(Frame)] = Bounds; }
    int ContentHeight(int Frame) override { return content[std::size_t(Frame)]; }
    void Update(int Frame) override { updates.append(Frame); }

    std::array<bool, 3> has{true, true, true};
    std::array<QRect, 3> bounds{};
    std::array<int, 3> content{};
    QList<int> updates;
};

// An 800 by 600 panel; minimum heights of 6 lines of 12 pixels (70) for
// frames 0 and 1, 4 lines (46) for frame 2.
TZynArrangement panel800(TZynLayoutType type, int frames = 3, int frame2Width = 0)
{
    TZynArrangement a;
    a.Type = type;
    a.FrameCount = frames;
    a.Width = 800;
    a.ClientWidth = 800;
    a.ClientHeight = 600;
    a.MinHeight = {70, 70, 46};
    a.Frame2Width = frame2Width;
    return a;
}

QString savedLayout(TZynProblem &p)
{
    const XmlDocument out = XmlParser().parse(saveProblem(p));
    for (const XmlNode &e : out.documentElement().childElements())
        if (e.nameIs("layout"))
            return e.toXml();
    return {};
}

const QByteArray threeWindows = "<window name=\"A\"/><window name=\"B\"/><window name=\"C\"/>";

} // namespace

TEST(LayoutGeometry, EveryArrangementPlacesItsFrames)
{
    struct Case {
        TZynLayoutType type;
        std::array<int, 3> content;
        int frame2Width;
        std::array<QRect, 3> expected;
        QList<int> updates;
    };
    const QRect none;
    const Case cases[] = {
        {ltFull, {100, 0, 0}, 0, {QRect(10, 0, 780, 600), none, none}, {0}},
        // A short frame 0 is as tall as its text; frame 1 starts 10 below it.
        {ltTopBottom, {100, 0, 0}, 0, {QRect(10, 0, 780, 100), QRect(10, 110, 780, 490), none}, {0, 1}},
        // A long one leaves frame 1 its minimum height + 10.
        {ltTopBottom, {1000, 0, 0}, 0, {QRect(10, 0, 780, 510), QRect(10, 520, 780, 80), none}, {0, 1}},
        {ltLeftRight, {100, 100, 0}, 0, {QRect(10, 0, 385, 600), QRect(405, 0, 385, 600), none}, {0, 1}},
        {ltSplitTop, {100, 150, 0}, 0, {QRect(10, 0, 385, 150), QRect(405, 0, 385, 150), QRect(10, 160, 780, 440)},
         {0, 0, 1, 2}},
        {ltSplitLeft, {100, 0, 0}, 0, {QRect(10, 0, 385, 100), QRect(405, 0, 385, 600), QRect(10, 110, 385, 490)},
         {0, 2, 1}},
        {ltSplitRight, {0, 200, 0}, 0, {QRect(10, 0, 385, 600), QRect(405, 0, 385, 200), QRect(405, 210, 385, 390)},
         {0, 1, 2}},
        {ltSplitBottom, {100, 0, 0}, 0, {QRect(10, 0, 780, 100), QRect(10, 110, 385, 490), QRect(405, 110, 385, 490)},
         {0, 1, 2}},
        // A fixed width for frame 2.
        {ltSplitBottom, {100, 0, 0}, 200, {QRect(10, 0, 780, 100), QRect(10, 110, 570, 490), QRect(590, 110, 200, 490)},
         {0, 1, 2}},
        // Wider than the panel: frame 2 takes it all, frame 1 nothing.
        {ltSplitBottom, {100, 0, 0}, 900, {QRect(10, 0, 780, 100), QRect(10, 110, 0, 490), QRect(20, 110, 770, 490)},
         {0, 1, 2}},
    };
    for (const Case &c : cases) {
        FakeFrames frames;
        frames.content = c.content;
        EXPECT_EQ(ArrangeFrames(panel800(c.type, 3, c.frame2Width), frames), c.type);
        const int used = LayoutFrameCount(c.type);
        for (int i = 0; i < used; ++i)
            EXPECT_EQ(frames.bounds[std::size_t(i)], c.expected[std::size_t(i)])
                << LayoutTypeNames()[c.type].toStdString() << " frame " << i << " width " << c.frame2Width;
        EXPECT_EQ(frames.updates, c.updates) << LayoutTypeNames()[c.type].toStdString();
    }
}

TEST(LayoutGeometry, SmallPanelsMissingFramesAndFallbacks)
{
    // Fewer frames than the type places: topbottom with 2, full with fewer.
    EXPECT_EQ(EffectiveLayoutType(ltSplitTop, 2), ltTopBottom);
    EXPECT_EQ(EffectiveLayoutType(ltSplitBottom, 1), ltFull);
    EXPECT_EQ(EffectiveLayoutType(ltLeftRight, 0), ltFull);
    EXPECT_EQ(EffectiveLayoutType(ltSplitRight, 4), ltSplitRight);
    FakeFrames two;
    two.content = {100, 0, 0};
    EXPECT_EQ(ArrangeFrames(panel800(ltSplitTop, 2), two), ltTopBottom);
    EXPECT_EQ(two.bounds[1], QRect(10, 110, 780, 490));

    // A panel too low for its frames: nothing comes out negative.
    FakeFrames low;
    low.content = {100, 0, 0};
    TZynArrangement a = panel800(ltTopBottom);
    a.ClientHeight = 50;
    ArrangeFrames(a, low);
    EXPECT_EQ(low.bounds[0], QRect(10, 0, 780, 0));
    EXPECT_EQ(low.bounds[1], QRect(10, 10, 780, 40));
    a = panel800(ltSplitBottom);
    a.Width = a.ClientWidth = 20;
    ArrangeFrames(a, low);
    for (const QRect &r : low.bounds)
        EXPECT_TRUE(r.width() >= 0 && r.height() >= 0) << r.width() << "x" << r.height();

    // Without a panel for frame 0 nothing is placed; a missing later panel
    // is skipped.
    FakeFrames noFirst;
    noFirst.has = {false, true, true};
    ArrangeFrames(panel800(ltTopBottom), noFirst);
    EXPECT_TRUE(noFirst.updates.isEmpty());
    EXPECT_EQ(noFirst.bounds[1], QRect());
    FakeFrames noSecond;
    noSecond.has = {true, false, true};
    noSecond.content = {100, 0, 0};
    ArrangeFrames(panel800(ltSplitTop), noSecond);
    EXPECT_EQ(noSecond.bounds[0], QRect(10, 0, 385, 100));
    EXPECT_EQ(noSecond.bounds[2], QRect(10, 110, 780, 490));
    EXPECT_EQ(noSecond.updates, (QList<int>{0, 0, 2}));
}

TEST(LayoutGeometry, Separators)
{
    struct Case {
        TZynLayoutType type;
        std::array<QRect, 3> frames;
        std::vector<QRect> expected;
    };
    const Case cases[] = {
        {ltFull, {QRect(10, 0, 780, 600)}, {}},
        {ltTopBottom, {QRect(10, 0, 780, 100), QRect(10, 110, 780, 490)}, {QRect(10, 105, 780, 2)}},
        {ltLeftRight, {QRect(10, 0, 385, 600), QRect(405, 0, 385, 600)}, {QRect(400, 5, 2, 590)}},
        {ltSplitTop,
         {QRect(10, 0, 385, 150), QRect(405, 0, 385, 150), QRect(10, 160, 780, 440)},
         {QRect(400, 5, 2, 140), QRect(10, 155, 780, 2)}},
        {ltSplitLeft,
         {QRect(10, 0, 385, 100), QRect(405, 0, 385, 600), QRect(10, 110, 385, 490)},
         {QRect(400, 5, 2, 590), QRect(10, 105, 385, 2)}},
        {ltSplitRight,
         {QRect(10, 0, 385, 600), QRect(405, 0, 385, 200), QRect(405, 210, 385, 390)},
         {QRect(400, 5, 2, 590), QRect(410, 205, 375, 2)}},
        {ltSplitBottom,
         {QRect(10, 0, 780, 100), QRect(10, 110, 570, 490), QRect(590, 110, 200, 490)},
         {QRect(10, 105, 780, 2), QRect(585, 110, 2, 490)}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SeparatorBounds(c.type, c.frames, 2), c.expected) << LayoutTypeNames()[c.type].toStdString();
        EXPECT_EQ(SeparatorCount(c.type), int(c.expected.size()));
    }
}

TEST(LayoutGeometry, PrintWidths)
{
    struct Case {
        TZynLayoutType type;
        int frames;
        int frame2Width;
        std::array<int, 3> widths;
    };
    const Case cases[] = {
        {ltFull, 1, 0, {770, 0, 0}},
        {ltTopBottom, 2, 0, {770, 770, 0}},
        {ltLeftRight, 2, 0, {380, 380, 0}},
        {ltSplitTop, 3, 0, {380, 380, 770}},
        {ltSplitLeft, 3, 0, {380, 380, 380}},
        {ltSplitRight, 3, 0, {380, 380, 380}},
        {ltSplitBottom, 3, 0, {770, 380, 380}},
        {ltSplitBottom, 3, 200, {770, 560, 200}},
        {ltSplitBottom, 3, 900, {770, 0, 760}},
        // Fewer frames than the type needs: nothing prints at any width.
        {ltSplitTop, 2, 0, {0, 0, 0}},
        {ltTopBottom, 1, 0, {0, 0, 0}},
    };
    for (const Case &c : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(FramePrintWidth(c.type, c.frames, i, c.frame2Width), c.widths[std::size_t(i)])
                << LayoutTypeNames()[c.type].toStdString() << " frames " << c.frames << " frame " << i;
    EXPECT_EQ(FramePrintWidth(ltSplitTop, 4, 3, 0), 0) << "a frame beyond those the type places";
}

TEST(Layout, ReadAndWritten)
{
    TZynProblem p;
    loadProblem(p, flowDocument("exercise", threeWindows, "<layout><frame window=\"a\"/></layout>", ""));
    EXPECT_EQ(p.LayoutManager->Type, ltTopBottom);
    EXPECT_EQ(savedLayout(p), QStringLiteral("<layout type=\"topbottom\"><frame window=\"A\"/></layout>"));

    loadProblem(p, flowDocument("exercise", threeWindows,
                                "<layout type=\"SplitBottom\"><frame window=\"A\" x=\"5\" y=\"6\" height=\"70%\" "
                                "minlines=\"3\"/><other/><frame window=\"B\"/><frame window=\"C\" width=\"250%\"/>"
                                "</layout>",
                                ""));
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
    EXPECT_EQ(p.LayoutManager->Type, ltSplitBottom);
    ASSERT_EQ(p.LayoutManager->GetFrameCount(), 3);
    const TZynFrame *a = p.LayoutManager->GetFrame(0);
    EXPECT_EQ(a->X, 5);
    EXPECT_EQ(a->Y, 6);
    EXPECT_EQ(a->Height, 70);
    EXPECT_EQ(a->MinHeight(12), 34);
    EXPECT_EQ(p.LayoutManager->GetFrame(1)->MinHeight(12), 70) << "0 lines means 6";
    EXPECT_EQ(p.LayoutManager->GetFrame(2)->Width, 250);
    EXPECT_EQ(savedLayout(p), QStringLiteral("<layout type=\"splitbottom\"><frame window=\"A\" minlines=\"3\"/>"
                                             "<frame window=\"B\"/><frame window=\"C\" width=\"250\"/></layout>"));
    EXPECT_EQ(p.LayoutManager->GetPrintWidth(QStringLiteral("c")), 250);
    EXPECT_EQ(p.LayoutManager->GetPrintWidth(QStringLiteral("B")), 510);
    EXPECT_EQ(p.LayoutManager->GetPrintWidth(QStringLiteral("Elsewhere")), 0);

    loadProblem(p, flowDocument("exercise", threeWindows, "<layout type=\"diagonal\"/>", ""));
    EXPECT_EQ(p.LayoutManager->Type, ltTopBottom);
}

TEST(Layout, AFrameOfAMissingWindowStopsTheLoad)
{
    TZynProblem p;
    EXPECT_THROW(loadProblem(p, flowDocument("exercise", threeWindows, "<layout><frame window=\"Nope\"/></layout>", "")),
                 TZynParseException);
    EXPECT_EQ(p.Messages, QStringList{"[Error] Window <Nope> referenced in layout section does not exist."});
    // A step is not a window.
    EXPECT_THROW(loadProblem(p, flowDocument("exercise", "<window name=\"W\"><step name=\"S\"/></window>",
                                             "<layout><frame window=\"S\"/></layout>", "")),
                 TZynParseException);
}

TEST(Layout, FramePanelsOnTheHostPanel)
{
    ShownProblem shown;
    TZynProblem &p = shown.problem;
    p.FrameSeparators = true;
    p.SeparatorWidth = 3;
    QByteArray longText;
    for (int i = 0; i < 80; ++i)
        longText += "<text>line</text>";
    shown.load(flowDocument("exercise",
                            "<window name=\"A\">" + namedStep("Short") + "<step name=\"Long\"><rvxml><document>" + longText
                                + "</document></rvxml></step></window><window name=\"B\"/>",
                            "<layout type=\"topbottom\"><frame window=\"A\"/><frame window=\"B\"/></layout>",
                            "<display step=\"Short\"/>"));
    TZynLayoutManager &layout = *p.LayoutManager;
    TZynFramePanel *top = layout.GetFrame(0)->FramePanel();
    TZynFramePanel *bottom = layout.GetFrame(1)->FramePanel();
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->parentWidget(), &shown.host);
    EXPECT_EQ(top->BevelWidth(), 0) << "separators instead of borders";
    EXPECT_EQ(layout.GetFramePanel(p.WindowManager->FindWindow(QStringLiteral("b"))), bottom);
    EXPECT_EQ(layout.CharWidth, 5);
    EXPECT_EQ(layout.LineHeight, 12);

    // The short step: frame 0 is as tall as its text.
    shown.next();
    layout.Arrange(&shown.host);
    const int h0 = top->ContentHeight();
    EXPECT_EQ(top->geometry(), QRect(10, 0, 580, h0));
    EXPECT_EQ(bottom->geometry(), QRect(10, h0 + 10, 580, 400 - h0 - 10));
    ASSERT_EQ(layout.Separators().size(), 1);
    EXPECT_EQ(layout.Separators()[0]->geometry(), QRect(10, h0 + 5, 580, 4));

    // A long text is capped, leaving frame 1 its minimum of 6 lines + 10, and
    // shows its scroll bar.
    p.ShowStep(QStringLiteral("Long"), QString(), false);
    layout.Arrange(&shown.host);
    EXPECT_EQ(top->geometry(), QRect(10, 0, 580, 400 - 70 - 20));
    EXPECT_EQ(bottom->geometry().top(), 320);
    EXPECT_TRUE(top->ScrollBarShown());
    EXPECT_FALSE(bottom->ScrollBarShown());

    // Building again replaces the panels; a reset empties them.
    layout.BuildPanels(&shown.host);
    EXPECT_NE(layout.GetFrame(0)->FramePanel(), nullptr);
    EXPECT_EQ(shown.host.findChildren<TZynFramePanel *>().size(), 2);
    EXPECT_EQ(layout.Separators().size(), 1);
    p.ShowStep(QStringLiteral("Short"), QString(), false);
    EXPECT_EQ(shown.frameText(0), QStringLiteral("Short"));
    layout.Reset();
    EXPECT_EQ(shown.frameText(0), QString());
}

TEST(Layout, AFrameMeasuredBeforeItIsShownShowsItsScrollBarInPlace)
{
    // A frame is measured and arranged while the panel is not on screen yet;
    // once shown, the bar of a text too long stands along the right of the
    // text, as high as it, and scrolls it.
    QByteArray longText;
    for (int i = 0; i < 80; ++i)
        longText += "<text>line</text>";
    ShownProblem shown;
    TZynProblem &p = shown.problem;
    shown.load(flowDocument("exercise",
                            "<window name=\"A\"><step name=\"Long\"><rvxml><document>" + longText
                                + "</document></rvxml></step></window><window name=\"B\"/>",
                            "<layout type=\"topbottom\"><frame window=\"A\"/><frame window=\"B\"/></layout>",
                            "<display step=\"Long\"/>"));
    shown.next();
    TZynLayoutManager &layout = *p.LayoutManager;
    layout.Arrange(&shown.host);
    TZynFramePanel *top = layout.GetFrame(0)->FramePanel();
    ASSERT_NE(top, nullptr);
    ASSERT_FALSE(top->isVisible());
    EXPECT_TRUE(top->ScrollBarShown());
    RichView &view = top->View();
    EXPECT_EQ(top->ContentHeight(), view.documentHeight() + 4);

    shown.host.show();
    QCoreApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect client(view.viewport()->mapTo(&view, QPoint()), view.viewport()->size());
    const QRect placed(bar->mapTo(&view, QPoint()), bar->size());
    EXPECT_EQ(client.topLeft(), QPoint(0, 0));
    EXPECT_EQ(client.height(), view.height());
    EXPECT_EQ(placed, QRect(client.right() + 1, 0, view.width() - client.width(), client.height()));
    EXPECT_GT(placed.width(), 0);
    EXPECT_EQ(bar->maximum(), view.documentHeight() - client.height());
    bar->setValue(bar->maximum());
    EXPECT_EQ(view.verticalPosition(), bar->maximum());
    shown.host.hide();
}

TEST(Layout, TheActiveFrameIsMarked)
{
    ShownProblem shown;
    TZynProblem &p = shown.problem;
    p.ShowInactiveBorder = false;
    shown.load(flowDocument("exercise", "<window name=\"A\"/><window name=\"B\"/>",
                            "<layout type=\"leftright\"><frame window=\"A\"/><frame window=\"B\"/></layout>", ""));
    TZynFramePanel *left = p.LayoutManager->GetFrame(0)->FramePanel();
    TZynFramePanel *right = p.LayoutManager->GetFrame(1)->FramePanel();
    EXPECT_EQ(left->BorderColor(), p.InActiveBorderColor) << "made with the inactive colour";
    auto *input = new QWidget(&right->View());
    p.LayoutManager->HighlightActive(input);
    EXPECT_EQ(right->BorderColor(), p.ActiveBorderColor);
    EXPECT_EQ(left->BorderColor(), fromQColor(left->palette().color(QPalette::Window))) << "no visible border";
    p.ShowInactiveBorder = true;
    p.LayoutManager->HighlightActive(nullptr);
    EXPECT_EQ(right->BorderColor(), p.InActiveBorderColor);
    EXPECT_EQ(left->BorderColor(), p.InActiveBorderColor);
}

TEST(Layout, LinksInAFrameReachTheProblem)
{
    ShownProblem shown;
    shown.load(flowDocument("exercise", "<window name=\"A\"/>", "<layout type=\"full\"><frame window=\"A\"/></layout>", ""));
    QStringList clicked;
    shown.problem.OnLinkClicked = [&clicked](TZynProblem *, const QString &Link, const QString &Text) {
        clicked.append(Link + QLatin1Char('|') + Text);
    };
    Q_EMIT shown.problem.LayoutManager->GetFrame(0)->FramePanel()->View().linkClicked(QStringLiteral("glossary"),
                                                                                      QStringLiteral("elasticity"));
    EXPECT_EQ(clicked, QStringList{"glossary|elasticity"});
}
