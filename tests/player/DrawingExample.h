// A problem with a drawing grapher on a host panel: the student draws on the
// page's graph with the drawing tools (synthetic clicks at graph values) and
// presses Enter on the graph to have the drawing checked.
#pragma once

#include "HostedExample.h"

#include "graphframe/GraphManager.h"
#include "graphframe/GraphObject.h"
#include "graphframe/GraphTextObject.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"

#include <QTest>

class DrawingExample : public HostedExample {
public:
    DrawingExample(const QString &Example, uint32_t Seed, const char *Graph, const char *Grapher = "SDG1")
        : HostedExample(Example, Seed), FGraph(QLatin1String(Graph)), FGrapher(QLatin1String(Grapher))
    {
    }

    double var(const char *Name) { return p.GetVariableValue(QLatin1String(Name)).ToDouble(); }
    TZynSDGrapher *grapher() { return dynamic_cast<TZynSDGrapher *>(p.FindObject(FGrapher)); }
    TZynXYGraphControl *graph()
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(FGraph));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    TGraphManager *manager() { return graph() && graph()->Manager() ? graph()->Manager()->GraphManager() : nullptr; }
    QPoint pixel(double X, double Y)
    {
        TZynXYGraphControl *g = graph();
        g->RenderIfNeeded();
        return {g->AxisX().ValueToPixel(X), g->AxisY().ValueToPixel(Y)};
    }
    void clickAt(QPoint At)
    {
        QTest::mouseMove(graph(), At);
        QTest::mousePress(graph(), Qt::LeftButton, {}, At);
        QTest::mouseRelease(graph(), Qt::LeftButton, {}, At);
    }
    void click(double X, double Y) { clickAt(pixel(X, Y)); }
    void drawLine(double X0, double Y0, double X1, double Y1)
    {
        manager()->SetTool(2);
        click(X0, Y0);
        click(X1, Y1);
    }
    void pressEnter()
    {
        graph()->setFocus();
        manager()->SetTool(1);
        manager()->SelectObject(nullptr);
        QTest::keyClick(graph(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The drawn objects on the page's graph, labels left out, each as its
    // kind, its Tag and its points: "0 -1 (1,2)-(3,4)".
    QStringList shown()
    {
        QStringList found;
        TZynXYGraphControl *g = graph();
        for (int i = 0; g && i < g->GetPartCount(); ++i) {
            TKivGraphPart *part = g->GetPart(i);
            IEditableGraphObject *o = AsGraphObject(part);
            if (!o || dynamic_cast<TGraphObjectLabel *>(part))
                continue;
            QStringList points;
            for (int k = 0; k < o->GetPointCount(); ++k)
                points.append(QStringLiteral("(%1,%2)").arg(o->GetPoint(k).GetX()).arg(o->GetPoint(k).GetY()));
            found.append(QStringLiteral("%1 %2 %3").arg(o->GetKind()).arg(part->Tag).arg(points.join('-')));
        }
        return found;
    }

private:
    QString FGraph, FGrapher;
};
