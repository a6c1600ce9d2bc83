// The check of a step through its answer fields, driven as a student would:
// answers typed into the editors of a shown step, a try counted before each
// check, and the feedback windows answered through the prompt.
#include "FlowTestSupport.h"

#include "engine/ZynControlInfo.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynInputField.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynMessage.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynStep.h"
#include "equation/KivEqDocument.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QString TryAgain = QStringLiteral("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>");
const QString Incomplete =
    QStringLiteral("<text>Your expression is not complete.  Make sure that all blue boxes are filled in.</text>");
const QString SelectHint = QStringLiteral("<text>Your answer is not correct. Please select a hint.</text>");

struct FieldSpec {
    QByteArray Name;
    QByteArray Solution; // empty: none
    QByteArray Attributes;
};

// A problem of the type with one step "Q" holding the fields' editors (and
// any further text), shown in one frame.
QByteArray checkDocument(const QByteArray &type, const QList<FieldSpec> &fields, const QByteArray &stepChildren = "",
                         const QByteArray &moreText = "", const QByteArray &moreSteps = "")
{
    QByteArray objects, text;
    for (const FieldSpec &f : fields) {
        objects += "<field name=\"" + f.Name + "\" " + f.Attributes + ">";
        if (!f.Solution.isEmpty())
            objects += "<solution><expr>" + f.Solution + "</expr></solution>";
        objects += "</field>";
        text += "<text br=\"0\"> </text><control br=\"0\" data=\"name='" + f.Name + "'\"/>";
    }
    return "<zyn><meta name=\"problemtype\" value=\"" + type + "\"/><objects>" + objects
         + "</objects><windows><window name=\"W\"><step name=\"Q\" newline=\"nextline\">" + stepChildren
         + "<rvxml><document><text>Answer</text>" + text + moreText + "</document></rvxml></step>" + moreSteps
         + "</window></windows><layout type=\"full\"><frame window=\"W\"/></layout>"
           "<controller><display step=\"Q\"/></controller></zyn>";
}

// The body of a feedback popup: its text, or the steps of its message.
QString popupBody(PromptWindow &w)
{
    if (auto *popup = dynamic_cast<TfrmPopupMsg *>(&w))
        return popup->Message() ? QStringLiteral("message ") + popup->Message()->Steps().join(',') : popup->Body();
    return w.Kind();
}

// A shown step whose feedback windows are recorded: "modal: " or
// "modeless: " and the popup's body.
class CheckedStep : public ShownProblem {
public:
    explicit CheckedStep(const QByteArray &document)
    {
        problem.AnsweredColor = 0xE0E0E0;
        load(document);
        next();
        prompt.AnswerModal = [this](PromptWindow &w) {
            feedback.append(QStringLiteral("modal: ") + popupBody(w));
            if (OnModal)
                OnModal(w);
            for (int i = 0; i < 10 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        prompt.OnModeless = [this](PromptWindow &w) {
            feedback.append(QStringLiteral("modeless: ") + popupBody(w));
            if (auto *popup = dynamic_cast<TfrmPopupMsg *>(&w))
                lastWidth = popup->WidthChars();
        };
    }

    TZynObjectManager &manager() { return *problem.ObjectManager; }
    TZynInputField &field(const char *name)
    {
        return dynamic_cast<TZynInputField &>(*problem.FindObject(QLatin1String(name)));
    }
    TZynControlInfo *record(const char *name, const QString &kind = {})
    {
        for (int i = 0; i < manager().GetControlInfoCount(); ++i) {
            TZynControlInfo *info = manager().GetControlInfo(i);
            if (info->Object && info->Object->Name() == QLatin1String(name) && info->Kind == kind)
                return info;
        }
        return nullptr;
    }
    TZynEqEditorField &editor(const char *name)
    {
        TZynControlInfo *info = record(name);
        EXPECT_TRUE(info) << name;
        return dynamic_cast<TZynEqEditorField &>(*info->Control);
    }
    // Types the text into the editor key by key.
    void type(const char *name, const QString &text)
    {
        TZynEqEditorField &e = editor(name);
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&e, &press);
        }
    }
    // The problem counts the try, then the object manager checks.
    bool check()
    {
        problem.CountTry();
        return manager().CheckAnswers();
    }

    QStringList feedback;
    int lastWidth = 0;
    std::function<void(PromptWindow &)> OnModal;
};

