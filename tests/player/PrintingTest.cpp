// Printing as the student gets it: problems opened through the player's
// composition root, printed to PDF by the panel's print engine and read back
// with pdftotext (words and their places) and pdftoppm (pixels). Single
// problems with their headers, footers and layouts; assignments fetched from
// the local server with their answer sheets, answers, collection, progress
// window, preview and scratch folder.
#include "engine/EngineTestSupport.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphframe/GraphManager.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynEssayControl.h"
#include "engine/ZynRichViewEdit.h"
#include "engine/ZynStep.h"
#include "platform/LazyLibrary.h"
#include "platform/PagePrinter.h"
#include "platform/RichView.h"
#include "player/TarnwellInterface.h"
#include "player/TarnwellX.h"
#include "player/ZynPrinter.h"
#include "player/ZynProblemPanel.h"
#include "player/frmPrintPreview.h"
#include "support/ProblemLifetime.h"
#include "support/TestServer.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

constexpr int Dpi = 100;

// --- Reading PDFs back ------------------------------------------------------------

QString run(const QString &Program, const QStringList &Arguments)
{
    QProcess p;
    p.start(Program, Arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page.
QStringList pdfPages(const QString &Path)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A word on a page, in device pixels of the printout (Dpi) from the
// paper's corner.
struct Word {
    int Page = 0;
    QString Text;
    double X = 0, Y = 0;
    double Right = 0;
};

QList<Word> pdfWords(const QString &Path)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Path, QStringLiteral("-")});
    QList<Word> words;
    QXmlStreamReader xml(html);
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page"))
            ++page;
        if (xml.name() == QLatin1String("word")) {
            Word w;
            w.Page = page;
            w.X = xml.attributes().value("xMin").toDouble() * Dpi / 72.0;
            w.Y = xml.attributes().value("yMin").toDouble() * Dpi / 72.0;
            w.Right = xml.attributes().value("xMax").toDouble() * Dpi / 72.0;
            w.Text = xml.readElementText();
            words.append(w);
        }
    }
    return words;
}

const Word *findWord(const QList<Word> &Words, const QString &Text)
{
    for (const Word &w : Words)
        if (w.Text == Text)
            return &w;
    return nullptr;
}

// Page N (from 1) as pixels at Dpi.
QImage pdfImage(const QString &Path, int Page)
{
    QTemporaryDir dir;
    const QString prefix = QDir(dir.path()).filePath(QStringLiteral("p"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
                                         QString::number(Page), QStringLiteral("-l"), QString::number(Page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), Path, prefix});
    p.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

// --- Problems written for the tests -------------------------------------------------

// A problem of one step per window, every window in a frame of the layout.
struct Doc {
    QString Layout = QStringLiteral("full");
    // The paragraphs of each window's step: plain text, or rich-text XML
    // when it starts with "<".
    QList<QStringList> Windows{{QStringLiteral("Hello")}};
    QString Objects;
    QString Meta;
    // Steps of the first window that the controller does not display.
    QString ExtraSteps;
};

QByteArray problemXml(const Doc &D)
{
    QString windows, frames, display;
    for (int i = 0; i < D.Windows.size(); ++i) {
        QString paras;
        for (const QString &p : D.Windows[i])
            paras += p.startsWith(QLatin1Char('<')) ? p : QStringLiteral("<text>%1</text>").arg(p);
        windows += QStringLiteral("<window name=\"W%1\"><step name=\"S%1\"><rvxml><document>%2</document></rvxml></step>%3"
                                  "</window>")
                       .arg(i)
                       .arg(paras, i == 0 ? D.ExtraSteps : QString());
        frames += QStringLiteral("<frame window=\"W%1\"/>").arg(i);
        display += QStringLiteral("<display step=\"S%1\"/>").arg(i);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                          "<zyn version=\"1.0\"><meta name=\"problemtype\" value=\"exercise\"/>"
                          "<meta name=\"atversion\" value=\"4.1.0.0\"/>%1<objects>%2</objects><windows>%3</windows>"
                          "<layout type=\"%4\">%5</layout><controller>%6</controller></zyn>")
        .arg(D.Meta, D.Objects, windows, D.Layout, frames, display)
        .toUtf8();
}

QStringList lines(const QString &Prefix, int Count)
{
    QStringList l;
    for (int i = 1; i <= Count; ++i)
        l.append(QStringLiteral("%1 %2").arg(Prefix).arg(i));
    return l;
}

// Printer questions are answered with a new PDF file at the tests'
// resolution.
class PdfPrompt : public RecordingPrompt {
public:
    bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question) override
    {
        questions.append(Question);
        if (!Allow)
            return false;
        last = QDir(dir.path()).filePath(QStringLiteral("print-%1.pdf").arg(questions.size()));
        Printer.SetPdfOutput(last);
        Printer.SetResolution(Dpi);
        if (Question == PrinterQuestion::Setup && SetupPage.isValid())
            Printer.Device().setPageSize(SetupPage);
        return true;
    }
    QTemporaryDir dir;
    // The paper the printer set-up chooses.
    QPageSize SetupPage;
    QList<PrinterQuestion> questions;
    QString last;
    bool Allow = true;
};

void setUpPrinter(PagePrinter &Printer, PdfPrompt &Prompt)
{
    Printer.SetPdfOutput(QDir(Prompt.dir.path()).filePath(QStringLiteral("preview.pdf")));
    Printer.Device().setPageSize(QPageSize(QPageSize::Letter));
    Printer.SetResolution(Dpi);
}

// A problem on the panel of the player; its printer set up for the tests
// unless they ask for none yet.
struct Single {
    explicit Single(bool PrinterReady = true, QSize Window = QSize(1024, 768))
    {
        page.resize(Window);
        panel = new TZynProblemPanel(&page);
        panel->resize(Window - QSize(24, 68));
        page.show();
        panel->SetPrompt(&prompt);
        if (PrinterReady)
            setUpPrinter(panel->Printer().Printer(), prompt);
    }
    ~Single() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void load(const Doc &D)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("p%1.xml").arg(++files));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(problemXml(D));
        f.close();
        loadFile(path);
    }
    void loadFile(const QString &Path)
    {
        panel->LoadFile(Path);
        ASSERT_NE(panel->Problem(), nullptr) << panel->LoadErrorText().toStdString();
    }
    QStringList print(const QString &Options = QString())
    {
        prompt.last.clear();
        panel->PrintProblem(Options);
        return prompt.last.isEmpty() ? QStringList() : pdfPages(prompt.last);
    }
    QTemporaryDir dir;
    int files = 0;
    PdfPrompt prompt;
    QWidget page;
    TZynProblemPanel *panel = nullptr;
};

int countOf(const QStringList &Pages, const QString &Text)
{
    int n = 0;
    for (const QString &p : Pages)
        n += int(p.count(Text));
    return n;
}

} // namespace

