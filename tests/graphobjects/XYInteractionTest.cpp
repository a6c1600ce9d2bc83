// The "Interaction" child of an XY graph's plots on a problem built through
// the composition root: the link syntax, what is read, and what is written
// back (links to missing plots dropped, links alone not written).

#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYInteraction.h"
#include "graphobjects/ZynXYPlot.h"
#include "platform/FontMetrics.h"
#include "objects/ZynVariable.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>

namespace {

// A loaded problem with two graphs. G1 holds the plots passed by the test followed by a fixed plot
// q, and G2 holds one plot p, so a test can link within a graph, across graphs and to names that
// exist in only one of them. The variables start at P = 2, N = 7 and Q = 1, and the expected
// values below rest on these numbers.
struct TwoGraphs {
    // firstPlots is spliced into the XML as it stands, so it has to be whole plot elements. They
    // come before q in G1.
    explicit TwoGraphs(const QByteArray &firstPlots)
    {
        ZynPlayerSetup::SetupProblem(p);
        // The style sheet, prompt and font metrics are set before the load, so they are already in
        // place while the objects are read.
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        p.SetFontMetrics(&fake);
        // The comment of P refers to N through ~N and its format gives two decimals. The change
        // report test relies on both.
        QByteArray doc = "<zyn><objects><var name=\"P\" type=\"real\" comments=\"Price of ~N\" format=\"-.##\">"
                         "<constraint><incl><expr>2</expr></incl></constraint></var>"
                         "<var name=\"N\" type=\"int\"><constraint><incl><expr>7</expr></incl></constraint></var>"
                         "<var name=\"Q\" type=\"real\"><constraint><incl><expr>1</expr></incl></constraint></var>"
                         "<xygraph name=\"G1\">" +
                         firstPlots +
                         "<plot label=\"q\" type=\"data\"><data><pt x=\"1\" y=\"2\"/></data></plot></xygraph>"
                         "<xygraph name=\"G2\"><plot label=\"p\" type=\"data\"><data><pt x=\"2\" y=\"1\"/></data></plot>"
                         "</xygraph></objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
    }
    // Gives null when the object found is not an XY graph, so tests assert the result before using
    // it.
    TZynXYGraph *graph(const char *name) { return dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(name))); }

    // The marker dots the graph's control shows, by place.
    std::set<std::pair<double, double>> dots(const char *name)
    {
        TZynXYGraph *g = graph(name);
        // A fresh control is built for each call, so dots shown by an earlier call cannot leak
        // into the result.
        std::unique_ptr<TZynXYGraphControl> c(dynamic_cast<TZynXYGraphControl *>(g->CreateControl(nullptr, {}, {})));
        c->SetMetrics(&fake);
        int shift = 0;
        g->UpdateControl(nullptr, c.get(), shift);
        std::set<std::pair<double, double>> found;
        // Labels that lie on top are taken as the marker dots and other parts are skipped. Because
        // the places go into a set, two dots at one place count once and the order of the parts
        // does not matter.
        for (int i = 0; i < c->GetPartCount(); ++i)
            if (auto *l = dynamic_cast<TKivGraphLabel *>(c->GetPart(i)); l && l->OnTop()) {
                EXPECT_TRUE(l->ExtendToXAxis() && l->ExtendToYAxis() && l->LabelXAxis() && l->LabelYAxis());
                // A test has to give its markers the color 255 before it calls dots(), or this
                // check fails.
                EXPECT_EQ(l->SymbolColor(), TColor(255));
                // The places are later compared as exact doubles, so tests pick curves and values
                // whose crossings come out exact.
                found.insert({l->LocationX(), l->LocationY()});
            }
        return found;
    }

    // The metrics and the prompt are declared before the problem, which is given pointers to them.
    // Members are destroyed in reverse order, so both outlive it.
    FakeFontMetrics fake;
    RecordingPrompt prompt;
    TZynProblem p;
};

} // namespace

