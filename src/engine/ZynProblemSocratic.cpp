// The flow of socratic exercises: steps follow their navto targets, a wrong
// last try leads into hints, a hint's chain of steps is shown below the
// text, the points toward the current solution step are kept, and stored
// choices are replayed when homework is opened again.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynController.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynWindow.h"
#include "platform/Prompt.h"
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichView.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A link hint's header names where its link goes in the link's "hint"
// attribute, which the view keeps as the item's hint, not as its target: left
// so, the link on the page asked for nothing. Each link loaded from From on
// that has no target of its own goes where its hint says.
void targetHintLinks(RichView &View, int From)
{
    RichDocument &doc = View.document();
    for (int i = std::max(From, 0); i < doc.count(); ++i) {
        RichItem *item = doc.item(i);
        if (item->isJump() && item->Tag.isEmpty() && item->TagNumber == 0)
            item->Tag = item->Hint;
    }
}

// The hint a stored choice names. A choice is stored by its nav alone, and
// the student may pick a hint of an earlier step of the chain (the question
// step's other hints stay on offer at a hint step): the current step's hints
// are searched first, then those of the steps met before, latest first.
TZynSocraticHint *findStoredHint(TZynStep *Current, const std::vector<TZynStep *> &Met, const QString &Choice)
{
    if (!Current)
        return nullptr;
    if (TZynSocraticHint *hint = Current->Socratic().FindHint(Choice))
        return hint;
    for (auto it = Met.rbegin(); it != Met.rend(); ++it)
        if (*it != Current)
            if (TZynSocraticHint *hint = (*it)->Socratic().FindHint(Choice))
                return hint;
    return nullptr;
}

// Notes a step the replay stood at, once.
void noteMet(std::vector<TZynStep *> &Met, TZynStep *Step)
{
    if (Step && std::find(Met.begin(), Met.end(), Step) == Met.end())
        Met.push_back(Step);
}

const QString NextStepChoice = QStringLiteral("<nextstep>");

// The step whose answers are kept while a hint's chain is shown: the
// question the hint was chosen for; null when none is kept.
TZynStep *socraticQuestion(const TZynObjectManager &Objects)
{
    if (const auto *saved = Objects.SavedSocraticInfos())
        for (const auto &info : *saved)
            if (info->Step)
                return info->Step;
    return nullptr;
}

// Shows StepName with Text above it, then each step the navto of the step
// just shown names, until Show reports that a step stops the chain, the
// chain ends, or it comes back to a step already shown.
template <class ShowFn>
void walkStepChain(const TZynProblem &Problem, const QString &StepName, const QString &Text, ShowFn Show)
{
    QStringList seen;
    QString name = StepName;
    for (bool first = true;; first = false) {
        seen.append(name);
        if (Show(name, first ? Text : QString()))
            break;
        name = Problem.Run().CurrentStep ? Problem.Run().CurrentStep->Socratic().NavTo : QString();
        if (name.isEmpty() || seen.contains(name, Qt::CaseInsensitive))
            break;
    }
}

// A way on from a socratic step: the attribute that names the step it goes
// to ("navto", "hint 2 nav"), and that step's name.
struct SocraticWay {
    QString Attribute, Step;
};

// Where a step's chain goes on and where its hints lead; a link or a
// restart leads to no step.
std::vector<SocraticWay> waysOn(const TZynStep &Step)
{
    const TZynStepSocratic &socratic = Step.Socratic();
    std::vector<SocraticWay> ways;
    if (!socratic.NavTo.isEmpty())
        ways.push_back({QStringLiteral("navto"), socratic.NavTo});
    if (const TZynSocraticHint *solution = socratic.SolutionHint();
        !solution->Link && !solution->IsRestart() && !solution->Nav.isEmpty())
        ways.push_back({QStringLiteral("solnstep"), solution->Nav});
    const auto hints = [&ways](const char *What, int Count, auto Hint) {
        for (int i = 0; i < Count; ++i)
            if (const TZynSocraticHint *hint = Hint(i); !hint->Link && !hint->IsRestart() && !hint->Nav.isEmpty())
                ways.push_back({QStringLiteral("%1 %2 nav").arg(QLatin1String(What)).arg(i + 1), hint->Nav});
    };
    hints("hint", socratic.GetHintCount(), [&](int i) { return socratic.GetHint(i); });
    hints("hintinc", socratic.GetHintIncCount(), [&](int i) { return socratic.GetHintInc(i); });
    return ways;
}

} // namespace

