// The XY graph object on a problem built through the composition root: its
// element read and written, the control it builds (sizes, margins, fonts,
// axes, the components' parts), what it logs when an expression fails, and
// the plots, annotations and histogram as the student sees them.
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYGraphEditObject.h"
#include "graphobjects/ZynXYPlot.h"
#include "graphobjects/ZynXYPlotHistogram.h"
#include "objects/ZynVariable.h"
#include "platform/FontMetrics.h"
#include "player/ZynPlayerSetup.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QKeyEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds one problem with the names the documents refer to: variable A, whose constraint admits
// just 4, so that "~A" expands to 4, array D with 1, 2, 2, 3 and array H with 5, 7. The problem
// gets pointers to the metrics and the prompt, which are therefore declared before it and
// destroyed after it.
struct Graphs {
    explicit Graphs(const QByteArray &objects)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&fake);
        p.SetPrompt(&prompt);
        QByteArray doc = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                         "</constraint></var>"
                         "<array name=\"D\"><data expr=\"1\"/><data expr=\"2\"/><data expr=\"2\"/><data expr=\"3\"/></array>"
                         "<array name=\"H\"><data expr=\"5\"/><data expr=\"7\"/></array>" +
                         objects + "</objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
    }
    TZynXYGraph *graph(const char *name = "X1") { return dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(name))); }
    // Makes a new control on each call, so two calls for one graph give two separate controls. The
    // control has no parent and belongs to the caller. The metrics are set before the update, so
    // that whatever the update measures already comes from the fake font.
    std::unique_ptr<TZynXYGraphControl> build(const char *name = "X1")
    {
        TZynXYGraph *g = graph(name);
        EXPECT_NE(g, nullptr) << name;
        if (!g)
            return nullptr;
        std::unique_ptr<TZynXYGraphControl> c(dynamic_cast<TZynXYGraphControl *>(g->CreateControl(nullptr, {}, {})));
        c->SetMetrics(&fake);
        int shift = 0;
        g->UpdateControl(nullptr, c.get(), shift);
        return c;
    }
    // The object is dereferenced without a check, so the name has to be one that was loaded.
    QString written(const char *name = "X1") { return writtenElement(*p.FindObject(QLatin1String(name))); }
    // The debug lines without their times.
    QStringList log() const
    {
        QStringList lines;
        // Field 0 is the time and the text follows the first tab. Taking everything from field 1
        // on keeps later tabs in the message, and a line without a tab would come out empty.
        for (const QString &l : p.Log())
            lines.append(l.section(QLatin1Char('\t'), 1));
        return lines;
    }

    FakeFontMetrics fake;
    RecordingPrompt prompt;
    TZynProblem p;
};

template <class T>
std::vector<T *> partsOf(TKivCustomGraph &g)
{
    std::vector<T *> found;
    for (int i = 0; i < g.GetPartCount(); ++i)
        if (auto *t = dynamic_cast<T *>(g.GetPart(i)))
            found.push_back(t);
    return found;
}

} // namespace

TEST(XYGraphObject, AnEmptyElementGivesTheReadDefaultsAndWritesBothColumns)
{
    Graphs g("<xygraph name=\"X1\"/>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *x = g.graph();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Size, TZynXYGraphSize::Small);
    EXPECT_FALSE(x->TitleOnTop);
    EXPECT_EQ(x->ZoomButton, TZynZoomCorner::NorthEast);
    // The axes keep the values of a new graph: the X title below, the Y
    // axis's enlarged label spacing 2, which only the Y axis writes outside
    // the enlarged group.
    EXPECT_EQ(g.written(), QStringLiteral(
                               "<xygraph name=\"X1\" title=\"\" xminarrow=\"0\" xmaxarrow=\"0\" yminarrow=\"0\" "
                               "ymaxarrow=\"0\"><xaxis title=\"\" min=\"0\" max=\"10\" tickspacing=\"2\" below=\"1\"/>"
                               "<yaxis labelspacingenlarged=\"2\" title=\"\" min=\"0\" max=\"10\" tickspacing=\"2\"/>"
                               "</xygraph>"));
    auto c = g.build();
    EXPECT_EQ(c->size(), QSize(105, 105));
    EXPECT_TRUE(c->Isotropic());
    EXPECT_EQ(c->TitlePosition(), tpBottom);
    EXPECT_EQ(c->AxisX().Minimum(), 0);
    EXPECT_EQ(c->AxisX().Maximum(), 10);
    EXPECT_EQ(c->AxisX().TickSpacing(), 2);
    EXPECT_EQ(c->AxisX().LabelSpacing(), -1);
    ASSERT_NE(c->EnlargeButton, nullptr);
    EXPECT_EQ(c->EnlargeButton->toolTip(), QStringLiteral("Click to enlarge graph"));
    // Left edge plus width equals the control's width of 105, so the button is flush with the
    // right side, as the north-east corner asks.
    EXPECT_EQ(c->EnlargeButton->x() + c->EnlargeButton->width(), 105);
}

TEST(XYGraphObject, AFullDocumentReadsBackAsWritten)
{
    // One graph that uses nearly every element, with a few bad parts mixed in: a plot of unknown
    // type, a tick without a value, a link to a plot that does not exist and a step that is no
    // number. The name "gone" is used for both the dead link and the blank tick, so one search of
    // the output covers the two.
    const QByteArray doc =
        "<xygraph name=\"X1\" grid=\"1\" size=\"custom\" width=\"300\" height=\"200\" style=\"ti82\" titlepos=\"top\" "
        "title=\"T ~A\" anisotropic=\"1\" zoombtn=\"South-West\" graphlinks=\"X2,X3\" xminarrow=\"1\" xmaxarrow=\"0\" "
        "yminarrow=\"0\" ymaxarrow=\"1\" hidexticks=\"1\">"
        "<xaxis labelspacing=\"1\" title=\"q\" min=\"-~A\" max=\"~A*2\" tickspacing=\"1\" format=\"#.00\" "
        "location=\"min\" enlargedticks=\"1\" labelspacingenlarged=\"3\" tickspacingenlarged=\"0.5\" "
        "hideticksenlarged=\"1\"/><yaxis title=\"p\" min=\"0\" max=\"20\" tickspacing=\"5\" vertical=\"1\" "
        "labelorigin=\"max\"/>"
        "<plot label=\"f\" title=\"curve\" type=\"function\" fx=\"x^2\" min=\"0\" max=\"2\" customlimits=\"1\" "
        "linecolor=\"clRed\" linestyle=\"Dashed\" arrowend=\"1\"><interaction xaxis=\"1\" plotlinks=\"gone,f.yx\"><param varname=\"A\" min=\"0\" max=\"~A*2\" "
        "inc=\"0.5\"/></interaction></plot>"
        "<plot type=\"linear\" a=\"1\" b=\"2\" c=\"~A\" hide=\"1\" shiftcolor=\"clBlue\"/>"
        "<plot type=\"data\" symbols=\"Square\" drawlines=\"1\" symbolsize=\"4\"><data><pt x=\"1\" y=\"2\"/><pt x=\"\" y=\"\"/>"
        "<pt x=\"3\" y=\"\"/></data></plot>"
        "<plot type=\"normal\" mu=\"5\" sd=\"1\" x1value=\"6\" x1format=\"#.0\"><mumarker showline=\"1\" labeltick=\"1\" "
        "offset=\"3\" linecolor=\"clGreen\" linestyle=\"Dotted\"/></plot>"
        "<plot type=\"histogram\" dataarray=\"D\" dataset=\"1\" showhistogram=\"1\"><data><pt x=\"0\" y=\"2\" "
        "fillcolor=\"clYellow\" linecolor=\"clBlack\" datalabel=\"low\"/></data></plot>"
        "<plot type=\"bogus\"/>"
        "<label x=\"1\" y=\"2\" text=\"P\" symbols=\"Diamond\" units=\"xtick\" formula=\"1\" plotint1=\"a\"/>"
        "<region x=\"1\" y=\"\" color=\"clAqua\" xoff=\"3\"/>"
        "<shape fillcolor=\"clNone\" condexpr=\"@1.x &gt; 0\" condfillcolor=\"clRed\"><data><pt x=\"0\" y=\"0\"/>"
        "<pt x=\"1\" y=\"1\"/></data></shape>"
        "<datagraph numbersets=\"3\"><xseries arrayname=\"D\" min=\"0\" max=\"4\" inc=\"1\"/>"
        "<yseries arrayname=\"H\" min=\"-0.5\" max=\"1e3\" inc=\"bad\" format=\"#.0\"/></datagraph>"
        "<xtick value=\"2.5\" label=\"mid\" type=\"major\" align=\"Left\" hidegrid=\"1\"/><xtick value=\"\" label=\"gone\"/>"
        "<ytick value=\"7\" format=\"#.0\"/>"
        "<drawobjects><object type=\"circle\" useexpr=\"1\" label=\"c\" color=\"clRed\"><point x=\"1\" y=\"~A\"/>"
        "<point x=\"2\" y=\"~A\"/></object></drawobjects></xygraph>";
    // The message list is compared whole, so the unknown plot type, the blank tick and the dead
    // link must load without a message.
    Graphs g(doc);
    // The series' step that is no number is read as none, and told.
    ASSERT_EQ(g.p.Messages, QStringList{QStringLiteral(
                                "[Warning] X1 datagraph yseries inc: \"bad\" is not a number; it is taken as not given")})
        << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *x = g.graph();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->PlotCount(), 5); // the unknown type is skipped
    // The tick without a value still counts as an object of the graph. It is dropped when the
    // element is written, not when it is read.
    EXPECT_EQ(x->XTickCount(), 2);
    const QString first = g.written();
    // The tick without a value and the link to a missing plot are not
    // written; kept children come back.
    EXPECT_FALSE(first.contains(QStringLiteral("gone")));
    EXPECT_TRUE(first.contains(QStringLiteral("<Interaction xaxis=\"1\" plotlinks=\"f.yx\"><Param varname=\"A\" "
                                              "min=\"0\" max=\"~A*2\" inc=\"0.5\"/></Interaction>")))
        << first.toStdString();
    // Numbers of the data graph are written in plain form: "1e3" comes back as 1000 and the
    // unreadable "bad" as 0.
    EXPECT_TRUE(first.contains(QStringLiteral("<datagraph numbersets=\"3\"><XSeries arrayname=\"D\" min=\"0\" "
                                              "max=\"4\" inc=\"1\"/><YSeries arrayname=\"H\" min=\"-0.5\" "
                                              "max=\"1000\" inc=\"0\" format=\"#.0\"/></datagraph>")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<drawobjects><object type=\"circle\" useexpr=\"1\" label=\"c\" "
                                              "color=\"clRed\"><point x=\"1\" y=\"~A\"/><point x=\"2\" y=\"~A\"/>"
                                              "</object></drawobjects>")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("titlepos=\"top\"")));
    // The empty y is read as 0 and written as such, and yoff is written although the document did
    // not give it.
    EXPECT_TRUE(first.contains(QStringLiteral("<region x=\"1\" y=\"0\" color=\"clAqua\" xoff=\"3\" yoff=\"0\"/>")))
        << first.toStdString();

    // The second writing is compared with the first and not with the document, since reading
    // already normalises names and numbers. Equal texts show that a further round of reading and
    // writing changes nothing.
    Graphs again("<xygraph name=\"X0\"/>" + first.toUtf8());
    EXPECT_EQ(again.written(), first);
}