// The final summary for fields with the given names.
QString finalSummary(const QStringList &names)
{
    const bool several = names.size() > 1;
    QStringList lines{QStringLiteral("<text>Sorry, your answer is not correct.</text>"),
                      several ? QStringLiteral("<text>Correct answers: </text>") : QStringLiteral("<text>Correct answer: </text>")};
    // The label of the kind for every field, separated by commas.
    auto appendEach = [&](const char *kind) {
        for (int i = 0; i < names.size(); ++i) {
            if (i > 0)
                lines << QStringLiteral("<text br=\"0\">, </text>");
            lines << QStringLiteral("<control br=\"0\" data=\"name='%1.%2'\"/>").arg(names[i], QLatin1String(kind));
        }
    };
    appendEach("output");
    lines << (several ? QStringLiteral("<text>Your answers: </text>") : QStringLiteral("<text>Your answer: </text>"));
    appendEach("response");
    return QStringLiteral("modal: ") + lines.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(StepCheck, TriesByProblemTypeEndInTheFinalSummary)
{
    struct Case {
        const char *type;
        QByteArray attributes;
        int tries; // the try that is final
    };
    for (const Case &c : {Case{"exercise", "", 3}, Case{"guided", "", 2}, Case{"exercise", "maxtries=\"1\"", 1},
                          Case{"guided", "maxtries=\"4\"", 4}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.attributes.toStdString());
        CheckedStep step(checkDocument(c.type, {{"S1", "5", c.attributes}}));
        step.type("S1", QStringLiteral("4"));
        for (int t = 1; t < c.tries; ++t) {
            EXPECT_FALSE(step.check()) << "try " << t;
            ASSERT_EQ(step.feedback.size(), t);
            EXPECT_EQ(step.feedback.last(), QStringLiteral("modeless: ") + TryAgain);
            EXPECT_EQ(step.lastWidth, 40);
            EXPECT_FALSE(step.field("S1").Finished);
            EXPECT_FALSE(step.editor("S1").ReadOnly());
        }
        // The final try: the summary, waited for, with the answers shown in it.
        QStringList shownInSummary;
        step.OnModal = [&shownInSummary](PromptWindow &w) {
            for (QWidget *child : dynamic_cast<TfrmPopupMsg &>(w).findChildren<QWidget *>())
                if (auto *label = dynamic_cast<TZynEqLabelField *>(child))
                    shownInSummary.append(label->Kind + '=' + label->GetText());
        };
        EXPECT_TRUE(step.check());
        EXPECT_EQ(step.feedback.last(), finalSummary({"S1"}));
        EXPECT_EQ(shownInSummary, (QStringList{"output=5", "response=4"}));
        // Locked, showing the correct answer, marked wrong.
        TZynInputField &f = step.field("S1");
        EXPECT_TRUE(f.Finished);
        EXPECT_FALSE(f.Correct);
        EXPECT_EQ(f.Response, QStringLiteral("4"));
        EXPECT_TRUE(step.editor("S1").ReadOnly());
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("5"));
        EXPECT_EQ(step.editor("S1").Color(), step.problem.AnsweredColor);
        EXPECT_TRUE(step.editor("S1").MarkedWrong());
        EXPECT_TRUE(step.problem.Run().AnswersShown);
        EXPECT_FALSE(step.problem.Run().AllCorrect);
    }
}

TEST(StepCheck, TheSummaryListsEveryFieldsAnswers)
{
    CheckedStep step(checkDocument("exercise", {{"A", "1", "maxtries=\"1\""}, {"B", "2", ""}, {"C", "3", ""}}));
    step.type("A", QStringLiteral("1"));
    step.type("B", QStringLiteral("7"));
    step.type("C", QStringLiteral("8"));
    // The largest number of tries counts: B and C allow 3.
    EXPECT_FALSE(step.check());
    EXPECT_FALSE(step.check());
    EXPECT_TRUE(step.check());
    EXPECT_EQ(step.feedback.last(), finalSummary({"A", "B", "C"}));
    // The right field keeps its answer; the wrong ones show the right one.
    EXPECT_EQ(step.editor("A").GetText(), QStringLiteral("1"));
    EXPECT_FALSE(step.editor("A").MarkedWrong());
    EXPECT_EQ(step.editor("B").GetText(), QStringLiteral("2"));
    EXPECT_TRUE(step.editor("C").MarkedWrong());
}

TEST(StepCheck, IncompleteAndUnreadableAnswers)
{
    {
        // Two empty fields: nothing entered.
        CheckedStep step(checkDocument("exercise", {{"A", "1", ""}, {"B", "2", ""}}));
        EXPECT_FALSE(step.manager().AllAnswered());
        EXPECT_EQ(step.manager().GetCheckResult(), zynNothingEntered);
        EXPECT_FALSE(step.check());
        EXPECT_EQ(step.feedback, QStringList{QStringLiteral("modeless: ") + Incomplete});
        // One right and one empty: wrong as a whole.
        step.type("A", QStringLiteral("1"));
        EXPECT_EQ(step.manager().GetCheckResult(), zynWrong);
        step.type("B", QStringLiteral("2"));
        EXPECT_EQ(step.manager().GetCheckResult(), zynRight);
    }
}

