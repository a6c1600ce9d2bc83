// The object manager's check of a step: every graded control checked through
// its object, the one feedback of the attempt chosen and shown, the inputs
// locked after the final attempt; and the other walks over the control
// records that grading, storing, clearing and unlocking need.
#include "engine/ZynObjectManager.h"

#include "engine/RVUtils.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynHintConfirmation.h"
#include "engine/ZynInputObject.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"

#include <algorithm>
#include <map>

namespace {

constexpr int NeedHelp = TfrmPopupMsg::NeedHelpResult;

const QString IncompleteText =
    QStringLiteral("Your expression is not complete.  Make sure that all blue boxes are filled in.");
const QString ParenthesesText = QStringLiteral(
    "Sorry, your answer is not in the correct format.  Please make sure there are no mismatched parentheses in "
    "your answer.");
const QString WrongFormText = QStringLiteral(
    "Although your answer is equal to the correct answer, it is not in the correct form. Be sure to read any "
    "instructions given in the problem.  If there are no special instructions, ");
const QString SimplifyText = QStringLiteral("make sure your answer is fully simplified.");
const QString SelectHintText = QStringLiteral("Your answer is not correct. Please select a hint.");
const QString TryAgainOrHintText = QStringLiteral("Please try again or select a hint.");
const QString Separator = QStringLiteral("<text br=\"0\">, </text>");
const QString KeptText = QStringLiteral("Your essay is kept for your teacher to grade.");
// Why is "cannot be read", "cannot be worked out", "has a tolerance that
// cannot be worked out" or "is out of the point's reach on its graph".
QString NotCheckableText(const QString &Why)
{
    return QStringLiteral("Your answer cannot be checked: the correct answer of this problem %1. It is left "
                          "ungraded, and this check did not use a try. Please tell your instructor.")
        .arg(Why);
}
const QString OthersRightText = QStringLiteral("Your other answers are correct.");

bool hasRole(const TZynNamedObject *Object, TZynAnswerRole Role)
{
    return Object && Object->AnswerRole() == Role;
}

bool isSocratic(const TZynProblem *Problem)
{
    return Problem && Problem->ProblemType == zynSocraticEx;
}

// A socratic step with a hint to choose: a wrong last try leads to its
// hints. One whose hints were all left out (they lead nowhere) or that has
// none is checked as an exercise's step is: its boxes offer no hint, and the
// last try shows the correct answer.
bool offersHints(const TZynProblem *Problem)
{
    return isSocratic(Problem) && Problem->Run().CurrentStep
        && !Problem->Run().CurrentStep->Socratic().OfferedHints().empty();
}

// The record's last check could not judge its answer: it has no correct
// answer to show and is no wrong answer.
bool unjudged(const TZynControlInfo *Info)
{
    return Info->CheckCode == zynNotCheckable;
}

} // namespace

// The graded records now, in record order.
static std::vector<TZynControlInfo *> gradedRecords(const TZynObjectManager &Manager)
{
    std::vector<TZynControlInfo *> graded;
    for (int i = 0; i < Manager.GetControlInfoCount(); ++i) {
        TZynControlInfo *info = Manager.GetControlInfo(i);
        if (info->Graded())
            graded.push_back(info);
    }
    return graded;
}

// The object's last check scored the part of its answer it could judge.
static bool scoredInPart(const TZynNamedObject &Object)
{
    const auto *input = dynamic_cast<const TZynInputObject *>(&Object);
    return input && input->ScoredInPart();
}

// Feedback windows may place controls of their own (and drop them when they
// close): a record taken before one was shown is used only while it exists.
static bool stillListed(const TZynObjectManager &Manager, const TZynControlInfo *Info)
{
    for (int i = 0; i < Manager.GetControlInfoCount(); ++i)
        if (Manager.GetControlInfo(i) == Info)
            return true;
    return false;
}

// Locks every graded record as after its last try (a wrong one showing the
// correct answer when ShowCorrect), and hides the detour links with them.
static void lockGraded(TZynObjectManager &Manager, bool ShowCorrect)
{
    for (TZynControlInfo *info : gradedRecords(Manager)) {
        if (ShowCorrect && !info->Object->IsCorrect() && !unjudged(info))
            info->Object->ShowCorrectAnswer(*info);
        info->Object->Finish(*info);
    }
    for (int i = 0; i < Manager.GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = Manager.GetControlInfo(i); info->Object && info->Object->LocksWithAnswers())
            info->Object->Finish(*info);
}

