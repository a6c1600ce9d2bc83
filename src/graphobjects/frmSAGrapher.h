// "Grapher": the stand-alone grapher, a free drawing window tied to no
// problem. An XY graph with the drawing tool palette beside it, a line with
// the tool's instruction and the pointer's position below it, and a menu to
// save the graph as a GIF or bitmap picture, print it, e-mail it through the
// host, close the window, and edit the title and axes in "Grapher Options".
// Nothing drawn in it is checked or kept.
//
// The host shows it as a window of its own, or embedded (without its close
// commands). Questions (file names, printers, the options dialog) go through
// the prompt it is given.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class Prompt;
class QAction;
class QKeyEvent;
class QLabel;
class QMenuBar;
class QToolButton;
class TfrmGraphPalette;
class TGraphManager;
class TGraphObjectFactory;
class TZynXYGraphControl;

class TfrmSAGrapher : public QWidget {
public:
    explicit TfrmSAGrapher(Prompt *Prompt, QWidget *Owner = nullptr);
    ~TfrmSAGrapher() override;

    QMenuBar *MenuBar1;
    QAction *mniSaveAs, *mniPrint, *mniEmail, *mniFileSep, *mniFileClose, *mniXAxis, *mniYAxis, *mniGraphSettings;
    QWidget *pnlButtons, *pnlMain, *pnlRight, *pnlTop, *pnlGraph, *pnlStatus, *pnlLeft;
    QToolButton *btnClose;
    QLabel *lblPrompt, *lblPos;
    TZynXYGraphControl *Graph;
    TfrmGraphPalette *Palette;
    // The palette's help button; the host's e-mail action with the graph's picture.
    std::function<void()> OnHelp;
    std::function<void(const QImage &)> OnEmail;

    TGraphManager *GetManager() const { return FManager; }
    // For the grapher embedded in the host: no Close button, no File "Close".
    void HideCloseCommands();
    // The graph's picture on white, at the control's size.
    QImage RenderToBitmap();

    // The menu's commands.
    void SaveAs();
    void Print();
    void Email();
    // The options dialog on the page of that caption, run modally.
    void EditSettings(const QString &Page);

protected:
    // Esc closes the window, as it closes the player's other windows,
    // unless the drawing takes it (a polygon of three points or more
    // closes on it); embedded, the grapher leaves it to its host.
    void keyPressEvent(QKeyEvent *Event) override;
    // Opened as a window, the keys start on its Close button, which wears
    // the mark of the keys: the student sees where they are.
    void showEvent(QShowEvent *Event) override;

private:
    void showInstruction();
    void showPosition();

    Prompt *FPrompt;
    // The graph control's own manager, or one of the window's when the
    // control was made without the drawing toolkit.
    TGraphManager *FManager = nullptr;
    std::unique_ptr<TGraphObjectFactory> FFactory;
    std::unique_ptr<TGraphManager> FOwnManager;
};
