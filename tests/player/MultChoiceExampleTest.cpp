// The multiple-choice example played as a student plays it: built through
// the player's composition root, answered with synthetic clicks and Enter,
// the feedback windows answered; what the page shows (answers with the drawn
// rate, labels, marks, the "You answered:" popup), the verdicts and tries,
// and the review data restored into a fresh problem.
#include "HostedExample.h"

#include "engine/ZynFloatingWindow.h"
#include "engine/ZynPictureButton.h"
#include "objects/ShownText.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynMultChoiceHint.h"
#include "platform/RichView.h"
#include "player/ZynPlayerSetup.h"
#include "utils/RandomSource.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Example = QStringLiteral("savings-quiz.xml");

// The multiple-choice example with what the test asks of its questions.
class Quiz : public HostedExample {
public:
    explicit Quiz(uint32_t seed = 11) : HostedExample(Example, seed) {}

    TZynMultChoice &choice(const char *name) { return *dynamic_cast<TZynMultChoice *>(p.FindObject(QLatin1String(name))); }
    TZynMCControl *control(const char *name) { return HostedExample::control<TZynMCControl>(name); }
    // The display position of the answer whose shown text starts so.
    int position(const char *name, const QString &text)
    {
        TZynMCControl *c = control(name);
        for (int i = 0; c && i < c->PanelCount(); ++i)
            if (answerText(name, i).startsWith(text))
                return i;
        QStringList all;
        for (int i = 0; c && i < c->PanelCount(); ++i)
            all.append(answerText(name, i));
        ADD_FAILURE() << "no answer " << text.toStdString() << " in " << name << ": " << all.join(" | ").toStdString();
        return 0;
    }
    QString answerText(const char *name, int position)
    {
        return ShownText(control(name)->Panel(position)->View()->document());
    }
    void click(const char *name, const QString &text)
    {
        QTest::mouseClick(control(name)->Panel(position(name, text))->Button(), Qt::LeftButton);
    }
    // Enter in the control, and the check it asked for.
    void enter(const char *name)
    {
        QTest::keyClick(control(name), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Faces and state of every button of a control.
    QStringList marks(const char *name)
    {
        QStringList out;
        TZynMCControl *c = control(name);
        for (int i = 0; c && i < c->PanelCount(); ++i) {
            const TZynMCFaces f = c->Panel(i)->Faces();
            TZynPictureButton *b = c->Panel(i)->Button();
            out.append(QStringLiteral("%1 %2/%3/%4/%5 %6%7")
                           .arg(b->text())
                           .arg(f.Up)
                           .arg(f.Down)
                           .arg(f.Disabled)
                           .arg(f.DisabledDown)
                           .arg(b->IsDown() ? QStringLiteral("down") : QStringLiteral("up"))
                           .arg(b->isEnabled() ? QStringLiteral(" enabled") : QString()));
        }
        return out;
    }

};

QString review(TZynProblem &p)
{
    return reviewWithoutTime(p);
}

} // namespace

TEST(MultChoiceExample, PlayedWithClicksAndEnterThenRestored)
{
    Quiz q;
    ASSERT_TRUE(q.p.Messages.isEmpty()) << q.p.Messages.join('\n').toStdString();
    q.p.Display(&q.host);
    ASSERT_EQ(q.current(), QStringLiteral("OneYear"));
    EXPECT_EQ(q.p.GetInstructions(),
              QStringLiteral("Click to select your answer (arrow keys: pick), then press Enter or click Check Answer."));
    const QString rate = q.p.GetVariableValue(QStringLiteral("R")).ToString();
    ASSERT_TRUE(rate == QLatin1String("4") || rate == QLatin1String("5") || rate == QLatin1String("6"));

    // What the student sees: the answers with the drawn rate, behind letters;
    // "None of the above" stays last.
    TZynMCControl *m1 = q.control("M1");
    ASSERT_NE(m1, nullptr);
    ASSERT_EQ(m1->PanelCount(), 4);
    QStringList shown;
    for (int i = 0; i < 4; ++i)
        shown.append(m1->Panel(i)->Button()->text() + QLatin1Char(' ') + q.answerText("M1", i));
    EXPECT_EQ(shown.last(), QStringLiteral("D. None of the above"));
    // Each row's text is laid out for the width the row has and fits in it.
    for (int i = 0; i < 4; ++i) {
        RichView *view = m1->Panel(i)->View();
        EXPECT_EQ(view->viewport()->width(), view->width() - 2 * view->frameWidth()) << "row " << i;
        EXPECT_LE(view->documentHeight(), view->viewport()->height()) << "row " << i;
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("%1. $[%2]").arg(QChar(u'A' + q.position("M1", QStringLiteral("$"))))
                                   .arg(rate)))
        << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.join('|').contains(QStringLiteral("[%1] cents").arg(rate))) << shown.join(" | ").toStdString();
    // The control spans the text width, below the question.
    EXPECT_GT(m1->width(), 500);

    // Enter before any choice does nothing.
    q.enter("M1");
    EXPECT_EQ(q.p.Run().Tries, 0);
    // The cents: the answer's own message.
    q.click("M1", QStringLiteral("[") + rate + QStringLiteral("] cents"));
    q.enter("M1");
    EXPECT_EQ(q.p.Run().Tries, 1);
    ASSERT_EQ(q.feedback.size(), 1);
    EXPECT_TRUE(q.feedback.last().contains(QStringLiteral("a percentage of dollars"))) << q.feedback.last().toStdString();
    // $100 is answer C of the document: the step's message reads it.
    q.click("M1", QStringLiteral("$100"));
    q.enter("M1");
    EXPECT_EQ(q.p.Run().Tries, 2);
    ASSERT_EQ(q.feedback.size(), 2);
    EXPECT_TRUE(q.feedback.last().contains(QStringLiteral("$100 is the whole deposit.")))
        << q.feedback.last().toStdString();
    EXPECT_EQ(q.choice("M1").GetProperty(QString()).ToString(), QStringLiteral("C"));
    // Right at the third try: locked with its mark, on to the next step.
    q.click("M1", QStringLiteral("$"));
    q.enter("M1");
    EXPECT_TRUE(q.choice("M1").IsCorrect());
    EXPECT_EQ(q.current(), QStringLiteral("Factors"));
    const int right = q.position("M1", QStringLiteral("$["));
    EXPECT_EQ(q.marks("M1").at(right).section(' ', 1), QStringLiteral("1/3/4/3 down"));
    EXPECT_FALSE(q.p.Checking);

    // Several answers in two columns, numbered.
    TZynMCControl *m2 = q.control("M2");
    ASSERT_NE(m2, nullptr);
    ASSERT_EQ(m2->PanelCount(), 4);
    EXPECT_EQ(m2->Panel(0)->y(), m2->Panel(1)->y());
    EXPECT_GT(m2->Panel(1)->x(), 0);
    EXPECT_GT(m2->Panel(2)->y(), m2->Panel(0)->y());
    EXPECT_EQ(m2->Panel(2)->Button()->text(), QStringLiteral("3."));
    q.click("M2", QStringLiteral("A higher rate"));
    q.click("M2", QStringLiteral("A smaller deposit"));
    const int feedbackBefore = int(q.feedback.size());
    q.enter("M2");
    // One try: the final feedback names the right and the given answers.
    ASSERT_EQ(int(q.feedback.size()), feedbackBefore + 1);
    const QString rateLabel = QString::number(q.position("M2", QStringLiteral("A higher rate")) + 1);
    const QString termLabel = QString::number(q.position("M2", QStringLiteral("A longer term")) + 1);
    const QString smallLabel = QString::number(q.position("M2", QStringLiteral("A smaller deposit")) + 1);
    const QString finalText = q.feedback.last();
    EXPECT_TRUE(finalText.contains(QStringLiteral("Sorry, your answer is not correct."))) << finalText.toStdString();
    EXPECT_TRUE(finalText.contains(QStringLiteral("Correct answer: "))) << finalText.toStdString();
    EXPECT_EQ(q.p.Run().State, complete);
    EXPECT_FALSE(q.choice("M2").IsCorrect());

    // The marks: ticked and right, right but not ticked, ticked and wrong.
    const QStringList m2Marks = q.marks("M2");
    EXPECT_EQ(m2Marks.at(rateLabel.toInt() - 1), rateLabel + QStringLiteral(". 7/12/9/12 down"));
    EXPECT_EQ(m2Marks.at(termLabel.toInt() - 1), termLabel + QStringLiteral(". 13/13/13/13 up"));
    EXPECT_EQ(m2Marks.at(smallLabel.toInt() - 1), smallLabel + QStringLiteral(". 7/11/9/11 down"));
    EXPECT_EQ(m2->HintText(), QStringLiteral("You answered %1, %2.")
                                  .arg(std::min(rateLabel, smallLabel), std::max(rateLabel, smallLabel)));

    // Resting on the control shows what was ticked; leaving it, the popup goes.
    QWidget elsewhere;
    QWidget *under = m2;
    SetWidgetUnderPointerFinder([&] { return under; });
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(m2, &enter);
    ASSERT_NE(m2->AnswerPopup(), nullptr);
    const QString rows = ShownText(m2->AnswerPopup()->Panel()->View().document());
    const bool rateFirst = rateLabel < smallLabel;
    const QString rateRow = rateLabel + QStringLiteral(". | A higher rate");
    const QString smallRow = smallLabel + QStringLiteral(". | A smaller deposit");
    EXPECT_EQ(rows, rateFirst ? rateRow + QStringLiteral(" / ") + smallRow : smallRow + QStringLiteral(" / ") + rateRow);
    under = &elsewhere;
    QTest::qWait(250);
    EXPECT_EQ(m2->AnswerPopup(), nullptr);
    SetWidgetUnderPointerFinder({});
    // The right question shows none.
    QApplication::sendEvent(m1, &enter);
    EXPECT_EQ(m1->AnswerPopup(), nullptr);

    // Restored into a fresh problem: the same order, choices and marks, and
    // the same review data written again.
    const QString saved = review(q.p);
    EXPECT_TRUE(saved.contains(QStringLiteral("multiresponses=\"0,2\""))) << saved.toStdString();
    Quiz again(99);
    loadReview(again.p, q.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.p.Run().State, complete);
    EXPECT_EQ(again.choice("M1").Order(), q.choice("M1").Order());
    EXPECT_EQ(again.choice("M2").Order(), q.choice("M2").Order());
    EXPECT_EQ(again.choice("M1").Selected(), q.choice("M1").Selected());
    ASSERT_NE(again.control("M2"), nullptr);
    EXPECT_EQ(again.marks("M2"), q.marks("M2"));
    EXPECT_EQ(again.marks("M1"), q.marks("M1"));
    EXPECT_EQ(review(again.p), saved);
}

