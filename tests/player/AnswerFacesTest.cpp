// An answer shown again: an object's correct answer, the student's answer and
// a choice's table of answers, placed in a later step or in the final
// feedback, as the student meets them through the player's composition root.
// Each shows its value at the size of its text; none of them is an answer:
// grading a finished problem again (review, a homework replay) leaves a right
// problem right, opens no "You answered" popup over a right choice, and
// leaves the student's point where the student's point is shown.
#include "HostedExample.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynFloatingWindow.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynStep.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ShownText.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynFillInControl.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"
#include "platform/RichView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString ShownAgain = QStringLiteral("player/answers-shown-again.xml");

// The problem with a choice M1, a blank FL1 and a field S1 answered in one
// step and shown again in the next.
class ShownAgainPlay : public HostedExample {
public:
    explicit ShownAgainPlay(uint32_t seed = 3) : HostedExample(fixturePath(ShownAgain), seed)
    {
        p.OnRecord = [this](TZynProblem *, int code) {
            records.push_back(code);
            return true;
        };
    }

    TZynMultChoice &choice() { return *dynamic_cast<TZynMultChoice *>(p.FindObject(QStringLiteral("M1"))); }
    // Clicks the choice's answer whose text is Text.
    void choose(const QString &Text)
    {
        TZynMCControl *c = control<TZynMCControl>("M1");
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < c->PanelCount(); ++i)
            if (ShownText(c->Panel(i)->View()->document()) == Text) {
                QTest::mouseClick(c->Panel(i)->Button(), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no answer " << Text.toStdString();
    }
    // Shows the blank's choice whose text is Text, as a pick in its list does.
    void pick(const QString &Text)
    {
        TZynFillInControl *c = control<TZynFillInControl>("FL1");
        ASSERT_NE(c, nullptr);
        for (int i = 1; i < c->ItemCount(); ++i)
            if (dynamic_cast<TZynFillIn *>(p.FindObject(QStringLiteral("FL1")))->ChoiceText(c->ItemChoice(i)) == Text) {
                QTest::mouseClick(c, Qt::LeftButton);
                const QPoint at(5, c->List()->ItemTop(i) + 1);
                QTest::mouseMove(c->List(), at);
                QTest::mouseClick(c->List(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "no choice " << Text.toStdString();
    }
    // Answers the three questions and checks them once.
    void answer(const QString &Colour, const QString &Price, const QString &Number)
    {
        choose(Colour);
        pick(Price);
        typeInto(QStringLiteral("S1"), Number);
        check();
    }
    // Whether resting the pointer on the choice opens its "You answered" popup.
    bool answerPopupOpens()
    {
        TZynMCControl *c = control<TZynMCControl>("M1");
        if (!c)
            return false;
        SetWidgetUnderPointerFinder([c] { return c; });
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(c, &enter);
        const bool opened = c->AnswerPopup() != nullptr;
        c->HideAnswerPopup();
        SetWidgetUnderPointerFinder({});
        return opened;
    }

    std::vector<int> records;
};

// What a face shows and how large it is: "name text widthxheight", and
// whether that size is the size of its text.
struct Face {
    QString Name;
    QString Text;
    QSize Size;
    QSize TextSize;
};

std::vector<Face> facesIn(const QWidget &Root)
{
    std::vector<Face> faces;
    for (QWidget *w : Root.findChildren<QWidget *>())
        if (auto *label = dynamic_cast<TZynEqLabel *>(w); label && !label->Kind.isEmpty())
            faces.push_back({label->objectName(), label->shownText().value_or(QString()), label->size(),
                             label->GetContentSize()});
    return faces;
}

// The faces by name with their texts, each checked to have the size of its
// text (and a text larger than a point).
QStringList namedTexts(const std::vector<Face> &Faces)
{
    QStringList out;
    for (const Face &f : Faces) {
        EXPECT_EQ(f.Size, f.TextSize) << f.Name.toStdString() << " showing " << f.Text.toStdString();
        EXPECT_GT(f.TextSize.width(), 1) << f.Name.toStdString();
        EXPECT_GT(f.TextSize.height(), 1) << f.Name.toStdString();
        out.append(f.Name + QLatin1Char('=') + f.Text);
    }
    out.sort();
    return out;
}

} // namespace

// The final feedback after the last wrong try: every answer field's and
// blank's correct and given answer shown at the size of its text, beside
// the choice's letters.
TEST(AnswerFaces, TheFinalFeedbackShowsEveryValueAtTheSizeOfItsText)
{
    struct Case {
        const char *Name;
        std::function<std::unique_ptr<HostedExample>()> Make;
        // Try t's wrong answer (each try another: an unchanged answer is
        // not checked again).
        std::function<void(HostedExample &, int)> WrongTry;
        // Faces with their texts that the feedback shows (among others).
        QStringList Faces;
        // Parts of the feedback's text.
        QStringList Texts;
    };
    const std::vector<Case> cases = {
        {"a choice, a blank and a field",
         [] { return std::make_unique<ShownAgainPlay>(); },
         // Every answer given wrong, then the number changed for each new try
         // (the choice and the blank stay as they are): 10, 11, 12.
         [](HostedExample &h, int t) {
             if (t == 0) {
                 static_cast<ShownAgainPlay &>(h).answer("Red", "free", "10");
             } else {
                 h.typeInto(QStringLiteral("S1"), QString::number(10 + t));
                 h.check();
             }
         },
         {"FL1.output=cheaper", "FL1.response=free", "S1.output=36", "S1.response=12"},
         {"Correct answers: B, ", "Your answers: A, "}},
        {"price-elasticity",
         [] { return std::make_unique<HostedExample>(QStringLiteral("price-elasticity.xml"), 3); },
         [](HostedExample &h, int t) {
             // The last of three tries answers -5.
             h.typeInto(QStringLiteral("S1"), QString::number(t - 7));
             h.check();
         },
         {QStringLiteral("S1.response=\u22125")},
         {"Correct answer: ", "Your answer: "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<HostedExample> play = c.Make();
        std::vector<Face> shown;
        QString text;
        play->prompt.AnswerModal = [&](PromptWindow &w) {
            text = w.Text();
            shown = facesIn(*w.Widget());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        play->p.Display(&play->host);
        for (int t = 0; t < 3 && play->p.Run().State == waitinginput; ++t)
            c.WrongTry(*play, t);
        ASSERT_TRUE(text.startsWith(QStringLiteral("Sorry, your answer is not correct."))) << text.toStdString();
        for (const QString &part : c.Texts)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        const QStringList faces = namedTexts(shown);
        for (const QString &face : c.Faces)
            EXPECT_TRUE(faces.contains(face)) << faces.join(" | ").toStdString();
        // The field's correct answer is there, with a value.
        EXPECT_EQ(faces.filter(QRegularExpression(QStringLiteral("^S1\\.output=.+"))).size(), 1)
            << faces.join(" | ").toStdString();
    }
}

// A right problem whose next step shows its answers again is graded again
// for review and on a homework replay: it stays right, the choice opens no
// "You answered" popup, and the faces show the student's answers.
TEST(AnswerFaces, ARightProblemStaysRightWhereItsAnswersAreShownAgain)
{
    ShownAgainPlay played;
    played.p.Display(&played.host);
    played.answer("Green", "cheaper", "36");
    ASSERT_EQ(played.current(), QStringLiteral("Again"));
    ASSERT_EQ(played.p.Run().State, complete);
    ASSERT_TRUE(played.p.Run().AllCorrect);
    ASSERT_FALSE(played.records.empty());
    EXPECT_EQ(played.records.back(), 1) << "recorded as right";
    const QStringList againFaces = {"FL1.output=cheaper", "FL1.response=cheaper", "M1.output=B",
                                    "M1.response=B",      "S1.output=36",          "S1.response=36"};
    EXPECT_EQ(namedTexts(facesIn(played.host)), againFaces);
    const QByteArray review = played.p.SaveReviewDataToString().toUtf8();

    // Homework replayed from the review data: every step graded again.
    ShownAgainPlay replayed(8);
    loadReview(replayed.p, review);
    replayed.p.Display(&replayed.host);
    EXPECT_EQ(replayed.p.Run().State, complete);
    EXPECT_TRUE(replayed.p.Run().AllCorrect);
    EXPECT_TRUE(replayed.choice().IsCorrect());
    EXPECT_FALSE(replayed.answerPopupOpens());
    EXPECT_TRUE(replayed.p.IsAllCorrect());
    for (int code : replayed.records)
        EXPECT_EQ(code, 1) << "a replay recorded the right problem as wrong";
    EXPECT_EQ(namedTexts(facesIn(replayed.host)), againFaces);
    EXPECT_EQ(withoutTime(replayed.p.SaveReviewDataToString()), withoutTime(QString::fromUtf8(review)));

    // Shown for review, step by step: graded at each.
    ShownAgainPlay reviewed(9);
    reviewed.p.HomeworkMode = false;
    reviewed.p.ReviewMode = true;
    loadReview(reviewed.p, review);
    reviewed.p.Display(&reviewed.host);
    ASSERT_EQ(reviewed.current(), QStringLiteral("Ask"));
    EXPECT_TRUE(reviewed.p.Run().AllCorrect);
    reviewed.p.NextStep();
    ASSERT_EQ(reviewed.current(), QStringLiteral("Again"));
    EXPECT_TRUE(reviewed.p.Run().AllCorrect) << "the answers shown again were graded as answers";
    EXPECT_TRUE(reviewed.choice().IsCorrect());
    EXPECT_FALSE(reviewed.answerPopupOpens());
    EXPECT_EQ(namedTexts(facesIn(reviewed.host)), againFaces);
}

// A wrong point graded again for review and on a homework replay: the step
// that shows the student's point goes on showing it, not the right one.
TEST(AnswerFaces, AWrongPointShownAgainStaysTheStudentsPoint)
{
    struct PointPlay : HostedExample {
        explicit PointPlay(uint32_t seed) : HostedExample(fixturePath(QStringLiteral("player/point-shown-again.xml")), seed) {}
        // The cursor's box of a face ("response", "output") on the page.
        TZynXYEdit *box(const QString &Kind)
        {
            for (QWidget *w : host.findChildren<QWidget *>())
                if (auto *b = dynamic_cast<TZynXYEdit *>(w); b && b->objectName() == QStringLiteral("XC1.") + Kind)
                    return b;
            return nullptr;
        }
        QStringList shownAgain()
        {
            QStringList out;
            for (const char *kind : {"response", "output"}) {
                TZynXYEdit *b = box(QLatin1String(kind));
                out.append(QLatin1String(kind) + QLatin1Char('=') + (b ? b->Shown() : QStringLiteral("none")));
            }
            return out;
        }
    };
    PointPlay played(4);
    played.p.Display(&played.host);
    auto *graph = dynamic_cast<TZynXYGraph *>(played.p.FindObject(QStringLiteral("G")));
    ASSERT_TRUE(graph && graph->GetCurrentControl());
    // From (-4,-4) one step right: (-3,-4), a wrong point in the only try.
    QTest::keyClick(graph->GetCurrentControl(), Qt::Key_Right);
    played.check();
    ASSERT_EQ(played.current(), QStringLiteral("Again"));
    ASSERT_FALSE(played.p.Run().AllCorrect);
    const QStringList shown = {"response=(-3,-4)", "output=(2,3)"};
    EXPECT_EQ(played.shownAgain(), shown);
    const QByteArray review = played.p.SaveReviewDataToString().toUtf8();

    PointPlay replayed(5);
    loadReview(replayed.p, review);
    replayed.p.Display(&replayed.host);
    EXPECT_EQ(replayed.p.Run().State, complete);
    EXPECT_EQ(replayed.shownAgain(), shown);

    PointPlay reviewed(6);
    reviewed.p.HomeworkMode = false;
    reviewed.p.ReviewMode = true;
    loadReview(reviewed.p, review);
    reviewed.p.Display(&reviewed.host);
    reviewed.p.NextStep();
    ASSERT_EQ(reviewed.current(), QStringLiteral("Again"));
    EXPECT_EQ(reviewed.shownAgain(), shown);
}
