// The market-drawing exercise played through the player's composition root:
// the student draws on the page's graph with the drawing tools (synthetic
// clicks), labels the lines, Enter on the graph asks for the check, the
// rules grade the drawing in any order, and after the last try the drawing
// is frozen and the button shows right or wrong. Review data bring the
// drawing back into a fresh problem with the same verdict.
#include "GraphClearance.h"
#include "HostedExample.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObject.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/frmSDGrapher.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ZynEqControls.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

class Market : public HostedExample {
public:
    explicit Market(uint32_t seed) : HostedExample(QStringLiteral("supply-demand-drawing.xml"), seed) {}

    int var(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToDouble()); }
    TZynSDGrapher *grapher() { return dynamic_cast<TZynSDGrapher *>(p.FindObject(QStringLiteral("SDG1"))); }
    TZynXYGraphControl *graph()
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("MARKET")));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    TGraphManager *manager() { return graph() && graph()->Manager() ? graph()->Manager()->GraphManager() : nullptr; }
    TZynSDGrapherButton *button()
    {
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *b = dynamic_cast<TZynSDGrapherButton *>(w))
                return b;
        return nullptr;
    }
    QPoint pixel(double x, double y)
    {
        TZynXYGraphControl *g = graph();
        g->RenderIfNeeded();
        return {g->AxisX().ValueToPixel(x), g->AxisY().ValueToPixel(y)};
    }
    void click(double x, double y)
    {
        const QPoint at = pixel(x, y);
        QTest::mouseMove(graph(), at);
        QTest::mousePress(graph(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(graph(), Qt::LeftButton, {}, at);
    }
    // Draws with a tool of the palette (2 line, 6 point) and labels the object.
    void draw(int tool, std::initializer_list<std::pair<double, double>> points, const char *label = "")
    {
        manager()->SetTool(tool);
        for (const auto &[x, y] : points)
            click(x, y);
        IEditableGraphObject *made = manager()->GetSelectedObject();
        ASSERT_NE(made, nullptr);
        if (*label)
            made->SetLabelText(manager(), QLatin1String(label));
    }
    void drawRight(bool supplyFirst)
    {
        const int a = var("a"), c = var("c");
        if (supplyFirst)
            draw(2, {{0, double(c)}, {double(10 - c), 10}}, "S");
        draw(6, {{(a - c) / 2.0, (a + c) / 2.0}});
        draw(2, {{0, double(a)}, {double(a), 0}}, "D");
        if (!supplyFirst)
            draw(2, {{0, double(c)}, {double(10 - c), 10}}, "S");
    }
    // Two wrong drawings, each checked: the demand right, the supply falling,
    // the point off both, the second time elsewhere (the same drawing again
    // would not be checked again).
    void drawWrongTwice()
    {
        const int a = var("a");
        for (int attempt = 0; attempt < 2; ++attempt) {
            manager()->ClearObjects();
            draw(2, {{0, double(a)}, {double(a), 0}}, "D");
            draw(2, {{0, 9}, {9, 0}}, "S");
            draw(6, {{1.0 + attempt, 1}});
            pressEnter();
        }
    }
    void pressEnter()
    {
        graph()->setFocus();
        manager()->SetTool(1);
        manager()->SelectObject(nullptr);
        QTest::keyClick(graph(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

bool inked(const Bitmap32 &bitmap, QPoint at)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const TColor32 c = bitmap.Pixel(at.x() + dx, at.y() + dy);
            if (RedComponent(c) < 200 || GreenComponent(c) < 200 || BlueComponent(c) < 200)
                return true;
        }
    return false;
}

} // namespace

TEST(SDGrapherExample, DrawTheMarketInAnyOrderAndComeBackWithTheReview)
{
    Market t(7);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();
    const int a = t.var("a"), c = t.var("c");
    ASSERT_NE(t.grapher(), nullptr);
    ASSERT_NE(t.graph(), nullptr);
    ASSERT_NE(t.manager(), nullptr);
    // The student draws in the page: the button stands aside.
    ASSERT_NE(t.button(), nullptr);
    EXPECT_EQ(t.button()->size(), QSize(0, 0));
    EXPECT_TRUE(t.graph()->DrawingEnabled());
    EXPECT_EQ(t.p.GetActiveGraphControl(), t.graph());
    EXPECT_TRUE(t.grapher()->Empty());

    // A falling supply line: the supply rule's message, with the value of c
    // where its text places the variable.
    t.draw(2, {{0, double(a)}, {double(a), 0}}, "D");
    t.draw(2, {{0, 9}, {9, 0}}, "S");
    t.draw(6, {{(a - c) / 2.0, (a + c) / 2.0}});
    EXPECT_FALSE(t.grapher()->Empty());
    t.pressEnter();
    EXPECT_EQ(t.p.Run().State, waitinginput);
    ASSERT_FALSE(t.feedback.isEmpty());
    EXPECT_TRUE(t.feedback.last().contains(QStringLiteral("The supply line slopes upward and meets the price axis at P = %1.").arg(c)))
        << t.feedback.last().toStdString();
    EXPECT_FALSE(t.grapher()->IsCorrect());

    // Drawn again, supply first: right, the drawing frozen, a right face.
    t.p.StoreAnswers();
    t.manager()->ClearObjects();
    t.drawRight(true);
    const Bitmap32 &before = t.graph()->RenderIfNeeded();
    EXPECT_TRUE(inked(before, t.pixel(a / 2.0, a / 2.0))) << "the demand line";
    EXPECT_TRUE(inked(before, t.pixel(1, c + 1))) << "the supply line";
    EXPECT_TRUE(inked(before, t.pixel((a - c) / 2.0, (a + c) / 2.0))) << "the point's marker";
    EXPECT_FALSE(inked(before, t.pixel(8.5, 2.5)));
    t.pressEnter();
    EXPECT_EQ(t.p.Run().State, complete) << t.feedback.join(" | ").toStdString();
    EXPECT_TRUE(t.grapher()->IsCorrect());
    EXPECT_FALSE(t.graph()->DrawingEnabled());
    EXPECT_EQ(t.p.GetActiveGraphControl(), nullptr);
    EXPECT_EQ(t.manager()->GetObjectCount(), 0) << "the drawing is frozen, out of the tools' reach";
    const QPoint demand = t.pixel(a / 2.0, a / 2.0); // renders first
    EXPECT_TRUE(inked(t.graph()->RenderIfNeeded(), demand));
    ASSERT_NE(t.button(), nullptr);
    EXPECT_EQ(t.button()->Picture(), 2);
    EXPECT_EQ(t.button()->size(), QSize(29, 27));
    EXPECT_EQ(t.button()->baselineDescent(), 7);
    t.graph()->RenderIfNeeded().Image().save(QDir::temp().filePath(QStringLiteral("sdgrapher-frozen.png")));

    // Graded, the drawn objects carry the names of the grading: the next
    // step's graph marks the student's point E and shades the buyers'
    // surplus under the student's demand line.
    EXPECT_EQ(t.current(), QStringLiteral("Surplus"));
    auto *surplusGraph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("SURPLUS")));
    ASSERT_NE(surplusGraph, nullptr);
    TZynXYGraphControl *sg = surplusGraph->GetCurrentControl();
    ASSERT_TRUE(sg && t.host.isAncestorOf(sg));
    const double ex = (a - c) / 2.0, ey = (a + c) / 2.0;
    QStringList labels;
    for (int i = 0; i < sg->GetLabelCount(); ++i)
        labels.append(QStringLiteral("%1 %2,%3")
                          .arg(sg->GetLabel(i)->Text())
                          .arg(sg->GetLabel(i)->LocationX())
                          .arg(sg->GetLabel(i)->LocationY()));
    // D stands above the middle of the shaded stretch of the demand line,
    // clear of the axis title; E under its point.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("E %1,%2").arg(ex).arg(ey),
                                   QStringLiteral("D %1,%2").arg(ex / 2).arg((a + ey) / 2)}))
        << t.p.Log().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(sg->GetShapeCount(), 1);
    EXPECT_EQ(sg->GetShape(0)->GetPointCount(), 3);
    const Bitmap32 &shaded = sg->RenderIfNeeded();
    const QPoint inside(sg->AxisX().ValueToPixel(ex / 4), sg->AxisY().ValueToPixel(ey + (a - ey) / 4));
    const TColor32 surplus = shaded.Pixel(inside.x(), inside.y());
    EXPECT_GT(int(GreenComponent(surplus)), int(RedComponent(surplus)) + 40) << std::hex << surplus;
    // E is marked filled: a solid black dot, not a white ring.
    const TColor32 dot = shaded.Pixel(sg->AxisX().ValueToPixel(ex), sg->AxisY().ValueToPixel(ey));
    EXPECT_LT(RedComponent(dot) + GreenComponent(dot) + BlueComponent(dot), 150) << std::hex << dot;
    const QPoint outside(sg->AxisX().ValueToPixel(ex + 1), sg->AxisY().ValueToPixel(ey + 1));
    EXPECT_EQ(GreenComponent(shaded.Pixel(outside.x(), outside.y())), RedComponent(shaded.Pixel(outside.x(), outside.y())));
    shaded.Image().save(QDir::temp().filePath(QStringLiteral("sdgrapher-surplus.png")));
    // Shaded, and said so.
    const QString said = t.pageText();
    EXPECT_TRUE(said.contains(QStringLiteral("Your point E is the equilibrium, and shaded below is the buyers' surplus")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("did not pass"))) << said.toStdString();

    // The review data bring the drawing back with its verdict.
    Market again(12345);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.var("a"), a);
    ASSERT_EQ(again.grapher()->GetDrawnCount(), 3);
    const QPoint restored = again.pixel(a / 2.0, a / 2.0); // renders first
    EXPECT_TRUE(inked(again.graph()->RenderIfNeeded(), restored));
    TZynControlInfo info(nullptr, again.grapher(), nullptr, QString(), 0, 0);
    EXPECT_EQ(again.grapher()->CheckAnswer(info), zynRight);
}

