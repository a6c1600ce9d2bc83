// The "objects" section of a problem document: the registry of the problem's
// named objects. It owns every object through its holder, makes objects from
// their element names (through the registry of kinds) and writes them back,
// creates objects of a kind under automatic names, copies objects and imports
// those of an exercise, finds objects by name, answers property references for
// the answer language and the problem's services, runs the evaluation rounds
// that give the objects their values, drives the per-object review data, and
// keeps the records of the object controls placed in rich text.
#pragma once

#include "engine/ZynElement.h"
#include "engine/ZynObjectAccess.h"
#include "engine/ZynProblemTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QObject;
class QWidget;
class RichControlItem;
class RichView;
class TZynControlInfo;
class TZynNamedObject;
class TZynObjectHolder;
class TZynStep;
class Variant;
struct TZynObjectKind;

// One choice of a variable group for the current evaluation: the variables of
// a group use the same chosen index.
struct TZynGroupInfo {
    QString GroupId;
    int Index = 0;
    int Count = 0;
};

class TZynObjectManager : public TZynElement, public TZynObjectAccess {
public:
    explicit TZynObjectManager(TZynElement *Owner);
    ~TZynObjectManager() override;

    // --- Element operations -------------------------------------------------
    // Drops the control records, the saved socratic records and the groups,
    // then resets every object.
    void Reset() override;
    // Every child element whose name is a kind becomes an object
    // (in document order); other elements and nodes are skipped. An object
    // that fails to take its name or to read its element is reported as
    // "[Warning] " + the message and left out.
    void LoadFromXML(const XmlNode &Element) override;
    // Every object as a child element named as its kind, "name" first.
    void SaveToXML(XmlNode &Element) override;
    // Every common object takes over state of the exercise; a failure is
    // logged and the others go on.
    void ImportExercise(TZynProblem *Exercise) override;
    // Every object renames its references to the object OldName.
    void RenameObject(const QString &OldName, const QString &NewName) override;
    // A step was renamed: every object renames it in its messages.
    void RenameReferences(const QString &OldName, const QString &NewName) override;
    // RefreshControl for every record that has an object, each record of the
    // list as it was at the start once (refreshing may re-create controls).
    void Refresh() override;

    // --- Objects -------------------------------------------------------------
    TZynObjectHolder &Holder() const { return *FHolder; }
    int GetObjectCount() const;
    TZynNamedObject *GetObject(int Index) const;
    // The object named as the text before the first "." (the whole text when
    // it starts with "."), ignoring case; null when none.
    TZynNamedObject *FindObject(const QString &Name) const;
    // Creation by kind: a new object of the kind named ElementName, with the
    // manager's problem, named Name or, when Name is empty, automatically;
    // placed before Before or at the end. Raises for a kind without creation
    // by kind and when the name is refused (the object is then not kept).
    TZynNamedObject *CreateObjectByKind(const QString &ElementName, const QString &Name = {},
                                        TZynNamedObject *Before = nullptr);
    TZynNamedObject *CreateObjectByKind(const TZynObjectKind &Kind, const QString &Name = {},
                                        TZynNamedObject *Before = nullptr);
    // A copy of the named object under an automatic name at the end; null for a
    // missing object and for kinds that are not copied.
    TZynNamedObject *CopyObject(const QString &Name);
    // Prefix + the smallest number from 1 that no object uses.
    QString MakeUniqueName(const QString &Prefix) const;
    // The copy of an object of the exercise problem, named after it with
    // "_EX_" and a number, common, remembering the exercise name; null without
    // a source and for kinds that are not imported.
    TZynNamedObject *ImportExerciseObject(TZynNamedObject *Source);

    double GetEarnedPoints() const override;
    bool HasEssay() const;
    bool HasAccountingTable() const;
    // The object of the first control record that shows an essay.
    TZynNamedObject *GetFirstEssay() const;
    // The graph control the student draws on now: that of the first record
    // whose object lets the student draw; null when none does.
    QWidget *GetActiveGraphControl() const;
    void UpdateMetaAll() override;
    // A multiple choice was clicked.
    void NotifyChoiceClick(TZynNamedObject *Choice, QWidget *Control);
    // The print picture of a placed control (null when it has no record).
    QImage CreatePrintImageFor(QWidget *Control);

