// The essay ("essay"): a free answer the student writes as rich text in a
// growing box inside the problem, with equations placed in it by the answer
// tool palette (ZynEssayControl.h). Nobody but a person grades it: checking
// tells only an empty box (no answer) from a written one (not machine-graded).
// The author's sample answer is a message of steps that the "output" place
// shows and that opens in the feedback popup on request. The answer travels
// in the review data as rich-text XML.
#pragma once

#include "engine/ZynInputObject.h"

#include <QPointer>

#include <memory>
#include <vector>

class TZynEssayControl;
class TZynMessage;

class TZynEssay : public TZynInputObject {
public:
    explicit TZynEssay(TZynObjectHolder *Owner);
    ~TZynEssay() override;

    // The sample answer, made empty on first use.
    TZynMessage *GetSampleAnswerMsg();
    bool HasSampleAnswerMsg() const { return bool(FSampleAnswerMsg); }
    // The student's answer as rich-text XML (root "rvxml"); empty until stored.
    const QString &Text() const { return FText; }
    // The sample answer in a feedback popup, shown without waiting; without
    // one, a message saying that there is none.
    void ShowSampleAnswer();
    // The essay placed again in the step is one answer: what is written in
    // the place Changed shows in its other places.
    void ShowInOtherPlaces(TZynEssayControl &Changed);

    // --- Named- and input-object operations ----------------------------------
    // An essay among the step's answers (the status line counts it).
    TZynAnswerRole AnswerRole() const override { return TZynAnswerRole::Essay; }
    // Enter starts a line in the essay: the check is reached from the page.
    QString StatusKeys() const override;
    void SetProblem(TZynProblem *Problem) override;
    void RenameStepReferences(const QString &OldName, const QString &NewName) override;
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void SetupItem(QWidget *View, RichControlItem &Item) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // Only the live answer box, finished or not: a face that shows the sample
    // answer or the response ("output", "response") holds no answer of the
    // student's, and a step showing one goes on without waiting for a check.
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override;
    // The box's editor takes the keys (the box around it takes none).
    QWidget *GetFocusControl(TZynControlInfo &Info) override;
    int CheckAnswer(TZynControlInfo &Info) override;
    void StoreResponse(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    // Settled (IsSettled) every box of the essay takes no more writing, the
    // boxes of earlier steps still on the page among them; its marks cleared
    // (the question asked again) they take it again.
    void Finish(TZynControlInfo &Info) override;
    void ClearMarks(TZynControlInfo &Info) override;
    // Starting over forgets the text written, as ClearResponse does.
    void Reset() override;
    // The answer's rich-text XML under a "data" element; a null node while no
    // answer has been stored (the essay then has no review data).
    XmlNode SaveReviewData(XmlNode &Parent) override;
    // The text as stored: the review data would keep it parsed, and warn
    // each time it cannot be.
    QString ReviewValue(TZynControlInfo &Info) override;
    void LoadReviewData(const XmlNode &Element) override;
    // The sample answer's steps are reached by the problem's own renaming of
    // object references in step texts: nothing more to do here.
    void RenameObjectReferences(const QString &OldName, const QString &NewName) override {}
    // The steps of its messages, its sample answer's among them.
    void ListMessageAuthorData(TZynAuthorData &Data) override;

private:
    static TZynEssayControl *ControlOf(TZynControlInfo &Info);
    // A box the student writes in is read-only in review and once the
    // essay is settled.
    bool BoxesLocked();
    void ApplyLockToPlaces();

    std::unique_ptr<TZynMessage> FSampleAnswerMsg;
    QString FText;
    // Set while the essay renders its sample answer: steps that embed the
    // essay itself would render without end.
    int FFilling = 0;
    // Set while a place takes the text of another (or of the review data):
    // the change it makes there is not written back.
    int FShowing = 0;
    // Every box the student writes in that was made, on any step's page:
    // each shows the one text.
    std::vector<QPointer<TZynEssayControl>> FPlaces;
};