TEST(StepCheck, ARefusedAnswerIsNeverTheLastTry)
{
    // An answer that cannot be read as a whole is told beside the page and
    // refused before it is judged: whatever tries the step has used, it
    // locks nothing, shows no correct answer, starts no hint chain and
    // leaves the step open.
    const QString parentheses = QStringLiteral("modeless: <text>Sorry, your answer is not in the correct format.  "
                                               "Please make sure there are no mismatched parentheses in your "
                                               "answer.</text>");
    const QByteArray hints = "<socratic><hint text=\"Count\" nav=\"H\"/></socratic>";
    const QByteArray hintStep = "<step name=\"H\"><rvxml><document><text>Count.</text></document></rvxml></step>";
    const struct {
        const char *What;
        QByteArray Type, Attributes;
        const char *Typed; // nothing: a fraction with its bottom left empty
        QString Told;
    } cases[] = {
        {"mismatched parentheses, the only try", "exercise", "maxtries=\"1\"", "(4", parentheses},
        {"mismatched parentheses, the last of three", "exercise", "", "(4", parentheses},
        {"a box left empty, the only try", "exercise", "maxtries=\"1\"", nullptr, QStringLiteral("modeless: ") + Incomplete},
        {"a box left empty, socratic", "socratic", "", nullptr, QStringLiteral("modeless: ") + Incomplete},
        {"mismatched parentheses, socratic", "socratic", "maxtries=\"1\"", "(4", parentheses},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        CheckedStep step(checkDocument(c.Type, {{"S1", "5", c.Attributes}}, c.Type == "socratic" ? hints : "", "",
                                       c.Type == "socratic" ? hintStep : ""));
        if (c.Typed) {
            step.type("S1", QLatin1String(c.Typed));
        } else {
            QKeyEvent fraction(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
            QCoreApplication::sendEvent(&step.editor("S1"), &fraction);
            step.type("S1", QStringLiteral("1"));
        }
        // Past every try the step allows.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(step.check()) << "check " << i + 1;
            EXPECT_TRUE(step.manager().Refused());
            EXPECT_EQ(step.record("S1")->CheckCode, c.Typed ? zynUnreadable : zynIncomplete);
        }
        EXPECT_EQ(step.feedback, QStringList(4, c.Told));
        EXPECT_FALSE(step.field("S1").Finished);
        EXPECT_FALSE(step.editor("S1").ReadOnly());
        EXPECT_FALSE(step.editor("S1").MarkedWrong());
        EXPECT_EQ(step.manager().SavedSocraticInfos(), nullptr) << "no hint chain";
        EXPECT_TRUE(step.problem.Run().AllCorrect);
    }
}

TEST(StepCheck, RightAnswers)
{
    CheckedStep step(checkDocument("exercise", {{"A", "1", ""}, {"B", "x+1", ""}}));
    step.type("A", QStringLiteral("1"));
    step.type("B", QStringLiteral("1+x"));
    step.problem.HoldStep = true;
    EXPECT_TRUE(step.check());
    EXPECT_EQ(step.prompt.windows, QStringList{"correct modal"});
    EXPECT_FALSE(step.field("A").Finished) << "a held step is not locked";
    EXPECT_TRUE(step.field("A").Correct);

    step.problem.HoldStep = false;
    EXPECT_TRUE(step.check());
    EXPECT_TRUE(step.field("A").Finished);
    EXPECT_TRUE(step.field("B").Finished);
    EXPECT_FALSE(step.editor("B").MarkedWrong());
    EXPECT_EQ(step.editor("B").GetText(), QStringLiteral("1+x"));
}

