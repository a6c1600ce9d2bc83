/*
 * Builds a three-page options dialog, fills it from a graph and writes the fields back when the
 * answer is OK. LoadFrom must run before Apply has any effect, because it stores the graph
 * pointer, and the graph must stay alive until the dialog is answered. Both axes share one page
 * builder and one pair of load and apply functions, with a null check box marking the axis that
 * has no title position option. The buttons answer through Trigger, which accepts one answer and
 * records it in FResult.
 */
#include "graphobjects/dlgSAGrapher.h"

#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphAxis.h"
#include "platform/FloatText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A line edit that takes numbers only.
QLineEdit *numberEdit(QWidget *Parent)
{
    auto *edit = new QLineEdit(QStringLiteral("0"), Parent);
    auto *validator = new QDoubleValidator(edit);
    // The C locale makes the decimal separator a point whatever the user's system uses.
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    return edit;
}

double number(const QLineEdit *Edit)
{
    // Text that does not parse counts as 0; the validator lets unfinished input such as a lone
    // minus sign stand in the field while typing.
    double v = 0;
    return TryStrToFloat(Edit->text().trimmed(), v) ? v : 0;
}

} // namespace

TdlgSAGrapher::TdlgSAGrapher(QWidget *Owner) : QDialog(Owner)
{
    setWindowTitle(QStringLiteral("Grapher Options"));
    resize(340, 335);
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto *graphPage = new QWidget(Pages);
    auto *graphLayout = new QVBoxLayout(graphPage);
    auto *titleBox = new QGroupBox(QStringLiteral("Graph Title"), graphPage);
    auto *titleForm = new QFormLayout(titleBox);
    edtGraphTitle = new QLineEdit(titleBox);
    titleForm->addRow(QStringLiteral("Title"), edtGraphTitle);
    // Radio buttons with the same parent exclude one another, so each pair sits in its own group
    // box; placed directly on the page, title position and scaling would share one selection.
    radAbove = new QRadioButton(QStringLiteral("Above Graph"), titleBox);
    radBelow = new QRadioButton(QStringLiteral("Below Graph"), titleBox);
    auto *where = new QHBoxLayout;
    where->addWidget(radAbove);
    where->addWidget(radBelow);
    titleForm->addRow(where);
    graphLayout->addWidget(titleBox);
    auto *scaling = new QGroupBox(QStringLiteral("Graph Scaling Mode"), graphPage);
    auto *scalingLayout = new QVBoxLayout(scaling);
    radIsotropic = new QRadioButton(QStringLiteral("Isotropic"), scaling);
    radAnisotropic = new QRadioButton(QStringLiteral("Anisotropic"), scaling);
    scalingLayout->addWidget(radIsotropic);
    scalingLayout->addWidget(radAnisotropic);
    graphLayout->addWidget(scaling);
    chbShowGrid = new QCheckBox(QStringLiteral("Show Grid"), graphPage);
    graphLayout->addWidget(chbShowGrid);
    graphLayout->addStretch();
    Pages->addTab(graphPage, QStringLiteral("Graph Settings"));
    // Each call adds its own tab, so their order here sets the tab order, and ShowPage finds the
    // tabs by these captions.
    X = makeAxisPage(QStringLiteral("X-Axis"), true);
    Y = makeAxisPage(QStringLiteral("Y-Axis"), false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { Trigger(QStringLiteral("OK")); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { Trigger(QStringLiteral("Cancel")); });
}

TdlgSAGrapher::AxisPage TdlgSAGrapher::makeAxisPage(const QString &Caption, bool WithTitleBelow)
{
    // The braces make the pointers null, so chbTitleBelow stays null on the Y page and loadAxis
    // and applyAxis can test it.
    AxisPage page{};
    auto *w = new QWidget(Pages);
    auto *form = new QFormLayout(w);
    page.edtTitle = new QLineEdit(w);
    form->addRow(QStringLiteral("Title"), page.edtTitle);
    if (WithTitleBelow) {
        page.chbTitleBelow = new QCheckBox(QStringLiteral("Display title below axis"), w);
        form->addRow(page.chbTitleBelow);
    }
    page.edtMin = numberEdit(w);
    page.edtMax = numberEdit(w);
    page.edtTickSpacing = numberEdit(w);
    form->addRow(QStringLiteral("Minimum"), page.edtMin);
    form->addRow(QStringLiteral("Maximum"), page.edtMax);
    form->addRow(QStringLiteral("Tick Spacing"), page.edtTickSpacing);
    auto *labels = new QGroupBox(QStringLiteral("Axis Label"), w);
    auto *labelsLayout = new QVBoxLayout(labels);
    page.radLabelMinMax = new QRadioButton(QStringLiteral("Label Minimum and Maximum"), labels);
    labelsLayout->addWidget(page.radLabelMinMax);
    auto *every = new QHBoxLayout;
    page.radLabelEvery = new QRadioButton(QStringLiteral("Label Every"), labels);
    page.spnLabelSpacing = new QSpinBox(labels);
    page.spnLabelSpacing->setRange(0, 1000);
    every->addWidget(page.radLabelEvery);
    every->addWidget(page.spnLabelSpacing);
    every->addWidget(new QLabel(QStringLiteral("Tick(s)"), labels));
    every->addStretch();
    labelsLayout->addLayout(every);
    form->addRow(labels);
    Pages->addTab(w, Caption);
    return page;
}

void TdlgSAGrapher::ShowPage(const QString &Caption)
{
    // A caption that matches no tab leaves the current page as it is.
    for (int i = 0; i < Pages->count(); ++i)
        if (Pages->tabText(i) == Caption)
            Pages->setCurrentIndex(i);
}

void TdlgSAGrapher::loadAxis(AxisPage &Page, const TKivGraphAxis &Axis)
{
    Page.edtTitle->setText(Axis.Title());
    Page.edtMin->setText(FloatToStr(Axis.Minimum()));
    Page.edtMax->setText(FloatToStr(Axis.Maximum()));
    Page.edtTickSpacing->setText(FloatToStr(Axis.TickSpacing()));
    // A negative spacing stands for labels at the minimum and maximum only. A spacing of 2 selects
    // "Label Every" with 2 in the spin box, which holds 0 to 1000.
    if (Axis.LabelSpacing() < 0) {
        Page.radLabelMinMax->setChecked(true);
    } else {
        Page.radLabelEvery->setChecked(true);
        Page.spnLabelSpacing->setValue(Axis.LabelSpacing());
    }
    if (Page.chbTitleBelow)
        Page.chbTitleBelow->setChecked(Axis.AltTitlePos());
}

void TdlgSAGrapher::applyAxis(const AxisPage &Page, TKivGraphAxis &Axis)
{
    Axis.SetTitle(Page.edtTitle->text());
    Axis.SetMinimum(number(Page.edtMin));
    Axis.SetMaximum(number(Page.edtMax));
    Axis.SetTickSpacing(number(Page.edtTickSpacing));
    // The minimum and maximum choice is written as -1, so another negative spacing loaded earlier
    // comes back as -1; the spin box value is ignored then.
    Axis.SetLabelSpacing(Page.radLabelEvery->isChecked() ? Page.spnLabelSpacing->value() : -1);
    if (Page.chbTitleBelow)
        Axis.SetAltTitlePos(Page.chbTitleBelow->isChecked());
}

void TdlgSAGrapher::LoadFrom(TKivCustomGraph &Graph)
{
    FGraph = &Graph;
    edtGraphTitle->setText(Graph.Title());
    (Graph.TitlePosition() == tpTop ? radAbove : radBelow)->setChecked(true);
    (Graph.Isotropic() ? radIsotropic : radAnisotropic)->setChecked(true);
    chbShowGrid->setChecked(Graph.ShowGrid());
    loadAxis(X, Graph.AxisX());
    loadAxis(Y, Graph.AxisY());
}

void TdlgSAGrapher::Apply()
{
    if (!FGraph)
        return;
    // The fields are written whether changed or not, so the axis numbers pass through text and
    // back even when the user touched nothing.
    FGraph->SetTitle(edtGraphTitle->text());
    FGraph->SetTitlePosition(radAbove->isChecked() ? tpTop : tpBottom);
    FGraph->SetIsotropic(radIsotropic->isChecked());
    FGraph->SetShowGrid(chbShowGrid->isChecked());
    applyAxis(X, FGraph->AxisX());
    applyAxis(Y, FGraph->AxisY());
}

bool TdlgSAGrapher::Trigger(const QString &Action)
{
    // Once an answer is recorded later calls are refused, so a second click cannot apply the
    // settings again.
    if (FResult != 0)
        return false;
    if (Action == QLatin1String("OK")) {
        Apply();
        // The result is stored before accept(), which emits signals, so whoever handles them
        // already sees the final Result().
        FResult = int(PromptAnswer::Ok);
        accept();
        return true;
    }
    if (Action == QLatin1String("Cancel")) {
        FResult = int(PromptAnswer::Cancel);
        reject();
        return true;
    }
    // An unknown action changes nothing and leaves the dialog open.
    return false;
}