bool TZynObjectManager::CheckAnswers()
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return false;
    const std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    int maxTries = 0;
    for (TZynControlInfo *info : graded)
        maxTries = std::max(maxTries, info->Object->GetMaxTries());
    const int n = int(graded.size());

    // Every record is checked: the check also sets each object's state.
    FNotCheckable = false;
    FRefused = false;
    // An answer the player cannot judge (an author's slip leaves its correct
    // answer unknown, or the step places an input the problem does not
    // have) never decides the step: the other answers do, and when they
    // are right the step completes with it left ungraded.
    bool cannotJudge = false, missing = false;
    for (int i = 0; i < GetControlInfoCount(); ++i) {
        const TZynControlInfo *info = GetControlInfo(i);
        if (info->MissingObject && info->Step == problem->Run().CurrentStep) {
            problem->DebugLog(QStringLiteral("An input of the step cannot be checked: %1").arg(info->ErrorText));
            cannotJudge = missing = true;
        }
    }
    int code = zynRight;
    TZynControlInfo *firstWrong = nullptr;
    // An answer that cannot be read as a whole refuses the check wherever it
    // stands: a wrong answer before it does not make the check a try.
    TZynControlInfo *unread = nullptr;
    int unreadCode = zynRight;
    // A written essay is for a person to grade: it is neither right nor
    // wrong here, and the step is judged by the other answers.
    std::vector<TZynControlInfo *> kept;
    int right = 0;
    for (TZynControlInfo *info : graded) {
        QString value = info->Object->ReviewValue(*info);
        const int r = CheckRecord(*info, value);
        info->StepValue = std::move(value);
        if (r == zynNotGraded)
            kept.push_back(info);
        else if (r == zynNotCheckable)
            cannotJudge = true;
        else if (r == zynRight)
            ++right;
        else if (!firstWrong) {
            firstWrong = info;
            code = r;
        }
        if (!unread && (r == zynIncomplete || r == zynUnreadable)) {
            unread = info;
            unreadCode = r;
        }
    }
    if (unread) {
        firstWrong = unread;
        code = unreadCode;
    }
    // What this check could not judge leaves the total from now on, as the
    // record of the try reads it: every score agrees on it between checks.
    // Read from the outcomes just made: an answer is never checked twice (a
    // grapher's check names the objects drawn).
    StartUngraded();
    for (TZynControlInfo *info : graded)
        if (info->CheckCode)
            NoteIfUngraded(*info->Object, ScoredCode(*info, *info->CheckCode));

    const bool socratic = isSocratic(problem);
    const bool hinting = offersHints(problem);
    // An answer the player cannot read as a whole (a box left empty, nothing
    // entered, unmatched parentheses) is refused before it is judged: the
    // student is told what to mend, and the check neither uses a try nor
    // ever ends the step, whatever tries were used before it.
    FRefused = code == zynNothingEntered || code == zynIncomplete || code == zynUnreadable;
    const bool final = !FRefused && (maxTries <= 1 || problem->Run().Tries >= maxTries) && !problem->HoldStep;
    // A step that ends on a wrong last try leaves what could not be judged
    // ungraded, as a right one does: the later steps' checks never count it.
    if (code != zynRight && final && cannotJudge)
        for (const TZynControlInfo *info : graded)
            if (unjudged(info))
                LeaveUngraded(*info->Object);
    // The try is judged. Its feedback may wait until the host has recorded
    // it, unless the box's Need Help (a last wrong try on a step with a
    // detour) decides what comes of it. The socratic hint chain keeps its
    // own order.
    if (!socratic && !FRefused) {
        TZynStep *step = problem->Run().CurrentStep;
        problem->TryJudged(code != zynRight && final && step && step->HasDetour());
    }

    if (code == zynRight && cannotJudge) {
        // No verdict on what could not be judged, and no try: the student is
        // told so, beside what the other answers earned.
        FNotCheckable = true;
        // A correct answer that reads but has no value for the values drawn
        // is not one that cannot be read.
        // One that lies where the student cannot put an answer is told so.
        bool read = false, unworkable = false, unreachable = false, tolerance = true;
        for (const TZynControlInfo *info : graded)
            if (unjudged(info)) {
                LeaveUngraded(*info->Object);
                if (info->Object->CorrectAnswerUnreachable())
                    unreachable = true;
                else
                    (info->Object->CorrectAnswerUnworkable() ? unworkable : read) = true;
                tolerance = tolerance && info->Object->ToleranceUnworkable();
            }
        unreachable = unreachable && !unworkable && !read && !missing;
        unworkable = unworkable && !read && !missing;
        problem->ClosePopup();
        QStringList lines{RichTextLine(NotCheckableText(
            unreachable   ? QStringLiteral("is out of the point's reach on its graph")
            : !unworkable ? QStringLiteral("cannot be read")
            : tolerance   ? QStringLiteral("has a tolerance that cannot be worked out")
                          : QStringLiteral("cannot be worked out")))};
        if (right > 0)
            lines.prepend(RichTextLine(OthersRightText));
        if (!kept.empty())
            lines.append(RichTextLine(KeptText));
        problem->ShowMessage(lines.join(QStringLiteral("\r\n")), true, 0);
    } else if (code == zynRight && !kept.empty()) {
        // The essay's own message (the author's word on what happens to it),
        // else a plain one: never a verdict on it.
        problem->ClosePopup();
        int r = 0;
        const bool own = std::any_of(kept.begin(), kept.end(), [&](TZynControlInfo *Info) {
            return stillListed(*this, Info)
                && (Info->Object->ShowRightMessage(*Info) || Info->Object->ShowWrongMessage(*Info, true, r));
        });
        if (!own)
            problem->ShowMessage(RichTextLine(KeptText), true, 0);
    }
    if (code == zynRight) {
        if (n > 0 && kept.empty() && !cannotJudge) {
            problem->ClosePopup();
            bool shown = false;
            for (TZynControlInfo *info : graded)
                if (stillListed(*this, info) && info->Object->ShowRightMessage(*info)) {
                    shown = true;
                    break;
                }
            if (!shown) {
                TZynStep *step = problem->Run().CurrentStep;
                if (step && step->HasMsgCorrect() && step->GetMsgCorrect()->GetStepCount() > 0)
                    step->GetMsgCorrect()->Show(true);
                else
                    problem->ShowCorrectPopup();
            }
        }
        if (!problem->HoldStep)
            for (int i = 0; i < GetControlInfoCount(); ++i)
                if (TZynControlInfo *info = GetControlInfo(i); info->Object)
                    info->Object->Finish(*info);
        return true;
    }

    if (!FRefused && maxTries > 1 && problem->Run().Tries >= maxTries) {
        if (hinting) {
            problem->ShowMessage(RichTextLine(SelectHintText), true, 0);
            problem->StartStepChain();
            return false;
        }
        const int r = ShowFinalFeedback();
        FinishAfterFeedback(r);
        return r != NeedHelp;
    }

    // The attempt's feedback below; a final one locks the inputs after it,
    // unless the student asked for help (the step then stays open).
    bool done = final;
    auto finishAfter = [&](int r) {
        if (!final)
            return;
        FinishAfterFeedback(r);
        if (r == NeedHelp)
            done = false;
    };
    // A text in the feedback popup, modal when final.
    auto showText = [&](const QString &Text) { finishAfter(problem->ShowMessage(RichTextLine(Text), final, 0)); };
    // What follows the step's messages and the built-in sentences: in a
    // socratic exercise the hint chain, elsewhere the lock.
    auto endPart = [&](int r) {
        if (hinting && final) {
            problem->StartStepChain();
            done = false;
        } else {
            finishAfter(r);
        }
    };

    int r = 0;
    if (code == zynNothingEntered || code == zynIncomplete) {
        showText(IncompleteText);
    } else if (code == zynUnreadable) {
        // The popup stays open beside the page while the student looks. The
        // answer says what it cannot be read as (a cell that is no number),
        // else its parentheses are at fault.
        const QString why = firstWrong && !firstWrong->CheckText.isEmpty() ? firstWrong->CheckText : ParenthesesText;
        problem->ShowMessage(RichTextLine(why), false, 0);
    } else if ((code == zynWrongForm || code == zynWrongExplained) && n == 1) {
        if (firstWrong->Object->ShowOwnWrongMessage(final, r) || ShowStepWrongMessage(final, r))
            finishAfter(r);
        else if (code == zynWrongForm)
            showText(WrongFormText + (firstWrong->CheckText.isEmpty() ? SimplifyText : firstWrong->CheckText));
        else
            showText(firstWrong->CheckText);
    } else {
        const bool ownMessage = code == zynWrongDefault
            ? firstWrong->Object->ShowDefaultWrongMessage(*firstWrong, final, r)
            : firstWrong->Object->ShowWrongMessage(*firstWrong, final, r);
        if (ownMessage || ShowStepWrongMessage(final, r)) {
            endPart(r);
        } else if (code == zynWrongDefault && !firstWrong->CheckText.isEmpty()) {
            showText(firstWrong->CheckText);
        } else if (hinting) {
            endPart(problem->ShowMessage(RichTextLine(maxTries > 1 ? TryAgainOrHintText : SelectHintText), final, 0));
        } else if (maxTries > 1) {
            endPart(problem->ShowTryAgain(final));
        } else {
            endPart(ShowFinalFeedback());
        }
    }
    return done;
}