TEST(StepCheck, SocraticExercisesLeadToTheHints)
{
    // The step offers a hint that leads to a step.
    const QByteArray hints = "<socratic><hint text=\"Count\" nav=\"H\"/></socratic>";
    const QByteArray hintStep = "<step name=\"H\"><rvxml><document><text>Count.</text></document></rvxml></step>";
    {
        CheckedStep step(checkDocument("socratic", {{"S1", "5", ""}}, hints, "", hintStep));
        step.type("S1", QStringLiteral("4"));
        EXPECT_FALSE(step.check());
        EXPECT_EQ(step.feedback.last(), QStringLiteral("modeless: <text>Please try again or select a hint.</text>"));
        EXPECT_FALSE(step.field("S1").Finished);
        EXPECT_EQ(step.manager().SavedSocraticInfos(), nullptr);
        EXPECT_FALSE(step.check());
        EXPECT_EQ(step.feedback.last(), QStringLiteral("modal: ") + SelectHint);
        // The hint chain locks the answer and keeps its record for a hint
        // that lets the student try again.
        EXPECT_TRUE(step.field("S1").Finished);
        ASSERT_NE(step.manager().SavedSocraticInfos(), nullptr);
        EXPECT_EQ(step.manager().SavedSocraticInfos()->size(), 1u);
        EXPECT_FALSE(step.problem.Run().AnswersShown);
    }
    {
        // One try: the sentence is final and the chain starts after it.
        CheckedStep step(checkDocument("socratic", {{"S1", "5", "maxtries=\"1\""}}, hints, "", hintStep));
        step.type("S1", QStringLiteral("4"));
        EXPECT_FALSE(step.check());
        EXPECT_EQ(step.feedback, QStringList{QStringLiteral("modal: ") + SelectHint});
        EXPECT_TRUE(step.field("S1").Finished);
    }
    // A step that offers no hint (it has none, or each leads nowhere) is
    // checked as an exercise's: no box asks for a hint, and the last try
    // shows the correct answer and does the step.
    for (const QByteArray &none : {QByteArray(), QByteArray("<socratic><hint text=\"Count\" nav=\"Nowhere\"/></socratic>")}) {
        SCOPED_TRACE(none.isEmpty() ? "no hint" : "a hint that leads nowhere");
        CheckedStep step(checkDocument("socratic", {{"S1", "5", ""}}, none));
        step.type("S1", QStringLiteral("4"));
        EXPECT_FALSE(step.check());
        EXPECT_EQ(step.feedback, QStringList{QStringLiteral("modeless: ") + TryAgain});
        step.type("S1", QStringLiteral("6"));
        EXPECT_TRUE(step.check());
        ASSERT_EQ(step.feedback.size(), 2);
        EXPECT_TRUE(step.feedback[1].startsWith(QStringLiteral("modal: <text>Sorry, your answer is not correct.</text>")))
            << step.feedback[1].toStdString();
        EXPECT_FALSE(step.feedback.join(' ').contains(QStringLiteral("hint"))) << step.feedback.join(' ').toStdString();
        EXPECT_TRUE(step.field("S1").Finished);
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("5"));
    }
}

TEST(StepCheck, MessagesOfTheFieldAndOfTheStep)
{
    const QByteArray steps = "<step name=\"FW\"><rvxml><document><text>field says</text></document></rvxml></step>"
                             "<step name=\"SW\"><rvxml><document><text>step says</text></document></rvxml></step>"
                             "<step name=\"SF\"><rvxml><document><text>final</text></document></rvxml></step>";
    {
        // The field's own message first, then the step's. A message with
        // nothing to show is no feedback.
        for (const char *condition : {"", "1 &gt; 2"}) {
            QByteArray doc = checkDocument("exercise", {{"S1", "5", ""}}, "<msgwrong><display step=\"SW\"/></msgwrong>",
                                           "", steps);
            doc.replace("<solution>", "<msgwrong><expr>1</expr></msgwrong><msgwrong><expr>" + QByteArray(condition)
                                          + "</expr><display step=\"FW\"/></msgwrong><solution>");
            CheckedStep step(doc);
            step.type("S1", QStringLiteral("4"));
            EXPECT_FALSE(step.check());
            EXPECT_EQ(step.feedback, QStringList{*condition ? QStringLiteral("modeless: message SW")
                                                            : QStringLiteral("modeless: message FW")});
        }
    }
    {
        // On the last try the field's message is waited for, and the field
        // is locked after it like after any other final feedback.
        QByteArray doc = checkDocument("exercise", {{"S1", "5", "maxtries=\"1\""}}, "", "", steps);
        doc.replace("<solution>", "<msgwrong><display step=\"FW\"/></msgwrong><solution>");
        CheckedStep step(doc);
        step.type("S1", QStringLiteral("4"));
        EXPECT_TRUE(step.check());
        EXPECT_EQ(step.feedback, QStringList{QStringLiteral("modal: message FW")});
        EXPECT_TRUE(step.field("S1").Finished);
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("5"));
    }
    {
        // The step's final message replaces the summary.
        CheckedStep step(checkDocument("exercise", {{"S1", "5", "maxtries=\"1\""}},
                                       "<msgfinal><display step=\"SF\"/></msgfinal>", "", steps));
        step.type("S1", QStringLiteral("4"));
        EXPECT_TRUE(step.check());
        EXPECT_EQ(step.feedback, QStringList{QStringLiteral("modal: message SF")});
        EXPECT_TRUE(step.field("S1").Finished);
    }
}

