#include "engine/ZynElement.h"

#include "engine/ZynProblem.h"
#include "platform/XmlParser.h"

TZynElement::TZynElement(TZynElement *Owner) : FOwner(Owner) {}

TZynElement::~TZynElement()
{
    // A named element leaves the problem's registry with its name; the
    // problem's own parts are registered only while it lives.
    if (FProblem && FProblem != this)
        FProblem->UnregisterElement(this);
}

TZynProblem *TZynElement::GetProblem()
{
    if (!FProblem) {
        // An owner that knows its problem answers for the whole chain above
        // it: a problem reads thousands of steps, each made by its window.
        for (TZynElement *e = this; e; e = e->FOwner) {
            if (e != this && e->FProblem) {
                FProblem = e->FProblem;
                break;
            }
            if (auto *p = e->AsProblem()) {
                FProblem = p;
                break;
            }
        }
    }
    return FProblem;
}

void TZynElement::SetName(const QString &NewName)
{
    if (NewName.compare(FName, Qt::CaseInsensitive) == 0)
        return;
    if (TZynProblem *p = GetProblem())
        p->RenameElement(this, NewName);
    else
        FName = NewName;
}

void TZynElement::RenameReferences(const QString &, const QString &) {}

QString LineOf(int Line)
{
    return Line > 0 ? QStringLiteral("line %1: ").arg(Line) : QString();
}

void TZynElement::ValidationError(const XmlParseIssue &Error)
{
    if (TZynProblem *p = GetProblem()) {
        // A warning of the reader (text it left out, say) is no fault of
        // the document's validity.
        const bool warning = Error.severity == XmlParseIssue::Severity::Warning && !Error.validity;
        p->Messages.append((warning ? QStringLiteral("[Warning] ") : QStringLiteral("[Validate Error] "))
                           + LineOf(Error.line) + Error.message);
        p->Messages.append(Error.sourceText);
    }
}

void TZynElement::Reset() {}
void TZynElement::ImportExercise(TZynProblem *) {}
void TZynElement::RenameObject(const QString &, const QString &) {}
void TZynElement::RemoveStepReference(const QString &) {}
void TZynElement::Refresh() {}

void TZynElement::AddWarning(const QString &Text)
{
    if (TZynProblem *p = GetProblem())
        p->Messages.append(QStringLiteral("[Warning] ") + Text);
}

void TZynElement::AddError(const QString &Text)
{
    if (TZynProblem *p = GetProblem())
        p->Messages.append(QStringLiteral("[Error] ") + Text);
    throw TZynParseException(Text);
}