bool TZynObjectManager::ShowStepWrongMessage(bool Final, int &Result)
{
    Result = 0;
    TZynProblem *problem = GetProblem();
    TZynStep *step = problem ? problem->Run().CurrentStep : nullptr;
    if (!step)
        return false;
    for (int i = 0; i < step->GetMsgWrongCount(); ++i) {
        TZynMessage *message = step->GetMsgWrong(i);
        // A message without steps would show nothing: it is no feedback.
        if (message && message->Applies()) {
            Result = message->Show(Final);
            return true;
        }
    }
    return false;
}

int TZynObjectManager::ShowFinalFeedback()
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return 0;
    TZynStep *step = problem->Run().CurrentStep;
    if (step && step->HasMsgFinal() && step->GetMsgFinal()->GetStepCount() > 0) {
        step->GetMsgFinal()->Show(true);
        return 0;
    }
    // A written essay has no correct answer to show, nor has an answer that
    // cannot be judged: they are not listed.
    std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    std::erase_if(graded, [](const TZynControlInfo *Info) { return Info->CheckCode == zynNotGraded || unjudged(Info); });
    // An object placed twice in the step is one answer, listed once.
    std::vector<const TZynNamedObject *> listed;
    std::erase_if(graded, [&listed](const TZynControlInfo *Info) {
        if (std::find(listed.begin(), listed.end(), Info->Object) != listed.end())
            return true;
        listed.push_back(Info->Object);
        return false;
    });
    QStringList lines{QStringLiteral("<text>Sorry, your answer is not correct.</text>")};
    int width = 0;
    const bool accounting = std::any_of(graded.begin(), graded.end(),
                                        [](const TZynControlInfo *i) { return hasRole(i->Object, TZynAnswerRole::AccountingTable); });
    if (accounting) {
        lines << QStringLiteral("<text/>")
              << QStringLiteral("<text>You have exceeded the maximum amount of tries.  Incorrect items will be marked "
                                "with red arrows. You can view your answer by hovering over the incorrect cell.</text>");
    } else if (QString own; graded.size() == 1 && !(own = graded.front()->Object->GetOwnFinalFeedback(width)).isEmpty()) {
        lines << own;
    } else {
        const bool several = graded.size() > 1;
        // One markup of every graded record, separated by commas.
        auto appendEach = [&](QString (TZynNamedObject::*Markup)()) {
            for (std::size_t i = 0; i < graded.size(); ++i) {
                if (i > 0)
                    lines << Separator;
                lines << (graded[i]->Object->*Markup)();
            }
        };
        lines << (several ? QStringLiteral("<text>Correct answers: </text>")
                          : QStringLiteral("<text>Correct answer: </text>"));
        appendEach(&TZynNamedObject::GetOutputMarkup);
        lines << (several ? QStringLiteral("<text>Your answers: </text>") : QStringLiteral("<text>Your answer: </text>"));
        appendEach(&TZynNamedObject::GetResponseMarkup);
    }
    return problem->ShowMessage(lines.join(QStringLiteral("\r\n")), true, width);
}

