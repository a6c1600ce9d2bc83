// The examples played from start to completion, headless, through the calls
// the host's panel makes: load, display, answers typed into the answer
// editors with synthetic keys, checks and advances to complete; then the
// review data is saved, read into a fresh problem, and the restored problem
// must stand where the original stood and give the same verdicts.
#include "engine/RunTestSupport.h"

#include "objects/ZynEqEditorField.h"
#include "objects/ZynInputField.h"
#include "engine/ZynMessage.h"
#include "engine/ZynPopupMsg.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStepSocratic.h"
#include "player/ZynPlayerSetup.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A problem of the examples folder on a host panel, with a prompt that
// records every feedback window and answers it with its default button.
class Played {
public:
    explicit Played(const QString &example, bool homework = true)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&metrics);
        p.SetPrompt(&prompt);
        p.HomeworkMode = homework;
        p.OnRecord = [this](TZynProblem *, int code) {
            codes.push_back(code);
            return true;
        };
        p.OnDetourRequest = [this](TZynProblem *, const QString &step) { detourRequests.append(step); };
        prompt.AnswerModal = [this](PromptWindow &w) {
            feedback.append(w.Text());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        prompt.OnModeless = [this](PromptWindow &w) { feedback.append(w.Text()); };
        host.resize(800, 600);
        p.LoadFromFile(examplePath(example));
    }
    ~Played() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The live editor of a field on the page.
    TZynEqEditorField *editor(const QString &field) { return liveControl<TZynEqEditorField>(p, field); }
    // Types the keys into the field's editor as a student would.
    void type(const QString &field, const QString &keys)
    {
        TZynEqEditorField *e = editor(field);
        ASSERT_NE(e, nullptr) << field.toStdString() << " is not on the page";
        e->setFocus();
        QTest::keyClicks(e, keys);
    }
    // Check Answer as the panel does it: a done step moves on.
    bool check()
    {
        const bool done = p.CheckAnswers();
        if (done)
            p.NextStep();
        return done;
    }
    QString current() const { return p.Run().CurrentStep ? p.Run().CurrentStep->Name() : QString(); }
    QString response(const QString &field) const
    {
        auto *f = dynamic_cast<TZynInputField *>(p.FindObject(field));
        return f ? f->Response : QStringLiteral("<no field>");
    }

    FakeFontMetrics metrics;
    RecordingPrompt prompt;
    QWidget host;
    TZynProblem p;
    std::vector<int> codes;
    QStringList detourRequests;
    QStringList feedback;
};

// Plays to completion with the answers by field; every step must be done
// at its first check.
void playThrough(Played &g, const std::map<QString, QString> &answers)
{
    for (int guard = 0; guard < 40 && g.p.Run().State != complete; ++guard) {
        if (g.p.Run().State == paused) {
            g.p.NextStep();
            continue;
        }
        ASSERT_EQ(g.p.Run().State, waitinginput) << g.current().toStdString();
        for (int i = 0; i < g.p.ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = g.p.ObjectManager->GetControlInfo(i);
            if (!info->Object || !info->Object->IsGraded(*info) || !info->Object->IsEmpty(*info))
                continue;
            const auto it = answers.find(info->Object->Name());
            ASSERT_NE(it, answers.end()) << "no answer for " << info->Object->Name().toStdString();
            g.type(it->first, it->second);
        }
        const QString step = g.current();
        ASSERT_TRUE(g.check()) << step.toStdString() << ": " << g.feedback.join(" | ").toStdString();
    }
    ASSERT_EQ(g.p.Run().State, complete);
}

// Review data without its time stamp.
QString review(TZynProblem &p)
{
    return withoutTime(p.SaveReviewDataToString());
}