// The arrow keys move the choice of a single-answer question through its
// answers in display order, round at either end, and each move is an answer
// change as a click is; a question with ticks, and one finished, are not
// changed by them.
TEST(MultChoiceExample, ArrowKeysMoveTheChoice)
{
    Quiz q;
    q.p.Display(&q.host);
    TZynMCControl *m1 = q.control("M1");
    ASSERT_NE(m1, nullptr);
    ASSERT_EQ(m1->PanelCount(), 4);
    m1->setFocus();
    const auto key = [&](Qt::Key k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(m1, &event);
        return event.isAccepted();
    };
    const auto downs = [&] {
        QString out;
        for (int i = 0; i < m1->PanelCount(); ++i)
            out += m1->Panel(i)->Button()->IsDown() ? QLatin1Char('x') : QLatin1Char('.');
        return out;
    };
    // From no choice Down takes the first answer, Up from there goes round
    // to the last, Right and Left step as Down and Up.
    const std::vector<std::pair<Qt::Key, QString>> steps = {
        {Qt::Key_Down, QStringLiteral("x...")},  {Qt::Key_Down, QStringLiteral(".x..")},
        {Qt::Key_Up, QStringLiteral("x...")},    {Qt::Key_Up, QStringLiteral("...x")},
        {Qt::Key_Right, QStringLiteral("x...")}, {Qt::Key_Right, QStringLiteral(".x..")},
        {Qt::Key_Left, QStringLiteral("x...")},
    };
    for (const auto &[k, expected] : steps) {
        EXPECT_TRUE(key(k)) << expected.toStdString();
        EXPECT_EQ(downs(), expected);
        EXPECT_EQ(m1->SelectedPos(), int(expected.indexOf(QLatin1Char('x'))));
    }
    // The choice is the answer: Enter checks the answer chosen with the keys.
    const int right = q.position("M1", QStringLiteral("$["));
    key(Qt::Key_Down);
    while (m1->SelectedPos() == right)
        key(Qt::Key_Down);
    const int chosen = m1->SelectedPos();
    EXPECT_EQ(q.p.Run().Tries, 0);
    q.enter("M1");
    EXPECT_EQ(q.p.Run().Tries, 1);
    EXPECT_EQ(q.choice("M1").GetProperty(QString()).ToString(),
              QString(QChar(u'A' + q.choice("M1").Order().at(std::size_t(chosen)))));
    ASSERT_EQ(q.p.Run().State, waitinginput);

    // Right at last: the question is locked and the keys choose nothing.
    while (m1->SelectedPos() != right)
        key(Qt::Key_Down);
    q.enter("M1");
    ASSERT_TRUE(q.choice("M1").IsCorrect());
    const QString locked = downs();
    key(Qt::Key_Down);
    EXPECT_EQ(downs(), locked);

    // Ticks are not moved by the arrows.
    TZynMCControl *m2 = q.control("M2");
    ASSERT_NE(m2, nullptr);
    m2->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(m2, &down);
    for (int i = 0; i < m2->PanelCount(); ++i)
        EXPECT_FALSE(m2->Ticked(i)) << i;
}