void TZynObjectManager::FinishAfterFeedback(int PopupResult)
{
    TZynProblem *problem = GetProblem();
    if (PopupResult != NeedHelp) {
        const bool hinting = offersHints(problem);
        lockGraded(*this, !hinting);
        if (problem && !hinting)
            problem->ChargeUnhintedQuestion();
    }
    if (problem)
        problem->NoteWrongAnswer();
}

int TZynObjectManager::CheckRecord(TZynControlInfo &Info, std::optional<QString> Value)
{
    Info.CheckCode.reset();
    Info.CheckedValue.reset();
    int code = Info.Object->CheckAnswer(Info);
    // A wrong verdict may come from the author's slip the load told of (a
    // solution naming nothing, a message whose condition cannot be worked
    // out): the answer is left unjudged rather than held against the student.
    const bool wrong = code == zynWrongForm || code == zynWrong || code == zynWrongExplained || code == zynWrongDefault;
    if (wrong && (Info.Object->AuthorDataFailed() || (Info.Step && Info.Step->AuthorDataFailed))) {
        if (TZynProblem *problem = GetProblem())
            problem->DebugLog(QStringLiteral("%1 cannot check its answer: author data told at load cannot be used")
                                  .arg(Info.Object->Name()));
        code = zynNotCheckable;
    }
    // Nothing could be given to it (told at load): whatever it says of
    // itself, it is left out, never waited for nor counted.
    if (code != zynNotGraded && !Info.Object->TakesAnswer())
        code = zynNotCheckable;
    Info.CheckCode = code;
    Info.CheckedValue = std::move(Value);
    return code;
}