    // --- Values and properties ----------------------------------------------
    // Empties the groups, then every object forgets its computed values.
    void ClearValues();
    void ResetRandoms();
    // Empties the saved socratic records; every object unlocks for a new attempt.
    void ResetAttempts();
    // Objects whose values follow the variables compute them again (Recalc).
    void RecalcArrays();
    // The evaluation rounds: every object evaluates, in order; a round in which
    // some object failed forgets all values and starts again, up to
    // MaxEvaluationRounds rounds, after which the failures of the last round
    // are logged, one line per failing object. A fatal constraint error ends
    // the rounds at once; its round's failures are logged too.
    void EvaluateVariables();
    static constexpr int MaxEvaluationRounds = 50;
    // An object whose value could not be drawn, and why.
    struct TDrawFailure {
        TZynNamedObject *Object;
        QString Why;
    };
    // The rounds of EvaluateVariables over the objects Which takes (all
    // without it), at most Rounds of them: Broken gets the objects whose constraints can never be
    // evaluated, Failed the failures of the last round when no round drew
    // every value.
    void DrawValues(const std::function<bool(const TZynNamedObject &)> &Which, int Rounds,
                    std::vector<TDrawFailure> &Broken, std::vector<TDrawFailure> &Failed);
    // The variables drawn once as the problem will draw them, on a generator
    // of their own, then forgotten: those that cannot be drawn, with why.
    // WhileDrawn runs while the drawn values stand, when every variable was
    // drawn.
    // The problem's generator and its choice of initial values are left as
    // they were.
    // In at most MaxTrialRounds rounds; a problem of more than
    // MaxTrialVariables variables is not tried (none).
    std::optional<std::vector<TDrawFailure>> TrialDraw(const std::function<void()> &WhileDrawn = {});
    static constexpr int MaxTrialRounds = 10;
    static constexpr int MaxTrialVariables = 100;

    TZynGroupInfo *FindGroup(const QString &Id) const;
    void AddGroup(const TZynGroupInfo &Group);

    // A property reference: an object name, optionally "." and a property.
    // A missing object raises "Variable <%s> does not exist.". Unless Raw, the
    // value of a math variable is turned into equation markup.
    Variant GetReferenceValue(const QString &Reference, bool Raw);
    Variant GetReferenceVariant(const QString &Reference);
    QString GetReferenceText(const QString &Reference);

    // --- Review data --------------------------------------------------------
    // Each object's element, named, appended to Parent in object order. An
    // object whose writer fails is logged and left out.
    void SaveReviewData(XmlNode &Parent);
    // Forgets computed values, then gives each child with a "name" to the
    // object of that name. An object whose reader fails is logged; the others
    // go on.
    void LoadReviewData(const XmlNode &Element);

    // --- Control records -----------------------------------------------------
    int GetControlInfoCount() const { return int(FControlInfos.size()); }
    TZynControlInfo *GetControlInfo(int Index) const { return FControlInfos.at(std::size_t(Index)).get(); }
    TZynControlInfo *FindControlInfo(const QWidget *Control) const;
    // Appends a record; its control is watched so that the record goes when
    // the control is destroyed.
    TZynControlInfo *AddControlInfo(std::unique_ptr<TZynControlInfo> Info);
    // Copies of graded records kept while a socratic hint chain shows further
    // steps; null until first made.
    std::vector<std::unique_ptr<TZynControlInfo>> *SavedSocraticInfos() const { return FSavedSocratic.get(); }
    std::vector<std::unique_ptr<TZynControlInfo>> &MakeSavedSocraticInfos();
    // A question a hint's chain asks in turn (a sub-question): the records
    // kept for the question the hint was chosen at are set aside until the
    // chain leads back to it. TakeBackSocratic makes Question's records the
    // kept ones again (those set aside after it are dropped); false when
    // none of Question's are set aside.
    void SetAsideSocratic();
    bool TakeBackSocratic(const TZynStep *Question);
    // Forgets the control records (the controls stay where they are): when
    // the flow moves on, only the new step's controls take part.
    void ClearControlInfos();
    // Drops every record (in both lists) whose control is Control.
    void ControlDestroyed(QObject *Control);
    // No graded record is empty / some graded record holds an answer.
    bool AllAnswered() const;
    bool AnyAnswered() const override;

