// Review data: the small document that records where a student stands in a
// problem (state, step, tries, the detours opened, the socratic choices and
// each object's answer), written after every recorded change and read back
// before the problem is displayed again.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynController.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynStep.h"
#include "engine/XMLFormat.h"
#include "platform/FloatText.h"
#include "platform/StreamRead.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "utils/KivStrUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

const QString ReviewRoot = QStringLiteral("kivxreviewdata");

} // namespace

void TZynProblem::SaveReviewData(QIODevice &Stream)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(ReviewRoot);
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("time"), DateTimeToUtcStamp(QDateTime::currentDateTime()));
    if (!PlayerVersion.isEmpty())
        root.setAttribute(QStringLiteral("player"), QStringLiteral("ledra_") + PlayerVersion);
    if (SICommaFormatting)
        root.setAttribute(QStringLiteral("usesi"), QStringLiteral("1"));
    if (!TestMode) {
        root.setAttribute(QStringLiteral("state"), ProblemStateNames().value(FRun.State));
        if (FRun.Attempted)
            root.setAttribute(QStringLiteral("attempted"), QStringLiteral("1"));
        if (FRun.CurrentStep)
            root.setAttribute(QStringLiteral("step"), FRun.State == complete ? QStringLiteral("$$$") : FRun.CurrentStep->Name());
        if (FRun.State == waitinginput)
            root.setAttribute(QStringLiteral("tries"), QString::number(FRun.Tries));
        // The answers kept are those the last try judged (none was changed
        // since): checked again unchanged after a reopening, they use no
        // try, as they would not have before it.
        if (FRun.State == waitinginput && FRun.Tries > 0 && ObjectManager->CheckedUnchanged())
            root.setAttribute(QStringLiteral("checked"), QStringLiteral("1"));
        // A step saved inside a detour is reached again on replay only when
        // the detours are opened again on the way.
        if (!FRun.OpenedDetours.isEmpty())
            root.setAttribute(QStringLiteral("detours"), ToCommaText(FRun.OpenedDetours));
    }
    if (!SourceId.isEmpty())
        root.setAttribute(QStringLiteral("srcid"), SourceId);
    if (ProblemType == zynSocraticEx) {
        root.setAttribute(QStringLiteral("socmaxpoints"), QString::number(FRun.SocMaxPoints));
        root.setAttribute(QStringLiteral("soclastsolstep"), FRun.SocLastSolStep);
        root.setAttribute(QStringLiteral("socpointmult"), FloatToStrExact(PointMultiplier));
        // The steps kept are those since the last start over; what the hints
        // cost before it is kept beside them.
        if (FRun.SocSpentBefore > 0)
            root.setAttribute(QStringLiteral("socspent"), QString::number(FRun.SocSpentBefore));
        SaveSocraticSteps(root);
    }
    ObjectManager->SaveReviewData(root);

    QByteArray bytes = ReviewFormat ? ReviewFormat->WriteDocumentToBytes(doc) : doc.toXml();
    if (Stream.write(bytes) != bytes.size())
        throw TarnwellError(QStringLiteral("The review data could not be written. %1").arg(Stream.errorString()));
}

QString TZynProblem::SaveReviewDataToString()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveReviewData(buffer);
    return QString::fromUtf8(buffer.data());
}

void TZynProblem::SaveSocraticSteps(XmlNode &Root)
{
    if (!SocraticChoices)
        return;
    XmlNode steps = Root.appendElement(QStringLiteral("socraticsteps"));
    for (const QString &choice : *SocraticChoices)
        steps.appendElement(QStringLiteral("socstep")).setAttribute(QStringLiteral("navto"), choice);
}

void TZynProblem::LoadSocraticSteps(const XmlNode &Element)
{
    SocraticChoices.emplace();
    for (const XmlNode &child : Element.childElements())
        if (child.nameIs("socstep"))
            AddSocStepReview(child.attribute(QStringLiteral("navto")));
}

