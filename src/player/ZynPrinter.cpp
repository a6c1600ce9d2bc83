#include "player/ZynPrinter.h"

#include "engine/RichViewXML.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynStep.h"
#include "objects/ZynPopupStep.h"
#include "platform/Font.h"
#include "platform/PagePrinter.h"
#include "platform/Prompt.h"
#include "platform/RichBreakItem.h"
#include "platform/RichDocument.h"
#include "platform/RichPagination.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"
#include "player/frmPrintPreview.h"
#include "utils/KivStrUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {

constexpr double SpacingInches = 0.125;
// An item longer than this many slices is not printed.
constexpr int MaxSlices = 40;

int rounded(double Value)
{
    return int(std::nearbyint(Value));
}

QFont timesFont(double PixelSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(std::max(1, rounded(PixelSize)));
    return font;
}

bool isYes(const QString &Text)
{
    return Text.trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// A document fits a height when one slice of that height holds all of it.
bool fits(RichPagination &Pages, int Height, int &Used)
{
    Pages.clearSlices();
    Used = 0;
    const bool formatted = Pages.formatNextSlice(std::max(1, Height));
    const bool ok = Height > 0 && (!formatted || (Pages.isFinished() && Pages.lastSliceHeight() <= Height));
    if (formatted)
        Used = Pages.lastSliceHeight();
    Pages.clearSlices();
    return ok;
}

void addParagraph(RichDocument &Document, const QString &Text)
{
    Document.addText(Text, 0, 0);
}

// The problem's printing flag, set for the life of the object.
class PrintingFlag {
public:
    explicit PrintingFlag(TZynProblem *Problem) : FProblem(Problem), FWas(Problem && Problem->Printing)
    {
        if (FProblem)
            FProblem->Printing = true;
    }
    ~PrintingFlag()
    {
        if (FProblem)
            FProblem->Printing = FWas;
    }
    PrintingFlag(const PrintingFlag &) = delete;
    PrintingFlag &operator=(const PrintingFlag &) = delete;

private:
    TZynProblem *FProblem;
    bool FWas;
};

} // namespace

// --- Geometry ----------------------------------------------------------------------

TZynPrintGeometry TZynPrintGeometry::Measure(int PaperWidth, int PaperHeight, int DpiX, int DpiY,
                                             const QMarginsF &Margins)
{
    TZynPrintGeometry g;
    g.PaperWidth = PaperWidth;
    g.PaperHeight = PaperHeight;
    g.DpiX = std::max(1, DpiX);
    g.DpiY = std::max(1, DpiY);
    g.Left = g.X(Margins.left());
    g.Top = g.Y(Margins.top());
    g.ContentWidth = std::max(1, PaperWidth - g.Left - g.X(Margins.right()));
    g.ContentHeight = std::max(1, PaperHeight - g.Top - g.Y(Margins.bottom()));
    g.Indent = g.X(0.75);
    g.Spacing = g.Y(SpacingInches);
    return g;
}

int TZynPrintGeometry::X(double Inches) const
{
    return rounded(Inches * DpiX);
}

int TZynPrintGeometry::Y(double Inches) const
{
    return rounded(Inches * DpiY);
}

// --- What one item is laid out from ---------------------------------------------------

struct TZynPrinter::TBlock {
    RichView *View = nullptr;
    std::unique_ptr<RichPagination> Pages;
    int Width = 0; // device pixels
    int X = 0;
    bool First = true;
};

struct TZynPrinter::TItem {
    TZynProblem *Problem = nullptr;
    // Every view of the item lives on this hidden widget.
    std::unique_ptr<QWidget> Host;
    std::vector<TBlock> Frames;
    TBlock Extras;
    TBlock Header;
    bool HasHeader = false;
    bool HasAnswerTable = false;
    bool HasPopupTexts = false;
    bool HasCorrelation = false;
    TZynLayoutType Type = ltFull;
    // Rows of columns of frame numbers: side-by-side frames are columns of
    // one row; a column stacks frames that follow each other on a page.
    std::vector<std::vector<std::vector<int>>> Rows;
    // The correlation counts too: added to the extras, it would otherwise
    // never be printed for an item without answers or popup texts.
    bool HasExtras() const { return HasAnswerTable || HasPopupTexts || HasCorrelation || Frames.empty(); }
};

// --- The engine -------------------------------------------------------------------------

TZynPrinter::TZynPrinter(QObject *Parent)
    : QObject(Parent)
{
    FRandom = [](int Count) { return int(QRandomGenerator::global()->bounded(Count)); };
}

PagePrinter &TZynPrinter::Printer() const
{
    if (!FPrinter) {
        // Pages are placed from the paper's corner (a full-page printer).
        FPrinter = CreatePagePrinter();
        FPrinter->Device().setPageOrientation(FOrientation);
        FPrinter->Device().setPageMargins(TZynPrintGeometry::DefaultMargins(), QPageLayout::Inch);
    }
    return *FPrinter;
}

void TZynPrinter::SetPageOrientation(QPageLayout::Orientation Orientation)
{
    FOrientation = Orientation;
    if (FPrinter)
        FPrinter->Device().setPageOrientation(Orientation);
}

TZynPrinter::~TZynPrinter()
{
    FPainter.reset();
    FAnswerPainter.reset();
    DeletePageFiles();
    DeleteTempFolder();
}