TEST(XYInteraction, LinksNameAPlotOfThisOrAnotherGraphAndHowCoordinatesCarry)
{
    TwoGraphs g("<plot label=\"p\" type=\"data\"><data><pt x=\"0\" y=\"0\"/></data></plot>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *g1 = g.graph("G1"), *g2 = g.graph("G2");
    ASSERT_TRUE(g1 && g2);
    struct Case {
        const char *text;
        bool found;
        TZynXYGraph *graph;
        const char *plot;
        TZynLinkKind kind;
        const char *graphName;
    };
    // A link is an optional graph name and colon, a plot name, and an optional dot with the kind.
    // The kind is read in either case, and a missing, empty or unknown one gives XX. Without a
    // graph name the link means the graph that parses it, and GraphName stays empty.
    const Case cases[] = {
        {"G2:p.yx", true, g2, "p", TZynLinkKind::YX, "G2"},
        {"p", true, g1, "p", TZynLinkKind::XX, ""},
        {"Q.YY", true, g1, "Q", TZynLinkKind::YY, ""},
        {"p.xy", true, g1, "p", TZynLinkKind::XY, ""},
        {"p.", true, g1, "p", TZynLinkKind::XX, ""},
        {"p.zz", true, g1, "p", TZynLinkKind::XX, ""},
        {"G2:q", false, g2, "q", TZynLinkKind::XX, "G2"},  // no such plot there
        {"G9:p.YX", false, nullptr, "p", TZynLinkKind::YX, "G9"}, // no such graph
        {"P:p", false, nullptr, "p", TZynLinkKind::XX, "P"},       // a variable, not a graph
        {"", false, g1, "", TZynLinkKind::XX, ""},
    };
    for (const Case &c : cases) {
        // A new info for each case, so fields filled by the previous link cannot make this one
        // pass.
        TZynPlotLinkInfo info;
        SCOPED_TRACE(c.text);
        // A failed parse still fills in what it could read: "G2:q" returns false, yet reports
        // graph G2 and plot name q. "Q.YY" finds the plot labelled q, while PlotName keeps the
        // capital as written.
        EXPECT_EQ(g1->ParseLink(QString::fromLatin1(c.text), info), c.found);
        EXPECT_EQ(info.Graph, c.graph);
        EXPECT_EQ(info.PlotName, QLatin1String(c.plot));
        EXPECT_EQ(info.GraphName, QLatin1String(c.graphName));
        EXPECT_EQ(info.Kind, c.kind);
        // The graph may be null in a case that is not found, so it is followed only when a plot is
        // expected.
        if (c.found)
            EXPECT_EQ(info.Plot, c.graph->FindPlot(QLatin1String(c.plot)));
        else
            EXPECT_EQ(info.Plot, nullptr);
    }
}

TEST(XYInteraction, IsReadWrittenWithoutBrokenLinksAndNotAtAllWithLinksAlone)
{
    // The first plot mixes upper and lower case tags, has a second interaction child, and lists
    // two links that lead nowhere, G9:p and zz. The plot r has links but no axis or parameter.
    TwoGraphs g("<plot label=\"p\" type=\"data\"><data><pt x=\"0\" y=\"0\"/></data>"
                "<INTERACTION yaxis=\"1\" plotlinks=\"G9:p,G2:p.yx,zz,q\"><PARAM varname=\"P\" min=\"0\" max=\"10\" "
                "inc=\"0.5\"/><param varname=\"Z\"/></INTERACTION><interaction xaxis=\"1\"/></plot>"
                "<plot label=\"r\" type=\"function\" fx=\"x\"><interaction plotlinks=\"p\"/></plot>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *g1 = g.graph("G1");
    ASSERT_NE(g1, nullptr);
    TZynXYInteraction *i = g1->FindPlot(QStringLiteral("p"))->Interaction();
    ASSERT_NE(i, nullptr);
    // Only the first child is read.
    EXPECT_FALSE(i->XAxis);
    EXPECT_TRUE(i->YAxis);
    // Reading keeps the broken links, in their order.
    EXPECT_EQ(i->PlotLinks, QStringList({"G9:p", "G2:p.yx", "zz", "q"}));
    ASSERT_EQ(i->ParamCount(), 2);
    EXPECT_EQ(i->Params(0)->VarName, "P");
    EXPECT_EQ(i->Params(0)->Inc.Text(), "0.5");
    // An attribute left out is read as empty text, and it is written back below as an empty
    // attribute.
    EXPECT_EQ(i->Params(1)->Max.Text(), "");
    TZynPlotLinkInfo info;
    EXPECT_TRUE(i->GetLink(1, info));
    EXPECT_EQ(info.Index, 1);
    EXPECT_EQ(info.Graph, g.graph("G2"));
    // Index is set even when the link leads nowhere, so the caller can tell which entry failed.
    EXPECT_FALSE(i->GetLink(2, info));
    EXPECT_EQ(info.Index, 2);

    // The curve with links alone offers nothing and is not written with them.
    TZynXYInteraction *linksOnly = g1->FindPlot(QStringLiteral("r"))->Interaction();
    ASSERT_NE(linksOnly, nullptr);
    EXPECT_TRUE(linksOnly->IsEmpty());
    EXPECT_FALSE(g1->FindPlot(QStringLiteral("r"))->HasInteraction());
    // One plot with a usable interaction is enough for the graph: p counts here although r does
    // not.
    EXPECT_TRUE(g1->HasInteractions());
    EXPECT_FALSE(g.graph("G2")->HasInteractions());

    const QString written = writtenElement(*g1);
    // The tags are written in one fixed spelling whatever case was read, and an axis that is off
    // is left out.
    EXPECT_TRUE(written.contains(QStringLiteral("<Interaction yaxis=\"1\" plotlinks=\"G2:p.yx,q\"><Param varname=\"P\" "
                                                "min=\"0\" max=\"10\" inc=\"0.5\"/><Param varname=\"Z\" min=\"\" max=\"\" "
                                                "inc=\"\"/></Interaction>")))
        << written.toStdString();
    // The two hits are the opening and closing tags of p. A third would mean that the links of r
    // had been written too.
    EXPECT_EQ(written.count(QStringLiteral("Interaction")), 2) << written.toStdString();

    i->RemoveBrokenLinks();
    EXPECT_EQ(i->PlotLinks, QStringList({"G2:p.yx", "q"}));
    // A parameter inserted before the first keeps the others in order.
    i->AddParam(0)->VarName = QStringLiteral("N");
    // An index past the end appends: with N, P and Z in the list, 99 puts E at index 3.
    i->AddParam(99)->VarName = QStringLiteral("E");
    EXPECT_EQ(i->Params(0)->VarName, "N");
    EXPECT_EQ(i->Params(1)->VarName, "P");
    EXPECT_EQ(i->Params(3)->VarName, "E");
}

TEST(XYInteraction, MarkersAreDotsOnTheCurveCarriedOverByTheirLinkAndLeftOutOffTheAxes)
{
    // a rises to (4, 8) and falls back: it passes y = 4 twice. b is y = x
    // and leaves the axes (0 .. 10) at the top.
    TwoGraphs g("<plot label=\"a\" type=\"data\" drawlines=\"1\"><data><pt x=\"0\" y=\"0\"/><pt x=\"4\" y=\"8\"/>"
                "<pt x=\"8\" y=\"0\"/></data></plot>"
                "<plot label=\"b\" type=\"data\" drawlines=\"1\"><data><pt x=\"0\" y=\"0\"/><pt x=\"20\" y=\"20\"/>"
                "</data></plot>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *g1 = g.graph("G1");
    TZynXYPlot *a = g1->FindPlot(QStringLiteral("a")), *b = g1->FindPlot(QStringLiteral("b"));
    ASSERT_TRUE(a && b);
    using Dots = std::set<std::pair<double, double>>;
    EXPECT_EQ(g.dots("G1"), Dots());

    // The first argument picks the coordinate that the value stands for, 0 for x and 1 for y. At y
    // = 4 the rising side, y = 2x, gives x = 2 and the falling side, y = 16 - 2x, gives x = 6.
    a->AddMarker(1, nullptr, TZynLinkKind::XX, 4)->Color = 255;
    EXPECT_EQ(g.dots("G1"), Dots({{2, 4}, {6, 4}}));
    // Found again within the tolerance; a value just beyond it is another marker.
    EXPECT_EQ(a->AddMarker(1, nullptr, TZynLinkKind::XX, 4 * (1 + 1e-13)), a->Markers(0));
    EXPECT_EQ(a->MarkerCount(), 1);
    EXPECT_NE(a->AddMarker(1, nullptr, TZynLinkKind::XX, 4.0001), a->Markers(0));
    // The coordinate and the source plot are part of what identifies a marker, so the same value
    // with either one changed gives a different marker.
    EXPECT_NE(a->AddMarker(0, nullptr, TZynLinkKind::XX, 4), a->Markers(0));
    EXPECT_NE(a->AddMarker(1, b, TZynLinkKind::XX, 4), a->Markers(0));
    a->ClearMarkers();
    EXPECT_EQ(a->MarkerCount(), 0);

    // Set at x = 2 on a (through (2, 4)) and carried XY to b: b's points at y = 2.
    b->AddMarker(0, a, TZynLinkKind::XY, 2)->Color = 255;
    // XY takes the x of the source, 2, as a y on b. As b is y = x, the dot is at (2, 2).
    EXPECT_EQ(g.dots("G1"), Dots({{2, 2}}));
    // YX: b's points at x = 4.
    b->ClearMarkers();
    // YX takes the y of the source as an x on b. The curve a has y = 4 at x = 2, so the dot is at
    // (4, 4).
    b->AddMarker(0, a, TZynLinkKind::YX, 2)->Color = 255;
    EXPECT_EQ(g.dots("G1"), Dots({{4, 4}}));
    // Off the axes nothing is drawn; no point at all, nothing either.
    b->ClearMarkers();
    // The curve b does pass through (15, 15), but that is beyond the axes, which end at 10. At x =
    // -3 it has no point, since it starts at 0.
    b->AddMarker(0, nullptr, TZynLinkKind::XX, 15)->Color = 255;
    b->AddMarker(0, nullptr, TZynLinkKind::XX, -3)->Color = 255;
    EXPECT_EQ(g.dots("G1"), Dots());
}

TEST(XYInteraction, TheGraphSavesValuesOnceReportsTheChangesAndRestoresThemExactly)
{
    TwoGraphs g("<plot label=\"p\" type=\"data\"><data><pt x=\"1\" y=\"~P\"/></data><interaction>"
                "<param varname=\"P\" min=\"0\" max=\"10\" inc=\"0.5\"/><param varname=\"Q\"/>"
                "<param varname=\"N\"/></interaction></plot>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *g1 = g.graph("G1");
    TZynXYInteraction *i = g1->FindPlot(QStringLiteral("p"))->Interaction();
    auto *price = dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("P")));
    auto *q = dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("Q")));
    auto *n = dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("N")));
    ASSERT_TRUE(i && price && q && n);
    // The window binds the variables.
    i->Params(0)->Variable = price;
    i->Params(1)->Variable = q;
    i->Params(2)->Variable = n;
    // N has no comment in the XML. With one set, it can appear in the report once its value
    // changes.
    n->Comments = QStringLiteral("Count");

    EXPECT_TRUE(g1->GetSavedValue(QStringLiteral("P")).isEmpty());
    // The values are saved after the interaction begins and before any variable is changed, so the
    // saved list holds the starting values.
    g1->BeginInteraction();
    EXPECT_TRUE(g1->InteractionActive);
    for (const char *name : {"P", "Q", "N"})
        g1->SaveVariableValue(QLatin1String(name));
    price->SetValue(Variant(3.5));
    q->SetValue(Variant(9.0));
    // A second save keeps the first value.
    g1->SaveVariableValue(QStringLiteral("p"));
    // The second save used a lower case name while P stood at 3.5. It matched the same entry and
    // left the 2 in place.
    EXPECT_EQ(g1->GetSavedValue(QStringLiteral("P")).ToDouble(), 2);

    g1->BuildChangeReport();
    // Q has no comments and N did not change: one line each.
    EXPECT_EQ(i->AfterReport, QStringLiteral("Price of 7 = 3.50"));
    EXPECT_EQ(i->BeforeReport, QStringLiteral("Price of 7 = 2.00"));
    n->SetValue(Variant(8));
    g1->BuildChangeReport();
    // Lines are joined by a line break with none at the end. The ~N in the comment is expanded
    // with the current N, so the before report also says "Price of 8" beside the old price of
    // 2.00.
    EXPECT_EQ(i->AfterReport, QStringLiteral("Price of 8 = 3.50\r\nCount = 8"));
    EXPECT_EQ(i->BeforeReport, QStringLiteral("Price of 8 = 2.00\r\nCount = 7"));

    g1->EndInteraction();
    EXPECT_FALSE(g1->InteractionActive);
    // Ending the interaction leaves the saved list in place, so the values can still be restored
    // afterwards. Restoring is a separate call.
    g1->RestoreVariableValues();
    EXPECT_EQ(price->GetValue().ToDouble(), 2);
    EXPECT_EQ(q->GetValue().ToDouble(), 1);
    EXPECT_EQ(n->GetValue().ToDouble(), 7);
    // The saved list is gone: a second restore sets nothing back.
    EXPECT_TRUE(g1->GetSavedValue(QStringLiteral("P")).isEmpty());
    price->SetValue(Variant(4.0));
    g1->RestoreVariableValues();
    EXPECT_EQ(price->GetValue().ToDouble(), 4);
}

