// The scroll frame: a viewport and scroll state of its own, scroll bars made
// only when wanted, and the viewport's events handled by the frame.
#include "platform/ScrollFrame.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what reaches the frame's handlers and how far the content moved.
class Recorder : public ScrollFrame {
public:
    std::vector<QEvent::Type> Events;
    QPoint Moved;

protected:
    void scrollContentsBy(int dx, int dy) override { Moved += QPoint(dx, dy); }
    void paintEvent(QPaintEvent *) override { Events.push_back(QEvent::Paint); }
    void mousePressEvent(QMouseEvent *) override { Events.push_back(QEvent::MouseButtonPress); }
    void resizeEvent(QResizeEvent *) override { Events.push_back(QEvent::Resize); }
};

// A 200 x 100 frame in a window on screen.
struct Shown {
    explicit Shown(bool framed = false)
    {
        frame->setParent(&host);
        if (!framed)
            frame->setFrameShape(QFrame::NoFrame);
        frame->setGeometry(0, 0, 200, 100);
    }
    void show()
    {
        host.show();
        QCoreApplication::processEvents();
    }
    QWidget host;
    Recorder *frame = new Recorder;
};

QWheelEvent wheelDown(QPoint at)
{
    return QWheelEvent(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
}

TEST(ScrollFrame, AFrameThatNeverScrollsMakesNoScrollBar)
{
    Shown shown;
    Recorder *frame = shown.frame;
    frame->setScrollPageStep(Qt::Vertical, 100);
    frame->setScrollSingleStep(Qt::Vertical, 5);
    shown.show();
    EXPECT_TRUE(frame->findChildren<QScrollBar *>().isEmpty());
    EXPECT_EQ(frame->viewport()->geometry(), QRect(0, 0, 200, 100));

    // Asked for, a bar is made hidden and carries the frame's state.
    QScrollBar *bar = frame->verticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->pageStep(), 100);
    EXPECT_EQ(bar->singleStep(), 5);
    EXPECT_EQ(frame->verticalScrollBar(), bar);
    EXPECT_EQ(frame->viewport()->geometry(), QRect(0, 0, 200, 100));
}

TEST(ScrollFrame, ABarComesWhenTheRangeNeedsItAndGoesWhenItDoesNot)
{
    Shown shown;
    Recorder *frame = shown.frame;
    shown.show();

    frame->setScrollMaximum(Qt::Vertical, 300);
    // Placed once control returns to the event loop, as Qt's scroll area does.
    EXPECT_EQ(frame->viewport()->width(), 200);
    QCoreApplication::processEvents();
    QScrollBar *bar = frame->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(frame->findChildren<QScrollBar *>().size(), 1); // no horizontal one
    EXPECT_EQ(bar->maximum(), 300);
    EXPECT_EQ(bar->geometry(), QRect(frame->viewport()->width(), 0, 200 - frame->viewport()->width(), 100));
    EXPECT_GT(bar->width(), 0);
    EXPECT_EQ(frame->viewport()->height(), 100);

    // The bar moves the content; moving the content moves the bar.
    bar->setValue(40);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 40);
    EXPECT_EQ(frame->Moved, QPoint(0, -40));
    frame->setScrollValue(Qt::Vertical, 10);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(frame->Moved, QPoint(0, -10));
    // A value beyond the range stops at its end; a range that shrinks below
    // the value brings the content back.
    frame->setScrollValue(Qt::Vertical, 1000);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 300);
    frame->setScrollMaximum(Qt::Vertical, 0);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 0);
    EXPECT_EQ(frame->Moved, QPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(frame->viewport()->width(), 200);

    // Always off: no bar to see, whatever the range.
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setScrollMaximum(Qt::Vertical, 500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(frame->viewport()->width(), 200);
    // Always on: seen with nothing to scroll, and the viewport leaves room.
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar *across = frame->horizontalScrollBar();
    EXPECT_TRUE(across->isVisible());
    EXPECT_EQ(frame->viewport()->height(), 100 - across->height());
}

TEST(ScrollFrame, BarsStillToBePlacedArePlacedWhenAskedBeforeTheFrameIsDrawn)
{
    // A frame drawn without being shown (a printout draws its widgets as
    // they stand, with no event loop in between) asks for its bars to be
    // placed: a bar that came and went again is hidden, and the viewport
    // has its room back.
    Shown shown;
    Recorder *frame = shown.frame;
    frame->setScrollMaximum(Qt::Horizontal, 300);
    QScrollBar *bar = frame->horizontalScrollBar();
    EXPECT_TRUE(bar->isHidden()) << "placed once the loop comes back";
    ScrollFrame::PlacePendingBars(*frame->parentWidget());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(frame->viewport()->height(), 100 - bar->sizeHint().height());
    frame->setScrollMaximum(Qt::Horizontal, 0);
    ScrollFrame::PlacePendingBars(*frame);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(frame->viewport()->height(), 100);
    // Shown, the frame places them once control returns to the loop again.
    shown.show();
    frame->setScrollMaximum(Qt::Horizontal, 300);
    EXPECT_TRUE(bar->isHidden());
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
}

TEST(ScrollFrame, TheViewportsEventsReachTheFramesHandlers)
{
    Shown shown(true);
    Recorder *frame = shown.frame;
    shown.show();
    frame->Events.clear();

    frame->viewport()->resize(150, 80);
    QTest::mousePress(frame->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    frame->viewport()->repaint();
    EXPECT_EQ(frame->Events, (std::vector<QEvent::Type>{QEvent::Resize, QEvent::MouseButtonPress, QEvent::Paint}));
    // The frame's own resize only places the viewport again.
    frame->Events.clear();
    frame->resize(220, 100);
    EXPECT_EQ(frame->Events, std::vector<QEvent::Type>{QEvent::Resize}); // the viewport's
    EXPECT_EQ(frame->viewport()->width(), 220 - 2 * frame->frameWidth());
    // A click in the viewport gives the frame the focus.
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(frame->hasFocus());
}

TEST(ScrollFrame, WheelAndKeysScrollWhatCanScrollAndPassTheRestOn)
{
    Shown shown;
    Recorder *frame = shown.frame;
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown.show();

    // Nothing to scroll: the turn is left unaccepted (a turn of the real
    // wheel then goes on to the parent) and no bar is made.
    QWheelEvent first = wheelDown(QPoint(10, 10));
    QApplication::sendEvent(frame->viewport(), &first);
    EXPECT_FALSE(first.isAccepted());
    EXPECT_TRUE(frame->findChildren<QScrollBar *>().isEmpty());

    // Content that scrolls (its bar kept out of sight) takes the turn.
    frame->setScrollMaximum(Qt::Vertical, 400);
    frame->setScrollSingleStep(Qt::Vertical, 7);
    frame->setScrollPageStep(Qt::Vertical, 90);
    QWheelEvent second = wheelDown(QPoint(10, 10));
    QApplication::sendEvent(frame->viewport(), &second);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_GT(frame->scrollValue(Qt::Vertical), 0);
    EXPECT_FALSE(frame->verticalScrollBar()->isVisible());

    frame->setScrollValue(Qt::Vertical, 0);
    frame->setFocus();
    QTest::keyClick(frame, Qt::Key_Down);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 7);
    QTest::keyClick(frame, Qt::Key_PageDown);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 97);
    QTest::keyClick(frame, Qt::Key_Up);
    EXPECT_EQ(frame->scrollValue(Qt::Vertical), 90);
    // Sideways there is nothing to scroll.
    QTest::keyClick(frame, Qt::Key_Right);
    EXPECT_EQ(frame->scrollValue(Qt::Horizontal), 0);
}

} // namespace
