// The fill-in example played as a student plays it: built through the
// player's composition root, the drop-downs opened and picked with synthetic
// mouse and keys and the wheel, Enter to check, the feedback windows
// answered; what the page shows (the gaps with the drawn count, the typeset
// fraction, the red mark and the hint of a wrong last try), the verdicts and
// tries, and the review data restored into a fresh problem.
#include "HostedExample.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynResponseHint.h"
#include "equation/KivEqLabel.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynFillInControl.h"

#include <QSet>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

namespace {

class Gaps : public HostedExample {
public:
    explicit Gaps(uint32_t seed = 5) : HostedExample(QStringLiteral("pie-gaps.xml"), seed) {}

    TZynFillIn &fillIn(const char *name) { return *dynamic_cast<TZynFillIn *>(p.FindObject(QLatin1String(name))); }
    TZynFillInControl *gap(const char *name) { return control<TZynFillInControl>(name); }
    // The list item that carries a choice.
    int itemOf(const char *name, int choice)
    {
        TZynFillInControl *g = gap(name);
        for (int i = 0; g && i < g->ItemCount(); ++i)
            if (g->ItemChoice(i) == choice)
                return i;
        ADD_FAILURE() << name << " has no item for choice " << choice;
        return -1;
    }
    // Opens the list with the mouse and clicks the item of a choice.
    void pick(const char *name, int choice)
    {
        TZynFillInControl *g = gap(name);
        QTest::mouseClick(g, Qt::LeftButton);
        ASSERT_TRUE(g->DroppedDown()) << name;
        const int item = itemOf(name, choice);
        const QPoint at(5, g->List()->ItemTop(item) + 1);
        QTest::mouseMove(g->List(), at);
        QTest::mouseClick(g->List(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(g->DroppedDown());
    }
    void enter(const char *name)
    {
        QTest::keyClick(gap(name), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

} // namespace

// The list of typeset choices: every row as tall and as wide as its choice,
// its ink off the row's edges (fractions one under the other stay apart) and
// inside the list's border.
TEST(FillInExample, EachTypesetChoiceKeepsToItsOwnRow)
{
    Gaps g;
    g.p.Display(&g.host);
    g.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.host));
    TZynFillInControl *share = g.gap("SHARE");
    ASSERT_NE(share, nullptr);
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(share->DroppedDown());
    TZynFillInListBox *list = share->List();
    const QImage image = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (int i = 1; i < share->ItemCount(); ++i) {
        const QRect row(1, list->ItemTop(i), list->width() - 2, share->MeasureItem(i).height());
        int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
        for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (image.pixel(x, y) != white) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << "row " << i << " shows nothing";
        EXPECT_GT(top, row.top()) << "row " << i << " reaches its top edge";
        EXPECT_LT(bottom, row.bottom()) << "row " << i << " reaches its bottom edge";
        EXPECT_GT(left, row.left()) << "row " << i;
        EXPECT_LT(right, row.right()) << "row " << i << " is clipped at the side";
    }
    EXPECT_EQ(list->ItemTop(share->ItemCount() - 1) + share->MeasureItem(share->ItemCount() - 1).height() + 1,
              list->height())
        << "the last row ends at the list's border";
    share->CloseUp(false);
}

// The count's list gives the student something to work out: three
// different counts, each a whole number of slices in a turn, the drawn one
// in a place that changes from draw to draw.
TEST(FillInExample, TheCountsChoicesAreWholeTurnsInAShuffledOrder)
{
    QSet<int> places;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Gaps g(seed);
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
        g.p.Display(&g.host);
        TZynFillInControl *count = g.gap("COUNT");
        ASSERT_NE(count, nullptr);
        ASSERT_EQ(count->ItemCount(), 4) << "the empty row and three counts";
        QSet<QString> shown;
        for (int i = 1; i < 4; ++i) {
            bool whole = false;
            const int n = count->ItemText(i).toInt(&whole);
            EXPECT_TRUE(whole && n > 1 && 360 % n == 0) << count->ItemText(i).toStdString();
            shown.insert(count->ItemText(i));
        }
        EXPECT_EQ(shown.size(), 3) << "seed " << seed;
        places.insert(g.itemOf("COUNT", 1));
        EXPECT_EQ(count->ItemText(g.itemOf("COUNT", 1)), g.p.GetVariableValue(QStringLiteral("p")).ToString());
    }
    EXPECT_GT(places.size(), 1) << "the drawn count always in one place";
}

TEST(FillInExample, PlayedWithMouseKeysAndWheelThenRestored)
{
    Gaps g;
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Slices"));
    const QString count = g.p.GetVariableValue(QStringLiteral("p")).ToString();

    // The gaps show the placeholder and the arrow; their lists the values.
    TZynFillInControl *countGap = g.gap("COUNT");
    TZynFillInControl *shareGap = g.gap("SHARE");
    ASSERT_TRUE(countGap && shareGap);
    EXPECT_EQ(countGap->GetDisplayText(), QStringLiteral(" "));
    EXPECT_FALSE(countGap->Arrow()->isHidden());
    EXPECT_EQ(countGap->ItemText(0), QString());
    EXPECT_EQ(countGap->ItemText(g.itemOf("COUNT", 1)), count) << "the choice \"~p\" shows the drawn count";
    EXPECT_EQ(shareGap->ItemText(g.itemOf("SHARE", 0)), QStringLiteral("@DIV{1;%1}").arg(count));
    // Shuffled once: the saved order is what the list shows.
    std::vector<int> shown;
    for (int i = 1; i < shareGap->ItemCount(); ++i)
        shown.push_back(shareGap->ItemChoice(i));
    EXPECT_EQ(shown, g.fillIn("SHARE").Order());

    // The count by mouse; the share by F4, Down and Enter in the open list.
    g.pick("COUNT", 1);
    EXPECT_EQ(countGap->GetDisplayText(), count);
    EXPECT_TRUE(countGap->Arrow()->isHidden());
    shareGap->setFocus();
    QTest::keyClick(shareGap, Qt::Key_F4);
    ASSERT_TRUE(shareGap->DroppedDown());
    while (shareGap->List()->ItemIndex() < g.itemOf("SHARE", 0))
        QTest::keyClick(shareGap, Qt::Key_Down);
    QTest::keyClick(shareGap, Qt::Key_Return);
    EXPECT_FALSE(shareGap->DroppedDown());
    // The fraction is typeset in the box: taller than a line of text.
    EXPECT_EQ(shareGap->GetDisplayText(), QStringLiteral("@DIV{1;%1}").arg(count));
    EXPECT_GT(shareGap->height(), countGap->height());
    ASSERT_TRUE(shareGap->GetDescent().has_value());
    EXPECT_GT(*shareGap->GetDescent(), *countGap->GetDescent());
    g.enter("SHARE");
    EXPECT_EQ(g.current(), QStringLiteral("Compare"));
    EXPECT_TRUE(g.fillIn("COUNT").IsCorrect());
    EXPECT_TRUE(g.fillIn("SHARE").IsCorrect());

    // The copied choices; "larger" for MORE: its own message.
    TZynFillInControl *more = g.gap("MORE");
    TZynFillInControl *fewer = g.gap("FEWER");
    ASSERT_TRUE(more && fewer);
    EXPECT_EQ(fewer->ItemText(1), QStringLiteral("larger"));
    EXPECT_EQ(fewer->ItemCount(), more->ItemCount());
    // The wheel walks the list of an open question.
    QWheelEvent down(QPointF(3, 3), fewer->mapToGlobal(QPointF(3, 3)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fewer, &down);
    QApplication::sendEvent(fewer, &down);
    EXPECT_EQ(fewer->GetDisplayText(), QStringLiteral("smaller"));
    QWheelEvent up(QPointF(3, 3), fewer->mapToGlobal(QPointF(3, 3)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fewer, &up);
    EXPECT_EQ(fewer->GetDisplayText(), QStringLiteral("larger"));
    QApplication::sendEvent(fewer, &down);
    g.pick("MORE", 0);
    const int before = int(g.feedback.size());
    g.enter("MORE");
    EXPECT_EQ(g.p.Run().Tries, 1);
    ASSERT_EQ(int(g.feedback.size()), before + 1);
    EXPECT_TRUE(g.feedback.last().contains(QStringLiteral("leaves less for each one"))) << g.feedback.last().toStdString();

    // The last try: MORE right, FEWER still wrong.
    g.pick("MORE", 1);
    g.enter("MORE");
    EXPECT_EQ(g.p.Run().State, complete);
    EXPECT_TRUE(g.feedback.last().contains(QStringLiteral("Sorry, your answer is not correct.")))
        << g.feedback.last().toStdString();
    EXPECT_FALSE(g.fillIn("FEWER").IsCorrect());
    // The wrong gap shows the correct choice with the red mark; the wheel
    // no longer moves it.
    EXPECT_EQ(fewer->GetDisplayText(), QStringLiteral("larger"));
    QApplication::sendEvent(fewer, &down);
    EXPECT_EQ(fewer->GetDisplayText(), QStringLiteral("larger"));
    const QImage picture = fewer->grab().toImage();
    EXPECT_EQ(picture.pixelColor(fewer->width() - 3, 2), TZynFillInControl::MarkColour);
    EXPECT_NE(g.gap("MORE")->grab().toImage().pixelColor(more->width() - 3, 2), TZynFillInControl::MarkColour);
    // Resting on it shows what the student chose.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(fewer, &enter);
    TfrmResponseHint *hint = g.fillIn("FEWER").GetResponseHint();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Response(), QStringLiteral("smaller"));
    EXPECT_EQ(hint->pos(), fewer->mapToGlobal(QPoint(5, fewer->height() + 5)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fewer, &leave);
    EXPECT_FALSE(hint->isVisible());

    // Restored into a fresh problem: the same order and choices, the same
    // review data written again.
    const QString saved = reviewWithoutTime(g.p);
    Gaps again(77);
    loadReview(again.p, g.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.p.Run().State, complete);
    for (const char *name : {"COUNT", "SHARE", "MORE", "FEWER"}) {
        EXPECT_EQ(again.fillIn(name).Order(), g.fillIn(name).Order()) << name;
        EXPECT_EQ(again.fillIn(name).Selection(), g.fillIn(name).Selection()) << name;
    }
    ASSERT_NE(again.gap("SHARE"), nullptr);
    EXPECT_EQ(again.gap("SHARE")->GetDisplayText(), shareGap->GetDisplayText());
    EXPECT_EQ(reviewWithoutTime(again.p), saved);
}

namespace {

class SelfReferring : public HostedExample {
public:
    SelfReferring() : HostedExample(QStringLiteral("../tests/fixtures/player/self-reference.xml"), 3) {}

    TZynFillInControl *gap(const char *name) { return control<TZynFillInControl>(name); }
    // The list's text of a choice.
    QString choice(const char *name, int index)
    {
        TZynFillInControl *g = gap(name);
        for (int i = 0; g && i < g->ItemCount(); ++i)
            if (g->ItemChoice(i) == index)
                return g->ItemText(i);
        ADD_FAILURE() << name << " shows no choice " << index;
        return {};
    }
};

} // namespace

// A choice that refers to its own fill-in, directly or through others, once
// recurred without end while the page was built. Each such place reads
// !ERROR, the author hears which reference leads back to itself, and the
// rest of the page is shown and answered.
TEST(FillInExample, ChoicesThatReferToThemselvesAreErrorsNotEndless)
{
    SelfReferring g;
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Question"));
    EXPECT_EQ(g.choice("SELF", 0), QStringLiteral("!ERROR"));
    EXPECT_EQ(g.choice("SELF", 1), QStringLiteral("plain"));
    EXPECT_EQ(g.choice("OUT", 0), QStringLiteral("!ERROR"));
    EXPECT_EQ(g.choice("PING", 0), QStringLiteral("!ERROR"));
    // The label of the correct choice too.
    TZynEqLabelField *answer = nullptr;
    for (int i = 0; i < g.p.ObjectManager->GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = g.p.ObjectManager->GetControlInfo(i);
            info->Object && info->Object->Name() == QLatin1String("SELF") && info->Kind == QLatin1String("output"))
            answer = dynamic_cast<TZynEqLabelField *>(info->Control.data());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetText(), QStringLiteral("!ERROR"));
    const QString messages = g.p.Messages.join('\n');
    for (const char *reference : {"~SELF refers to itself.", "~OUT.output refers to itself."})
        EXPECT_TRUE(g.p.Messages.contains(QStringLiteral("[Error] ") + QLatin1String(reference))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QRegularExpression(QStringLiteral("\\[Error\\] ~P[IO]NG refers to itself\\."))))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains(QRegularExpression(QStringLiteral("\\[Error\\] ~(VIA|LOOP) refers to itself\\."))))
        << messages.toStdString();

    // The sound gap is answered as ever.
    TZynFillInControl *sound = g.gap("SOUND");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(g.choice("SOUND", 1), QStringLiteral("down"));
}