TEST(StepCheck, AnAnswerInTheWrongFormIsExplained)
{
    CheckedStep step(checkDocument("exercise", {{"S1", "1/2", "rule=\"reducednum\""}}));
    step.type("S1", QStringLiteral("2/4"));
    EXPECT_FALSE(step.check());
    ASSERT_EQ(step.feedback.size(), 1);
    const QString start = QStringLiteral(
        "modeless: <text>Although your answer is equal to the correct answer, it is not in the correct form. Be sure "
        "to read any instructions given in the problem.  If there are no special instructions, ");
    EXPECT_TRUE(step.feedback[0].startsWith(start)) << step.feedback[0].toStdString();
    EXPECT_GT(step.feedback[0].size(), start.size() + 7);
    EXPECT_TRUE(step.feedback[0].endsWith(QStringLiteral("</text>")));
}

TEST(StepCheck, NeedHelpLeavesTheStepOpenAndAsksForTheDetour)
{
    const QByteArray detour = "<detour><step name=\"D\"/></detour>";
    const QByteArray more = "<step name=\"D\"><rvxml><document><text>D</text></document></rvxml></step>";
    // In the final summary after the last try, and in the final feedback of
    // a one-try field (an empty one is refused, never final: a wrong one).
    for (const QByteArray &attributes : {QByteArray(), QByteArray("maxtries=\"1\"")}) {
        SCOPED_TRACE(attributes.toStdString());
        CheckedStep step(checkDocument("guided", {{"S1", "5", attributes}}, detour, "", more));
        QStringList requests;
        step.problem.OnDetourRequest = [&requests](TZynProblem *, const QString &name) { requests.append(name); };
        step.OnModal = [](PromptWindow &w) { w.Trigger(QStringLiteral("Need Help")); };
        step.type("S1", QStringLiteral("4"));
        if (attributes.isEmpty())
            EXPECT_FALSE(step.check());
        EXPECT_FALSE(step.check());
        EXPECT_EQ(requests, QStringList{"Q"});
        EXPECT_EQ(step.problem.Controller->DetourCount(), 0) << "not started inside the check";
        EXPECT_FALSE(step.field("S1").Finished);
        EXPECT_FALSE(step.editor("S1").ReadOnly());
        EXPECT_FALSE(step.problem.Run().AllCorrect);
    }
}

// A field without solutions (told at load) has no verdict to give: an
// answer typed there is left unjudged, never wrong nor "try again", and,
// the only answer of its step, decides nothing against the student. The
// author previewing is told the same.
TEST(StepCheck, AFieldWithoutSolutionsLeavesItsAnswerUnjudged)
{
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "previewed" : "played");
        CheckedStep step(checkDocument("exercise", {{"S1", "", "maxtries=\"2\""}}));
        step.problem.Preview = preview;
        step.type("S1", QStringLiteral("4"));
        EXPECT_TRUE(step.check());
        EXPECT_FALSE(step.field("S1").Correct);
        EXPECT_EQ(step.field("S1").Score, 0);
        for (const QString &shown : step.feedback)
            EXPECT_FALSE(shown.contains(QLatin1String("try again"), Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_EQ(step.manager().GetCheckResult(), zynNotGraded);
        EXPECT_EQ(step.manager().Ungraded(), QStringList{QStringLiteral("S1")});
        // Finished, it keeps the student's answer: there is no correct one
        // to show in its place.
        step.manager().FinishInputs();
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("4"));
    }
}

TEST(StepCheck, StoringClearingAndTheSocraticRecords)
{
    CheckedStep step(checkDocument("socratic", {{"A", "1", ""}, {"B", "2", ""}}));
    step.type("A", QStringLiteral("7"));
    step.manager().StoreResponses();
    EXPECT_EQ(step.field("A").Response, QStringLiteral("7"));
    EXPECT_TRUE(step.field("B").ResponseStored);

    // Moving along a hint chain locks the fields and keeps their records...
    step.manager().FinishAllForNextStep();
    EXPECT_TRUE(step.field("A").Finished);
    EXPECT_TRUE(step.editor("A").ReadOnly());
    ASSERT_TRUE(step.manager().SavedSocraticInfos());
    EXPECT_EQ(step.manager().SavedSocraticInfos()->size(), 2u);
    // ...which come back, unlocked with a fresh count of tries and the answers kept.
    runFrom(step.problem, [&](TZynRunState &r) { r.Tries = 2; r.State = waitinghint; });
    step.manager().RestoreSocratic();
    EXPECT_EQ(step.problem.Run().Tries, 0);
    EXPECT_EQ(step.problem.Run().State, waitinginput);
    EXPECT_TRUE(step.problem.Run().CurrentStep->HasInput);
    EXPECT_TRUE(step.manager().SavedSocraticInfos()->empty());
    EXPECT_FALSE(step.field("A").Finished);
    EXPECT_FALSE(step.editor("A").ReadOnly());
    EXPECT_EQ(step.editor("A").GetText(), QStringLiteral("7"));

    // Clearing empties the editors and the responses.
    step.manager().ClearResponses();
    EXPECT_TRUE(step.editor("A").IsEmpty());
    EXPECT_TRUE(step.field("A").Response.isEmpty());
    EXPECT_FALSE(step.manager().AnyAnswered());
}