void TZynObjectManager::ForgetChecks()
{
    FLeftUngraded.clear();
    for (int i = 0; i < GetControlInfoCount(); ++i) {
        TZynControlInfo *info = GetControlInfo(i);
        info->CheckCode.reset();
        info->CheckedValue.reset();
        info->StepValue.reset();
    }
}

bool TZynObjectManager::CheckedUnchanged()
{
    // Decided by the answers themselves: whatever a control reported since
    // (a selection, the focus, a text set by the program), only a changed
    // value is a new answer.
    const std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    return !graded.empty() && std::all_of(graded.begin(), graded.end(), [](TZynControlInfo *Info) {
               return Info->StepValue && *Info->StepValue == Info->Object->ReviewValue(*Info);
           });
}

void TZynObjectManager::JudgeKeptAnswers(bool Checked)
{
    // Answers all right are no try to refuse: their check ends the step.
    if (GetCheckResult() == zynRight || !Checked)
        return;
    for (TZynControlInfo *info : gradedRecords(*this))
        info->StepValue = info->Object->ReviewValue(*info);
}

// Each graded record with its place among its object's records.
static std::vector<std::pair<TZynControlInfo *, int>> gradedPlaces(const TZynObjectManager &Manager)
{
    std::vector<std::pair<TZynControlInfo *, int>> places;
    std::map<const TZynNamedObject *, int> seen;
    for (TZynControlInfo *info : gradedRecords(Manager))
        places.emplace_back(info, seen[info->Object]++);
    return places;
}

std::vector<TZynCheckedAnswer> TZynObjectManager::CheckedAnswers() const
{
    std::vector<TZynCheckedAnswer> checked;
    for (const auto &[info, place] : gradedPlaces(*this))
        if (info->StepValue)
            checked.push_back({info->Object, place, *info->StepValue});
    return checked;
}

void TZynObjectManager::KeepCheckedAnswers(const std::vector<TZynCheckedAnswer> &Checked)
{
    for (const auto &[info, place] : gradedPlaces(*this))
        for (const TZynCheckedAnswer &c : Checked)
            if (c.Object == info->Object && c.Place == place)
                info->StepValue = c.Value;
}

void TZynObjectManager::ShowTryAgainBeside()
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return;
    if (offersHints(problem))
        problem->ShowMessage(RichTextLine(StepMaxTries() > 1 ? TryAgainOrHintText : SelectHintText), false, 0);
    else
        problem->ShowTryAgain(false);
}

bool TZynObjectManager::AnyWrong()
{
    GetCheckResult();
    const std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    return std::any_of(graded.begin(), graded.end(), [](const TZynControlInfo *Info) {
        return Info->CheckCode && *Info->CheckCode != zynRight && *Info->CheckCode != zynNotCheckable
               && *Info->CheckCode != zynNotGraded;
    });
}

bool TZynObjectManager::AnyUnread()
{
    GetCheckResult();
    const std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    return std::any_of(graded.begin(), graded.end(), [](const TZynControlInfo *Info) {
        return Info->CheckCode && (*Info->CheckCode == zynIncomplete || *Info->CheckCode == zynUnreadable);
    });
}

int TZynObjectManager::ScoredCode(const TZynControlInfo &Info, int Code)
{
    return Code == zynNothingEntered && Info.Object->NoAnswerCheckable() ? zynNotCheckable : Code;
}

void TZynObjectManager::NoteUngraded(TZynNamedObject &Object)
{
    if (FUngraded.contains(Object.Name()))
        return;
    FUngraded.append(Object.Name());
    if (Object.CorrectAnswerUnworkable())
        FUngradedUnworkable.append(Object.Name());
    else if (Object.CorrectAnswerUnreachable())
        FUngradedUnreachable.append(Object.Name());
    // Only what the object added to the total is taken out of it: an
    // object that shows nothing never counted there, and one scored on the
    // part that could be judged keeps its points there.
    if (!scoredInPart(Object))
        FUngradedPoints += Object.PointsInTotal();
}