TEST(SDGrapherExample, TwoWrongDrawingsEndWithTheCorrectAnswerBesideTheStudents)
{
    Market t(3);
    t.p.Display(&t.host);
    t.host.show();
    const int a = t.var("a");
    t.drawWrongTwice();
    EXPECT_EQ(t.p.Run().State, complete);
    EXPECT_FALSE(t.grapher()->IsCorrect());
    // The next step shades nothing and says so: no graph of the buyers'
    // surplus, and no sentence about a shaded one.
    EXPECT_EQ(t.current(), QStringLiteral("Surplus"));
    const QString said = t.pageText();
    EXPECT_TRUE(said.contains(QStringLiteral("Your drawing did not pass, so no buyers' surplus is shaded.")))
        << said.toStdString() << t.p.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("haded below"))) << said.toStdString();
    auto *surplusGraph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("SURPLUS")));
    ASSERT_NE(surplusGraph, nullptr);
    TZynXYGraphControl *sg = surplusGraph->GetCurrentControl();
    EXPECT_FALSE(sg && t.host.isAncestorOf(sg)) << "a graph with nothing shaded is shown";
    ASSERT_FALSE(t.feedback.isEmpty());
    EXPECT_TRUE(t.feedback.last().startsWith(QStringLiteral("Sorry, your answer is not correct.")))
        << t.feedback.join(" | ").toStdString();
    ASSERT_NE(t.button(), nullptr);
    EXPECT_EQ(t.button()->Picture(), 3);
    EXPECT_TRUE(t.button()->isVisible());
    // Hovering the button shows both answers, without taking the mouse.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(t.button(), &enter);
    TfrmSDGrapherHint *popup = t.button()->AnswerPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(popup->lblStatic1->text(), QStringLiteral("Correct answer:"));
    EXPECT_EQ(popup->lblStatic2->text(), QStringLiteral("Your answer:"));
    // The pixel comes from the layout of this render: render first.
    const Bitmap32 &answers = popup->OutputGraph->RenderIfNeeded();
    const QPoint demand(popup->OutputGraph->AxisX().ValueToPixel(a / 2.0),
                        popup->OutputGraph->AxisY().ValueToPixel(a / 2.0));
    EXPECT_TRUE(inked(answers, demand));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(t.button(), &leave);
    EXPECT_FALSE(popup->isVisible());
}