// A symbol marked filled is filled with the author's "symbolbg", or, without
// one, with its own colour: a solid mark, not a white ring. A white the
// author gave stays white and is written back.
TEST(XYGraphObject, AFilledSymbolWithoutAFillOfItsOwnIsSolid)
{
    // The plots and labels cover the cases: filled without a background, filled with white, filled
    // with another colour, and not filled. The first takes the symbol's own colour, the next two
    // keep what was given, and the last is not filled at all.
    Graphs g("<xygraph name=\"X1\"><plot type=\"data\" symbols=\"Square\" fillsymbol=\"1\" symbolcolor=\"clRed\">"
             "<data><pt x=\"1\" y=\"1\"/></data></plot>"
             "<plot type=\"data\" symbols=\"Square\" fillsymbol=\"1\" symbolcolor=\"clRed\" symbolbg=\"clWhite\">"
             "<data><pt x=\"1\" y=\"1\"/></data></plot>"
             "<label x=\"1\" y=\"1\" symbols=\"Circle\" fillsymbol=\"1\" symbolcolor=\"clBlue\"/>"
             "<label x=\"1\" y=\"1\" symbols=\"Circle\" fillsymbol=\"1\" symbolbg=\"clWhite\"/>"
             "<label x=\"1\" y=\"1\" symbols=\"Circle\" fillsymbol=\"1\" symbolbg=\"clLime\"/>"
             "<label x=\"1\" y=\"1\" symbols=\"Circle\" symbolcolor=\"clBlue\"/></xygraph>");
    auto c = g.build();
    ASSERT_EQ(c->GetPlotCount(), 2);
    auto *solid = dynamic_cast<TKivGraphScatter *>(c->GetPlot(0));
    auto *white = dynamic_cast<TKivGraphScatter *>(c->GetPlot(1));
    ASSERT_TRUE(solid && white);
    EXPECT_EQ(solid->SymbolBackground(), TColor(clRed));
    EXPECT_EQ(white->SymbolBackground(), TColor(clWhite));
    ASSERT_EQ(c->GetLabelCount(), 4);
    EXPECT_EQ(c->GetLabel(0)->SymbolBackground(), TColor(clBlue));
    EXPECT_EQ(c->GetLabel(1)->SymbolBackground(), TColor(clWhite));
    EXPECT_EQ(c->GetLabel(2)->SymbolBackground(), TColor(clLime));
    EXPECT_FALSE(c->GetLabel(3)->FillSymbol());
    const QString written = g.written();
    EXPECT_EQ(written.count(QStringLiteral("symbolbg=\"clWhite\"")), 2) << written.toStdString();
    // Two whites and one lime make three. The background derived from the symbol's colour is not
    // written, so it is worked out again after a reload.
    EXPECT_EQ(written.count(QStringLiteral("symbolbg=")), 3) << written.toStdString();
}

TEST(XYGraphObject, TheTitleIsAboveOnlyForTop)
{
    // The value is matched without regard to case. An unknown word means the title is below, and
    // is not written back, just as if the attribute had been left out.
    const std::pair<const char *, bool> cases[] = {
        {" titlepos=\"Top\"", true}, {" titlepos=\"bottom\"", false}, {" titlepos=\"abc\"", false}, {"", false}};
    for (const auto &[attr, top] : cases) {
        Graphs g(QByteArray("<xygraph name=\"X1\"") + attr + "/>");
        EXPECT_EQ(g.graph()->TitleOnTop, top) << attr;
        EXPECT_EQ(g.written().contains(QStringLiteral("titlepos")), top) << attr;
    }
}

TEST(XYGraphObject, CustomSizesStayWithinBoundsAndOtherSizesIgnoreThem)
{
    // X1's width of 100000 is cut to 4096 and its height of 2 raised to 16, with one message for
    // each. X2 has a named size, so its width is ignored without a message. X3 asks for a custom
    // size but gives none and gets 230 by 230.
    Graphs g("<xygraph name=\"X1\" size=\"custom\" width=\"100000\" height=\"2\"/>"
             "<xygraph name=\"X2\" size=\"large\" width=\"300\"/><xygraph name=\"X3\" size=\"custom\"/>");
    EXPECT_EQ(g.graph("X1")->ControlSize(), QSize(4096, 16));
    ASSERT_EQ(g.p.Messages.size(), 2);
    EXPECT_TRUE(g.p.Messages[0].startsWith(QStringLiteral("[Warning] ")));
    EXPECT_EQ(g.graph("X2")->ControlSize(), QSize(230, 230));
    EXPECT_EQ(g.graph("X3")->ControlSize(), QSize(230, 230));
}