void TZynObjectManager::NoteIfUngraded(TZynNamedObject &Object, int Code)
{
    if (Code == zynNotCheckable || scoredInPart(Object))
        NoteUngraded(Object);
}

void TZynObjectManager::LeaveUngraded(const TZynNamedObject &Object)
{
    if (!FLeftUngraded.contains(Object.Name()))
        FLeftUngraded.append(Object.Name());
}

void TZynObjectManager::StartUngraded()
{
    FUngraded.clear();
    FUngradedUnworkable.clear();
    FUngradedUnreachable.clear();
    FUngradedPoints = 0;
    for (const QString &name : std::as_const(FLeftUngraded))
        if (TZynNamedObject *object = FindObject(name))
            NoteUngraded(*object);
}

int TZynObjectManager::GetCheckResult()
{
    bool allRight = true, allEmpty = true, notGraded = false;
    StartUngraded();
    for (TZynControlInfo *info : gradedRecords(*this)) {
        // The outcome of the check made for this answer; the same answer is
        // never checked twice (a check may draw random trials).
        QString value = info->Object->ReviewValue(*info);
        const int checked = info->CheckCode && info->CheckedValue == value ? *info->CheckCode
                                                                            : CheckRecord(*info, std::move(value));
        const int code = ScoredCode(*info, checked);
        allRight = allRight && code == zynRight;
        // A blank left ungraded is still nothing entered.
        allEmpty = allEmpty && checked == zynNothingEntered;
        // An answer that cannot be checked is neither right nor wrong: a
        // score counts it in neither what was earned nor what was asked.
        notGraded = notGraded || code == zynNotGraded || code == zynNotCheckable;
        // A wrong answer judged in part still names the part left unjudged.
        NoteIfUngraded(*info->Object, code);
    }
    if (allRight)
        return zynRight;
    if (allEmpty)
        return zynNothingEntered;
    return notGraded ? zynNotGraded : zynWrong;
}

void TZynObjectManager::GradeAll()
{
    TZynProblem *problem = GetProblem();
    const bool hinting = offersHints(problem);
    StartUngraded();
    bool wrong = false;
    for (int i = 0; i < GetControlInfoCount(); ++i) {
        TZynControlInfo *info = GetControlInfo(i);
        // Only the live control holds an answer. A face of the object (its
        // correct answer, the student's answer, a choice's table of answers
        // shown again) checked as one reads as wrong, and showing the
        // correct answer in it took a right answer for a wrong one.
        if (!info->Object || !info->Kind.isEmpty())
            continue;
        // A place of an answer an earlier step settled shows that answer:
        // nothing in it is checked again.
        if (info->Settled) {
            info->Object->Finish(*info);
            continue;
        }
        const int code = ScoredCode(*info, CheckRecord(*info));
        // Graded on what could be judged, the rest named as left ungraded.
        if (code != zynNotCheckable && scoredInPart(*info->Object)) {
            NoteUngraded(*info->Object);
            LeaveUngraded(*info->Object);
        }
        // An answer that cannot be checked is left ungraded: neither marked
        // nor counted wrong, its correct answer (unknown) not shown.
        if (code == zynNotCheckable) {
            if (!scoredInPart(*info->Object))
                info->Object->Score = 0;
            NoteUngraded(*info->Object);
            LeaveUngraded(*info->Object);
            continue;
        }
        // A written essay is for a person to grade: not wrong.
        if (code != zynRight && code != zynNotGraded) {
            wrong = true;
            if (!hinting)
                info->Object->ShowCorrectAnswer(*info);
            if (problem)
                problem->NoteWrongAnswer();
        }
        info->Object->Finish(*info);
    }
    // The question's last try, wrong where no hint is offered, is scored
    // as it was when it was played.
    if (wrong && !hinting && problem)
        problem->ChargeUnhintedQuestion();
}

int TZynObjectManager::StepMaxTries() const
{
    int most = 0;
    for (TZynControlInfo *info : gradedRecords(*this))
        most = std::max(most, info->Object->GetMaxTries());
    return most;
}

void TZynObjectManager::GradeAllComplete()
{
    if (TZynProblem *problem = GetProblem())
        problem->StartGrading();
    GradeAll();
}

