/*
 * Lets a student choose which series of a data graph are drawn, and turns that choice into the
 * data graph's selection and Mode. SetGraph comes first: it lists the series whose arrays are
 * found and clears the choices, and BuildRows then makes the boxes for the checked radio button. A
 * choice made in a box goes through seriesChosen into FSelections or the two scatter fields, and
 * the graph changes only when Plot reads them. These fields hold list positions, with 0 for
 * "None", which seriesAt turns into indices of the data graph.
 */
#include "graphobjects/frmDataGrapher.h"

#include "engine/ZynProblem.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphobjects/ZynGraphToolWindowMaker.h"
#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynArray.h"
#include "platform/Color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmDataGrapher::TfrmDataGrapher() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    QVBoxLayout *layout = SetUpToolWindow(*this, QStringLiteral("Data Grapher"));

    pnlTop = new QWidget(this);
    pnlTop->setFixedHeight(40);
    radTimeSeries2 = new QRadioButton(QStringLiteral("Time Series (1 or 2 plots)"), pnlTop);
    radTimeSeries2->move(8, 12);
    radTimeSeries = new QRadioButton(QStringLiteral("Multiple Time Series"), pnlTop);
    radTimeSeries->move(176, 12);
    radScatter = new QRadioButton(QStringLiteral("Scatter Diagram"), pnlTop);
    radScatter->move(325, 12);
    pnlMain = new QWidget(this);
    pnlBottom = new QWidget(this);
    pnlBottom->setFixedHeight(40);
    auto *bottom = new QHBoxLayout(pnlBottom);
    chbPlotLines = new QCheckBox(QStringLiteral("Plot Lines"), pnlBottom);
    bottom->addWidget(chbPlotLines);
    bottom->addStretch();
    btnReset = new QPushButton(QStringLiteral("Reset"), pnlBottom);
    btnCancel = new QPushButton(QStringLiteral("Close"), pnlBottom);
    btnPlot = new QPushButton(QStringLiteral("Plot"), pnlBottom);
    bottom->addWidget(btnReset);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnPlot);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlMain, 1);
    layout->addWidget(pnlBottom);
    // The options keep their places unless a wider font runs one into the
    // next; the window is as wide as they need.
    int right = radTimeSeries2->x() - 12;
    // If the first button, at 8, is 170 wide, its edge is 178 and the second moves from 176 to
    // 190. The start value of x - 12 leaves the first button where it is.
    for (QRadioButton *r : {radTimeSeries2, radTimeSeries, radScatter}) {
        r->adjustSize();
        r->move(std::max(r->x(), right + 12), r->y());
        right = r->geometry().right() + 1;
    }
    resize(std::max(446, right + 8), 256);
    radTimeSeries2->setChecked(true);

    // The clicked signal, unlike toggled, is not sent by setChecked, so the check above builds no
    // rows; the first ones come from SetGraph.
    for (QRadioButton *r : {radTimeSeries2, radTimeSeries, radScatter})
        QObject::connect(r, &QRadioButton::clicked, this, [this] { BuildRows(); });
    QObject::connect(btnPlot, &QPushButton::clicked, this, [this] { Plot(); });
    QObject::connect(btnReset, &QPushButton::clicked, this, [this] { Reset(); });
    QObject::connect(btnCancel, &QPushButton::clicked, this, [this] { hide(); });
}

void TfrmDataGrapher::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TfrmDataGrapher::Show()
{
    show();
    raise();
}

TZynDataGraph *TfrmDataGrapher::dataGraph() const
{
    return FGraph ? &FGraph->GetDataGraph() : nullptr;
}

QStringList TfrmDataGrapher::SeriesNames() const
{
    return FNames;
}

std::vector<QComboBox *> TfrmDataGrapher::Rows() const
{
    std::vector<QComboBox *> rows;
    for (QComboBox *b : pnlMain->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly))
        rows.push_back(b);
    std::sort(rows.begin(), rows.end(), [](QComboBox *a, QComboBox *b) { return a->y() < b->y(); });
    return rows;
}

