// The drawing grapher's two windows: the modal "Graph Window", in which the
// student draws on a large copy of the graph with the tool palette (run
// through the prompt, so tests answer it), and the "You answered..." popup
// that shows the correct answer beside the student's while the mouse rests
// on a finished grapher's button.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class TfrmGraphPalette;
class TGraphManager;
class TKivEqLabel;
class TZynPictureButton;
class TZynSDGrapher;
class TZynXYGraphControl;

class TfrmSDGrapher : public QDialog, public PromptWindow {
public:
    explicit TfrmSDGrapher(QWidget *Owner = nullptr, Prompt *Asker = nullptr);
    ~TfrmSDGrapher() override;

    TZynXYGraphControl *Graph;
    QWidget *pnlButtons;
    TZynPictureButton *btnOK, *btnCancel;
    QLabel *lblPrompt;
    TKivEqLabel *lblPos;
    TfrmGraphPalette *Palette;

    // The drawing manager of the window's graph (none without the toolkit).
    TGraphManager *Manager() const;
    void ShowButtons();

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("graph window"); }
    QString Text() const override;
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void showInstruction();
    void finish(int Result);
    int FResult = 0;
};

class TfrmSDGrapherHint : public QWidget {
public:
    TfrmSDGrapherHint(QWidget *Owner, TZynSDGrapher *Grapher);
    ~TfrmSDGrapherHint() override;

    TZynSDGrapher *Grapher;
    int CornerSize = 20;
    QLabel *lblStatic1, *lblStatic2;
    TZynXYGraphControl *OutputGraph, *ResponseGraph;

    void ShowAnswers();
    void ArrangeControls();

protected:
    void paintEvent(QPaintEvent *Event) override;
};