void TZynProblem::ListSocraticAuthorData(TZynAuthorData &Data, const TZynStep &Step)
{
    // A step the chain or a hint goes to that is not there: the chain ends
    // early, and the hint is not offered.
    const auto isStep = [this](const QString &Name) { return FindStep(Name) != nullptr; };
    for (const SocraticWay &way : waysOn(Step))
        Data.Name([&] { return QStringLiteral("Step %1 %2").arg(Step.Name(), way.Attribute); }, way.Step,
                  QStringLiteral("step of the problem"), isStep);
}

bool TZynProblem::IsSocraticQuestion(const TZynStep &Step) const
{
    for (const QString &reference : Step.ControlNames) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(reference, object, kind);
        if (const TZynNamedObject *found = FindObject(object);
            kind.isEmpty() && found && found->AnswerRole() != TZynAnswerRole::None)
            return true;
    }
    return false;
}

QStringList TZynProblem::SocraticStartSteps() const
{
    // The controller's steps are shown in turn until one waits, for an
    // answer or for Continue (all of them with unroll); from there on a
    // socratic problem goes by navto and hints, never back to the
    // controller.
    QStringList names;
    Controller->GetStepNames(names);
    QStringList shown;
    for (const QString &name : std::as_const(names)) {
        shown.append(name.trimmed());
        const TZynStep *step = FindStep(name.trimmed());
        if (!Unroll && step && (step->Pause || IsSocraticQuestion(*step)))
            break;
    }
    return shown;
}

QSet<const TZynStep *> TZynProblem::SocraticReach(const TZynStep *Without) const
{
    const QStringList shown = SocraticStartSteps();
    // Each start step with the one shown after it.
    QHash<const TZynStep *, const TZynStep *> following;
    for (qsizetype i = 0; i + 1 < shown.size(); ++i)
        if (const TZynStep *step = FindStep(shown[i]))
            following.insert(step, FindStep(shown[i + 1]));
    QSet<const TZynStep *> met;
    std::vector<const TZynStep *> todo;
    const auto addStep = [&](const TZynStep *step) {
        if (step && step != Without && !met.contains(step)) {
            met.insert(step);
            todo.push_back(step);
        }
    };
    if (!shown.isEmpty())
        addStep(FindStep(shown.first()));
    while (!todo.empty()) {
        const TZynStep *step = todo.back();
        todo.pop_back();
        for (const SocraticWay &way : waysOn(*step))
            addStep(FindStep(way.Step.trimmed()));
        addStep(following.value(step));
    }
    return met;
}

bool TZynProblem::AskedBefore(const TZynStep &Earlier, const TZynStep &Question) const
{
    if (&Earlier == &Question || !IsSocraticQuestion(Earlier))
        return false;
    return SocraticReach(nullptr).contains(&Question) && !SocraticReach(&Earlier).contains(&Question);
}

void TZynProblem::ListSocraticStart(TZynAuthorData &Data)
{
    // A step the controller lists after the first that waits is never shown:
    // the problem goes on from there by navto and hints alone, and a step no
    // way leads to is never met (nor its questions scored).
    QStringList names;
    Controller->GetStepNames(names);
    const QStringList start = SocraticStartSteps();
    if (names.size() <= start.size())
        return;
    const QSet<const TZynStep *> reached = SocraticReach(nullptr);
    for (qsizetype i = start.size(); i < names.size(); ++i)
        if (const TZynStep *step = FindStep(names[i].trimmed()); step && !reached.contains(step))
            Data.Item(QStringLiteral("Controller display"), names[i], [&start](const QString &) {
                return QStringLiteral("is never shown: a socratic problem starts with the controller's steps up to "
                                      "the first that waits (%1) and goes on by navto and hints; no step leads here")
                    .arg(start.last());
            });
}

