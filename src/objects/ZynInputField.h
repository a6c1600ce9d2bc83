// The answer field: the object behind every typed answer. The student types
// an expression into an equation editor placed in a step's text; the field
// checks it against its solutions under its answer rule and chooses the
// feedback. Element "field".
//
// A field is checked in two ways: through the answer evaluator (every rule
// but text), or as plain text compared with the solutions' values (rule
// text). The evaluator's result codes are mapped onto the object result
// codes of CheckAnswer (TZynCheckResult).
//
// A field without solutions is an authoring fault: it is reported with a
// warning when read and its check never calls an answer right.
#pragma once

#include "answer/ZynAnswerRule.h"
#include "answer/ZynCommaNumber.h"
#include "engine/ZynFeedbackObject.h"

#include <memory>

class TKivEqDocument;
class TKivEqEditor;
class TZynExpr;
class TfrmResponseHint;

class TZynInputField : public TZynFeedbackObject {
public:
    explicit TZynInputField(TZynObjectHolder *Owner);
    ~TZynInputField() override;

    // --- Settings (the element's attributes) -------------------------------
    // Number mask of the answers.
    QString Format;
    // Tries before the final feedback; 0 or less: the problem type's default.
    int MaxTries = 0;
    // Tolerance, an answer-language expression (rule numeric only).
    QString Tol;
    TZynAnswerRule Rule = arAnyForm;
    // The response lists all solutions, separated by commas.
    bool AllSolutions = false;
    TZynCommaNumber CommaNumber = cnAllowed;
    bool OrderedPairs = false;
    // Function names are not interpreted in the field's editor and views.
    bool NoFunc = false;
    // Rule text: spaces / letter case do not count.
    bool IgnoreSpaces = true;
    bool IgnoreCase = true;
    // Shown as the correct answer instead of the solutions.
    QString DispAns;
    // Rule numeric: the response must be given to the mask's precision.
    bool EnforceFormatting = false;

    // --- State -------------------------------------------------------------
    // The student's answer as equation markup, trimmed (review data).
    QString Response;
    // Response was taken from the editor since the last reset.
    bool ResponseStored = false;
    bool Correct = false;
    bool Finished = false;
    // The evaluator's explanation of the last check.
    QString CheckMessage;

