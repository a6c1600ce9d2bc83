// The multiple-choice question ("multchoice"): answers of rich text, each
// with its own flags and message, shown in an order drawn once per attempt
// (fixed answers keep their places), labelled by letter, number or not at
// all. Single-answer questions take one pick, multiple-answer questions any
// number of ticks that must match the answers' correct flags. The object
// checks the choice of its control (ZynMCControl.h), shows the feedback
// messages, limits the tries, and keeps order and choice in review data.
//
// The choice always names answers by their index in the document; the
// control and every label work in display positions, and the order maps one
// to the other.
#pragma once

#include "engine/ZynNamedObject.h"

#include <memory>
#include <vector>

class TZynMCControl;
class TZynMessage;
class TZynMultChoice;

// One answer of a question.
class TZynMCAnswer {
public:
    explicit TZynMCAnswer(TZynMultChoice *Choice);
    ~TZynMCAnswer();

    TZynMultChoice *FChoice;
    // The answer's content: a rich-text XML document, root "rvxml".
    QString FRvxml;
    // Keeps its document position when the answers are shuffled.
    bool FFixed = false;
    bool FCorrect = false;
    // "correct" as written.
    QString FCorrectText;
    // The objects the content places, as written.
    QStringList FControls;
    // One of them leads round to the question (told at load): the answer
    // shows !ERROR there and cannot be judged.
    bool FLoops = false;
    // Multiple-answer questions: the student's tick as last stored.
    bool FChecked = false;
    // The answer's own message (plain kind).
    std::unique_ptr<TZynMessage> FMsg;
};

class TZynMultChoice : public TZynNamedObject {
public:
    // Label kinds of the answers.
    enum TDistractor : uint8_t { distNone = 0, distLetter = 1, distNumber = 2 };
    // Letters label answers by the codes 65 to 255 of the 8-bit code page.
    static constexpr std::size_t MaxLetterAnswers = 191;

    // Four empty answers, the first of them correct.
    explicit TZynMultChoice(TZynObjectHolder *Owner);
    ~TZynMultChoice() override;

    // --- The question ---------------------------------------------------------
    int AnswerCount() const { return int(FAnswers.size()); }
    TZynMCAnswer &Answer(int Index) const { return *FAnswers.at(std::size_t(Index)); }
    // Appends an answer, or inserts it at Index; an answer that leaves the
    // question with exactly one answer is made correct.
    TZynMCAnswer &AddAnswer(int Index = -1);
    int Columns() const { return FColumns; }
    uint8_t Distractor() const { return FDistractor; }
    bool MultiAnswers() const { return FMultiAnswers; }
    bool DistPosTop() const { return FDistPosTop; }
    bool CenterLeft() const { return FCenterLeft; }
    int MaxTries() const { return FMaxTries; }
    TZynMessage *GetDefMsg() const { return FDefMsg.get(); }
    // Made with the correct kind when missing.
    TZynMessage *GetMsgRight();

    // --- State ----------------------------------------------------------------
    // Entry p: the index of the answer shown at display position p.
    const std::vector<int> &Order() const { return FOrder; }
    // Single-answer: the index of the chosen answer, -1 for none.
    int Selected() const { return FSelected; }
    bool Finished() const { return FFinished; }
    bool Restored() const { return FRestored; }

    // --- Order and labels -----------------------------------------------------
    // Draws the order unless it holds one entry per answer.
    void BuildOrder();
    // The display position of an answer, -1 when it has none.
    int DisplayPosition(int Answer);
    // "A", "2" or "the third choice" by the answer's display position.
    QString AnswerLabel(int Answer);
    // The correct answer with the highest index; 0 when none is correct.
    int LastCorrectIndex() const;
    // The answer's rich text as a fragment that continues the current line
    // of another document; empty when it is not a rich-text document.
    QString AnswerBody(int Answer) const;
    // The chosen answers as the "You answered:" table (rich-text XML); the
    // "nothing" document while not finished or when nothing was chosen.
    QString AnswerTable();
    // The button caption at a display position: "A.", "3." or empty.
    QString PositionLabel(int Position) const;

