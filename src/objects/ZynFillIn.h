// The fill-in ("fillin"): a gap in a sentence that the student fills from a
// small drop-down list of choices (words, numbers or, with formulas on,
// typeset equations; "~" references are filled in). The choices are shown in
// document order or shuffled once; the object checks the choice of its
// control (ZynFillInControl.h) as right, no answer or wrong, shows the
// choice's own message, and keeps order and choice in review data.
#pragma once

#include "engine/ZynInputObject.h"

#include <memory>
#include <vector>

class TZynFillIn;
class TZynFillInControl;
class TZynMessage;
class TfrmResponseHint;

// The text of a response or output value; empty for none (Null).
QString FillInValueText(const Variant &Value);

// One choice of a fill-in.
class TZynFillInChoice {
public:
    TZynFillInChoice(TZynFillIn *Owner, const QString &Value);
    ~TZynFillInChoice();

    TZynFillIn *FOwner;
    // As written in the problem (may hold "~" references and markup).
    QString FValue;
    // Shown when this choice is given (wrong or right).
    std::unique_ptr<TZynMessage> FMessage;
};

class TZynFillIn : public TZynInputObject {
public:
    enum TAlign : int { alLeft = 0, alRight = 1, alCenter = 2 };

    explicit TZynFillIn(TZynObjectHolder *Owner);
    ~TZynFillIn() override;

    // --- Choices ----------------------------------------------------------------
    int GetChoiceCount() const { return int(FChoices.size()); }
    TZynFillInChoice &GetChoice(int Index) const { return *FChoices.at(std::size_t(Index)); }
    // Appends (Index < 0) or inserts a choice; the first choice is correct.
    TZynFillInChoice &AddChoice(const QString &Value, int Index = -1);
    // The values of another fill-in's choices, in place of these.
    void CopyChoicesFrom(const TZynFillIn &Source);
    // A negative index or one past the last choice makes the first correct.
    void SetCorrect(int Index);
    int Correct() const { return FCorrectChoice; }
    int Selection() const { return FSelection; }
    const std::vector<int> &Order() const { return FOrder; }
    bool Shuffle() const { return FShuffle; }
    bool Restored() const { return FRestored; }
    bool UseFormulas() const { return FUseFormulas; }
    bool InterpretFunctions() const { return FInterpretFunctions; }
    int Align() const { return FAlign; }

    // Draws the order (shuffled or the document's) unless it has one entry
    // per choice.
    void BuildOrder();
    // A choice's value with "~" references filled in, as shown.
    QString ChoiceText(int Index);
    // The look of the live control: white with the active border until
    // finished, then flat in the answered colour.
    void ApplyLook(TZynFillInControl &Control);
    // The control's choice changed.
    void ControlChanged(TZynFillInControl &Control);
    // A key typed in the control; true when it was taken.
    bool HandleKeyPress(TZynFillInControl &Control, int Key);
    // The hint that shows the student's answer (made on first use).
    TfrmResponseHint *GetResponseHint();

    // --- Named- and input-object operations ------------------------------------
    QString StatusKeys() const override { return QStringLiteral("Up or Down: choice, F4: list"); }
    void RenameStepReferences(const QString &OldName, const QString &NewName) override;
    void LoadFromXML(const XmlNode &Element) override;
    // The "correct" index.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void Evaluate() override { BuildOrder(); }
    void ClearValue() override;
    void Clear() override;
    void Reset() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    int GetMaxTries() override;
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override;
    int CheckAnswer(TZynControlInfo &Info) override;
    // A "correct" that names no choice: no pick, nor a blank, is graded.
    bool NoAnswerCheckable() const override { return FCorrectUnknown && !FChoices.empty(); }
    // Without choices nothing can be picked.
    bool TakesAnswer() const override { return !FChoices.empty(); }
    void StoreResponse(TZynControlInfo &Info) override;
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    void ClearMarks(TZynControlInfo &Info) override;
    bool ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result) override;
    bool ShowRightMessage(TZynControlInfo &Info) override;
    void ClosePopups(TZynControlInfo &Info) override;
    void Finish(TZynControlInfo &Info) override;
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    Variant GetResponse() override;
    Variant GetOutput() override;

private:
    static TZynFillInControl *ControlOf(TZynControlInfo &Info);
    // The index among the choices of what the control shows; -1 for none.
    int ShownChoice(const TZynFillInControl &Control) const;
    void FillControl(TZynFillInControl &Control);
    unsigned ExpandFlags() const;
    void Warn(const QString &Text);

    std::vector<std::unique_ptr<TZynFillInChoice>> FChoices;
    int FCorrectChoice = -1;
    // "correct" as written, and whether it names no choice (the load found
    // it so): the right pick is then unknown.
    QString FCorrectText;
    bool FCorrectUnknown = false;
    // The first choice whose value names nothing (the load told it), or
    // -1: the choices shown cannot be told apart, so no pick is graded.
    int FUnreadableChoice = -1;
    int FSelection = -1;
    std::vector<int> FOrder;
    bool FShuffle = false;
    bool FRestored = false;
    bool FUseFormulas = false;
    bool FInterpretFunctions = false;
    int FAlign = alLeft;
    std::unique_ptr<TfrmResponseHint> FHint;
};