void TZynProblem::ListSocraticWays(TZynAuthorData &Data, const TZynStep &Question)
{
    // The questions the student meets going on from Question, in turn: a
    // hint may lead to the first, never past it.
    std::vector<const TZynStep *> ahead;
    QSet<const TZynStep *> seen{&Question};
    for (const TZynStep *step = FindStep(Question.Socratic().NavTo); step && !seen.contains(step);
         step = FindStep(step->Socratic().NavTo)) {
        seen.insert(step);
        if (IsSocraticQuestion(*step))
            ahead.push_back(step);
    }
    // The hints' chains, through the steps that ask nothing, to the first
    // question each comes to.
    struct Way {
        const TZynStep *From;
        SocraticWay To;
    };
    std::vector<Way> todo;
    for (const SocraticWay &way : waysOn(Question))
        if (way.Attribute != QLatin1String("navto"))
            todo.push_back({&Question, way});
    QSet<const TZynStep *> walked;
    // In the order of the document's attributes.
    for (std::size_t next = 0; next < todo.size(); ++next) {
        const Way way = todo[next];
        const TZynStep *step = FindStep(way.To.Step);
        if (!step || step == &Question)
            continue;
        const auto where = [&way] { return QStringLiteral("Step %1 %2").arg(way.From->Name(), way.To.Attribute); };
        if (IsSocraticQuestion(*step)) {
            if (AskedBefore(*step, Question)) {
                const QString what = way.To.Attribute == QLatin1String("navto") ? QStringLiteral("chain")
                                                                                 : QStringLiteral("hint");
                Data.Item(where, way.To.Step, [&](const QString &) {
                    return QStringLiteral("is a question asked before %1: the %2 leads back to %1")
                        .arg(Question.Name(), what);
                });
            } else if (const auto at = std::find(ahead.begin(), ahead.end(), step);
                       at != ahead.end() && at != ahead.begin()) {
                Data.Item(where, way.To.Step, [&](const QString &) {
                    return QStringLiteral(
                               "is a question asked after %1: a student who takes this way is never asked %1")
                        .arg(ahead.front()->Name());
                });
            }
            continue;
        }
        // A step that waits for Continue ends the chain the hint shows.
        if (step->Pause || walked.contains(step))
            continue;
        walked.insert(step);
        for (const SocraticWay &on : waysOn(*step))
            todo.push_back({step, on});
    }
}

void TZynProblem::UpdateSocPoints(int Cost)
{
    if (!FRun.CurrentStep)
        return;
    const TZynStepSocratic &socratic = FRun.CurrentStep->Socratic();
    const TZynElement *solution = socratic.GetSolutionStep();
    if (!solution)
        return;
    if (FRun.SocLastSolStep.compare(solution->Name(), Qt::CaseInsensitive) == 0) {
        if (Cost > 0)
            FRun.SocMaxPoints -= Cost;
        return;
    }
    FRun.SocMaxPoints = socratic.SolutionHint()->GetPoints();
    FRun.SocLastSolStep = solution->Name();
}

void TZynProblem::ChargeUnhintedQuestion()
{
    if (ProblemType != zynSocraticEx || !FRun.CurrentStep)
        return;
    const TZynSocraticHint *solution = FRun.CurrentStep->Socratic().SolutionHint();
    AddSocPoint(solution->GetText(), solution->GetCost());
}

