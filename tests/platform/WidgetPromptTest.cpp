// The graphical prompt runs a library window with its own event loop until
// the window closes, and gives back the window's result.
#include "utils/Error.h"
#include "platform/WidgetPrompt.h"

#include <QDialog>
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