TEST(PrintGeometry, MarginsIndentAndSpacingFollowThePaperAndResolution)
{
    struct Row {
        int W, H, DpiX, DpiY;
        QMarginsF Margins;
        int Left, Top, ContentWidth, ContentHeight, Indent, Spacing;
    } rows[] = {
        // Letter, landscape, at 100 and 300 dpi, with the margins a printer
        // starts with (0.65 inch left and right, 0.75 top, 1 inch bottom):
        // 0.125 inch at 300 dpi is 37.5, rounded to even.
        {1100, 850, 100, 100, TZynPrintGeometry::DefaultMargins(), 65, 75, 970, 675, 75, 12},
        {3300, 2550, 300, 300, TZynPrintGeometry::DefaultMargins(), 195, 225, 2910, 2025, 225, 38},
        // A4 portrait at 600 x 300 dpi.
        {4961, 3508, 600, 300, TZynPrintGeometry::DefaultMargins(), 390, 225, 4961 - 780, 3508 - 525, 450, 38},
        // The margins a page setup chose.
        {1100, 850, 100, 100, QMarginsF(1, 0.5, 1, 0.5), 100, 50, 900, 750, 75, 12},
    };
    for (const Row &r : rows) {
        const TZynPrintGeometry g = TZynPrintGeometry::Measure(r.W, r.H, r.DpiX, r.DpiY, r.Margins);
        EXPECT_EQ(g.Left, r.Left) << r.DpiX;
        EXPECT_EQ(g.Top, r.Top) << r.DpiX;
        EXPECT_EQ(g.ContentWidth, r.ContentWidth) << r.DpiX;
        EXPECT_EQ(g.ContentHeight, r.ContentHeight) << r.DpiX;
        EXPECT_EQ(g.Indent, r.Indent) << r.DpiX;
        EXPECT_EQ(g.Spacing, r.Spacing) << r.DpiX;
    }
}

TEST(Printing, APreparedPrinterMeasuresThePaperTheHeaderAndThePreviewScale)
{
    Single s;
    s.load(Doc{});
    TZynPrinter &printer = s.panel->Printer();
    EXPECT_EQ(printer.Printer().Device().pageLayout().orientation(), QPageLayout::Landscape) << "landscape from the start";
    printer.Prepare();
    EXPECT_EQ(printer.Geometry().PaperWidth, 1100);
    EXPECT_EQ(printer.Geometry().PaperHeight, 850);
    EXPECT_EQ(printer.HeaderHeight(), 0);
    EXPECT_EQ(printer.Geometry().ContentHeight, 675);

    s.panel->SetPrintHeader(QStringLiteral("Economics 101"));
    printer.Prepare();
    // One line of Times New Roman 10 and a quarter inch.
    EXPECT_GT(printer.HeaderHeight(), 25 + 10);
    EXPECT_LT(printer.HeaderHeight(), 25 + 30);
    EXPECT_EQ(printer.Geometry().ContentHeight, 675 - printer.HeaderHeight());

    struct Fit {
        int W, H;
        double Scale;
    } fits[] = {{528, 1000, 0.5}, {2000, 408, 0.5}, {1056, 816, 1.0}};
    for (const Fit &f : fits) {
        EXPECT_DOUBLE_EQ(printer.GetFitScale(f.W, f.H), f.Scale) << f.W << "x" << f.H;
        EXPECT_EQ(printer.RenderPage(0, f.Scale).size(), QSize(int(std::nearbyint(1056 * f.Scale)),
                                                                int(std::nearbyint(816 * f.Scale))));
    }
}

TEST(Printing, ASingleProblemHasItsHeaderItsNumberAndFootersOnlyWhenItTakesMorePages)
{
    Single s;
    s.panel->SetPrintHeader(QStringLiteral("Economics 101"));
    s.load(Doc{QStringLiteral("full"), {{QStringLiteral("Short problem text")}}});
    QStringList pages = s.print(QStringLiteral("ItemText=3b."));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Economics 101")));
    EXPECT_TRUE(pages[0].contains(QLatin1String("3b.")));
    EXPECT_TRUE(pages[0].contains(QLatin1String("Short problem text")));
    EXPECT_FALSE(pages[0].contains(QLatin1String("Page 1"))) << "one page has no footer";
    EXPECT_EQ(s.prompt.questions, QList<PrinterQuestion>{PrinterQuestion::Print});

    s.load(Doc{QStringLiteral("full"), {lines(QStringLiteral("Line"), 60)}});
    pages = s.print(QStringLiteral("ItemText=7."));
    ASSERT_GE(pages.size(), 2);
    const int n = int(pages.size());
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(n))) << i;
        EXPECT_TRUE(pages[i].contains(QLatin1String("Economics 101"))) << "the header on every page";
    }
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\bLine 1\\b")))) << "never moved to a new page";
    EXPECT_TRUE(pages[1].contains(QLatin1String("(cont.)")));
    EXPECT_EQ(countOf(pages, QStringLiteral("Line 60")), 1);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(countOf(pages, QStringLiteral("Line %1\n").arg(i)) + countOf(pages, QStringLiteral("Line %1 ").arg(i)),
                  1)
            << "every line once: " << i;

    // A cancelled print dialog prints nothing.
    s.prompt.Allow = false;
    EXPECT_TRUE(s.print().isEmpty());
}

TEST(Printing, APrintoutIsLaidOutForThePageWhateverTheWindowsWidth)
{
    // The same problems printed from a window of the usual size and from
    // wide ones: every word stands inside the page's printable width (0.6
    // inch from the paper's right edge), none is lost past it, and the
    // text keeps its order. A line longer than the widest window: 80
    // numbered words.
    QStringList longWords;
    for (int i = 1; i <= 80; ++i)
        longWords.append(QStringLiteral("Wide%1").arg(i));
    const QString longLine = longWords.join(QLatin1Char(' '));
    const QStringList incomeWords =
        QStringLiteral("Harbor Lane Bakery sold goods for this year. It paid rent of wages of and utilities of")
            .split(QLatin1Char(' '));
    auto layout = [](const char *Type, const QList<QStringList> &Windows) {
        Doc d;
        d.Layout = QLatin1String(Type);
        d.Windows = Windows;
        return d;
    };
    struct Case {
        const char *Name;
        Doc Problem;
        QString Example;
        QStringList Words;
    } cases[] = {
        {"full", layout("full", {{longLine}}), QString(), longWords},
        {"leftright",
         layout("leftright", {{longLine}, {QStringLiteral("Right frame")}}),
         QString(),
         longWords + QStringList{QStringLiteral("Right"), QStringLiteral("frame")}},
        {"splitbottom",
         layout("splitbottom", {{QStringLiteral("Top frame")}, {longLine}, {QStringLiteral("Last frame")}}),
         QString(),
         longWords + QStringList{QStringLiteral("Last")}},
        {"income-statement", Doc{}, QStringLiteral(TARNWELL_SOURCE_DIR "/examples/income-statement.xml"), incomeWords},
    };
    // Single problems from windows of three widths, and the same problems
    // as an assignment (the layout's print widths) on upright paper.
    struct Run {
        QSize Window;
        bool Assignment;
    } runs[] = {{{1024, 768}, false}, {{1278, 860}, false}, {{1920, 1080}, false}, {{1024, 768}, true}};
    for (const Run &run : runs) {
        for (const Case &c : cases) {
            const std::string what = std::string(c.Name) + (run.Assignment ? " as an assignment" : "") + " from " +
                                     std::to_string(run.Window.width()) + "x" + std::to_string(run.Window.height());
            Single s(true, run.Window);
            if (c.Example.isEmpty())
                s.load(c.Problem);
            else
                s.loadFile(c.Example);
            TZynPrinter &printer = s.panel->Printer();
            if (run.Assignment) {
                printer.SetPageOrientation(QPageLayout::Portrait);
                printer.PrintAssignment({s.panel->Problem()}, nullptr, false);
            } else {
                ASSERT_FALSE(s.print().isEmpty()) << what;
            }
            const QList<Word> words = pdfWords(s.prompt.last);
            ASSERT_FALSE(words.isEmpty()) << what;
            // Letter at the tests' resolution, 0.65 inch of right margin.
            EXPECT_EQ(printer.Geometry().PaperWidth, run.Assignment ? 850 : 1100) << what;
            const double rightEdge = printer.Geometry().PaperWidth - 0.65 * Dpi;
            for (const Word &w : words)
                EXPECT_LE(w.Right, rightEdge + 1) << what << ": " << w.Text.toStdString() << " ends at " << w.Right;
            // The words in order on the first page, none lost.
            int from = 0;
            for (const QString &expected : c.Words) {
                int at = from;
                while (at < words.size() && !(words[at].Page == 0 && words[at].Text == expected))
                    ++at;
                ASSERT_LT(at, words.size()) << what << ": \"" << expected.toStdString() << "\" is not printed";
                from = at + 1;
            }
        }
    }
}

