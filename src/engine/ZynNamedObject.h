// The base of every problem object: answer fields, variables, multiple
// choices, graphs, figures, popup steps... Each child element of a problem's
// "objects" section becomes one named object, made through the registry of
// object kinds (ZynObjectRegistry.h) from the element's name and owned by the
// manager's object holder.
//
// The base holds what every object shares (name, comments, type name, points,
// score, shared-with-exercise state, problem) and declares the virtual
// operations through which the engine drives an object without knowing its
// kind: reading and writing its element, evaluation, its on-page controls,
// answer checking and feedback, review data, properties read through
// references ("S1.output"), renaming and printing. The base behaviour of each
// operation is that of a kind that does not override it.
//
// Names: unique among the objects of one problem ignoring case, and when not
// empty a valid identifier (a letter or "_", then letters, digits or "_"). An
// object without a name cannot be found by name.
#pragma once

#include "engine/ZynObjectAccess.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;
class QImage;
class QWidget;
class RichControlItem;
class TZynAuthorData;
class TZynControlInfo;
class TZynObjectHolder;
class TZynObjectManager;
class TZynProblem;
class Variant;
class XmlNode;
struct TZynObjectKind;
struct XmlParseIssue;

// Result codes of CheckAnswer.
enum TZynCheckResult : int {
    zynRight = 0,            // right
    zynNothingEntered = 1,   // nothing entered
    zynIncomplete = 2,       // empty boxes remain
    zynUnreadable = 3,       // cannot be read (mismatched parentheses)
    zynWrongForm = 4,        // equal to a correct answer, not in the required form
    zynWrong = 5,            // wrong
    zynWrongExplained = 6,   // wrong, explained in the record's check text
    zynWrongDefault = 7,     // wrong, explained by the default wrong message or the check text
    zynNotGraded = 8,        // not machine-graded (essay)
    zynNotCheckable = 9,     // the correct answer cannot be worked out (a solution that cannot be read)
};

// The part an object plays among the answers of a step: the status line's
// instruction counts and orders the inputs by it, and the final feedback of
// a step depends on it.
enum class TZynAnswerRole {
    None,            // no part of its own in the instruction
    Field,           // an answer field
    Choice,          // a multiple choice
    XYCursor,        // a point plotted on a graph with the arrow keys
    LineCursor,      // a point plotted on a number line
    Grapher,         // a drawing on a graph (its answer is a picture)
    Essay,           // an essay, graded by a person
    AccountingTable, // an accounting table
};

// What the engine asks of a kind without looking at its class: a kind's
// class answers through its own overrides, a kind registered without one
// through these (see TZynObjectKind).
struct TZynKindTraits {
    TZynAnswerRole Role = TZynAnswerRole::None;
    // Locked with the graded answers once they are final (a detour link).
    bool LocksWithAnswers = false;
    // The control is bound to its view again after each layout (graphers and
    // cursors draw over the text).
    bool RebindsAfterLayout = false;
};

class TZynNamedObject {
public:
    // An empty, unnamed object; Owner is the holder that will own it (null for
    // a temporary object outside any problem).
    explicit TZynNamedObject(TZynObjectHolder *Owner);
    // Destroys the controls the object made.
    virtual ~TZynNamedObject();
    TZynNamedObject(const TZynNamedObject &) = delete;
    TZynNamedObject &operator=(const TZynNamedObject &) = delete;

    // --- Fields ------------------------------------------------------------
    // The "comments" attribute.
    QString Comments;
    // The element name of the kind, set by each kind's constructor.
    QString TypeName;
    // Shared with the exercise when a guided solution imports it ("common").
    bool Common = false;
    // Name of the exercise object this one was imported from (empty otherwise).
    QString ExerciseName;
    // The "points" attribute; 0 = not set.
    int Points = 0;
    // Points earned at the last check.
    double Score = 0;
    // Lines reported while the object read a document of its own
    // (LoadFromStream); nothing before the first such load.
    const std::optional<QStringList> &Messages() const { return FMessages; }

    TZynProblem *Problem() const { return FProblem; }
    TZynObjectHolder *Owner() const { return FOwner; }
    // The registry's entry the object was made by (null for one made outside the
    // object manager).
    const TZynObjectKind *Kind() const { return FKind; }
    void SetKind(const TZynObjectKind *Kind) { FKind = Kind; }
    // The name of the object's element: TypeName, except for kinds written
    // under another name (the figure).
    virtual QString ElementName() const { return TypeName; }

    // --- Name ---------------------------------------------------------------
    const QString &Name() const { return FName; }
    // Raises "'%s' is not a valid component name" for a name that is not an
    // identifier and "A component named %s already exists" for the name of
    // another object of the holder; the old name then stays. When the text of
    // the name changed (also only in case) and the old name was not empty, the
    // problem renames the references to the object.
    void SetName(const QString &NewName);
    static bool IsValidName(const QString &Name);