// The problem restored from the review data of another.
void restoreInto(Played &fresh, Played &from)
{
    loadReview(fresh.p, from.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(fresh.p.Run().ReviewLoaded);
    fresh.p.Display(&fresh.host);
}

// A fresh copy of g's example restored from g's review data: it must stand
// complete, with the same review data.
std::unique_ptr<Played> restoredComplete(Played &g, const QString &example)
{
    auto restored = std::make_unique<Played>(example);
    restoreInto(*restored, g);
    EXPECT_EQ(restored->p.Run().State, complete);
    EXPECT_EQ(review(restored->p), review(g.p));
    return restored;
}

} // namespace

TEST(Examples, CompoundInterestWithNumberMasks)
{
    Played g(QStringLiteral("compound-interest.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Question"));

    // Beyond the cent: the mask's precision is enforced.
    g.type(QStringLiteral("FV"), QStringLiteral("1102.503"));
    EXPECT_FALSE(g.check());
    EXPECT_EQ(g.p.Run().Tries, 1);
    // A wrong try saved and restored gives the same verdict on the next one.
    {
        Played restored(QStringLiteral("compound-interest.xml"));
        g.p.StoreAnswers();
        restoreInto(restored, g);
        EXPECT_EQ(restored.current(), QStringLiteral("Question"));
        EXPECT_EQ(restored.p.Run().Tries, 1);
        EXPECT_EQ(review(restored.p), review(g.p));
        // The answer is back in the editor, and checked again it gets the
        // verdict it got.
        ASSERT_NE(restored.editor(QStringLiteral("FV")), nullptr);
        EXPECT_EQ(restored.editor(QStringLiteral("FV"))->GetText(), QStringLiteral("1102.503"));
        EXPECT_FALSE(restored.check());
        EXPECT_EQ(restored.p.Run().Tries, 2);
    }
    g.editor(QStringLiteral("FV"))->SetText(QString());
    playThrough(g, {{QStringLiteral("FV"), QStringLiteral("1102.50")}, {QStringLiteral("INT"), QStringLiteral("$102.50")}});
    EXPECT_EQ(g.response(QStringLiteral("FV")), QStringLiteral("1102.50"));
    EXPECT_TRUE(g.p.Run().AllCorrect) << "a wrong try that is not the last one costs nothing";
    EXPECT_EQ(g.codes, std::vector<int>{1}) << "complete homework is recorded";

    const auto restored = restoredComplete(g, QStringLiteral("compound-interest.xml"));
    EXPECT_EQ(g.response(QStringLiteral("INT")), QStringLiteral("@CURR{102.50}"));
    EXPECT_EQ(restored->response(QStringLiteral("INT")), g.response(QStringLiteral("INT")));
    EXPECT_TRUE(restored->codes.empty());
}

TEST(Examples, AlgebraicAnswersCheckedByRandomTrials)
{
    Played g(QStringLiteral("expand-product.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    // A form that is not equal is wrong whatever x is.
    g.type(QStringLiteral("P1"), QStringLiteral("(x+3)(x+2)"));
    EXPECT_FALSE(g.check());
    g.editor(QStringLiteral("P1"))->SetText(QString());
    // Factored or expanded: both are the same polynomial.
    playThrough(g, {{QStringLiteral("P1"), QStringLiteral("(x+3)(x-2)")}, {QStringLiteral("P2"), QStringLiteral("x*5")}});

    restoredComplete(g, QStringLiteral("expand-product.xml"));
}

TEST(Examples, GuidedSolutionWithADetourAndAConditionalMessage)
{
    Played g(QStringLiteral("break-even-guided.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Quantity"));

    // Dividing by the price: the step's message for that mistake.
    g.type(QStringLiteral("BE"), QStringLiteral("200"));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("You divided the fixed costs by the price")))
        << g.feedback.join(" | ").toStdString();
    // Help: the detour replaces the question and works out the margin.
    g.p.StartDetour(QStringLiteral("Quantity"));
    EXPECT_EQ(g.current(), QStringLiteral("Margin"));

    // Saved inside the detour and restored: the detour is open again.
    {
        Played restored(QStringLiteral("break-even-guided.xml"));
        restoreInto(restored, g);
        EXPECT_EQ(restored.current(), QStringLiteral("Margin"));
        EXPECT_EQ(restored.p.Run().State, waitinginput);
        EXPECT_EQ(review(restored.p), review(g.p));
    }
    playThrough(g, {{QStringLiteral("CM"), QStringLiteral("20")}, {QStringLiteral("PROFIT"), QStringLiteral("6000")}});
    EXPECT_TRUE(g.codes.empty()) << "guided solutions record nothing";

    restoredComplete(g, QStringLiteral("break-even-guided.xml"));
}