TEST(StepCheck, TheInstructionCountsTheFields)
{
    struct Case {
        int fields;
        bool testMode;
        const char *text;
    };
    for (const Case &c :
         {Case{1, false, "Enter any number or expression in the edit field, then press Enter or click Check Answer."},
          Case{1, true, "Enter any number or expression in the edit field."},
          Case{2, false,
               "Enter any number or expression in each of the edit fields (Enter or Ctrl+Tab: next field), then press "
               "Enter or click Check Answer."},
          Case{3, true, "Enter any number or expression in each of the edit fields (Ctrl+Tab: next field)."},
          Case{0, false, "Enter your answers, then click Check Answer."}, Case{0, true, "Enter your answers."}}) {
        QList<FieldSpec> fields;
        for (int i = 0; i < c.fields; ++i)
            fields.append({"S" + QByteArray::number(i + 1), "1", ""});
        CheckedStep step(checkDocument("exercise", fields));
        step.problem.TestMode = c.testMode;
        EXPECT_EQ(step.manager().GetInstructionText(), QLatin1String(c.text)) << c.fields << " " << c.testMode;
    }
}

// --- The answer field's controls ---------------------------------------------

TEST(AnswerFieldControls, OutputAndResponseViews)
{
    CheckedStep step(checkDocument("exercise", {{"S1", "", ""}, {"S2", "-6/8", "rule=\"reducednum\""}}, "",
                                   "<control br=\"0\" data=\"name='S1.output'\"/>"
                                   "<control br=\"0\" data=\"name='S1.response'\"/>"
                                   "<control br=\"0\" data=\"name='S2.output'\"/>"
                                   "<control br=\"0\" data=\"name='S1.value'\"/>"));
    auto text = [&step](const char *name, const char *kind) {
        auto *label = dynamic_cast<TZynEqLabelField *>(step.record(name, QLatin1String(kind))->Control.data());
        return label ? label->GetText() : QStringLiteral("<no label>");
    };
    EXPECT_EQ(text("S1", "output"), QStringLiteral("No Solution Defined"));
    EXPECT_EQ(text("S1", "response"), QStringLiteral("S1.response"));
    EXPECT_EQ(text("S2", "output"), QStringLiteral("-@DIV{3;4}"));
    EXPECT_EQ(text("S1", "value"), QStringLiteral("INVALID_INPUT_PROPERTY"));
    EXPECT_FALSE(step.record("S1", QStringLiteral("output"))->Control->isEnabled());
    // Only the live editors are graded.
    EXPECT_TRUE(step.field("S1").IsGraded(*step.record("S1")));
    EXPECT_FALSE(step.field("S1").IsGraded(*step.record("S1", QStringLiteral("response"))));

    // Finished without an answer: "nothing".
    TZynControlInfo &response = *step.record("S1", QStringLiteral("response"));
    step.field("S1").Finish(*step.record("S1"));
    int shift = 0;
    step.field("S1").UpdateControl(response.View, response.Control, shift);
    EXPECT_EQ(text("S1", "response"), QStringLiteral("nothing"));
    // An answer shows as typed.
    step.field("S1").Response = QStringLiteral("x+1");
    step.field("S1").UpdateControl(response.View, response.Control, shift);
    EXPECT_EQ(text("S1", "response"), QStringLiteral("x+1"));
    EXPECT_TRUE(step.prompt.texts.isEmpty()) << step.prompt.texts.join('\n').toStdString();
}

TEST(AnswerFieldControls, TheEditorShowsTheCorrectAnswerAndRestoredResponses)
{
    {
        // A correct answer that cannot be shown says so in the editor.
        CheckedStep step(checkDocument("exercise", {{"S1", "5", "dispans=\"@DIV{1;\""}}));
        step.field("S1").ShowCorrectAnswer(*step.record("S1"));
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("!!ERROR PARSING ANSWER"));
        EXPECT_TRUE(step.editor("S1").ReadOnly());
    }
    {
        // A response from review data is shown when the text is laid out,
        // without a check; a finished wrong field shows the correct answer.
        CheckedStep step(checkDocument("exercise", {{"S1", "5", ""}}));
        TZynInputField &f = step.field("S1");
        TZynControlInfo &info = *step.record("S1");
        f.Response = QStringLiteral("x+1");
        int shift = 0;
        f.UpdateControl(info.View, info.Control, shift);
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("x+1"));
        EXPECT_FALSE(f.Correct);
        f.Finished = true;
        f.UpdateControl(info.View, info.Control, shift);
        EXPECT_EQ(step.editor("S1").GetText(), QStringLiteral("5"));
        EXPECT_TRUE(step.editor("S1").ReadOnly());
    }
}