    // --- Non-virtual operations --------------------------------------------
    // Points when set (above 0), else GetDefaultPoints.
    int GetPoints();
    // Tries by the problem's type: exercise 3, guided solution 2, sample
    // problem 3, socratic exercise 2 (3 without a problem).
    int GetDefaultMaxTries() const;
    TZynObjectManager *GetObjectManager() const;
    // CreateControl, and the object owns the control it made. The control
    // is named after the object ("S1", or "S1.output" for a face of it) and
    // carries the object's element name in the property ControlKindProperty.
    static constexpr const char *ControlKindProperty = "zynObjectKind";
    QWidget *CreateControlFor(QWidget *View, const QStringList &Params, const QString &Kind);
    // The object as an XML document of its own whose root is its element.
    void SaveToStream(QIODevice &Stream);
    // Clear, then the document read as the object's element. A root of another
    // name adds "[Error] Root element is not a <type>" to Messages and raises
    // TZynParseException; the parser's issues are reported by DoValidationError.
    void LoadFromStream(QIODevice &Stream);
    // Copies an object of the same kind through its element; an object of
    // another kind changes nothing. Takes the source's problem when it has none.
    void Assign(TZynNamedObject &Source);
    // Whether the object's answer is settled: a step finished it (answered
    // right, or its last try used), so that each of its live places shows
    // that answer and takes none, in the step that settled it and in every
    // later one. One rule for every kind: the manager marks the places it
    // makes then as settled, and each kind locks its places by it. A preview
    // or a printout shows the places as they stand.
    bool IsSettled();

    // --- Virtual operations ------------------------------------------------
    // Whether Assign takes Source: an object of the same class and type name.
    virtual bool CanAssignFrom(const TZynNamedObject &Source) const;
    // How variable expansion treats references to the object.
    virtual TZynReferenceKind ReferenceKind() const { return TZynReferenceKind::Other; }
    // For the answer language: 1 for an answer field checked as text, 2 for
    // any other answer field, 0 for every other kind.
    virtual uint8_t AnswerFieldKind() const { return 0; }

    // The kind's traits (the base: those its registry entry gives, none
    // without one).
    virtual TZynAnswerRole AnswerRole() const;
    virtual bool LocksWithAnswers() const;
    virtual bool RebindsAfterLayout() const;
    // The status-line instruction of an input that words its own (the graph
    // cursors and the grapher) for its record; empty for the others.
    virtual QString GetStatusText(TZynControlInfo &Info) { return {}; }
    // The keys that answer in this input, as the status line names them
    // ("arrow keys: pick"); empty where the line has its own words for them
    // (a field) or there are none.
    virtual QString StatusKeys() const { return {}; }
    // Whether the arrow keys move this input's answer now (a cursor whose
    // graph holds the keys); false for the inputs the arrows do not move.
    virtual bool ArrowKeysMove(TZynControlInfo &Info) { return false; }
    // An accounting table's instruction for itself alone (List null) or for
    // the tables of List; empty for the others.
    virtual QString GetAccountingTableInstructions(const std::vector<TZynNamedObject *> *List) { return {}; }
    // The values of other objects changed: an object whose value follows
    // them at once forgets it (an array).
    virtual void Recalc() {}