TEST(Printing, FramesAreBoxedInTheBorderColourWithTheirTopAndBottomWhereTheyStartAndEnd)
{
    Single s;
    s.load(Doc{QStringLiteral("full"), {lines(QStringLiteral("Line"), 60)}});
    s.print();
    const QImage first = pdfImage(s.prompt.last, 1);
    const QImage second = pdfImage(s.prompt.last, 2);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Printed without an item number, the frame starts at the margin, 0.65
    // inch from the paper's edge.
    const QColor grey(0xC0, 0xC0, 0xC0);
    auto isGrey = [&](const QImage &img, int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return std::abs(c.red() - grey.red()) < 24 && std::abs(c.green() - grey.green()) < 24 &&
               std::abs(c.blue() - grey.blue()) < 24;
    };
    const int left = 65;
    const int midY = 75 + 300;
    bool leftLine = false;
    for (int x = left - 2; x <= left + 2; ++x)
        leftLine = leftLine || isGrey(first, x, midY);
    EXPECT_TRUE(leftLine) << "the frame's left side";
    // The top line is on the first page only.
    auto topLine = [&](const QImage &img) {
        for (int y = 70; y < 85; ++y)
            if (isGrey(img, left + 100, y) && isGrey(img, left + 200, y))
                return true;
        return false;
    };
    EXPECT_TRUE(topLine(first));
    EXPECT_FALSE(topLine(second));
}

TEST(Printing, TheSevenLayoutsPlaceTheirFramesOnThePage)
{
    // Each frame's first word, by its column (side by side) and its level
    // (0: the first row; 1: below). Printed as an assignment of one item,
    // whose frames print at the layout's widths.
    struct Row {
        const char *Layout;
        int Frames;
        int Column[3];
        int Level[3];
    } rows[] = {
        {"full", 1, {0}, {0}},
        {"topbottom", 2, {0, 0}, {0, 1}},
        {"leftright", 2, {0, 1}, {0, 0}},
        {"splittop", 3, {0, 1, 0}, {0, 0, 1}},
        {"splitleft", 3, {0, 1, 0}, {0, 0, 1}},
        {"splitright", 3, {0, 1, 1}, {0, 0, 1}},
        {"splitbottom", 3, {0, 0, 1}, {0, 1, 1}},
    };
    for (const Row &r : rows) {
        Single s;
        Doc d;
        d.Layout = QLatin1String(r.Layout);
        d.Windows.clear();
        for (int f = 0; f < r.Frames; ++f)
            d.Windows.append(QStringList{QStringLiteral("Frame%1").arg(QChar('A' + f))});
        s.load(d);
        s.panel->Printer().PrintAssignment({s.panel->Problem()}, nullptr, false);
        const QList<Word> words = pdfWords(s.prompt.last);
        TZynLayoutManager &layout = *s.panel->Problem()->LayoutManager;
        auto deviceWidth = [&](int f) {
            return int(std::nearbyint(layout.GetPrintWidth(QStringLiteral("W%1").arg(f)) * Dpi / 96.0));
        };
        const Word *first = findWord(words, QStringLiteral("FrameA"));
        ASSERT_NE(first, nullptr) << r.Layout;
        // The indent (0.75 inch) from the margin (0.65 inch), the text's
        // margin of 8 screen pixels and the first glyph's bearing.
        EXPECT_NEAR(first->X, 65 + 75 + 8 * Dpi / 96.0, 5.0) << r.Layout;
        double levelTop = 1e9, levelBottom = 0;
        for (int f = 0; f < r.Frames; ++f) {
            const Word *w = findWord(words, QStringLiteral("Frame%1").arg(QChar('A' + f)));
            ASSERT_NE(w, nullptr) << r.Layout << " frame " << f;
            // The right column: its own width (the left frame's in
            // splitbottom) and the spacing over.
            double x = first->X;
            if (r.Column[f] == 1) {
                const bool splitBottom = QLatin1String(r.Layout) == QLatin1String("splitbottom");
                x += (splitBottom ? deviceWidth(1) : deviceWidth(f)) + 12;
            }
            EXPECT_NEAR(w->X, x, 1.5) << r.Layout << " frame " << f;
            if (r.Level[f] == 0) {
                levelTop = std::min(levelTop, w->Y);
                levelBottom = std::max(levelBottom, w->Y);
            }
        }
        EXPECT_NEAR(levelTop, levelBottom, 1.0) << r.Layout << ": the first row starts together";
        for (int f = 0; f < r.Frames; ++f)
            if (r.Level[f] == 1)
                EXPECT_GT(findWord(words, QStringLiteral("Frame%1").arg(QChar('A' + f)))->Y, levelBottom + 20)
                    << r.Layout << " frame " << f << ": below the first row";
    }
}

TEST(Printing, HeadersThatCannotBeReadGiveTheirErrorBoxAndThePrintoutGoesOn)
{
    Single s;
    // Rich text nested deeper than the reader goes.
    s.panel->SetPrintHeader(QStringLiteral("<rvxml>") + QStringLiteral("<b>").repeated(5000));
    s.load(Doc{});
    const QStringList pages = s.print();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Hello")));
    ASSERT_FALSE(s.prompt.texts.isEmpty());
    EXPECT_TRUE(s.prompt.texts.first().startsWith(QLatin1String("An error occurred processing the print header.\r\nError: ")))
        << s.prompt.texts.first().toStdString();

    s.prompt.texts.clear();
    s.panel->SetPrintHeader(QStringLiteral("<rvxml><document><text>Course &amp; section</text></document></rvxml>"));
    s.panel->Problem()->PrintQuestionHeader = QStringLiteral("<rvxmlheader><text>no root</text></rvxmlheader>");
    const QStringList again = s.print();
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].contains(QLatin1String("Course & section")));
    EXPECT_TRUE(again[0].contains(QLatin1String("Hello")));
    ASSERT_EQ(s.prompt.texts.size(), 1);
    EXPECT_TRUE(s.prompt.texts[0].startsWith(QLatin1String("An error occurred processing the question header.\r\nError: ")));
}

