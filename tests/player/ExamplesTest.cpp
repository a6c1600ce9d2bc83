// The examples played from start to completion, headless, through the calls
// the host's panel makes: load, display, answers typed into the answer
// editors with synthetic keys, checks and advances to complete; then the
// review data is saved, read into a fresh problem, and the restored problem
// must stand where the played one stood, show the same page and write the
// same review data. Every problem is made by the composition root, with no
// fake at any seam: the real answer language, equation notation, objects and
// screen metrics; only the prompt is the test's, which answers every window.
// What the student sees is read back from the views.
#include "engine/RunTestSupport.h"

#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynInputField.h"
#include "objects/ZynVariable.h"
#include "engine/ZynMessage.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynErrLabel.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "objects/ZynEqControls.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichPictureItem.h"
#include "platform/RichView.h"
#include "player/ZynPlayerSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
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
        // A name of the examples folder, or the path of a document of a test.
        p.LoadFromFile(QFileInfo(example).isAbsolute() ? example : examplePath(example));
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
    // What the student sees in every frame, read back from the views: the
    // texts, and in brackets what each control shows (an equation label its
    // markup, an editor "edit:" and what was typed, any other label its
    // caption); a picture is "[picture WxH]".
    QString page() const
    {
        QStringList frames;
        for (int f = 0; f < p.LayoutManager->GetFrameCount(); ++f) {
            TZynFramePanel *panel = p.LayoutManager->GetFrame(f)->FramePanel();
            if (!panel)
                continue;
            const RichDocument &doc = panel->View().document();
            QString text;
            for (int i = 0; i < doc.count(); ++i) {
                const RichItem *item = doc.item(i);
                if (i > 0 && (!item->SameAsPrev || item->BR))
                    text += QLatin1Char('\n');
                if (const auto *control = dynamic_cast<const RichControlItem *>(item)) {
                    QWidget *w = control->Control ? control->Control->widget() : nullptr;
                    if (auto *editor = dynamic_cast<TZynEqEditorField *>(w))
                        text += QStringLiteral("[edit:") + editor->GetText() + QLatin1Char(']');
                    else if (auto *label = dynamic_cast<TZynEqLabel *>(w))
                        text += QLatin1Char('[') + label->GetText() + QLatin1Char(']');
                    else if (auto *plain = qobject_cast<QLabel *>(w))
                        text += QLatin1Char('[') + plain->text() + QLatin1Char(']');
                    else
                        text += QStringLiteral("[control]");
                } else if (const auto *picture = dynamic_cast<const RichPictureItem *>(item)) {
                    text += picture->Picture.isEmpty() ? QStringLiteral("[no picture]")
                                                       : QStringLiteral("[picture %1x%2]")
                                                             .arg(picture->Picture.image().width())
                                                             .arg(picture->Picture.image().height());
                } else {
                    text += item->Text;
                }
            }
            frames.append(text);
        }
        return frames.join(QStringLiteral("\n----\n"));
    }
    // Answers the field wrong, try after try, until it is finished: the
    // field then shows the author's answer.
    // Wrong answers until the field is finished, each try another one (an
    // unchanged answer is not checked again): "%1" in Wrong is the try's number.
    void answerWrongToTheEnd(const QString &field, const QString &wrong)
    {
        auto *f = dynamic_cast<TZynInputField *>(p.FindObject(field));
        ASSERT_NE(f, nullptr) << field.toStdString();
        for (int i = 0; i < 10 && !f->Finished; ++i) {
            editor(field)->SetText(QString());
            type(field, wrong.arg(i + 1));
            check();
        }
        ASSERT_TRUE(f->Finished) << feedback.join(" | ").toStdString();
    }
    // The author's messages of the run so far.
    QString messages() const { return p.Messages.join('\n'); }
    QString response(const QString &field) const
    {
        auto *f = dynamic_cast<TZynInputField *>(p.FindObject(field));
        return f ? f->Response : QStringLiteral("<no field>");
    }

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