    // The final feedback's account of the answer when the object is the
    // step's only graded input and words it itself (a drawing shows the
    // correct and the student's picture side by side), with the popup's
    // width in characters; empty for the others.
    virtual QString GetOwnFinalFeedback(int &Width) { return {}; }
    // The graph control on which the object lets the student draw now, or
    // none (the host binds its graph palette to it).
    virtual QWidget *GetActiveGraphControl() { return nullptr; }
    // The object gave the final feedback that the answer is still not correct.
    virtual bool ShowFinalWrongMessage() { return false; }
    // The text that stands for the object's value in texts: "~" + Name.
    virtual QString GetValueText();
    // The XML parser's issues during LoadFromStream: "[Validate Error] " with
    // the message, then the source text, into Messages.
    virtual void DoValidationError(const XmlParseIssue &Error);
    virtual void SetProblem(TZynProblem *Problem);
    // Rich-text markup showing the correct answer / the student's answer.
    virtual QString GetOutputMarkup() { return {}; }
    virtual QString GetResponseMarkup() { return {}; }
    // A step got a new name.
    virtual void RenameStepReferences(const QString &OldName, const QString &NewName) {}
    virtual bool IsCorrect() { return true; }
    virtual bool IsFinished() { return false; }
    // Forget drawn values so that they are drawn again.
    virtual void ResetRandom() {}
    // A variable whose value is drawn at random (the problem is algorithmic).
    virtual bool IsRandom() const { return false; }
    // The number of preset initial values (variables have them).
    virtual int GetInitialValueCount() const { return 0; }
    virtual int GetDefaultPoints() { return 1; }
    // Reads "comments", "common" and "points"; kinds read theirs after.
    virtual void LoadFromXML(const XmlNode &Element);
    // Writes "comments" (carriage returns removed, trimmed, when not empty),
    // "common" ("1" when set) and "points" (when not 0); kinds write theirs after.
    virtual void SaveToXML(XmlNode &Element);
    // A line or a block of the older figure description.
    virtual void LoadFromText(const QString &Text) {}
    virtual void LoadFromLines(const QStringList &Lines, int Start) {}
    // Lays out the rich-text item of one of the object's controls in its
    // view: UpdateControl, then the item is shifted by the shift it gives,
    // in pixels.
    virtual void SetupItem(QWidget *View, RichControlItem &Item);
    // Refreshes a placed control; Shift is the vertical shift of its item.
    virtual void UpdateControl(QWidget *View, QWidget *Control, int &Shift) { Shift = 0; }
    // Puts the object's entries into the problem's meta data.
    virtual void UpdateMeta() {}
    // Computes the values from the expressions; errors go to the manager's
    // evaluation rounds.
    virtual void Evaluate() {}
    // As Evaluate, except that a failure that recurs unchanged in every round
    // may be given back (false, with its message, as a TarnwellError of that
    // message would have been) instead of raised.
    virtual bool TryEvaluate(QString &Failure)
    {
        Evaluate();
        return true;
    }
    // Forgets computed values (fixed ones stay).
    virtual void ClearValue() {}
    // Drops the content before a load.
    virtual void Clear() {}
    // Back to the unanswered state.
    virtual void Reset() {}
    // Unlocks for a new attempt when the problem is displayed again.
    virtual void ResetAttempt() {}
    // The on-page control for a face (empty kind: the live input, "output",
    // "response"); Params are the control's name=value lines. None in the base.
    virtual QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) { return nullptr; }
    virtual int GetMaxTries() { return GetDefaultMaxTries(); }
    virtual bool IsGraded(TZynControlInfo &Info) { return false; }
    virtual bool IsEmpty(TZynControlInfo &Info) { return true; }
    // Checks the response; sets Score and may set the record's check text.
    virtual int CheckAnswer(TZynControlInfo &Info) { return zynRight; }
    virtual void StoreResponse(TZynControlInfo &Info) {}
    // The record's answer as the review data would keep it, taken from the
    // control first (StoreResponse), as text: two checks of the same value
    // are checks of the same answer, whatever the control reported between
    // them (a selection, the focus).
    virtual QString ReviewValue(TZynControlInfo &Info);
    virtual void ShowCorrectAnswer(TZynControlInfo &Info) {}
    virtual void ClearResponse(TZynControlInfo &Info) {}
    virtual void ClearMarks(TZynControlInfo &Info) { ClearResponse(Info); }
    virtual void RefreshControl(TZynControlInfo &Info) {}
    // Shows the object's own wrong message (modal when Final); Result is the
    // popup's result. True when one was shown.
    virtual bool ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result)
    {
        Result = 0;
        return false;
    }
    virtual bool ShowDefaultWrongMessage(TZynControlInfo &Info, bool Final, int &Result)
    {
        Result = 0;
        return false;
    }
    // Shows the first of the object's own wrong messages that applies, for an
    // answer equal to a correct one in the wrong form or explained by the
    // check (the default wrong message is not among them). True when one was
    // shown; Result is the popup's result.
    virtual bool ShowOwnWrongMessage(bool Final, int &Result)
    {
        Result = 0;
        return false;
    }
    virtual bool ShowRightMessage(TZynControlInfo &Info) { return false; }
    // Closes the popups the record's control opened (before the problem is
    // displayed again).
    virtual void ClosePopups(TZynControlInfo &Info) {}
    // Locks the control after the final check.
    virtual void Finish(TZynControlInfo &Info) {}
    // A common object takes over state of the exercise problem.
    virtual void ImportExercise(TZynProblem *Exercise) {}
    // Appends the object's review-data element to Parent and returns it, or
    // returns a null node when the object has none. The manager names it.
    virtual XmlNode SaveReviewData(XmlNode &Parent);
    virtual void LoadReviewData(const XmlNode &Element) {}
    // An object got a new name.
    virtual void RenameObjectReferences(const QString &OldName, const QString &NewName) {}
    // True only for the empty name.
    virtual bool HasProperty(const QString &Name) { return Name.isEmpty(); }
    // The empty name: GetValueText as a string; any other raises "%s is not a
    // property of object %s.".
    virtual Variant GetProperty(const QString &Name);
    virtual QString GetPropertyText(const QString &Name);
    virtual Variant GetPropertyVariant(const QString &Name);
    // The record's control.
    virtual QWidget *GetFocusControl(TZynControlInfo &Info);
    // Help the keys reach on their way between the answers (a popup
    // step's button): Ctrl+Tab stops there. None for most kinds.
    virtual QWidget *GetHelpKeysControl(TZynControlInfo &Info) { return nullptr; }
    // Where the input marker points inside the control: half its height.
    virtual void GetFocusOffset(QWidget *Control, int &Y, bool &Known);
    // The object only shows values and takes no answer.
    virtual bool IsOutputObject() { return false; }
    // Shown through a collection, the collection's control stays enabled
    // (an XY graph takes input there); every other kind is shown disabled.
    virtual bool StaysEnabledInCollection() const { return false; }
    // A picture of the record's control for printing (null without a control).
    virtual QImage CreatePrintImage(TZynControlInfo &Info);
    virtual void FinishForNextStep(TZynControlInfo &Info) { Finish(Info); }
    virtual void AddTexts(QStringList &List) {}
    // Lists what the object reads of its author's text to grade and show
    // its answers (expressions, indices, names), for the load to try once.
    virtual void ListAuthorData(TZynAuthorData &Data) {}
    // Lists "maxtries" and "points" as written: a count that is no whole
    // number, or is less than 0, is told and taken as not given.
    void ListCountAuthorData(TZynAuthorData &Data);
    // The load found author data the object reads (a solution, a condition
    // of its messages) that cannot be used, and told the author: an answer
    // the object would call wrong is left unjudged instead, as the wrong
    // verdict may be the author's slip.
    void SetAuthorDataFailed() { FAuthorDataFailed = true; }
    bool AuthorDataFailed() const { return FAuthorDataFailed; }
    // The last check that could not judge the answer found its correct
    // answer written readably but without a value (the student is told it
    // "cannot be worked out" rather than "cannot be read").
    bool CorrectAnswerUnworkable() const { return FUnworkable; }
    // And it was the tolerance the answer is compared with that had none.
    bool ToleranceUnworkable() const { return FToleranceUnworkable; }
    // Or its correct answer lay where the student cannot put one (a
    // cursor's point cannot reach it).
    bool CorrectAnswerUnreachable() const { return FUnreachable; }
    // No answer the student could give can be judged (the right one cannot
    // be worked out at all): a blank is left ungraded as an answer is.
    virtual bool NoAnswerCheckable() const { return false; }
    // Something can be given to the live control. False where the author's
    // slip (told at load) left it nothing to take: a cursor whose graph is
    // not there, a question without answers, a fill-in without choices.
    // Such an answer is not waited for before a check and, left blank, is
    // left ungraded and out of the score.
    virtual bool TakesAnswer() const { return true; }
    // The points this object's live controls added to the problem's total
    // of answer points since the problem was last shown.
    int PointsInTotal() const { return FPointsInTotal; }
    void SetPointsInTotal(int N) { FPointsInTotal = N; }

    // Raises the base's error for a property the object does not have.
    [[noreturn]] void RaiseNotAProperty(const QString &Name) const;