TEST(XYGraphObject, ComponentsDescribeThemselves)
{
    Graphs g("<xygraph name=\"X1\"><plot type=\"function\" fx=\"x+1\"/><plot type=\"parametric\" xt=\"t\" yt=\"2t\"/>"
             "<plot type=\"linear\" a=\"1\" b=\"-2\" c=\"3\"/><plot type=\"normal\" mu=\"0\" sd=\"1\"/>"
             "<plot type=\"histogram\"/><plot type=\"histogram\" dataarray=\"D\"/>"
             "<plot type=\"data\"><data><pt x=\"10000000000\" y=\"2000000000\"/><pt x=\"3000000000\" y=\"4000000000\"/>"
             "<pt x=\"5\" y=\"6\"/></data></plot>"
             "<label text=\"P\" x=\"1\" y=\"2\"/><region x=\"3\" y=\"4\"/></xygraph>");
    TZynXYGraph *x = g.graph();
    // One text for each plot, in document order. The loop below runs to PlotCount, so a plot added
    // to the document needs an entry here, or the loop reads past the end of the array. The large
    // coordinates are beyond 32 bits and have to come out in full, and a data plot names its first
    // two points and ends in dots.
    const QString expected[] = {"f(x)=x+1",
                                "x(t)=t, y(t)=2t",
                                "(1)x+(-2)y=3",
                                "Normal Curve - mu=0 sd=1",
                                "Histogram: <data array not defined>",
                                "Histogram: D",
                                "{10000000000, 2000000000}, {3000000000, 4000000000}..."};
    for (int i = 0; i < x->PlotCount(); ++i)
        EXPECT_EQ(x->Plots(i)->GetDescription(), expected[i]);
    EXPECT_EQ(x->Labels(0)->GetDescription(), QStringLiteral("P at {1,2}"));
    // A region has no text of its own and is described by its colour, which is clRed when none is
    // given.
    EXPECT_EQ(x->Regions(0)->GetDescription(), QStringLiteral("clRed at {3,4}"));
}

TEST(XYGraphObject, BuildsTheNormalAndTheCalculatorStyle)
{
    // Both graphs carry much the same parts, so that what differs below comes from the style: X1
    // has none, X2 has "ti82".
    Graphs g("<xygraph name=\"X1\" size=\"large\" title=\"Market ~A\" grid=\"1\" xmaxarrow=\"1\">"
             "<xaxis title=\"Q\" min=\"0\" max=\"~A*2\" tickspacing=\"2\"/><yaxis title=\"P\" min=\"-1\" max=\"9\"/>"
             "<plot type=\"function\" fx=\"x\" linecolor=\"clRed\"/><label x=\"1\" y=\"1\" text=\"a\" labelcolor=\"clBlue\"/>"
             "<region x=\"1\" y=\"1\" color=\"clLime\"/><shape fillcolor=\"clRed\"><data><pt x=\"0\" y=\"0\"/>"
             "<pt x=\"1\" y=\"0\"/><pt x=\"1\" y=\"1\"/></data></shape></xygraph>"
             "<xygraph name=\"X2\" size=\"large\" style=\"ti82\" title=\"Screen\" xmaxarrow=\"1\" xminarrow=\"1\">"
             "<xaxis title=\"Q\"/><plot type=\"function\" fx=\"x\" linecolor=\"clRed\"/>"
             "<label x=\"1\" y=\"1\" text=\"a\" labelcolor=\"clBlue\"/><region x=\"1\" y=\"1\" color=\"clLime\"/>"
             "<shape fillcolor=\"clRed\"><data><pt x=\"0\" y=\"0\"/><pt x=\"1\" y=\"0\"/><pt x=\"1\" y=\"1\"/></data>"
             "</shape></xygraph>");
    auto normal = g.build("X1");
    EXPECT_EQ(normal->size(), QSize(230, 230));
    EXPECT_EQ(normal->MarginLeft(), 17);
    EXPECT_EQ(normal->MarginBottom(), 17);
    EXPECT_FALSE(normal->ShowOutline());
    EXPECT_TRUE(normal->ShowGrid());
    EXPECT_EQ(normal->GridColor(), TColor(0xCCCCCC));
    EXPECT_EQ(normal->AxisX().Color(), TColor(0x404040));
    EXPECT_EQ(normal->Title(), QStringLiteral("Market 4"));
    EXPECT_EQ(normal->AxisX().Title(), QStringLiteral("Q"));
    // The Y title is held by the alternate Y axis even though that axis is not visible, so hiding
    // the axis must not clear its title.
    EXPECT_EQ(normal->AltAxisY().Title(), QStringLiteral("P"));
    EXPECT_FALSE(normal->AltAxisY().Visible());
    // The limit is an expression: "~A*2" with A = 4 gives 8.
    EXPECT_EQ(normal->AxisX().Maximum(), 8);
    EXPECT_EQ(normal->AxisY().Minimum(), -1);
    EXPECT_TRUE(normal->AxisX().ShowMaxArrow());
    EXPECT_EQ(normal->AxisX().TickStyle(), tkNormal);
    EXPECT_EQ(normal->TitleFont().Size, 10);
    EXPECT_EQ(normal->AxisX().TitleFont().Size, 9);
    ASSERT_EQ(normal->GetPlotCount(), 1);
    EXPECT_EQ(normal->GetPlot(0)->Color(), TColor(clRed));
    ASSERT_EQ(normal->GetLabelCount(), 1);
    EXPECT_EQ(normal->GetLabel(0)->GetFont().Color, TColor(clBlue));
    EXPECT_EQ(normal->GetRegion(0)->Color(), TColor(clLime));

    auto ti82 = g.build("X2");
    // The same size "large" gives 230 by 140 in this style instead of a square.
    EXPECT_EQ(ti82->size(), QSize(230, 140));
    EXPECT_EQ(ti82->MarginLeft(), 6);
    EXPECT_EQ(ti82->MarginTop(), 15);
    EXPECT_EQ(ti82->MarginRight(), 15);
    EXPECT_EQ(ti82->MarginBottom(), 2);
    EXPECT_TRUE(ti82->ShowOutline());
    EXPECT_EQ(ti82->OutlineColor(), TColor(clBlack));
    EXPECT_FALSE(ti82->Isotropic());
    // The document gives X2 the axis title "Q" and both X arrows. The calculator style drops them,
    // so the empty title and the missing arrow are the style's doing and not a lack of input.
    EXPECT_TRUE(ti82->AxisX().Title().isEmpty());
    EXPECT_EQ(ti82->AxisX().LabelSpacing(), 0);
    EXPECT_EQ(ti82->AxisX().LabelFont().Name, QStringLiteral("Courier New"));
    EXPECT_EQ(ti82->AxisX().TickStyle(), tkInverted);
    EXPECT_EQ(ti82->AltAxisY().TickStyle(), tkNormal);
    EXPECT_FALSE(ti82->AxisX().ShowMaxArrow());
    // Plots, labels and regions turn black; shapes keep their colours.
    EXPECT_EQ(ti82->GetPlot(0)->Color(), TColor(0));
    EXPECT_EQ(ti82->GetLabel(0)->GetFont().Color, TColor(0));
    EXPECT_EQ(ti82->GetRegion(0)->Color(), TColor(0));
    EXPECT_EQ(ti82->GetShape(0)->FillColor(), Color32(clRed));
    // The outline frames the plot area in black.
    const Bitmap32 &b = ti82->RenderIfNeeded();
    // The pixel is taken halfway along the top edge of PlotRect, away from the corners and from
    // the axis at the left.
    EXPECT_EQ(b.Pixel((ti82->PlotRect.Left + ti82->PlotRect.Right) / 2, ti82->PlotRect.Top), clBlack32);
}

TEST(XYGraphObject, InvisiblePlotsBoundRegionsAndTheBuildKeepsItsOrder)
{
    // X1 has hidden parts and no region, X2 a hidden plot and a region. A hidden plot is handed to
    // the control just when there is a region it can bound, and then as an invisible part. A
    // hidden label is left out.
    Graphs g("<xygraph name=\"X1\"><plot type=\"function\" fx=\"1\" hide=\"1\"/><plot type=\"function\" fx=\"2\"/>"
             "<label x=\"1\" y=\"1\" text=\"a\" hide=\"1\"/><label x=\"1\" y=\"1\" text=\"b\"/></xygraph>"
             "<xygraph name=\"X2\"><plot type=\"function\" fx=\"1\" hide=\"1\"/><region x=\"1\" y=\"0.5\"/></xygraph>");
    auto noRegion = g.build("X1");
    ASSERT_EQ(noRegion->GetPlotCount(), 1);
    ASSERT_EQ(noRegion->GetLabelCount(), 1);
    EXPECT_EQ(noRegion->GetLabel(0)->Text(), QStringLiteral("b"));
    auto withRegion = g.build("X2");
    ASSERT_EQ(withRegion->GetPlotCount(), 1);
    EXPECT_FALSE(withRegion->GetPlot(0)->Visible());
    // Building again gives the same parts.
    int shift = 0;
    // The same control is updated a second time. The counts stay at 1 because an update replaces
    // the parts of the previous one and does not add to them.
    g.graph("X2")->UpdateControl(nullptr, withRegion.get(), shift);
    EXPECT_EQ(withRegion->GetPlotCount(), 1);
    EXPECT_EQ(withRegion->GetRegionCount(), 1);
}

