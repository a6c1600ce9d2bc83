// The stand-alone grapher driven headless: its options dialog applied to the
// axes, the embedded form without close commands, Save As by the chosen file
// type, printing to a PDF, and E-mail without a host action.

#include "engine/EngineTestSupport.h"
#include "graphframe/GraphManager.h"
#include "graphframe/frmGraphPalette.h"
#include "graphobjects/dlgSAGrapher.h"
#include "graphobjects/frmSAGrapher.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "platform/FontMetrics.h"
#include "platform/PagePrinter.h"
#include "utils/Error.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Grapher {
    Grapher()
    {
        window = new TfrmSAGrapher(&prompt);
        window->Graph->SetMetrics(&fake);
    }
    // The QPointer turns null if the window is destroyed earlier, so this delete then does nothing
    // instead of freeing it twice.
    ~Grapher() { delete window.data(); }
    // Answers the options dialog with Edit, then OK.
    void answerOptions(std::function<void(TdlgSAGrapher &)> Edit)
    {
        // Stays installed until a test assigns another answer, and holds its own copy of Edit. The
        // reference cast throws std::bad_cast if a dialog other than the options dialog opens.
        prompt.AnswerModal = [this, Edit](PromptWindow &w) {
            auto &d = dynamic_cast<TdlgSAGrapher &>(w);
            // Read before Edit runs, so it is the tab the menu item opened and not one an edit
            // switched to.
            page = d.Pages->tabText(d.Pages->currentIndex());
            Edit(d);
            w.Trigger(QStringLiteral("OK"));
            return w.Result();
        };
    }

    FakeFontMetrics fake;
    RecordingPrompt prompt;
    QPointer<TfrmSAGrapher> window;
    QString page;
};

} // namespace

TEST(StandAloneGrapher, StartsAsAnEmptyDrawingOnTenByTenAxes)
{
    Grapher g;
    TfrmSAGrapher &w = *g.window;
    EXPECT_EQ(w.windowTitle(), "Grapher");
    EXPECT_EQ(w.Graph->AxisX().Maximum(), 10);
    EXPECT_EQ(w.Graph->AxisY().LabelSpacing(), 2);
    EXPECT_TRUE(w.Graph->AxisX().AltTitlePos());
    EXPECT_EQ(w.Graph->GridColor(), TColor(0xCCCCCC));
    EXPECT_FALSE(w.Palette->isWindow()) << "inside the right-hand panel";
    EXPECT_EQ(w.Palette->parentWidget(), w.pnlRight);
    EXPECT_EQ(w.Palette->Manager(), w.GetManager());
    EXPECT_TRUE(w.Palette->ShowMoreTools());
    EXPECT_EQ(w.GetManager()->ToolIndex(), 0);
    EXPECT_EQ(w.GetManager()->SnapMode, 1);
    // The window is never shown here, so isVisible() would be false for the button in any case;
    // isVisibleTo asks whether it would appear along with the window.
    EXPECT_TRUE(w.btnClose->isVisibleTo(&w));
    EXPECT_EQ(w.pnlButtons->maximumHeight(), 39);

    w.HideCloseCommands();
    EXPECT_FALSE(w.btnClose->isVisibleTo(&w));
    EXPECT_EQ(w.pnlButtons->maximumHeight(), 15);
    EXPECT_FALSE(w.mniFileClose->isVisible());
    EXPECT_FALSE(w.mniFileSep->isVisible());
}