    // --- The step check (ZynStepCheck.cpp) -----------------------------------
    // Records are used in record order; a record is graded when its object
    // grades it. The problem has counted the try (Tries) before the check.
    //
    // Checks every graded record, shows the one feedback of this attempt
    // (an object's or the step's message, a built-in sentence, or the final
    // summary), locks the inputs after the final attempt and tells whether
    // the step is done. A student who asks for help from the feedback
    // (NeedHelpResult) leaves the step open: nothing is locked and the
    // step is not done; the detour itself starts later, from the host.
    bool CheckAnswers();
    // The step's final message, or "Sorry, your answer is not correct." with
    // the correct answers and the student's; the popup's result.
    int ShowFinalFeedback();
    // The first msgwrong message of the current step that applies, shown
    // (modal when Final); true when one was shown.
    bool ShowStepWrongMessage(bool Final, int &Result);
    // After a final wrong attempt: unless the student asked for help, every
    // graded record is locked, showing the correct answer where it was
    // wrong (not in socratic exercises). AllCorrect becomes false.
    void FinishAfterFeedback(int PopupResult);
    // The combined outcome of the graded records: 0 all right (or none), 1
    // nothing entered anywhere, 8 something not machine-graded, else 5.
    // Reads the outcome each graded record kept from its last check; only a
    // record that was never checked (or whose answer changed since) is
    // checked now.
    int GetCheckResult();
    // Some answer was checked and is not right (an essay and an answer that
    // cannot be checked are neither).
    bool AnyWrong();
    // Some answer cannot be read as a whole (an empty box of a template,
    // unmatched parentheses, an expression cut short, a cell that is no
    // number): no answer to judge yet.
    bool AnyUnread();
    // Checks one record and keeps the outcome on it, for the answer whose
    // review value is Value (nothing: reused by none).
    int CheckRecord(TZynControlInfo &Info, std::optional<QString> Value = {});
    // Forgets the kept outcomes and the answers the student last checked (the
    // inputs were reset or unlocked for new tries).
    void ForgetChecks();
    // Some record is graded and the student's last check looked at every
    // graded answer with the review value it has now: checking again would
    // tell nothing new.
    bool CheckedUnchanged();
    // A step reopened with tries used: what its kept answers were judged
    // stands (each answer's score). When they are the ones the last try
    // judged (Checked), checking them again unchanged uses no try, as before
    // the player was closed.
    void JudgeKeptAnswers(bool Checked);
    // The answers of the graded records the student last checked: each
    // record's object, its place among that object's records, and the
    // answer checked.
    std::vector<TZynCheckedAnswer> CheckedAnswers() const;
    // The step shown again with new records (the student came back to a
    // homework item): what was checked on its places is still what was
    // checked.
    void KeepCheckedAnswers(const std::vector<TZynCheckedAnswer> &Checked);
    // What a check of unchanged answers says when its first feedback is
    // gone (the step was reopened): the built-in line the step's wrong
    // answers get, beside the page.
    void ShowTryAgainBeside();
    // The last CheckAnswers met an answer it cannot judge (its correct
    // answer cannot be worked out) and the other answers were right: the
    // step is done without it, and the check costs no try.
    bool NotCheckable() const { return FNotCheckable; }
    // The last CheckAnswers refused the answers before judging them (a box
    // left empty, an empty answer, unmatched parentheses): the student was
    // told, the check decided nothing and costs no try.
    bool Refused() const { return FRefused; }
    // Checks and locks every control without feedback (review and tests);
    // an answer that cannot be checked is left as it is, ungraded.
    void GradeAll();
    // The most tries a graded input of the step allows (0 with none).
    int StepMaxTries() const;
    // The objects whose answers the last GradeAll or GetCheckResult could
    // not check, and the points they are worth.
    const QStringList &Ungraded() const { return FUngraded; }
    // Those of them whose correct answer reads but cannot be worked out.
    const QStringList &UngradedUnworkable() const { return FUngradedUnworkable; }
    // Those of them whose correct answer is out of reach of their input.
    const QStringList &UngradedUnreachable() const { return FUngradedUnreachable; }
    // The points of those objects that count in the problem's total.
    int UngradedPoints() const { return FUngradedPoints; }
    // AllCorrect set, then GradeAll.
    void GradeAllComplete();
    void StoreResponses();
    void ClearResponses();
    // Unlocks every record keeping the answers.
    void ClearMarksAll();
    // Locks every graded record as after its last try.
    void FinishInputs();
    // Locks the graded records for the next step of a socratic chain and
    // keeps copies of them (socratic exercises).
    void FinishAllForNextStep();
    // Brings the kept socratic records back for a new attempt, then the
    // problem unlocks its inputs.
    void RestoreSocratic();
    // The status-line instruction for the graded inputs of the page.
    QString GetInstructionText();
    // The control that takes the arrow keys the status line speaks of: the
    // focus control of the grapher or graph cursor whose own words the
    // status line shows, or of the cursor it tells to plot beside fields
    // and choices, when that control can take the focus; else none.
    QWidget *GetInstructionControl();

