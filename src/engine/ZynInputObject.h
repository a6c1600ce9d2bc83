// The base of the answer objects that carry their own solutions and feedback
// messages: fill-in, accounting table, essay, SD grapher, xy cursor and
// number-line cursor. It gives them a common element content ("maxtries",
// "solution", "msgright", "defmsgwrong", "msgwrong"), the per-attempt state
// (finished, empty, correct, checked), the message logic of the step check and
// the properties "response", "output", "correct" and "incorrect". Each kind
// adds its control, its check and its response and output values.
#pragma once

#include "engine/ZynFeedbackObject.h"

#include <memory>

class TZynMessage;
class TZynSolution;

class TZynInputObject : public TZynFeedbackObject {
public:
    explicit TZynInputObject(TZynObjectHolder *Owner);
    ~TZynInputObject() override;

    // --- Overrides of the base ---------------------------------------------
    bool IsCorrect() override { return FCorrect; }
    bool IsFinished() override { return FFinished; }
    void LoadFromXML(const XmlNode &Element) override;
    // Base attributes, "maxtries" when above 0, the solutions, "msgright" and
    // "defmsgwrong" when they have steps, every "msgwrong".
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;
    void Reset() override;
    void ResetAttempt() override;
    int GetMaxTries() override;
    // The live input (empty kind) of an object that is not finished.
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override { return FEmpty; }
    // Marks the object checked; kinds call this first and compute their code.
    int CheckAnswer(TZynControlInfo &Info) override;
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    void ClearMarks(TZynControlInfo &Info) override;
    bool ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result) override;
    bool ShowDefaultWrongMessage(TZynControlInfo &Info, bool Final, int &Result) override;
    bool ShowRightMessage(TZynControlInfo &Info) override;
    void Finish(TZynControlInfo &Info) override { FFinished = true; }
    bool HasProperty(const QString &Name) override;
    // The empty name and "response": GetResponse; "output": GetOutput;
    // "correct", "incorrect": Booleans. Names ignore case.
    Variant GetProperty(const QString &Name) override;
    // The empty name gives the text of "output"; a name, that property's text.
    QString GetPropertyText(const QString &Name) override;

    // --- New virtual operations --------------------------------------------
    // The last check left part of the answer unjudged and scored the rest (a
    // table some of whose cells cannot be checked): its points stay in the
    // problem's total, its score is what the judged part earned.
    virtual bool ScoredInPart() const { return false; }
    // The student's answer / the correct answer. A kind that shows neither
    // (the essay, the SD grapher) has no such property: the base raises the
    // property error.
    virtual Variant GetResponse();
    virtual Variant GetOutput();
    // The solutions' texts, joined by CR LF.
    virtual QString GetSolutionsText();
    // The solutions' values as text, joined by CR LF; an evaluation error is
    // passed on.
    virtual QString GetSolutionValuesText();

    // --- Other operations --------------------------------------------------
    void AddSolution(std::unique_ptr<TZynSolution> Solution);
    void AddMsgWrong(std::unique_ptr<TZynMessage> Message);

    // A change of the empty state tells the problem that the answers changed.
    void SetEmpty(bool Value);
    // For a control that changed its own size: the size becomes its minimum,
    // and the rich view that holds it as an item lays its text out again.
    void ControlResized(QWidget *Control);
    bool Empty() const { return FEmpty; }
    bool Checked() const { return FChecked; }
    int MaxTries() const { return FMaxTries; }
    void SetMaxTries(int Value) { FMaxTries = Value; }

protected:
    // An element of the input objects' content: "solution", "msgright",
    // "defmsgwrong" or "msgwrong".
    static bool IsInputChild(const XmlNode &Node);

    bool FFinished = false;
    bool FEmpty = true;
    bool FCorrect = false;
    bool FChecked = false;

private:
    // Shows a message (modal when Final) and gives its result.
    static int ShowMessage(TZynMessage &Message, bool Final);

    int FMaxTries = 0;
};
