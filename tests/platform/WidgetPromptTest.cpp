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