void TZynObjectManager::StoreResponses()
{
    for (TZynControlInfo *info : gradedRecords(*this))
        info->Object->StoreResponse(*info);
}

void TZynObjectManager::ClearResponses()
{
    ForgetChecks();
    for (TZynControlInfo *info : gradedRecords(*this))
        info->Object->ClearResponse(*info);
}

void TZynObjectManager::ClearMarksAll()
{
    ForgetChecks();
    // An answer an earlier step settled keeps its marks.
    for (int i = 0; i < GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = GetControlInfo(i); info->Object && !info->Settled)
            info->Object->ClearMarks(*info);
}

void TZynObjectManager::FinishInputs()
{
    lockGraded(*this, true);
}

void TZynObjectManager::FinishAllForNextStep()
{
    std::vector<std::unique_ptr<TZynControlInfo>> &saved = MakeSavedSocraticInfos();
    const std::vector<TZynControlInfo *> graded = gradedRecords(*this);
    // A hint chosen at a step of a hint's chain, which asks nothing, leaves
    // the question's answers kept: the chain may still lead back to it.
    if (graded.empty())
        return;
    saved.clear();
    const bool socratic = isSocratic(GetProblem());
    for (TZynControlInfo *info : graded) {
        info->Object->FinishForNextStep(*info);
        if (socratic)
            saved.push_back(info->Copy());
    }
}


void TZynObjectManager::RestoreSocratic()
{
    TZynProblem *problem = GetProblem();
    std::vector<std::unique_ptr<TZynControlInfo>> *saved = SavedSocraticInfos();
    if (saved && !saved->empty()) {
        std::vector<std::unique_ptr<TZynControlInfo>> copies;
        for (const auto &info : *saved)
            copies.push_back(info->Copy());
        saved->clear();
        FControlInfos.clear();
        for (auto &copy : copies)
            AddControlInfo(std::move(copy));
        if (problem) {
            problem->WaitForInput();
            if (problem->Run().CurrentStep)
                problem->Run().CurrentStep->HasInput = true;
        }
    }
    // The problem unlocks its inputs: a fresh count of tries, the answers kept.
    if (problem)
        problem->ResetTries();
    ClearMarksAll();
    if (problem)
        problem->DoChange();
}

namespace {

// The graded inputs of a page by the part they play in its instruction.
struct InstructionInputs {
    int Fields = 0, Choices = 0, Essays = 0, Graded = 0;
    // The keys the answers name, each once, in page order.
    QStringList Keys;
    TZynControlInfo *XYCursor = nullptr, *LineCursor = nullptr;
    std::vector<TZynControlInfo *> Graphers;
    std::vector<TZynNamedObject *> Tables;
    bool TestMode = false;

    InstructionInputs(const TZynObjectManager &Manager, const TZynProblem *Problem)
        : TestMode(Problem && Problem->TestMode)
    {
        for (TZynControlInfo *info : gradedRecords(Manager)) {
            TZynNamedObject *object = info->Object;
            ++Graded;
            if (const QString keys = object->StatusKeys(); !keys.isEmpty() && !Keys.contains(keys))
                Keys.append(keys);
            switch (object->AnswerRole()) {
            case TZynAnswerRole::Field: ++Fields; break;
            case TZynAnswerRole::Choice: ++Choices; break;
            case TZynAnswerRole::XYCursor: XYCursor = info; break;
            case TZynAnswerRole::LineCursor: LineCursor = info; break;
            case TZynAnswerRole::Grapher: Graphers.push_back(info); break;
            case TZynAnswerRole::Essay: ++Essays; break;
            case TZynAnswerRole::AccountingTable: Tables.push_back(object); break;
            case TZynAnswerRole::None: break;
            }
        }
    }
    bool Answers() const { return Fields > 0 || Choices > 0; }
    // The grapher the instruction speaks of: the last on the page.
    TZynControlInfo *Grapher() const { return Graphers.empty() ? nullptr : Graphers.back(); }
    // The cursor or grapher whose own words are the instruction: none when
    // a cursor shares the page with fields or choices. In test mode the
    // cursors come first.
    TZynControlInfo *Worded() const
    {
        if ((XYCursor || LineCursor) && Answers())
            return nullptr;
        TZynControlInfo *const grapher = Grapher();
        return TestMode ? (XYCursor ? XYCursor : LineCursor ? LineCursor : grapher)
                        : (grapher ? grapher : XYCursor ? XYCursor : LineCursor);
    }
};

} // namespace

