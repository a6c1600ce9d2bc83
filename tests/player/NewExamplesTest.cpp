// Examples of what no other example plays, through the player's composition
// root: a circle drawn as a parametric plot and a parabola on a graph in the
// calculator's style (every plot black), and a collection that shows one of
// two figures by a random variable. Each is read and answered as a student
// does, and its review data brings the same page back.
#include "HostedExample.h"
#include "equation/MarkupTestSupport.h"

#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynCollection.h"
#include "objects/figure/TextElement.h"
#include "objects/figure/ZynFigure.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool near(TColor32 Seen, TColor Wanted, int Tolerance = 60)
{
    const TColor32 w = Color32(Wanted);
    return std::abs(RedComponent(Seen) - RedComponent(w)) < Tolerance
           && std::abs(GreenComponent(Seen) - GreenComponent(w)) < Tolerance
           && std::abs(BlueComponent(Seen) - BlueComponent(w)) < Tolerance;
}

class Curves : public HostedExample {
public:
    explicit Curves(uint32_t Seed) : HostedExample(QStringLiteral("calculator-curves.xml"), Seed) {}
    int var(const char *Name) { return int(p.GetVariableValue(QLatin1String(Name)).ToDouble()); }
    TZynXYGraphControl *graph(const char *Name)
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(Name)));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    // Whether a pixel near (x, y) of the graph has the colour.
    bool drawnNear(TZynXYGraphControl &G, double X, double Y, TColor Colour, int Tolerance = 60)
    {
        const Bitmap32 &b = G.RenderIfNeeded();
        const int px = G.AxisX().ValueToPixel(X), py = G.AxisY().ValueToPixel(Y);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (near(b.Pixel(px + dx, py + dy), Colour, Tolerance))
                    return true;
        return false;
    }
};

} // namespace

TEST(NewExamples, AParametricCircleAndACalculatorScreenAnsweredAndRestored)
{
    Curves t(5);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    const int r = t.var("r"), c = t.var("c");
    TZynXYGraphControl *circle = t.graph("CIRCLE");
    TZynXYGraphControl *screen = t.graph("SCREEN");
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(screen, nullptr);
    // The circle of radius r passes through (r, 0), (0, r) and (-r, 0) in
    // blue, and not through the origin.
    for (const QPointF at : {QPointF(r, 0), QPointF(0, r), QPointF(-r, 0), QPointF(0, -r)})
        EXPECT_TRUE(t.drawnNear(*circle, at.x(), at.y(), clBlue)) << at.x() << "," << at.y();
    EXPECT_FALSE(t.drawnNear(*circle, r / 2.0, r / 2.0, clBlue));
    // The calculator's screen draws the red parabola in black.
    EXPECT_TRUE(t.drawnNear(*screen, 0, -c, clBlack));
    EXPECT_TRUE(t.drawnNear(*screen, 2, 4 - c, clBlack));
    EXPECT_FALSE(t.drawnNear(*screen, 0, -c, clRed, 40));
    EXPECT_LT(screen->height(), screen->width()) << "a screen, wider than high";

    t.typeInto(QStringLiteral("R1"), QString::number(r + 1));
    t.typeInto(QStringLiteral("Y1"), QString::number(-c));
    EXPECT_FALSE(t.check());
    t.typeInto(QStringLiteral("R1"), QString::number(r));
    EXPECT_TRUE(t.check());
    EXPECT_EQ(t.p.Run().State, complete);

    Curves again(999);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.var("r"), r);
    EXPECT_EQ(again.var("c"), c);
    EXPECT_EQ(again.p.Run().State, complete);
    EXPECT_TRUE(again.drawnNear(*again.graph("CIRCLE"), r, 0, clBlue));
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));
}

TEST(NewExamples, ACollectionShowsTheFigureItsVariableChooses)
{
    QSet<QString> shown;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        HostedExample t(QStringLiteral("figure-collection.xml"), seed);
        ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        const int shift = int(t.p.GetVariableValue(QStringLiteral("SHIFT")).ToDouble());
        auto *collection = t.one<TZynCollectionControl>();
        ASSERT_NE(collection, nullptr);
        ASSERT_NE(collection->HostedObject(), nullptr);
        const QString figure = collection->HostedObject()->Name();
        EXPECT_EQ(figure, shift == 1 ? QStringLiteral("RISE") : QStringLiteral("FALL"));
        auto *drawing = dynamic_cast<TFigureControl *>(collection->Hosted());
        ASSERT_NE(drawing, nullptr) << "the figure itself, not an error label";
        EXPECT_EQ(drawing->size(), QSize(260, 200));
        shown.insert(figure);
        t.typeInto(QStringLiteral("S1"), QString::number(3 - shift));
        EXPECT_FALSE(t.check());
        t.typeInto(QStringLiteral("S1"), QString::number(shift));
        EXPECT_TRUE(t.check());
    }
    EXPECT_EQ(shown.size(), 2) << "both figures come up";
}

// The package's formula, typeset as the math server gives it back (the
// text as written), reads as the text defines it: one-letter symbols that the
// sentence before it names, no function name or constant read out of a word.
TEST(NewExamples, ThePackagesFormulaIsTypesetAsItsTextDefinesIt)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package/exercise.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString exercise = QString::fromUtf8(f.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<mathimage name=\"RULE\" expr=\"([^\"]*)\"")).match(exercise);
    ASSERT_TRUE(m.hasMatch());
    auto doc = markupDocument();
    doc->SetText(m.captured(1));
    doc->GetMetrics();
    const QString typeset = describeNode(doc.get());
    EXPECT_FALSE(typeset.contains(QStringLiteral(":function"))) << typeset.toStdString();
    QSet<QChar> letters;
    for (const QRegularExpressionMatch &run : QRegularExpression(QStringLiteral("'([^']*)'")).globalMatch(typeset))
        for (const QChar c : run.captured(1))
            if (c.isLetter())
                letters.insert(c);
    EXPECT_EQ(letters, (QSet<QChar>{QLatin1Char('p'), QLatin1Char('c'), QLatin1Char('m')})) << typeset.toStdString();
    for (const char *defined : {"selling price p", "cost c", "markup m"})
        EXPECT_TRUE(exercise.contains(QLatin1String(defined))) << defined;
}

// The two figures carry the same words: which way demand moved is read from
// the curves, never from a title.
TEST(NewExamples, TheCollectionsFiguresSayTheSameWords)
{
    HostedExample t(QStringLiteral("figure-collection.xml"), 1);
    auto words = [&](const char *Name) {
        auto *figure = dynamic_cast<TZynFigure *>(t.p.FindObject(QLatin1String(Name)));
        EXPECT_NE(figure, nullptr) << Name;
        QStringList texts;
        if (figure)
            for (const auto &element : figure->Children())
                if (auto *text = dynamic_cast<TTextElement *>(element.get()))
                    texts << text->Text;
        texts.sort();
        return texts;
    };
    const QStringList rise = words("RISE");
    EXPECT_FALSE(rise.isEmpty());
    EXPECT_EQ(rise, words("FALL"));
}