TEST(StandAloneGrapher, OptionsLoadFromTheGraphAndApplyToIt)
{
    Grapher g;
    TfrmSAGrapher &w = *g.window;
    QString loaded;
    g.answerOptions([&](TdlgSAGrapher &d) {
        // Taken before the edits below, so it holds what the dialog loaded from the axis. If no
        // dialog opened, it would stay empty and the comparison with "10" would fail.
        loaded = d.X.edtMax->text();
        EXPECT_TRUE(d.X.radLabelEvery->isChecked());
        EXPECT_EQ(d.X.spnLabelSpacing->value(), 2);
        EXPECT_TRUE(d.X.chbTitleBelow->isChecked());
        EXPECT_TRUE(d.radIsotropic->isChecked());
        d.X.edtTitle->setText(QStringLiteral("Quantity"));
        d.X.edtMin->setText(QStringLiteral("-5"));
        d.X.edtMax->setText(QStringLiteral("20"));
        d.X.edtTickSpacing->setText(QStringLiteral("2.5"));
        d.X.chbTitleBelow->setChecked(false);
        // 0 with "Label Every" is kept as 0, not taken for the ends only.
        d.X.spnLabelSpacing->setValue(0);
        d.Y.radLabelMinMax->setChecked(true);
        d.edtGraphTitle->setText(QStringLiteral("My graph"));
        d.radBelow->setChecked(true);
        d.radAnisotropic->setChecked(true);
        d.chbShowGrid->setChecked(true);
    });
    // The dialog is answered inside this call. One OK applies every page: the Y axis and graph
    // settings change too, although the X-Axis page was the one opened.
    w.mniXAxis->trigger();
    EXPECT_EQ(g.page, "X-Axis");
    EXPECT_EQ(loaded, "10");
    const TKivGraphAxis &x = w.Graph->AxisX();
    EXPECT_EQ(x.Title(), "Quantity");
    EXPECT_EQ(x.Minimum(), -5);
    EXPECT_EQ(x.Maximum(), 20);
    EXPECT_EQ(x.TickSpacing(), 2.5);
    EXPECT_EQ(x.LabelSpacing(), 0);
    EXPECT_FALSE(x.AltTitlePos());
    // Only the radio button was touched for Y; that alone turns its spacing from 2 into -1.
    EXPECT_EQ(w.Graph->AxisY().LabelSpacing(), -1);
    EXPECT_EQ(w.Graph->Title(), "My graph");
    EXPECT_EQ(w.Graph->TitlePosition(), tpBottom);
    EXPECT_FALSE(w.Graph->Isotropic());
    EXPECT_TRUE(w.Graph->ShowGrid());

    // Loaded back: -1 chooses "Label Minimum and Maximum".
    g.answerOptions([&](TdlgSAGrapher &d) {
        EXPECT_TRUE(d.Y.radLabelMinMax->isChecked());
        EXPECT_TRUE(d.radBelow->isChecked());
    });
    w.mniYAxis->trigger();
    EXPECT_EQ(g.page, "Y-Axis");

    // Cancel changes nothing.
    g.prompt.AnswerModal = [](PromptWindow &d) {
        // The typed 99 must be dropped, leaving the 20 applied by the first OK.
        dynamic_cast<TdlgSAGrapher &>(d).X.edtMax->setText(QStringLiteral("99"));
        d.Trigger(QStringLiteral("Cancel"));
        return d.Result();
    };
    w.mniGraphSettings->trigger();
    EXPECT_EQ(w.Graph->AxisX().Maximum(), 20);
}

TEST(StandAloneGrapher, SavesByTheChosenFileTypePrintsAndHasNoEmailYet)
{
    Grapher g;
    TfrmSAGrapher &w = *g.window;
    // A fixed size makes the image sizes predictable: the saved bitmap and the mailed image are
    // both compared with 300 by 240.
    w.Graph->resize(300, 240);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file type chosen decides, whatever the name ends in.
    const QString gif = dir.filePath(QStringLiteral("a.gif")), bmp = dir.filePath(QStringLiteral("b.gif"));
    g.prompt.savePaths = {gif, bmp};
    // Counted from 1 in the order of the filter string: 1 is GIF, 2 is Bitmap. So b.gif must come
    // out as a bitmap despite its name.
    g.prompt.saveFilters = {1, 2};
    w.mniSaveAs->trigger();
    w.mniSaveAs->trigger();
    // Stops the test here if a request is missing, since the next line indexes the list.
    ASSERT_EQ(g.prompt.saveRequests.size(), 2);
    EXPECT_EQ(g.prompt.saveRequests[0].Filter, "GIF Image|*.gif|Bitmap|*.bmp");
    EXPECT_EQ(QImageReader(gif).format(), "gif");
    EXPECT_EQ(QImageReader(bmp).format(), "bmp");
    EXPECT_EQ(QImage(bmp).size(), QSize(300, 240));
    EXPECT_TRUE(g.prompt.texts.isEmpty());

    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    g.prompt.printFile = pdf;
    w.mniPrint->trigger();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(4) == "%PDF");
    // Without a printer to be had, the user is told and nothing is asked.
    {
        // The source is set through a free function and not on this window, so it would outlast
        // the test; it is reset straight after the one print that needs it.
        SetPagePrinterSource([]() -> std::unique_ptr<PagePrinter> {
            throw TarnwellError(QStringLiteral("Printing is not available: no module"));
        });
        const QString unprinted = dir.filePath(QStringLiteral("unprinted.pdf"));
        g.prompt.printFile = unprinted;
        w.mniPrint->trigger();
        SetPagePrinterSource({});
        EXPECT_EQ(g.prompt.texts, QStringList({"Printing is not available: no module"}));
        EXPECT_EQ(g.prompt.kinds, QList<PromptKind>({PromptKind::Error}));
        // The failure has to come before any output file is created.
        EXPECT_FALSE(QFile::exists(unprinted));
        // Emptied so that the e-mail check below can compare against a list holding just its own
        // message.
        g.prompt.texts.clear();
        g.prompt.kinds.clear();
    }

    w.mniEmail->trigger();
    EXPECT_EQ(g.prompt.texts, QStringList({"Sorry, this feature is not available yet."}));
    QImage mailed;
    // With a handler set, the same menu item passes it the graph's image. A default QImage is 0 by
    // 0, so the size check also proves that the handler ran.
    w.OnEmail = [&](const QImage &Image) { mailed = Image; };
    w.mniEmail->trigger();
    EXPECT_EQ(mailed.size(), QSize(300, 240));
}
