// A step: one piece of a window's content that the tutoring flow shows at a
// time. It holds its rich text (the complete "rvxml" element as XML text,
// turned into items only when the step is shown or printed), how that text
// joins what its window already shows, whether the flow stops after it, the
// feedback messages for wrong, final and correct answers, its socratic record
// and, in a guided solution, its detour.
//
// A step is owned by its window. Its name, when it has one, is registered
// with the problem, in one name space with the windows.
#pragma once

#include "engine/ZynElement.h"
#include "engine/ZynProblemTypes.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class RichView;
class TZynDetour;
class TZynMessage;
class TZynStepSocratic;
class TZynWindow;

// "addblank", "nextline", "sameline", in the order of TZynNewLineMode.
const QStringList &NewLineModeNames();

class TZynStep : public TZynElement {
public:
    explicit TZynStep(TZynWindow *Owner);
    ~TZynStep() override;

    TZynWindow *GetWindow() const;

    // The step's rich text: the XML text of its "rvxml" element; empty when
    // the document gave none.
    QString Content;
    bool Pause = false;
    bool Clear = false;
    bool Import = false;
    TZynNewLineMode NewLineMode = addblank;

    // Run-time state, never written. Set while the step's text is loaded when
    // a control in it takes part in checking.
    bool HasInput = false;
    // The objects its text places (the "control" elements of its rich
    // text, as written), read with the text.
    QStringList ControlNames;
    // Nesting level inside detours (0 for steps the controller shows).
    int DetourDepth = 0;
    // The step's detour was started once; never cleared while the problem lives.
    bool DetourOpened = false;
    // The load found a condition of the step's messages that cannot be
    // worked out (told to the author): an answer of the step that would be
    // called wrong is left unjudged, as the step cannot say which message
    // applies.
    bool AuthorDataFailed = false;
    // The step's element holds a detour, which only a guided problem reads:
    // the load left it out (and told the author).
    bool DetourLeftOut = false;

    // The step stops the flow once shown.
    bool Pauses() const { return Pause || HasInput; }

    int GetMsgWrongCount() const { return int(FMsgWrong.size()); }
    TZynMessage *GetMsgWrong(int Index) const;
    TZynMessage *AddMsgWrong();
    // Made on first use; the correct one with the correct-answer kind.
    TZynMessage *GetMsgFinal();
    TZynMessage *GetMsgCorrect();
    // Whether they were made.
    bool HasMsgFinal() const { return FMsgFinal != nullptr; }
    bool HasMsgCorrect() const { return FMsgCorrect != nullptr; }
    // Made on first use: most steps of most problems have no socratic part.
    TZynStepSocratic &Socratic() const;
    // The step's socratic part names something: a hint, or where the chain
    // or the solution goes.
    bool HasSocraticContent() const;

    // The detour, made on first use.
    TZynDetour *GetDetour();
    // The detour if it was made.
    TZynDetour *Detour() const { return FDetour.get(); }
    // The detour exists, names at least one step, and the problem is a guided
    // solution: in any other problem a step has no active detour.
    bool HasDetour();

    // The view that shows the step for editing, if any (not owned).
    RichView *View() const;
    void SetView(RichView *View);
    // With a view attached, the content becomes the view's text.
    void SyncFromView();

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // Renames the step in its messages and, when the detour is active, in it.
    void RenameReferences(const QString &OldName, const QString &NewName) override;
    // With a view attached, the controls of the object are renamed in it; the
    // content of a step without a view does not change.
    void RenameObject(const QString &OldName, const QString &NewName) override;
    // The active detour forgets the first detour step of that name.
    void RemoveStepReference(const QString &StepName) override;
    // An attached editing view is formatted again.
    void Refresh() override;

private:
    std::vector<std::unique_ptr<TZynMessage>> FMsgWrong;
    std::unique_ptr<TZynMessage> FMsgFinal;
    std::unique_ptr<TZynMessage> FMsgCorrect;
    mutable std::unique_ptr<TZynStepSocratic> FSocratic;
    std::unique_ptr<TZynDetour> FDetour;
    QPointer<RichView> FView;
};
