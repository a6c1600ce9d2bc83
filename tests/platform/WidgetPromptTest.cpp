// The graphical prompt runs a library window with its own event loop until
// the window closes, and gives back the window's result.
#include "utils/Error.h"
#include "platform/PagePrinter.h"
#include "platform/WidgetPrompt.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window with one button, "OK", that closes it with result 1.
class OkWindow : public PromptWindow {
public:
    explicit OkWindow(QWidget *widget) : FWidget(widget) {}
    QWidget *Widget() override { return FWidget; }
    QString Kind() const override { return QStringLiteral("test"); }
    QString Text() const override { return QStringLiteral("Proceed?"); }
    QStringList Actions() const override { return FResult ? QStringList() : QStringList{"OK"}; }
    bool Trigger(const QString &Action) override
    {
        if (Action != QLatin1String("OK") || FResult)
            return false;
        FResult = 1;
        if (auto *dialog = qobject_cast<QDialog *>(FWidget))
            dialog->done(1);
        return true;
    }
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

private:
    QWidget *FWidget;
    int FResult = 0;
};

} // namespace

TEST(WidgetPrompt, RunsADialogUntilItCloses)
{
    WidgetPrompt prompt;
    QDialog dialog;
    OkWindow window(&dialog);
    // The button is pressed from the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&window] { window.Trigger(QStringLiteral("OK")); });
    EXPECT_EQ(prompt.RunModal(window), 1);
    EXPECT_FALSE(dialog.isVisible());

    // Shown without waiting, the window just appears.
    QDialog modeless;
    OkWindow other(&modeless);
    prompt.ShowModeless(other);
    EXPECT_TRUE(modeless.isVisible());
}

TEST(WidgetPrompt, OnlyDialogsRunModally)
{
    WidgetPrompt prompt;
    QWidget plain;
    OkWindow window(&plain);
    EXPECT_THROW(prompt.RunModal(window), TarnwellError);
}

TEST(WidgetPrompt, FiltersInPairsBecomeNameFilters)
{
    EXPECT_EQ(WidgetPrompt::NameFilters(QStringLiteral("CSV files|*.csv")), QStringList{"CSV files (*.csv)"});
    EXPECT_EQ(WidgetPrompt::NameFilters(QStringLiteral("Text|*.txt;*.text|All files|*")),
              (QStringList{"Text (*.txt *.text)", "All files (*)"}));
    EXPECT_EQ(WidgetPrompt::NameFilters(QString()), QStringList());
}

TEST(WidgetPrompt, SaveFileDialogAsksAsRequested)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WidgetPrompt prompt;
    QStringList seen;
    // The user types a name without its extension and saves; a dialog left
    // open is closed after a few seconds and fails the test.
    {
        ModalAnswerer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || !seen.isEmpty())
                return;
            seen << dialog->windowTitle() << dialog->nameFilters() << dialog->defaultSuffix()
                 << (dialog->testOption(QFileDialog::DontConfirmOverwrite) ? "no confirmation" : "confirmation");
            dialog->setDirectory(dir.path());
            ModalAnswerer::TypeFileName(*dialog, QStringLiteral("table"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString path = prompt.AskSaveFileName({QStringLiteral("Save Table"), QStringLiteral("CSV files|*.csv"),
                                                     QStringLiteral("csv"), true});
        EXPECT_TRUE(answer.Stuck().isEmpty()) << answer.Stuck().toStdString();
        EXPECT_EQ(seen, (QStringList{"Save Table", "CSV files (*.csv)", "csv", "confirmation"}));
        EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("table.csv")));
    }

    // Cancelled: no path.
    ModalAnswerer cancel([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    EXPECT_EQ(prompt.AskSaveFileName({QStringLiteral("Save"), QString(), QString(), false}), QString());
    EXPECT_TRUE(cancel.Stuck().isEmpty()) << cancel.Stuck().toStdString();
}

TEST(WidgetPrompt, ThePrintDialogAsksTheQuestionAndSetsThePrinterUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WidgetPrompt prompt;
    const std::unique_ptr<PagePrinter> printer = CreatePagePrinter();
    const QString file = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
    printer->SetPdfOutput(file);
    struct Case {
        PrinterQuestion Question;
        const char *Title;
        bool Accept;
    } cases[] = {
        {PrinterQuestion::Print, "Print", false},
        {PrinterQuestion::Setup, "Print Setup", false},
        {PrinterQuestion::Print, "Print", true},
    };
    for (const Case &c : cases) {
        QString seen;
        ModalAnswerer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog || !seen.isEmpty())
                return;
            seen = dialog->windowTitle();
            QMetaObject::invokeMethod(dialog, c.Accept ? "accept" : "reject");
        });
        EXPECT_EQ(prompt.ChoosePrinter(*printer, c.Question), c.Accept) << c.Title;
        EXPECT_TRUE(answer.Stuck().isEmpty()) << answer.Stuck().toStdString();
        EXPECT_EQ(seen, QLatin1String(c.Title));
    }
    // Accepted as it stood: the file it prints into is kept.
    EXPECT_TRUE(printer->PrintsToPdf());
    EXPECT_EQ(printer->OutputFileName(), file);
}