void TZynProblem::NextSocraticStep()
{
    AddSocStepReview(NextStepChoice);
    QString navto = FRun.CurrentStep->Socratic().NavTo;
    if (navto.isEmpty()) {
        FRun.State = complete;
        return;
    }
    // A chain that comes back to a step already shown ends there.
    QStringList seen{FRun.CurrentStep->Name()};
    bool stopped = false;
    while (!navto.isEmpty() && !seen.contains(navto, Qt::CaseInsensitive)) {
        seen.append(navto);
        // Back from a question a hint's chain asked on the way: the question
        // the hint was chosen at is asked again where it stands, its answers
        // kept, as a chain that leads straight back to it does.
        if (TZynStep *question = FindStep(navto); question && ObjectManager->TakeBackSocratic(question)) {
            FRun.CurrentStep = question;
            ObjectManager->RestoreSocratic();
            for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
                if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
                    BindControls(panel->View());
            stopped = true;
            break;
        }
        stopped = ShowStep(navto, QString(), false);
        if (stopped)
            break;
        navto = FRun.CurrentStep ? FRun.CurrentStep->Socratic().NavTo : QString();
    }
    // A pausing step with more to follow waits for Continue rather than
    // ending the problem.
    const bool morePaused = stopped && FRun.State == paused && FRun.CurrentStep && !FRun.CurrentStep->Socratic().NavTo.isEmpty();
    if (FRun.CurrentStep && FRun.CurrentStep->HasInput)
        FRun.State = waitinginput;
    else if (!morePaused)
        FRun.State = complete;
}

void TZynProblem::ShowHintText(const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    if (!Printing) {
        FRun.Answered = true;
        FRun.Attempted = true;
    }
    // The header goes below the current step's text.
    TZynFramePanel *panel = FRun.CurrentStep ? LayoutManager->GetFramePanel(FRun.CurrentStep->GetWindow()) : nullptr;
    const int from = panel ? panel->View().document().count() : 0;
    ShowStepText(Text);
    if (panel)
        targetHintLinks(panel->View(), from);
    if (!FRun.Replaying)
        ObjectManager->RestoreSocratic();
    for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
        if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
            BindControls(panel->View());
}

void TZynProblem::ShowStepChain(const QString &StepName, int Cost, const QString &Text, bool Complete)
{
    UpdateSocPoints(Cost);
    FRun.Answered = true;
    FRun.Attempted = true;
    ObjectManager->FinishAllForNextStep();
    ObjectManager->ClearControlInfos();
    ResetTries();

    bool stopped = false, skippedLast = false;
    TZynStep *const question = socraticQuestion(*ObjectManager);
    const auto askQuestionAgain = [this, question] {
        FRun.CurrentStep = question;
        ObjectManager->RestoreSocratic();
        for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
            if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
                BindControls(panel->View());
    };
    walkStepChain(*this, StepName, Text, [&](const QString &Name, const QString &Header) {
        // Back at the question: it is asked again where it stands, its
        // answers kept, rather than shown a second time with boxes that are
        // finished. A chain that comes to a question answered before this
        // one leads back here too: that question and its score stay as
        // they were, and this one is still to be answered.
        TZynStep *step = FindStep(Name);
        skippedLast = false;
        if (question && step && (step == question || AskedBefore(*step, *question))) {
            FRun.CurrentStep = question;
            if (!Header.isEmpty())
                ShowStepText(Header);
            askQuestionAgain();
            return stopped = true;
        }
        // A question of the chain asked already (the same hint taken again)
        // is not put on the page a second time: it stands as it was
        // answered, and the chain goes on from where it leads.
        if (step && FAskedSocratic.contains(step)) {
            if (!Header.isEmpty())
                ShowStepText(Header);
            FRun.CurrentStep = step;
            skippedLast = true;
            return stopped = false;
        }
        return stopped = ShowStep(Name, Header, false);
    });
    // A chain that leads on from such a question to nothing new leads back
    // to the question the hint was chosen at.
    if (skippedLast && question) {
        askQuestionAgain();
        stopped = true;
    }
    UpdateSocPoints(-1);
    if (!FRun.Replaying) {
        FocusFirstInputWhenShown();
        UpdateActiveInput();
        UpdateLayout();
    }
    // A chain that ends on no question, no pause and no hint to choose has
    // gone as far as the problem goes (the student would otherwise be asked
    // for a hint that is not there): the problem is complete, as it is when
    // the solution's chain ends.
    const bool ended = !stopped && FRun.CurrentStep && FRun.CurrentStep->Socratic().OfferedHints().empty();
    if ((Complete && FRun.CurrentStep && FRun.CurrentStep->Socratic().IsChainEnd()) || ended) {
        FRun.State = complete;
        if (!FRun.Replaying)
            RecordIfDue();
    }
    if (!FRun.Replaying)
        DoChange();
}

