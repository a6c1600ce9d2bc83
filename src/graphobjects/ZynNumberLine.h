// The number line object (element "NumberLine", read in any case): a number
// line in the problem text whose axis, intervals and labels are expressions
// of the problem's variables, evaluated each time the widget is built (when
// the text is laid out). Display only; a number-line cursor finds it by name
// and places the student's point on its widget.
#pragma once

#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYPlot.h"

#include <QPointer>
#include <memory>
#include <vector>

class TZynNumberLine;

// One interval of a number line ("plot").
class TZynNumberLinePlot : public TZynXYPlot {
public:
    explicit TZynNumberLinePlot(TZynXYGraphBase *Graph);

    TZynExpression Minimum, Maximum;
    bool MinInclude = false, MaxInclude = false;
    bool MinShowLabel = false, MaxShowLabel = false;
    bool IntervalNotation = false;

    QString TypeName() const override { return {}; }
    // "[2,5)": the bracket tells whether the end belongs to the interval.
    QString GetDescription() const override;
    // Puts one interval plot on the widget. An end that cannot be evaluated
    // is logged ("Error in object %s setting %s" and the reason) and the
    // interval is left out; the rest of the line is still built.
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;

private:
    QString failureHeading(const QString &Setting) const;
};

class TZynNumberLine : public TZynXYGraphBase {
public:
    explicit TZynNumberLine(TZynObjectHolder *Owner);
    ~TZynNumberLine() override;

    TZynExpression Minimum, Maximum, TickSpacing;
    // Every n-th tick is labelled; -1 only the axis ends, -2 the ends and 0.
    int LabelSpacing = -2;

    int GetPlotCount() const { return int(FPlots.size()); }
    TZynNumberLinePlot *GetPlot(int Index) const { return FPlots[std::size_t(Index)].get(); }
    int GetLabelCount() const { return int(FLabels.size()); }
    TZynXYLabel *GetLabel(int Index) const { return FLabels[std::size_t(Index)].get(); }
    TZynNumberLinePlot *AddPlot();
    TZynXYLabel *AddLabel();

    // The widget printing uses while the problem prints, else the page's.
    TKivNumberLine *GetCurrentControl() const;
    TKivNumberLine *ScreenControl() const { return FScreenControl.data(); }
    TKivNumberLine *PrintControl() const { return FPrintControl.data(); }
    // The axis as evaluated now (a setting that fails is logged and is 0).
    double EvaluateSetting(TZynExpression &Expression, const QString &Setting);
    // The spacing of the ticks as the line draws them: 0 for none (one
    // that is not more than 0 spaces nothing).
    double GetTickSpacing();
    // Fills a number line widget from the object: every part but the answer
    // markers (Tag -1) is replaced. Also fills the enlarged dialog's widget.
    void BuildControl(TKivCustomGraph &Graph);

    void SetProblem(TZynProblem *P) override;
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // The axis and the intervals.
    void ListAuthorData(TZynAuthorData &Data) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // The widget spans the text width and is built here, when laid out.
    void SetupItem(QWidget *View, RichControlItem &Item) override;
    void Clear() override;
    bool IsOutputObject() override { return true; }

private:
    std::vector<std::unique_ptr<TZynNumberLinePlot>> FPlots;
    std::vector<std::unique_ptr<TZynXYLabel>> FLabels;
    QPointer<TKivNumberLine> FScreenControl, FPrintControl;
};