TEST(WidgetPrompt, BoxesAndDialogsOpenedFromAModalWindowBelongToIt)
{
    // A window that stays on top (as the print preview does) opens boxes
    // and dialogs: each is that window's child, so that the window manager
    // keeps it above the window it came from, not under it beside the page.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget page;
    page.show();
    WidgetPrompt prompt(&page);
    QDialog over(&page, Qt::Dialog | Qt::WindowStaysOnTopHint);
    over.setWindowTitle(QStringLiteral("On top"));
    OkWindow window(&over);
    const std::unique_ptr<PagePrinter> printer = CreatePagePrinter();
    printer->SetPdfOutput(QDir(dir.path()).filePath(QStringLiteral("out.pdf")));

    QStringList parents;
    ModalAnswerer answer([&](QWidget *modal) {
        if (modal == &over)
            return;
        parents << QStringLiteral("%1 over %2")
                       .arg(modal->windowTitle(), modal->parentWidget() ? modal->parentWidget()->windowTitle()
                                                                        : QStringLiteral("nothing"));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    QTimer::singleShot(0, &over, [&] {
        prompt.ShowMessage(PromptKind::Error, QStringLiteral("Printing failed"));
        prompt.Ask(PromptKind::Confirmation, QStringLiteral("Go on?"), PromptButtons::YesNo);
        prompt.AskSaveFileName({QStringLiteral("Save As"), QStringLiteral("PDF files|*.pdf"), QStringLiteral("pdf"), true});
        prompt.ChoosePrinter(*printer, PrinterQuestion::Print);
        prompt.ChoosePrinter(*printer, PrinterQuestion::Setup);
        window.Trigger(QStringLiteral("OK"));
    });
    EXPECT_EQ(prompt.RunModal(window), 1);
    EXPECT_TRUE(answer.Stuck().isEmpty()) << answer.Stuck().toStdString();
    EXPECT_EQ(parents, (QStringList{"Error over On top", "Confirm over On top", "Save As over On top",
                                    "Print over On top", "Print Setup over On top"}));

    // With no modal window open, a box belongs to the prompt's own window.
    page.setWindowTitle(QStringLiteral("Page"));
    parents.clear();
    prompt.ShowMessage(PromptKind::Information, QStringLiteral("Done"));
    EXPECT_EQ(parents, QStringList{"Information over Page"});
}

TEST(WidgetPrompt, TheButtonTheKeysAreOnWearsAClearFrame)
{
    // Tab moves the keys from the default Yes to No: No then shows the
    // dotted frame of a button the keys are on, dark on its face, where the
    // style alone gives a faint tint.
    WidgetPrompt prompt;
    int marked = -1, unmarked = -1;
    // The dark pixels of the frame's top edge, three pixels in.
    const auto darkOnEdge = [](QAbstractButton *Button) {
        const QImage face = Button->grab().toImage();
        int dark = 0;
        for (int x = 4; x < face.width() - 4; ++x)
            dark += qGray(face.pixel(x, 3)) < 100;
        return dark;
    };
    ModalAnswerer answer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        QAbstractButton *yes = box->button(QMessageBox::Yes), *no = box->button(QMessageBox::No);
        box->activateWindow();
        no->setFocus(Qt::TabFocusReason);
        if (!no->hasFocus())
            return;
        marked = darkOnEdge(no);
        yes->setFocus(Qt::TabFocusReason);
        unmarked = darkOnEdge(no);
        no->click();
    });
    EXPECT_EQ(prompt.Ask(PromptKind::Warning, QStringLiteral("Go on?"), PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_TRUE(answer.Stuck().isEmpty()) << answer.Stuck().toStdString();
    EXPECT_EQ(unmarked, 0);
    EXPECT_GT(marked, 10) << "a dotted line along the face";
}