    // --- Controls in rich text (ZynObjectControls.cpp) ----------------------
    // The control of a control item in a view. Name is the item's name (when
    // empty, the "name" line of Data, quotes removed): an object name,
    // optionally "." and a kind ("output", "response"). Makes the object's
    // control and its record; a control that fails becomes an error label
    // (with a record); a missing object gives null outside preview (no
    // record) and a red "not found" label in preview. Importing an exercise
    // object sets Name to the copy's reference.
    QWidget *CreateObjectControl(RichView *View, QString &Name, const QString &Data);
    // The data text written for a control: CR LF "width=" and CR LF
    // "height=" lines for the sizes its record holds.
    QString ControlToText(QWidget *Control) const;
    // Binds the controls of a view's items (or only Control) to their objects:
    // an error label whose object now exists is replaced by the real control,
    // and each object lays its item out (SetupItem, errors ignored). A given
    // control that no item holds is refreshed by its object instead.
    void BindControl(RichView *View, QWidget *Control);
    // The item of View (table cells included) that holds Control, or none.
    static RichControlItem *FindControlItem(RichView &View, const QWidget *Control);
    // BindControl again for the placed controls whose objects ask for it
    // after a layout (graphers and cursors).
    void RebindCursorControls();
    // Every placed object closes the popups its control opened (a popup
    // step its click popup and rollover window).
    void CloseObjectPopups();
    // Focuses the control of the next graded record after Control's, round;
    // with HelpToo, or the help on the way (GetHelpKeysControl).
    void FocusNextInput(QWidget *Control, bool HelpToo = false);
    // The focused record's focus control and where its input marker points.
    void GetFocusInfo(QWidget *&Control, int &Y, bool &Known);
    QWidget *GetFocusedInputControl();
    // Splits a control reference: the kind is what follows the last "." of
    // the part after the last ":" or "\", the object name what precedes it.
    static void SplitControlReference(const QString &Reference, QString &Object, QString &Kind);

    // Set only while an object rename is passed to the objects.
    const QString &RenameOld() const { return FRenameOld; }
    const QString &RenameNew() const { return FRenameNew; }
    // Set only while a guided solution imports text of its exercise.
    TZynProblem *ExerciseProblem = nullptr;

    // --- What the problem's services ask (TZynObjectAccess) -----------------
    std::optional<QString> FindObjectName(const QString &Name) const override;
    TZynReferenceKind ReferenceKind(const QString &Object) const override;
    bool HasProperty(const QString &Object, const QString &Property) const override;
    std::optional<QString> GetPropertyText(const QString &Object, const QString &Property) override;
    QString GetVariableValueText(const QString &Object) override;
    // "figure" for a figure, else the type name.
    QStringList GetObjectKinds() const override;

private:
    // A record's check result as a score reads it: a blank answer that
    // nothing could have judged is left ungraded as well.
    static int ScoredCode(const TZynControlInfo &Info, int Code);
    // Object's answer could not be checked: listed once, with the points
    // it counts in the problem's total.
    void NoteUngraded(TZynNamedObject &Object);
    // Object's scored check outcome Code: noted ungraded when it left the
    // answer unjudged, or judged only in part.
    void NoteIfUngraded(TZynNamedObject &Object, int Code);

    std::unique_ptr<TZynObjectHolder> FHolder;
    std::vector<std::unique_ptr<TZynControlInfo>> FControlInfos;
    std::unique_ptr<std::vector<std::unique_ptr<TZynControlInfo>>> FSavedSocratic;
    std::vector<std::vector<std::unique_ptr<TZynControlInfo>>> FAsideSocratic;
    std::vector<std::unique_ptr<TZynGroupInfo>> FGroups;
    QString FRenameOld;
    QString FRenameNew;
    bool FNotCheckable = false;
    bool FRefused = false;
    QStringList FUngraded, FUngradedUnworkable, FUngradedUnreachable;
    int FUngradedPoints = 0;
    // The objects whose answers a step was done without (they could not be
    // judged): they stay ungraded once their step has locked them.
    QStringList FLeftUngraded;
    // FUngraded emptied, then holding FLeftUngraded.
    void StartUngraded();
    // Object's answer is locked unjudged: it stays ungraded (FLeftUngraded).
    void LeaveUngraded(const TZynNamedObject &Object);
};
