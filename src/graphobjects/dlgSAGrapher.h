// "Grapher Options": the stand-alone grapher's dialog for the graph's title,
// scaling and grid and for each axis's title, range, ticks and labels. It
// loads from a graph control and, on OK, writes straight back to it. It runs
// modally through the prompt, so tests answer it there.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TKivCustomGraph;
class TKivGraphAxis;

class TdlgSAGrapher : public QDialog, public PromptWindow {
public:
    explicit TdlgSAGrapher(QWidget *Owner = nullptr);

    // The controls of one axis's page.
    struct AxisPage {
        QLineEdit *edtTitle, *edtMin, *edtMax, *edtTickSpacing;
        QCheckBox *chbTitleBelow = nullptr; // the X axis only
        QRadioButton *radLabelMinMax, *radLabelEvery;
        QSpinBox *spnLabelSpacing;
    };

    QTabWidget *Pages;
    QLineEdit *edtGraphTitle;
    QRadioButton *radAbove, *radBelow, *radIsotropic, *radAnisotropic;
    QCheckBox *chbShowGrid;
    AxisPage X, Y;

    // The page shown first: "Graph Settings", "X-Axis" or "Y-Axis".
    void ShowPage(const QString &Caption);
    void LoadFrom(TKivCustomGraph &Graph);
    // Writes the settings to the graph loaded (OK).
    void Apply();

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("grapher options"); }
    QString Text() const override { return windowTitle(); }
    QStringList Actions() const override { return {QStringLiteral("OK"), QStringLiteral("Cancel")}; }
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

private:
    AxisPage makeAxisPage(const QString &Caption, bool WithTitleBelow);
    static void loadAxis(AxisPage &Page, const TKivGraphAxis &Axis);
    static void applyAxis(const AxisPage &Page, TKivGraphAxis &Axis);

    TKivCustomGraph *FGraph = nullptr;
    int FResult = 0;
};