TEST(Printing, ThePreviewPagesZoomsAndPrints)
{
    Single s;
    s.load(Doc{QStringLiteral("full"), {lines(QStringLiteral("Line"), 60)}});
    int pagesSeen = 0;
    s.prompt.AnswerModal = [&](PromptWindow &w) {
        auto &preview = dynamic_cast<TfrmPrintPreview &>(w);
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Preview"));
        // No printer was chosen: the label says so instead of its design text.
        EXPECT_NE(preview.lblPrinter->text(), QStringLiteral("Current Printer"));
        const int total = s.panel->Printer().GetPageCount();
        EXPECT_GE(total, 2);
        EXPECT_EQ(preview.PageIndex(), 0);
        EXPECT_FALSE(preview.btnPrevious->isEnabled());
        EXPECT_TRUE(preview.btnNext->isEnabled());
        EXPECT_EQ(preview.imgPage->pixmap().size(), QSize(1056, 816)) << "100 %";
        // The zoom table.
        const double zooms[] = {1.0, 0.75, 0.5, 0.25};
        for (int i = 0; i < 4; ++i) {
            preview.cbxZoom->setCurrentIndex(i);
            EXPECT_DOUBLE_EQ(preview.Zoom(), zooms[i]);
            EXPECT_EQ(preview.imgPage->pixmap().width(), int(std::nearbyint(1056 * zooms[i])));
        }
        // Fit to Screen follows the window's size.
        preview.show();
        EXPECT_TRUE(w.Trigger(QStringLiteral("Fit to Screen")));
        EXPECT_EQ(preview.Zoom(), 0.0);
        preview.resize(700, 600);
        QCoreApplication::processEvents();
        const int small = preview.imgPage->pixmap().width();
        preview.resize(1200, 1000);
        QCoreApplication::processEvents();
        EXPECT_GT(preview.imgPage->pixmap().width(), small);
        EXPECT_LE(preview.imgPage->pixmap().width(), preview.sbxPage->viewport()->width());
        // To the last page and beyond it.
        while (preview.btnNext->isEnabled()) {
            EXPECT_TRUE(w.Trigger(QStringLiteral("Next")));
            ++pagesSeen;
        }
        EXPECT_EQ(preview.PageIndex(), total - 1);
        EXPECT_TRUE(preview.btnPrevious->isEnabled());
        EXPECT_FALSE(w.Trigger(QStringLiteral("Next"))) << "disabled at the end";
        EXPECT_TRUE(w.Text().contains(QStringLiteral("Page %1 of %1").arg(total)));
        // Another printer with fewer pages: the index comes back to the last.
        s.prompt.SetupPage = QPageSize(QPageSize::A2);
        EXPECT_TRUE(w.Trigger(QStringLiteral("Select Printer...")));
        EXPECT_EQ(s.prompt.questions.last(), PrinterQuestion::Setup);
        EXPECT_NE(preview.lblPrinter->text(), QStringLiteral("Current Printer"));
        EXPECT_NE(preview.lblPrinter->text(), QStringLiteral("No printer chosen yet"));
        EXPECT_LT(s.panel->Printer().GetPageCount(), total);
        EXPECT_EQ(preview.PageIndex(), s.panel->Printer().GetPageCount() - 1);
        EXPECT_TRUE(w.Trigger(QStringLiteral("Print")));
        EXPECT_FALSE(w.IsOpen());
        EXPECT_EQ(w.Result(), int(PromptAnswer::Ok));
        return w.Result();
    };
    s.panel->PrintProblem(QStringLiteral("preview"));
    EXPECT_GE(pagesSeen, 1);
    EXPECT_EQ(s.prompt.windows, QStringList{QStringLiteral("printpreview modal")});
    ASSERT_FALSE(s.prompt.last.isEmpty());
    EXPECT_FALSE(pdfPages(s.prompt.last).isEmpty());
}

TEST(Printing, APreviewWithoutPagesDisablesBothButtons)
{
    Single s;
    s.load(Doc{});
    TfrmPrintPreview preview(s.panel->Printer());
    EXPECT_FALSE(preview.btnPrevious->isEnabled());
    EXPECT_FALSE(preview.btnNext->isEnabled());
    EXPECT_TRUE(preview.imgPage->pixmap().isNull());
}

TEST(Printing, WithoutThePrintingModuleTheStudentIsToldAndPrintsOnceItIsThere)
{
    QTemporaryDir modules;
    ASSERT_TRUE(modules.isValid());
    LazyLibrary missing({QDir(modules.path()).filePath(QStringLiteral("libtarnwell_print.so"))},
                        QStringLiteral("The printing module"));
    SetPagePrinterSource([&missing] { return CreatePagePrinter(missing); });
    auto restore = qScopeGuard([] { SetPagePrinterSource({}); });
    Single s(false);
    s.load(Doc{});
    for (const QString &options : {QString(), QStringLiteral("preview")}) {
        s.prompt.texts.clear();
        EXPECT_TRUE(s.print(options).isEmpty()) << options.toStdString();
        ASSERT_EQ(s.prompt.texts.size(), 1) << options.toStdString();
        EXPECT_TRUE(s.prompt.texts[0].startsWith(
            QLatin1String("Printing is not available: The printing module could not be loaded: not found")))
            << s.prompt.texts[0].toStdString();
        EXPECT_EQ(s.prompt.kinds.last(), PromptKind::Error);
    }
    EXPECT_TRUE(s.prompt.questions.isEmpty()) << "no printer to ask about";
    EXPECT_TRUE(s.prompt.windows.isEmpty()) << "no preview of nothing";

    // Once the module is there, the same panel prints.
    SetPagePrinterSource({});
    s.prompt.texts.clear();
    const QStringList pages = s.print();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Hello")));
    EXPECT_TRUE(s.prompt.texts.isEmpty()) << s.prompt.texts.join(' ').toStdString();
    EXPECT_EQ(s.panel->Printer().Printer().Device().pageLayout().orientation(), QPageLayout::Landscape);
}

namespace {

QList<TZynEqEditorField *> fieldsOf(TZynProblem *P)
{
    QList<TZynEqEditorField *> result;
    for (int i = 0; P && i < P->ObjectManager->GetControlInfoCount(); ++i)
        if (auto *e = dynamic_cast<TZynEqEditorField *>(P->ObjectManager->GetControlInfo(i)->Control.data()))
            result.append(e);
    return result;
}

const QString OneField = QStringLiteral("<field name=\"A1\"><solution><expr>1.5</expr></solution></field>");

} // namespace

TEST(Printing, WrongAnswersAreListedAndAnAllCorrectProblemHasNoAnswerTable)
{
    struct Row {
        const char *Typed;
        bool Table;
    } rows[] = {{"7", true}, {"1.5", false}};
    for (const Row &r : rows) {
        Single s;
        s.load(Doc{QStringLiteral("full"), {{QStringLiteral("What does one pen cost?"), QStringLiteral("<control>A1</control>")}},
                   OneField});
        for (int i = 0; i < 10 && s.panel->Problem()->Run().State != complete; ++i) {
            const QList<TZynEqEditorField *> f = fieldsOf(s.panel->Problem());
            ASSERT_FALSE(f.isEmpty());
            f.last()->setFocus();
            QTest::keyClicks(f.last(), QLatin1String(r.Typed));
            s.panel->CheckAnswer();
        }
        ASSERT_EQ(s.panel->Problem()->Run().State, complete) << r.Typed;
        const QStringList pages = s.print();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].contains(QLatin1String("YOU ANSWERED:")), r.Table) << r.Typed << pages[0].toStdString();
        EXPECT_FALSE(pages[0].contains(QLatin1String("Answer:"))) << "no correct answers outside an assignment's option";
    }
}

TEST(Printing, AProblemWithoutItemSlotsHasNothingToPrintAsAnAssignment)
{
    Single s;
    s.load(Doc{});
    s.panel->PrintFull(QStringLiteral("preview"));
    EXPECT_EQ(s.prompt.texts, QStringList{QStringLiteral("This assignment does not have any items to print.")});
    EXPECT_EQ(s.prompt.kinds, QList<PromptKind>{PromptKind::Information});
    EXPECT_TRUE(s.prompt.windows.isEmpty());
}

