#include "engine/ZynStep.h"

#include "engine/RVUtils.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynDetour.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRVControlItemInfo.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynWindow.h"
#include "platform/RichView.h"
#include "platform/XmlParser.h"

const QStringList &NewLineModeNames()
{
    static const QStringList names{QStringLiteral("addblank"), QStringLiteral("nextline"),
                                   QStringLiteral("sameline")};
    return names;
}

TZynStep::TZynStep(TZynWindow *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynStep::~TZynStep() = default;

TZynStepSocratic &TZynStep::Socratic() const
{
    if (!FSocratic)
        FSocratic = std::make_unique<TZynStepSocratic>(const_cast<TZynStep *>(this));
    return *FSocratic;
}

bool TZynStep::HasSocraticContent() const
{
    return FSocratic
        && (FSocratic->GetHintCount() > 0 || FSocratic->GetHintIncCount() > 0 || !FSocratic->NavTo.trimmed().isEmpty()
            || !FSocratic->SolutionHint()->Nav.trimmed().isEmpty());
}

TZynWindow *TZynStep::GetWindow() const
{
    return static_cast<TZynWindow *>(FOwner);
}

TZynMessage *TZynStep::GetMsgWrong(int Index) const
{
    return Index >= 0 && Index < GetMsgWrongCount() ? FMsgWrong[std::size_t(Index)].get() : nullptr;
}

TZynMessage *TZynStep::AddMsgWrong()
{
    FMsgWrong.push_back(std::make_unique<TZynMessage>(GetProblem()));
    return FMsgWrong.back().get();
}

TZynMessage *TZynStep::GetMsgFinal()
{
    if (!FMsgFinal)
        FMsgFinal = std::make_unique<TZynMessage>(GetProblem());
    return FMsgFinal.get();
}

TZynMessage *TZynStep::GetMsgCorrect()
{
    if (!FMsgCorrect) {
        FMsgCorrect = std::make_unique<TZynMessage>(GetProblem());
        FMsgCorrect->CorrectKind = true;
    }
    return FMsgCorrect.get();
}

TZynDetour *TZynStep::GetDetour()
{
    if (!FDetour)
        FDetour = std::make_unique<TZynDetour>(this);
    return FDetour.get();
}

bool TZynStep::HasDetour()
{
    const TZynProblem *problem = GetProblem();
    return FDetour && FDetour->GetStepCount() > 0 && problem && problem->ProblemType == zynGuidedSolution;
}

RichView *TZynStep::View() const
{
    return FView.data();
}

void TZynStep::SetView(RichView *View)
{
    FView = View;
}

void TZynStep::SyncFromView()
{
    if (FView)
        if (TZynProblem *problem = GetProblem())
            Content = problem->SaveRichText(*FView);
}

void TZynStep::LoadFromXML(const XmlNode &Element)
{
    Pause = AttrToBool(Element.attributeValue(u"pause"), false);
    Clear = AttrToBool(Element.attributeValue(u"clear"), false);
    Import = AttrToBool(Element.attributeValue(u"import"), false);
    NewLineMode = TZynNewLineMode(AttrToIndex(Element.attributeValue(u"newline"), NewLineModeNames(), addblank));
    SetName(Element.attribute(QStringLiteral("name")));

    const TZynProblem *problem = GetProblem();
    const bool guided = problem && problem->ProblemType == zynGuidedSolution;
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (n.nameIs("rvxml")) {
            Content = n.toXml();
            ControlNames = ControlNamesUnder(n);
        } else if (n.nameIs("msgwrong")) {
            AddMsgWrong()->LoadFromXML(n);
        } else if (n.nameIs("msgfinal")) {
            GetMsgFinal()->LoadFromXML(n);
        } else if (n.nameIs("msgcorrect")) {
            GetMsgCorrect()->LoadFromXML(n);
        } else if (n.nameIs("socratic")) {
            Socratic().LoadFromXML(n);
        } else if (n.nameIs("detour")) {
            if (guided)
                GetDetour()->LoadFromXML(n);
            else
                DetourLeftOut = true;
        }
    }
}

void TZynStep::SaveToXML(XmlNode &Element)
{
    SyncFromView();
    Element.setAttribute(QStringLiteral("name"), FName);
    if (Pause)
        Element.setAttribute(QStringLiteral("pause"), QStringLiteral("1"));
    if (Clear)
        Element.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
    if (Import)
        Element.setAttribute(QStringLiteral("import"), QStringLiteral("1"));
    if (NewLineMode != addblank)
        Element.setAttribute(QStringLiteral("newline"), NewLineModeNames().value(NewLineMode));

    for (const auto &message : FMsgWrong) {
        if (!message->IsEmpty()) {
            XmlNode e = Element.appendElement(QStringLiteral("msgwrong"));
            message->SaveToXML(e);
        }
    }
    if (FMsgFinal && !FMsgFinal->IsEmpty()) {
        XmlNode e = Element.appendElement(QStringLiteral("msgfinal"));
        FMsgFinal->SaveToXML(e);
    }
    if (FMsgCorrect && !FMsgCorrect->IsEmpty()) {
        XmlNode e = Element.appendElement(QStringLiteral("msgcorrect"));
        FMsgCorrect->SaveToXML(e);
    }
    const TZynProblem *problem = GetProblem();
    const TZynProblemType type = problem ? problem->ProblemType : zynExercise;
    if (type == zynGuidedSolution && FDetour && FDetour->GetStepCount() > 0) {
        XmlNode e = Element.appendElement(QStringLiteral("detour"));
        FDetour->SaveToXML(e);
    }
    if (type == zynSocraticEx) {
        XmlNode e = Element.appendElement(QStringLiteral("socratic"));
        Socratic().SaveToXML(e);
    }

    // A step without rich text writes none. Text that is not XML is refused
    // rather than written as something else.
    if (Content.trimmed().isEmpty())
        return;
    try {
        const XmlDocument text = XmlParser().parse(Content.toUtf8());
        Element.appendCopy(text.documentElement());
    } catch (const XmlParseError &e) {
        throw TarnwellError(QStringLiteral("The text of step \"%1\" is not rich-text XML: %2").arg(FName, e.message()));
    }
}

void TZynStep::RenameReferences(const QString &OldName, const QString &NewName)
{
    for (const auto &message : FMsgWrong)
        message->RenameStep(OldName, NewName);
    if (FMsgFinal)
        FMsgFinal->RenameStep(OldName, NewName);
    if (FMsgCorrect)
        FMsgCorrect->RenameStep(OldName, NewName);
    if (HasDetour())
        FDetour->RenameStep(OldName, NewName);
}

void TZynStep::RenameObject(const QString &OldName, const QString &NewName)
{
    if (FView) {
        TRVControlRenamer renamer(OldName, NewName);
        renamer.Iterate(FView->document());
    }
}

void TZynStep::RemoveStepReference(const QString &StepName)
{
    if (HasDetour())
        FDetour->RemoveStep(StepName);
}

void TZynStep::Refresh()
{
    if (FView && !FView->isReadOnly())
        FView->format();
}