TEST(Examples, RandomVariablesComeBackWithTheirValues)
{
    Played g(QStringLiteral("price-elasticity.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Question"));
    EXPECT_TRUE(g.p.IsAlgorithmic);
    auto *s1 = dynamic_cast<TZynInputField *>(g.p.FindObject(QStringLiteral("S1")));
    ASSERT_NE(s1, nullptr);
    const QString answer = s1->GetOutputText(-1);
    ASSERT_FALSE(answer.isEmpty());

    // A wrong try, saved and restored: the same numbers, the same answer,
    // and the right answer is right there too.
    g.type(QStringLiteral("S1"), QStringLiteral("99"));
    EXPECT_FALSE(g.check());
    g.p.StoreAnswers();
    Played restored(QStringLiteral("price-elasticity.xml"));
    restoreInto(restored, g);
    auto *r1 = dynamic_cast<TZynInputField *>(restored.p.FindObject(QStringLiteral("S1")));
    EXPECT_EQ(r1->GetOutputText(-1), answer);
    EXPECT_EQ(review(restored.p), review(g.p));
    EXPECT_EQ(restored.p.Run().Tries, 1);
    restored.editor(QStringLiteral("S1"))->SetText(QString());
    restored.type(QStringLiteral("S1"), answer);
    EXPECT_TRUE(restored.check()) << answer.toStdString() << ": " << restored.feedback.join(" | ").toStdString();

    g.editor(QStringLiteral("S1"))->SetText(QString());
    playThrough(g, {{QStringLiteral("S1"), answer}});
}

TEST(Examples, SocraticExerciseThroughAHintChain)
{
    Played g(QStringLiteral("socratic-multiplication.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Question"));

    // Two wrong tries: the student is to choose a hint.
    g.type(QStringLiteral("A1"), QStringLiteral("62"));
    EXPECT_FALSE(g.check());
    EXPECT_FALSE(g.check());
    EXPECT_EQ(g.feedback.last(), QStringLiteral("Your answer is not correct. Please select a hint."));
    ASSERT_EQ(g.p.Run().State, waitinghint);

    // Breaking 12 into 10 + 2 (20 points): three smaller questions.
    TZynSocraticHint *hint = g.p.Run().CurrentStep->Socratic().GetHint(0);
    EXPECT_EQ(hint->GetCost(), 20);
    hint->Select();
    EXPECT_EQ(g.current(), QStringLiteral("Tens"));
    // The other hint of the group now costs nothing more.
    EXPECT_EQ(g.p.FindStep(QStringLiteral("Question"))->Socratic().GetHint(1)->GetCost(), 0);
    playThrough(g, {{QStringLiteral("A2"), QStringLiteral("50")},
                    {QStringLiteral("A3"), QStringLiteral("10")},
                    {QStringLiteral("A4"), QStringLiteral("60")}});
    EXPECT_EQ(g.current(), QStringLiteral("Done"));
    EXPECT_EQ(g.p.GetSocraticScore(), 80);
    EXPECT_EQ(g.codes.size(), 1u) << "complete homework is recorded";

    // Restored from its review data: the same page, points and choices.
    const auto restored = restoredComplete(g, QStringLiteral("socratic-multiplication.xml"));
    EXPECT_EQ(restored->current(), QStringLiteral("Done"));
    EXPECT_EQ(restored->p.GetSocraticScore(), 80);
}
