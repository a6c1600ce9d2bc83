// The base of every element of a problem document that is not a problem
// object: the problem itself and its managers, windows, steps, actions and
// frames. An element has an owner (the element that made it; none for the
// problem), a name that is unique within its problem, reads and writes its XML
// element, and takes part in the document-wide operations that the problem
// broadcasts to every manager.
//
// Elements are owned down the tree from the problem (managers, their windows,
// steps...), so none outlives its problem; a named element leaves the
// problem's name registry when it is destroyed.
#pragma once

#include "utils/Error.h"

#include <QString>

class TZynProblem;
class XmlNode;
struct XmlParseIssue;

// "line N: " for a load line about the document's line N; empty when the
// line is unknown (0).
QString LineOf(int Line);

// A load error: the document cannot be read as a problem.
class TZynParseException : public TarnwellError { using TarnwellError::TarnwellError; };

class TZynElement {
public:
    explicit TZynElement(TZynElement *Owner);
    virtual ~TZynElement();
    TZynElement(const TZynElement &) = delete;
    TZynElement &operator=(const TZynElement &) = delete;

    const QString &Name() const { return FName; }
    TZynElement *Owner() const { return FOwner; }
    // The problem at the root of the owner chain (cached on first use); null for
    // an element that belongs to no problem.
    TZynProblem *GetProblem();
    // This element as a problem, or null (cheaper than a cast that misses).
    virtual TZynProblem *AsProblem() { return nullptr; }

    // A new name is registered with the problem, which refuses a name that
    // another element holds ("Element with name %s already exists.") and has
    // every manager follow the change. A name that differs only in case is the
    // same name and changes nothing.
    virtual void SetName(const QString &NewName);
    // An element's name changed; references to it are to follow.
    virtual void RenameReferences(const QString &OldName, const QString &NewName);
    // The XML parser's validation report: two lines in the problem's message
    // list, "[Validate Error] " with the message, then the source text.
    virtual void ValidationError(const XmlParseIssue &Error);
    // Prepare for a new run.
    virtual void Reset();
    virtual void LoadFromXML(const XmlNode &Element) = 0;
    // Writes into the given element, which the caller has already appended.
    virtual void SaveToXML(XmlNode &Element) = 0;
    // Take over parts of an exercise problem (guided solutions).
    virtual void ImportExercise(TZynProblem *Exercise);
    // The name of a problem object changed.
    virtual void RenameObject(const QString &OldName, const QString &NewName);
    // A step was removed.
    virtual void RemoveStepReference(const QString &StepName);
    virtual void Refresh();

    // Appends "[Warning] " + Text to the problem's message list.
    void AddWarning(const QString &Text);
    // Appends "[Error] " + Text to the problem's message list, then raises
    // TZynParseException with Text.
    [[noreturn]] void AddError(const QString &Text);

protected:
    friend class TZynProblem;
    QString FName;
    TZynElement *FOwner = nullptr;
    TZynProblem *FProblem = nullptr;
};