// What the student sees: every value on the page, no reference left, no
// empty slot.
void expectValuesShown(const QString &page)
{
    EXPECT_FALSE(page.contains(QLatin1Char('~'))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("[]"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("ERROR"))) << page.toStdString();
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
        // The answer is back in the editor, and checked again it is the
        // answer the try judged: no second try, as before the restore.
        ASSERT_NE(restored.editor(QStringLiteral("FV")), nullptr);
        EXPECT_EQ(restored.editor(QStringLiteral("FV"))->GetText(), QStringLiteral("1102.503"));
        EXPECT_FALSE(restored.check());
        EXPECT_EQ(restored.p.Run().Tries, 1);
        // Changed, it is judged: the next try, with the verdict it got.
        restored.editor(QStringLiteral("FV"))->SetText(QStringLiteral("1102.504"));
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

// Whether an answer changed since its check is the answer's own say: a
// value the program puts into the editor (no key pressed, nothing told) is
// a new answer and is checked; the same value typed anew is not.
TEST(Examples, AnAnswerIsCheckedAgainOnlyWhenItsValueChanged)
{
    Played g(QStringLiteral("compound-interest.xml"));
    g.p.Display(&g.host);
    g.type(QStringLiteral("FV"), QStringLiteral("1000.00"));
    EXPECT_FALSE(g.check());
    ASSERT_EQ(g.p.Run().Tries, 1);
    const qsizetype told = g.feedback.size();
    ASSERT_GT(told, 0);
    EXPECT_FALSE(g.check());
    EXPECT_EQ(g.p.Run().Tries, 1) << "an unchanged answer used a try";

    g.editor(QStringLiteral("FV"))->SetText(QStringLiteral("1001.00"));
    EXPECT_FALSE(g.check());
    EXPECT_EQ(g.p.Run().Tries, 2) << "a value set by the program was not checked";
    EXPECT_GT(g.feedback.size(), told);
    EXPECT_EQ(g.response(QStringLiteral("FV")), QStringLiteral("1001.00"));

    g.editor(QStringLiteral("FV"))->SetText(QString());
    g.type(QStringLiteral("FV"), QStringLiteral("1001.00"));
    EXPECT_FALSE(g.check());
    EXPECT_EQ(g.p.Run().Tries, 2) << "the same value typed anew used a try";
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

// The value of a variable of the problem as a number.
double numberOf(TZynProblem &p, const char *name)
{
    auto *v = dynamic_cast<TZynVariable *>(p.FindObject(QLatin1String(name)));
    EXPECT_NE(v, nullptr) << name;
    return v ? v->GetValue().ToDouble() : 0;
}

TEST(Examples, GuidedSolutionWithADetourAndAConditionalMessage)
{
    Played g(QStringLiteral("break-even-guided.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    ASSERT_EQ(g.current(), QStringLiteral("Quantity"));
    expectValuesShown(g.page());
    const double price = numberOf(g.p, "PRICE"), cost = numberOf(g.p, "COST"), fixed = numberOf(g.p, "FIXED");
    const double units = numberOf(g.p, "UNITS");
    EXPECT_TRUE(g.page().contains(QStringLiteral("for [$%1] a unit").arg(price))) << g.page().toStdString();
    EXPECT_TRUE(g.page().contains(QStringLiteral("costs [$%1] to make").arg(cost))) << g.page().toStdString();

    // Dividing by the price: the step's message whose condition compares the
    // answer with the variables.
    g.type(QStringLiteral("BE"), QString::number(fixed / price));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("You divided the fixed costs by the price")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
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
    playThrough(g, {{QStringLiteral("CM"), QString::number(price - cost)},
                    {QStringLiteral("PROFIT"), QString::number(units * (price - cost) - fixed)}});
    EXPECT_TRUE(g.codes.empty()) << "guided solutions record nothing";
    // The division was shown as a formula with the values filled in.
    EXPECT_TRUE(g.page().contains(QStringLiteral("quantity: [@DIV{")))
        << g.page().toStdString();
    EXPECT_TRUE(g.page().contains(QStringLiteral("= %1] units").arg(fixed / (price - cost)))) << g.page().toStdString();
    expectValuesShown(g.page());

    restoredComplete(g, QStringLiteral("break-even-guided.xml"));
}

TEST(Examples, ADetourOpenedBeforeAnyCheckIsRestoredAsItWas)
{
    // Review data is a fixed point: saved inside a detour that was opened
    // before any answer was checked, restored, it is written back as read
    // (no attempt appears from the replay).
    Played g(QStringLiteral("break-even-guided.xml"));
    g.p.Display(&g.host);
    g.p.StartDetour(QStringLiteral("Quantity"));
    ASSERT_EQ(g.current(), QStringLiteral("Margin"));
    const QString saved = review(g.p);
    EXPECT_FALSE(saved.contains(QStringLiteral("attempted"))) << saved.toStdString();
    Played restored(QStringLiteral("break-even-guided.xml"));
    restoreInto(restored, g);
    EXPECT_EQ(restored.current(), QStringLiteral("Margin"));
    EXPECT_EQ(review(restored.p), saved);
    EXPECT_EQ(restored.page(), g.page());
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

    expectValuesShown(g.page());
    EXPECT_TRUE(g.page().contains(QStringLiteral("What is [12] \u00D7 [5]? [edit:]"))) << g.page().toStdString();
    // The numbers added: the message whose condition tests that fires.
    g.type(QStringLiteral("A1"), QStringLiteral("17"));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("You added the two numbers")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.editor(QStringLiteral("A1"))->SetText(QString());
    // Another wrong try (the last): the student is to choose a hint.
    g.type(QStringLiteral("A1"), QStringLiteral("62"));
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

TEST(Examples, PriceElasticityShowsItsRandomValuesAndItsPicture)
{
    Played g(QStringLiteral("price-elasticity.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    const QString page = g.page();
    expectValuesShown(page);
    // The prices in their currency mask and the quantities, each in its own
    // control, and the picture read from beside the document.
    for (const char *name : {"P1", "P2", "Q1", "Q2"}) {
        auto *v = dynamic_cast<TZynVariable *>(g.p.FindObject(QLatin1String(name)));
        ASSERT_NE(v, nullptr);
        const QString shown = v->GetValue().ToString();
        ASSERT_FALSE(shown.isEmpty()) << name;
        EXPECT_TRUE(page.contains(QLatin1Char('[') + shown + QLatin1Char(']'))) << name << ": " << page.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("rises from [$"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("[picture 160x100]"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("the price elasticity of demand is [edit:]"))) << page.toStdString();
}

TEST(Examples, PriceElasticityVerdictsMessagesAndReviewData)
{
    Played g(QStringLiteral("price-elasticity.xml"));
    g.p.Display(&g.host);
    const QString answer = dynamic_cast<TZynInputField *>(g.p.FindObject(QStringLiteral("S1")))->GetOutputText(-1);
    ASSERT_TRUE(answer.startsWith(QLatin1Char('-'))) << answer.toStdString();

    // The sign forgotten: the message whose condition tests the answer fires.
    g.type(QStringLiteral("S1"), answer.mid(1));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("so the elasticity is negative")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_FALSE(g.feedback.join('\n').contains(QStringLiteral("Divide the percentage change")));
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();

    // Saved after the wrong try and restored into a fresh problem: the same
    // numbers on the page, the same review data written again.
    g.p.StoreAnswers();
    {
        Played restored(QStringLiteral("price-elasticity.xml"));
        restoreInto(restored, g);
        EXPECT_EQ(restored.page(), g.page());
        EXPECT_EQ(review(restored.p), review(g.p));
    }

    // The right answer.
    g.editor(QStringLiteral("S1"))->SetText(QString());
    g.type(QStringLiteral("S1"), answer);
    EXPECT_TRUE(g.check()) << answer.toStdString() << ": " << g.feedback.join(" | ").toStdString();
    EXPECT_EQ(g.p.Run().State, complete);
    EXPECT_EQ(g.codes, std::vector<int>{1});
    const auto restored = restoredComplete(g, QStringLiteral("price-elasticity.xml"));
    expectValuesShown(restored->page());

    // Any other wrong answer gets the general hint.
    Played other(QStringLiteral("price-elasticity.xml"));
    other.p.Display(&other.host);
    other.type(QStringLiteral("S1"), QStringLiteral("-99"));
    EXPECT_FALSE(other.check());
    EXPECT_TRUE(other.feedback.join('\n').contains(QStringLiteral("Divide the percentage change")))
        << other.feedback.join(" | ").toStdString();
}

// docs/authoring.md builds examples/sale-price.xml part by part: the whole
// document it shows is the example word for word, every part it shows
// stands in that document (or, marked so, in the example it quotes) in its
// order, and the document plays as the guide says: it loads without a
// message for the author, a right answer is right and praised, the mistake
// the guide foresees gets its own message and any other wrong answer the
// hint.
TEST(Examples, TheAuthoringGuidesDocumentIsTheExampleAndPlaysAsTheGuideSays)
{
    const auto readText = [](const QString &Path) {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
        return QString::fromUtf8(f.readAll());
    };
    const QString guide = readText(QStringLiteral(TARNWELL_SOURCE_DIR "/docs/authoring.md"));
    const QString document = readText(examplePath(QStringLiteral("sale-price.xml")));
    QList<QStringList> blocks;
    bool inBlock = false;
    for (const QString &line : guide.split(QLatin1Char('\n'))) {
        if (!inBlock && line == QLatin1String("```xml")) {
            inBlock = true;
            blocks.append(QStringList());
        } else if (inBlock && line == QLatin1String("```")) {
            inBlock = false;
        } else if (inBlock) {
            blocks.last().append(line);
        }
    }
    ASSERT_FALSE(inBlock) << "a block of the guide is not closed";
    int whole = 0;
    for (const QStringList &block : std::as_const(blocks)) {
        ASSERT_FALSE(block.isEmpty());
        if (block.first().startsWith(QLatin1String("<?xml")) && block.last() == QLatin1String("</zyn>")) {
            ++whole;
            EXPECT_EQ(block.join(QLatin1Char('\n')) + QLatin1Char('\n'), document)
                << "the guide's whole document is not examples/sale-price.xml";
            continue;
        }
        // A part: its lines stand in the document in this order.
        static const QRegularExpression quoted(QStringLiteral("^<!-- (examples/\\S+) -->$"));
        const QRegularExpressionMatch from = quoted.match(block.first());
        const QStringList target =
            (from.hasMatch() ? readText(QStringLiteral(TARNWELL_SOURCE_DIR "/") + from.captured(1)) : document)
                .split(QLatin1Char('\n'));
        qsizetype at = 0;
        for (qsizetype i = from.hasMatch() ? 1 : 0; i < block.size(); ++i) {
            while (at < target.size() && target[at] != block[i])
                ++at;
            EXPECT_LT(at, target.size()) << "the guide's line is not in "
                                         << (from.hasMatch() ? from.captured(1) : QStringLiteral("the document"))
                                                .toStdString()
                                         << " (or not in this order): " << block[i].toStdString();
            ++at;
        }
    }
    EXPECT_EQ(whole, 1);
    EXPECT_GE(blocks.size(), 6);

    // The values drawn, as numbers; the correct answer as the field shows it.
    const auto numberOf = [](Played &G, const char *Name) {
        QString text = G.p.FindObject(QLatin1String(Name))->GetValueText();
        text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        return text.toDouble();
    };
    const auto correctOf = [](Played &G) {
        return dynamic_cast<TZynInputField *>(G.p.FindObject(QStringLiteral("SALE")))->GetOutputText(-1);
    };
    {
        Played g(QStringLiteral("sale-price.xml"));
        g.p.Display(&g.host);
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
        const QString page = g.page();
        EXPECT_TRUE(page.contains(QStringLiteral("A jacket costs ["))) << page.toStdString();
        expectValuesShown(page);
        const double price = numberOf(g, "PRICE");
        const double rate = numberOf(g, "RATE");
        EXPECT_TRUE(price >= 40 && price <= 90 && (rate == 10 || rate == 20 || rate == 25)) << price << " " << rate;
        const QString answer = correctOf(g);
        EXPECT_EQ(answer, QString::number(price * (1 - rate / 100), 'f', 2));
        g.type(QStringLiteral("SALE"), answer);
        EXPECT_TRUE(g.check()) << answer.toStdString() << ": " << g.feedback.join(" | ").toStdString();
        EXPECT_EQ(g.p.Run().State, complete);
        EXPECT_TRUE(g.p.Run().AllCorrect);
        EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("Right: the sale price")))
            << g.feedback.join(" | ").toStdString();
    }
    {
        // The discount instead of the sale price.
        Played g(QStringLiteral("sale-price.xml"));
        g.p.Display(&g.host);
        const QString discount = QString::number(numberOf(g, "PRICE") * numberOf(g, "RATE") / 100, 'f', 2);
        g.type(QStringLiteral("SALE"), discount);
        EXPECT_FALSE(g.check());
        EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("That is the discount itself")))
            << discount.toStdString() << ": " << g.feedback.join(" | ").toStdString();
        EXPECT_FALSE(g.feedback.join('\n').contains(QStringLiteral("Find the discount")));
    }
    {
        // Any other wrong answer: the hint.
        Played g(QStringLiteral("sale-price.xml"));
        g.p.Display(&g.host);
        g.type(QStringLiteral("SALE"), QStringLiteral("1000"));
        EXPECT_FALSE(g.check());
        EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("Find the discount")))
            << g.feedback.join(" | ").toStdString();
        EXPECT_FALSE(g.feedback.join('\n').contains(QStringLiteral("That is the discount itself")));
    }
}

TEST(Examples, CompoundInterestShowsItsValuesAndNamesSimpleInterest)
{
    Played g(QStringLiteral("compound-interest.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    expectValuesShown(g.page());
    EXPECT_TRUE(g.page().contains(QStringLiteral("You deposit [$@CNUM{1000}] in an account that pays [5]% interest")))
        << g.page().toStdString();
    EXPECT_TRUE(g.page().contains(QStringLiteral("After [2] years the account holds $[edit:]"))) << g.page().toStdString();
    // Simple interest: the message whose condition computes it fires.
    g.type(QStringLiteral("FV"), QStringLiteral("1100.00"));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("That is simple interest")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.editor(QStringLiteral("FV"))->SetText(QString());
    playThrough(g, {{QStringLiteral("FV"), QStringLiteral("1102.50")}, {QStringLiteral("INT"), QStringLiteral("$102.50")}});
    expectValuesShown(g.page());
    const auto restored = restoredComplete(g, QStringLiteral("compound-interest.xml"));
    EXPECT_EQ(restored->page(), g.page());
}

TEST(Examples, ExpandProductShowsItsMathValueAndNamesTheMissingMiddleTerm)
{
    Played g(QStringLiteral("expand-product.xml"));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    // The math value is shown as formatted math in a label of its own.
    expectValuesShown(g.page());
    EXPECT_TRUE(g.page().contains(QStringLiteral("Write the product [(x+3)(x-2)] as a polynomial: [edit:]")))
        << g.page().toStdString();
    g.type(QStringLiteral("P1"), QStringLiteral("x*x-6"));
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("the outer and inner products give the middle term")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.editor(QStringLiteral("P1"))->SetText(QString());
    playThrough(g, {{QStringLiteral("P1"), QStringLiteral("(x+3)(x-2)")}, {QStringLiteral("P2"), QStringLiteral("x*5")}});
    const auto restored = restoredComplete(g, QStringLiteral("expand-product.xml"));
    EXPECT_EQ(restored->page(), g.page());
}

// Wrong to the last try: the field shows the author's answer, and the
// author wrote x squared as a square, so it reads as one.
TEST(Examples, ExpandProductsCorrectAnswerShowsXSquared)
{
    Played g(QStringLiteral("expand-product.xml"));
    g.p.Display(&g.host);
    g.answerWrongToTheEnd(QStringLiteral("P1"), QStringLiteral("x+%1"));
    const QString page = g.page();
    EXPECT_TRUE(page.contains(QStringLiteral("as a polynomial: [edit:x@Sup{2}+x-6]"))) << page.toStdString();
}

// Wrong to the last try, the interest field shows the author's answer in
// its currency mask: one dollar sign before the amount, as the student
// reads it in the sentence.
TEST(Examples, CompoundInterestsAnswerShowsOneDollarSign)
{
    Played g(QStringLiteral("compound-interest.xml"));
    g.p.Display(&g.host);
    g.type(QStringLiteral("FV"), QStringLiteral("1102.50"));
    ASSERT_TRUE(g.check());
    if (g.p.Run().State == paused)
        g.p.NextStep();
    g.answerWrongToTheEnd(QStringLiteral("INT"), QStringLiteral("%1"));
    const QString page = g.page();
    EXPECT_TRUE(page.contains(QStringLiteral("years is [edit:@CURR{102.50}]."))) << page.toStdString();
}

// A hint chosen heads its steps (or its link) with its summary and its price,
// a blank between them, in every socratic example.
TEST(Examples, SocraticHintHeadersPutABlankBeforeThePoints)
{
    const struct {
        const char *example;
        int hint;
        const char *header;
    } rows[] = {
        {"socratic-multiplication.xml", 0, "Ten and two (20 points)"},
        {"socratic-multiplication.xml", 1, "Two first (10 points)"},
        {"socratic-multiplication.xml", 2, "Times table (5 points)"},
        {"socratic-restart.xml", 0, "Tens and ones (20 points)"},
        {"socratic-restart.xml", 1, "Times table (5 points)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.example) + " " + row.header);
        Played g(QLatin1String(row.example));
        g.p.Display(&g.host);
        // Another wrong answer each try: an unchanged one is not checked again.
        for (int i = 0; i < 5 && g.p.Run().State == waitinginput; ++i) {
            g.editor(QStringLiteral("A1"))->SetText(QString());
            g.type(QStringLiteral("A1"), QString::number(i + 1));
            g.check();
        }
        ASSERT_EQ(g.p.Run().State, waitinghint);
        g.p.Run().CurrentStep->Socratic().GetHint(row.hint)->Select();
        EXPECT_TRUE(g.page().contains(QLatin1String(row.header))) << g.page().toStdString();
    }
}

// Every hint path the live run allows is replayed from its review data,
// among them a hint of the question picked while a hint step is current.
TEST(Examples, SocraticHintPathsAreReplayed)
{
    const struct {
        const char *what;
        std::vector<int> picks; // hints of the question by index, -1 its solution
        std::map<QString, QString> answers; // typed after the picks; empty: none
    } paths[] = {
        {"ten and two", {0}, {}},
        {"ten and two, then two first at the hint step", {0, 1}, {}},
        {"ten and two, then the times table at the hint step", {0, 2}, {}},
        {"the times table, then ten and two", {2, 0}, {}},
        {"ten and two, then the solution", {0, -1}, {}},
        {"ten and two, answered to the end", {0},
         {{QStringLiteral("A2"), QStringLiteral("50")}, {QStringLiteral("A3"), QStringLiteral("10")},
          {QStringLiteral("A4"), QStringLiteral("60")}}},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.what);
        Played g(QStringLiteral("socratic-multiplication.xml"));
        g.p.Display(&g.host);
        g.type(QStringLiteral("A1"), QStringLiteral("62"));
        g.check();
        // Another wrong answer for the second try.
        g.type(QStringLiteral("A1"), QStringLiteral("2"));
        g.check();
        ASSERT_EQ(g.p.Run().State, waitinghint);
        TZynStepSocratic &question = g.p.FindStep(QStringLiteral("Question"))->Socratic();
        for (int pick : path.picks)
            (pick < 0 ? *question.SolutionHint() : *question.GetHint(pick)).Select();
        if (!path.answers.empty())
            playThrough(g, path.answers);
        expectValuesShown(g.page());

        Played restored(QStringLiteral("socratic-multiplication.xml"));
        restoreInto(restored, g);
        EXPECT_EQ(restored.current(), g.current());
        EXPECT_EQ(restored.p.Run().State, g.p.Run().State);
        EXPECT_EQ(restored.p.GetSocraticScore(), g.p.GetSocraticScore());
        EXPECT_EQ(restored.page(), g.page());
        EXPECT_EQ(review(restored.p), review(g.p));
        EXPECT_FALSE(restored.prompt.texts.join('\n').contains(QStringLiteral("can not be found anymore")));
    }
}

namespace {

// A problem document of one step with the given objects and step text,
// written into Folder.
QString writeProblem(const QString &folder, const QByteArray &objects, const QByteArray &text,
                     const QByteArray &beforeDocument = "")
{
    const QString path = QDir(folder).filePath(QStringLiteral("problem.xml"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\"><objects>" + objects
            + "</objects><windows><window name=\"Main\"><step name=\"Q\"><rvxml>" + beforeDocument + "<document>" + text
            + "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"Main\"/>"
              "</layout><controller><display step=\"Q\"/></controller></zyn>");
    return path;
}

} // namespace

TEST(StudentView, PicturesBesideTheDocumentAndErrorLabelsForWhatCannotBeUsed)
{
    QTemporaryDir dir;
    QFile::copy(examplePath(QStringLiteral("demand-curve.png")), dir.filePath(QStringLiteral("curve.png")));
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QByteArray text = "<text>Before </text><image imgsource=\"curve.png\"/>"
                            "<text>missing </text><image imgsource=\"missing.png\"/>"
                            "<text>broken </text><image imgsource=\"broken.png\"/>"
                            "<text>outside </text><image imgsource=\"../curve.png\"/>"
                            "<text>table </text><table rows=\"5000\" cols=\"5000\"/>"
                            "<text>after</text>";
    Played g(writeProblem(dir.path(), "", text));
    g.p.Display(&g.host);
    ASSERT_NE(g.p.Run().CurrentStep, nullptr);
    const QString page = g.page();
    // The picture beside the document is shown; what cannot be used stands
    // as an error label in its place, and the rest of the text is shown.
    EXPECT_TRUE(page.contains(QStringLiteral("Before \n[picture 160x100]")) || page.contains(QStringLiteral("Before [picture 160x100]")))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("[!ERROR: ")), 4) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("after"))) << page.toStdString();
    // The author hears of each.
    EXPECT_EQ(g.p.Messages.filter(QStringLiteral("[Error] ")).size(), 4) << g.messages().toStdString();
    EXPECT_TRUE(g.messages().contains(QStringLiteral("is too large"))) << g.messages().toStdString();
}

TEST(StudentView, BulletAndHotspotPicturesThatCannotBeUsedAreErrorLabels)
{
    // Bullets and hotspots take bitmaps: a PNG, a missing file, one outside
    // the document's folder and a bullet past the end of the list each stand
    // as an error label; the bitmaps that can be used are shown, and so is
    // the rest of the step.
    QTemporaryDir dir;
    QFile::copy(examplePath(QStringLiteral("demand-curve.png")), dir.filePath(QStringLiteral("curve.png")));
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    ASSERT_TRUE(dot.save(dir.filePath(QStringLiteral("dot.bmp")), "BMP"));
    QFile png(examplePath(QStringLiteral("demand-curve.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray bullets = "<bullets><img>" + png.readAll().toHex() + "</img><imgsource>dot.bmp</imgsource></bullets>";
    const QByteArray text = "<text>b0 </text><bullet img=\"0\"/><text>b1 </text><bullet img=\"1\"/>"
                            "<text>b9 </text><bullet img=\"9\"/>"
                            "<text>missing </text><hotspot imgsource=\"missing.bmp\"/>"
                            "<text>outside </text><hotspot imgsource=\"../dot.bmp\"/>"
                            "<text>png </text><hotspot imgsource=\"curve.png\"/>"
                            "<text>fine </text><hotspot imgsource=\"dot.bmp\" hotimgsource=\"dot.bmp\"/>"
                            "<text>after</text>";
    Played g(writeProblem(dir.path(), "", text, bullets));
    g.p.Display(&g.host);
    ASSERT_NE(g.p.Run().CurrentStep, nullptr);
    const QString page = g.page();
    EXPECT_EQ(page.count(QStringLiteral("[!ERROR: ")), 5) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("after"))) << page.toStdString();
    EXPECT_TRUE(g.messages().contains(QStringLiteral("[Error] List index out of bounds (9)"))) << g.messages().toStdString();
    EXPECT_GE(g.p.Messages.filter(QStringLiteral("[Error] ")).size(), 4) << g.messages().toStdString();

    // A bullet with no list at all.
    QTemporaryDir other;
    Played h(writeProblem(other.path(), "", "<text>lone </text><bullet img=\"0\"/><text>after</text>"));
    h.p.Display(&h.host);
    ASSERT_NE(h.p.Run().CurrentStep, nullptr);
    EXPECT_EQ(h.page().count(QStringLiteral("[!ERROR: ")), 1) << h.page().toStdString();
    EXPECT_TRUE(h.page().contains(QStringLiteral("after"))) << h.page().toStdString();
}

TEST(StudentView, EveryKindOfVariableShowsItsValue)
{
    QTemporaryDir dir;
    const QByteArray objects =
        "<var name=\"N\" type=\"int\" format=\"#,###\"><constraint><incl><expr>12345</expr></incl></constraint></var>"
        "<var name=\"R\" type=\"real\" format=\"#.##\"><constraint><incl><expr>2.5</expr></incl></constraint></var>"
        "<var name=\"T\" type=\"text\"><constraint><incl><expr>\"apples\"</expr></incl></constraint></var>"
        "<var name=\"S\" type=\"symbolic\"><constraint><incl><expr>2*x</expr></incl></constraint></var>"
        "<var name=\"M\" type=\"math\"><constraint><incl><expr>\"Sqrt[x]^2\"</expr></incl></constraint></var>"
        "<var name=\"E\" type=\"int\" emptyexpr=\"0\"><constraint><incl><expr>0</expr></incl></constraint></var>";
    const QByteArray text = "<text>n </text><control br=\"0\">N</control><text br=\"0\"> r </text><control br=\"0\">R</control>"
                            "<text br=\"0\"> t </text><control br=\"0\">T</control><text br=\"0\"> s </text>"
                            "<control br=\"0\">S</control><text br=\"0\"> m </text><control br=\"0\">M</control>"
                            "<text br=\"0\"> e </text><control br=\"0\">E</control><text br=\"0\"> end</text>";
    Played g(writeProblem(dir.path(), objects, text));
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    const QString page = g.page();
    // (The labels' markup: the grouped number, the mask's decimals, the
    // symbolic value's "eq" form, the math value as formatted math.)
    EXPECT_TRUE(page.contains(
        QStringLiteral("n [@CNUM{12345}] r [2.50] t [apples] s [2x] m [(@RT{x})@Sup{2}] e [] end")))
        << page.toStdString();
    // An empty value takes no room.
    for (int i = 0; i < g.p.ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = g.p.ObjectManager->GetControlInfo(i);
        if (info->Object && info->Object->Name() == QLatin1String("E"))
            EXPECT_EQ(info->Control->size(), QSize(0, 0));
        else if (info->Object)
            EXPECT_GT(info->Control->width(), 0) << info->Object->Name().toStdString();
    }
}

TEST(StudentView, AConditionOnAnAnswerAndVariablesFires)
{
    // The condition compares the student's expression with one built from
    // the problem's variables; its message fires for that answer only.
    QTemporaryDir dir;
    const QByteArray objects =
        "<var name=\"a\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>"
        "<var name=\"b\" type=\"int\"><constraint><incl><expr>3</expr></incl></constraint></var>"
        "<field name=\"S4\" rule=\"anyform\"><solution><expr>(x+~a)(x+~b)</expr></solution>"
        "<msgwrong><expr>~S4 = (x-~a)(x-~b)</expr><display step=\"Signs\"/></msgwrong>"
        "<msgwrong><display step=\"Other\"/></msgwrong></field>";
    const QByteArray text = "<text>Factor x^2+5x+6: </text><control br=\"0\">S4</control>";
    const QString path = writeProblem(dir.path(), objects, text);
    {
        // Add the message steps after the question.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray doc = f.readAll();
        f.close();
        doc.replace("</window>", "<step name=\"Signs\"><rvxml><document><text>Check the signs.</text></document></rvxml>"
                                 "</step><step name=\"Other\"><rvxml><document><text>Not yet.</text></document></rvxml>"
                                 "</step></window>");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(doc);
    }
    const struct {
        const char *answer;
        const char *message;
    } cases[] = {{"(x-2)(x-3)", "Check the signs."}, {"(x+1)(x+6)", "Not yet."}};
    for (const auto &c : cases) {
        Played g(path);
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
        g.p.Display(&g.host);
        g.type(QStringLiteral("S4"), QLatin1String(c.answer));
        EXPECT_FALSE(g.check());
        EXPECT_TRUE(g.feedback.join('\n').contains(QLatin1String(c.message))) << c.answer << ": "
                                                                             << g.feedback.join(" | ").toStdString();
        EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    }
    Played g(path);
    g.p.Display(&g.host);
    g.type(QStringLiteral("S4"), QStringLiteral("(x+3)(x+2)"));
    EXPECT_TRUE(g.check());
}

TEST(StudentView, AValueThatCannotBeComputedShowsAnErrorWithItsReason)
{
    QTemporaryDir dir;
    const QByteArray objects = "<var name=\"C\" type=\"int\"><constraint><incl><expr>~D</expr></incl></constraint></var>"
                               "<var name=\"D\" type=\"int\"><constraint><incl><expr>~C</expr></incl></constraint></var>";
    Played g(writeProblem(dir.path(), objects, "<text>c </text><control br=\"0\">C</control><text br=\"0\"> end</text>"));
    g.p.Display(&g.host);
    EXPECT_TRUE(g.page().contains(QStringLiteral("c [!ERROR] end"))) << g.page().toStdString();
    for (int i = 0; i < g.p.ObjectManager->GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = g.p.ObjectManager->GetControlInfo(i); info->Object)
            EXPECT_TRUE(info->Control->toolTip().contains(QStringLiteral("Circular reference")))
                << info->Control->toolTip().toStdString();
}

namespace {

// What the worksheet shows, row by row: the cells' texts joined by "|".
QString worksheet(TZynAccountingGrid &g)
{
    QStringList rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.ColCount(); ++c)
            cells << g.ShownText(c, r).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Entries by address ("C3") and choices by address ("A5" = 2).
void answer(TZynAccountingTable &t, const std::map<QString, QString> &entries, const std::map<QString, int> &choices)
{
    for (const auto &[address, text] : entries) {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(address, c, r);
        t.GetCell(c, r)->Entry = text;
    }
    for (const auto &[address, choice] : choices) {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(address, c, r);
        t.GetCell(c, r)->Choice = choice;
    }
    // As the grid does for the student's entries.
    if (TZynProblem *p = t.Problem())
        p->AnswerChanged();
}

bool redCorner(TZynAccountingGrid &g, const QImage &img, int col, int row)
{
    const TRect r = g.CellRect(col, row);
    return img.pixelColor(r.Right - 1, r.Top + 1) == QColor(191, 35, 36);
}

} // namespace

TEST(Examples, IncomeStatementWorksheetCheckedWithGroupsMessagesAndReviewData)
{
    const QString example = QStringLiteral("income-statement.xml");
    Played g(example);
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    g.p.Display(&g.host);
    auto *grid = liveControl<TZynAccountingGrid>(g.p, QStringLiteral("AT1"));
    ASSERT_NE(grid, nullptr);
    auto &t = *grid->Table();
    EXPECT_EQ(g.p.ObjectManager->GetInstructionText(),
              QStringLiteral("Choose from any list or enter any number in the input fields (Down: list, Enter or Tab: "
                             "next cell), then press Enter or click Check Answer."));
    EXPECT_EQ(worksheet(*grid), QStringLiteral("Harbor Lane Bakery||\nIncome Statement for the Year||\n"
                                               "Sales revenue||\nOperating expenses:||\n||\n||\n||\n"
                                               "Total operating expenses||\nNet income||"));
    EXPECT_EQ(t.GetPoints(), 9);

    // First try: the expenses listed out of order with their amounts, the
    // total typed negative, and net income equal to the sales: the author's
    // message on that mistake shows, and the score counts what is right.
    answer(t, {{"C3", "48,250"}, {"B5", "3,100"}, {"B6", "12,000"}, {"B7", "21,500"}, {"C8", "-36,600"}, {"C9", "$48,250"}},
           {{"A5", 2}, {"A6", 0}, {"A7", 1}});
    EXPECT_FALSE(g.check());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("subtract the total operating expenses")))
        << g.feedback.join(" | ").toStdString();
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.messages().toStdString();
    EXPECT_DOUBLE_EQ(t.Score, 8);
    EXPECT_EQ(worksheet(*grid).section('\n', 4, 4), QStringLiteral("Utilities expense|3,100|"));
    EXPECT_EQ(worksheet(*grid).section('\n', 7, 8),
              QStringLiteral("Total operating expenses||\u201336,600\nNet income||$48,250"));

    // The attempt saved and restored: the same entries and review data.
    g.p.StoreAnswers();
    {
        Played restored(example);
        restoreInto(restored, g);
        auto *again = liveControl<TZynAccountingGrid>(restored.p, QStringLiteral("AT1"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(worksheet(*again), worksheet(*grid));
        EXPECT_EQ(review(restored.p), review(g.p));
        EXPECT_TRUE(review(g.p).contains(QStringLiteral("<cell value=\"2\" row=\"4\" col=\"0\"/>"))) << review(g.p).toStdString();
    }

    // Second try: right, in another order still.
    answer(t, {{"C9", "11,650"}}, {});
    EXPECT_TRUE(g.check()) << g.feedback.join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(t.Score, 9);
    EXPECT_EQ(g.p.Run().State, complete);
    const auto restored = restoredComplete(g, example);
    auto *table = dynamic_cast<TZynAccountingTable *>(restored->p.FindObject(QStringLiteral("AT1")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCell(2, 8)->Entry, QStringLiteral("11,650"));
    EXPECT_EQ(table->GetCell(0, 4)->Choice, 2);
    // The finished table shows the student's answers with the correct signs.
    EXPECT_EQ(worksheet(*grid).section('\n', 7, 7), QStringLiteral("Total operating expenses||36,600"));
}

TEST(Examples, IncomeStatementWrongToTheEndShowsCorrectValuesAndRedCorners)
{
    Played g(QStringLiteral("income-statement.xml"));
    g.p.Display(&g.host);
    auto *grid = liveControl<TZynAccountingGrid>(g.p, QStringLiteral("AT1"));
    ASSERT_NE(grid, nullptr);
    auto &t = *grid->Table();
    // A wrong worksheet for each of the three tries, each another (an
    // unchanged one is not checked again; a cell that is no number is
    // refused without a try, so the wrong net income is a number).
    for (int i = 0; i < 3; ++i) {
        answer(t, {{"C3", "48,250.40"}, {"B5", "12,000"}, {"C9", QString::number(100 + i)}},
               {{"A5", 0}, {"A6", 0}});
        g.check();
    }
    EXPECT_EQ(g.codes, std::vector<int>{0}) << "the homework is recorded wrong";
    EXPECT_EQ(g.p.Run().State, complete);
    EXPECT_TRUE(t.IsFinished());
    EXPECT_EQ(grid->toolTip(), QStringLiteral("Answered"));
    EXPECT_EQ(worksheet(*grid).section('\n', 2, 2), QStringLiteral("Sales revenue||48,250"));
    EXPECT_EQ(worksheet(*grid).section('\n', 4, 6),
              QStringLiteral("Rent expense|12,000|\nWages expense|21,500|\nUtilities expense|3,100|"));
    EXPECT_EQ(worksheet(*grid).section('\n', 8, 8), QStringLiteral("Net income||11,650"));
    const QImage img = grid->viewport()->grab().toImage();
    EXPECT_TRUE(redCorner(*grid, img, 2, 2));
    EXPECT_FALSE(redCorner(*grid, img, 0, 4));
    EXPECT_FALSE(redCorner(*grid, img, 1, 4));
    EXPECT_TRUE(redCorner(*grid, img, 0, 5));
    EXPECT_TRUE(redCorner(*grid, img, 2, 8));
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("red arrows"))) << g.feedback.join(" | ").toStdString();
}

// The question asks for every amount rounded to the dollar: a worksheet
// filled in that way, from the amounts the text shows, is right on its first
// try, net income included (worked out from the rounded lines).
TEST(Examples, IncomeStatementTakesEveryAmountRoundedToTheDollar)
{
    Played g(QStringLiteral("income-statement.xml"));
    g.p.Display(&g.host);
    const QString page = g.page();
    ASSERT_TRUE(page.contains(QStringLiteral("rounding each amount to the dollar"))) << page.toStdString();
    auto *grid = liveControl<TZynAccountingGrid>(g.p, QStringLiteral("AT1"));
    ASSERT_NE(grid, nullptr);
    const auto dollars = [&g](const char *name) { return qint64(std::nearbyint(numberOf(g.p, name))); };
    const auto entry = [](qint64 v) { return QLocale(QLocale::English).toString(v); };
    const qint64 sales = dollars("SALES"), rent = dollars("RENT"), wages = dollars("WAGES"), power = dollars("POWER");
    const qint64 expenses = rent + wages + power;
    answer(*grid->Table(),
           {{"C3", entry(sales)}, {"B5", entry(rent)}, {"B6", entry(wages)}, {"B7", entry(power)},
            {"C8", entry(expenses)}, {"C9", entry(sales - expenses)}},
           {{"A5", 0}, {"A6", 1}, {"A7", 2}});
    EXPECT_TRUE(g.check()) << "net income " << (sales - expenses) << ": " << g.feedback.join(" | ").toStdString();
    EXPECT_EQ(g.p.Run().State, complete);
    EXPECT_DOUBLE_EQ(grid->Table()->Score, 9);
}