TEST(XYGraphObject, FailuresAreLoggedAndTheGraphIsStillShown)
{
    // Each part fails in its own way: an unfinished expression, an open bracket, a division by
    // zero, a reference to a missing object and a function of the wrong variable. The good label
    // between them shows that one failure does not stop the rest.
    Graphs g("<xygraph name=\"X1\"><xaxis min=\"3+\" max=\"10\"/>"
             "<label x=\"(\" y=\"1\" text=\"Lbl\"/><label x=\"1\" y=\"1\" text=\"ok\"/>"
             "<region x=\"1/0\" y=\"1\"/><shape condexpr=\"1\"><data><pt x=\"@P.x\" y=\"1\"/></data></shape>"
             "<plot type=\"function\" fx=\"y+1\"/></xygraph>");
    auto c = g.build();
    // The limit that failed leaves the axis at its default minimum of 0.
    EXPECT_EQ(c->AxisX().Minimum(), 0);
    const QStringList log = g.log();
    const int at = int(log.indexOf(QStringLiteral("Error in object X1 setting xmin")));
    ASSERT_GE(at, 0) << log.join('\n').toStdString();
    // A failure is logged as two lines, first what was being set and then the error itself, so the
    // reason is looked up at the index after the first line.
    EXPECT_TRUE(log[at + 1].startsWith(QStringLiteral("Error in expression"))) << log[at + 1].toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Error creating graph label <Lbl> for graph X1.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error creating graph region <clRed at {1/0,1}> for graph X1.")))
        << log.join('\n').toStdString();
    // A shape with an undefined point is left out silently.
    EXPECT_EQ(c->GetShapeCount(), 0);
    ASSERT_EQ(c->GetLabelCount(), 1);
    EXPECT_EQ(c->GetLabel(0)->Text(), QStringLiteral("ok"));
    // The function of y draws nothing: the parse refuses the name.
    auto *f = dynamic_cast<TZynXYPlotFunc *>(g.graph()->Plots(0));
    TKivGraphPt p;
    // CalcPoint reports a bad expression by returning false, while calling Parse directly throws.
    // Drawing relies on the first, and the second is used here to read the message.
    EXPECT_FALSE(f->CalcPoint(p, 1));
    try {
        f->Fx.Parse();
        ADD_FAILURE();
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Invalid variable name: y. Expression must be a function of x.")))
            << e.message().toStdString();
    }
    // Create returns an owner of the base type. It is released so that a pointer of the derived
    // type can take over the ownership on the next line.
    auto *param = dynamic_cast<TZynXYPlotParam *>(TZynXYPlot::Create(QStringLiteral("parametric"), g.graph()).release());
    std::unique_ptr<TZynXYPlotParam> owned(param);
    // A parametric plot is a function of t, so x is refused here just as y was refused for a
    // function of x.
    param->Xt.SetText(QStringLiteral("x"));
    EXPECT_THROW(param->Xt.Parse(), TarnwellError);
    param->Xt.SetText(QStringLiteral("2t"));
    param->Yt.SetText(QStringLiteral("t^2"));
    ASSERT_TRUE(param->CalcPoint(p, 3));
    // At t = 3, "2t" is read as a product and gives 6, and t^2 gives 9.
    EXPECT_EQ(p.X, 6);
    EXPECT_EQ(p.Y, 9);
}

TEST(XYGraphObject, LinearPlotsAreFunctionsOfXOrOfY)
{
    // The line is ax + by = c. With b = 0 it can only be solved for x, and with a = 0 only for y.
    // Equal coefficients give a function of y: x + y = 3 at y = 1 gives x = 2. For x + 4y = 8 it
    // is a function of x, and x = 4 gives y = 1.
    const struct {
        const char *a, *b, *c;
        bool ofY;
        double at, value;
    } cases[] = {{"0", "2", "4", false, 7, 2}, {"2", "0", "4", true, 7, 2}, {"1", "1", "3", true, 1, 2},
                 {"1", "4", "8", false, 4, 1}};
    for (const auto &c : cases) {
        Graphs g(QByteArray("<xygraph name=\"X1\"><plot type=\"linear\" a=\"") + c.a + "\" b=\"" + c.b + "\" c=\"" + c.c +
                 "\"/></xygraph>");
        auto control = g.build();
        auto *part = dynamic_cast<TKivGraphFunction *>(control->GetPlot(0));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->FunctionType(), c.ofY ? ftFofY : ftFofX) << c.a << c.b;
        TKivGraphPt p;
        ASSERT_TRUE(part->GetValue(c.at, p));
        // For a function of y the argument is the Y value, so the computed value is found in X.
        EXPECT_DOUBLE_EQ(c.ofY ? p.X : p.Y, c.value);
    }
    Graphs g("<xygraph name=\"X1\"><xaxis min=\"0\" max=\"10\"/><plot type=\"linear\" a=\"0\" b=\"0\" c=\"1\"/>"
             "<plot type=\"linear\" a=\"1\" b=\"4\" c=\"8\"/></xygraph>");
    TKivGraphPt p1, p2;
    // With a and b both 0 there is no line, and the call reports that by returning false.
    EXPECT_FALSE(dynamic_cast<TZynXYPlotLinear *>(g.graph()->Plots(0))->GetEndPoints(p1, p2));
    // The ends are taken at the X axis limits: x + 4y = 8 gives y = 2 at x = 0 and y = -0.5 at x =
    // 10. The second lies below the Y axis range and is not clipped.
    ASSERT_TRUE(dynamic_cast<TZynXYPlotLinear *>(g.graph()->Plots(1))->GetEndPoints(p1, p2));
    EXPECT_EQ(p1.X, 0);
    EXPECT_EQ(p1.Y, 2);
    EXPECT_EQ(p2.X, 10);
    EXPECT_EQ(p2.Y, -0.5);
}

// A plot's references are expanded once a render, not for every sample: a
// render after a value changed, of the same control or of another control
// of the graph, draws the new value.
TEST(XYGraphObject, EachRenderDrawsTheValuesOfItsTime)
{
    const QByteArray graph = "<xygraph name=\"X1\"><xaxis min=\"-5\" max=\"5\"/><yaxis min=\"-5\" max=\"5\"/>"
                             "<plot type=\"function\" fx=\"x*~A/4\"/><plot type=\"parametric\" xt=\"~A*cos(t)\" "
                             "yt=\"sin(t)\" min=\"0\" max=\"6.3\"/></xygraph>";
    // Every image has the same size, so images of different controls can be compared. Changed
    // makes the control draw anew instead of keeping its last picture, and copy takes the pixels
    // out, so a later render cannot alter an image already kept.
    auto render = [](TZynXYGraphControl &c) {
        c.resize(160, 160);
        c.Changed();
        return c.RenderIfNeeded().Image().copy();
    };
    // Sets the variable without updating any control, so a new value can reach the picture only
    // through the render itself.
    auto setA = [](Graphs &g, int Value) {
        dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("A")))->SetValue(Variant(Value));
    };
    Graphs changed(graph);
    auto first = changed.build(), second = changed.build();
    ASSERT_TRUE(first && second);
    const QImage before = render(*first);
    setA(changed, 1);
    // A separate problem in which A was 1 before its control was built gives the reference
    // picture.
    Graphs fresh(graph);
    setA(fresh, 1);
    auto alone = fresh.build();
    ASSERT_TRUE(alone);
    const QImage expected = render(*alone);
    // Guards the comparisons below: if A had no effect on the picture, they would hold even with
    // stale values.
    EXPECT_NE(before, expected);
    // The second control has not rendered yet, while the first has already drawn with A = 4, so
    // the two checks cover a control without and with an earlier render.
    EXPECT_EQ(render(*second), expected);
    EXPECT_EQ(render(*first), expected);
    setA(changed, 4);
    EXPECT_EQ(render(*second), before);
}