void TZynProblem::ReplaySocratic()
{
    if (SocraticChoices && !SocraticChoices->isEmpty()) {
        // The choices are recorded again as they are replayed.
        const QStringList stored = *std::exchange(SocraticChoices, std::nullopt);
        {
            const QScopedValueRollback<bool> replaying(FRun.Replaying, true);
            std::vector<TZynStep *> met;
            for (const QString &choice : stored) {
                if (choice == NextStepChoice) {
                    // A new question: the hints of the steps before are no
                    // longer on offer.
                    met.clear();
                    ObjectManager->GradeAll();
                    ObjectManager->ClearControlInfos();
                    NextStep();
                    continue;
                }
                noteMet(met, FRun.CurrentStep);
                TZynSocraticHint *hint = findStoredHint(FRun.CurrentStep, met, choice);
                if (!hint) {
                    const QString warning = QStringLiteral(
                        "The hint you previously selected which was stored for playback can not be found anymore.  "
                        "Your playback may not be representative of how you left the problem.");
                    if (Prompt *prompt = GetPrompt())
                        prompt->ShowMessage(PromptKind::Warning, warning);
                    else
                        DebugLog(warning);
                    break;
                }
                hint->Select();
            }
        }
        FRun.Answered = true;
        FRun.Attempted = true;
    } else {
        FRun.Answered = ObjectManager->AnyAnswered();
    }
    if (FRun.SavedState == paused || FRun.SavedState == waitinghint) {
        ObjectManager->GradeAll();
        if (FRun.SavedState == waitinghint)
            ObjectManager->FinishAllForNextStep();
        ObjectManager->ClearControlInfos();
        FRun.State = FRun.SavedState;
        // Work saved waiting for hints that all lead nowhere goes on as the
        // check would now.
        if (FRun.State == waitinghint && FRun.CurrentStep && FRun.CurrentStep->Socratic().OfferedHints().empty())
            NextStep();
        DoChange();
    }
    if (FRun.State == waitinginput) {
        FRun.Tries = FRun.SavedTries;
        // What a try of the question judged before the student left stands.
        if (FRun.Tries > 0)
            ObjectManager->JudgeKeptAnswers(FRun.SavedChecked);
    }
    FocusFirstInputWhenShown();
    UpdateActiveInput();
    UpdateLayout();
    DoChange();
}

void TZynProblem::RenderHintText(RichView &View, const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    targetHintLinks(View, LoadStepText(View, Text, true, nextline));
}

void TZynProblem::RenderStepChain(RichView &View, const QString &StepName, const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    // As in play, a chain that comes to a question answered before the one
    // the hint was chosen at leads back to that one: the print shows the
    // header, and no question twice.
    TZynStep *const question = FRun.CurrentStep && IsSocraticQuestion(*FRun.CurrentStep) ? FRun.CurrentStep : nullptr;
    bool skippedLast = false;
    walkStepChain(*this, StepName, Text, [&](const QString &Name, const QString &Header) {
        TZynStep *step = FindStep(Name);
        skippedLast = false;
        if (question && step && (step == question || AskedBefore(*step, *question))) {
            FRun.CurrentStep = question;
            if (!Header.isEmpty())
                LoadStepText(View, Header, true, nextline);
            return true;
        }
        // A question of the chain printed already (the same hint taken
        // again) is printed once, as the page shows it.
        if (step && FAskedSocratic.contains(step)) {
            if (!Header.isEmpty())
                LoadStepText(View, Header, true, nextline);
            FRun.CurrentStep = step;
            skippedLast = true;
            return false;
        }
        const bool stops = RenderStep(View, Name, Header);
        if (step && FRun.CurrentStep == step && IsSocraticQuestion(*step))
            FAskedSocratic.insert(step);
        return stops;
    });
    if (skippedLast && question)
        FRun.CurrentStep = question;
    UpdateSocPoints(-1);
}