void TZynPrinter::SetPrintHeader(const QString &Text)
{
    if (Text != FPrintHeader)
        FPrintHeader = Text;
}

void TZynPrinter::ShowError(const QString &Text)
{
    if (FPrompt)
        FPrompt->ShowMessage(PromptKind::Error, Text);
}

void TZynPrinter::MeasurePrinter()
{
    const QRect paper = Printer().PaperRect();
    const QPagedPaintDevice &device = Printer().Device();
    FGeom = TZynPrintGeometry::Measure(paper.width(), paper.height(), device.logicalDpiX(), device.logicalDpiY(),
                                       device.pageLayout().margins(QPageLayout::Inch));
}

// A rich-text document of the header kind: text style 0 Times New Roman 10,
// no margins, plain text or "<rvxml>" rich-text XML.
static void loadHeaderText(RichView &View, const QString &Text)
{
    RichDocument &doc = View.document();
    doc.Properties.LeftMargin = doc.Properties.RightMargin = doc.Properties.TopMargin =
        doc.Properties.BottomMargin = 0;
    if (Text.trimmed().startsWith(QLatin1String("<rvxml"), Qt::CaseInsensitive)) {
        TRichViewXML reader;
        reader.RichView = &doc;
        reader.StyleLoadingMode = slmReplace;
        reader.UseStyleNames = true;
        reader.LoadFromString(Text);
        return;
    }
    const QStringList lines = SplitLines(Text);
    for (const QString &line : lines)
        addParagraph(doc, line);
}

static std::shared_ptr<RichStyleSheet> headerStyleSheet()
{
    auto sheet = std::make_shared<RichStyleSheet>();
    if (sheet->TextStyles.empty())
        sheet->TextStyles.emplace_back();
    sheet->TextStyles[0].FontName = QStringLiteral("Times New Roman");
    sheet->TextStyles[0].Size = 10;
    return sheet;
}

void TZynPrinter::BuildHeader()
{
    FHeaderPage.reset();
    FHeaderHeight = 0;
    if (FPrintHeader.isEmpty())
        return;
    try {
        QWidget host;
        RichView view(headerStyleSheet(), &host);
        loadHeaderText(view, FPrintHeader);
        RichPagination pages(view.document(), view.layoutMetrics());
        pages.initialize(FGeom.ContentWidth, FGeom.DpiX);
        pages.formatNextSlice(FGeom.ContentHeight);
        if (pages.sliceCount() == 0)
            return;
        auto picture = std::make_unique<QPicture>();
        {
            QPainter painter(picture.get());
            pages.drawSlice(painter, 0, QPoint(0, 0));
        }
        FHeaderHeight = pages.lastSliceHeight() + FGeom.Y(0.25);
        FHeaderPage = std::move(picture);
        FGeom.ContentHeight -= FHeaderHeight;
    } catch (const std::exception &e) {
        FHeaderPage.reset();
        FHeaderHeight = 0;
        ShowError(QStringLiteral("An error occurred processing the print header.\r\nError: ") + ExceptionMessage(e));
    }
}

void TZynPrinter::Prepare()
{
    MeasurePrinter();
    BuildHeader();
    if (FAssignment)
        BuildAssignment();
    else
        BuildPages(FProblem);
}

// --- Pages ------------------------------------------------------------------------------

void TZynPrinter::ClearPages()
{
    FPainter.reset();
    FAnswerPainter.reset();
    FPages.clear();
    FAnswerPages.clear();
    FY = 0;
    FAnswerY = 0;
}

void TZynPrinter::DeletePageFiles()
{
    for (const QString &file : std::as_const(FPageFiles))
        QFile::remove(file);
    FPageFiles.clear();
    FPageCounter = 0;
}

void TZynPrinter::DeleteTempFolder()
{
    if (FTempFolder.isEmpty())
        return;
    QDir(FTempFolder).removeRecursively();
    FTempFolder.clear();
}

void TZynPrinter::SavePageFile()
{
    if (FPainter)
        FPainter->end();
    FPainter.reset();
    if (FPages.empty())
        return;
    ++FPageCounter;
    const QString name = QDir(FTempFolder).filePath(QString::asprintf("page%.3d.pic", FPageCounter));
    if (!FPages.back()->save(name))
        throw TarnwellError(QStringLiteral("Could not write the printout page %1").arg(name));
    FPageFiles.append(name);
    FPages.clear();
}

void TZynPrinter::NewPage()
{
    if (FAssignment)
        SavePageFile();
    else if (FPainter)
        FPainter->end();
    FPainter.reset();
    FPages.push_back(std::make_unique<QPicture>());
    FPainter = std::make_unique<QPainter>(FPages.back().get());
    FY = 0;
    if (FItemSlices > 0 && !FCurrentItemText.isEmpty())
        DrawItemNumber(*FPainter, 0, true, rounded(FGeom.Indent * 0.9));
}

