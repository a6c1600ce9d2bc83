// The two windows of printing. The print preview shows the pages the print
// engine built, one at a time, at a chosen zoom; it lets the user pick
// another printer (the pages are built again for it) and prints. The
// progress window shows how far the loading of an assignment's items has
// come and lets the user cancel it. Both go through the prompt, so a script
// can read and answer them.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TZynPrinter;

class TfrmPrintPreview : public QDialog, public PromptWindow {
    Q_OBJECT

public:
    // The engine is not owned; it shows the window and frees it.
    explicit TfrmPrintPreview(TZynPrinter &Printer, QWidget *Parent = nullptr);

    QPushButton *btnSelectPrinter = nullptr, *btnPrevious = nullptr, *btnNext = nullptr, *btnPrint = nullptr,
                *btnClose = nullptr;
    QLabel *lblPrinter = nullptr, *lblZoom = nullptr, *imgPage = nullptr;
    QComboBox *cbxZoom = nullptr;
    QScrollArea *sbxPage = nullptr;

    void SetPrinter(TZynPrinter &Printer);
    void ShowPage();
    void UpdateButtons();
    void ShowPrinterName();
    // Widens the window to show the page's whole width.
    void FitPageWidth();
    int PageIndex() const { return FIndex; }
    // 0 means fit to the window.
    double Zoom() const { return FZoom; }
    // The zoom of a list item: 100 %, 75 %, 50 %, 25 %, fit (0).
    static double ZoomOf(int Item);

    void PreviousClick();
    void NextClick();
    void SelectPrinterClick();
    // False when nothing was printed (the window stays).
    bool PrintClick();
    // Closes the window without printing (as Esc does).
    void CloseClick();
    void ZoomChange();

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("printpreview"); }
    // The printer and the page shown.
    QString Text() const override;
    // The enabled buttons, then the zoom items.
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("Print"); }
    // Open until it closes with a result, shown or not.
    bool IsOpen() const override { return !FClosed; }
    int Result() const override { return result(); }
    void done(int Result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool FClosed = false;
    TZynPrinter *FPrinter = nullptr;
    int FIndex = 0;
    double FZoom = 1.0;
};

class TfrmPrintLoadProgress : public QDialog, public PromptWindow {
    Q_OBJECT

public:
    explicit TfrmPrintLoadProgress(QWidget *Parent = nullptr);

    QLabel *lblMessage = nullptr, *lblCount = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnCancel = nullptr;

    void SetProgress(int Value, int Count);
    // Cancel was pressed; the caller looks after each item.
    bool Cancelled() const { return FCancelled; }
    void CancelClick() { FCancelled = true; }

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("printprogress"); }
    QString Text() const override;
    QStringList Actions() const override { return {QStringLiteral("Cancel")}; }
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("Cancel"); }
    bool IsOpen() const override { return isVisible(); }
    int Result() const override { return result(); }

private:
    bool FCancelled = false;
};
