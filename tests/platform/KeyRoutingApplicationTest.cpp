// The application object's key routes: a route sees each key press once, at
// the widget it was sent to, while Qt still hands what is left to the
// parents; presses made in one place one after the other are each routed; a
// press sent while another is handled is routed as its own; a route that
// takes a key keeps it from the widget; a route goes with its owner.
#include "platform/KeyRoutingApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A widget that counts the presses it is handed and leaves them.
class Counting : public QWidget {
public:
    using QWidget::QWidget;
    int Presses = 0;

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        ++Presses;
        Event->ignore();
    }
};

struct Seen {
    QWidget *Receiver;
    int Key;
    bool operator==(const Seen &) const = default;
};

} // namespace

TEST(KeyRoutingApplication, EachPressIsRoutedOnceAtItsReceiverWhateverItsAddress)
{
    ASSERT_NE(dynamic_cast<KeyRoutingApplication *>(qApp), nullptr) << "the tests run on the player's application";
    Counting outer;
    auto *inner = new Counting(&outer);
    QObject owner;
    std::vector<Seen> seen;
    ASSERT_TRUE(KeyRoutingApplication::AddKeyRoute(owner, [&seen](QWidget &Receiver, QKeyEvent &Key) {
        seen.push_back({&Receiver, Key.key()});
        return Key.key() == Qt::Key_F6;
    }));
    // Every press made in one place and never released, as a release a box
    // took leaves it.
    alignas(QKeyEvent) unsigned char place[sizeof(QKeyEvent)];
    const auto press = [&place](QWidget *Target, int Key) {
        auto *key = new (place) QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(Target, key);
        key->~QKeyEvent();
    };
    press(inner, Qt::Key_A);
    EXPECT_EQ(inner->Presses, 1);
    EXPECT_EQ(outer.Presses, 1) << "the press the inner widget left went on to its parent";
    press(&outer, Qt::Key_B);
    press(inner, Qt::Key_F6);
    EXPECT_EQ(seen, (std::vector<Seen>{{inner, Qt::Key_A}, {&outer, Qt::Key_B}, {inner, Qt::Key_F6}}));
    EXPECT_EQ(inner->Presses, 1) << "the route took F6";
    EXPECT_EQ(outer.Presses, 2);
}

TEST(KeyRoutingApplication, APressSentDuringAnotherIsRoutedAndARouteGoesWithItsOwner)
{
    Counting outer;
    auto *inner = new Counting(&outer);
    auto owner = std::make_unique<QObject>();
    std::vector<Seen> seen;
    KeyRoutingApplication::AddKeyRoute(*owner, [&](QWidget &Receiver, QKeyEvent &Key) {
        seen.push_back({&Receiver, Key.key()});
        // A key replaced by another, sent to the parent while the first is
        // handled.
        if (Key.key() == Qt::Key_A) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
            QApplication::sendEvent(&outer, &replaced);
            return true;
        }
        return false;
    });
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(inner, &a);
    EXPECT_EQ(seen, (std::vector<Seen>{{inner, Qt::Key_A}, {&outer, Qt::Key_B}}));
    EXPECT_EQ(inner->Presses, 0);
    EXPECT_EQ(outer.Presses, 1);
    owner.reset();
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    QApplication::sendEvent(inner, &c);
    EXPECT_EQ(seen.size(), 2u) << "no route once its owner is gone";
    EXPECT_EQ(inner->Presses, 1);
}