// The labels of the student's lines, drawn as the question asks (the
// demand line down to the quantity axis), keep off the axis title
// "Quantity" in every market the variables give.
TEST(SDGrapherExample, TheStudentsLabelsKeepOffTheQuantityTitle)
{
    std::set<int> demands;
    for (uint32_t seed = 1; seed < 40 && demands.size() < 2; ++seed) {
        Market t(seed);
        if (!demands.insert(t.var("a")).second)
            continue;
        SCOPED_TRACE(QStringLiteral("a=%1").arg(t.var("a")).toStdString());
        t.p.Display(&t.host);
        t.host.show();
        t.drawRight(true);
        TZynXYGraphControl *g = t.graph();
        ASSERT_NE(g, nullptr);
        // Where the title stands: what changes when its letters are written
        // the other way round (as wide: the layout stays).
        const QString title = g->AxisX().Title();
        ASSERT_EQ(title, QStringLiteral("Quantity"));
        const QImage with = g->RenderIfNeeded().Image().copy();
        QString reversed = title;
        std::reverse(reversed.begin(), reversed.end());
        g->AxisX().SetTitle(reversed);
        const Bitmap32 &other = g->RenderIfNeeded();
        QRect ink;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != other.Pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        g->AxisX().SetTitle(title);
        g->RenderIfNeeded();
        ASSERT_FALSE(ink.isEmpty());
        int labels = 0;
        for (int i = 0; i < g->GetPartCount(); ++i)
            if (auto *label = dynamic_cast<TGraphObjectLabel *>(g->GetPart(i)); label && label->Visible()) {
                ++labels;
                EXPECT_FALSE(label->TextRectAtAnchor().adjusted(-2, -2, 2, 2).intersects(ink))
                    << "\"" << label->Text().toStdString() << "\" at " << label->TextRectAtAnchor().x() << ","
                    << label->TextRectAtAnchor().y() << " and the title at " << ink.x() << "," << ink.y();
            }
        EXPECT_GE(labels, 2);
    }
    EXPECT_EQ(demands.size(), 2u);
}