TEST(XYGraphObject, DataPointsLeaveGapsSpreadArraysAndAreReadAtX)
{
    // The first plot has five point elements, which become seven points: one plain, one gap for
    // the empty x, three from the pair of arrays, and one gap each for the division by zero and
    // for the array matched with a single number.
    Graphs g("<xygraph name=\"X1\"><plot type=\"data\" label=\"d\"><data><pt x=\"0\" y=\"1\"/><pt x=\"\" y=\"5\"/>"
             "<pt x=\"[1,2,3]\" y=\"[4,5,6]\"/><pt x=\"1/0\" y=\"1\"/><pt x=\"[1,2]\" y=\"1\"/></data></plot>"
             "<plot type=\"data\" label=\"v\"><data><pt x=\"0\" y=\"0\"/><pt x=\"2\" y=\"4\"/><pt x=\"4\" y=\"0\"/></data>"
             "</plot></xygraph>");
    auto *d = dynamic_cast<TZynXYPlotData *>(g.graph()->Plots(0));
    // A point that fails, or has an array in one coordinate only, is one gap.
    ASSERT_EQ(d->EvaluatedCount(), 7);
    EXPECT_TRUE(std::isnan(d->EvaluatedPoints(6).X));
    EXPECT_TRUE(std::isnan(d->EvaluatedPoints(1).X));
    // The arrays spread over indexes 2 to 4, element by element, so index 4 is (3, 6).
    EXPECT_EQ(d->EvaluatedPoints(4).X, 3);
    EXPECT_EQ(d->EvaluatedPoints(4).Y, 6);
    EXPECT_TRUE(std::isnan(d->EvaluatedPoints(5).Y));
    auto c = g.build();
    auto *scatter = dynamic_cast<TKivGraphScatter *>(c->GetPlot(0));
    TKivGraphPt p;
    EXPECT_TRUE(scatter->GetDataValue(0, p));
    EXPECT_FALSE(scatter->GetDataValue(1, p));

    auto *v = dynamic_cast<TZynXYPlotData *>(g.graph()->Plots(1));
    // The plot rises from (0,0) to (2,4) and falls to (4,0). At x = 1 the value is interpolated to
    // 2. At x = 2 two segments meet and their shared point is returned once. At x = 5 the plot has
    // ended, so the list is empty.
    const std::pair<double, std::vector<double>> at[] = {{2, {4}}, {4, {0}}, {1, {2}}, {0, {0}}, {5, {}}};
    for (const auto &[x, ys] : at) {
        std::vector<TKivGraphPt> points;
        v->GetPointsAtX(false, points, x);
        ASSERT_EQ(points.size(), ys.size()) << x;
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_EQ(points[i].Y, ys[i]) << x;
    }
    std::vector<TKivGraphPt> points;
    // The line y = 2 cuts the rising segment at x = 1 and the falling one at x = 3.
    v->GetPointsAtY(false, points, 2);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].X, 1);
    EXPECT_EQ(points[1].X, 3);
}

TEST(XYGraphObject, HistogramsCountTheArrayIntoTheirBars)
{
    const QByteArray bars = "<data><pt x=\"0\" y=\"2\" fillcolor=\"clTeal\" linecolor=\"clBlack\"/>"
                            "<pt x=\"4\" y=\"2\" fillcolor=\"clTeal\" linecolor=\"clBlack\" datalabel=\"hi ~A\"/></data>";
    Graphs g("<xygraph name=\"X1\"><plot type=\"histogram\" dataarray=\"D\" dataset=\"1\" showhistogram=\"1\">" + bars +
             "</plot></xygraph><xygraph name=\"X2\"><plot type=\"histogram\" dataarray=\"D\" dataset=\"1\" relative=\"1\">" +
             bars + "</plot></xygraph><xygraph name=\"X3\"><plot type=\"histogram\" dataarray=\"H\">" +
             "<data><pt x=\"0\" y=\"1\" fillcolor=\"clRed\" linecolor=\"clBlack\"/><pt x=\"1\" y=\"2\" fillcolor=\"clRed\" "
             "linecolor=\"clBlack\"/><pt x=\"2\" y=\"3\" fillcolor=\"clRed\" linecolor=\"clBlack\"/></data></plot></xygraph>");
    std::vector<double> l, r, h;
    // All calls fill the same three vectors, so the edges in l and r belong to the graph asked for
    // last. The heights are returned as a copy.
    auto heights = [&](const char *name) {
        dynamic_cast<TZynXYPlotHistogram *>(g.graph(name)->Plots(0))->ComputeBars(l, r, h);
        return h;
    };
    // D is 1, 2, 2, 3 and the second bar runs from 2 to 4. The 1 falls in the first bar and the
    // other three in the second, so a value on the border counts in the bar that starts there.
    EXPECT_EQ(heights("X1"), (std::vector<double>{1, 3}));
    EXPECT_EQ(l[1], 2);
    EXPECT_EQ(r[1], 4);
    // Relative heights are the counts divided by the four elements: 1/4 and 3/4.
    EXPECT_EQ(heights("X2"), (std::vector<double>{0.25, 0.75}));
    // Heights given: the third bar has no element.
    EXPECT_EQ(heights("X3"), (std::vector<double>{5, 7, 0}));

    // The bar's box is filled in its colour and framed; the data label is a
    // tick at the bar's centre.
    auto c = g.build("X1");
    const Bitmap32 &b = c->RenderIfNeeded();
    // The second bar is looked at: from 2 to 4 across and from 0 up to its count of 3. Pixel rows
    // grow downwards, so top - 3 further down is a point above the bar.
    const int left = c->AxisX().ValueToPixel(2), right = c->AxisX().ValueToPixel(4);
    const int top = c->AxisY().ValueToPixel(3), bottom = c->AxisY().ValueToPixel(0);
    EXPECT_EQ(b.Pixel((left + right) / 2, (top + bottom) / 2), Color32(clTeal));
    EXPECT_EQ(b.Pixel((left + right) / 2, top), clBlack32);
    EXPECT_EQ(b.Pixel(left, (top + bottom) / 2), clBlack32);
    EXPECT_EQ(b.Pixel((left + right) / 2, top - 3), clWhite32);
    const TKivGraphTickList &ticks = c->AxisX().TickList();
    bool found = false;
    // The label's place is the middle of the bar, (2 + 4) / 2 = 3, and its text is expanded like a
    // title: "hi ~A" becomes "hi 4".
    for (int i = 0; i < ticks.Count(); ++i)
        found |= ticks.Items(i).Value == 3 && ticks.Items(i).Text == QStringLiteral("hi 4");
    EXPECT_TRUE(found);
}

TEST(XYGraphObject, AHistogramThatCannotBeDrawnLeavesTheRestOfTheGraph)
{
    Graphs g("<xygraph name=\"X1\"><plot type=\"histogram\" dataarray=\"A\" showhistogram=\"1\"><data>"
             "<pt x=\"0\" y=\"1\" fillcolor=\"notacolour\"/></data></plot><plot type=\"function\" fx=\"5\" "
             "linecolor=\"clRed\"/></xygraph>"
             "<xygraph name=\"X2\"><plot type=\"histogram\" dataarray=\"D\" dataset=\"1\" showpolygon=\"1\" "
             "linecolor=\"clBlue\"><data><pt x=\"0\" y=\"1\" fillcolor=\"clTeal\" linecolor=\"clBlack\"/><pt x=\"\" y=\"\"/>"
             "<pt x=\"2\" y=\"4\" fillcolor=\"clTeal\" linecolor=\"clBlack\"/></data></plot></xygraph>");
    // The malformed colour takes the default with a warning; the graph loads.
    ASSERT_NE(g.graph(), nullptr);
    // The first bar gives two warnings, one for the bad colour and one for the line colour that is
    // missing and so read as empty. More messages may follow, which is why this asks for at least
    // two and the errors are filtered out below.
    ASSERT_GE(g.p.Messages.size(), 2) << g.p.Messages.join('\n').toStdString();
    EXPECT_EQ(g.p.Messages[0], QStringLiteral("[Warning] Histogram bar fillcolor \"notacolour\" is not a colour; clTeal is used."));
    EXPECT_EQ(g.p.Messages[1], QStringLiteral("[Warning] Histogram bar linecolor \"\" is not a colour; clBlack is used."));
    // A is a variable, not an array: the load says so, and says nothing else.
    QStringList errors;
    for (const QString &m : g.p.Messages)
        if (!m.startsWith(QStringLiteral("[Warning] ")))
            errors.append(m);
    EXPECT_EQ(errors, QStringList{QStringLiteral("[Error] X1 plot 1 dataarray: \"A\" names no array of the problem")});
    auto *bar = dynamic_cast<TZynXYPlotHistogram *>(g.graph()->Plots(0))->Bars(0);
    EXPECT_EQ(bar->FillColor, TColor(clTeal));
    EXPECT_EQ(bar->LineColor, TColor(clBlack));
    auto c = g.build();
    const Bitmap32 &b = c->RenderIfNeeded();
    const TColor32 line = b.Pixel(c->AxisX().ValueToPixel(3), c->AxisY().ValueToPixel(5));
    // White has full red as well, so the red alone would prove nothing. Green below 255 tells the
    // line from the background, and still holds if the line's edge is blended.
    EXPECT_EQ(RedComponent(line), 255);
    EXPECT_LT(GreenComponent(line), 255);

    // The polygon joins the first and the third bar tops over the empty bar.
    auto p = g.build("X2");
    const Bitmap32 &pb = p->RenderIfNeeded();
    EXPECT_NE(pb.Pixel(p->AxisX().ValueToPixel(1.75), p->AxisY().ValueToPixel(1.75)), clWhite32);
}