void TfrmDataGrapher::SetGraph(TZynNamedObject *Graph, QWidget *Control)
{
    // The old choices are positions in the former list and could mean other series in the new one,
    // so they go back to "None".
    FScatterX = FScatterY = 0;
    // A Graph that is null or of another type leaves FGraph null: the list stays empty, and Plot
    // and Reset return at once.
    FGraph = dynamic_cast<TZynXYGraph *>(Graph);
    FGraphControl = dynamic_cast<TZynXYGraphControl *>(Control);
    FNames.clear();
    FSeries.clear();
    FSelections.clear();
    if (TZynDataGraph *d = dataGraph()) {
        // The view for multiple series has one row per entry: the smaller of NumberSets and the
        // series count, but not below 0. With NumberSets 5 and 3 series there are 3 rows.
        FSelections.assign(std::size_t(std::max(0, std::min(d->NumberSets, d->YSeriesCount()))), 0);
        TZynProblem *problem = FGraph->Problem();
        // A series whose array is not found is left out, so list positions and series indices can
        // differ. FNames and FSeries grow together to stay matched: if series 1 of 0, 1 and 2 is
        // left out, FSeries is {0, 2} and list position 2 means series 2.
        for (int i = 0; i < d->YSeriesCount(); ++i)
            if (auto *array = problem ? dynamic_cast<TZynArray *>(problem->FindObject(d->YSeriesAt(i)->ArrayName))
                                      : nullptr) {
                FNames.append(array->Comments);
                FSeries.push_back(i);
            }
    }
    BuildRows();
    PlaceToolWindow(*this, FGraphControl.data());
}

QComboBox *TfrmDataGrapher::addBox(int Top, int Selection, int Tag)
{
    auto *box = new QComboBox(pnlMain);
    // The rows span the window (the main panel has its width only once shown).
    box->setGeometry(60, Top, std::max(100, width() - 70), box->sizeHint().height());
    box->addItem(QStringLiteral("None"));
    box->addItems(FNames);
    box->setMaxVisibleItems(std::max(1, std::min(int(FNames.size()), 15)));
    // Item 0 is "None", so valid positions run from 0 to the number of names. An index outside
    // them would leave the box blank.
    box->setCurrentIndex(std::clamp(Selection, 0, box->count() - 1));
    QObject::connect(box, &QComboBox::activated, this, [this, Tag](int Index) { seriesChosen(Tag, Index); });
    // A child added to a parent that is already on screen stays hidden until it is shown itself.
    box->show();
    return box;
}

void TfrmDataGrapher::seriesRows(int Count, const QString &Label)
{
    chbPlotLines->hide();
    if (!FGraph)
        return;
    TZynDataGraph *d = dataGraph();
    // Count is only an upper bound; the other two keep the index into FSelections in range.
    const int n = std::min({Count, d->YSeriesCount(), int(FSelections.size())});
    int y = 10, bottom = -1;
    // With boxes 22 pixels high, the first label is at 10 and its box spans 6 to 28, so the next
    // label is at 38.
    for (int i = 0; i < n; ++i) {
        auto *label = new QLabel(Label + QString::number(i + 1), pnlMain);
        label->move(10, y);
        label->show();
        QComboBox *box = addBox(label->y() - 4, FSelections[std::size_t(i)], i);
        bottom = box->geometry().bottom() + 1;
        y = bottom + 10;
    }
    if (bottom >= 0)
        setFixedHeight(pnlTop->height() + pnlBottom->height() + bottom + 10);
}