QString TZynObjectManager::GetInstructionText()
{
    const InstructionInputs inputs(*this, GetProblem());
    const bool testMode = inputs.TestMode;
    // Outside test mode each sentence ends by pointing at the check button.
    const QString end = testMode ? QStringLiteral(".") : QStringLiteral(", then click Check Answer.");
    // Beside fields and choices the arrow keys are offered while they move
    // the point (its graph holds the keys); elsewhere on the page the line
    // speaks of the answers and the keys that go on from them.
    const auto arrowsMove = [](TZynControlInfo *Cursor) { return Cursor && Cursor->Object->ArrowKeysMove(*Cursor); };
    if (inputs.Answers() && (arrowsMove(inputs.XYCursor) || arrowsMove(inputs.LineCursor)))
        return QStringLiteral("Use the arrow keys to plot your point. ")
            + (testMode && !inputs.XYCursor ? QStringLiteral("Then Enter your answers") : QStringLiteral("Enter your answers"))
            + end;
    if (TZynControlInfo *worded = inputs.Worded())
        return worded->Object->GetStatusText(*worded);
    const std::vector<TZynNamedObject *> &tables = inputs.Tables;
    const int fields = inputs.Fields, choices = inputs.Choices;
    if (!tables.empty())
        return tables.front()->GetAccountingTableInstructions(tables.size() == 1 ? nullptr : &tables);
    // A student in an answer field is told how the keys move on from it:
    // Enter goes to the next answer until every answer is given and then
    // checks (in a test it checks nothing: there only Ctrl+Tab is named),
    // Ctrl+Tab goes to the next answer. The line stays one short line.
    const auto next = [&](const char *What) {
        return (testMode ? QStringLiteral(" (Ctrl+Tab: next %1)") : QStringLiteral(" (Enter or Ctrl+Tab: next %1)"))
            .arg(QLatin1String(What));
    };
    if (fields == 1 && choices == 0 && inputs.Graded == 1)
        return testMode ? QStringLiteral("Enter any number or expression in the edit field.")
                        : QStringLiteral("Enter any number or expression in the edit field, then press Enter or click "
                                         "Check Answer.");
    if (fields == 1 && choices == 0)
        return QStringLiteral("Enter any number or expression in the edit field") + next("answer") + end;
    // Enter in the last field checks once every field holds an answer.
    if (fields >= 2 && choices == 0 && inputs.Graded == fields)
        return QStringLiteral("Enter any number or expression in each of the edit fields") + next("field")
            + (testMode ? end : QStringLiteral(", then press Enter or click Check Answer."));
    if (fields >= 2 && choices == 0)
        return QStringLiteral("Enter any number or expression in each of the edit fields") + next("field") + end;
    // Where there is no field the answers' own keys are named: those of
    // their kind when all are of one, and Ctrl+Tab between several. One
    // choice alone is checked by Enter as one field alone is.
    QStringList keys;
    if (fields == 0 && inputs.Keys.size() == 1)
        keys = inputs.Keys;
    if (fields == 0 && inputs.Graded > 1)
        keys.append(QStringLiteral("Ctrl+Tab: next answer"));
    const QString named = keys.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keys.join(QStringLiteral("; ")));
    if (fields == 0 && choices > 0)
        return QStringLiteral("Click to select your answer") + named
            + (!testMode && inputs.Graded == 1 ? QStringLiteral(", then press Enter or click Check Answer.") : end);
    if (testMode && inputs.Essays == 1)
        return QStringLiteral("Enter your answer in the form of an essay") + named + QStringLiteral(".");
    return QStringLiteral("Enter your answers") + (fields > 0 ? next("answer") : named) + end;
}

QWidget *TZynObjectManager::GetInstructionControl()
{
    const InstructionInputs inputs(*this, GetProblem());
    // Beside fields and choices the instruction's arrow keys are the
    // cursor's.
    TZynControlInfo *keyed = inputs.Worded();
    if (!keyed && inputs.Answers())
        keyed = inputs.XYCursor ? inputs.XYCursor : inputs.LineCursor;
    if (!keyed)
        return nullptr;
    if (keyed != inputs.Grapher())
        return keyed->CanFocus() ? keyed->Object->GetFocusControl(*keyed) : nullptr;
    // Of several drawings, the first that can take the keys.
    for (TZynControlInfo *info : inputs.Graphers)
        if (QWidget *control = info->CanFocus() ? info->Object->GetFocusControl(*info) : nullptr)
            return control;
    return nullptr;
}