namespace {

// An assignment of the given items on the local server, played by the
// control as a page sets it up.
struct Course {
    explicit Course(const QList<Doc> &Items, bool Test = true)
    {
        QByteArray list = Test ? "<testresults>" : "<HomeworkResults>";
        for (int i = 1; i <= Items.size(); ++i) {
            list += QStringLiteral("<ex id='%1' points='1' title='Item %1'/>").arg(i).toUtf8();
            QFile f(QDir(dir.path()).filePath(QStringLiteral("i%1.xml").arg(i)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(problemXml(Items[i - 1]));
        }
        list += Test ? "</testresults>" : "</HomeworkResults>";
        QFile f(QDir(dir.path()).filePath(QStringLiteral("list.xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(list);
        f.close();
        server = std::make_unique<TestServer>(dir.path());
        for (int i = 1; i <= Items.size(); ++i)
            server->Route(QStringLiteral("/item"), QJsonObject{{"item", QString::number(i)}},
                          QJsonArray{QJsonObject{{"body_file", QStringLiteral("i%1.xml").arg(i)}}});
        server->Route(QStringLiteral("/results"), QJsonArray{QJsonObject{{"body", ""}}});
        page.resize(1024, 768);
        page.show();
        control = new TTarnwellX(&page);
        control->SetPrompt(&prompt);
        control->GetNavigationListURL = server->Url(QStringLiteral("/list.xml"));
        control->GetExerciseURL = server->Url(QStringLiteral("/item"));
        control->GetResultsURL = server->Url(QStringLiteral("/results"));
        control->InitPlayer();
        setUpPrinter(printer().Printer(), prompt);
    }
    ~Course()
    {
        delete control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TZynProblemPanel &panel() { return *static_cast<TZynProblemPanel *>(control->Panel()); }
    TZynPrinter &printer() { return panel().Printer(); }
    // The item requests, as item numbers.
    QStringList fetched()
    {
        QStringList q;
        for (const QJsonObject &r : server->Requests(QStringLiteral("/item")))
            q.append(r.value("query").toString().remove(QStringLiteral("item=")));
        return q;
    }
    // PrintFull; the pages printed (none when nothing was printed).
    QStringList printFull(const QString &Options)
    {
        prompt.last.clear();
        const QString preview = printer().Printer().OutputFileName();
        QFile::remove(preview);
        control->PrintFull(Options);
        const QString file = prompt.last.isEmpty() ? preview : prompt.last;
        return QFile::exists(file) ? pdfPages(file) : QStringList();
    }
    QTemporaryDir dir;
    std::unique_ptr<TestServer> server;
    PdfPrompt prompt;
    QWidget page;
    TTarnwellX *control = nullptr;
};

Doc item(const QString &Text, const QString &Objects = QString(), const QString &Meta = QString())
{
    Doc d;
    d.Windows = {{Text}};
    d.Objects = Objects;
    d.Meta = Meta;
    return d;
}

const QString TwoFields = QStringLiteral("<field name=\"B1\"><solution><expr>15</expr></solution></field>"
                                         "<field name=\"B2\"><solution><expr>2</expr></solution></field>");

QList<Doc> threeItems()
{
    return {item(QStringLiteral("<text>Unit price question </text><control br=\"0\">A1</control>"), OneField),
            item(QStringLiteral("Not for tests"), QString(), QStringLiteral("<meta name=\"notest\" value=\"yes\"/>")),
            item(QStringLiteral("<text>Two answers </text><control br=\"0\">B1</control><control br=\"0\">B2</control>"),
                 TwoFields)};
}

} // namespace

TEST(PrintingAssignments, ItemsNeverOpenedAreFetchedOnceWithTheProgressAndTheirQuestionHeaders)
{
    Course c(threeItems());
    ASSERT_EQ(c.fetched(), QStringList{QStringLiteral("1")});
    TZynProblem *before = c.control->Problem();
    ASSERT_NE(before, nullptr);
    const ProblemLifetime kept(*before);
    TfrmPrintLoadProgress *progress = nullptr;
    QString title;
    c.prompt.OnModeless = [&](PromptWindow &w) {
        progress = dynamic_cast<TfrmPrintLoadProgress *>(&w);
        title = w.Widget()->windowTitle();
    };
    QStringList counts;
    c.panel().OnPrintQuestionHeader = [&](int Index) {
        counts.append(progress ? progress->lblCount->text() : QString());
        EXPECT_FALSE(c.panel().isEnabled()) << "the panel takes no input meanwhile";
        return Index == 2 ? QStringLiteral("<rvxml><document><text>Header of the third</text></document></rvxml>")
                          : QString();
    };
    const QStringList pages = c.printFull(QStringLiteral("questionheader"));
    EXPECT_EQ(counts, (QStringList{QStringLiteral("1 of 3"), QStringLiteral("2 of 3"), QStringLiteral("3 of 3")}));
    EXPECT_EQ(c.prompt.windows.first(), QStringLiteral("printprogress modeless"));
    EXPECT_EQ(title, QStringLiteral("Building Printout"));
    EXPECT_EQ(c.fetched(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    ASSERT_FALSE(pages.isEmpty());
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String("Unit price question")));
    EXPECT_TRUE(all.contains(QLatin1String("Sorry, the layout for this question is not suitable for printing.")));
    EXPECT_TRUE(all.contains(QLatin1String("Two answers")));
    EXPECT_TRUE(all.contains(QLatin1String("Header of the third")));
    EXPECT_LT(all.indexOf(QLatin1String("Not for tests")), 0);
    EXPECT_LT(all.indexOf(QLatin1String("Header of the third")), all.indexOf(QLatin1String("Two answers")));
    // The panel is as before; opening an item does not fetch it again.
    EXPECT_TRUE(c.panel().isEnabled());
    EXPECT_FALSE(c.panel().Printing());
    EXPECT_FALSE(kept.Destroyed());
    EXPECT_EQ(c.control->Problem(), before);
    EXPECT_EQ(c.control->TPlayerActiveForm::GetCurQuestion(), 0);
    c.control->TPlayerActiveForm::SetCurQuestion(2);
    EXPECT_EQ(c.fetched().size(), 3);
    EXPECT_FALSE(c.printer().AnswerSheet || c.printer().Scramble || c.printer().QuestionAnswers);
}

TEST(PrintingAssignments, AnswerSheetsAndCorrectAnswersFollowTheProblemPages)
{
    // Six items on small paper: answer sheets of more than one page.
    Course c(threeItems() + threeItems());
    c.printer().Printer().Device().setPageSize(QPageSize(QPageSize::A6));
    const QStringList pages = c.printFull(QStringLiteral("preview,answersheet,questionanswers"));
    ASSERT_FALSE(pages.isEmpty()) << c.prompt.texts.join('|').toStdString();
    EXPECT_EQ(c.prompt.windows.filter(QStringLiteral("printpreview")).size(), 1);
    const int problemPages = c.printer().GetPageCount();
    (void)problemPages;
    int firstAnswers = -1;
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].contains(QLatin1String("Answers - Page 1 of")) && firstAnswers < 0)
            firstAnswers = i;
    ASSERT_GT(firstAnswers, 0) << pages.join(QStringLiteral("\n====\n")).toStdString();
    for (int i = 0; i < firstAnswers; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(firstAnswers))) << i;
    const QString problems = pages.mid(0, firstAnswers).join(QLatin1Char('\n'));
    const QString answers = pages.mid(firstAnswers).join(QLatin1Char('\n'));
    EXPECT_TRUE(problems.contains(QRegularExpression(QStringLiteral("Answer:(?!s)")))) << "one graded object";
    EXPECT_TRUE(problems.contains(QLatin1String("Answers:"))) << "two graded objects";
    EXPECT_EQ(int(answers.count(QLatin1String("N/A"))), 2);
    EXPECT_TRUE(answers.contains(QLatin1String("6.")));
    EXPECT_EQ(countOf(pages.mid(firstAnswers), QStringLiteral("Answers - Page")), int(pages.size()) - firstAnswers);
}

TEST(PrintingAssignments, CancelPrintsNothingAndRestoresThePanel)
{
    Course c(threeItems());
    TZynProblem *before = c.control->Problem();
    ASSERT_NE(before, nullptr);
    const ProblemLifetime kept(*before);
    TfrmPrintLoadProgress *progress = nullptr;
    c.prompt.OnModeless = [&](PromptWindow &w) { progress = dynamic_cast<TfrmPrintLoadProgress *>(&w); };
    c.panel().OnPrintQuestionHeader = [&](int Index) {
        if (Index == 1 && progress)
            EXPECT_TRUE(progress->Trigger(QStringLiteral("Cancel")));
        return QString();
    };
    EXPECT_TRUE(c.printFull(QStringLiteral("questionheader,preview")).isEmpty());
    EXPECT_TRUE(c.prompt.questions.isEmpty());
    EXPECT_TRUE(c.prompt.windows.filter(QStringLiteral("printpreview")).isEmpty());
    EXPECT_EQ(c.fetched(), (QStringList{QStringLiteral("1"), QStringLiteral("2")})) << "stops after the current item";
    EXPECT_FALSE(kept.Destroyed());
    EXPECT_EQ(c.control->Problem(), before);
    EXPECT_TRUE(c.panel().isEnabled());
    EXPECT_FALSE(c.panel().Printing());
}

TEST(PrintingAssignments, TheScrambledOrderIsDrawnAndTheOptionsAreOffAfterwards)
{
    Course c({item(QStringLiteral("Alpha")), item(QStringLiteral("Bravo")), item(QStringLiteral("Charlie"))});
    // Swaps 0 with 2, then 1 with 2, then 2 with 2: Charlie, Alpha, Bravo.
    c.printer().SetRandom([](int Count) { return Count - 1; });
    QStringList pages = c.printFull(QStringLiteral("scramble,answersheet,questionanswers"));
    ASSERT_FALSE(pages.isEmpty());
    QString all = pages.join(QLatin1Char('\n'));
    EXPECT_LT(all.indexOf(QLatin1String("Charlie")), all.indexOf(QLatin1String("Alpha")));
    EXPECT_LT(all.indexOf(QLatin1String("Alpha")), all.indexOf(QLatin1String("Bravo")));
    EXPECT_EQ(c.prompt.questions, QList<PrinterQuestion>{PrinterQuestion::Print});

    pages = c.printFull(QString());
    all = pages.join(QLatin1Char('\n'));
    EXPECT_LT(all.indexOf(QLatin1String("Alpha")), all.indexOf(QLatin1String("Bravo")));
    EXPECT_LT(all.indexOf(QLatin1String("Bravo")), all.indexOf(QLatin1String("Charlie")));
    EXPECT_FALSE(all.contains(QLatin1String("Answers - Page")));

    // A single problem afterwards: no answer sheet, no correct answers.
    c.prompt.last.clear();
    c.control->PrintProblem(QStringLiteral("ItemText=9z."));
    ASSERT_FALSE(c.prompt.last.isEmpty());
    const QStringList single = pdfPages(c.prompt.last);
    ASSERT_EQ(single.size(), 1);
    EXPECT_TRUE(single[0].contains(QLatin1String("1."))) << "in test mode the item's number";
    EXPECT_FALSE(single[0].contains(QLatin1String("9z.")));
    EXPECT_FALSE(single[0].contains(QLatin1String("Answer")));
}

TEST(PrintingAssignments, AnItemThatDoesNotFitTheRestOfThePageStartsANewOne)
{
    // The first item fills most of a page.
    Doc first;
    first.Windows = {lines(QStringLiteral("First"), 28)};
    Doc second;
    second.Windows = {lines(QStringLiteral("Second"), 20)};
    Course c({first, second});
    const QStringList pages = c.printFull(QString());
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\bFirst 28\\b"))))
        << pages.join(QStringLiteral("\n====\n")).toStdString();
    EXPECT_FALSE(pages[0].contains(QLatin1String("Second")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("\\bSecond 1\\b"))));
}

TEST(PrintingAssignments, FootersNumberThePagesOfTheirKindAndAPageAloneOfItsKindHasNone)
{
    // The problem pages are numbered among themselves ("Page 1 of 2") and
    // the answer pages among themselves ("Answers - Page 1 of 2"); a kind
    // of a single page has no footer, also when the printout as a whole has
    // two pages (one of problems, one of answers).
    Doc shortOne = item(QStringLiteral("<text>Short question </text><control br=\"0\">A1</control>"), OneField);
    Doc first = shortOne;
    first.Windows = {lines(QStringLiteral("First"), 28)};
    Doc second = shortOne;
    second.Windows = {lines(QStringLiteral("Second"), 20)};
    struct Row {
        const char *Name;
        QList<Doc> Items;
        const char *Options;
        int ProblemPages;
        int AnswerPages;
    } rows[] = {
        {"two short items with answers", {shortOne, shortOne}, "answersheet", 1, 1},
        {"two long items", {first, second}, "", 2, 0},
        {"two long items with answers", {first, second}, "answersheet", 2, 1},
    };
    for (const Row &r : rows) {
        Course c(r.Items);
        const QStringList pages = c.printFull(QLatin1String(r.Options));
        const std::string all = pages.join(QStringLiteral("\n====\n")).toStdString();
        ASSERT_EQ(pages.size(), r.ProblemPages + r.AnswerPages) << r.Name << "\n" << all;
        for (int i = 0; i < r.ProblemPages; ++i) {
            const QString footer = QStringLiteral("Page %1 of %2").arg(i + 1).arg(r.ProblemPages);
            if (r.ProblemPages > 1)
                EXPECT_TRUE(pages[i].contains(footer)) << r.Name << ": page " << i + 1 << "\n" << all;
            else
                EXPECT_FALSE(pages[i].contains(QLatin1String("Page 1 of"))) << r.Name << "\n" << all;
        }
        for (int i = r.ProblemPages; i < pages.size(); ++i)
            EXPECT_FALSE(pages[i].contains(QLatin1String("Page"))) << r.Name << ": the lone answer page\n" << all;
    }
}

TEST(PrintingAssignments, TheScratchFolderGoesAfterSuccessAndAfterAnItemTooLongToPrint)
{
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });
    Course c({item(QStringLiteral("Alpha")), Doc{QStringLiteral("full"), {lines(QStringLiteral("Long"), 300)}}});
    // The preview looks into the folder while it is open.
    QStringList during;
    c.prompt.AnswerModal = [&](PromptWindow &w) {
        const QDir folder(c.printer().TempFolder());
        during = QStringList{folder.dirName().left(4)} + folder.entryList(QDir::Files);
        while (w.IsOpen() && w.Trigger(QStringLiteral("Print")))
            ;
        return w.Result();
    };
    const QStringList pages = c.printFull(QStringLiteral("preview"));
    ASSERT_GE(during.size(), 3) << during.join(' ').toStdString();
    EXPECT_EQ(during[0], QStringLiteral("SYRX"));
    EXPECT_EQ(during[1], QStringLiteral("page001.pic"));
    EXPECT_EQ(int(pages.size()), during.size() - 1);
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("SYRX*")}, QDir::AllEntries).isEmpty());

    // On a small paper the long item takes more than 40 slices.
    c.printer().Printer().Device().setPageSize(QPageSize(QSizeF(2.5, 3.5), QPageSize::Inch));
    c.prompt.texts.clear();
    EXPECT_TRUE(c.printFull(QString()).isEmpty());
    EXPECT_EQ(c.prompt.texts, QStringList{QStringLiteral("We're sorry. This item cannot be printed.")});
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("SYRX*")}, QDir::AllEntries).isEmpty());
}