    // --- Named-object operations ---------------------------------------------
    // A multiple choice among the step's answers (the status line counts them).
    TZynAnswerRole AnswerRole() const override { return TZynAnswerRole::Choice; }
    QString StatusKeys() const override
    {
        return FMultiAnswers ? QStringLiteral("Space: tick, arrow keys: next box") : QStringLiteral("arrow keys: pick");
    }
    bool ShowFinalWrongMessage() override;
    QString GetValueText() override;
    void SetProblem(TZynProblem *Problem) override;
    QString GetOutputMarkup() override;
    QString GetResponseMarkup() override;
    void RenameStepReferences(const QString &OldName, const QString &NewName) override;
    bool IsCorrect() override { return FCorrect; }
    bool IsFinished() override { return FFinished; }
    void ResetRandom() override;
    void LoadFromXML(const XmlNode &Element) override;
    // Each answer's "correct" flag.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void SetupItem(QWidget *View, RichControlItem &Item) override;
    void Evaluate() override { BuildOrder(); }
    void ClearValue() override;
    void Clear() override;
    void Reset() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    int GetMaxTries() override;
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override;
    int CheckAnswer(TZynControlInfo &Info) override;
    // No answer is marked correct, a "correct" is neither 1 nor 0, or the
    // right answer cannot be shown.
    bool NoAnswerCheckable() const override { return FCorrectUnknown || FNoneCorrect || rightAnswerLoops(); }

    // Without answers nothing can be picked.
    bool TakesAnswer() const override { return !FAnswers.empty(); }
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
    void RenameObjectReferences(const QString &OldName, const QString &NewName) override;
    bool HasProperty(const QString &Name) override;
    Variant GetProperty(const QString &Name) override;
    // The empty name gives the "output" property (the correct choice).
    QString GetPropertyText(const QString &Name) override;
    void GetFocusOffset(QWidget *Control, int &Y, bool &Known) override;

    // The response value: the chosen answer by its document index ("A" is
    // the first answer of the document) or the ticked labels.
    QString ResponseText();
    // The correct answers' labels (multiple-answer) or the last correct one's.
    QString OutputText();
    // The hint text the control gets when the question is finished.
    QString FinishedHintText();

private:
    friend class TZynMCControl;
    static TZynMCControl *ControlOf(TZynControlInfo &Info);
    // The labels of the answers at display positions whose answer passes
    // Test, joined by ", ".
    QString JoinedLabels(bool (*Test)(const TZynMCAnswer &));
    void TakeTicks(TZynMCControl &Control);
    void RestoreOrder(const QString &Text);
    void Warn(const QString &Text);

    std::vector<std::unique_ptr<TZynMCAnswer>> FAnswers;
    int FColumns = 1;
    uint8_t FDistractor = distLetter;
    int FMaxTries = 0;
    std::vector<int> FOrder;
    int FSelected = -1;
    std::unique_ptr<TZynMessage> FDefMsg;
    bool FFinished = false;
    bool FCorrect = false;
    bool FRestored = false;
    bool FDistPosTop = false;
    bool FCenterLeft = false;
    std::unique_ptr<TZynMessage> FMsgRight;
    bool FMultiAnswers = false;
    // Some answer's "correct" is no flag (the load found it so): which
    // answers are right is unknown.
    bool FCorrectUnknown = false;
    // No answer is marked right (the load told it): none can be judged.
    bool FNoneCorrect = false;
    // Every answer of a question that takes several ticks is marked right
    // (the load told it): only all of them ticked can be judged.
    bool FEveryCorrect = false;
    // Set while the object fills one of its own views: an answer that
    // embeds the question itself would fill without end.
    int FFilling = 0;
    // An answer marked right leads round to the question: the student
    // cannot see which answer is right.
    bool rightAnswerLoops() const;
};