TEST(XYInteraction, DuringAnExplorationTheStartingCurveIsMarkedToo)
{
    // A level line at y = P, so a marker at x = 3 shows the value of P directly as its height.
    TwoGraphs g("<plot label=\"c\" type=\"data\" drawlines=\"1\"><data><pt x=\"0\" y=\"~P\"/><pt x=\"10\" y=\"~P\"/>"
                "</data></plot>");
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    TZynXYGraph *g1 = g.graph("G1");
    TZynXYPlot *c = g1->FindPlot(QStringLiteral("c"));
    c->AddMarker(0, nullptr, TZynLinkKind::XX, 3)->Color = 255;
    using Dots = std::set<std::pair<double, double>>;
    EXPECT_EQ(g.dots("G1"), Dots({{3, 2}}));
    g1->BeginInteraction();
    dynamic_cast<TZynVariable *>(g.p.FindObject(QStringLiteral("P")))->SetValue(Variant(5.0));
    // The graph's value is cleared after P changes and before the dots are read again, which then
    // show the curve at y = 5.
    g1->ClearValue();
    // While the interaction is active the marker gives two dots, one on the current curve at 5 and
    // one on the starting curve at 2.
    EXPECT_EQ(g.dots("G1"), Dots({{3, 5}, {3, 2}}));
    g1->EndInteraction();
    // P was not restored and is still 5, so only the dot on the starting curve goes away.
    EXPECT_EQ(g.dots("G1"), Dots({{3, 5}}));
}