TEST(Printing, PopupTextsFollowTheItemUnlessMarkedNotToPrint)
{
    struct Row {
        const char *Attributes;
        bool Printed;
    } rows[] = {{"", true}, {" noprint=\"1\"", false}};
    for (const Row &r : rows) {
        Single s;
        Doc d;
        d.Windows = {{QStringLiteral("<text>What is a product? </text><control br=\"0\">PS1</control>")}};
        d.Objects = QStringLiteral("<popupstep name=\"PS1\" iconindex=\"5\" tooltiptext=\"About products\"%1>"
                                   "<message cw=\"40\"><display step=\"Product\"/></message></popupstep>")
                        .arg(QLatin1String(r.Attributes));
        d.ExtraSteps = QStringLiteral("<step name=\"Product\"><rvxml><document><text>A product multiplies.</text>"
                                      "</document></rvxml></step>");
        s.load(d);
        const QStringList pages = s.print();
        ASSERT_EQ(pages.size(), 1) << r.Attributes;
        EXPECT_EQ(pages[0].contains(QLatin1String("About products")), r.Printed) << r.Attributes;
        EXPECT_EQ(pages[0].contains(QLatin1String("A product multiplies.")), r.Printed) << r.Attributes;
        if (r.Printed)
            EXPECT_LT(pages[0].indexOf(QLatin1String("What is a product?")), pages[0].indexOf(QLatin1String("About")));
    }
}