protected:
    // "points" and "maxtries" as written (a trailing "%" of a kind that
    // takes one left out).
    QString FPointsText, FMaxTriesText;
    // The result for an answer whose judging needs author data that cannot
    // be worked out: Why goes to the problem's debug log, not to the
    // student. Unworkable: the correct answer reads, but has no value for
    // the values drawn (a division by zero); Tolerance: that of the
    // tolerance it is compared with. Unreachable: no answer the student
    // can give reaches the correct one.
    int NotCheckable(const QString &Why, bool Unworkable = false, bool Tolerance = false, bool Unreachable = false);

    // Adds a line to Messages (making the list when there is none yet) and
    // to the problem's message list, where the author sees it.
    void AddMessage(const QString &Line);
    // Drops Messages (nothing read yet).
    void ClearMessages() { FMessages.reset(); }
    // The base attributes as SaveToXML writes them, in order.
    QList<QPair<QString, QString>> BaseAttributes() const;

private:
    friend class TZynObjectHolder;
    QString FName;
    TZynObjectHolder *FOwner = nullptr;
    TZynProblem *FProblem = nullptr;
    const TZynObjectKind *FKind = nullptr;
    bool FAuthorDataFailed = false;
    bool FUnworkable = false;
    bool FToleranceUnworkable = false;
    bool FUnreachable = false;
    int FPointsInTotal = 0;
    std::optional<QStringList> FMessages;
    std::vector<QPointer<QWidget>> FControls;
};