TEST(AnswerFieldControls, TheEditorReadsNumbersAsTheFieldAllows)
{
    struct Case {
        QByteArray attributes;
        int solutions;
        bool commas, dollars, parens;
    };
    for (const Case &c : {Case{"", 1, true, false, false}, Case{"commanumber=\"notallowed\"", 1, false, false, false},
                          Case{"orderedpairs=\"1\"", 1, false, false, false},
                          Case{"allsolutions=\"1\"", 2, false, false, false},
                          Case{"allsolutions=\"1\"", 1, true, false, false},
                          Case{"rule=\"numeric\" format=\"$(#,###.##)\"", 1, true, true, true},
                          Case{"format=\"$(#,###.##)\"", 1, true, false, false}}) {
        SCOPED_TRACE(c.attributes.toStdString());
        QByteArray doc = checkDocument("exercise", {{"S1", "5", c.attributes}});
        if (c.solutions == 2)
            doc.replace("</solution>", "</solution><solution><expr>6</expr></solution>");
        CheckedStep step(doc);
        const TKivEqDocument &d = step.editor("S1").EqDocument();
        EXPECT_EQ(d.AllowCommaNumbers(), c.commas);
        EXPECT_EQ(d.AllowDollarNumbers(), c.dollars);
        EXPECT_EQ(d.AllowNegParens(), c.parens);
    }
}

TEST(AnswerFieldControls, EnterChecksOnlyWhenEveryFieldIsAnswered)
{
    CheckedStep step(checkDocument("exercise", {{"A", "1", ""}, {"B", "2", ""}}));
    QList<QWidget *> checks;
    step.problem.OnCheckAnswer = [&checks](QWidget *sender) { checks.append(sender); };
    step.host.show();
    QApplication::setActiveWindow(&step.host);
    step.editor("A").setFocus();
    step.type("A", QStringLiteral("1\r"));
    EXPECT_TRUE(checks.isEmpty());
    EXPECT_EQ(step.editor("A").GetText(), QStringLiteral("1")) << "Enter is not typed";
    EXPECT_TRUE(step.editor("B").hasFocus()) << "the focus moves on to the empty field";
    step.type("B", QStringLiteral("2\r"));
    EXPECT_EQ(checks, QList<QWidget *>{&step.editor("B")});

    // While a check runs, keys are swallowed.
    step.problem.Busy = true;
    step.type("B", QStringLiteral("3\r"));
    EXPECT_EQ(step.editor("B").GetText(), QStringLiteral("2"));
    EXPECT_EQ(checks.size(), 1);
}

TEST(AnswerFieldControls, TheInputMarkerFollowsTheFocusedEditor)
{
    CheckedStep step(checkDocument("exercise", {{"A", "1", ""}, {"B", "2", ""}}));
    auto *marker = new QWidget(&step.host);
    marker->resize(8, 10);
    marker->hide();
    step.problem.InputMarker = marker;
    runFrom(step.problem, [&](TZynRunState &r) { r.State = waitinginput; });
    step.host.show();
    QApplication::setActiveWindow(&step.host);
    step.editor("B").setFocus();
    ASSERT_TRUE(step.editor("B").hasFocus());
    EXPECT_TRUE(marker->isVisible());
    QWidget *frame = step.editor("B").parentWidget();
    while (frame && !qobject_cast<TZynFramePanel *>(frame))
        frame = frame->parentWidget();
    ASSERT_TRUE(frame);
    EXPECT_EQ(marker->x(), frame->mapTo(&step.host, QPoint(0, 0)).x() - step.problem.MarkerGap);
    const int middle = step.editor("B").mapTo(&step.host, QPoint(0, step.editor("B").height() / 2)).y();
    EXPECT_EQ(marker->y(), middle - marker->height() / 2);

    // Not waiting for input: hidden.
    runFrom(step.problem, [&](TZynRunState &r) { r.State = paused; });
    step.problem.UpdateInputMarker();
    EXPECT_FALSE(marker->isVisible());
}