TEST(Printing, AnAssignmentItemsCorrelationGoesBelowItOrOnTheAnswerSheet)
{
    struct Row {
        bool AnswerSheet;
        int Page;
    } rows[] = {{false, 0}, {true, 1}};
    for (const Row &r : rows) {
        Single s;
        s.load(Doc{});
        s.panel->Problem()->Correlation = QStringLiteral("  Objective 3.2  ");
        s.panel->Printer().AnswerSheet = r.AnswerSheet;
        s.panel->Printer().PrintAssignment({s.panel->Problem()}, nullptr, false);
        const QStringList pages = pdfPages(s.prompt.last);
        ASSERT_EQ(pages.size(), r.AnswerSheet ? 2 : 1);
        EXPECT_TRUE(pages[r.Page].contains(QLatin1String("Correlation: Objective 3.2"))) << pages[r.Page].toStdString();
        EXPECT_EQ(countOf(pages, QStringLiteral("Correlation:")), 1);
        // A single problem prints none.
        s.panel->Printer().AnswerSheet = false;
        EXPECT_EQ(countOf(s.print(), QStringLiteral("Correlation:")), 0);
    }
}

namespace {

// The pixels of a page image in one colour family, as a line: its leftmost
// and rightmost pixels.
struct Ink {
    int Count = 0;
    QPoint Left{1 << 20, 0}, Right{-1, 0};
    // Left to right upwards (image rows grow downwards).
    bool Rising() const { return Count > 0 && Left.y() > Right.y(); }
};

Ink inkOf(const QImage &Page, const std::function<bool(QColor)> &Family)
{
    Ink ink;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x)
            if (Family(Page.pixelColor(x, y))) {
                ++ink.Count;
                if (x < ink.Left.x())
                    ink.Left = {x, y};
                if (x > ink.Right.x())
                    ink.Right = {x, y};
            }
    return ink;
}

// The student's lines keep the drawing tools' blue, RGB(60,112,224); the
// author's answer is red.
bool studentBlue(QColor C)
{
    return C.blue() > 170 && C.red() < 130 && C.green() > 60 && C.green() < 170;
}
bool authorRed(QColor C)
{
    return C.red() > 170 && C.green() < 100 && C.blue() < 100;
}

} // namespace

// A drawing grapher printed: an unfinished one prints the drawing on the
// graph, and with the question's answers asked for, the correct answer in
// the answer table ("Answer:"); a finished one prints on the graph the
// drawing when it was right, else the correct answer; being no longer
// graded, it has no row in the answer table.
TEST(Printing, ADrawingGrapherPrintsTheDrawingOnTheGraphAndItsAnswersInTheTable)
{
    const QString objects = QStringLiteral(
        "<xygraph name=\"G\" size=\"small\"><xaxis min=\"0\" max=\"10\" tickspacing=\"5\"/>"
        "<yaxis min=\"0\" max=\"10\" tickspacing=\"5\"/></xygraph>"
        "<sdgrapher name=\"SDG1\" graph=\"G\" maxtries=\"1\"><reqobject name=\"L\"/>"
        "<rule><expr>@L.HasNegativeSlope</expr></rule><answer><object type=\"line\" color=\"clRed\">"
        "<point x=\"0\" y=\"10\"/><point x=\"10\" y=\"0\"/></object></answer></sdgrapher>");
    struct Row {
        const char *Name;
        bool Rising, Check, QuestionAnswers;
        bool Blue, Red; // the student's drawing, the correct answer printed
    } rows[] = {
        {"unfinished", true, false, false, true, false},
        {"unfinished, answers asked for", true, false, true, true, true},
        {"wrong", true, true, false, false, true},
        {"right", false, true, false, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        Single s;
        s.load(Doc{QStringLiteral("full"),
                   {{QStringLiteral("Draw a falling line."),
                     QStringLiteral("<control>G</control><control br=\"0\">SDG1</control>")}},
                   objects});
        TZynProblem *p = s.panel->Problem();
        auto *grapher = dynamic_cast<TZynSDGrapher *>(p->FindObject(QStringLiteral("SDG1")));
        auto *graph = dynamic_cast<TZynXYGraph *>(p->FindObject(QStringLiteral("G")));
        ASSERT_TRUE(grapher && graph);
        TZynXYGraphControl *page = graph->GetCurrentControl();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->DrawingEnabled());
        TGraphManager &manager = *page->Manager()->GraphManager();
        auto line = TZynXYGraphEditObject::CreateOfType(QStringLiteral("line"), grapher);
        for (const auto &[x, y] : {std::pair{1.0, r.Rising ? 1.0 : 9.0}, std::pair{9.0, r.Rising ? 9.0 : 1.0}}) {
            TKivGraphExprPt &e = line->AddPoint();
            e.SetXValue(x);
            e.SetYValue(y);
        }
        line->PutOnManager(manager);
        if (r.Check) {
            s.panel->CheckAnswer();
            ASSERT_TRUE(grapher->IsFinished());
            ASSERT_EQ(grapher->IsCorrect(), !r.Rising);
        }
        s.panel->Printer().QuestionAnswers = r.QuestionAnswers;
        const QStringList pages = s.print();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_FALSE(pages[0].contains(QLatin1String("YOU ANSWERED:"))) << pages[0].toStdString();
        EXPECT_EQ(pages[0].contains(QLatin1String("Answer:")), r.QuestionAnswers) << pages[0].toStdString();
        QImage image = pdfImage(s.prompt.last, 1);
        ASSERT_FALSE(image.isNull());
        // The page's graph starts below the text, at its left; the grapher's
        // button stands beyond its right edge.
        const QList<Word> words = pdfWords(s.prompt.last);
        const Word *text = findWord(words, QStringLiteral("Draw"));
        ASSERT_NE(text, nullptr);
        const int graphWidth = int(graph->ControlSize().width() * Dpi / 96.0);
        const QImage graphArea = image.copy(int(text->X) - 4, 0, graphWidth + 4, image.height());
        const Ink blue = inkOf(r.QuestionAnswers ? image : graphArea, studentBlue);
        const Ink red = inkOf(r.QuestionAnswers ? image : graphArea, authorRed);
        EXPECT_EQ(blue.Count > 20, r.Blue) << blue.Count;
        EXPECT_EQ(red.Count > 20, r.Red) << red.Count;
        if (!r.QuestionAnswers) {
            if (r.Blue)
                EXPECT_EQ(blue.Rising(), r.Rising) << "the student's drawing as drawn";
            if (r.Red)
                EXPECT_FALSE(red.Rising()) << "the correct answer falls";
        }
        // The page keeps its drawing as it was after the printout.
        EXPECT_EQ(graph->GetCurrentControl(), page);
        EXPECT_FALSE(p->Printing);
    }
}