// Needed after each change of list or view. The choices live in the fields and not in the boxes,
// so they outlast the rebuilding, and both time series views share FSelections.
void TfrmDataGrapher::BuildRows()
{
    // Deleted at once, not with deleteLater: updatePlotButton below counts the boxes found under
    // pnlMain, and old ones would be counted too.
    for (QWidget *w : pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete w;
    if (radScatter->isChecked()) {
        chbPlotLines->show();
        if (FGraph) {
            auto *x = new QLabel(QStringLiteral("X Axis"), pnlMain);
            x->move(10, 10);
            x->show();
            QComboBox *first = addBox(10 - 4, FScatterX, 0);
            auto *y = new QLabel(QStringLiteral("Y Axis"), pnlMain);
            y->move(10, first->geometry().bottom() + 1 + 10);
            y->show();
            QComboBox *second = addBox(y->y() - 4, FScatterY, 1);
            setFixedHeight(pnlTop->height() + pnlBottom->height() + second->geometry().bottom() + 1 + 10);
        }
    } else if (radTimeSeries->isChecked()) {
        seriesRows(int(FSelections.size()), QStringLiteral("Y"));
    } else {
        seriesRows(2, QStringLiteral("Y Axis"));
    }
    updatePlotButton();
    KeepToolWindowOnScreen(*this);
}

void TfrmDataGrapher::seriesChosen(int Tag, int Index)
{
    if (radScatter->isChecked())
        (Tag == 0 ? FScatterX : FScatterY) = Index;
    else if (Tag >= 0 && Tag < int(FSelections.size()))
        FSelections[std::size_t(Tag)] = Index;
    updatePlotButton();
}

void TfrmDataGrapher::updatePlotButton()
{
    // "None" has index 0 and an empty box -1, so only real series count. A scatter diagram needs
    // both axes, the time series at least one row.
    int chosen = 0;
    for (QComboBox *b : Rows())
        chosen += b->currentIndex() > 0 ? 1 : 0;
    btnPlot->setEnabled(radScatter->isChecked() ? chosen == 2 : chosen >= 1);
}

int TfrmDataGrapher::seriesAt(int Position) const
{
    return Position >= 1 && Position <= int(FSeries.size()) ? FSeries[std::size_t(Position - 1)] : -1;
}

// Hands the stored choices to the data graph in the form the checked view needs. With two rows the
// row number is the axis, so a series in the second row goes to axis 1 even when the first is
// "None".
void TfrmDataGrapher::Plot()
{
    TZynDataGraph *d = dataGraph();
    if (!d)
        return;
    d->ClearSelection();
    if (radTimeSeries->isChecked()) {
        for (int s : FSelections)
            if (seriesAt(s) >= 0)
                d->SelectSeries(seriesAt(s), 0);
        d->Mode = 1;
    } else if (radTimeSeries2->isChecked()) {
        // The first row is plotted on the left axis, the second on the right.
        for (int i = 0; i < std::min(2, int(FSelections.size())); ++i)
            if (seriesAt(FSelections[std::size_t(i)]) >= 0)
                d->SelectSeries(seriesAt(FSelections[std::size_t(i)]), i);
        d->Mode = 2;
    } else {
        d->ScatterLines = chbPlotLines->isChecked();
        d->ScatterX = seriesAt(FScatterX);
        d->ScatterY = seriesAt(FScatterY);
        d->Mode = 3;
    }
    // The data graph only holds the choice; rebuilding the control brings it on screen. FGraph
    // cannot be null here, since dataGraph gave a result.
    if (FGraphControl) {
        FGraph->BuildControl(*FGraphControl, !FGraphControl->InEnlargeWindow);
        FGraphControl->repaint();
    }
}

// Clears the data graph's selection but leaves the boxes and the stored choices alone, so that
// Plot can bring the same plots back.
void TfrmDataGrapher::Reset()
{
    TZynDataGraph *d = dataGraph();
    if (!d)
        return;
    d->ClearSelection();
    d->ScatterX = d->ScatterY = 0;
    d->Mode = 0;
    if (FGraphControl) {
        FGraph->BuildControl(*FGraphControl, !FGraphControl->InEnlargeWindow);
        FGraphControl->repaint();
    }
}