TEST(XYGraphObject, LabelsSitAtCrossingsAndOnTheAxes)
{
    // Plot s runs along y = x and plot d along x + y = 8, so they cross at (4, 4). The label names
    // its plot "S" while the plot is "s", so plot names are matched without regard to case.
    Graphs g("<xygraph name=\"X1\"><plot type=\"data\" label=\"s\"><data><pt x=\"0\" y=\"0\"/><pt x=\"10\" y=\"10\"/>"
             "</data></plot><plot type=\"data\" label=\"d\"><data><pt x=\"0\" y=\"8\"/><pt x=\"8\" y=\"0\"/></data></plot>"
             "<plot type=\"function\" label=\"f\" fx=\"x\"/>"
             "<label units=\"intersect\" plotint1=\"S\" plotint2=\"d\" text=\"E\" symbols=\"Circle\"/>"
             "<label units=\"intersect\" plotint1=\"s\" plotint2=\"f\" text=\"none\"/>"
             "<label units=\"xtick\" x=\"5\" y=\"4\" text=\"T\"/><label x=\"(2,3)\" y=\"(2,3)\" text=\"pair\"/></xygraph>");
    TKivGraphPt p;
    g.graph()->FindIntersection(QStringLiteral("s"), QStringLiteral("d"), p);
    EXPECT_NEAR(p.X, 4, 1e-9);
    EXPECT_NEAR(p.Y, 4, 1e-9);
    auto c = g.build();
    // Four labels are given and three are built. The one for s and f is left out, as both run
    // along y = x and have no single crossing, so the labels after it move up one index.
    ASSERT_EQ(c->GetLabelCount(), 3);
    EXPECT_EQ(c->GetLabel(0)->Text(), QStringLiteral("E"));
    EXPECT_NEAR(c->GetLabel(0)->LocationX(), 4, 1e-9);
    EXPECT_EQ(c->GetLabel(0)->Symbol(), grCircle);
    EXPECT_EQ(c->GetLabel(1)->LocationUnits(), XAxis);
    EXPECT_EQ(c->GetLabel(1)->LocationX(), 5);
    // For a label in xtick units the y of 4 is no position. It is added to the default margin as a
    // distance from the axis.
    EXPECT_EQ(c->GetLabel(1)->LabelMargin(), TKivGraphLabel().LabelMargin() + 4);
    // A pair stands in both attributes. The x takes its first part and the y its second, which
    // gives (2, 3).
    EXPECT_EQ(c->GetLabel(2)->LocationX(), 2);
    EXPECT_EQ(c->GetLabel(2)->LocationY(), 3);
}

TEST(XYGraphObject, ShapesTakePairsArraysConditionsAndTheirOwnPoints)
{
    // The four shapes cover a pair written in x alone, arrays of unequal length, a condition that
    // holds and one that does not.
    Graphs g("<xygraph name=\"X1\">"
             "<shape linecolor=\"clBlue\" fillcolor=\"clNone\"><data><pt x=\"(1,2)\" y=\"\"/><pt x=\"3\" y=\"4\"/></data></shape>"
             "<shape><data><pt x=\"[1,2,3]\" y=\"[1,2]\"/></data></shape>"
             "<shape fillcolor=\"clRed\" condfillcolor=\"clGreen\" condexpr=\"~A = 4\">"
             "<data><pt x=\"1\" y=\"2\"/><pt x=\"3\" y=\"4\"/><pt x=\"3\" y=\"0\"/></data></shape>"
             "<shape fillcolor=\"clRed\" condfillcolor=\"clGreen\" condexpr=\"~A &gt; 5\">"
             "<data><pt x=\"1\" y=\"1\"/><pt x=\"2\" y=\"1\"/><pt x=\"2\" y=\"2\"/></data></shape></xygraph>");
    TZynXYShape *pair = g.graph()->Shapes(0);
    EXPECT_EQ(pair->EvaluatedPoint(0).X, 1);
    EXPECT_EQ(pair->EvaluatedPoint(0).Y, 2);
    // Arrays of three and two elements still give three points, the last without a partner. That
    // shape is then not built, so the control holds three shapes, and its index 1 is the third of
    // the document.
    EXPECT_EQ(g.graph()->Shapes(1)->EvaluatedCount(), 3);
    auto c = g.build();
    ASSERT_EQ(c->GetShapeCount(), 3) << g.log().join('\n').toStdString();
    EXPECT_FALSE(c->GetShape(0)->Filled());
    EXPECT_TRUE(c->GetShape(0)->Outlined());
    EXPECT_EQ(c->GetShape(0)->LineColor(), Color32(clBlue));
    EXPECT_EQ(c->GetShape(1)->GetPoint(1).Y, 4);
    // A is 4, so "~A = 4" holds and the conditional colour is used. "~A > 5" does not, and the
    // next shape keeps its ordinary red.
    EXPECT_EQ(c->GetShape(1)->FillColor(), Color32(clGreen));
    EXPECT_EQ(c->GetShape(2)->FillColor(), Color32(clRed));
    // A shape without colours is outlined and filled in black.
    EXPECT_EQ(c->GetShape(2)->LineColor(), Color32(TColor(0)));
}

TEST(XYGraphObject, ARegionUnderTheNormalCurveIsBoundedByItsBaseline)
{
    // The region starts at (-0.5, 0.1), left of the marker line at 0 and under the curve, whose
    // height there is about 0.35.
    Graphs g("<xygraph name=\"X1\" size=\"xlarge\" anisotropic=\"1\"><xaxis min=\"-4\" max=\"4\"/>"
             "<yaxis min=\"-0.1\" max=\"0.5\" tickspacing=\"0.1\"/>"
             "<plot type=\"normal\" mu=\"0\" sd=\"1\" linecolor=\"clBlue\"><mumarker showline=\"1\" labeltick=\"1\"/></plot>"
             "<region x=\"-0.5\" y=\"0.1\" color=\"clYellow\"/></xygraph>");
    auto c = g.build();
    // The baseline, the curve and the marker line.
    EXPECT_EQ(c->GetPlotCount(), 3);
    const Bitmap32 &b = c->RenderIfNeeded();
    auto at = [&](double x, double y) { return b.Pixel(c->AxisX().ValueToPixel(x), c->AxisY().ValueToPixel(y)); };
    EXPECT_EQ(at(-0.5, 0.1), Color32(clYellow));
    // The curve is about 0.13 high at -1.5, so 0.05 is still under it and the fill has to reach
    // that far. At -2 it is about 0.05 high, which puts 0.3 well above it.
    EXPECT_EQ(at(-1.5, 0.05), Color32(clYellow));
    // Above the curve and below the baseline stay white.
    EXPECT_EQ(at(-2, 0.3), clWhite32);
    EXPECT_EQ(at(-2, -0.05), clWhite32);
    ASSERT_EQ(c->GetLabelCount(), 1);
    EXPECT_EQ(c->GetLabel(0)->Text(), QStringLiteral("&mu;"));
}