namespace {

bool white(QColor C)
{
    return C.red() >= 250 && C.green() >= 250 && C.blue() >= 250;
}

// The share of white pixels in a rectangle of a page image.
double whiteShare(const QImage &Page, const QRect &Area)
{
    const QRect r = Area.intersected(Page.rect());
    if (r.isEmpty())
        return 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += white(Page.pixelColor(x, y));
    return double(n) / (r.width() * r.height());
}

// The first and last columns of a page image that hold any ink.
std::pair<int, int> inkColumns(const QImage &Page)
{
    int first = Page.width(), last = -1;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x)
            if (!white(Page.pixelColor(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The essay example from a window of 1278 x 860: an essay written and
// checked, so that the sample answer shows in its box under "Compare your
// answer with this one".
void writeAndCheckTheEssay(Single &S)
{
    S.loadFile(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/shutdown-essay.xml"));
    TZynEssayControl *box = nullptr;
    for (QWidget *w : S.panel->findChildren<QWidget *>())
        if (auto *c = dynamic_cast<TZynEssayControl *>(w); c && c->Kind().isEmpty())
            box = c;
    ASSERT_NE(box, nullptr);
    box->Edit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(box->Edit(), QStringLiteral("It should shut down."));
    S.panel->CheckAnswer();
    QCoreApplication::processEvents();
    ASSERT_EQ(S.panel->Problem()->Run().CurrentStep->Name(), QStringLiteral("Review"));
}

} // namespace

TEST(Printing, TheSampleAnswersBoxPrintsWithoutAScrollBarAndValuesPrintAsText)
{
    Single s(true, QSize(1278, 860));
    writeAndCheckTheEssay(s);
    const QStringList pages = s.print();
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    // The variables' values in the text layer, between the words around them.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("sells its product at \\$1[2-4] a unit"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("cost is \\$1[5-7]\\."))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("each batch of 400 units"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Compare your answer with this one"))) << text.toStdString();

    const QList<Word> words = pdfWords(s.prompt.last);
    const QImage page = pdfImage(s.prompt.last, 1);
    ASSERT_FALSE(page.isNull());
    // A value stands on the paper as the words beside it do: between "at"
    // and "a unit" the page is mostly white (a grey box was drawn there).
    int at = -1, a = -1;
    for (int i = 0; i + 1 < words.size() && a < 0; ++i)
        if (words[i].Text == QLatin1String("at"))
            for (int j = i + 1; j < std::min(int(words.size()) - 1, i + 4); ++j)
                if (words[j].Text == QLatin1String("a") && words[j + 1].Text.startsWith(QLatin1String("unit"))) {
                    at = i;
                    a = j;
                }
    QStringList seen;
    for (const Word &w : words)
        seen.append(w.Text);
    ASSERT_GE(at, 0) << seen.join(QLatin1Char(' ')).toStdString();
    const Word &before = words[at], &after = words[a];
    const QRect value(int(before.Right) + 1, int(before.Y), int(after.X - before.Right) - 2, 12);
    EXPECT_GT(whiteShare(page, value), 0.6) << "the value's place " << value.x() << "," << value.y() << " "
                                            << value.width() << "x" << value.height();

    // The sample answer's box: no band of a scroll bar below its last line,
    // down to the box's lower edge and the frame's.
    const Word *last = nullptr;
    for (const Word &w : words)
        if (w.Text == QLatin1String("short") || w.Text.startsWith(QLatin1String("down.")))
            last = &w;
    ASSERT_NE(last, nullptr);
    const Word *compare = findWord(words, QStringLiteral("Compare"));
    ASSERT_NE(compare, nullptr);
    const int left = int(compare->X), right = int(page.width() - 0.65 * Dpi);
    int band = 0, widest = 0;
    for (int y = int(last->Y) + 14; y < int(last->Y) + 140 && y < page.height(); ++y) {
        const double share = whiteShare(page, QRect(left, y, right - left, 1));
        band = share < 0.5 ? band + 1 : 0;
        widest = std::max(widest, band);
    }
    EXPECT_LT(widest, 4) << "a grey band of " << widest << " rows under the sample answer";
}

TEST(Printing, APageIsLaidOutWithinEvenMarginsThatThePageSetupSets)
{
    // The printed ink (the frame's sides) as far from the paper's left edge
    // as from its right one: the page setup's margins, 0.65 inch each until
    // the user sets others.
    Single s(true, QSize(1278, 860));
    s.load(Doc{QStringLiteral("full"), {{QStringLiteral("A problem whose text runs the whole width of its window "
                                                        "and on, and on, and on, and on, and on, and on, and on.")}}});
    struct Case {
        QMarginsF Margins;
        int Expected;
    } cases[] = {{QMarginsF(), 65}, {QMarginsF(1.0, 0.75, 1.0, 1.0), 100}, {QMarginsF(0.4, 0.75, 0.4, 1.0), 40}};
    for (const Case &c : cases) {
        if (!c.Margins.isNull())
            ASSERT_TRUE(s.panel->Printer().Printer().Device().setPageMargins(c.Margins, QPageLayout::Inch));
        ASSERT_EQ(s.print().size(), 1) << c.Expected;
        const QImage page = pdfImage(s.prompt.last, 1);
        ASSERT_FALSE(page.isNull());
        const auto [first, last] = inkColumns(page);
        EXPECT_NEAR(first, c.Expected, 2) << "left margin";
        EXPECT_NEAR(page.width() - 1 - last, c.Expected, 4) << "right margin, " << c.Expected;
    }
    // With an item's number, the number stands at the margin and the
    // problem after the number's column.
    s.print(QStringLiteral("ItemText=3b."));
    const QList<Word> numbered = pdfWords(s.prompt.last);
    const Word *number = findWord(numbered, QStringLiteral("3b."));
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->X, 40, 3);
    const auto [first, last] = inkColumns(pdfImage(s.prompt.last, 1));
    EXPECT_NEAR(first, 40, 3);
    EXPECT_NEAR(1100 - 1 - last, 40, 4);
}

TEST(Printing, AtFitToScreenThePreviewShowsThePageInItsMiddle)
{
    Single s;
    s.load(Doc{});
    bool seen = false;
    s.prompt.AnswerModal = [&](PromptWindow &w) {
        auto &preview = dynamic_cast<TfrmPrintPreview &>(w);
        preview.show();
        EXPECT_TRUE(w.Trigger(QStringLiteral("Fit to Screen")));
        for (const QSize size : {QSize(1400, 600), QSize(600, 900)}) {
            preview.resize(size);
            QCoreApplication::processEvents();
            const QRect page = preview.imgPage->geometry();
            const QSize view = preview.sbxPage->viewport()->size();
            EXPECT_LE(std::abs(page.left() - (view.width() - page.right() - 1)), 1)
                << size.width() << "x" << size.height() << ": the page at " << page.left() << " of " << view.width();
            EXPECT_LE(std::abs(page.top() - (view.height() - page.bottom() - 1)), 1)
                << size.width() << "x" << size.height() << ": the page at " << page.top() << " of " << view.height();
        }
        seen = true;
        EXPECT_TRUE(w.Trigger(QStringLiteral("Close")));
        EXPECT_FALSE(w.IsOpen());
        return w.Result();
    };
    s.panel->PrintProblem(QStringLiteral("preview"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(s.prompt.last.isEmpty()) << "closed without printing";
}