TEST(AnswerFieldControls, TheWrongMarkAndTheResponseHint)
{
    for (const char *type : {"exercise", "socratic"}) {
        SCOPED_TRACE(type);
        CheckedStep step(checkDocument(type, {{"S1", "5", ""}, {"S2", "6", ""}}));
        step.host.show();
        step.type("S1", QStringLiteral("4"));
        step.type("S2", QStringLiteral("6"));
        step.manager().GradeAll();
        TZynEqEditorField &wrong = step.editor("S1");
        TZynEqEditorField &right = step.editor("S2");
        const QColor mark(TZynEqEditorField::MarkRed, TZynEqEditorField::MarkGreen, TZynEqEditorField::MarkBlue);
        auto markAt = [](QWidget &w) { return w.grab().toImage().pixelColor(w.width() - 3, 2); };
        EXPECT_EQ(markAt(wrong), mark);
        EXPECT_NE(markAt(right), mark);

        // Pointing at the wrong field shows what was typed, outside socratic exercises.
        const bool socratic = QByteArray(type) == "socratic";
        for (TZynEqEditorField *e : {&wrong, &right}) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(e, &enter);
        }
        EXPECT_EQ(right.Rollover(), nullptr);
        if (socratic) {
            EXPECT_EQ(wrong.Rollover(), nullptr);
            continue;
        }
        ASSERT_NE(wrong.Rollover(), nullptr);
        EXPECT_TRUE(wrong.Rollover()->isVisible());
        EXPECT_EQ(wrong.Rollover()->Response(), QStringLiteral("4"));
        EXPECT_EQ(wrong.Rollover()->eqlResponse->GetText(), QStringLiteral("4"));
        EXPECT_EQ(wrong.Rollover()->lblStatic->text(), QStringLiteral("You answered  "));
        EXPECT_TRUE(wrong.Rollover()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Laid out around the two parts, the label's baseline on the equation's.
        const TfrmResponseHint &hint = *wrong.Rollover();
        EXPECT_EQ(hint.shpBack->geometry(), QRect(1, 1, hint.lblStatic->width() + hint.eqlResponse->width() + 10,
                                                  hint.eqlResponse->height() + 10));
        EXPECT_EQ(hint.eqlResponse->pos(), QPoint(hint.lblStatic->x() + hint.lblStatic->width() + 1, 6));
        EXPECT_EQ(hint.size(), hint.shpBack->size() + QSize(2, 2));
        // The answer in the hint's own 13-pixel face, not larger than the
        // words beside it.
        EXPECT_EQ(hint.eqlResponse->EqFont().PixelHeight(), hint.font().pixelSize());
        EXPECT_LE(hint.eqlResponse->height(), hint.lblStatic->height() + 4);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&wrong, &leave);
        EXPECT_FALSE(wrong.Rollover()->isVisible());

        // Unlocked again: neither mark nor hint.
        step.manager().ClearMarksAll();
        EXPECT_NE(markAt(wrong), mark);
        EXPECT_FALSE(wrong.ReadOnly());
        EXPECT_EQ(step.field("S1").Response, QStringLiteral("4")) << "the answer stays";
    }
}

TEST(StepCheck, RecordingReadsTheOutcomeOfTheCheckInsteadOfCheckingAgain)
{
    // A failed comparison is logged: the log shows every check of a wrong answer.
    CheckedStep step(checkDocument("exercise", {{"A", "3", ""}, {"B", "4", ""}}));
    std::vector<int> codes;
    step.problem.OnRecord = [&codes](TZynProblem *, int code) {
        codes.push_back(code);
        return true;
    };
    step.type("A", QStringLiteral("3"));
    step.type("B", QStringLiteral("5"));
    EXPECT_FALSE(step.check());
    const qsizetype logged = step.problem.Log().size();
    ASSERT_GT(logged, 0);
    // The record, the combined result and the all-correct question read the
    // kept outcomes: no check runs again for the same answers.
    EXPECT_TRUE(step.problem.RecordCheckResult(false));
    EXPECT_EQ(step.manager().GetCheckResult(), zynWrong);
    EXPECT_FALSE(step.problem.IsAllCorrect());
    EXPECT_EQ(step.problem.Log().size(), logged);
    EXPECT_EQ(codes, std::vector<int>{0});
    // A changed answer is checked anew, once.
    step.editor("B").Clear();
    step.type("B", QStringLiteral("6"));
    EXPECT_EQ(step.manager().GetCheckResult(), zynWrong);
    const qsizetype afterChange = step.problem.Log().size();
    EXPECT_EQ(afterChange, 2 * logged);
    EXPECT_TRUE(step.problem.RecordCheckResult(false));
    EXPECT_EQ(step.problem.Log().size(), afterChange);
    step.editor("B").Clear();
    step.type("B", QStringLiteral("4"));
    EXPECT_TRUE(step.problem.RecordCheckResult(false));
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 1}));
}