namespace {

// A manager of one test: records what the control asks.
class RecordingManager : public TZynGraphDrawingManager {
public:
    int ToolIndex() const override { return Tool; }
    void SetTool(int Index) override { Tool = Index; }
    void ApplySnapMode() override { ++Snaps; }
    bool ReadOnly() const override { return FReadOnly; }
    // Counts the call even when the value stays the same, which lets the test see that the control
    // sets it again.
    void SetReadOnly(bool V) override
    {
        FReadOnly = V;
        ++ReadOnlySets;
    }
    TGraphManager *GraphManager() override { return nullptr; }
    int Tool = 0, Snaps = 0, ReadOnlySets = 0;
    bool FReadOnly = false;
};

// Reports itself hidden, so a count above 0 would mean the control updated a palette nobody can
// see.
class HiddenPalette : public TZynGraphPaletteView {
public:
    bool IsVisible() const override { return false; }
    void UpdateButtons() override { ++Updates; }
    int Updates = 0;
};

} // namespace

TEST(XYGraphControl, RemindsDrawsAndPassesKeysAsAsked)
{
    // The maker is swapped for just the construction of this control, which is when the manager is
    // made. The earlier maker comes back from the call and is put in place again right after, so
    // other tests are not affected.
    auto installed =
        SetGraphManagerMaker([](TZynXYGraphControl &) { return std::make_unique<RecordingManager>(); });
    TZynXYGraphControl control;
    SetGraphManagerMaker(std::move(installed));
    auto &manager = *static_cast<RecordingManager *>(control.Manager());
    RecordingPrompt prompt;
    control.MessagePrompt = &prompt;
    // A child of the control that lives on the stack. It is declared after the control and so
    // destroyed before it. The other way round, the control would delete a widget it did not
    // allocate.
    QWidget button(&control);
    control.EnlargeButton = &button;

    // A click before drawing is enabled gives no reminder. Once it is enabled and the tool is
    // still 0, each click gives one.
    control.DoGraphClick(1, 1);
    EXPECT_TRUE(prompt.texts.isEmpty());
    control.SetDrawingEnabled(true);
    EXPECT_TRUE(button.isHidden());
    EXPECT_TRUE(manager.ReadOnly() == false);
    EXPECT_EQ(manager.Snaps, 1);
    control.DoGraphClick(1, 1);
    control.DoGraphClick(2, 2);
    EXPECT_EQ(prompt.texts, (QStringList{"Select a tool from the palette.", "Select a tool from the palette."}));
    int hooked = 0;
    // With a hook set, the click goes to the hook and the reminder is not shown, so the prompt
    // still holds the two earlier texts.
    control.OnGraphClickHook = [&](TZynXYGraphControl &, double, double) { ++hooked; };
    control.DoGraphClick(1, 1);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(prompt.texts.size(), 2);
    control.OnGraphClickHook = nullptr;

    // The same value changes nothing but sets ReadOnly again.
    manager.Tool = 3;
    const int sets = manager.ReadOnlySets;
    control.SetDrawingEnabled(true);
    EXPECT_EQ(manager.ReadOnlySets, sets + 1);
    EXPECT_EQ(manager.Tool, 3);
    control.SetDrawingEnabled(false);
    EXPECT_EQ(manager.Tool, 0);
    EXPECT_FALSE(button.isHidden());
    EXPECT_TRUE(manager.ReadOnly());

    // A hidden palette is passed over; the change is still relayed.
    HiddenPalette palette;
    control.Palette = &palette;
    int changes = 0;
    control.OnDrawingChanged = [&](TZynGraphDrawingManager &) { ++changes; };
    // Raised here as the manager would raise it. The control has connected itself to it and passes
    // the change on through OnDrawingChanged.
    manager.OnSelectionChanged(manager);
    EXPECT_EQ(palette.Updates, 0);
    EXPECT_EQ(changes, 1);

    // Enter is consumed only with OnEnterKey.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&control, &plain);
    // An event left unaccepted goes on to the parent widget, so Enter keeps its usual meaning in
    // the window when the control has no use for it.
    EXPECT_FALSE(plain.isAccepted());
    int entered = 0;
    control.OnEnterKey = [&](TZynXYGraphControl &) { ++entered; };
    // A new event is sent because the accepted state is kept in the event object.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(entered, 1);
}

TEST(XYGraphControl, WithoutAManagerNothingCanBeDrawn)
{
    // Without a maker the control is still built, but has no manager. Switching drawing on and off
    // must then do without one.
    auto installed = SetGraphManagerMaker(nullptr);
    TZynXYGraphControl control;
    SetGraphManagerMaker(std::move(installed));
    EXPECT_EQ(control.Manager(), nullptr);
    control.SetDrawingEnabled(true);
    control.SetDrawingEnabled(false);
    EXPECT_FALSE(control.DrawingEnabled());
}

TEST(XYGraphObject, TheEnlargeWindowShowsTheGraphLargerAndClosesWithOK)
{
    Graphs g("<xygraph name=\"X1\" size=\"medium\" title=\"Big\"><plot type=\"function\" fx=\"x\"/></xygraph>");
    auto c = g.build();
    int shown = 0, ok = 0;
    g.graph()->OnZoomFormShow = [&](QWidget &) { ++shown; };
    g.graph()->OnZoomFormOK = [&](QWidget &) { ++ok; };
    QString title;
    int plots = -1;
    // Stands in for the student while the window is open: it looks at the graph inside, then
    // presses the default button. Title and plot count are copied out, because the window's
    // control is not kept for the checks after the click.
    g.prompt.AnswerModal = [&](PromptWindow &w) {
        auto *graph = w.Widget()->findChild<TZynXYGraphControl *>();
        title = graph->Title();
        plots = graph->GetPlotCount();
        EXPECT_TRUE(graph->InEnlargeWindow);
        EXPECT_EQ(graph->EnlargeButton, nullptr);
        EXPECT_GE(graph->minimumWidth(), 350);
        w.Trigger(w.Default());
        return w.Result();
    };
    static_cast<QAbstractButton *>(c->EnlargeButton.data())->click();
    EXPECT_EQ(title, QStringLiteral("Big"));
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ok, 1);
    // A grapher that works on the graph turns double clicks off.
    g.graph()->ZoomDisabled = true;
    // The handler is still there and is called, so it is the flag that keeps the window shut, and
    // the count stays at 1.
    c->OnDblClick(*c);
    EXPECT_EQ(shown, 1);

    // The calculator screen keeps its ratio at a width of 350.
    Graphs screen("<xygraph name=\"X1\" size=\"large\" style=\"ti82\"/>");
    auto s = screen.build();
    QSize minimum;
    screen.prompt.AnswerModal = [&](PromptWindow &w) {
        minimum = w.Widget()->findChild<TZynXYGraphControl *>()->minimumSize();
        w.Trigger(w.Default());
        return w.Result();
    };
    s->OnDblClick(*s);
    // The large calculator screen is 230 by 140, so at a width of 350 the height is 350 * 140 /
    // 230 = 213.
    EXPECT_EQ(minimum, QSize(350, 213));
}

TEST(XYGraphObject, APrintedGraphHasItsOwnControlWithoutEnlargeButton)
{
    Graphs g("<xygraph name=\"X1\" zoombtn=\"South-West\" title=\"t\"/><xygraph name=\"X2\" zoombtn=\"None\"/>");
    auto page = g.build();
    ASSERT_NE(page->EnlargeButton, nullptr);
    // South-West with the title below: the title is indented by the button.
    EXPECT_EQ(page->EnlargeButton->x(), 0);
    EXPECT_EQ(page->EnlargeButton->y() + page->EnlargeButton->height(), page->height());
    // The flag decides both what a build makes and which control the graph calls current. The
    // printed control is kept beside the page's and does not replace it, so clearing the flag
    // brings the page's control back.
    g.p.Printing = true;
    auto printed = g.build();
    EXPECT_EQ(g.graph()->GetCurrentControl(), printed.get());
    EXPECT_EQ(printed->EnlargeButton, nullptr);
    EXPECT_EQ(printed->OnDblClick, nullptr);
    g.p.Printing = false;
    EXPECT_EQ(g.graph()->GetCurrentControl(), page.get());
    auto none = g.build("X2");
    EXPECT_EQ(none->EnlargeButton, nullptr);
    // A freed control is forgotten.
    page.reset();
    // The printed control still exists at this point, but with printing off it is not offered in
    // place of the freed one.
    EXPECT_EQ(g.graph()->GetCurrentControl(), nullptr);
}

