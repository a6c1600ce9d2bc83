// The print engine: turns the current problem, or every problem of an
// assignment, into printed pages. A problem is printed the way the panel shows
// it: its windows are laid out by the problem's layout (narrowed alike when
// the window, or the layout's print width, is wider than the page's
// printable width), each window's text
// (with its live objects drawn as they stand) is cut into page-high slices
// and framed, items are numbered ("(cont.)" on continued pages), and the
// problem's popup-step texts and an answer table follow each item. An
// assignment may have an answer sheet, the correct answers and a scrambled
// order. A page header from the page and "Page %d of %d" footers are added
// when pages are drawn.
//
// Pages are recorded as pictures in the printer's device pixels. A single
// problem's pages stay in memory; an assignment's pages go to numbered files
// in a private scratch folder and are read back one at a time. The folder
// and its files go at the end of the printout, also when it fails.
#pragma once

#include "utils/Error.h"

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class PagePrinter;
class Prompt;
enum class PrinterQuestion;
class QImage;
class QPainter;
class QPicture;
class QWidget;
class RichPagination;
class RichView;
class TfrmPrintLoadProgress;
class TZynProblem;

// Stops a build: an item too long to print.
class TZynPrinterAbortException : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// The page geometry of a paper size at a resolution, in device pixels.
struct TZynPrintGeometry {
    // The margins a printer starts with, in inches: as wide on the left as
    // on the right; the bottom one holds the footer. The page setup of the
    // print dialog may change them.
    static QMarginsF DefaultMargins() { return QMarginsF(0.65, 0.75, 0.65, 1.0); }

    int PaperWidth = 0;
    int PaperHeight = 0;
    int DpiX = 96;
    int DpiY = 96;
    // Where the content starts from the paper's left and top edges.
    int Left = 0;
    int Top = 0;
    int ContentWidth = 0;
    // Less the header height when there is a page header.
    int ContentHeight = 0;
    // The left column that holds item numbers; problem blocks start here
    // when an item number is printed.
    int Indent = 0;
    // The gap between blocks.
    int Spacing = 0;

    // Margins in inches.
    static TZynPrintGeometry Measure(int PaperWidth, int PaperHeight, int DpiX, int DpiY,
                                     const QMarginsF &Margins = DefaultMargins());
    // Inches to device pixels, rounded.
    int X(double Inches) const;
    int Y(double Inches) const;
};

class TZynPrinter : public QObject {
    Q_OBJECT

public:
    explicit TZynPrinter(QObject *Parent = nullptr);
    ~TZynPrinter() override;

    // The printer pages are laid out for and printed on (owned). Made when
    // first asked for: making one loads the printing module and the system's
    // print support, which asks for its printers; a player that never prints
    // should not wait for that. A TarnwellError when printing is not
    // available.
    PagePrinter &Printer() const;
    // The orientation of the printer's pages, kept until the printer is made.
    void SetPageOrientation(QPageLayout::Orientation Orientation);
    // Boxes and printer questions (not owned; a printer without one
    // cannot print and shows nothing).
    void SetPrompt(Prompt *P) { FPrompt = P; }
    Prompt *GetPrompt() const { return FPrompt; }
    // The widget under which the preview opens.
    void SetParentWidget(QWidget *Parent) { FParentWidget = Parent; }
    // Draws an index in 0..Count-1 for the scrambled order (a uniform random
    // draw unless a test sets its own).
    void SetRandom(std::function<int(int Count)> Random) { FRandom = std::move(Random); }

    void SetProblem(TZynProblem *Problem) { FProblem = Problem; }
    TZynProblem *Problem() const { return FProblem; }
    // Plain text, or rich-text XML starting "<rvxml>".
    void SetPrintHeader(const QString &Text);
    const QString &GetPrintHeader() const { return FPrintHeader; }

    // The options of an assignment (all off again after each one).
    bool AnswerSheet = false;
    bool QuestionAnswers = false;
    bool Scramble = false;
    // The number printed left of a single problem ("3b.", "3.").
    QString ItemText;