// Tick boxes at the keyboard: Space ticks and unticks the box with the
// keys, the arrows move that box (round from the last to the first) and
// tick nothing, a click moves it to the box clicked; the ticks so made are
// the answer Enter checks, and once the question is locked the keys change
// nothing.
TEST(MultChoiceExample, TickBoxesTakeSpaceAndTheArrows)
{
    Quiz q;
    q.p.Display(&q.host);
    q.click("M1", QStringLiteral("$["));
    q.enter("M1");
    ASSERT_TRUE(q.choice("M1").IsCorrect());
    TZynMCControl *m2 = q.control("M2");
    ASSERT_NE(m2, nullptr);
    ASSERT_EQ(m2->PanelCount(), 4);
    m2->setFocus();
    const auto key = [&](Qt::Key k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(m2, &event);
        return event.isAccepted();
    };
    const auto ticks = [&] {
        QString out;
        for (int i = 0; i < m2->PanelCount(); ++i)
            out += m2->Ticked(i) ? QLatin1Char('x') : QLatin1Char('.');
        return out;
    };
    const struct {
        Qt::Key Key;
        const char *Ticks;
        int Position;
    } steps[] = {{Qt::Key_Space, "x...", 0}, {Qt::Key_Down, "x...", 1}, {Qt::Key_Space, "xx..", 1},
                 {Qt::Key_Space, "x...", 1}, {Qt::Key_Up, "x...", 0},   {Qt::Key_Up, "x...", 3},
                 {Qt::Key_Space, "x..x", 3}, {Qt::Key_Right, "x..x", 0}, {Qt::Key_Left, "x..x", 3}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Ticks);
        EXPECT_TRUE(key(step.Key));
        EXPECT_EQ(ticks(), QLatin1String(step.Ticks));
        EXPECT_EQ(m2->KeyPosition(), step.Position);
    }
    EXPECT_EQ(q.p.Run().Tries, 0) << "the keys checked";

    // A click moves the keys to the box clicked; Space there unticks it.
    const int rate = q.position("M2", QStringLiteral("A higher rate"));
    const int term = q.position("M2", QStringLiteral("A longer term"));
    q.click("M2", QStringLiteral("A higher rate"));
    EXPECT_EQ(m2->KeyPosition(), rate);
    EXPECT_TRUE(m2->Ticked(rate));
    key(Qt::Key_Space);
    EXPECT_FALSE(m2->Ticked(rate));

    // The right ticks by the keys alone, box by box from the first; Enter
    // checks them.
    while (m2->KeyPosition() != 0)
        key(Qt::Key_Down);
    for (int i = 0; i < m2->PanelCount(); ++i) {
        if (m2->Ticked(i) != (i == rate || i == term))
            key(Qt::Key_Space);
        key(Qt::Key_Down);
    }
    q.enter("M2");
    EXPECT_TRUE(q.choice("M2").IsCorrect());
    EXPECT_EQ(q.p.Run().State, complete);
    const QString locked = ticks();
    key(Qt::Key_Space);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(ticks(), locked);
    for (int i = 0; i < m2->PanelCount(); ++i)
        EXPECT_FALSE(m2->Panel(i)->Button()->KeyMark()) << i;
}