TEST(XYGraphObject, InPreviewTheGraphIsSavedAsGifOrCopied)
{
    Graphs g("<xygraph name=\"X1\" size=\"small\"><plot type=\"function\" fx=\"x\" linecolor=\"clRed\"/>"
             "<region x=\"8\" y=\"2\" color=\"clAqua\"/></xygraph>");
    auto page = g.build();
    EXPECT_FALSE(page->OnGraphRightClick);
    g.p.Preview = true;
    int shift = 0;
    // Preview was set after the control was built, so another update is needed to install the
    // right click handler.
    g.graph()->UpdateControl(nullptr, page.get(), shift);
    EXPECT_TRUE(page->OnGraphRightClick);

    // Cancelled: nothing is written.
    EXPECT_FALSE(g.graph()->SaveGifImage(*page));
    ASSERT_EQ(g.prompt.saveRequests.size(), 1);
    EXPECT_EQ(g.prompt.saveRequests[0].Title, QStringLiteral("Save Graph as GIF image"));
    EXPECT_EQ(g.prompt.saveRequests[0].Filter, QStringLiteral("GIF Image|*.gif"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("graph.gif"));
    g.prompt.savePaths = {file};
    ASSERT_TRUE(g.graph()->SaveGifImage(*page));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both GIF signatures, GIF87a and GIF89a, begin with these four characters.
    EXPECT_TRUE(f.read(6).startsWith("GIF8"));
    // The few colours of a graph come back exactly.
    const QImage back(file);
    ASSERT_FALSE(back.isNull());
    const Bitmap32 &b = page->RenderIfNeeded();
    const QPoint region(page->AxisX().ValueToPixel(8), page->AxisY().ValueToPixel(2));
    // The point (8, 2) is where the region starts, below the line y = x, so it has the region's
    // colour. The mask removes the alpha byte and leaves red, green and blue to compare.
    EXPECT_EQ(back.pixel(region) & 0xFFFFFFu, b.Pixel(region.x(), region.y()) & 0xFFFFFFu);
    // A folder that does not exist is an error the user is told.
    g.prompt.savePaths = {dir.filePath(QStringLiteral("no/such/graph.gif"))};
    EXPECT_FALSE(g.graph()->SaveGifImage(*page));
    EXPECT_EQ(g.prompt.kinds.last(), PromptKind::Error);

    g.graph()->CopyToClipboard(*page);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), page->size());
}

TEST(XYGraphObject, SymbolSizesAndOffsetsStayWithinBounds)
{
    // Three values are out of bounds when read and give one message each. The y of 10^300 is an
    // expression evaluated at the build, so it is not among the three, and its limit shows up as
    // the label's margin.
    Graphs g("<xygraph name=\"X1\"><label x=\"1\" y=\"1\" text=\"a\" size=\"2000000000\"/>"
             "<label units=\"xtick\" x=\"1\" y=\"10^300\" text=\"b\"/><region x=\"1\" y=\"1\" xoff=\"-2147483648\"/>"
             "<plot type=\"data\" symbolsize=\"-5\"><data><pt x=\"1\" y=\"1\"/></data></plot></xygraph>");
    EXPECT_EQ(g.p.Messages.size(), 3) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *x = g.graph();
    EXPECT_EQ(x->Labels(0)->SymbolSize, XYMaxSymbolSize);
    // The offset given is the smallest 32-bit integer, which has no positive counterpart of that
    // size. It is limited to the negative bound, so the sign is kept.
    EXPECT_EQ(x->Regions(0)->XOff, -XYMaxOffset);
    EXPECT_EQ(dynamic_cast<TZynXYPlotData *>(x->Plots(0))->SymbolSize, 0);
    auto c = g.build();
    ASSERT_EQ(c->GetLabelCount(), 2);
    EXPECT_EQ(c->GetLabel(1)->LabelMargin(), TKivGraphLabel().LabelMargin() + XYMaxOffset);
    c->RenderIfNeeded();
}

TEST(XYGraphObject, DrawnObjectsAreTheAuthorsOnEveryBuild)
{
    Graphs g("<xygraph name=\"X1\"><drawobjects>"
             "<object type=\"line\" useexpr=\"1\" label=\"L\"><point x=\"1\" y=\"1\"/><point x=\"~A\" y=\"3\"/></object>"
             "<object type=\"point\" useexpr=\"1\"><point x=\"2\" y=\"~A\"/></object>"
             "<object type=\"polyline\"><point x=\"0\" y=\"0\"/></object><object type=\"spiral\"/>"
             "</drawobjects></xygraph>");
    EXPECT_EQ(g.p.Messages,
              (QStringList{"[Warning] Graph X1: a drawn object of type \"polyline\" cannot be shown; it is left out.",
                           "[Warning] Graph X1: a drawn object of type \"spiral\" cannot be shown; it is left out."}));
    ASSERT_EQ(g.graph()->DrawObjectCount(), 2);
    // The records measure against the graph's axes.
    EXPECT_DOUBLE_EQ(g.graph()->DrawObjects(0)->NormX(5), 0.5);

    auto c = g.build();
    ASSERT_TRUE(c->Manager());
    TGraphManager *m = c->Manager()->GraphManager();
    ASSERT_NE(m, nullptr);
    // The author's objects and the line's label, none of them the student's.
    auto authors = [&c] {
        std::vector<IEditableGraphObject *> found;
        for (int i = 0; i < c->GetPartCount(); ++i)
            if (IEditableGraphObject *o = AsGraphObject(c->GetPart(i)))
                found.push_back(o);
        return found;
    };
    const std::vector<IEditableGraphObject *> shown = authors();
    // The line, its label and the point make three, the label being a part of its own.
    ASSERT_EQ(shown.size(), 3u);
    for (IEditableGraphObject *o : shown)
        EXPECT_EQ(o->GetComponent()->Tag, 0);
    EXPECT_EQ(m->GetObjectCount(), 0);
    EXPECT_EQ(m->ToolIndex(), 1);
    IEditableGraphObject *line = shown[0];
    ASSERT_EQ(line->GetKind(), int(gokLine));
    // The second point's x is "~A", so it is at 4, and the label sits at that end of the line.
    EXPECT_DOUBLE_EQ(line->GetPoint(1).GetX(), 4);
    ASSERT_NE(line->GetLabel(), nullptr);
    EXPECT_EQ(line->GetLabel()->Text(), QStringLiteral("L"));
    EXPECT_DOUBLE_EQ(line->GetLabel()->GetPoint(0).GetX(), 4);

    // Each build shows them once, and the student's drawing stays: a build
    // (a frame bound again) must not wipe an answer being drawn.
    m->Factory().CreateObject(*c, gokCircle);
    EXPECT_EQ(m->GetObjectCount(), 1);
    int shift = 0;
    for (int build = 0; build < 2; ++build) {
        g.graph()->UpdateControl(nullptr, c.get(), shift);
        EXPECT_EQ(authors().size(), 4u);
        ASSERT_EQ(m->GetObjectCount(), 1);
        EXPECT_EQ(m->GetObject(0)->GetKind(), int(gokCircle));
    }
    // Transferred again without a build, the author's objects still stand
    // once.
    g.graph()->TransferDrawObjects(*m);
    // The transfer takes away the author's objects from the last time before it adds them.
    // Otherwise three more would stand here.
    EXPECT_EQ(authors().size(), 4u);
    EXPECT_EQ(m->GetObjectCount(), 1);
    m->ClearObjects();

    // In review mode no tool is chosen.
    g.p.ReviewMode = true;
    // An ordinary build left the tool at 1, as checked above. It is put to 0 first, so that a
    // value of 0 after the update shows that review mode did not choose one.
    m->SetTool(0);
    g.graph()->UpdateControl(nullptr, c.get(), shift);
    EXPECT_EQ(authors().size(), 3u);
    EXPECT_EQ(m->ToolIndex(), 0);
}
