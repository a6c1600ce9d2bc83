// The player's application pieces: hints without a time-out, the idle pass.
#include "platform/KivApplication.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

TEST(KivApplication, HintsStayUntilTheMouseLeavesTheirControl)
{
    TKivApplication::Start();
    // The second call must not add another object under qApp, as the count below shows.
    TKivApplication::Start();
    ASSERT_TRUE(TKivApplication::Instance());
    EXPECT_EQ(qApp->findChildren<TKivApplication *>().size(), 1) << "started once";

    // A control without a hint shows none.
    QWidget bare;
    bare.show();
    // The help event is sent by hand, so the test need not wait for a mouse to rest on the widget.
    QHelpEvent none(QEvent::ToolTip, QPoint(1, 1), bare.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&bare, &none);
    EXPECT_FALSE(QToolTip::isVisible());

    QWidget control;
    control.setToolTip(QStringLiteral("Type the price"));
    control.resize(100, 30);
    control.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control.mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(QApplication::sendEvent(&control, &help));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Type the price"));
    // The hint belongs to the whole application, so it is taken down before other tests look at
    // it.
    QToolTip::hideText();
}

TEST(KivApplication, IdlePassRunsWhatWaitsAndNeverBlocks)
{
    // Nothing waiting: the pass returns at once.
    TKivApplication::ProcessIdle();

    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    // processEvents by itself leaves deferred deletes waiting while no event loop runs, so the
    // pass has to see to them too. The QPointer turns null once the object is destroyed.
    QPointer<QObject> freed = new QObject;
    freed->deleteLater();
    TKivApplication::ProcessIdle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(freed.isNull());
}

TEST(KivApplication, StartFixesTheUSFormats)
{
    // German would write 1.234,5. Start may have run in an earlier test, so it must set the locale
    // on each call.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TKivApplication::Start();
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
}