    // Measures the printer, lays out the page header and builds the pages.
    void Prepare();
    // The print dialog; when confirmed, Prepare and Print.
    void PrintProblem();
    // Prepare, then the preview window, modal.
    void PreviewProblem();
    // Prints (after the print dialog) or previews the problems as one
    // assignment; the progress window is hidden once the pages are built.
    void PrintAssignment(const std::vector<TZynProblem *> &Problems, TfrmPrintLoadProgress *Progress, bool Preview);

    int GetPageCount() const;
    int GetAnswerPageCount() const { return int(FAnswerPages.size()); }
    // Draws page Index (problem pages, then answer pages) on a painter at a
    // scale, with the header and the footer, in the painter device's units.
    void DrawPage(QPainter &Painter, double Scale, int Index);
    // The print dialog (the prompt's printer question) for the printer;
    // false when it was cancelled.
    bool ChoosePrinter(PrinterQuestion Question);
    // Every problem page, then every answer page, each on a sheet; false
    // when there was no printer to print on and none was chosen. A file
    // printed into before is asked about again, as is no printer.
    bool Print();
    // The scale at which a page fits Width x Height screen pixels.
    double GetFitScale(int Width, int Height) const;
    // Page Index at a scale, as a white picture in screen pixels.
    QImage RenderPage(int Index, double Scale);

    void ClearPages();
    void DeletePageFiles();
    void DeleteTempFolder();

    const TZynPrintGeometry &Geometry() const { return FGeom; }
    int HeaderHeight() const { return FHeaderHeight; }
    // The scratch folder of the assignment being built (empty otherwise).
    const QString &TempFolder() const { return FTempFolder; }

private:
    struct TBlock;
    struct TItem;
    void MeasurePrinter();
    void BuildHeader();
    void BuildAssignment();
    void BuildPages(TZynProblem *Problem);
    void BuildAnswerSheet(TZynProblem *Problem);
    void NewPage();
    void SavePageFile();
    void DrawItemNumber(QPainter &Painter, int Y, bool Continued, int Width);
    void CheckPrintLoop();
    void PrintQuestionHeader(TItem &Item);
    void PrintRows(TItem &Item);
    void PrintExtras(TItem &Item);
    bool KeepsTogether(TItem &Item);
    void FrameBox(const TItem &Item, const TBlock &Block, int Top, int Height, bool First, bool Finished);
    void AddPopupTexts(TItem &Item, int FirstRecord);
    void AddAnswerTable(TItem &Item, int FirstRecord);
    void ShowError(const QString &Text);
    std::unique_ptr<QPicture> LoadPage(int Index) const;

    mutable std::unique_ptr<PagePrinter> FPrinter;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    Prompt *FPrompt = nullptr;
    QPointer<QWidget> FParentWidget;
    std::function<int(int)> FRandom;
    TZynProblem *FProblem = nullptr;
    QString FPrintHeader;
    TZynPrintGeometry FGeom;

    // The page header, laid out at content width.
    std::unique_ptr<QPicture> FHeaderPage;
    int FHeaderHeight = 0;

    // The problem pages: all of a single problem; of an assignment only the
    // one being drawn, the others in page files.
    std::vector<std::unique_ptr<QPicture>> FPages;
    std::unique_ptr<QPainter> FPainter;
    QStringList FPageFiles;
    int FPageCounter = 0;
    std::vector<std::unique_ptr<QPicture>> FAnswerPages;
    std::unique_ptr<QPainter> FAnswerPainter;
    int FAnswerY = 0;
    int FY = 0;

    // The item being laid out.
    int FItemSlices = 0;
    QString FCurrentItemText;
    // Where the item's blocks start: the indent, or 0 without an item number.
    int FIndent = 0;
    QStringList FGradedNames;
    bool FAssignment = false;
    std::vector<TZynProblem *> FProblems;
    QString FTempFolder;
    // The file the last printout went into, until a printer is chosen.
    QString FPrintedFile;
};