void TZynProblem::RenderSocraticSteps(const std::vector<RichView *> &Views, int High)
{
    // Printing changes nothing of the run: what the replay below charges and
    // records is put back at the end.
    const QScopedValueRollback<TZynStep *> current(FRun.CurrentStep, nullptr);
    const QScopedValueRollback<TZynProblemState> state(FRun.State);
    const QScopedValueRollback<int> socMaxPoints(FRun.SocMaxPoints);
    const QScopedValueRollback<QString> socLastSolStep(FRun.SocLastSolStep);
    const QScopedValueRollback<std::vector<TZynSocPointInfo>> shownHints(ShownHints);
    const QScopedValueRollback<std::map<QString, int, CaseInsensitiveLess>> hintCharges(HintCharges);
    // The questions put in the print: a chain that leads back to one asks
    // it again where it stands, as in play, and prints it once.
    const QScopedValueRollback<QSet<const TZynStep *>> asked(FAskedSocratic, {});
    const std::optional<QStringList> stored = SocraticChoices;
    if (stored && !stored->isEmpty())
        RenderAllSocratic = false;

    // The view of the frame that shows a step's window; null when none does.
    auto viewOf = [&](const TZynStep *Step) -> RichView * {
        const TZynWindow *window = Step ? Step->GetWindow() : nullptr;
        for (int i = 0; window && i < LayoutManager->GetFrameCount() && i <= High && i < int(Views.size()); ++i)
            if (LayoutManager->GetFrame(i)->WindowName.compare(window->Name(), Qt::CaseInsensitive) == 0)
                return Views[std::size_t(i)];
        return nullptr;
    };
    // Renders a step into its window's view; a step no view shows stops nothing.
    auto render = [&](const QString &Name) {
        RichView *view = viewOf(FindStep(Name));
        return view ? RenderStep(*view, Name, QString()) : false;
    };
    const auto renderOnce = [&](const QString &Name) {
        TZynStep *step = FindStep(Name);
        if (step && FAskedSocratic.contains(step)) {
            FRun.CurrentStep = step;
            return true;
        }
        const bool stops = render(Name);
        if (step && FRun.CurrentStep == step && IsSocraticQuestion(*step))
            FAskedSocratic.insert(step);
        return stops;
    };
    std::function<void()> pass = [&] {
        if (!FRun.CurrentStep) {
            for (int i = 0; i < Controller->GetActionCount(); ++i)
                if (renderOnce(Controller->GetAction(i)->GetStepName()))
                    break;
            if (RenderAllSocratic && FRun.CurrentStep)
                pass();
            return;
        }
        QStringList seen{FRun.CurrentStep->Name()};
        QString name = FRun.CurrentStep->Socratic().NavTo;
        while (!name.isEmpty() && !seen.contains(name, Qt::CaseInsensitive) && FindStep(name)) {
            seen.append(name);
            if (renderOnce(name) && !RenderAllSocratic)
                break;
            name = FRun.CurrentStep->Socratic().NavTo;
        }
    };

    pass();
    SocraticChoices.reset();
    std::vector<TZynStep *> met;
    for (const QString &choice : stored.value_or(QStringList())) {
        if (choice == NextStepChoice) {
            met.clear();
            AddSocStepReview(choice);
            pass();
            continue;
        }
        noteMet(met, FRun.CurrentStep);
        TZynSocraticHint *hint = findStoredHint(FRun.CurrentStep, met, choice);
        RichView *view = viewOf(FRun.CurrentStep);
        if (!hint || !view)
            break;
        hint->SelectInto(*view);
    }
    SocraticChoices = stored;
}
