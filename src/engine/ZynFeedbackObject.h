// The base of the answer objects that carry their own solutions and feedback
// messages: the answer field and the input objects (ZynInputObject.h). It
// holds the solutions, the right, default-wrong and wrong messages, reads and
// writes them as the element's content ("solution", "msgright",
// "defmsgwrong", "msgwrong"), keeps them with the object's problem and step
// names, and gives the object's output and response markup.
#pragma once

#include "engine/ZynNamedObject.h"

#include <memory>
#include <vector>

class TZynMessage;
class TZynSolution;

class TZynFeedbackObject : public TZynNamedObject {
public:
    explicit TZynFeedbackObject(TZynObjectHolder *Owner);
    ~TZynFeedbackObject() override;

    // Messages and solutions made before the object had its problem
    // evaluate in it too.
    void SetProblem(TZynProblem *Problem) override;
    // <control br="0" data="name='S1.output'"/> for an object S1.
    QString GetOutputMarkup() override;
    // <control br="0" data="name='S1.response'"/>.
    QString GetResponseMarkup() override;
    void RenameStepReferences(const QString &OldName, const QString &NewName) override;
    // The base's clearing, and no solutions or messages.
    void Clear() override;

    // A new message of the object's problem (kinds with their own message
    // class override).
    virtual std::unique_ptr<TZynMessage> CreateMessage();

    int GetSolutionCount() const { return int(FSolutions.size()); }
    TZynSolution *GetSolution(int Index) const { return FSolutions.at(std::size_t(Index)).get(); }
    // Made on first use (the right message with the correct-answer kind).
    TZynMessage *GetMsgRight();
    TZynMessage *GetDefMsgWrong();
    int GetMsgWrongCount() const { return int(FMsgWrongList.size()); }
    TZynMessage *GetMsgWrong(int Index) const { return FMsgWrongList.at(std::size_t(Index)).get(); }
    // Whether the right and default-wrong messages have been made.
    bool HasMsgRight() const { return bool(FMsgRight); }
    bool HasDefMsgWrong() const { return bool(FDefMsgWrong); }

    // Lists the conditions of the messages for the load to try (read as the
    // check reads them, with the object's reference handlers): one that
    // cannot be worked out leaves a wrong answer unjudged, as the check
    // cannot say which message applies.
    virtual void ListMessageAuthorData(TZynAuthorData &Data);

protected:
    // Reads the element's content: the solutions and messages; any other
    // node is reported to the problem as unknown. A "msgwrong" without
    // content is dropped unless KeepEmptyWrong.
    void LoadFeedback(const XmlNode &Element, bool KeepEmptyWrong);
    // Writes the solutions, "msgright" and "defmsgwrong" when they have
    // steps, and every "msgwrong".
    void SaveFeedback(XmlNode &Element);

    std::vector<std::unique_ptr<TZynSolution>> FSolutions;
    std::vector<std::unique_ptr<TZynMessage>> FMsgWrongList;
    std::unique_ptr<TZynMessage> FMsgRight;
    std::unique_ptr<TZynMessage> FDefMsgWrong;
};