    // --- Overrides ---------------------------------------------------------
    // 1 for rule text, 2 otherwise.
    // "Sorry, this is still not correct..." with the correct answer and the
    // response, shown modally; true.
    bool ShowFinalWrongMessage() override;
    uint8_t AnswerFieldKind() const override { return Rule == arText ? 1 : 2; }
    TZynAnswerRole AnswerRole() const override { return TZynAnswerRole::Field; }
    QString GetValueText() override { return GetInputText(); }
    bool IsCorrect() override { return Correct; }
    bool IsFinished() override { return Finished; }
    void LoadFromXML(const XmlNode &Element) override;
    // The solutions, the tolerance and the rule's name.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void Reset() override;
    int GetMaxTries() override;
    bool ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result) override;
    bool ShowRightMessage(TZynControlInfo &Info) override;

    // --- The field's controls (ZynInputFieldControls.cpp) ------------------
    // The live input (empty kind) is an equation editor; any other kind a
    // label: "output" (the correct answer), "response" (the student's answer).
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    // The live editor of the record.
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override;
    // The field has no solution, or every solution it has cannot be read.
    bool NoAnswerCheckable() const override
    {
        return FUnreadableSolutions == int(FSolutions.size());
    }
    // The response typed into the record's editor checked; 0 for a record
    // that shows no editor. Leaves the explanation in the record's check text.
    int CheckAnswer(TZynControlInfo &Info) override;
    void StoreResponse(TZynControlInfo &Info) override;
    // Locks the field and shows the correct answer in its editor.
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    void ClearMarks(TZynControlInfo &Info) override;
    void Finish(TZynControlInfo &Info) override;
    // Whether the editor reads "," inside numbers: not when they are
    // refused, or when the comma separates several solutions or pairs.
    bool AllowsCommaNumbers() const;
    // The locked look of a finished field (read-only, answered colour) or
    // the open look.
    void ApplyLook(TKivEqEditor &Editor);
    // The "You answered" hint of the field's editors, made on first use
    // and named after the field ("S1.hint").
    TfrmResponseHint *GetResponseHint();
    // An element "data" with "value" = Response.
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    // The empty name, "response", "output", "correct", "incorrect" (any case).
    bool HasProperty(const QString &Name) override;
    Variant GetProperty(const QString &Name) override;
    QString GetPropertyText(const QString &Name) override;
    Variant GetPropertyVariant(const QString &Name) override;

    // --- Own operations ----------------------------------------------------
    void AddSolution(const QString &Text);
    // The first msgwrong message that has steps and whose condition holds is
    // shown (modal when Final); Result is the popup's result. False when none.
    bool ShowWrongMessage(bool Final, int &Result);
    bool ShowOwnWrongMessage(bool Final, int &Result) override { return ShowWrongMessage(Final, Result); }
    // The texts of all solutions joined by CR LF; with Expand each passed
    // through the problem's variable expansion (an error keeps the text).
    QString GetSolutionsText(bool Expand);
    // Response, in "[" "]" when AllSolutions is set.
    QString GetInputText() const;
    // Format, or else the display format of a variable the solution names
    // alone; empty on any error.
    QString GetFormat(int Index);
    // Tol evaluated with variable expansion; any error gives 0.
    double GetToleranceValue();

    // The correct answer as shown to the student: below 0 the whole answer
    // (DispAns, or the solutions), else the display text of one solution.
    QString GetOutputText(int Index);

    // The check of a response typed into Editor: Response := the editor's
    // markup (when the problem takes input), then the result code of
    // CheckAnswer; sets Correct, Score and CheckMessage. Never raises.
    int CheckEditorResponse(const TKivEqDocument &Editor, const QString &Markup);
    // The check of Response without an editor (review data, tests): the
    // markup is read into a document first; markup that cannot be read is
    // wrong.
    int CheckResponse(const QString &Markup);
    // Every rule but text: the editor's document state, then the evaluator.
    int CheckWithEvaluator(const TKivEqDocument &Editor);
    // Rule text: Response compared with the solutions' values.
    int CheckText();

private:
    // The tolerance's value; false with the reason when it cannot be
    // worked out.
    bool toleranceValue(double &Value, QString &Why);
    // Format, or none when no mask reads it as written.
    QString MaskText() const;
    // The "rule" attribute as written.
    QString FRuleText;
    // The solutions the load found that cannot be read.
    int FUnreadableSolutions = 0;
    // The comparison form of a text for rule text.
    QString TextCompareForm(const QString &Text) const;
    QString ExpandText(const QString &Text);
    // The response's value (property "response"); AsValueText gives the
    // expression's value text instead.
    Variant ResponseValue(bool AsValueText);
    // The display text of one solution (empty for an index out of range).
    QString GetSolutionDisplayText(int Index);
    // Rule reducednum: a fraction of integers shown in lowest terms, ordered
    // pairs and signs around such; empty for any other node.
    QString ReducedDisplay(const TZynExpr *Node);
    QString FormatReducedValue(double Value);

    // Guards a property that refers to the field itself.
    bool FEvaluating = false;
    std::unique_ptr<TfrmResponseHint> FRollover;

    // Handlers of the live editor.
    void EditorKeyPress(TKivEqEditor &Sender, unsigned char &Key);
    void EditorKeyDown(TKivEqEditor &Sender, int &Key, Qt::KeyboardModifiers Shift);
    void EditorResize(TKivEqEditor &Sender);
    // The correct answer in an editor: "No Solution" without solutions,
    // "!!ERROR PARSING ANSWER" when it cannot be shown.
    void ShowCorrectInEditor(TKivEqEditor &Editor);
};