// For every market the variables give, the labels of the buyers' surplus
// graph (D beside the shaded triangle's slope, E at the equilibrium) stand
// on clear paper: off the axis titles, the shading and each other; and the
// correct answer's D, shown after two wrong drawings, keeps off the axis
// title "Quantity".
TEST(SDGrapherExample, LabelsStandClearOfTheAxisTitlesForEveryMarket)
{
    std::set<std::pair<int, int>> markets;
    for (uint32_t seed = 1; seed < 60 && markets.size() < 4; ++seed) {
        int a = 0;
        {
        Market t(seed);
        t.p.Display(&t.host);
        t.host.show();
        a = t.var("a");
        const int c = t.var("c");
        if (!markets.insert({a, c}).second)
            continue;
        SCOPED_TRACE(QStringLiteral("a=%1 c=%2").arg(a).arg(c).toStdString());
        t.drawRight(true);
        t.pressEnter();
        ASSERT_EQ(t.current(), QStringLiteral("Surplus"));
        auto *surplusGraph = dynamic_cast<TZynXYGraph *>(t.p.FindObject(QStringLiteral("SURPLUS")));
        ASSERT_NE(surplusGraph, nullptr);
        TZynXYGraphControl *sg = surplusGraph->GetCurrentControl();
        ASSERT_NE(sg, nullptr);
        sg->RenderIfNeeded();
        ASSERT_EQ(sg->GetLabelCount(), 2);
        for (int i = 0; i < sg->GetLabelCount(); ++i) {
            TKivGraphLabel *label = sg->GetLabel(i);
            EXPECT_EQ(InkUnder(*sg, *label, label->TextRect()), QStringList()) << label->Text().toStdString();
        }

        }
        // Two wrong drawings: the correct answer, beside the student's,
        // labels its lines off the axis titles (the fine grid may cross them).
        SCOPED_TRACE(QStringLiteral("a=%1").arg(a).toStdString());
        Market w(seed);
        w.p.Display(&w.host);
        w.host.show();
        w.drawWrongTwice();
        ASSERT_NE(w.button(), nullptr);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w.button(), &enter);
        TfrmSDGrapherHint *popup = w.button()->AnswerPopup();
        ASSERT_NE(popup, nullptr);
        TKivCustomGraph &answers = *popup->OutputGraph;
        answers.RenderIfNeeded();
        int checked = 0;
        for (int i = 0; i < answers.GetPartCount(); ++i)
            if (auto *label = dynamic_cast<TGraphObjectLabel *>(answers.GetPart(i)); label && !label->Text().isEmpty()) {
                ++checked;
                EXPECT_EQ(InkUnder(answers, *label, label->TextRectAtAnchor(), 1, GridGrey), QStringList())
                    << label->Text().toStdString();
            }
        EXPECT_GE(checked, 2);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w.button(), &leave);
    }
    EXPECT_EQ(markets.size(), 4u);
}