void TZynPrinter::DrawItemNumber(QPainter &Painter, int Y, bool Continued, int Width)
{
    Painter.save();
    Painter.setFont(timesFont(11.0 * FGeom.DpiY / 72.0));
    Painter.setPen(Qt::black);
    QRect used;
    Painter.drawText(QRect(0, Y, std::max(1, Width), FGeom.ContentHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     FCurrentItemText, &used);
    if (Continued)
        Painter.drawText(QPoint(0, used.bottom() + 1 + Painter.fontMetrics().ascent()), QStringLiteral("(cont.)"));
    Painter.restore();
}

void TZynPrinter::CheckPrintLoop()
{
    if (++FItemSlices > MaxSlices)
        throw TZynPrinterAbortException(QStringLiteral("We're sorry. This item cannot be printed."));
}

int TZynPrinter::GetPageCount() const
{
    return FAssignment ? int(FPageFiles.size()) : int(FPages.size());
}

std::unique_ptr<QPicture> TZynPrinter::LoadPage(int Index) const
{
    auto picture = std::make_unique<QPicture>();
    if (Index < GetPageCount()) {
        if (FAssignment) {
            if (!picture->load(FPageFiles.at(Index)))
                throw TarnwellError(QStringLiteral("Could not read the printout page %1").arg(FPageFiles.at(Index)));
        } else {
            *picture = *FPages.at(std::size_t(Index));
        }
    } else {
        *picture = *FAnswerPages.at(std::size_t(Index - GetPageCount()));
    }
    return picture;
}

void TZynPrinter::DrawPage(QPainter &Painter, double Scale, int Index)
{
    const int count = GetPageCount();
    if (Index < 0 || Index >= count + GetAnswerPageCount())
        return;
    const std::unique_ptr<QPicture> page = LoadPage(Index);
    const double dpiX = Painter.device()->logicalDpiX();
    const double dpiY = Painter.device()->logicalDpiY();
    const double sx = Scale * dpiX / FGeom.DpiX;
    const double sy = Scale * dpiY / FGeom.DpiY;
    // A picture plays its units as screen pixels, scaled to the device's
    // resolution by itself: only the rest of the scale is applied.
    const double px = Scale * Font::kScreenPixelsPerInch / FGeom.DpiX;
    const double py = Scale * Font::kScreenPixelsPerInch / FGeom.DpiY;
    const int left = rounded(FGeom.Left * sx);
    const int top = rounded(FGeom.Top * sy);
    int shift = 0;
    auto stretch = [&](const QPicture &Picture, int Top) {
        Painter.save();
        Painter.translate(left, Top);
        Painter.scale(px, py);
        Painter.drawPicture(0, 0, Picture);
        Painter.restore();
    };
    if (FHeaderPage) {
        stretch(*FHeaderPage, top);
        shift = rounded(Scale * FHeaderHeight * dpiY / FGeom.DpiY);
    }
    stretch(*page, top + shift);

    const bool answers = Index >= count;
    const int kindCount = answers ? GetAnswerPageCount() : count;
    if (kindCount == 1)
        return;
    const QString footer = answers
                               ? QString::asprintf("Answers - Page %d of %d", Index - count + 1, kindCount)
                               : QString::asprintf("Page %d of %d", Index + 1, kindCount);
    Painter.save();
    Painter.setFont(timesFont(11.0 * Scale * dpiY / 72.0));
    Painter.setPen(Qt::black);
    const int height = Painter.fontMetrics().height();
    const int bottom = top + shift + rounded(FGeom.ContentHeight * sy);
    Painter.drawText(QRect(0, bottom + height, rounded(FGeom.PaperWidth * sx), height), Qt::AlignHCenter | Qt::AlignTop,
                     footer);
    Painter.restore();
}

bool TZynPrinter::ChoosePrinter(PrinterQuestion Question)
{
    if (!FPrompt || !FPrompt->ChoosePrinter(Printer(), Question))
        return false;
    FPrintedFile.clear();
    return true;
}

bool TZynPrinter::Print()
{
    // Without a printer to print on (none installed, no file chosen) the
    // print dialog asks for one first, and the pages are built for it. Each
    // printout into a file is a file of its own: the file an earlier one
    // went into is not printed over unasked, the dialog asks again.
    const bool printedOver = !FPrintedFile.isEmpty() && Printer().PrintsToPdf()
                             && Printer().OutputFileName() == FPrintedFile;
    if (!Printer().HasDestination() || printedOver) {
        if (!ChoosePrinter(PrinterQuestion::Print))
            return false;
        Prepare();
    }
    QPainter painter;
    if (!painter.begin(&Printer().Device()))
        throw TarnwellError(QStringLiteral("The printer could not be started."));
    try {
        const int total = GetPageCount() + GetAnswerPageCount();
        for (int i = 0; i < total; ++i) {
            if (i > 0)
                Printer().Device().newPage();
            DrawPage(painter, 1.0, i);
        }
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    FPrintedFile = Printer().PrintsToPdf() ? Printer().OutputFileName() : QString();
    return true;
}

double TZynPrinter::GetFitScale(int Width, int Height) const
{
    const double ppi = Font::kScreenPixelsPerInch;
    auto term = [ppi](int Size, int Dpi, int Paper) {
        const double d = double(Paper) * ppi;
        return d > 0 ? double(Size) * Dpi / d : 1.0;
    };
    return std::min(term(Width, FGeom.DpiX, FGeom.PaperWidth), term(Height, FGeom.DpiY, FGeom.PaperHeight));
}

QImage TZynPrinter::RenderPage(int Index, double Scale)
{
    const double ppi = Font::kScreenPixelsPerInch;
    const int w = std::max(1, rounded(FGeom.PaperWidth * Scale * ppi / FGeom.DpiX));
    const int h = std::max(1, rounded(FGeom.PaperHeight * Scale * ppi / FGeom.DpiY));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, Scale, Index);
    return image;
}

// --- Printing and previewing -----------------------------------------------------------------

void TZynPrinter::PrintProblem()
{
    if (!ChoosePrinter(PrinterQuestion::Print))
        return;
    Prepare();
    Print();
}

void TZynPrinter::PreviewProblem()
{
    Prepare();
    if (!FPrompt)
        return;
    TfrmPrintPreview preview(*this, FParentWidget);
    FPrompt->RunModal(preview);
}

void TZynPrinter::PrintAssignment(const std::vector<TZynProblem *> &Problems, TfrmPrintLoadProgress *Progress,
                                  bool Preview)
{
    if (!Preview && !ChoosePrinter(PrinterQuestion::Print))
        return;
    struct End {
        TZynPrinter &P;
        ~End()
        {
            P.FAssignment = false;
            P.ClearPages();
            P.DeletePageFiles();
            P.DeleteTempFolder();
            P.FProblems.clear();
            P.FCurrentItemText.clear();
        }
    } end{*this};
    FAssignment = true;
    FTempFolder = CreateScratchFolder(QStringLiteral("SYRX"));
    FProblems.clear();
    for (TZynProblem *p : Problems)
        if (p)
            FProblems.push_back(p);
    if (Scramble) {
        const int n = int(FProblems.size());
        for (int i = 0; i < n; ++i)
            std::swap(FProblems[std::size_t(i)], FProblems[std::size_t(std::clamp(FRandom(n), 0, n - 1))]);
    }
    Prepare();
    if (Progress)
        Progress->hide();
    if (Preview) {
        if (FPrompt) {
            TfrmPrintPreview preview(*this, FParentWidget);
            FPrompt->RunModal(preview);
        }
    } else {
        Print();
    }
}

// --- Building -----------------------------------------------------------------------------------

void TZynPrinter::BuildAssignment()
{
    DeletePageFiles();
    ClearPages();
    for (std::size_t i = 0; i < FProblems.size(); ++i) {
        FCurrentItemText = QString::asprintf("%d.", int(i) + 1);
        BuildPages(FProblems[i]);
        if (AnswerSheet)
            BuildAnswerSheet(FProblems[i]);
    }
    SavePageFile();
    if (FAnswerPainter)
        FAnswerPainter->end();
    FAnswerPainter.reset();
}

namespace {

// A view of the item, on the item's hidden widget, w screen pixels wide.
RichView *makeView(QWidget &Host, std::shared_ptr<RichStyleSheet> Sheet, FontMetrics *Metrics, int Width)
{
    auto *view = new RichView(std::move(Sheet), &Host);
    view->setReadOnly(true);
    // Paper does not scroll: the text keeps the whole width.
    view->setVScrollBarVisible(false);
    view->setHScrollBarVisible(false);
    if (Metrics)
        view->setLayoutMetrics(Metrics);
    view->resize(std::max(1, Width), 2000);
    // A hidden view lays its viewport out only when told of its size; the
    // text is laid out for the viewport's width.
    QResizeEvent resized(view->size(), QSize());
    QCoreApplication::sendEvent(view, &resized);
    return view;
}

// Where the frames go: rows of side-by-side columns of stacked frames.
std::vector<std::vector<std::vector<int>>> rowsOf(TZynLayoutType Type)
{
    switch (Type) {
    case ltFull:
        return {{{0}}};
    case ltTopBottom:
        return {{{0}}, {{1}}};
    case ltLeftRight:
        return {{{0}, {1}}};
    case ltSplitTop:
        return {{{0}, {1}}, {{2}}};
    case ltSplitLeft:
        return {{{0, 2}, {1}}};
    case ltSplitRight:
        return {{{0}, {1, 2}}};
    case ltSplitBottom:
        return {{{0}}, {{1}, {2}}};
    }
    return {{{0}}};
}

// Where a frame of column Column of a row starts, from the left of the
// problem column: the left column at 0, a right one its own width and the
// spacing over (in splitbottom the left frame's width and the spacing).
int columnOffset(TZynLayoutType Type, std::size_t Column, int OwnWidth, int LeftWidth, int Spacing)
{
    if (Column == 0)
        return 0;
    if (Type == ltSplitBottom)
        return LeftWidth + Spacing;
    return int(Column) * (OwnWidth + Spacing);
}

// The columns of a row that hold frames.
std::vector<std::vector<int>> filledColumns(const std::vector<std::vector<int>> &Row)
{
    std::vector<std::vector<int>> columns;
    for (const std::vector<int> &col : Row)
        if (!col.empty())
            columns.push_back(col);
    return columns;
}

// The factor (at most 1) that narrows every frame alike so that each row,
// placed as it prints, ends within Room device pixels of the problem
// column. Widths are the frames' device widths; the spacing between
// columns stays as it is.
double fitFactor(TZynLayoutType Type, const std::vector<std::vector<std::vector<int>>> &Rows,
                 const std::vector<int> &Widths, int Spacing, int Room)
{
    double factor = 1.0;
    for (const auto &row : Rows) {
        const std::vector<std::vector<int>> columns = filledColumns(row);
        if (columns.empty())
            continue;
        const int left = Widths[std::size_t(columns[0].front())];
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (int f : columns[c]) {
                const int own = Widths[std::size_t(f)];
                // The right edge is the frames' widths and a fixed run of
                // spacing: only the widths can give way.
                const int gaps = columnOffset(Type, c, 0, 0, Spacing);
                const int widths = columnOffset(Type, c, own, left, Spacing) + own - gaps;
                if (widths > 0 && gaps + widths > Room)
                    factor = std::min(factor, double(std::max(1, Room - gaps)) / widths);
            }
    }
    return factor;
}

} // namespace

void TZynPrinter::BuildPages(TZynProblem *Problem)
{
    if (!FAssignment) {
        ClearPages();
        FCurrentItemText = ItemText;
        if (Problem)
            Problem->StoreAnswers();
    }
    FGradedNames.clear();
    FItemSlices = 0;
    // The column of item numbers only when a number is printed: a problem
    // printed without one starts at the margin, as far from the paper's
    // left edge as it ends from the right one.
    FIndent = FCurrentItemText.isEmpty() ? 0 : FGeom.Indent;

    const PrintingFlag printing(Problem);

    TItem item;
    item.Problem = Problem;
    item.Host = std::make_unique<QWidget>();
    item.Host->setAttribute(Qt::WA_DontShowOnScreen);
    const double toDevice = double(FGeom.DpiX) / Font::kScreenPixelsPerInch;
    int frameCount = Problem && Problem->LayoutManager ? Problem->LayoutManager->GetFrameCount() : 0;
    if (Problem && FAssignment && isYes(Problem->MetaValue(QStringLiteral("notest")))
        && Problem->ProblemType != zynSocraticEx)
        frameCount = 0;
    frameCount = std::min(frameCount, 3);
    FontMetrics *metrics = Problem ? &Problem->GetFontMetrics() : nullptr;
    std::shared_ptr<RichStyleSheet> sheet = Problem ? Problem->SharedStyleSheet() : std::make_shared<RichStyleSheet>();

    item.Type = EffectiveLayoutType(Problem && Problem->LayoutManager ? Problem->LayoutManager->Type : ltFull, frameCount);
    item.Rows = rowsOf(item.Type);
    for (auto &row : item.Rows)
        for (auto &col : row)
            col.erase(std::remove_if(col.begin(), col.end(), [&](int f) { return f >= frameCount; }), col.end());

    // The frames' widths: a single problem's as the window shows them, an
    // assignment's the layout's print widths. The page takes them only up
    // to its printable width: from a wide window (or on narrow paper) every
    // frame is narrowed alike, so that the text is laid out for the page
    // and never runs past its edge.
    std::vector<int> widths; // screen pixels
    std::vector<int> deviceWidths;
    for (int f = 0; f < frameCount; ++f) {
        TZynFrame *frame = Problem->LayoutManager->GetFrame(f);
        int width = 0;
        if (!FAssignment && frame->FramePanel())
            width = frame->FramePanel()->View().width();
        if (width <= 0)
            width = Problem->LayoutManager->GetPrintWidth(frame->WindowName);
        if (width <= 0)
            width = 770;
        widths.push_back(width);
        deviceWidths.push_back(int(std::nearbyint(width * toDevice)));
    }
    // Two device pixels short of the room: a narrowed width is rounded to
    // the device once more.
    const double fit =
        fitFactor(item.Type, item.Rows, deviceWidths, FGeom.Spacing, FGeom.ContentWidth - FIndent - 2);

    // The documents.
    for (int f = 0; f < frameCount; ++f) {
        const int width = fit < 1.0 ? std::max(1, int(widths[std::size_t(f)] * fit)) : widths[std::size_t(f)];
        TBlock block;
        block.View = makeView(*item.Host, sheet, metrics, width);
        RichDocument &doc = block.View->document();
        doc.Properties.LeftMargin = 8;
        doc.Properties.TopMargin = 4;
        doc.Properties.BottomMargin = 4;
        block.Width = int(std::nearbyint(width * toDevice));
        item.Frames.push_back(std::move(block));
    }
    const int extrasWidth = std::max(1, int(FGeom.ContentWidth / toDevice) - int(FIndent / toDevice));
    item.Extras.View = makeView(*item.Host, sheet, metrics, extrasWidth);
    item.Extras.View->document().Properties.TopMargin = 0;
    item.Extras.View->document().Properties.BottomMargin = 0;
    item.Extras.Width = FGeom.ContentWidth - FIndent;
    if (Problem && !Problem->PrintQuestionHeader.isEmpty()) {
        item.Header.View = makeView(*item.Host, headerStyleSheet(), metrics, int(FGeom.ContentWidth / toDevice));
        item.Header.Width = FGeom.ContentWidth;
        try {
            loadHeaderText(*item.Header.View, Problem->PrintQuestionHeader);
            item.HasHeader = true;
        } catch (const std::exception &e) {
            ShowError(QStringLiteral("An error occurred processing the question header.\r\nError: ") +
                      ExceptionMessage(e));
        }
    }

    // The problem's steps, popup texts and answers.
    RichDocument &extras = item.Extras.View->document();
    if (frameCount == 0) {
        addParagraph(extras, Problem ? QStringLiteral("Sorry, the layout for this question is not suitable for printing.")
                                     : QStringLiteral("Sorry, there was an error loading this question."));
    } else {
        const int firstRecord = Problem->ObjectManager->GetControlInfoCount();
        std::vector<RichView *> views;
        for (TBlock &b : item.Frames)
            views.push_back(b.View);
        try {
            if (Problem->HomeworkMode && FAssignment && !Problem->ReviewMode) {
                // Homework prints every step, not only those reached.
                const TZynRunState saved = Problem->Run();
                const bool renderAll = Problem->RenderAllSocratic;
                TZynRunState all = saved;
                all.CurrentStep = nullptr;
                Problem->RestoreRun(all);
                Problem->RenderAllSocratic = true;
                try {
                    Problem->RenderSteps(views, frameCount - 1);
                } catch (...) {
                    Problem->RestoreRun(saved);
                    Problem->RenderAllSocratic = renderAll;
                    throw;
                }
                Problem->RestoreRun(saved);
                Problem->RenderAllSocratic = renderAll;
            } else {
                Problem->RenderSteps(views, frameCount - 1);
            }
        } catch (const std::exception &e) {
            ShowError(QStringLiteral("An error occurred while playing a problem.\r\n") + ExceptionMessage(e));
        }
        AddPopupTexts(item, firstRecord);
        if (FAssignment || Problem->ProblemType != zynSocraticEx)
            AddAnswerTable(item, firstRecord);
    }

    // Laid out for the printer.
    auto paginate = [&](TBlock &b) {
        // Placed in the view, the controls size themselves to what they show.
        b.View->format();
        if (Problem)
            Problem->BindControls(*b.View);
        b.View->format();
        b.Pages = std::make_unique<RichPagination>(b.View->document(), b.View->layoutMetrics());
        b.Pages->initialize(b.Width, FGeom.DpiX);
    };
    for (TBlock &b : item.Frames)
        paginate(b);
    paginate(item.Extras);
    if (item.HasHeader)
        paginate(item.Header);

    if (!FPainter)
        NewPage();
    if (FY > 0)
        FY += FGeom.Y(0.25);

    if (item.Frames.empty()) {
        int used = 0;
        if (FY > 0 && !fits(*item.Extras.Pages, FGeom.ContentHeight - FY, used))
            NewPage();
        PrintQuestionHeader(item);
        PrintExtras(item);
    } else {
        if (FAssignment && (!FPageFiles.isEmpty() || FY > 0) && !KeepsTogether(item)) {
            NewPage();
            FY = 0;
        }
        PrintQuestionHeader(item);
        PrintRows(item);
        PrintExtras(item);
    }
    if (!FAssignment && FPainter)
        FPainter->end();
}

bool TZynPrinter::KeepsTogether(TItem &Item)
{
    int y = FY;
    int used = 0;
    if (Item.HasHeader) {
        if (!fits(*Item.Header.Pages, FGeom.ContentHeight - y, used))
            return false;
        y += used + FGeom.Spacing;
    }
    for (auto &row : Item.Rows) {
        int bottom = y;
        for (auto &col : row) {
            int cy = y;
            for (int f : col) {
                if (!fits(*Item.Frames[std::size_t(f)].Pages, FGeom.ContentHeight - cy, used))
                    return false;
                cy += used + FGeom.Spacing;
            }
            bottom = std::max(bottom, cy);
        }
        y = bottom;
    }
    if (Item.HasExtras())
        return fits(*Item.Extras.Pages, FGeom.ContentHeight - y, used);
    return true;
}

void TZynPrinter::PrintQuestionHeader(TItem &Item)
{
    if (FY > 0 && !Item.HasHeader) {
        FPainter->save();
        FPainter->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        const int y = FY - FGeom.Y(SpacingInches);
        FPainter->drawLine(0, y, FGeom.ContentWidth, y);
        FPainter->restore();
    }
    if (Item.HasHeader) {
        RichPagination &pages = *Item.Header.Pages;
        pages.clearSlices();
        if (pages.formatNextSlice(std::max(1, FGeom.ContentHeight - FY))) {
            pages.drawSlice(*FPainter, pages.sliceCount() - 1, QPoint(0, FY));
            FY += pages.lastSliceHeight() + FGeom.Spacing;
        }
    }
    if (!FCurrentItemText.isEmpty())
        DrawItemNumber(*FPainter, FY, false, rounded(FGeom.Indent * 0.9));
}

void TZynPrinter::FrameBox(const TItem &Item, const TBlock &Block, int Top, int Height, bool First, bool Finished)
{
    const QColor color = toQColor(Item.Problem ? Item.Problem->InActiveBorderColor : TColor(0xC0C0C0));
    const int width = std::max(1, rounded(double(FGeom.DpiX) / Font::kScreenPixelsPerInch));
    FPainter->save();
    FPainter->setPen(QPen(color.isValid() ? color : QColor(0xC0, 0xC0, 0xC0), width));
    const int left = Block.X;
    const int right = Block.X + Block.Width;
    const int bottom = Top + Height;
    FPainter->drawLine(left, Top, left, bottom);
    FPainter->drawLine(right, Top, right, bottom);
    if (First)
        FPainter->drawLine(left, Top, right, Top);
    if (Finished)
        FPainter->drawLine(left, bottom, right, bottom);
    FPainter->restore();
}

void TZynPrinter::PrintRows(TItem &Item)
{
    for (const auto &row : Item.Rows) {
        struct Column {
            std::vector<int> Frames;
            std::size_t Current = 0;
            int Y = 0;
        };
        std::vector<Column> columns;
        for (const std::vector<int> &frames : filledColumns(row)) {
            Column col;
            col.Frames = frames;
            col.Y = FY;
            columns.push_back(col);
        }
        // Where each frame of the row starts across the page.
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (int f : columns[c].Frames) {
                TBlock &b = Item.Frames[std::size_t(f)];
                const int left = Item.Frames[std::size_t(columns[0].Frames.front())].Width;
                b.X = FIndent + columnOffset(Item.Type, c, b.Width, left, FGeom.Spacing);
            }
        for (;;) {
            bool waiting = false;
            for (Column &col : columns) {
                while (col.Current < col.Frames.size()) {
                    TBlock &b = Item.Frames[std::size_t(col.Frames[col.Current])];
                    const int space = FGeom.ContentHeight - col.Y;
                    if (space <= 0) {
                        waiting = true;
                        break;
                    }
                    if (!b.Pages->formatNextSlice(space)) {
                        ++col.Current;
                        continue;
                    }
                    CheckPrintLoop();
                    const int h = b.Pages->lastSliceHeight();
                    b.Pages->drawSlice(*FPainter, b.Pages->sliceCount() - 1, QPoint(b.X, col.Y));
                    const bool finished = b.Pages->isFinished();
                    FrameBox(Item, b, col.Y, h, b.First, finished);
                    b.First = false;
                    col.Y += h;
                    if (!finished) {
                        waiting = true;
                        break;
                    }
                    col.Y += FGeom.Spacing;
                    ++col.Current;
                }
            }
            if (!waiting)
                break;
            NewPage();
            for (Column &col : columns)
                col.Y = 0;
        }
        int bottom = FY;
        for (const Column &col : columns)
            bottom = std::max(bottom, col.Y);
        FY = bottom;
        if (FY > FGeom.ContentHeight)
            NewPage();
    }
}

void TZynPrinter::PrintExtras(TItem &Item)
{
    if (!Item.HasExtras())
        return;
    if (FY > FGeom.ContentHeight)
        NewPage();
    RichPagination &pages = *Item.Extras.Pages;
    pages.clearSlices();
    const int x = FIndent;
    bool first = true;
    while (pages.formatNextSlice(std::max(1, FGeom.ContentHeight - FY))) {
        if (first && FY > 0 && !(pages.isFinished() && pages.lastSliceHeight() <= FGeom.ContentHeight - FY)) {
            pages.undoLastSlice();
            NewPage();
            if (!pages.formatNextSlice(FGeom.ContentHeight))
                break;
        }
        first = false;
        CheckPrintLoop();
        pages.drawSlice(*FPainter, pages.sliceCount() - 1, QPoint(x, FY));
        FY += pages.lastSliceHeight();
        if (pages.isFinished())
            break;
        NewPage();
    }
}

void TZynPrinter::AddPopupTexts(TItem &Item, int FirstRecord)
{
    TZynProblem &problem = *Item.Problem;
    RichView &view = *Item.Extras.View;
    std::vector<TZynPopupStep *> popups;
    for (int i = FirstRecord; i < problem.ObjectManager->GetControlInfoCount(); ++i)
        if (auto *popup = dynamic_cast<TZynPopupStep *>(problem.ObjectManager->GetControlInfo(i)->Object))
            if (!popup->IsWeblink && !popup->NoPrint && !(popup->InvisibleTest && problem.TestMode))
                popups.push_back(popup);
    for (TZynPopupStep *popup : popups) {
        TZynMessage *message = popup->GetMessage();
        const QStringList steps = message ? message->Steps() : QStringList();
        for (const QString &name : steps) {
            TZynStep *step = problem.FindStep(name);
            if (!step)
                continue;
            try {
                addParagraph(view.document(), QStringLiteral(" "));
                addParagraph(view.document(), popup->GetPopupStepTooltip());
                auto rule = std::make_unique<RichBreakItem>();
                rule->Width = 1;
                rule->Color = 0x808080;
                view.document().append(std::move(rule));
                problem.LoadStepText(view, step->Content, false, nextline);
                Item.HasPopupTexts = true;
            } catch (const std::exception &) {
                // A step that cannot be shown is left out of the printout.
            }
        }
    }
    if (Item.HasPopupTexts)
        addParagraph(view.document(), QStringLiteral(" "));
}

void TZynPrinter::AddAnswerTable(TItem &Item, int FirstRecord)
{
    TZynProblem &problem = *Item.Problem;
    RichView &view = *Item.Extras.View;
    QStringList rows;
    for (int i = FirstRecord; i < problem.ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = problem.ObjectManager->GetControlInfo(i);
        TZynNamedObject *object = info->Object;
        if (!object || !object->IsGraded(*info))
            continue;
        const QString name = object->Name();
        if (!FGradedNames.contains(name, Qt::CaseInsensitive))
            FGradedNames.append(name);
        const bool row = QuestionAnswers
                             ? true
                             : !object->IsCorrect() && (object->IsFinished() || problem.ReviewMode)
                                   && object->AnswerRole() != TZynAnswerRole::Essay;
        if (row && !rows.contains(name, Qt::CaseInsensitive))
            rows.append(name);
    }
    const QString kind = QuestionAnswers ? QStringLiteral(".output") : QStringLiteral(".response");
    auto table = std::make_unique<RichTableItem>(std::max(1, int(rows.size())), 2);
    table->BestWidth = std::max(1, int(view.width() * 0.8));
    RichTableCell *label = table->cell(0, 0);
    if (rows.isEmpty()) {
        label->addText(QStringLiteral(" "), 0, 0);
    } else if (QuestionAnswers) {
        label->addText(rows.size() >= 2 ? QStringLiteral("Answers: ") : QStringLiteral("Answer: "), 0, 0);
        label->BestWidth = rows.size() >= 2 ? 70 : 60;
    } else {
        label->addText(QStringLiteral("YOU ANSWERED: "), 0, 0);
        label->BestWidth = 130;
    }
    for (int r = 1; r < rows.size(); ++r)
        table->cell(r, 0)->addText(QStringLiteral(" "), 0, 0);
    RichTableItem *placed = static_cast<RichTableItem *>(view.document().append(std::move(table)));
    for (int r = 0; r < rows.size(); ++r) {
        TZynNamedObject *object = problem.ObjectManager->FindObject(rows[r]);
        QWidget *control = problem.CreateObjectControl(view, rows[r] + kind, QString());
        RichTableCell *cell = placed->cell(r, 1);
        if (!control) {
            cell->addText(QStringLiteral(" "), 0, 0);
            continue;
        }
        auto *item = static_cast<RichControlItem *>(cell->append(std::make_unique<TZynRVControlItemInfo>(
            0, RichVAlign::Baseline, std::make_unique<RichWidgetControl>(control))));
        item->ParaNo = 0;
        try {
            if (object)
                object->SetupItem(&view, *item);
        } catch (const std::exception &) {
            // The control stays as it was made.
        }
    }
    Item.HasAnswerTable = !rows.isEmpty();
    if (FAssignment && !AnswerSheet && !problem.Correlation.trimmed().isEmpty()) {
        addParagraph(view.document(), QStringLiteral("Correlation: ") + problem.Correlation.trimmed());
        Item.HasCorrelation = true;
    }
}

void TZynPrinter::BuildAnswerSheet(TZynProblem *Problem)
{
    if (!Problem)
        return;
    const PrintingFlag printing(Problem);
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    const double toDevice = double(FGeom.DpiX) / Font::kScreenPixelsPerInch;
    const int x = FGeom.X(0.5);
    RichView *view = makeView(host, Problem->SharedStyleSheet(), &Problem->GetFontMetrics(),
                              int((FGeom.ContentWidth - x) / toDevice));
    RichDocument &doc = view->document();
    doc.Properties.LeftMargin = doc.Properties.RightMargin = doc.Properties.TopMargin =
        doc.Properties.BottomMargin = 0;
    // The answers as the problem's own rich text: each graded object's
    // correct answer on a line of its own.
    QString text;
    if (isYes(Problem->MetaValue(QStringLiteral("notest"))) && Problem->ProblemType != zynSocraticEx) {
        text += QStringLiteral("<text>N/A</text>");
    } else {
        for (const QString &name : std::as_const(FGradedNames))
            text += QStringLiteral("<control>%1.output</control>").arg(name.toHtmlEscaped());
    }
    if (!Problem->Correlation.trimmed().isEmpty())
        text += QStringLiteral("<text>%1</text>")
                    .arg((QStringLiteral("Correlation: ") + Problem->Correlation.trimmed()).toHtmlEscaped());
    try {
        Problem->LoadStepText(*view, QStringLiteral("<rvxml><document>%1</document></rvxml>").arg(text), false,
                              nextline);
    } catch (const std::exception &e) {
        ShowError(ExceptionMessage(e));
    }
    // Placed in the view, the controls size themselves to what they show.
    view->format();
    Problem->BindControls(*view);
    view->format();
    RichPagination pages(doc, view->layoutMetrics());
    pages.initialize(FGeom.ContentWidth - x, FGeom.DpiX);

    const bool existed = bool(FAnswerPainter);
    auto newAnswerPage = [this] {
        if (FAnswerPainter)
            FAnswerPainter->end();
        FAnswerPages.push_back(std::make_unique<QPicture>());
        FAnswerPainter = std::make_unique<QPainter>(FAnswerPages.back().get());
        FAnswerY = 0;
    };
    if (!FAnswerPainter)
        newAnswerPage();
    const RichTextStyle &style0 = Problem->StyleSheet().textStyleAt(0);
    QFont numberFont(style0.FontName);
    numberFont.setPixelSize(std::max(1, rounded(style0.Size * FGeom.DpiY / 72.0)));
    for (int s = 0;; ++s) {
        if (s > 0)
            newAnswerPage();
        if (!pages.formatNextSlice(std::max(1, FGeom.ContentHeight - FAnswerY)))
            break;
        if (s == 0 && existed && !(pages.isFinished() && pages.lastSliceHeight() <= FGeom.ContentHeight - FAnswerY)) {
            pages.undoLastSlice();
            newAnswerPage();
            if (!pages.formatNextSlice(FGeom.ContentHeight))
                break;
        }
        pages.drawSlice(*FAnswerPainter, pages.sliceCount() - 1, QPoint(x, FAnswerY));
        FAnswerPainter->save();
        FAnswerPainter->setFont(numberFont);
        FAnswerPainter->setPen(Qt::black);
        const QFontMetrics fm(numberFont, FAnswerPainter->device());
        FAnswerPainter->drawText(QPoint(0, FAnswerY + fm.ascent()), FCurrentItemText);
        if (s > 0)
            FAnswerPainter->drawText(QPoint(0, FAnswerY + fm.height() + fm.ascent()), QStringLiteral("(cont.)"));
        FAnswerPainter->restore();
        FAnswerY += pages.lastSliceHeight() + FGeom.Y(0.25);
        if (pages.isFinished())
            break;
    }
}