void TZynProblem::LoadReviewData(QIODevice &Stream)
{
    const QByteArray data = ReadAtMost(Stream, MaxDocumentSize);
    if (data.size() > MaxDocumentSize)
        AddError(QStringLiteral("The review data is larger than %1 MB.").arg(MaxDocumentSize / (1024 * 1024)));
    if (!data.trimmed().isEmpty()) {
        XmlDocument doc;
        try {
            // Untrusted text: no validation and no external resources.
            doc = XmlParser().parse(data);
        } catch (const TarnwellError &e) {
            AddError(QStringLiteral("The review data cannot be read: %1").arg(e.message()));
        }
        const XmlNode root = doc.documentElement();
        if (root && root.name().compare(ReviewRoot, Qt::CaseInsensitive) == 0) {
            ReadReviewData(root);
            FRun.ReviewLoaded = true;
        } else {
            // Not review data: nothing is read, and the caller is told, so the
            // student's work does not quietly start over.
            Messages.append(QStringLiteral("[Error] The review data is not a \"kivxreviewdata\" document."));
        }
    }
    ChooseHomeworkInitialValues();
}

void TZynProblem::ChooseHomeworkInitialValues()
{
    if (ProblemType == zynSocraticEx && HomeworkMode && !FRun.ReviewLoaded)
        SetUsingInitialValues(RandomInitialValues ? zynRandomInitialValues : zynDefaultInitialValues);
}

void TZynProblem::LoadReviewDataFromFile(const QString &FileName)
{
    FRun.ReviewLoaded = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        AddError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadReviewData(file);
}

namespace {

// The socratic point multiplier of review data. The player only ever lowers
// the share of the points a socratic problem gives (a restart halves it).
// Read from outside, a multiplier above 1 would post more than the problem's
// points and a negative one would turn every charge into a gift: it is told
// and bounded (what is no number keeps the whole share).
void readPointMultiplier(TZynProblem &Problem, const QString &Text)
{
    const double read = AttrToFloat(Text, std::nan(""));
    Problem.PointMultiplier = std::isnan(read) ? 1.0 : std::clamp(read, 0.0, 1.0);
    if (!Text.trimmed().isEmpty() && Problem.PointMultiplier != read)
        Problem.Messages.append(
            QStringLiteral("[Warning] The review data's socpointmult \"%1\" is no multiplier from 0 to 1; %2 is used.")
                .arg(Text.left(100), FloatToStrExact(Problem.PointMultiplier)));
}

} // namespace

void TZynProblem::ReadReviewData(const XmlNode &Root)
{
    ObjectManager->LoadReviewData(Root);
    FRun.SavedStep = Root.attribute(QStringLiteral("step"));
    // Untrusted: a count that no problem reaches (or a negative one) would
    // give tries back or overflow the count of the next check.
    FRun.SavedTries = std::clamp(AttrToInt(Root.attributeValue(u"tries"), 0), 0, MaxSavedTries);
    FRun.SavedChecked = AttrToBool(Root.attributeValue(u"checked"), false);
    FRun.SavedState = TZynProblemState(AttrToIndex(Root.attributeValue(u"state"), ProblemStateNames(), notstarted));
    FRun.Attempted = AttrToBool(Root.attributeValue(u"attempted"), false);
    FRun.SavedDetours = FromCommaText(Root.attribute(QStringLiteral("detours")));

    // An unrolled problem shows every step again: the replay goes to the last.
    if (Unroll && HomeworkMode && FRun.SavedState != complete && Controller->GetActionCount() > 0)
        if (auto *display = dynamic_cast<TZynDisplayAction *>(Controller->GetAction(Controller->GetActionCount() - 1)))
            FRun.SavedStep = display->StepName;

    if (ProblemType == zynSocraticEx) {
        readPointMultiplier(*this, Root.attribute(QStringLiteral("socpointmult")));
        // Untrusted: never below nothing spent, nor above all the points.
        FRun.SocSpentBefore = std::clamp(AttrToInt(Root.attributeValue(u"socspent"), 0), 0, std::max(MaxPoints, 0));
    }

    for (const XmlNode &child : Root.childElements())
        if (child.nameIs("socraticsteps"))
            LoadSocraticSteps(child);
}
